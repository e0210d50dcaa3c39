// Work on a thread of its own: it runs beside the thread that starts it and
// answers once it has ended, holds the process's signals back, and is
// waited for by its owner. Work split in two: both parts at once, one on a
// kept thread, and Run returns once both ended.
#include "platform/host/background_work.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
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

// The parts run at once (the caller's waits until the kept thread's has
// begun), on two threads, the kept one holding back the process's signals;
// and in a long run of jobs, as a game's frames make, each part runs once
// per job and Run never returns before the kept thread's part ended.
TEST(SplitWork, BothPartsRunAtOnceAndRunReturnsOnceBothEnded) {
  platform::SplitWork split;
  std::atomic<bool> keptBegan{false};
  std::thread::id threads[2];
  bool signalsHeld = true;
  split.Run([&](int part) {
    threads[part] = std::this_thread::get_id();
    if (part == 1) {
      sigset_t mask;
      pthread_sigmask(SIG_SETMASK, nullptr, &mask);
      for (int number : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2}) signalsHeld &= sigismember(&mask, number) == 1;
      keptBegan = true;
      return;
    }
    for (int i = 0; i < 10000 && !keptBegan.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  EXPECT_TRUE(keptBegan.load()) << "the kept thread's part did not run beside the caller's";
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  EXPECT_NE(threads[1], threads[0]);
  EXPECT_TRUE(signalsHeld);

  int counts[2] = {0, 0};
  int late = 0;
  for (int job = 0; job < 20000; ++job) {
    std::atomic<bool> keptEnded{false};
    split.Run([&](int part) {
      ++counts[part];
      if (part == 1) keptEnded.store(true, std::memory_order_release);
    });
    late += !keptEnded.load(std::memory_order_acquire);
  }
  EXPECT_EQ(counts[0], 20000);
  EXPECT_EQ(counts[1], 20000);
  EXPECT_EQ(late, 0);
}

// What either part throws reaches the caller once both ended, and the next
// job runs as before.
TEST(SplitWork, WhatAPartThrowsIsThrownByRunAndTheNextJobRuns) {
  platform::SplitWork split;
  for (const int thrower : {1, 0}) {
    std::atomic<int> ran{0};
    EXPECT_THROW(split.Run([&](int part) {
      ++ran;
      if (part == thrower) throw std::runtime_error("part");
    }),
                 std::runtime_error)
        << "part " << thrower;
    EXPECT_EQ(ran.load(), 2) << "part " << thrower;
    ran = 0;
    EXPECT_NO_THROW(split.Run([&](int) { ++ran; }));
    EXPECT_EQ(ran.load(), 2);
  }
}

// A process forked from one whose SplitWork has its thread (a message
// box's child) has no such thread: its jobs run whole on its own thread and
// its end does not wait for the thread it never had.
TEST(SplitWork, AProcessForkedSinceDoesBothPartsAndEndsWithoutWaiting) {
  auto split = std::make_unique<platform::SplitWork>();
  split->Run([](int) {});
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::thread::id threads[2];
    split->Run([&](int part) { threads[part] = std::this_thread::get_id(); });
    const bool whole = threads[0] == std::this_thread::get_id() && threads[1] == threads[0];
    split.reset();
    _exit(whole ? 0 : 1);
  }
  int status = -1;
  for (int i = 0; i < 3000 && waitpid(child, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (status == -1) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the forked process waited for a thread it does not have";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a part ran elsewhere than on the forked process's thread";
}

}  // namespace
