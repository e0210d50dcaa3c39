#include "foundation/system/profiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock/time.h"
#include "platform/null/null_backend.h"

namespace {

ProfileSection g_TestSectionA("ProfilerTest_A");
ProfileSection g_TestSectionB("ProfilerTest_B");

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

TEST(Profiler, SectionsRegisterInOrderAndAreFoundByName) {
  std::vector<std::string> names = SectionNames();
  for (const char* name : {"Everything", "Nothing", "VirtualArray_Find", "VirtualArray_FindFailing",
                           "VirtualArray_FindSpecial1", "VirtualArray_FindSpecial2"})
    EXPECT_NE(IndexOf(names, name), -1) << name;
  int a = IndexOf(names, "ProfilerTest_A");
  int b = IndexOf(names, "ProfilerTest_B");
  ASSERT_NE(a, -1);
  EXPECT_EQ(b, a + 1);  // one file's sections in declaration order
  ProfileSectionList& list = GetProfileSectionList();
  EXPECT_EQ(list.GetSection(static_cast<uint32_t>(a)), &g_TestSectionA);
  EXPECT_EQ(list.VirtualArray_Find("profilertest_b"), b);
  EXPECT_EQ(list.GetSection(list.GetCount()), nullptr);
  EXPECT_EQ(list.GetItemName(list.GetCount()), nullptr);
}

TEST(Profiler, OffByDefaultAndTheFrameBracketIsHarmless) {
  ASSERT_FALSE(Profiler_IsOn());
  for (int frame = 0; frame < 3; ++frame) {
    Profiler_BeginFrame();
    {
      ProfileScope scope(g_TestSectionA);
      g_TestSectionB.Enter();
      platform::AdvanceFakeClock(5);
      g_TestSectionB.Leave();
    }
    Profiler_EndFrame();
  }
  EXPECT_FALSE(Profiler_IsOn());
  EXPECT_EQ(g_TestSectionA.GetEnterCount(), 0u);
  EXPECT_EQ(g_TestSectionB.GetEnterCount(), 0u);
  EXPECT_EQ(g_TestSectionB.GetTotalTicks(), 0u);
  g_TestSectionB.Leave();  // an unmatched leave changes nothing
  EXPECT_EQ(g_TestSectionB.GetTotalTicks(), 0u);
}

TEST(Profiler, RequestTakesEffectAtFrameEndAndTimesOutermostEntry) {
  Profiler_RequestProfiling(true);
  EXPECT_FALSE(Profiler_IsOn());  // not before the frame end
  Profiler_BeginFrame();
  Profiler_EndFrame();
  ASSERT_TRUE(Profiler_IsOn());

  Profiler_BeginFrame();
  {
    ProfileScope outer(g_TestSectionA);
    platform::Sleep(2);
    {
      ProfileScope inner(g_TestSectionA);  // nested: counted, not timed twice
      platform::Sleep(3);
    }
  }
  Profiler_EndFrame();
  EXPECT_EQ(g_TestSectionA.GetEnterCount(), 2u);
  // 5 ms at 10 MHz.
  EXPECT_EQ(g_TestSectionA.GetTotalTicks(), 5u * platform::GetPerformanceFrequency() / 1000);

  Profiler_RequestProfiling(false);
  Profiler_BeginFrame();
  Profiler_EndFrame();
  EXPECT_FALSE(Profiler_IsOn());
  ProfileScope after(g_TestSectionA);
  EXPECT_EQ(g_TestSectionA.GetEnterCount(), 2u);
  g_TestSectionA.ResetCounts();
}

}  // namespace
