#include "platform/host/box_child.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/host/process.h"
#include "tests/support/temp_dir.h"

namespace {

// A "game" in a process of its own, forked from the test: it holds the
// running lock of a folder, watches the end signals, and forks a box's
// child as the desktop's box does, in a BoxInChildScope, then waits for it
// as the box's caller does. Both say what they do on a pipe the test reads,
// one line each: "pid PID" once the child runs, then what the game saw.
class BoxGame {
 public:
  // `box` runs in the box's child (it never returns); `after_box` in the
  // game once the child ended, with its wait status.
  BoxGame(const std::string& folder, std::function<void()> before_box, std::function<void()> box,
          std::function<void(int)> after_box) {
    int report[2];
    if (pipe(report) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(report[0]);
      s_report = report[1];
      platform::HeldInstanceLock held;
      if (platform::AcquireSingleInstanceLock(folder, "Box Test", &held) != platform::InstanceLock::Acquired) _exit(60);
      if (!platform::WatchEndSignals()) _exit(61);
      s_held = &held;
      // SIGUSR1 asks the game to let go of its lock while it waits.
      struct sigaction let_go {};
      let_go.sa_handler = [](int) { s_let_go = 1; };
      sigemptyset(&let_go.sa_mask);
      sigaction(SIGUSR1, &let_go, nullptr);
      before_box();
      pid_t child;
      {
        platform::detail::BoxInChildScope scope;
        child = fork();
        if (child == 0) {
          Say("pid " + std::to_string(getpid()));
          box();
          _exit(62);
        }
        // Polled, not a blocking wait broken by the signal: SIGUSR1 may
        // come as soon as the child spoke, before this wait began, and a
        // busy machine often does just that.
        int status = 0;
        for (;;) {
          if (s_let_go) {
            s_let_go = 0;
            *s_held = platform::HeldInstanceLock();
            Say("lock let go");
          }
          const pid_t ended = waitpid(child, &status, WNOHANG);
          if (ended == child || (ended < 0 && errno != EINTR)) break;
          usleep(5000);
        }
        after_box(status);
      }
      _exit(0);
    }
    close(report[1]);
    report_ = report[0];
  }
  ~BoxGame() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (box_ > 0) kill(box_, SIGKILL);
    if (report_ >= 0) close(report_);
  }
  BoxGame(const BoxGame&) = delete;
  BoxGame& operator=(const BoxGame&) = delete;

  // The next line the game or its box said; empty once both ended, and
  // "(silent)" when neither said anything for two minutes (a box that
  // waits for ever).
  std::string Next() {
    for (;;) {
      if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string said = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (said.rfind("pid ", 0) == 0) box_ = std::stoi(said.substr(4));
        return said;
      }
      pollfd wait = {report_, POLLIN, 0};
      const int ready = poll(&wait, 1, 120000);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return "(silent)";
      char bytes[256];
      const ssize_t got = ready < 0 ? -1 : read(report_, bytes, sizeof bytes);
      if (got <= 0) return {};
      buffer_.append(bytes, static_cast<size_t>(got));
    }
  }
  // The game's wait status once it ended.
  int Wait() {
    int status = 0;
    while (pid_ > 0 && waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    pid_ = 0;
    return status;
  }
  pid_t Pid() const { return pid_; }
  pid_t Box() const { return box_; }

  // Inside the game or its box.
  static void Say(const std::string& word) {
    const std::string line = word + "\n";
    if (write(s_report, line.data(), line.size()) < 0) _exit(63);
  }

 private:
  static platform::HeldInstanceLock* s_held;
  static volatile sig_atomic_t s_let_go;
  static int s_report;
  pid_t pid_ = -1;
  pid_t box_ = 0;
  int report_ = -1;
  std::string buffer_;
};
int BoxGame::s_report = -1;
platform::HeldInstanceLock* BoxGame::s_held = nullptr;
volatile sig_atomic_t BoxGame::s_let_go = 0;

