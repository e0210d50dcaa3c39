#include "platform/host/process.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/backend.h"
#include "platform/filesystem/change_stamp.h"
#include "platform/filesystem/fs.h"
#include "platform/host/box_child.h"
#include "platform/host/end_watch.h"
#include "platform/text.h"

extern char** environ;

namespace platform {
namespace {

std::string& CommandLineStorage() {
  static std::string s;
  return s;
}

std::string WithForwardSlashes(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// Children that ended and were reaped by IsProcessRunning. A new spawn that
// reuses an id takes it off the list.
std::mutex g_reaped_mutex;
std::set<ProcessId> g_reaped;

ExitInterceptor g_exit_interceptor = nullptr;

bool IsSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
         c == '.';
}

// "scheme:" with a letter first and at least two characters (a single letter
// is a drive, not a scheme).
bool HasUrlScheme(std::string_view target) {
  size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  char first = target[0];
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
  for (size_t i = 1; i < colon; ++i)
    if (!IsSchemeChar(target[i])) return false;
  return true;
}

// The absolute, lexically normalised form of a local target (engine text),
// its names resolved with letter case ignored like every other file name.
std::string AbsoluteLocalPath(const std::string& target) {
  std::string path = WithForwardSlashes(target);
  if (path.empty() || path[0] != '/') {
    // Appended piece by piece: GCC 12 warns (wrongly) about a joined "/".
    std::string absolute = GetCurrentFolder();
    if (absolute.empty() || absolute.back() != '/') absolute += '/';
    absolute += path;
    path = std::move(absolute);
  }
  return ResolvePath(std::filesystem::path(path).lexically_normal().string());
}

}  // namespace

// --- Paths -------------------------------------------------------------------

std::string ExecutablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

std::string FolderOfPath(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string(path);
  return std::string(path.substr(0, slash + 1));
}

std::string ExecutableFolder() {
  std::string path = ExecutablePath();
  if (path.empty()) return {};
  return FolderOfPath(path);
}

std::string CurrentFolder() {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return {};
  return buf;
}

bool SetCurrentFolder(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

std::string TempFolder() {
  const char* env = std::getenv("TMPDIR");
  std::string folder = env && *env ? env : P_tmpdir;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// --- Command line ------------------------------------------------------------

void SetCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    // The OS hands UTF-8; the engine reads 8-bit text.
    std::string arg = Utf8ToCp1252(argv[i] ? argv[i] : "");
    if (arg.find_first_of(" \t") != std::string::npos)
      line += '"' + arg + '"';
    else
      line += arg;
  }
  CommandLineStorage() = line;
}

const std::string& CommandLine() { return CommandLineStorage(); }

// --- Starting and watching programs ------------------------------------------

std::vector<std::string> SplitRawArguments(std::string_view arguments) {
  std::vector<std::string> out;
  std::string current;
  bool in_argument = false;  // something (even an empty quoted pair) seen
  bool quoted = false;
  for (char c : arguments) {
    if (c == '"') {
      quoted = !quoted;
      in_argument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_argument) out.push_back(current);
      current.clear();
      in_argument = false;
    } else {
      current += c;
      in_argument = true;
    }
  }
  if (in_argument) out.push_back(current);
  return out;
}

