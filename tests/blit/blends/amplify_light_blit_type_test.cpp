// "Blend Amplify Light": the amplify tables against their floating-point
// definition and the worked examples, light and white fill on 16-bit
// targets at opacity 1.0 and 0.5, the white fill's stores, the entries and
// the empty blend table; with the MMX switch on and off.
#include "blit/blends/amplify_light_blit_type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "blit/blends/black_bias_blit_type.h"
#include "blit/normal_blit_type.h"
#include "blit/rle_drawing/rle_decoders.h"
#include "blit/spans/span16.h"
#include "blit/spans/span16_mmx.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"
#include "platform/host/cpu.h"
#include "tests/blit/rle_drawing/coded_frames.h"

namespace {

using namespace coded_frames;

constexpr uint16_t Pack(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }

uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

Bytes Pixels16(std::initializer_list<uint16_t> pixels) {
  Bytes bytes;
  for (uint16_t p : pixels) {
    bytes.push_back(static_cast<uint8_t>(p));
    bytes.push_back(static_cast<uint8_t>(p >> 8));
  }
  return bytes;
}

Bytes Cat(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

class AmplifyLight : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    BuildBlendTables();
    platform::SetMMXUsable(GetParam());
  }
  void TearDown() override { CurrentOpacityRow = ScaledProductTable[255]; }
};

// v(d, s) = min(31, floor(d + d s K + 0.5)) in single precision, K = 1/31;
// target red 16 under source red 31 gives 31, 10 under 15 gives 15.
TEST_P(AmplifyLight, TablesFollowTheirDefinition) {
  const float k = 1.0f / 31.0f;
  for (uint32_t d = 0; d < 32; ++d)
    for (uint32_t s = 0; s < 32; ++s) {
      const float sum = static_cast<float>(d) + static_cast<float>(d) * static_cast<float>(s) * k + 0.5f;
      const auto v = std::min<uint32_t>(31, static_cast<uint32_t>(std::floor(sum)));
      ASSERT_EQ(AmplifyTable.red[d][s], v << 11) << d << "," << s;
      ASSERT_EQ(AmplifyTable.green[d][s], v << 6) << d << "," << s;
      ASSERT_EQ(AmplifyTable.blue[d][s], v) << d << "," << s;
    }
  EXPECT_EQ(Amplify565(Pack(16, 0, 0), Pack(31, 0, 0)), Pack(31, 0, 0));
  EXPECT_EQ(Amplify565(Pack(10, 0, 0), Pack(15, 0, 0)), Pack(15, 0, 0));
  // A source of 0 keeps the target but for green's lowest bit; a target of
  // 0 stays 0.
  EXPECT_EQ(Amplify565(Pack(7, 33, 9), 0), Pack(7, 32, 9));
  EXPECT_EQ(Amplify565(0, 0xFFFF), 0);
}

// A hand-written frame over a row of known pixels: opaque runs amplify at
// opacity 1.0 and blend as "Normal" at 0.5; translucent runs turn white at
// both; skipped pixels stay.
TEST_P(AmplifyLight, LightAndWhiteFillOnSixteenBits) {
  AmplifyLightBlitType type;
  CFrame source;
  MakeHandFrame(source, 10, 1, 16, kFrameKindRle16);
  const uint16_t a = Pack(31, 0, 15), b = 0, c = Pack(4, 40, 31);
  // Main: literal a, b; repeat c x 3. Stream 4: skip 5, literal 1,
  // repeat 2 (alphas 5, then 200).
  SetHandStream(source, 0, {Cat(Cat(Bytes{0x42}, Pixels16({a, b})), Cat(Bytes{0x03}, Pixels16({c})))});
  SetHandStream(source, 4, {Cat(Cat(Bytes{0x85, 0x41}, Pixels16({a})), Cat(Bytes{0x02}, Pixels16({b})))});
  SetHandStream(source, 3, {{5, 200}});
  const uint16_t background[10] = {Pack(16, 20, 3), Pack(9, 33, 30), Pack(10, 63, 0), 0, Pack(31, 1, 31),
                                   Pack(1, 2, 3), 0x1234, 0, 0x5555, 0x4321};
  for (float opacity : {1.0f, 0.5f}) {
    type.SetOpacity(opacity);
    CFrame target;
    target.Create(12, 1, 16);
    uint16_t guard = 0xBEEF;
    std::memcpy(target.GetPixels(), &guard, 2);
    std::memcpy(target.GetPixels() + 2, background, 20);
    std::memcpy(target.GetPixels() + 22, &guard, 2);
    Rect sourceRect{0, 0, 10, 1}, targetRect{1, 0, 11, 1};
    target.Blit(source, &sourceRect, &targetRect, &type);
    uint16_t expected[10];
    std::memcpy(expected, background, 20);
    const uint16_t sources[5] = {a, b, c, c, c};
    if (opacity == 1.0f) {
      for (int32_t x = 0; x < 5; ++x) expected[x] = Amplify565(background[x], sources[x]);
    } else {
      // What "Normal" does to opaque pixels at this opacity.
      CurrentOpacityRow = ScaledProductTable[128];
      const auto& copy = GetParam() ? Span16OpacityCopyMMX : Span16OpacityCopy;
      const auto& fill = GetParam() ? Span16OpacityFillMMX : Span16OpacityFill;
      const Bytes ab = Pixels16({a, b});
      copy[2](reinterpret_cast<uint8_t*>(expected), ab.data(), 2);
      fill[3](reinterpret_cast<uint8_t*>(expected + 2), c, 3);
    }
    expected[5] = expected[6] = expected[7] = 0xFFFF;
    EXPECT_EQ(Get16(target.GetPixels()), guard);
    EXPECT_EQ(Get16(target.GetPixels() + 22), guard);
    for (int32_t x = 0; x < 10; ++x)
      EXPECT_EQ(Get16(target.GetPixels() + 2 + 2 * x), expected[x]) << "opacity " << opacity << " x " << x;
  }
  EXPECT_EQ(Amplify565(background[0], a), Pack(31, 20, 4));
}

