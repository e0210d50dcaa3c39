#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/dialog.h"
#include "platform/desktop/window.h"
#include "platform/filesystem/fs.h"
#include "platform/host/end_watch.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets an environment variable for one scope and restores the old value.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Restores the current directory when the scope ends.
class ScopedCwd {
 public:
  ScopedCwd() : old_(platform::CurrentFolder()) {}
  ~ScopedCwd() { platform::SetCurrentFolder(old_); }

 private:
  std::string old_;
};

// Polls until the child ends; false when it is still running after 10 s.
bool WaitForEnd(platform::ProcessId pid) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (platform::posix::IsProcessRunning(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(PlatformPaths, FolderIsCutAfterTheLastSlash) {
  EXPECT_EQ(platform::FolderOfPath("/opt/game/tessaline"), "/opt/game/");
  EXPECT_EQ(platform::FolderOfPath("/tessaline"), "/");
  EXPECT_EQ(platform::FolderOfPath("tessaline"), "tessaline");
  EXPECT_EQ(platform::FolderOfPath("/opt/game/"), "/opt/game/");

  std::string exe = platform::ExecutablePath();
  std::string folder = platform::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(exe.compare(0, folder.size(), folder), 0);
  EXPECT_EQ(exe.find('/', folder.size()), std::string::npos);
}

TEST(PlatformPaths, TempFolderEndsWithSlash) {
  {
    ScopedEnv env("TMPDIR", "/var/scratch");
    EXPECT_EQ(platform::TempFolder(), "/var/scratch/");
  }
  {
    ScopedEnv env("TMPDIR", "/var/scratch/");
    EXPECT_EQ(platform::TempFolder(), "/var/scratch/");
  }
  {
    ScopedEnv env("TMPDIR", "");
    std::string folder = platform::TempFolder();
    EXPECT_EQ(folder, std::string(P_tmpdir) + (std::string(P_tmpdir).back() == '/' ? "" : "/"));
  }
}

TEST(PlatformPaths, CurrentFolderFollowsSetCurrentFolder) {
  ScopedCwd restore;
  testsupport::TempDir dir;
  ASSERT_TRUE(platform::SetCurrentFolder(dir.path()));
  EXPECT_EQ(platform::CurrentFolder(), dir.path());
  EXPECT_FALSE(platform::SetCurrentFolder(dir / "missing"));
  EXPECT_FALSE(platform::SetCurrentFolder(std::string()));
  EXPECT_EQ(platform::CurrentFolder(), dir.path());
}

TEST(PlatformProcess, RawArgumentsSplitAtBlanksWithQuotesGrouping) {
  struct Case {
    const char* in;
    std::vector<std::string> out;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"-quality 75 In.TGA Out.jpg", {"-quality", "75", "In.TGA", "Out.jpg"}},
      {"  a \t b  ", {"a", "b"}},
      {"-c \"echo hi > out\"", {"-c", "echo hi > out"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"\"\" x", {"", "x"}},
      {"\"unterminated rest", {"unterminated rest"}},
      {"'single quotes' split", {"'single", "quotes'", "split"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SplitRawArguments(c.in), c.out) << "arguments: " << c.in;
}

TEST(PlatformProcess, SpawnedProgramRunsUntilItEndsAndStaysEnded) {
  platform::ProcessId pid = platform::posix::SpawnProcess("/bin/sleep", std::string("0.3"), false, "");
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(platform::posix::IsProcessRunning(pid));
  ASSERT_TRUE(WaitForEnd(pid));
  // Reaped once; every later question answers false as well.
  EXPECT_FALSE(platform::posix::IsProcessRunning(pid));
  EXPECT_FALSE(platform::IsProcessRunning(pid));

  // A bare name is looked up on PATH; a program without arguments runs too.
  platform::ProcessId t = platform::posix::SpawnProcess("true", std::nullopt, false, "");
  ASSERT_GT(t, 0);
  EXPECT_TRUE(WaitForEnd(t));

  // A non-zero exit is still a start, and still an end.
  platform::ProcessId sh = platform::posix::SpawnProcess("/bin/sh", std::string("-c \"exit 3\""), true, "");
  ASSERT_GT(sh, 0);
  EXPECT_TRUE(WaitForEnd(sh));

  EXPECT_FALSE(platform::IsProcessRunning(0));
  EXPECT_FALSE(platform::IsProcessRunning(-5));
}

TEST(PlatformProcess, ArgumentsAndWorkingFolderReachTheChild) {
  testsupport::TempDir dir;
  // Raw: split into separate arguments, quotes grouping.
  platform::ProcessId a = platform::posix::SpawnProcess("/usr/bin/touch", std::string("\"a b\" c"), true, dir.path());
  ASSERT_GT(a, 0);
  ASSERT_TRUE(WaitForEnd(a));
  EXPECT_TRUE(dir.Exists("a b"));
  EXPECT_TRUE(dir.Exists("c"));

  // Not raw: the whole text is one argument, quotes and all.
  platform::ProcessId b = platform::posix::SpawnProcess("/usr/bin/touch", std::string("\"a b\" c"), false, dir.path());
  ASSERT_GT(b, 0);
  ASSERT_TRUE(WaitForEnd(b));
  EXPECT_TRUE(dir.Exists("\"a b\" c"));

  // A relative program path is ours, not the child's working folder's.
  {
    ScopedCwd restore;
    ASSERT_TRUE(platform::SetCurrentFolder(std::string("/usr")));
    platform::ProcessId d = platform::posix::SpawnProcess("bin/touch", std::string("d"), false, dir.path());
    ASSERT_GT(d, 0);
    ASSERT_TRUE(WaitForEnd(d));
    EXPECT_TRUE(dir.Exists("d"));
  }

  // Shell syntax inside an argument is the child's business, not ours; a
  // backslash in the program path is read as "/".
  platform::ProcessId c =
      platform::posix::SpawnProcess("\\bin\\sh", std::string("-c \"echo hi > out.txt\""), true, dir.path());
  ASSERT_GT(c, 0);
  ASSERT_TRUE(WaitForEnd(c));
  EXPECT_EQ(dir.ReadFile("out.txt"), "hi\n");

  // The program path and working folder resolve with letter case ignored,
  // and 8-bit arguments reach the child as UTF-8.
  dir.WriteFile("Sub/keep", "");
  platform::ProcessId e =
      platform::posix::SpawnProcess("/USR/BIN/TOUCH", std::string("caf\xE9"), false, dir / "SUB");
  ASSERT_GT(e, 0);
  ASSERT_TRUE(WaitForEnd(e));
  EXPECT_TRUE(dir.Exists("Sub/caf\xC3\xA9"));
}

TEST(PlatformProcess, SpawnFailuresAnswerZero) {
  testsupport::TempDir dir;
  dir.WriteFile("plain.sh", "#!/bin/sh\nexit 0\n");  // not executable
  dir.WriteFile("Make.bat", "echo hi\r\n");
  EXPECT_EQ(platform::posix::SpawnProcess(dir / "missing", std::nullopt, false, ""), 0);
  EXPECT_EQ(platform::posix::SpawnProcess("no-such-program-here", std::nullopt, false, ""), 0);
  EXPECT_EQ(platform::posix::SpawnProcess(dir / "plain.sh", std::nullopt, false, ""), 0);
  EXPECT_EQ(platform::posix::SpawnProcess(dir / "Make.bat", std::nullopt, false, ""), 0);
  EXPECT_EQ(platform::posix::SpawnProcess("/bin/true", std::nullopt, false, dir / "missing"), 0);
  EXPECT_EQ(platform::posix::SpawnProcess("", std::nullopt, false, ""), 0);
}

TEST(PlatformProcess, NullBackendRecordsSpawnsAndScriptsResults) {
  platform::TakeSpawnRequests();
  platform::ProcessId pid = platform::SpawnProcess("control", std::string("JOY.CPL"), true, "/games");
  ASSERT_NE(pid, 0);
  EXPECT_TRUE(platform::IsProcessRunning(pid));
  EXPECT_TRUE(platform::IsProcessRunning(pid));
  platform::EndNullProcess(pid);
  EXPECT_FALSE(platform::IsProcessRunning(pid));

  platform::SetNullSpawnFails(true);
  EXPECT_EQ(platform::SpawnProcess("convert", std::nullopt, false, ""), 0);
  platform::SetNullSpawnFails(false);

  auto requests = platform::TakeSpawnRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].program, "control");
  EXPECT_EQ(requests[0].arguments, std::optional<std::string>("JOY.CPL"));
  EXPECT_TRUE(requests[0].raw);
  EXPECT_EQ(requests[0].workingFolder, "/games");
  EXPECT_EQ(requests[1].program, "convert");
  EXPECT_FALSE(requests[1].arguments.has_value());
  EXPECT_TRUE(platform::TakeSpawnRequests().empty());
}

TEST(PlatformShell, TargetsBecomeUrls) {
  ScopedCwd restore;
  testsupport::TempDir dir;
  ASSERT_TRUE(platform::SetCurrentFolder(dir.path()));
  const std::string here = "file://" + dir.path();
  struct Case {
    std::string target, url;
  };
  const Case cases[] = {
      {"-x", ""},
      {"--help", ""},
      {"", ""},
      {"http://www.example.com/a b?x=1", "http://www.example.com/a b?x=1"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"/tmp/read me%.htm", "file:///tmp/read%20me%25.htm"},
      {"readme.htm", here + "/readme.htm"},
      {".\\Date2.dat", here + "/Date2.dat"},
      {"docs/../readme.htm", here + "/readme.htm"},
      {"C:\\x.htm", here + "/C%3A/x.htm"},               // a drive letter is no scheme
      {"\xE9t\xE9 #1.htm", here + "/%C3%A9t%C3%A9%20%231.htm"},  // 8-bit text goes out as UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ShellTargetToUrl(c.target), c.url) << "target: " << c.target;

  // Local names resolve with letter case ignored, and a current folder whose
  // name is not ASCII is encoded once.
  dir.WriteFile("caf\xC3\xA9/Docs/ReadMe.htm", "x");
  ASSERT_TRUE(platform::SetCurrentFolder(dir / "caf\xC3\xA9"));
  EXPECT_EQ(platform::ShellTargetToUrl("docs\\README.HTM"), here + "/caf%C3%A9/Docs/ReadMe.htm");
  EXPECT_EQ(platform::ShellTargetToUrl("DOCS/../docs/readme.htm"), here + "/caf%C3%A9/Docs/ReadMe.htm");
}

TEST(PlatformShell, NullBackendRecordsAcceptedTargets) {
  platform::TakeShellRequests();
  EXPECT_FALSE(platform::OpenWithShell("-x"));
  EXPECT_TRUE(platform::OpenWithShell("readme.htm"));
  platform::SetNullShellFails(true);
  EXPECT_FALSE(platform::OpenWithShell("http://www.example.com/"));
  platform::SetNullShellFails(false);
  EXPECT_EQ(platform::TakeShellRequests(), (std::vector<std::string>{"readme.htm", "http://www.example.com/"}));
}

// The SDL back-end's shell open: xdg-open from PATH, its answer waited for.
// A missing opener and one that fails are failures; one that ends well or
// is still busy opening is success.
TEST(PlatformShell, TheDesktopOpenerIsFoundOnPathAndItsAnswerCounts) {
  testsupport::TempDir dir;
  const char* saved = std::getenv("PATH");
  const std::string savedPath = saved ? saved : "";
  auto opener = [&](const std::string& folder, const std::string& body) {
    dir.WriteFile(folder + "/xdg-open", "#!/bin/sh\n" + body + "\n");
    chmod((dir / (folder + "/xdg-open")).c_str(), 0755);
  };
  opener("ok", "echo \"$1\" > \"${0%/*}/opened\"; exit 0");
  opener("fails", "exit 4");
  opener("busy", "exec /bin/sleep 20");
  dir.WriteFile("none/.keep", "");
  // The openers that end are given all the time a loaded machine may take
  // to start and end a shell (the answer comes as soon as they end); the
  // busy one, which runs 20 s, the game's short wait: the caller must get
  // its answer long before the opener ends.
  struct Case {
    const char* folder;
    uint32_t waitMs;
    bool opened;
  };
  for (const Case& c : {Case{"none", 60000, false}, Case{"fails", 60000, false}, Case{"ok", 60000, true},
                        Case{"busy", 300, true}}) {
    setenv("PATH", (dir / c.folder).c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::posix::OpenWithDesktopOpener("file:///tmp/readme.htm", c.waitMs), c.opened) << c.folder;
    if (c.waitMs < 1000) {
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15)) << c.folder << " held the caller";
    }
  }
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(dir.ReadFile("ok/opened"), "file:///tmp/readme.htm\n");
}

// One lock per folder: the environment (no runtime folder, another one)
// changes nothing, the lock lives in the folder it guards, and it is let go
// with its holder.
TEST(PlatformInstance, SecondLockOnTheSameFolderIsRefusedWhateverTheEnvironment) {
  using platform::AcquireSingleInstanceLock;
  using platform::InstanceLock;
  testsupport::TempDir dir;
  platform::HeldInstanceLock one, two, other;
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
    EXPECT_EQ(AcquireSingleInstanceLock(dir.path(), "Lock Test/One", &one), InstanceLock::Acquired);
    EXPECT_TRUE(one.IsHeld());
    EXPECT_TRUE(dir.Exists(".Lock Test_One.lock"));
    platform::HeldInstanceLock refused;
    EXPECT_EQ(AcquireSingleInstanceLock(dir.path(), "Lock Test/One", &refused), InstanceLock::AlreadyRunning);
    EXPECT_FALSE(refused.IsHeld());
    EXPECT_EQ(AcquireSingleInstanceLock(dir.path(), "Lock Test Two", &two), InstanceLock::Acquired);
  }
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv tmp("TMPDIR", (dir / "elsewhere").c_str());
    platform::HeldInstanceLock refused;
    EXPECT_EQ(AcquireSingleInstanceLock(dir.path(), "Lock Test/One", &refused), InstanceLock::AlreadyRunning);
    EXPECT_EQ(AcquireSingleInstanceLock(dir.path() + "/", "Lock Test/One", &refused), InstanceLock::AlreadyRunning);
  }
  // Another folder has a lock of its own; a folder that does not exist
  // gives none, and a link in the lock's place is not followed.
  dir.WriteFile("other/keep", "");
  EXPECT_EQ(AcquireSingleInstanceLock(dir / "other", "Lock Test/One", &other), InstanceLock::Acquired);
  platform::HeldInstanceLock none;
  EXPECT_EQ(AcquireSingleInstanceLock(dir / "missing", "Lock Test", &none), InstanceLock::Unavailable);
  std::filesystem::create_symlink(dir / "target", dir / ".Linked.lock");
  EXPECT_EQ(AcquireSingleInstanceLock(dir.path(), "Linked", &none), InstanceLock::Unavailable);
  EXPECT_FALSE(dir.Exists("target"));

  // Let go, the lock is free for the next copy.
  one = platform::HeldInstanceLock();
  EXPECT_EQ(AcquireSingleInstanceLock(dir.path(), "Lock Test/One", &one), InstanceLock::Acquired);
}