// Whether a process is gone (or only a zombie that nothing runs in), waited
// for up to a minute: a killed process goes at once, a loaded machine may
// take its time to clear it.
bool GoneSoon(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_field, name, state;
    if (!(stat >> pid_field >> name >> state) || state == "Z" || state == "X") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string Status(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "?";
}

void SayStatus(int status) { BoxGame::Say("box ended: " + Status(status)); }

void WaitForAPerson() {
  for (;;) pause();
}

// The box's child holds none of the running lock: the game lets go of its
// own while the box is up, and the next start has it at once. A game killed
// by SIGKILL while a box is up takes the box with it, and the lock is free.
TEST(BoxChild, HoldsNoRunningLockAndDiesWithTheGameEvenBySigkill) {
  testsupport::TempDir dir;
  {
    BoxGame game(
        dir.path(), [] {}, WaitForAPerson, SayStatus);
    ASSERT_EQ(game.Next().rfind("pid ", 0), 0u);
    kill(game.Pid(), SIGUSR1);
    ASSERT_EQ(game.Next(), "lock let go");
    platform::HeldInstanceLock next;
    EXPECT_EQ(platform::AcquireSingleInstanceLock(dir.path(), "Box Test", &next), platform::InstanceLock::Acquired);
  }
  {
    BoxGame game(
        dir.path(), [] {}, WaitForAPerson, SayStatus);
    ASSERT_EQ(game.Next().rfind("pid ", 0), 0u);
    kill(game.Pid(), SIGKILL);
    EXPECT_EQ(Status(game.Wait()), "signal 9");
    EXPECT_TRUE(GoneSoon(game.Box())) << "the box outlived the game";
    platform::HeldInstanceLock next;
    EXPECT_EQ(platform::AcquireSingleInstanceLock(dir.path(), "Box Test", &next), platform::InstanceLock::Acquired);
  }
}

// After an end signal nothing waits for a person: the box up when SIGTERM
// reaches the game is killed and the game goes on at once (long before the
// watch's stall time); a box forked after the signal ends as it is born. A
// SIGTERM sent to the box itself (a logout ends every process) ends it.
TEST(BoxChild, AnEndSignalEndsTheBoxAndTheGameGoesOn) {
  testsupport::TempDir dir;
  struct Row {
    const char* what;
    bool signal_first;   // the game is signalled before it forks the box
    bool signal_to_box;  // the test signals the box, not the game
    const char* box_end;
  };
  const Row rows[] = {
      {"a signal to the game while the box is up", false, false, "box ended: signal 9"},
      {"a box forked after the signal", true, false, "box ended: exit 1"},
      {"SIGTERM to the box itself", false, true, "box ended: signal 15"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto start = std::chrono::steady_clock::now();
    BoxGame game(
        dir.path(),
        [&row] {
          if (row.signal_first) raise(SIGTERM);
        },
        WaitForAPerson, SayStatus);
    if (!row.signal_first) {
      const std::string first = game.Next();
      ASSERT_EQ(first.rfind("pid ", 0), 0u) << first;
      kill(row.signal_to_box ? game.Box() : game.Pid(), SIGTERM);
    }
    std::string said = game.Next();
    if (row.signal_first && said.rfind("pid ", 0) == 0) said = game.Next();
    EXPECT_EQ(said, row.box_end);
    EXPECT_EQ(Status(game.Wait()), "exit 0");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(platform::kEndStallMilliseconds));
  }
}

// The window system ends a box whose display went away with exit(): the
// game's exit handlers (its saves at exit) must not run in the copy, where
// they would write the player's files a second time or hang.
TEST(BoxChild, AnExitInTheBoxRunsNoneOfTheGamesExitHandlers) {
  testsupport::TempDir dir;
  BoxGame game(
      dir.path(), [] { std::atexit([] { BoxGame::Say("the game's exit handler ran"); }); }, [] { std::exit(0); },
      SayStatus);
  ASSERT_EQ(game.Next().rfind("pid ", 0), 0u);
  EXPECT_EQ(game.Next(), "box ended: exit 1");
  EXPECT_EQ(game.Next(), "");
  EXPECT_EQ(Status(game.Wait()), "exit 0");
}

}  // namespace
