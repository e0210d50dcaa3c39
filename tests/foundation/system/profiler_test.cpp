#include "foundation/system/profiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock/time.h"
#include "platform/null/null_backend.h"

namespace {

std::vector<std::string> SectionNames() {
  std::vector<std::string> names;
  ProfileSectionList& list = GetProfileSectionList();
  for (uint32_t i = 0; i < list.GetCount(); ++i) names.push_back(list.GetItemName(i));
  return names;
}

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// Two sections of the test's own, registered in the test's foundation
// context after the layer's sections.
class Profiler : public ::testing::Test {
 protected:
  ProfileSection sectionA_{"ProfilerTest_A"};
  ProfileSection sectionB_{"ProfilerTest_B"};
};

TEST_F(Profiler, SectionsRegisterInOrderAndAreFoundByName) {
  std::vector<std::string> names = SectionNames();
  for (const char* name : {"Everything", "Nothing", "VirtualArray_Find", "VirtualArray_FindFailing",
                           "VirtualArray_FindSpecial1", "VirtualArray_FindSpecial2"})
    EXPECT_NE(IndexOf(names, name), -1) << name;
  int a = IndexOf(names, "ProfilerTest_A");
  int b = IndexOf(names, "ProfilerTest_B");
  ASSERT_NE(a, -1);
  EXPECT_EQ(b, a + 1);  // one file's sections in declaration order
  ProfileSectionList& list = GetProfileSectionList();
  EXPECT_EQ(list.GetSection(static_cast<uint32_t>(a)), &sectionA_);
  EXPECT_EQ(list.VirtualArray_Find("profilertest_b"), b);
  EXPECT_EQ(list.GetSection(list.GetCount()), nullptr);
  EXPECT_EQ(list.GetItemName(list.GetCount()), nullptr);
}

TEST_F(Profiler, OffByDefaultAndTheFrameBracketIsHarmless) {
  ASSERT_FALSE(Profiler_IsOn());
  for (int frame = 0; frame < 3; ++frame) {
    Profiler_BeginFrame();
    {
      ProfileScope scope(sectionA_);
      sectionB_.Enter();
      platform::AdvanceFakeClock(5);
      sectionB_.Leave();
    }
    Profiler_EndFrame();
  }
  EXPECT_FALSE(Profiler_IsOn());
  EXPECT_EQ(sectionA_.GetEnterCount(), 0u);
  EXPECT_EQ(sectionB_.GetEnterCount(), 0u);
  EXPECT_EQ(sectionB_.GetTotalTicks(), 0u);
  sectionB_.Leave();  // an unmatched leave changes nothing
  EXPECT_EQ(sectionB_.GetTotalTicks(), 0u);
}

TEST_F(Profiler, RequestTakesEffectAtFrameEndAndTimesOutermostEntry) {
  Profiler_RequestProfiling(true);
  EXPECT_FALSE(Profiler_IsOn());  // not before the frame end
  Profiler_BeginFrame();
  Profiler_EndFrame();
  ASSERT_TRUE(Profiler_IsOn());

  Profiler_BeginFrame();
  {
    ProfileScope outer(sectionA_);
    platform::Sleep(2);
    {
      ProfileScope inner(sectionA_);  // nested: counted, not timed twice
      platform::Sleep(3);
    }
  }
  Profiler_EndFrame();
  EXPECT_EQ(sectionA_.GetEnterCount(), 2u);
  // 5 ms at 10 MHz.
  EXPECT_EQ(sectionA_.GetTotalTicks(), 5u * platform::GetPerformanceFrequency() / 1000);

  Profiler_RequestProfiling(false);
  Profiler_BeginFrame();
  Profiler_EndFrame();
  EXPECT_FALSE(Profiler_IsOn());
  ProfileScope after(sectionA_);
  EXPECT_EQ(sectionA_.GetEnterCount(), 2u);
  sectionA_.ResetCounts();
}

// A clock of the test's own, moved by hand.
uint64_t g_TestClock = 0;
uint64_t TestClock() { return g_TestClock; }

// With a clock given, the sections time with it and not with the
// performance counter (the null back-end's fake clock); without, the
// counter again.
TEST_F(Profiler, SectionsTimeWithTheClockGiven) {
  Profiler_SetClock(&TestClock);
  Profiler_RequestProfiling(true);
  Profiler_BeginFrame();
  Profiler_EndFrame();
  ASSERT_TRUE(Profiler_IsOn());
  Profiler_BeginFrame();
  {
    ProfileScope scope(sectionA_);
    g_TestClock += 7;
    platform::Sleep(3);
  }
  Profiler_EndFrame();
  EXPECT_EQ(sectionA_.GetTotalTicks(), 7u);

  Profiler_SetClock(nullptr);
  Profiler_BeginFrame();
  {
    ProfileScope scope(sectionB_);
    g_TestClock += 7;
    platform::Sleep(3);
  }
  Profiler_RequestProfiling(false);
  Profiler_EndFrame();
  EXPECT_EQ(sectionB_.GetTotalTicks(), 3u * platform::GetPerformanceFrequency() / 1000);
  sectionA_.ResetCounts();
  sectionB_.ResetCounts();
}

// A section that is destroyed leaves the list; the others keep their order.
TEST_F(Profiler, ADestroyedSectionLeavesTheList) {
  const uint32_t before = GetProfileSectionList().GetCount();
  {
    ProfileSection passing("ProfilerTest_Passing");
    EXPECT_EQ(GetProfileSectionList().GetCount(), before + 1);
    EXPECT_NE(IndexOf(SectionNames(), "ProfilerTest_Passing"), -1);
  }
  EXPECT_EQ(GetProfileSectionList().GetCount(), before);
  EXPECT_EQ(IndexOf(SectionNames(), "ProfilerTest_Passing"), -1);
  EXPECT_EQ(IndexOf(SectionNames(), "ProfilerTest_B"), IndexOf(SectionNames(), "ProfilerTest_A") + 1);
}

}  // namespace