// Nothing put at the lock's name passes for a lock, and none of it makes the
// taking wait (a FIFO's open would wait for a writer for ever): each kind
// answers at once that the lock cannot be had, says why, and is left as it
// was.
TEST(PlatformInstance, WhatIsNoLockFileAtItsNameIsRefusedAtOnceWithItsReason) {
  namespace fs = std::filesystem;
  using platform::AcquireSingleInstanceLock;
  using platform::InstanceLock;
  struct Case {
    const char* kind;
    void (*make)(const std::string& lock);
    const char* reason;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); }, "it is not a regular file"},
      {"a folder", [](const std::string& lock) { fs::create_directory(lock); }, "it is a folder"},
      {"a dangling link", [](const std::string& lock) { fs::create_symlink(lock + ".nowhere", lock); }, "it is a link"},
      {"a link to a lock file",
       [](const std::string& lock) {
         std::FILE* target = std::fopen((lock + ".target").c_str(), "w");
         ASSERT_NE(target, nullptr);
         std::fclose(target);
         fs::create_symlink(lock + ".target", lock);
       },
       "it is a link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    testsupport::TempDir dir;
    const std::string lock = platform::InstanceLockPath(dir.path(), "Lock Test");
    ASSERT_EQ(lock, dir / ".Lock Test.lock");
    c.make(lock);
    const fs::file_type kind = fs::symlink_status(lock).type();
    platform::HeldInstanceLock held;
    std::string reason;
    auto taking = std::async(std::launch::async,
                             [&] { return AcquireSingleInstanceLock(dir.path(), "Lock Test", &held, &reason); });
    const bool waited = taking.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    if (waited) {
      // A writer lets a FIFO's open go, so that the test can end.
      const int writer = open(lock.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) close(writer);
    }
    EXPECT_FALSE(waited) << "the taking waited";
    EXPECT_EQ(taking.get(), InstanceLock::Unavailable);
    EXPECT_EQ(reason, c.reason);
    EXPECT_FALSE(held.IsHeld());
    EXPECT_EQ(fs::symlink_status(lock).type(), kind) << "what was at the name changed";
    EXPECT_FALSE(dir.Exists(".Lock Test.lock.nowhere"));
  }
}

