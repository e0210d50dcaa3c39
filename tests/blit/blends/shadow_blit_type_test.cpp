// "Blit As Shadow": hand-worked shadow pixels (white, black, translucent
// weights), the opacity-scaled weight with the type's opacity kept, and the
// clipped walkers against the whole-width ones on coded sprites; with the
// MMX switch on and off.
#include "blit/blends/shadow_blit_type.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/blit_types/blend_tables.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"
#include "platform/host/cpu.h"
#include "tests/blit/rle_drawing/coded_frames.h"

namespace {

using namespace coded_frames;

constexpr uint16_t Pack(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }

uint16_t Get16(const CFrame& frame, int32_t x, int32_t y) {
  uint16_t v;
  std::memcpy(&v, frame.GetPixels() + 2 * (frame.GetRowOffsets()[y] + x), 2);
  return v;
}

void FillTarget(CFrame& target, int32_t width, int32_t height, uint16_t value) {
  target.Create(width, height, 16);
  for (int32_t i = 0; i < width * height; ++i) std::memcpy(target.GetPixels() + 2 * i, &value, 2);
}

// Blits the whole source at (0, 0).
void Draw(CFrame& source, CFrame& target, BlitType& type) {
  Rect sourceRect{0, 0, source.GetWidth(), source.GetHeight()};
  Rect targetRect = sourceRect;
  target.Blit(source, &sourceRect, &targetRect, &type);
}

class Shadow : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    BuildBlendTables();
    platform::SetMMXUsable(GetParam());
  }
  void TearDown() override { CurrentOpacityRow = ScaledProductTable[255]; }
};

// Opaque shadow pixels: white becomes red 19, green 38, blue 19 (by both
// rules), black stays black; a skipped pixel is untouched.
TEST_P(Shadow, OpaqueShadowOfWhiteAndBlack) {
  ShadowBlitType type;  // takes the switch set in SetUp
  CFrame source;
  MakeHandFrame(source, 12, 2, 16, kFrameKindRle16);
  // Row 0: a literal run of 7, a skip of 1, a repeat run of 4; row 1: a
  // repeat run of 12. The source colours do not matter.
  SetHandStream(source, 0, {{0x47, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0x81, 0x04, 0x34, 0x12},
                            {0x0C, 0xFF, 0xFF}});
  for (uint16_t background : {uint16_t{0xFFFF}, uint16_t{0}}) {
    CFrame target;
    FillTarget(target, 12, 2, background);
    Draw(source, target, type);
    const uint16_t shadowed = background ? Pack(19, 38, 19) : 0;
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 12; ++x)
        EXPECT_EQ(Get16(target, x, y), y == 0 && x == 7 ? background : shadowed) << x << "," << y;
  }
  EXPECT_TRUE(type.IsOpaque());
}

// Translucent pixels over white: alpha 255 takes e = 100 in a copy run's
// plain pixels (green 38) and e = 99 in a fill run (green 39); alpha 0
// changes nothing. A copy run of four is one MMX group: e = 99 there.
TEST_P(Shadow, TranslucentWeightsOfCopyAndFillRuns) {
  ShadowBlitType type;
  CFrame source;
  MakeHandFrame(source, 12, 1, 16, kFrameKindRle16);
  SetHandStream(source, 0, {{0x8C}});
  SetHandStream(source, 4, {{0x42, 0, 0, 0, 0, 0x01, 0, 0, 0x01, 0, 0, 0x81, 0x44, 0, 0, 0, 0, 0, 0, 0, 0}});
  SetHandStream(source, 3, {{255, 0, 255, 0, 255, 255, 255, 255}});
  CFrame target;
  FillTarget(target, 12, 1, 0xFFFF);
  Draw(source, target, type);
  const uint16_t copy255 = Pack(19, 38, 19), fill255 = Pack(19, 39, 19);
  const uint16_t group255 = GetParam() ? Pack(19, 39, 19) : copy255;
  const uint16_t expected[12] = {copy255, 0xFFFF, fill255, 0xFFFF, 0xFFFF, group255,
                                 group255, group255, group255, 0xFFFF, 0xFFFF, 0xFFFF};
  for (int32_t x = 0; x < 12; ++x) EXPECT_EQ(Get16(target, x, 0), expected[x]) << x;
  EXPECT_TRUE(type.IsOpaque());
}

