// The deferred-call queue on a fixed step of 1/60 s: when calls fall due,
// several calls in one tick, removal, flushing, calls that add or flush,
// and what destruction does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/messages/callback.h"
#include "game/deferred_call_queue.h"
#include "tests/game/game_engine.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Logs "name@tick" on each call, and its own deletion.
struct Log {
  int tick = 0;
  std::vector<std::string> calls;
  int deleted = 0;
};

class CLogCall : public CCallback {
 public:
  CLogCall(Log* log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
  ~CLogCall() override { ++m_Log->deleted; }
  void Invoke() override { m_Log->calls.push_back(m_Name + "@" + std::to_string(m_Log->tick)); }

 protected:
  Log* m_Log;
  std::string m_Name;
};

// Runs an action of the test when called, then logs.
class CActionCall : public CLogCall {
 public:
  CActionCall(Log* log, std::string name, std::function<void()> action)
      : CLogCall(log, std::move(name)), m_Action(std::move(action)) {}
  void Invoke() override {
    CLogCall::Invoke();
    m_Action();
  }

 private:
  std::function<void()> m_Action;
};

// Ticks the queue `ticks` times, counting ticks from 1.
void TickFor(CDeferredCallQueue& queue, Log& log, int ticks) {
  for (int i = 0; i < ticks; ++i) {
    ++log.tick;
    queue.Tick(kStep);
  }
}

}  // namespace

TEST(DeferredCalls, CallsFallDueOnGameTimeAndEndWithTheirLastCall) {
  struct Case {
    const char* what;
    float interval;
    int32_t repeats;
    std::vector<int> callTicks;
    int pendingUntil;  // the last tick after which the entry is still held
  };
  const Case cases[] = {
      {"three calls half a second apart", 0.5f, 3, {30, 60, 90}, 89},
      {"five zero-interval calls in the first tick", 0.0f, 5, {1, 1, 1, 1, 1}, 0},
      {"an interval shorter than the step calls twice in some ticks", 0.012f, 5, {1, 2, 3, 3, 4}, 3},
      {"no calls: removed at the end of the next tick", 0.0f, 0, {}, 0},
      {"a count below 0 makes no call and is removed alike", 0.5f, -3, {}, 0},
  };
  for (const Case& c : cases) {
    Log log;
    {
      CDeferredCallQueue queue;
      EXPECT_FALSE(queue.AnyPending());
      EXPECT_EQ(queue.Add(new CLogCall(&log, "c"), c.interval, c.repeats), 1u);
      EXPECT_TRUE(queue.AnyPending());
      int removedAfter = 0;
      while (queue.AnyPending() && log.tick < 200) {
        TickFor(queue, log, 1);
        removedAfter = log.tick;
      }
      EXPECT_EQ(removedAfter - 1, c.pendingUntil) << c.what;
      EXPECT_EQ(log.deleted, 1) << c.what;  // deleted when removed
      std::vector<std::string> expected;
      for (int tick : c.callTicks) expected.push_back("c@" + std::to_string(tick));
      EXPECT_EQ(log.calls, expected) << c.what;
    }
    EXPECT_EQ(log.deleted, 1) << c.what;
  }
}

TEST(DeferredCalls, EntriesRunInTheOrderTheyWereAddedAndFinishedOnesLeaveTheOthers) {
  Log log;
  CDeferredCallQueue queue;
  queue.Add(new CLogCall(&log, "a"), 0.04f, 2);   // ticks 3, 5
  queue.Add(new CLogCall(&log, "b"), 0.0f, 1);    // tick 1
  queue.Add(new CLogCall(&log, "c"), 0.045f, 3);  // ticks 3, 6, 9
  TickFor(queue, log, 1);
  EXPECT_EQ(queue.GetCount(), 2u);
  TickFor(queue, log, 5);
  EXPECT_EQ(queue.GetCount(), 1u);
  TickFor(queue, log, 3);
  EXPECT_FALSE(queue.AnyPending());
  EXPECT_EQ(log.calls, (std::vector<std::string>{"b@1", "a@3", "c@3", "a@5", "c@6", "c@9"}));
  EXPECT_EQ(log.deleted, 3);
}

