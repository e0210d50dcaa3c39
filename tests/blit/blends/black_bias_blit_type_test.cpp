// "Blend Black Bias" and "Blend Test Light": the 8-bit blend-table paths
// (plain and by layers, with and without a table), the grouped and plain
// split of the 16-bit blend, the entries and the registry's indexes; with
// the MMX switch on and off.
#include "blit/blends/black_bias_blit_type.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "blit/blends/amplify_light_blit_type.h"
#include "blit/blends/shadow_blit_type.h"
#include "blit/blit_types.h"
#include "blit/normal_blit_type.h"
#include "blit/rle_drawing/rle_decoders.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/blend565.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"
#include "platform/host/cpu.h"
#include "tests/blit/rle_drawing/coded_frames.h"

namespace {

using namespace coded_frames;

uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void RandomBytes(uint8_t* p, size_t n, std::mt19937& random) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(random());
}

void GiveBlendTable(Palette& palette, std::mt19937& random) {
  palette.SetKind(4);
  RandomBytes(palette.GetTable(), 65536, random);
}

class BlackBias : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    BuildBlendTables();
    platform::SetMMXUsable(GetParam());
  }
  void TearDown() override { CurrentOpacityRow = ScaledProductTable[255]; }
};

// Plain 8-bit frames map t to T[256 s + t] inside the rectangle. Only a
// blend-table palette serves: without the type's own table the source's
// palette is used at opacity 1.0 when it is a blend table, a 256-colour
// palette never; with no table nothing is drawn.
TEST_P(BlackBias, Plain8BitBlendThroughTheTable) {
  std::mt19937 random(21);
  Palette sourceTable, colours;
  GiveBlendTable(sourceTable, random);
  colours.SetKind(1);
  enum Own { kOwnTable, kNone };
  enum SourcePalette { kNoPalette, kBlendTable, kColours };
  struct Case {
    Own own;
    SourcePalette sourcePalette;
    float opacity;
    bool draws;
  } cases[] = {{kOwnTable, kNoPalette, 1.0f, true},   {kOwnTable, kNoPalette, 0.5f, true},
               {kOwnTable, kBlendTable, 1.0f, true},  {kNone, kBlendTable, 1.0f, true},
               {kNone, kBlendTable, 0.5f, false},     {kNone, kColours, 1.0f, false},
               {kNone, kNoPalette, 1.0f, false}};
  for (const Case& c : cases) {
    BlackBiasBlitType type;
    if (c.own == kOwnTable) GiveBlendTable(*type.GetPalette(), random);
    type.SetOpacity(c.opacity);
    const uint8_t* table = c.own == kOwnTable ? type.GetPalette()->GetTable() : sourceTable.GetTable();
    CFrame source, target, expected;
    source.Create(19, 7, 8);
    RandomBytes(source.GetPixels(), 19 * 7, random);
    if (c.sourcePalette != kNoPalette) source.SetPalette(c.sourcePalette == kBlendTable ? &sourceTable : &colours);
    target.Create(23, 9, 8);
    RandomBytes(target.GetPixels(), 23 * 9, random);
    expected.Create(23, 9, 8);
    std::memcpy(expected.GetPixels(), target.GetPixels(), 23 * 9);
    Rect sourceRect{2, 1, 17, 6}, targetRect{5, 3, 20, 8};
    target.Blit(source, &sourceRect, &targetRect, &type);
    if (c.draws)
      for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 15; ++x) {
          uint8_t& t = expected.GetPixels()[(3 + y) * 23 + 5 + x];
          t = table[256u * source.GetPixels()[(1 + y) * 19 + 2 + x] + t];
        }
    EXPECT_EQ(0, std::memcmp(expected.GetPixels(), target.GetPixels(), 23 * 9))
        << "case " << (&c - cases);
    EXPECT_EQ(CurrentBlitTable, nullptr);
  }
}