namespace posix {

ProcessId SpawnProcess(const std::string& program, const std::optional<std::string>& arguments, bool raw,
                       const std::string& workingFolder) {
  if (program.empty()) return 0;
  // Engine text crosses to the OS as UTF-8. Paths resolve with letter case
  // ignored like every other file name; a bare name is left for PATH.
  std::string path = WithForwardSlashes(program);
  if (path.find('/') != std::string::npos) path = ResolvePath(path);
  path = Cp1252ToUtf8(path);
  // A relative path is taken from our current folder, not from the child's
  // working folder (the chdir happens in the child before the exec).
  if (path[0] != '/' && path.find('/') != std::string::npos) {
    std::string cwd = CurrentFolder();
    if (!cwd.empty()) path = cwd + (cwd.back() == '/' ? "" : "/") + path;
  }
  std::vector<std::string> args{path};
  if (arguments) {
    if (raw) {
      for (std::string& a : SplitRawArguments(*arguments)) args.push_back(Cp1252ToUtf8(a));
    } else {
      args.push_back(Cp1252ToUtf8(*arguments));
    }
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return 0;
  std::string folder = workingFolder.empty() ? std::string() : Cp1252ToUtf8(ResolvePath(workingFolder));
  if (!folder.empty() && posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return 0;
  }
  pid_t pid = 0;
  // posix_spawnp looks a bare name up on PATH and uses a path with "/" as
  // given; glibc reports a failed chdir or exec as the result, and never
  // falls back to a shell.
  int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0 || pid <= 0) return 0;
  std::lock_guard<std::mutex> lock(g_reaped_mutex);
  g_reaped.erase(pid);
  return pid;
}

bool IsProcessRunning(ProcessId pid) {
  if (pid <= 0) return false;
  std::lock_guard<std::mutex> lock(g_reaped_mutex);
  if (g_reaped.count(pid)) return false;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return true;
  if (r == pid) g_reaped.insert(pid);
  return false;
}

bool OpenWithDesktopOpener(const std::string& url, uint32_t wait_ms) {
  if (url.empty()) return false;
  std::string opener = "xdg-open";
  std::string target = url;
  char* argv[] = {opener.data(), target.data(), nullptr};
  pid_t pid = 0;
  // glibc reports an opener that is not on PATH as the spawn's result.
  if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0 || pid <= 0) return false;
  // Most openers hand the document on and end at once; some wait for the
  // program they started. An opener still busy after the wait has started
  // something, which counts as opened.
  constexpr uint32_t kPollMs = 10;
  for (uint32_t waited = 0;; waited += kPollMs) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r < 0 && errno == EINTR) continue;
    if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (r < 0) return false;
    if (waited >= wait_ms) break;
    struct timespec pause{0, static_cast<long>(kPollMs) * 1000000L};
    nanosleep(&pause, nullptr);
  }
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without the thread the ended opener stays a zombie until we exit.
  }
  return true;
}

}  // namespace posix

ProcessId SpawnProcess(const std::string& program, const std::optional<std::string>& arguments, bool raw,
                       const std::string& workingFolder) {
  return Ops().spawn_process(program, arguments, raw, workingFolder);
}

bool IsProcessRunning(ProcessId pid) { return Ops().is_process_running(pid); }

// --- Shell open --------------------------------------------------------------