// A lock file the taker may not open (another user's, mode 000) is refused
// with the system's reason. Root opens every file, so as root the taker is
// a copy of the test that runs as the user nobody.
TEST(PlatformInstanceDeathTest, ALockFileTheTakerMayNotOpenIsRefusedWithTheSystemsReason) {
  testsupport::TempDir dir;
  chmod(dir.path().c_str(), 0755);
  dir.WriteFile(".Lock Test.lock", "kept");
  ASSERT_EQ(chmod((dir / ".Lock Test.lock").c_str(), 0), 0);
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
        platform::HeldInstanceLock held;
        std::string reason;
        const auto answer = platform::AcquireSingleInstanceLock(dir.path(), "Lock Test", &held, &reason);
        std::fprintf(stderr, "reason: %s\n", reason.c_str());
        std::_Exit(answer == platform::InstanceLock::Unavailable && !held.IsHeld() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "reason: Permission denied");
  EXPECT_EQ(dir.ReadFile(".Lock Test.lock"), "kept");
}

// What a fatal report looks like from the caller's side: a box, then an exit
// that never returns.
[[noreturn]] void ReportAndExit() {
  platform::ShowMessageBox(platform::BoxKind::Error, "\"Report\" - Fatal Error", "Class \"CNoSuch\" is unknown");
  platform::ExitProcess(-1);
}

