// "Normal Scale": every entry against the nearest-below rule on random
// frames (pixels outside the target rectangle untouched), and the
// hand-worked doublings and halvings.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "blit/blit_types.h"
#include "blit/scale/normal_scale_blit_type.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"

namespace {

// Row offsets and x are added before the multiplication, so row offsets count pixels, not bytes.
// With 3 bytes per pixel, x = 2 in row 0 lies 6 bytes past that row's offset.
uint8_t* PixelAt(const CFrame& frame, int32_t x, int32_t y) {
  return frame.GetPixels() + (frame.GetRowOffsets()[y] + x) * frame.GetBytesPerPixel();
}

// The pitch is also taken in pixels, and using it instead of the width brings any padding at the
// row ends into the fills and comparisons.
size_t FrameBytes(const CFrame& frame) {
  return static_cast<size_t>(frame.GetPitch()) * frame.GetHeight() * frame.GetBytesPerPixel();
}

// Fills the whole buffer byte by byte, keeping the low byte of each draw. The generator is passed
// by reference so that successive frames get different contents from one fixed seed.
void Randomise(CFrame& frame, std::mt19937& random) {
  for (size_t i = 0; i < FrameBytes(frame); ++i) frame.GetPixels()[i] = static_cast<uint8_t>(random());
}

// The source pixel a target pixel (k, j) of the rectangle takes.
int32_t SourceIndex(int32_t edge, int32_t sourceSize, int32_t targetSize, int32_t k) {
  // The step is 16.16 fixed point, rounded down. For 17 source pixels over 7 target pixels it is
  // 1114112 / 7 = 159158, and k = 6 then gives offset 14 of 0 to 16.
  const uint64_t step = static_cast<uint64_t>(sourceSize) * 65536 / static_cast<uint64_t>(targetSize);
  // The edge goes into the sum unshifted, as a tiny fraction of a pixel, and can tip a sum that
  // falls just short of a whole pixel. With source size 2 and target size 6 the step is 21845, so
  // k = 3 gives 65535: offset 0 at edge 0, but offset 1 at edge 1.
  const auto offset = static_cast<int32_t>((static_cast<uint64_t>(edge) + step * static_cast<uint64_t>(k)) >> 16);
  // The cap keeps the index inside the source rectangle whatever the added edge does to the sum.
  return edge + std::min(offset, sourceSize - 1);
}

using PixelRule = std::function<void(uint8_t* t, const uint8_t* s)>;

struct ScaleCase {
  const char* name;
  int32_t sourceDepth, targetDepth;
  PixelRule rule;
};

class NormalScale : public ::testing::Test {
 protected:
  void SetUp() override {
    InitColorTables("Palettes", "GamePalette");
    std::mt19937 random(3);
    // Written after InitColorTables so that these entries replace whatever it left. The mask keeps
    // each 32-bit entry within the 16 bits that the "8 to 16" rule compares.
    for (uint32_t& v : PaletteTo565Table) v = random() & 0xFFFF;
  }
  // SetOpacity changes the shared row, so it is put back for the tests that run afterwards.
  void TearDown() override { CurrentOpacityRow = ScaledProductTable[255]; }
};

}  // namespace