// 8-bit run-length frames by layers: at level L the streams main, 4, 3, 2,
// 1 go to layers L, L + 1, ... up to 4; layer 0 maps t to T[256 s + t],
// the others to T[t]. Checked at levels 0, 2 and 5 on whole-width and cut
// source rectangles, and without a table (nothing drawn).
TEST_P(BlackBias, RunLengthLayersByOpacityLevel) {
  std::mt19937 random(57);
  BlackBiasBlitType type;
  GiveBlendTable(*type.GetPalette(), random);
  const uint8_t* table = type.GetPalette()->GetTable();
  struct Case {
    float opacity;
    int32_t level;
  } cases[] = {{1.0f, 0}, {0.6f, 2}, {0.1f, 5}};
  const int32_t slots[5] = {0, 4, 3, 2, 1};
  for (const Case& c : cases) {
    type.SetOpacity(c.opacity);
    ASSERT_EQ(type.GetOpacityLevel(), c.level);
    for (int32_t cut : {0, 3}) {
      CFrame source;
      MakeBandFrame(source, 40, 6, random);
      CFrame target, expected;
      target.Create(44, 8, 8);
      RandomBytes(target.GetPixels(), 44 * 8, random);
      expected.Create(44, 8, 8);
      std::memcpy(expected.GetPixels(), target.GetPixels(), 44 * 8);
      Rect sourceRect{cut, 1, 40, 5}, targetRect{2 + cut, 3, 42, 7};
      target.Blit(source, &sourceRect, &targetRect, &type);
      for (int32_t band = 0; band + c.level <= 4; ++band) {
        const int32_t layer = band + c.level;
        const uint8_t* data = slots[band] == 0 ? source.GetPixels()
                              : slots[band] == 1 ? source.GetStream1()
                              : slots[band] == 2 ? source.GetStream2()
                              : slots[band] == 3 ? source.GetStream3()
                                                 : source.GetStream4();
        const int32_t* rows = slots[band] == 0 ? source.GetRowOffsets()
                              : slots[band] == 1 ? source.GetStream1RowOffsets()
                              : slots[band] == 2 ? source.GetStream2RowOffsets()
                              : slots[band] == 3 ? source.GetStream3RowOffsets()
                                                 : source.GetStream4RowOffsets();
        for (int32_t y = 1; y < 5; ++y)
          for (const coded_frames::Run& run : ParseRow(data, rows, nullptr, nullptr, y, 40, 1))
            for (int32_t i = 0; i < run.n; ++i) {
              const int32_t x = run.x + i;
              if (x < cut) continue;
              uint8_t& t = expected.GetPixels()[(y + 2) * 44 + 2 + x];
              const uint32_t s = run.literal ? run.payload[i] : run.payload[0];
              t = layer == 0 ? table[256u * s + t] : table[t];
            }
      }
      EXPECT_EQ(0, std::memcmp(expected.GetPixels(), target.GetPixels(), 44 * 8))
          << "level " << c.level << " cut " << cut;
    }
  }
  // No table: nothing drawn.
  BlackBiasBlitType bare;
  CFrame source, target;
  MakeBandFrame(source, 40, 6, random);
  target.Create(40, 6, 8);
  RandomBytes(target.GetPixels(), 40 * 6, random);
  const std::vector<uint8_t> before(target.GetPixels(), target.GetPixels() + 40 * 6);
  Rect sourceRect{0, 0, 40, 6}, targetRect{0, 0, 40, 6};
  target.Blit(source, &sourceRect, &targetRect, &bare);
  EXPECT_EQ(0, std::memcmp(before.data(), target.GetPixels(), 40 * 6));
  EXPECT_EQ(CurrentBlitTable, nullptr);
}