struct ExitCalled {
  int code;
};
void ThrowingInterceptor(int code) { throw ExitCalled{code}; }
void ReturningInterceptor(int code) { std::fprintf(stderr, "intercepted %d\n", code); }

TEST(PlatformExit, InterceptorCapturesTheReportWithoutEndingTheTest) {
  platform::TakeCapturedBoxes();
  platform::SetExitInterceptor(ThrowingInterceptor);
  int code = 0;
  try {
    ReportAndExit();
  } catch (const ExitCalled& e) {
    code = e.code;
  }
  platform::SetExitInterceptor(nullptr);
  EXPECT_EQ(code, -1);
  auto boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "\"Report\" - Fatal Error");
  EXPECT_EQ(boxes[0].text, "Class \"CNoSuch\" is unknown");
}

TEST(PlatformExitDeathTest, ExitRunsExitHandlersAndKeepsTheCode) {
  // The report reaches stderr under the null back-end, so a death test sees
  // both the text and the code (-1 reads as 255).
  EXPECT_EXIT(ReportAndExit(), testing::ExitedWithCode(255), "Fatal Error: Class \"CNoSuch\" is unknown");
  EXPECT_EXIT(
      {
        std::atexit([] { std::fputs("exit handler ran\n", stderr); });
        platform::ExitProcess(3);
      },
      testing::ExitedWithCode(3), "exit handler ran");
  // An interceptor that returns does not make the exit return.
  EXPECT_EXIT(
      {
        platform::SetExitInterceptor(ReturningInterceptor);
        platform::ExitProcess(-1);
      },
      testing::ExitedWithCode(255), "intercepted -1");
}