// WhiteFill writes exactly n pixels, odd counts included.
TEST_P(AmplifyLight, WhiteFillWritesTheRunOnly) {
  for (uint32_t n : {0u, 1u, 2u, 3u, 17u, 63u}) {
    std::vector<uint8_t> row(2 * 66, 0x5A);
    WhiteFillSpans[n](row.data() + 2, 0, 0, n);
    for (uint32_t i = 0; i < 66; ++i)
      EXPECT_EQ(Get16(row.data() + 2 * i), i >= 1 && i <= n ? 0xFFFF : 0x5A5A) << n << " " << i;
  }
}

TEST_P(AmplifyLight, EntriesAndTheEmptyBlendTable) {
  AmplifyLightBlitType type;
  const bool mmx = GetParam();
  const struct {
    int32_t sd, sc, td;
    BlitRoutine routine;
  } expected[] = {{8, 0, 8, &BlackBiasBlitType::Blit8},
                  {16, 0, 16, mmx ? &BlackBiasBlitType::Blit16MMX : &BlitNormal16To16},
                  {24, 0, 24, &BlitNormal24To24},
                  {32, 0, 24, &BlitNormal32To24},
                  {32, 0, 32, &BlitAlpha32To32},
                  {8, 2, 8, &AmplifyLightBlitType::BlitRle8},
                  {16, 4, 16, mmx ? &AmplifyLightBlitType::BlitRle16MMX : &AmplifyLightBlitType::BlitRle16},
                  {24, 4, 24, &BlitRleLayers24}};
  ASSERT_EQ(type.GetRoutineCount(), 8u);
  for (uint32_t i = 0; i < 8; ++i) {
    const BlitEntry& entry = type.GetRoutineEntry(i);
    EXPECT_EQ(entry.sourceDepth, expected[i].sd) << i;
    EXPECT_EQ(entry.sourceCompression, expected[i].sc) << i;
    EXPECT_EQ(entry.targetDepth, expected[i].td) << i;
    EXPECT_EQ(entry.routine, expected[i].routine) << i;
  }
  CFrame plain32, target16;
  plain32.Create(4, 4, 32);
  target16.Create(4, 4, 16);
  EXPECT_EQ(type.FindRoutine(plain32, target16), nullptr);
  // 8-bit run-length frames with no blend table: nothing drawn.
  std::mt19937 random(4);
  CFrame source, target;
  MakeBandFrame(source, 30, 5, random);
  target.Create(30, 5, 8);
  for (int32_t i = 0; i < 150; ++i) target.GetPixels()[i] = static_cast<uint8_t>(random());
  const std::vector<uint8_t> before(target.GetPixels(), target.GetPixels() + 150);
  Rect sourceRect{0, 0, 30, 5}, targetRect{0, 0, 30, 5};
  target.Blit(source, &sourceRect, &targetRect, &type);
  EXPECT_EQ(0, std::memcmp(before.data(), target.GetPixels(), 150));
  EXPECT_EQ(CurrentBlitTable, nullptr);
}

INSTANTIATE_TEST_SUITE_P(MMX, AmplifyLight, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

}  // namespace