// Below opacity 1.0 the shadow weight is scaled by the alpha byte: 0.5
// gives alpha 128 and weight 50 (white turns red 25, green 51, blue 25);
// 0.0 changes nothing. The type keeps the opacity it was given.
TEST_P(Shadow, OpacityScalesTheWeightAndIsKept) {
  ShadowBlitType type;
  CFrame source;
  MakeHandFrame(source, 6, 1, 16, kFrameKindRle16);
  SetHandStream(source, 0, {{0x03, 1, 1, 0x83}});
  SetHandStream(source, 4, {{0x83, 0x03, 0, 0}});
  SetHandStream(source, 3, {{255}});
  struct Case {
    float opacity;
    uint16_t opaque, translucent;
  } cases[] = {{0.5f, Pack(25, 51, 25), Pack(25, 51, 25)},  // fill: (255 x 50) >> 8 = 49, a6 = 12, a5 = 6
               {0.0f, 0xFFFF, 0xFFFF},
               {1.0f, Pack(19, 38, 19), Pack(19, 39, 19)}};
  for (const Case& c : cases) {
    type.SetOpacity(c.opacity);
    CFrame target;
    FillTarget(target, 6, 1, 0xFFFF);
    Draw(source, target, type);
    for (int32_t x = 0; x < 6; ++x)
      EXPECT_EQ(Get16(target, x, 0), x < 3 ? c.opaque : c.translucent) << c.opacity << " x " << x;
    EXPECT_EQ(type.GetOpacity(), c.opacity);
  }
}

// Coded sprites, drawn whole-width and with the first column cut (clipped
// walkers): each blit hands the runs the reference hands to the type's
// spans, rows and columns outside the rectangle stay untouched, and with
// the plain spans both blits give the same pixels on the columns they
// share (MMX groups start at each run's first drawn pixel, so a cut run
// groups differently).
TEST_P(Shadow, WalkersHandEveryRunToTheSpans) {
  ShadowBlitType type;
  const ShadowBlitType::Spans& spans = type.GetSpans();
  std::mt19937 random(37);
  for (float opacity : {1.0f, 0.6f}) {
    type.SetOpacity(opacity);
    for (int trial = 0; trial < 4; ++trial) {
      CFrame source;
      MakeLayerFrame(source, 16, 70, 9, random);
      ASSERT_NE(source.GetStream4(), nullptr);
      CFrame before;
      before.Create(74, 11, 16);
      for (int32_t i = 0; i < 74 * 11 * 2; ++i) before.GetPixels()[i] = static_cast<uint8_t>(random());
      CFrame drawn[2];
      for (int cut = 0; cut < 2; ++cut) {
        drawn[cut].Create(74, 11, 16);
        std::memcpy(drawn[cut].GetPixels(), before.GetPixels(), 74 * 11 * 2);
        Rect sourceRect{cut, 1, 70, 8}, targetRect{2 + cut, 2, 72, 9};
        drawn[cut].Blit(source, &sourceRect, &targetRect, &type);
        CFrame expected;
        expected.Create(74, 11, 16);
        std::memcpy(expected.GetPixels(), before.GetPixels(), 74 * 11 * 2);
        Rect sr{cut, 1, 70, 8}, tr{2 + cut, 2, 72, 9};
        ReferenceStream(source, source.GetPixels(), source.GetRowOffsets(), nullptr, nullptr, *spans.copy,
                        *spans.fill, expected, sr, tr, 2, 2);
        ReferenceStream(source, source.GetStream4(), source.GetStream4RowOffsets(), source.GetStream3(),
                        source.GetStream3RowOffsets(), *spans.alphaCopy, *spans.alphaFill, expected, sr, tr, 2, 2);
        ASSERT_EQ(0, std::memcmp(expected.GetPixels(), drawn[cut].GetPixels(), 74 * 11 * 2))
            << "cut " << cut << " opacity " << opacity << " trial " << trial;
      }
      if (!GetParam()) {
        for (int32_t y = 2; y < 9; ++y) {
          for (int32_t x = 3; x < 72; ++x) ASSERT_EQ(Get16(drawn[0], x, y), Get16(drawn[1], x, y)) << x << "," << y;
        }
      }
      EXPECT_EQ(type.GetOpacity(), opacity);
    }
  }
}

TEST_P(Shadow, OneEntryAndTheChosenSpans) {
  ShadowBlitType type;
  ASSERT_EQ(type.GetRoutineCount(), 1u);
  const BlitEntry& entry = type.GetRoutineEntry(0);
  EXPECT_EQ(entry.sourceDepth, 16);
  EXPECT_EQ(entry.sourceCompression, 4);
  EXPECT_EQ(entry.targetDepth, 16);
  EXPECT_EQ(entry.routine, &ShadowBlitType::BlitRle16);
  EXPECT_EQ(type.GetSpans().alphaCopy, GetParam() ? &ShadowAlphaCopySpansMMX : &ShadowAlphaCopySpans);
}

INSTANTIATE_TEST_SUITE_P(MMX, Shadow, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

}  // namespace