// An empty folder in the current one that a test and its death-test child
// name alike: the child runs the test again from its start, so a fresh
// temporary folder would be a folder of its own.
std::string FolderSharedWithTheChild(const char* name) {
  const std::filesystem::path folder = std::filesystem::current_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The watch's verdict on a fake clock, one look every 50 ms as the watch
// takes them: a program that stands still is forced after the stall time;
// one that keeps moving, on the processor, on the disk, or by a save that
// waits inside a system call however long (a sync on a slow card), is
// waited for up to the outer limit and forced there.
TEST(PlatformEndWatch, ASaveInsideASystemCallMovesUntilTheOuterLimit) {
  using platform::detail::EndMovement;
  using platform::detail::EndVerdict;
  struct Case {
    const char* what;
    EndMovement (*reading)(int64_t ms);
    EndVerdict verdict;
    int64_t at_ms;  // the first look that is not Wait
  };
  const Case cases[] = {
      {"nothing moves", [](int64_t) { return EndMovement{}; }, EndVerdict::Stalled, platform::kEndStallMilliseconds},
      {"the processor runs until 20 s, then stands still",
       [](int64_t ms) {
         return EndMovement{std::min<int64_t>(ms, 20000), 0, 0};
       },
       EndVerdict::Stalled, 20000 + platform::kEndStallMilliseconds},
      {"the disk changes every 9 s",
       [](int64_t ms) {
         return EndMovement{0, uint64_t(ms / 9000), 0};
       },
       EndVerdict::OuterLimit, platform::kEndOuterLimitMilliseconds},
      {"a sync that never returns",
       [](int64_t) {
         return EndMovement{0, 0, 1};
       },
       EndVerdict::OuterLimit, platform::kEndOuterLimitMilliseconds},
      {"a sync of 15 s, then nothing",
       [](int64_t ms) {
         return EndMovement{0, 0, ms < 15000 ? 1 : 0};
       },
       EndVerdict::Stalled, 15000 - 50 + platform::kEndStallMilliseconds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t signalled = 123456;
    platform::detail::EndJudge judge(signalled, c.reading(0));
    int64_t ms = 0;
    EndVerdict verdict = EndVerdict::Wait;
    while (verdict == EndVerdict::Wait && ms < platform::kEndOuterLimitMilliseconds * 2) {
      ms += 50;
      verdict = judge.Look(signalled + ms, c.reading(ms));
    }
    EXPECT_EQ(verdict, c.verdict);
    EXPECT_EQ(ms, c.at_ms);
  }
}

// How long a forced end may take at most in the tests below: the stall it
// waits out and a minute more for a loaded machine, far below the outer
// limit.
constexpr auto kForcedEndLimit = std::chrono::milliseconds(platform::kEndStallMilliseconds) + std::chrono::seconds(60);

// SIGTERM, SIGINT and SIGHUP, each in a process of its own (the handlers
// and the watch stay for the life of a process): the pump hands the request
// on once, as a Close event; a main thread that never polls and stands
// still (a wait that never ends) is ended once nothing has moved for the
// stall time, with 128 + the signal's number, an end cut short, said on
// the error output; a second signal ends it at once with 128 + its number,
// said as well.
TEST(PlatformEndSignalsDeathTest, ASignalEndsTheProcessWhateverItIsDoing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(number);
    EXPECT_EXIT(
        {
          platform::WatchEndSignals();
          raise(number);
          platform::Event event;
          const bool close = platform::PollEvent(event) && event.type == platform::EventType::Close;
          const bool again = platform::PollEvent(event) && event.type == platform::EventType::Close;
          std::exit(close && !again ? 3 : 4);
        },
        testing::ExitedWithCode(3), "");
  }
  // (SIGTERM's stall is the save that hangs, further down.)
  for (const int number : {SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
          platform::WatchEndSignals();
          raise(number);
          std::this_thread::sleep_for(std::chrono::minutes(10));  // a wait that never ends, never polling
          std::exit(7);
        },
        testing::ExitedWithCode(128 + number),
        std::string("the end asked by ") + (number == SIGINT ? "SIGINT" : "SIGHUP") +
            " was forced when nothing had moved for 10 s, before it began to end: no save at exit was made");
    EXPECT_LT(std::chrono::steady_clock::now() - start, kForcedEndLimit);
  }
  // A second signal cuts the end short at once, and says so: before the
  // end began, and while a save at exit was under way.
  static std::string s_path;
  s_path = FolderSharedWithTheChild("second_signal") + "/Stats.dat";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EXIT(
      {
        platform::WatchEndSignals();
        raise(SIGTERM);
        raise(SIGTERM);
        std::this_thread::sleep_for(std::chrono::minutes(10));
        std::exit(0);
      },
      testing::ExitedWithCode(128 + SIGTERM),
      "the end asked by SIGTERM was forced by a second SIGTERM, before it began to end: no save at exit was made");
  EXPECT_EXIT(
      {
        platform::WatchEndSignals();
        raise(SIGINT);
        platform::NoteEndUnderWay();
        platform::File save = platform::OpenFile(s_path, platform::OpenMode::Replace);
        raise(SIGINT);
        std::this_thread::sleep_for(std::chrono::minutes(10));
        std::exit(save.IsOpen() ? 0 : 6);
      },
      testing::ExitedWithCode(128 + SIGINT),
      "the end asked by SIGINT was forced by a second SIGINT: its saves at exit were cut short; \".*/"
      "Stats.dat\" was being saved and keeps its last whole copy");
  // At once: well within the stall time.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(platform::kEndStallMilliseconds));

  // A hang-up ignored when the process started (nohup) stays ignored.
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);
        platform::WatchEndSignals();
        raise(SIGHUP);
        platform::Event event;
        std::exit(platform::PollEvent(event) && event.type == platform::EventType::Close ? 4 : 3);
      },
      testing::ExitedWithCode(3), "");
}