// The 16-bit blend of the MMX path: opacity 1.0 copies rows; at 0.5 a row
// of six blends pixels 0-3 by the grouped rule and 4-5 by the plain one
// (weight 128); guard pixels either side stay.
TEST_P(BlackBias, Blit16SplitsGroupsOfFourFromTheTail) {
  std::mt19937 random(8);
  BlackBiasBlitType type(true);
  for (float opacity : {1.0f, 0.5f}) {
    type.SetOpacity(opacity);
    CFrame source, target, before;
    source.Create(6, 2, 16);
    RandomBytes(source.GetPixels(), 24, random);
    target.Create(8, 2, 16);
    RandomBytes(target.GetPixels(), 32, random);
    before.Create(8, 2, 16);
    std::memcpy(before.GetPixels(), target.GetPixels(), 32);
    const Rect sourceRect{0, 0, 6, 2}, targetRect{1, 0, 7, 2};
    BlackBiasBlitType::Blit16MMX(source, &sourceRect, target, &targetRect, &type);
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        const uint16_t t = Get16(before.GetPixels() + 2 * (8 * y + x));
        const uint16_t got = Get16(target.GetPixels() + 2 * (8 * y + x));
        if (x == 0 || x == 7) {
          EXPECT_EQ(got, t);
          continue;
        }
        const uint16_t s = Get16(source.GetPixels() + 2 * (6 * y + x - 1));
        const uint16_t want = opacity == 1.0f ? s : x - 1 < 4 ? Blend565Grouped(s, t, 128) : Blend565(s, t, 128);
        EXPECT_EQ(got, want) << "opacity " << opacity << " x " << x;
      }
  }
}

TEST_P(BlackBias, EntriesAndMissingPairs) {
  BlackBiasBlitType type;
  const bool mmx = GetParam();
  const struct {
    int32_t sd, sc, td;
    BlitRoutine routine;
  } expected[] = {{8, 0, 8, &BlackBiasBlitType::Blit8},
                  {16, 0, 16, mmx ? &BlackBiasBlitType::Blit16MMX : &BlitNormal16To16},
                  {32, 0, 16, &BlitNormal32To16Blending},
                  {24, 0, 24, &BlitNormal24To24},
                  {32, 0, 24, &BlitNormal32To24},
                  {32, 0, 32, &BlitAlpha32To32},
                  {8, 2, 8, &BlackBiasBlitType::BlitRle8},
                  {16, 4, 16, mmx ? &BlitRleLayers16MMX : &BlitRleLayers16},
                  {24, 4, 24, &BlitRleLayers24}};
  ASSERT_EQ(type.GetRoutineCount(), 9u);
  for (uint32_t i = 0; i < 9; ++i) {
    const BlitEntry& entry = type.GetRoutineEntry(i);
    EXPECT_EQ(entry.sourceDepth, expected[i].sd) << i;
    EXPECT_EQ(entry.sourceCompression, expected[i].sc) << i;
    EXPECT_EQ(entry.targetDepth, expected[i].td) << i;
    EXPECT_EQ(entry.targetCompression, 0) << i;
    EXPECT_EQ(entry.routine, expected[i].routine) << i;
  }
  // 16 -> 32 has no routine: the target stays as it was.
  std::mt19937 random(3);
  CFrame source, target;
  source.Create(5, 3, 16);
  RandomBytes(source.GetPixels(), 30, random);
  target.Create(5, 3, 32);
  RandomBytes(target.GetPixels(), 60, random);
  EXPECT_EQ(type.FindRoutine(source, target), nullptr);
  const std::vector<uint8_t> before(target.GetPixels(), target.GetPixels() + 60);
  Rect sourceRect{0, 0, 5, 3}, targetRect{0, 0, 5, 3};
  target.Blit(source, &sourceRect, &targetRect, &type);
  EXPECT_EQ(0, std::memcmp(before.data(), target.GetPixels(), 60));
}

// The registry: indexes 2 and 3 are two instances of the blend type, 4
// the shadow, 6 the amplify type.
TEST_P(BlackBias, RegistryIndexes) {
  SetUpBlitTypes();
  BlitTypeList& list = GetBlitTypeList();
  BlitType* blackBias = list.GetValue(kBlitTypeBlendBlackBias);
  BlitType* testLight = list.GetValue(kBlitTypeBlendTestLight);
  EXPECT_NE(dynamic_cast<BlackBiasBlitType*>(blackBias), nullptr);
  EXPECT_NE(dynamic_cast<BlackBiasBlitType*>(testLight), nullptr);
  EXPECT_NE(blackBias, testLight);
  EXPECT_NE(dynamic_cast<ShadowBlitType*>(list.GetValue(kBlitTypeBlitAsShadow)), nullptr);
  EXPECT_NE(dynamic_cast<AmplifyLightBlitType*>(list.GetValue(kBlitTypeBlendAmplifyLight)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(MMX, BlackBias, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

}  // namespace
