// Anti-aliased lines: weights of the straddling pixels, the walk, clipping,
// every depth (the 32-bit pixels keep their alpha), and the segment counts
// of circles. Run with the MMX switch on and off.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/colour/blend565.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/lines/antialiased_lines.h"
#include "platform/host/cpu.h"
#include "tests/graphics/support/recording_frame.h"

namespace {

// Row offsets count pixels, so the sum is doubled to give bytes. The frame must be a 16-bit one,
// where a pixel takes two bytes.
uint16_t Get16(const CFrame& frame, int32_t x, int32_t y) {
  uint16_t v;
  std::memcpy(&v, frame.GetPixels() + 2 * (frame.GetRowOffsets()[y] + x), 2);
  return v;
}

// The parameter is the MMX switch, so a test body states one expected result that both settings
// must reach. The palette and the 555 lookup are globals shared by the tests; freeing them in
// TearDown keeps entries that one test overwrites by hand from reaching the next.
class AntialiasedLines : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    InitColorTables("Palettes", "GamePalette");
    platform::SetMMXUsable(GetParam());
  }
  void TearDown() override {
    GamePalette.Free();
    PaletteLookup555.Free();
  }
};

TEST_P(AntialiasedLines, HorizontalLineWeightsByTheRowFraction) {
  const Color white(255, 255, 255, 255);
  struct Case {
    float y;
    uint32_t upper, lower;  // weights of rows 10 and 11
  };
  // The fraction of y splits 255 between two rows: at 10.5 it is 128 of 256, so row 11 gets 128
  // and row 10 gets 255 - 128 = 127. At 10.0 row 10 takes all 255.
  for (const Case& c : {Case{10.0f, 255, 0}, Case{10.5f, 127, 128}}) {
    CFrame frame;
    frame.Create(8, 16, 16);
    frame.DrawLineF(2.0f, c.y, 5.0f, c.y, &white);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        // Both end columns belong to the line, so 2.0 to 5.0 covers four pixels. The zeros
        // expected elsewhere also need Create to hand over a black frame.
        const bool onLine = x >= 2 && x <= 5;
        const uint16_t expected = !onLine                ? 0
                                  : y == 10             ? Blend565(0xFFFF, 0, c.upper)
                                  : y == 11             ? Blend565(0xFFFF, 0, c.lower)
                                                        : 0;
        ASSERT_EQ(Get16(frame, x, y), expected) << "y " << c.y << " at " << x << "," << y;
      }
  }
  // Weight 255 stops short of the colour: 31/32 and 63/64 of the way.
  EXPECT_EQ(Blend565(0xFFFF, 0, 255), (30 << 11) | (62 << 5) | 30);
}

TEST_P(AntialiasedLines, WalkStartsAtTheExactMinorCoordinate) {
  // (0.5, 0.5) to (10.5, 3.5): x-major over columns 0..10, m from 0.5 by
  // 0.3 per column: round(0.3 x 65536) = 19661 would overshoot after ten
  // steps (196,610 > 196,608), so the gradient is 19660.
  const Color white(255, 255, 255, 255);
  CFrame frame;
  frame.Create(16, 8, 24);
  frame.DrawLineF(0.5f, 0.5f, 10.5f, 3.5f, &white);
  const int32_t gradient = 19660;
  // The row in 16.16 fixed point: 32768 is 0.5.
  int32_t m = 32768;
  for (int32_t x = 0; x < 16; ++x) {
    for (int32_t y = 0; y < 8; ++y) {
      const uint8_t got = frame.GetPixels()[3 * (y * 16 + x)];
      uint8_t expected = 0;
      if (x <= 10) {
        // The top eight bits of the fraction. In column 1, m is 52428 and f is 204, so row 0 gets
        // 255 * 51 / 256 = 50 and row 1 gets 255 * 204 / 256 = 203.
        const int32_t f = (m >> 8) & 255;
        if (y == m >> 16) expected = static_cast<uint8_t>(255 * (255 - f) / 256);
        if (y == (m >> 16) + 1) expected = static_cast<uint8_t>(255 * f / 256);
      }
      ASSERT_EQ(got, expected) << x << "," << y;
    }
    m += gradient;
  }
}