// A save at exit held slow, as on a slow disk (the null back-end's pace,
// for saves made after the signal): it takes half as long again as the
// stall time in all, yet each of its pieces moves well within it, so the
// end waits for it: code 0, the file whole. Work that keeps the main thread
// busy past the stall time is waited for as well.
TEST(PlatformEndSignalsDeathTest, AnEndWaitsWhileTheProgramMoves) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static std::string s_path;
  s_path = FolderSharedWithTheChild("slow_save_at_exit") + "/Stats.dat";
  const std::string bytes(4000, 'x');
  static const std::string* s_bytes;
  s_bytes = &bytes;
  EXPECT_EXIT(
      {
        platform::SetNullSlowExitSaves(platform::kEndStallMilliseconds * 3 / 2);
        platform::WatchEndSignals();
        std::atexit([] {
          if (!platform::ReplaceFileContents(s_path, s_bytes->data(), s_bytes->size())) std::_Exit(8);
        });
        raise(SIGTERM);
        platform::NoteEndUnderWay();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadWhole(s_path), bytes);

  EXPECT_EXIT(
      {
        platform::WatchEndSignals();
        raise(SIGTERM);
        // Busy on the processor, never polling, longer than the stall time.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(platform::kEndStallMilliseconds * 3 / 2);
        volatile uint64_t sum = 0;
        while (std::chrono::steady_clock::now() < until) sum = sum + 1;
        std::exit(5);
      },
      testing::ExitedWithCode(5), "");
}

