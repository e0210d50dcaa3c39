#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/screen.h"
#include "platform/host/cpu.h"
#include "platform/null/null_backend.h"
#include "platform/simd.h"

namespace {

TEST(PlatformCpu, RecordIsReadOnceAndSane) {
  const platform::CPUInfo& info = platform::GetCPUInfo();
  EXPECT_EQ(&info, &platform::GetCPUInfo());
  EXPECT_LE(info.family, 15u + 255u);
  EXPECT_LE(info.model, 255u);
  EXPECT_LE(info.stepping, 15u);
  EXPECT_GE(info.GetSpeedClass(), 1);
  EXPECT_LE(info.GetSpeedClass(), 8);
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

TEST(PlatformCpu, SignaturesTakeTheExtendedFamilyAndModel) {
  struct Case {
    unsigned eax, family, model, stepping;
  } cases[] = {
      {0x00000543, 5, 4, 3},        // old family 5: no extended fields
      {0x00000681, 6, 8, 1},        // family 6 model 8
      {0x000906EA, 6, 0x9E, 10},    // family 6 with an extended model
      {0x00000F29, 15, 2, 9},       // family 15, no extension
      {0x00A20F10, 15 + 10, 0x21, 0},  // family 15 + extended family 10, extended model 2
      {0x0FF00F00, 15 + 255, 0, 0},
      {0x000F0540, 5, 4, 0},        // the extended model only counts for families 6 and 15
      {0x0FF00600, 6, 0, 0},        // the extended family only counts for family 15
  };
  for (const Case& c : cases) {
    platform::CpuSignature s = platform::DecodeSignature(c.eax);
    EXPECT_EQ(s.family, c.family) << std::hex << c.eax;
    EXPECT_EQ(s.model, c.model) << std::hex << c.eax;
    EXPECT_EQ(s.stepping, c.stepping) << std::hex << c.eax;
  }
}

TEST(PlatformCpu, SpeedClassTable) {
  struct Case {
    unsigned family, model;
    int speedClass;
  } cases[] = {
      {0, 0, 6},   {1, 9, 1},   {5, 4, 1},    {6, 1, 2},    {6, 3, 3},     {6, 5, 4},   {6, 7, 5},
      {6, 8, 6},   {6, 0, 6},   {6, 0x9E, 6}, {7, 1, 6},    {14, 0, 6},    {15, 0, 8},  {15, 2, 8},
      {15, 3, 7},  {15, 0x6B, 7}, {16, 0, 6}, {25, 0x21, 6}, {270, 0, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::SpeedClassOf(c.family, c.model), c.speedClass) << c.family << "/" << c.model;
  // A current AMD processor (family 15 + 10) no longer reads as an old family-15 part.
  platform::CpuSignature zen3 = platform::DecodeSignature(0x00A20F10);
  EXPECT_EQ(platform::SpeedClassOf(zen3.family, zen3.model), 6);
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
