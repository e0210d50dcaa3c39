/*
 * Runs a function in a forked child and brings its result back through a pipe. Start blocks the
 * end signals, takes the registered locks, forks, and undoes both on the parent's side, while the
 * child goes into RunInCopy and never returns to the caller. TakeAnswer reaps the child first,
 * then drains the pipe and combines exit status and bytes into a ForkedAnswer. A positive pid_
 * marks a child not yet reaped; the destructor and move assignment rely on it to wait.
 */
#include "platform/host/forked_work.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/filesystem/change_stamp.h"

namespace platform {
namespace {

struct ForkGuard {
  void (*take)();
  void (*give_back)();
};
// Set up once at start-up by the owners of the locks (plain data, so that it
// outlives every exit handler).
ForkGuard g_guards[kMaxForkGuards];
// Slots below this count are complete: AddForkGuard fills a slot before it raises the count, so a
// fork on another thread never calls a half-written pair.
std::atomic<int> g_guard_count{0};

void TakeForkGuards() {
  detail::LockFileLookupsForFork();
  const int count = g_guard_count.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) g_guards[i].take();
}

void GiveBackForkGuards() {
  // Counts down, so three guards are given back as 2, 1, 0.
  for (int i = g_guard_count.load(std::memory_order_acquire); i-- > 0;) g_guards[i].give_back();
  detail::UnlockFileLookupsAfterFork();
}

// Writes all of `bytes`; false when the pipe refuses them.
bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// The copy's side: the work, its answer down the pipe, the end.
[[noreturn]] void RunInCopy(const std::function<ForkedAnswer()>& work, int fd, const sigset_t& mask) {
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGTERM, &ignore, nullptr);
  sigaction(SIGINT, &ignore, nullptr);
  sigaction(SIGHUP, &ignore, nullptr);
  struct sigaction end{};
  end.sa_handler = SIG_DFL;
  sigemptyset(&end.sa_mask);
  sigaction(SIGALRM, &end, nullptr);
  // Only now, with the three signals ignored, is the caller's mask restored; one that arrived
  // since the fork has been discarded.
  pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  // The inherited mask may block SIGALRM, which would leave the time limit without effect.
  sigset_t alarm_only;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &alarm_only, nullptr);
  alarm(kForkedWorkLimitSeconds);
  ForkedAnswer answer;
  try {
    answer = work();
  } catch (...) {
    // A throw still counts as an answer: flag '0' with an empty reason, and exit status 0.
    answer = ForkedAnswer{};
  }
  // The message is one flag byte, then the reason up to the end of the pipe: "0disk full" means
  // failed, with reason "disk full".
  const char flag = answer.worked ? '1' : '0';
  const bool sent = WriteAll(fd, &flag, 1) && WriteAll(fd, answer.reason.data(), answer.reason.size());
  _exit(sent ? 0 : 1);
}

}  // namespace

void AddForkGuard(void (*take)(), void (*give_back)()) {
  static std::mutex registering;
  std::lock_guard<std::mutex> lock(registering);
  const int count = g_guard_count.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i)
    if (g_guards[i].take == take && g_guards[i].give_back == give_back) return;
  if (count >= kMaxForkGuards) std::abort();
  g_guards[count] = ForkGuard{take, give_back};
  g_guard_count.store(count + 1, std::memory_order_release);
}

ForkedWork::~ForkedWork() {
  if (IsStarted()) TakeAnswer(true);
}

ForkedWork::ForkedWork(ForkedWork&& other) noexcept : pid_(other.pid_), fd_(other.fd_) {
  other.pid_ = 0;
  other.fd_ = -1;
}

ForkedWork& ForkedWork::operator=(ForkedWork&& other) noexcept {
  if (this == &other) return *this;
  if (IsStarted()) TakeAnswer(true);
  pid_ = other.pid_;
  fd_ = other.fd_;
  other.pid_ = 0;
  other.fd_ = -1;
  return *this;
}

bool ForkedWork::Start(const std::function<ForkedAnswer()>& work) {
  if (IsStarted()) return false;
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGHUP);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &held, &before);
  TakeForkGuards();
  const pid_t pid = fork();
  // Runs in both processes, since each has its own copy of the locks to release.
  GiveBackForkGuards();
  if (pid == 0) {
    close(ends[0]);
    RunInCopy(work, ends[1], before);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return false;
  }
  // Keeps the read in TakeAnswer from blocking if another forked process still holds the writing
  // end.
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  pid_ = pid;
  fd_ = ends[0];
  return true;
}

std::optional<ForkedAnswer> ForkedWork::TakeAnswer(bool wait) {
  if (!IsStarted()) return std::nullopt;
  int status = 0;
  pid_t ended;
  do {
    ended = waitpid(pid_, &status, wait ? 0 : WNOHANG);
  } while (ended < 0 && errno == EINTR);
  if (ended == 0) return std::nullopt;
  // Everything the copy wrote is in the pipe once it has ended.
  std::string received;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    received.append(buffer, static_cast<size_t>(got));
  }
  close(fd_);
  fd_ = -1;
  pid_ = 0;
  detail::NoteDiskChange();
  ForkedAnswer answer;
  // A waitpid error, a nonzero exit or an empty pipe all count as not answered.
  answer.answered = ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !received.empty();
  if (answer.answered) {
    answer.worked = received[0] == '1';
    answer.reason = received.substr(1);
  } else if (ended > 0 && WIFSIGNALED(status)) {
    answer.reason = strsignal(WTERMSIG(status));
  }
  return answer;
}

}  // namespace platform