TEST_P(AntialiasedLines, PointsClippingAndEightBitEndPoints) {
  const Color white(255, 255, 255, 255);
  // A zero-length line: one vertical pair.
  CFrame frame;
  frame.Create(6, 6, 16);
  frame.DrawLineF(2.0f, 2.25f, 2.0f, 2.25f, &white);
  // Counting over the whole frame shows that the point spills nowhere beyond the two pixels
  // checked below.
  int32_t touched = 0;
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) touched += Get16(frame, x, y) != 0;
  EXPECT_EQ(touched, 2);
  EXPECT_NE(Get16(frame, 2, 2), 0);
  EXPECT_NE(Get16(frame, 2, 3), 0);
  // Wholly outside: nothing; crossing the edge: cut, the last column drawn.
  CFrame other;
  other.Create(6, 6, 16);
  other.DrawLineF(-5.0f, -3.0f, -1.0f, -2.0f, &white);
  other.DrawLineF(-10.0f, 1.0f, 20.0f, 1.0f, &white);
  for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(Get16(other, x, 1), Blend565(0xFFFF, 0, 255)) << x;
  for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(Get16(other, x, 0), 0) << x;
  // 8 bits: whole-pixel end points, and the palette mix.
  GamePalette.SetKind(1);
  for (uint32_t i = 0; i < 256; ++i) GamePalette.SetEntry(i, 0, 0, 0);
  GamePalette.SetEntry(3, 255, 255, 255);
  PaletteLookup555.SetKind(5);
  std::memset(PaletteLookup555.GetTable(), 0, 32768);
  // White at weight 255 over black comes to 254 a channel, so a full-weight pixel finds entry 3
  // here, while mixes that pack differently find 0.
  PaletteLookup555.GetTable()[Pack555(254, 254, 254)] = 3;
  CFrame f8;
  f8.Create(12, 5, 8);
  Color index3 = white;
  index3.paletteIndex = 3;
  index3.flags |= kColorIndexValid;
  // The end points are cut to (3, 2) and (9, 2). Had y kept its .2, row 2 would have weight 204
  // and its mix would look up 0, not 3.
  f8.DrawLineF(3.7f, 2.2f, 9.9f, 2.2f, &index3);
  for (int32_t x = 0; x < 12; ++x) EXPECT_EQ(f8.GetPixels()[2 * 12 + x], x >= 3 && x <= 9 ? 3 : 0) << x;
  for (int32_t x = 0; x < 12; ++x) EXPECT_EQ(f8.GetPixels()[3 * 12 + x], 0) << x;
}

TEST_P(AntialiasedLines, ThirtyTwoBitPixelsKeepTheirAlpha) {
  CFrame frame;
  frame.Create(6, 6, 32);
  // Filling the alpha bytes with a value other than 0 or 255 makes a cleared or opaque alpha show
  // up.
  std::memset(frame.GetPixels(), 0x40, 6 * 6 * 4);
  const Color clear(255, 255, 255, 0), half(255, 0, 0, 128);
  frame.DrawLineF(1.0f, 2.0f, 4.0f, 2.0f, &clear);
  frame.DrawLineF(1.0f, 3.0f, 4.0f, 3.0f, &half);
  const uint8_t* row2 = frame.GetPixels() + 4 * 12;
  const uint8_t* row3 = frame.GetPixels() + 4 * 18;
  for (int32_t x = 1; x <= 4; ++x) {
    EXPECT_EQ(row2[4 * x], 0x40) << "alpha 0 draws no colour";
    EXPECT_EQ(row2[4 * x + 3], 0x40) << "and keeps the alpha byte";
    // The colour's alpha scales the line weight. Red then rises to 64 + 191 * 127 / 255 = 159, and
    // blue falls to 64 - 64 * 127 / 255 = 33.
    const int32_t w = (255 * 128) >> 8;  // 127
    EXPECT_EQ(row3[4 * x + 2], 0x40 + (255 - 0x40) * w / 255) << x;
    EXPECT_EQ(row3[4 * x + 0], 0x40 - 0x40 * w / 255) << x;
    EXPECT_EQ(row3[4 * x + 3], 0x40) << x;
  }
}

TEST_P(AntialiasedLines, CirclesUseTenToTwentyFiveSegments) {
  const Color white(255, 255, 255, 255);
  // The four cases fit a quarter of the radius held between 10 and 25: 5 becomes 10, 15 stays, 50
  // becomes 25 and 0 becomes 10.
  for (auto [radius, segments] : {std::pair{20.0f, 10}, {60.0f, 15}, {200.0f, 25}, {0.0f, 10}}) {
    CRecordingFrame frame;
    DrawCircle(frame, 50.0f, 40.0f, radius, &white);
    EXPECT_EQ(static_cast<int>(frame.calls.size()), segments) << radius;
  }
  // A closed arc adds the two lines from the centre.
  CRecordingFrame frame;
  DrawEllipseArc(frame, 0.0f, 0.0f, 40.0f, 0.5f, &white, 0.0f, 3.1415927f, true);
  ASSERT_EQ(frame.calls.size(), 12u);
  // With position 0, rfind can match just at the start, so this is a prefix test: the first call
  // runs from the centre to the arc's start at angle 0.
  EXPECT_EQ(frame.calls.front().rfind("DrawLineF 0.000000,0.000000-40.000000,0.000000", 0), 0u) << frame.calls.front();
}

INSTANTIATE_TEST_SUITE_P(MMX, AntialiasedLines, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