TEST(DeferredCalls, FlushingMakesEveryRemainingCallNowInEntryOrder) {
  Log log;
  CDeferredCallQueue queue;
  queue.Add(new CLogCall(&log, "a"), 0.5f, 3);
  queue.Add(new CLogCall(&log, "b"), 10.0f, 2);
  queue.Add(new CLogCall(&log, "c"), 0.0f, 0);
  TickFor(queue, log, 30);  // a's first call; c is gone
  ASSERT_EQ(log.calls, (std::vector<std::string>{"a@30"}));
  ASSERT_EQ(queue.GetCount(), 2u);
  ++log.tick;
  queue.FlushAll();
  EXPECT_FALSE(queue.AnyPending());
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a@30", "a@31", "a@31", "b@31", "b@31"}));
  EXPECT_EQ(log.deleted, 3);
  queue.FlushAll();  // an empty queue: nothing
  TickFor(queue, log, 100);
  EXPECT_EQ(log.calls.size(), 5u);
}

TEST(DeferredCalls, CallsMayAddEntriesAndFlushTheQueueFromInsideATick) {
  Log log;
  CDeferredCallQueue queue;
  // An entry added by a call is visited in the same pass.
  queue.Add(new CActionCall(&log, "adder", [&] { queue.Add(new CLogCall(&log, "added"), 0.0f, 1); }), 0.0f, 1);
  TickFor(queue, log, 1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"adder@1", "added@1"}));
  EXPECT_FALSE(queue.AnyPending());

  // A call that flushes (as collecting a coin completes earlier count-ups):
  // every remaining call is made once (the flusher's own through nested
  // flushes), and the tick removes all.
  log = Log{};
  queue.Add(new CLogCall(&log, "before"), 0.5f, 2);
  queue.Add(new CActionCall(&log, "flusher", [&] { queue.FlushAll(); }), 0.09f, 4);
  queue.Add(new CLogCall(&log, "after"), 1.0f, 2);
  TickFor(queue, log, 6);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"flusher@6", "before@6", "before@6", "flusher@6", "flusher@6",
                                                 "flusher@6", "after@6", "after@6"}));
  EXPECT_FALSE(queue.AnyPending());
  EXPECT_EQ(log.deleted, 3);
}

TEST(DeferredCalls, DestroyingTheQueueDeletesTheCallsWithoutMakingThem) {
  Log log;
  {
    CDeferredCallQueue queue;
    for (int i = 0; i < 25; ++i) queue.Add(new CLogCall(&log, "x"), 1.0f, 3);  // grows the array
    queue.Add(nullptr, 0.0f, 2);                                               // a null callback makes silent calls
    TickFor(queue, log, 1);
    EXPECT_EQ(queue.GetCount(), 25u);
  }
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(log.deleted, 25);
}

TEST(DeferredCalls, FunctionCallbacksAndTheSharedQueue) {
  testsupport::GameplayWorld world;  // the shared queue is this test's alone
  static int s_Calls;
  s_Calls = 0;  // a repeated run counts anew
  CFunctionCallback bare(nullptr);
  bare.Invoke();  // nothing to call
  EXPECT_FALSE(bare.HasEnabledQuery());
  EXPECT_TRUE(bare.IsEnabled());
  CFunctionCallback queried([] { ++s_Calls; }, [] { return false; });
  EXPECT_TRUE(queried.HasEnabledQuery());
  EXPECT_FALSE(queried.IsEnabled());

  CDeferredCallQueue& queue = GetDeferredCallQueue();
  EXPECT_EQ(&queue, &GetDeferredCallQueue());
  queue.Add(new CFunctionCallback([] { ++s_Calls; }), 0.5f, 2);
  for (int i = 0; i < 59; ++i) queue.Tick(kStep);
  EXPECT_EQ(s_Calls, 1);
  queue.Tick(kStep);
  EXPECT_EQ(s_Calls, 2);
  EXPECT_FALSE(queue.AnyPending());
}
