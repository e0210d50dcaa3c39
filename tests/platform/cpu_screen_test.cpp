#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/cpu.h"
#include "platform/screen.h"
#include "platform/simd.h"

namespace {

TEST(PlatformCpu, RecordIsReadOnceAndSane) {
  const platform::CPUInfo& info = platform::GetCPUInfo();
  EXPECT_EQ(&info, &platform::GetCPUInfo());
  EXPECT_LE(info.family, 15u);
  EXPECT_LE(info.model, 15u);
  EXPECT_LE(info.stepping, 15u);
  EXPECT_EQ(info.mmxUsable, platform::IdentifyCPU(std::getenv("PLATFORM_MMX")).mmxUsable);
#if defined(__x86_64__)
  // Every x86-64 processor names its vendor in 12 characters and has MMX.
  EXPECT_EQ(info.vendor.size(), 12u);
  EXPECT_NE(info.family, 0u);
  EXPECT_TRUE(platform::IdentifyCPU(nullptr).mmxUsable);
#endif
}

TEST(PlatformCpu, MmxSwitchOverridesOnlyWithZeroOrOne) {
  const platform::CPUInfo hardware = platform::IdentifyCPU(nullptr);
  EXPECT_FALSE(platform::IdentifyCPU("0").mmxUsable);
  EXPECT_TRUE(platform::IdentifyCPU("1").mmxUsable);
  for (const char* ignored : {"", "2", "yes", "01"})
    EXPECT_EQ(platform::IdentifyCPU(ignored).mmxUsable, hardware.mmxUsable) << "PLATFORM_MMX=" << ignored;
  // The switch touches nothing else.
  platform::CPUInfo off = platform::IdentifyCPU("0");
  EXPECT_EQ(off.family, hardware.family);
  EXPECT_EQ(off.model, hardware.model);
  EXPECT_EQ(off.stepping, hardware.stepping);
  EXPECT_EQ(off.vendor, hardware.vendor);
}

TEST(PlatformSimd, Sse2IsAvailableOnX8664) {
#if defined(__x86_64__)
  ASSERT_EQ(PLATFORM_HAS_SSE2, 1);
#endif
#if PLATFORM_HAS_SSE2
  __m128i a = _mm_set1_epi16(30000);
  __m128i sum = _mm_adds_epi16(a, a);  // saturating lanes
  EXPECT_EQ(_mm_extract_epi16(sum, 0), 32767);
#endif
}

TEST(PlatformScreen, NullDesktopDepthIs32UnlessSet) {
  EXPECT_EQ(platform::GetDesktopColorBits(), 32);
  platform::SetNullDesktopColorBits(16);
  EXPECT_EQ(platform::GetDesktopColorBits(), 16);
  platform::SetNullDesktopColorBits(32);
}

}  // namespace