std::string ShellTargetToUrl(const std::string& target) {
  if (target.empty() || target[0] == '-') return {};
  if (HasUrlScheme(target)) return target;
  std::string utf8 = Cp1252ToUtf8(AbsoluteLocalPath(target));
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (char ch : utf8) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~' || c == '/';
    if (keep) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

std::string ShellTargetDisplayName(const std::string& target) {
  if (target.empty() || target[0] == '-') return {};
  if (HasUrlScheme(target)) return target;
  return AbsoluteLocalPath(target);
}

bool OpenWithShell(const std::string& target) {
  ShellTarget request;
  request.url = ShellTargetToUrl(target);
  if (request.url.empty()) return false;
  request.target = target;
  if (!HasUrlScheme(target)) request.local_path = AbsoluteLocalPath(target);
  return Ops().open_with_shell(request);
}

// --- Single instance ---------------------------------------------------------

namespace {

// The descriptors of the locks held, which a box's child closes at its
// birth (box_child.h); -1 in a free slot.
constexpr int kHeldLockSlots = 4;
std::atomic<int> g_held_lock_fds[kHeldLockSlots] = {-1, -1, -1, -1};

void NoteLockHeld(int fd) {
  for (std::atomic<int>& slot : g_held_lock_fds) {
    int free_slot = -1;
    if (slot.compare_exchange_strong(free_slot, fd)) return;
  }
}

// Closes a held lock's descriptor, taking it off the list first.
void LetGoOfLock(int fd) {
  for (std::atomic<int>& slot : g_held_lock_fds) {
    int held = fd;
    if (slot.compare_exchange_strong(held, -1)) break;
  }
  close(fd);
}

}  // namespace

std::string InstanceLockPath(const std::string& folder, const std::string& name) {
  std::string file = name;
  for (char& c : file)
    if (c == '/' || c == '\\') c = '_';
  std::string path = ResolvePath(WithForwardSlashes(folder));
  if (path.empty() || path.back() != '/') path += '/';
  return path + "." + file + ".lock";
}

InstanceLock AcquireSingleInstanceLock(const std::string& folder, const std::string& name, HeldInstanceLock* held,
                                       std::string* reason) {
  const std::string path = Cp1252ToUtf8(InstanceLockPath(folder, name));
  auto unavailable = [reason](const char* why) {
    if (reason) *reason = why;
    return InstanceLock::Unavailable;
  };
  // Never a wait and never through a link: the open does not block (a FIFO
  // at the name would wait for a writer for ever), a link is refused, and
  // what was opened must be a regular file, the only thing a lock may be.
  // Opened for writing where it can be (a network file system locks only
  // such files); a lock file another user made is shared read-only.
  const int flags = O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = open(path.c_str(), O_RDWR | flags, 0644);
  if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_RDONLY | flags, 0644);
  if (fd < 0) {
    const int err = errno;
    if (err == EISDIR) return unavailable("it is a folder");
    if (err == ELOOP) return unavailable("it is a link");
    return unavailable(std::strerror(err));
  }
  detail::NoteDiskChange();
  struct stat info{};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return unavailable("it is not a regular file");
  }
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) return InstanceLock::AlreadyRunning;
    return unavailable(std::strerror(err));
  }
  NoteLockHeld(fd);
  HeldInstanceLock taken;
  taken.fd_ = fd;
  if (held) *held = std::move(taken);
  return InstanceLock::Acquired;
}

HeldInstanceLock::~HeldInstanceLock() {
  if (fd_ >= 0) LetGoOfLock(fd_);
}

