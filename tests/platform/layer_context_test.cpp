#include "platform/layer_context.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/null/null_backend.h"
#include "platform/platform_context.h"
#include "tests/support/layer_world.h"

namespace {

// A layer of the test's own, so that its stack starts empty.
class CTestLayerContext : public CLayerContext<CTestLayerContext> {
 public:
  static constexpr char kLayerName[] = "test";
  // What the context saw as current while it was made.
  CTestLayerContext() : m_SeenWhileMade(CurrentIfAny()) {}
  CTestLayerContext* m_SeenWhileMade;
};

TEST(LayerContext, ContextsStackAndEachGivesBackTheOneItReplaced) {
  EXPECT_EQ(CTestLayerContext::CurrentIfAny(), nullptr);
  {
    CTestLayerContext outer;
    EXPECT_EQ(outer.m_SeenWhileMade, &outer);  // current before its members are made
    EXPECT_EQ(&CTestLayerContext::Current(), &outer);
    {
      CTestLayerContext inner;
      EXPECT_EQ(&CTestLayerContext::Current(), &inner);
    }
    EXPECT_EQ(&CTestLayerContext::Current(), &outer);
  }
  EXPECT_EQ(CTestLayerContext::CurrentIfAny(), nullptr);
}

// Dropped out of order, a context leaves the stack where it stands: the
// current one stays, and no context ever gives back a dropped one.
TEST(LayerContext, AContextDroppedOutOfOrderLeavesTheStackWhereItStands) {
  struct Case {
    const char* name;
    int dropFirst;  // 0: the lowest of three
    int dropSecond;
  };
  for (const Case& c :
       {Case{"lowest, middle, top", 0, 1}, Case{"lowest, top, middle", 0, 2}, Case{"middle, lowest, top", 1, 0},
        Case{"middle, top, lowest", 1, 2}, Case{"top, lowest, middle", 2, 0}}) {
    SCOPED_TRACE(c.name);
    std::optional<CTestLayerContext> made[3];
    for (auto& context : made) context.emplace();
    made[c.dropFirst].reset();
    const int top = made[2] ? 2 : 1;
    EXPECT_EQ(&CTestLayerContext::Current(), &*made[top]);
    made[c.dropSecond].reset();
    const int last = 3 - c.dropFirst - c.dropSecond;
    EXPECT_EQ(&CTestLayerContext::Current(), &*made[last]);
    made[last].reset();
    EXPECT_EQ(CTestLayerContext::CurrentIfAny(), nullptr);
  }
}

TEST(LayerContextDeathTest, ALayerWithoutAContextStopsWithItsName) {
  EXPECT_DEATH(CTestLayerContext::Current(), "no test context");
  // Gone again once dropped.
  EXPECT_DEATH(
      {
        { CTestLayerContext dropped; }
        CTestLayerContext::Current();
      },
      "no test context");
}

// A program that makes no platform context stops at the first call into the
// layer's state (here the null back-end's scripted audio).
TEST(LayerContextDeathTest, AProgramThatSkipsThePlatformContextStopsAtOnce) {
  EXPECT_DEATH(
      {
        testsupport::DropWorld();
        platform::ScriptNullAudio(true, 0);
      },
      "no platform context");
}

}  // namespace