TEST_F(NormalScale, EveryEntryTakesTheNearestBelowSourcePixel) {
  const std::vector<ScaleCase> cases = {
      {"8", 8, 8, [](uint8_t* t, const uint8_t* s) { *t = *s; }},
      {"8 to 16", 8, 16,
       [](uint8_t* t, const uint8_t* s) {
         const auto v = static_cast<uint16_t>(PaletteTo565Table[*s]);
         std::memcpy(t, &v, 2);
       }},
      {"16", 16, 16, [](uint8_t* t, const uint8_t* s) { std::memcpy(t, s, 2); }},
      {"24", 24, 24, [](uint8_t* t, const uint8_t* s) { std::memcpy(t, s, 3); }},
      {"24 to 32 keeps the target alpha", 24, 32, [](uint8_t* t, const uint8_t* s) { std::memcpy(t, s, 3); }},
  };
  // Source rectangles and target rectangles of other sizes, some at the
  // frames' far edges.
  const Rect sources[] = {{0, 0, 4, 4}, {3, 2, 20, 15}, {5, 10, 8, 17}, {0, 0, 20, 17}, {19, 16, 20, 17}};
  // The last entry of each list is a single pixel. As a source it must fill the whole target
  // rectangle, and as a target it must take the first pixel of the source rectangle.
  const Rect targets[] = {{0, 0, 8, 8}, {2, 1, 9, 5}, {10, 3, 31, 25}, {0, 0, 31, 25}, {30, 24, 31, 25}};
  NormalScaleBlitType type;
  std::mt19937 random(11);
  for (const ScaleCase& c : cases) {
    // The expected pixels do not depend on the opacity. 0.5 has to stay last, because the check
    // after the loops expects the row it leaves behind.
    for (float opacity : {1.0f, 0.5f}) {
      type.SetOpacity(opacity);
      for (const Rect& sr : sources)
        for (const Rect& tr : targets) {
          CFrame source, target, expected;
          source.Create(20, 17, c.sourceDepth);
          target.Create(31, 25, c.targetDepth);
          expected.Create(31, 25, c.targetDepth);
          Randomise(source, random);
          Randomise(target, random);
          // Starting from a copy of the target lets one whole-buffer comparison also cover the
          // pixels outside the rectangle and the alpha bytes that the 24 to 32 rule leaves alone.
          std::memcpy(expected.GetPixels(), target.GetPixels(), FrameBytes(target));
          BlitRoutine routine = type.FindRoutine(source, target);
          ASSERT_NE(routine, nullptr) << c.name;
          routine(source, &sr, target, &tr, &type);
          for (int32_t j = 0; j < tr.Height(); ++j)
            for (int32_t k = 0; k < tr.Width(); ++k)
              c.rule(PixelAt(expected, tr.left + k, tr.top + j),
                     PixelAt(source, SourceIndex(sr.left, sr.Width(), tr.Width(), k),
                             SourceIndex(sr.top, sr.Height(), tr.Height(), j)));
          ASSERT_EQ(0, std::memcmp(expected.GetPixels(), target.GetPixels(), FrameBytes(target)))
              << c.name << " source " << sr.left << "," << sr.top << " target " << tr.left << "," << tr.top;
        }
    }
  }
  // Opacity only sets the shared row.
  EXPECT_EQ(CurrentOpacityRow, ScaledProductTable[128]);
}

TEST_F(NormalScale, DoublesHalvesAndStartsAtTheSourceRectangle) {
  CFrame small, large;
  small.Create(4, 4, 16);
  large.Create(8, 8, 16);
  auto at16 = [](const CFrame& f, int32_t x, int32_t y) {
    uint16_t v;
    std::memcpy(&v, PixelAt(f, x, y), 2);
    return v;
  };
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      // Each pixel gets its own nonzero value, for example 204 at x = 3, y = 2, so a wrong row or
      // column shows up.
      const auto v = static_cast<uint16_t>(100 * y + x + 1);
      std::memcpy(PixelAt(small, x, y), &v, 2);
    }
  Rect sr{0, 0, 4, 4}, tr{0, 0, 8, 8};
  NormalScaleBlitType own;
  BlitScale16(small, &sr, large, &tr, &own);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(at16(large, x, y), at16(small, x / 2, y / 2)) << x << "," << y;

  CFrame big;
  big.Create(8, 8, 16);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const auto v = static_cast<uint16_t>(100 * y + x + 1);
      std::memcpy(PixelAt(big, x, y), &v, 2);
    }
  SetUpBlitTypes();
  BlitType* scale = GetBlitTypeList().GetValue(kBlitTypeNormalScale);
  ASSERT_NE(scale, nullptr);
  EXPECT_FALSE(scale->IsUnscaled());
  Rect whole{0, 0, 8, 8}, quarter{0, 0, 4, 4};
  // The small frame is now the target. Halving gives a step of 131072, so target column 3 takes
  // source column 6.
  ASSERT_TRUE(small.Blit(big, &whole, &quarter, scale));
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(at16(small, x, y), at16(big, 2 * x, 2 * y));

  // Rows 10 onward of a tall source.
  CFrame tall, strip;
  tall.Create(2, 14, 8);
  strip.Create(2, 8, 8);
  for (int32_t y = 0; y < 14; ++y) *PixelAt(tall, 0, y) = *PixelAt(tall, 1, y) = static_cast<uint8_t>(y);
  // Four source rows over eight target rows give a step of 32768. Target row 5 has offset 2 and so
  // takes row 12.
  Rect from{0, 10, 2, 14}, to{0, 0, 2, 8};
  BlitScale8(tall, &from, strip, &to, scale);
  for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(*PixelAt(strip, 0, y), 10 + y / 2);

  // An empty target rectangle draws nothing.
  const uint8_t before = *PixelAt(strip, 0, 0);
  // One rectangle has no width and the other no height. A step worked out as in SourceIndex would
  // divide by zero for either.
  Rect none{0, 0, 0, 8}, flat{0, 0, 2, 0};
  BlitScale8(tall, &from, strip, &none, scale);
  BlitScale8(tall, &from, strip, &flat, scale);
  EXPECT_EQ(*PixelAt(strip, 0, 0), before);
  // No entry for pairs outside the table.
  CFrame deep;
  deep.Create(2, 2, 32);
  EXPECT_EQ(scale->FindRoutine(deep, strip), nullptr);
}