HeldInstanceLock::HeldInstanceLock(HeldInstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

HeldInstanceLock& HeldInstanceLock::operator=(HeldInstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) LetGoOfLock(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

// --- Ending on a signal -------------------------------------------------------

namespace {

// Written by the signal handler: only lock-free atomics and write(2).
std::atomic<int> g_end_signal{0};
std::atomic<bool> g_end_taken{false};
std::atomic<bool> g_end_under_way{false};
std::atomic<bool> g_end_complete{false};
int g_end_wake[2] = {-1, -1};

// The processor clocks that count as the program moving: the main thread's
// (slot 0, set by WatchEndSignals) and those of the counted threads. A slot
// holds the clock's id plus one, 0 when empty.
constexpr int kCountedClocks = 8;
std::atomic<int64_t> g_counted_clocks[kCountedClocks] = {};

// The files being saved, by OS path (one entry per save under way).
std::mutex g_saves_lock;
// Each save under way: its target, and what a forced end says of it.
using SaveUnderWay = std::pair<std::string, std::string>;
std::multiset<SaveUnderWay>& SavesUnderWay() {
  static auto* saves = new std::multiset<SaveUnderWay>;  // never destroyed: saves run in exit handlers
  return *saves;
}

// Saves of any thread inside a system call that may wait on the disk.
std::atomic<int> g_saves_in_system_call{0};
// The signal that asked again while the end was under way; 0 before.
std::atomic<int> g_second_signal{0};

// What a box's child and the game share (box_child.h): a page mapped
// shared before the first fork, so both see the same atomics.
struct BoxChildPage {
  std::atomic<int> child{0};           // the box's child under way; 0: none
  std::atomic<bool> end_asked{false};  // a signal asked for the end
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
std::atomic<BoxChildPage*> g_box_page{nullptr};
// The process that mapped the page.
std::atomic<pid_t> g_box_page_owner{0};
// The game's process id when the scope was made, for a child to know
// whether its parent is still the game.
std::atomic<pid_t> g_box_parent{0};
// The scopes alive on this thread: a fork made by it is a box's child.
thread_local int t_box_scopes = 0;

// A box's child never runs the game's exit handlers.
void EndBoxChildAtOnce() { _exit(1); }

// Runs in every child the game forks, before anything else runs there; it
// acts only when the forking thread shows a box. Async-signal-safe calls
// only, but for atexit, which the box code after it needs no less.
void OnForkInChild() {
  if (t_box_scopes == 0) return;
  // Dies with the game; a game that died before this line is gone already.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != g_box_parent.load()) _exit(1);
  for (std::atomic<int>& slot : g_held_lock_fds) {
    const int fd = slot.exchange(-1);
    if (fd >= 0) close(fd);
  }
  for (int& end : g_end_wake) {
    if (end >= 0) close(end);
    end = -1;
  }
  struct sigaction plain{};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction before{};
    if (sigaction(number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(number, &plain, nullptr);
  }
  // Registered last, so it runs first: nothing of the game's follows.
  std::atexit(&EndBoxChildAtOnce);
  // A signal that came before the fork is in this copy's memory; one that
  // comes after is seen by its handler, or seen here (both sides store
  // before they load).
  if (g_end_signal.load() != 0) _exit(1);
  if (BoxChildPage* page = g_box_page.load()) {
    page->child.store(getpid());
    if (page->end_asked.load()) _exit(1);
  }
}

BoxChildPage* MapBoxChildPage() {
  void* mapped = mmap(nullptr, sizeof(BoxChildPage), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  return new (mapped) BoxChildPage;
}

// Kills the box's child under way, if any (from the signal's handler).
void EndBoxChild() {
  BoxChildPage* page = g_box_page.load();
  if (page == nullptr) return;
  page->end_asked.store(true);
  const int child = page->child.load();
  if (child > 0) kill(child, SIGKILL);
}

void OnEndSignal(int number) {
  EndBoxChild();
  int none = 0;
  if (!g_end_signal.compare_exchange_strong(none, number)) {
    // A second signal ends at once; the watch says what it cut short.
    int first = 0;
    if (!g_second_signal.compare_exchange_strong(first, number)) _exit(128 + number);
  }
  const char byte = 1;
  if (write(g_end_wake[1], &byte, 1) != 1 && g_second_signal.load() != 0) _exit(128 + number);
}

detail::EndMovement ReadMovement() {
  detail::EndMovement movement;
  for (const std::atomic<int64_t>& slot : g_counted_clocks) {
    const int64_t held = slot.load();
    struct timespec used{};
    // A thread that ended since the slot was read has no clock any more.
    if (held != 0 && clock_gettime(static_cast<clockid_t>(held - 1), &used) == 0)
      movement.processor_ns += static_cast<int64_t>(used.tv_sec) * 1000000000 + used.tv_nsec;
  }
  movement.disk_changes = detail::DiskChangeCount();
  movement.saves_in_system_call = g_saves_in_system_call.load();
  return movement;
}

const char* SignalName(int number) {
  switch (number) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

// Why the watch forced the end.
enum class ForcedBy { Stall, OuterLimit, SecondSignal };

// One line on the error output: the end was forced before the saves at
// exit were done, why, and the files whose saves it cut short.
void SayEndCutShort(ForcedBy cause, bool waiting_on_disk) {
  std::string line = std::string(program_invocation_short_name) + ": the end asked by " +
                     SignalName(g_end_signal.load()) + " was forced ";
  switch (cause) {
    case ForcedBy::Stall:
      line += "when nothing had moved for " + std::to_string(kEndStallMilliseconds / 1000) + " s";
      break;
    case ForcedBy::OuterLimit:
      line += std::to_string(kEndOuterLimitMilliseconds / 1000) + " s after the signal";
      if (waiting_on_disk) line += ", a save still waiting on the disk";
      break;
    case ForcedBy::SecondSignal:
      line += std::string("by a second ") + SignalName(g_second_signal.load());
      break;
  }
  line += g_end_under_way.load() ? ": its saves at exit were cut short"
                                 : ", before it began to end: no save at exit was made";
  // A thread stuck while it held the list must not hold the end up too.
  if (g_saves_lock.try_lock()) {
    // A path the program gave relative to its folder is named whole.
    const std::string folder = CurrentFolder();
    for (const auto& [target, cut_short] : SavesUnderWay()) {
      const std::string whole = target.empty() || target[0] == '/' || folder.empty() ? target : folder + "/" + target;
      line +=
          "; \"" + whole + "\" " + (cut_short.empty() ? "was being saved and keeps its last whole copy" : cut_short);
    }
    g_saves_lock.unlock();
  }
  line += "\n";
  const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  (void)written;
}

int64_t SteadyMilliseconds() {
  // Real time, never the test clock.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Sleeps until a signal came, then gives the program the time it takes
// while it moves; a second signal cuts the wait short.
void WatchEnd() {
  char byte = 0;
  while (read(g_end_wake[0], &byte, 1) < 0 && errno == EINTR) {
  }
  detail::EndJudge judge(SteadyMilliseconds(), ReadMovement());
  ForcedBy cause = ForcedBy::OuterLimit;
  bool waiting_on_disk = false;
  for (;;) {
    pollfd wake = {g_end_wake[0], POLLIN, 0};
    if (poll(&wake, 1, 50) > 0 && read(g_end_wake[0], &byte, 1) >= 0 && g_second_signal.load() != 0) {
      cause = ForcedBy::SecondSignal;
      break;
    }
    const detail::EndMovement now = ReadMovement();
    const detail::EndVerdict verdict = judge.Look(SteadyMilliseconds(), now);
    if (verdict == detail::EndVerdict::Wait) continue;
    cause = verdict == detail::EndVerdict::Stalled ? ForcedBy::Stall : ForcedBy::OuterLimit;
    waiting_on_disk = now.saves_in_system_call > 0;
    break;
  }
  // The end that was asked for is not a failure once the program's exit
  // handlers (its saves at exit) have run; cut short before, it is.
  const bool complete = g_end_complete.load();
  if (complete) _exit(0);
  SayEndCutShort(cause, waiting_on_disk);
  _exit(128 + (cause == ForcedBy::SecondSignal ? g_second_signal.load() : g_end_signal.load()));
}

// Registered by WatchEndSignals: runs after every exit handler registered
// later, the program's saves at exit among them.
void NoteEndComplete() { g_end_complete.store(true); }

// Puts a processor clock in a free slot; -1 when none is free.
int CountClock(clockid_t clock) {
  for (int i = 0; i < kCountedClocks; ++i) {
    int64_t empty = 0;
    if (g_counted_clocks[i].compare_exchange_strong(empty, static_cast<int64_t>(clock) + 1)) return i;
  }
  return -1;
}

}  // namespace

namespace detail {

CountedThread::CountedThread() noexcept {
  clockid_t clock{};
  if (pthread_getcpuclockid(pthread_self(), &clock) == 0) slot_ = CountClock(clock);
}

CountedThread::~CountedThread() {
  if (slot_ >= 0) g_counted_clocks[slot_].store(0);
}

void NoteSaveBegins(const std::string& target, const std::string& cut_short) noexcept {
  try {
    std::lock_guard<std::mutex> lock(g_saves_lock);
    SavesUnderWay().insert(SaveUnderWay(target, cut_short));
  } catch (...) {  // out of memory: the save goes unnamed
  }
}

void NoteSaveEnds(const std::string& target, const std::string& cut_short) noexcept {
  std::lock_guard<std::mutex> lock(g_saves_lock);
  std::multiset<SaveUnderWay>& saves = SavesUnderWay();
  try {
    if (auto found = saves.find(SaveUnderWay(target, cut_short)); found != saves.end()) saves.erase(found);
  } catch (...) {  // out of memory: the save was not named either
  }
}

SaveInSystemCall::SaveInSystemCall() noexcept { g_saves_in_system_call.fetch_add(1); }

SaveInSystemCall::~SaveInSystemCall() { g_saves_in_system_call.fetch_sub(1); }

EndJudge::EndJudge(int64_t signalled_ms, const EndMovement& first)
    : signalled_ms_(signalled_ms), moved_ms_(signalled_ms), last_(first) {}

EndVerdict EndJudge::Look(int64_t now_ms, const EndMovement& reading) {
  if (now_ms - signalled_ms_ >= kEndOuterLimitMilliseconds) return EndVerdict::OuterLimit;
  if (reading.processor_ns != last_.processor_ns || reading.disk_changes != last_.disk_changes ||
      reading.saves_in_system_call > 0)
    moved_ms_ = now_ms;
  last_ = reading;
  return now_ms - moved_ms_ >= kEndStallMilliseconds ? EndVerdict::Stalled : EndVerdict::Wait;
}

bool EndSignalCame() noexcept { return g_end_signal.load() != 0; }

BoxInChildScope::BoxInChildScope() noexcept {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, &OnForkInChild); });
  // The page is this process's own: one inherited from the process it was
  // forked from is shared with that one and every other child of it, whose
  // end would then end this process's boxes as they are born.
  static std::mutex mapping;
  {
    std::lock_guard<std::mutex> lock(mapping);
    if (g_box_page_owner.load() != getpid()) {
      g_box_page.store(MapBoxChildPage());
      g_box_page_owner.store(getpid());
    }
  }
  g_box_parent.store(getpid());
  ++t_box_scopes;
}

BoxInChildScope::~BoxInChildScope() {
  if (--t_box_scopes == 0)
    if (BoxChildPage* page = g_box_page.load()) page->child.store(0);
}

}  // namespace detail

bool WatchEndSignals(std::string* why) {
  static std::once_flag once;
  static std::string s_failed;  // why the watch could not be made; empty when it runs
  std::call_once(once, [] {
    if (pipe2(g_end_wake, O_CLOEXEC) != 0) {
      s_failed = std::generic_category().message(errno);
      return;
    }
    clockid_t main_clock{};
    if (pthread_getcpuclockid(pthread_self(), &main_clock) == 0) CountClock(main_clock);
    try {
      std::thread(WatchEnd).detach();
    } catch (const std::system_error& error) {
      s_failed = error.code().message();
      close(g_end_wake[0]);
      close(g_end_wake[1]);
      return;
    }
    struct sigaction action{};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A hang-up (the terminal that started the game closed) ends it as
    // SIGTERM does, unless the game was started to outlive its terminal
    // (nohup: the hang-up ignored).
    struct sigaction before{};
    if (sigaction(SIGHUP, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
    std::atexit(&NoteEndComplete);
  });
  if (why) *why = s_failed;
  return s_failed.empty();
}

bool TakeEndRequest(int* number) {
  const int came = g_end_signal.load();
  if (came == 0 || g_end_taken.exchange(true)) return false;
  if (number) *number = came;
  return true;
}

void NoteEndUnderWay() { g_end_under_way.store(true); }

bool EndUnderWay() { return g_end_under_way.load(); }

// --- Exit --------------------------------------------------------------------

void ExitProcess(int code) {
  if (ExitInterceptor fn = g_exit_interceptor) fn(code);
  std::exit(code);
}

void SetExitInterceptor(ExitInterceptor fn) { g_exit_interceptor = fn; }

}  // namespace platform
