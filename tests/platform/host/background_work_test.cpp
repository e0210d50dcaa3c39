// Work on a thread of its own: it runs beside the thread that starts it and
// answers once it has ended, holds the process's signals back, and is
// waited for by its owner.
#include "platform/host/background_work.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

using platform::BackgroundWork;
using platform::WorkAnswer;

TEST(BackgroundWork, RunsBesideItsStarterAndAnswersOnceItHasEnded) {
  std::atomic<bool> go{false};
  BackgroundWork work;
  ASSERT_TRUE(work.Start([&go] {
    while (!go.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return WorkAnswer{true, "done"};
  }));
  EXPECT_TRUE(work.IsStarted());
  EXPECT_FALSE(work.Start([] { return WorkAnswer{}; })) << "one work at a time";
  EXPECT_FALSE(work.TakeAnswer(false).has_value()) << "no answer while it runs";
  go = true;
  std::optional<WorkAnswer> answer;
  // Polled as a frame would, until the work has ended.
  for (int i = 0; i < 2000 && !answer; ++i) {
    answer = work.TakeAnswer(false);
    if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->worked);
  EXPECT_EQ(answer->reason, "done");
  EXPECT_FALSE(work.IsStarted());
  EXPECT_FALSE(work.TakeAnswer(true).has_value()) << "an answer is taken once";
  ASSERT_TRUE(work.Start([] { return WorkAnswer{true, ""}; })) << "another work once the answer is taken";
  EXPECT_TRUE(work.TakeAnswer(true)->worked);
}

TEST(BackgroundWork, AnswersWhatTheWorkSays) {
  struct Case {
    const char* name;
    std::function<WorkAnswer()> work;
    bool worked;
    std::string reason;
  };
  const Case cases[] = {
      {"a failure and its reason",
       [] {
         return WorkAnswer{false, "No space left on device"};
       },
       false, "No space left on device"},
      {"an exception", []() -> WorkAnswer { throw 1; }, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackgroundWork work;
    ASSERT_TRUE(work.Start(c.work));
    const std::optional<WorkAnswer> answer = work.TakeAnswer(true);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->worked, c.worked);
    EXPECT_EQ(answer->reason, c.reason);
  }
}

// The end signals reach the game's own threads, whatever the work does
// meanwhile; the starter's own mask is as it was.
TEST(BackgroundWork, TheWorkHoldsTheProcessSignalsBack) {
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  BackgroundWork work;
  ASSERT_TRUE(work.Start([] {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    for (int number : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2})
      if (!sigismember(&mask, number)) return WorkAnswer{false, "signal " + std::to_string(number) + " not held"};
    return WorkAnswer{true, ""};
  }));
  const std::optional<WorkAnswer> answer = work.TakeAnswer(true);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->worked) << answer->reason;
  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  for (int number : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2})
    EXPECT_EQ(sigismember(&after, number), sigismember(&before, number)) << number;
}

TEST(BackgroundWork, AnOwnerDroppedWhileItsWorkRunsWaitsForIt) {
  std::atomic<bool> finished{false};
  {
    BackgroundWork work;
    ASSERT_TRUE(work.Start([&finished] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      finished = true;
      return WorkAnswer{true, ""};
    }));
  }
  EXPECT_TRUE(finished.load());
}

}  // namespace