// The forced end's code says whether the saves at exit were done: the exit
// handlers registered after the watch (as the program's saves are) have
// run when the process is ended there, 0; one of them still running, 128 +
// the signal's number, and the error output names the file whose save was
// cut short, which keeps its old bytes.
TEST(PlatformEndSignalsDeathTest, TheForcedEndFailsUnlessTheExitHandlersRan) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit([] { std::this_thread::sleep_for(std::chrono::minutes(10)); });  // after the saves
        platform::WatchEndSignals();
        std::atexit([] { std::fputs("saved\n", stderr); });
        raise(SIGTERM);
        std::exit(9);
      },
      testing::ExitedWithCode(0), "saved");

  static std::string s_path;
  s_path = FolderSharedWithTheChild("hung_save_at_exit") + "/Stats.dat";
  ASSERT_TRUE(platform::ReplaceFileContents(s_path, "old", 3));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EXIT(
      {
        // A save that stands still outside the disk (its pace, not a system
        // call): its first piece waits far longer than the stall.
        platform::SetNullSlowExitSaves(platform::kEndOuterLimitMilliseconds * 4);
        platform::WatchEndSignals();
        std::atexit([] { platform::ReplaceFileContents(s_path, "new", 3); });
        raise(SIGTERM);
        platform::NoteEndUnderWay();
        std::exit(9);
      },
      testing::ExitedWithCode(128 + SIGTERM),
      "the end asked by SIGTERM was forced when nothing had moved for 10 s: its saves at exit were cut short; \".*/"
      "Stats.dat\" was being saved and keeps its last whole copy");
  EXPECT_LT(std::chrono::steady_clock::now() - start, kForcedEndLimit);
  EXPECT_EQ(ReadWhole(s_path), "old");
}

}  // namespace
