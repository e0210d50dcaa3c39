// The pixel operations of CFrame, each table run with the MMX switch on and
// off: fills and the 16-bit alpha blend, Bresenham lines, single pixels,
// pixel queries on hand-made run-length frames, remaps and the scans.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/run_probes.h"
#include "platform/host/cpu.h"

namespace {

uint16_t Get16(const CFrame& frame, int32_t x, int32_t y) {
  uint16_t v;
  std::memcpy(&v, frame.GetPixels() + 2 * (frame.GetRowOffsets()[y] + x), 2);
  return v;
}
constexpr uint16_t Rgb565(int r, int g, int b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }

// A run-length stream: the 4-byte length, then the rows' bytes; the row
// table gets each row's offset.
struct Stream {
  std::vector<uint8_t> bytes{0, 0, 0, 0};
  std::vector<int32_t> rows;
  void Row(std::initializer_list<uint8_t> codes) {
    rows.push_back(static_cast<int32_t>(bytes.size()));
    bytes.insert(bytes.end(), codes);
    const auto length = static_cast<uint32_t>(bytes.size());
    std::memcpy(bytes.data(), &length, 4);
  }
};

class FramePixels : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    InitColorTables("Palettes", "GamePalette");
    platform::SetMMXUsable(GetParam());
  }
  void TearDown() override { GamePalette.Free(); }
  bool Mmx() const { return GetParam(); }
};

TEST_P(FramePixels, FillRectOn16BitsBlendsByAlpha) {
  struct Case {
    uint8_t alpha;
    uint16_t grouped, plain;  // white over black in a group and in the plain rule
  };
  const Case cases[] = {{255, 0xFFFF, 0xFFFF}, {0, 0, 0}, {128, Rgb565(16, 32, 16), Rgb565(15, 31, 15)}};
  for (const Case& c : cases) {
    CFrame frame;
    frame.Create(7, 3, 16);
    const Color white(255, 255, 255, c.alpha);
    Rect r{1, 1, 6, 2};  // five pixels: a group of four and one more
    frame.FillRect(&r, &white);
    for (int32_t x = 0; x < 7; ++x) {
      const bool inside = x >= 1 && x < 6;
      const uint16_t expected = !inside ? 0 : (Mmx() && x < 5 ? c.grouped : c.plain);
      EXPECT_EQ(Get16(frame, x, 1), expected) << "alpha " << int{c.alpha} << " x " << x;
      EXPECT_EQ(Get16(frame, x, 0), 0);
      EXPECT_EQ(Get16(frame, x, 2), 0);
    }
  }
}

TEST_P(FramePixels, FillsOfOtherDepthsIgnoreAlpha) {
  const Color clear(10, 20, 30, 0);
  CFrame f24, f32;
  f24.Create(3, 2, 24);
  f32.Create(3, 2, 32);
  std::memset(f32.GetPixels(), 0xFF, 24);
  Rect r{0, 0, 2, 1};
  f24.FillRect(&r, &clear);
  r = {0, 0, 2, 1};
  f32.FillRect(&r, &clear);
  const uint8_t expected24[18] = {30, 20, 10, 30, 20, 10};
  EXPECT_EQ(0, std::memcmp(f24.GetPixels(), expected24, 18));
  const uint8_t expected32[12] = {30, 20, 10, 0, 30, 20, 10, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(0, std::memcmp(f32.GetPixels(), expected32, 12));
  // Fill and ClearRect, cut to the frame.
  f24.Fill(&clear);
  for (int32_t i = 0; i < 18; ++i) EXPECT_EQ(f24.GetPixels()[i], expected24[i % 3]);
  r = {-5, 1, 2, 9};
  f24.ClearRect(&r);
  for (int32_t i = 9; i < 15; ++i) EXPECT_EQ(f24.GetPixels()[i], 0) << i;
  EXPECT_EQ(f24.GetPixels()[15], 30);
}

TEST_P(FramePixels, BresenhamLines) {
  const Color one(255, 255, 255, 255);
  CFrame frame;
  frame.Create(5, 3, 8);
  GamePalette.SetKind(1);
  Color index1 = one;
  index1.paletteIndex = 1;
  index1.flags |= kColorIndexValid;
  frame.DrawLine(0, 0, 3, 1, &index1);
  const uint8_t expected[15] = {1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(frame.GetPixels(), expected, 15));
  // Offset (-10, -10), 20 x 20: the line from x -20 to 20 at y 0 fills
  // pixel row 10.
  CFrame shifted;
  shifted.Create(20, 20, 16);
  shifted.SetOffset(-10, -10);
  shifted.DrawLine(-20, 0, 20, 0, &one);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(Get16(shifted, x, y), y == 10 ? 0xFFFF : 0) << x << "," << y;
  // A y-major line and a single point.
  CFrame steep;
  steep.Create(3, 4, 8);
  steep.DrawLine(0, 0, 1, 3, &index1);
  steep.DrawLine(2, 0, 2, 0, &index1);
  const uint8_t expectedSteep[12] = {1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0};
  EXPECT_EQ(0, std::memcmp(steep.GetPixels(), expectedSteep, 12)) << int{steep.GetPixels()[3]};
}

TEST_P(FramePixels, SinglePixelsAndPlainQueries) {
  CFrame frame;
  frame.Create(4, 4, 32);
  frame.SetOffset(10, 20);
  const Color c(1, 2, 3, 4);
  frame.PlotPixel(11, 22, &c);
  frame.PlotPixel(9, 22, &c);  // outside: nothing
  Color out;
  EXPECT_TRUE(frame.GetPixel(11, 22, &out));
  EXPECT_EQ(out.GetBGRA(), 0x04010203u);
  EXPECT_EQ(frame.GetPixelValue(11, 22), 0x04010203u);
  EXPECT_TRUE(frame.IsPixelSet(11, 22));
  EXPECT_FALSE(frame.IsPixelSet(10, 20));
  EXPECT_FALSE(frame.GetPixel(14, 22, &out));
  EXPECT_EQ(out.GetBGRA(), 0u);
  EXPECT_EQ(frame.GetPixelValue(9, 22), 0u);
}

TEST_P(FramePixels, QueriesOnRunLengthBands) {
  // 8-bit bands, width 6: main stream "skip 2, repeat 2 of 7, skip 2";
  // stream 4 "skip 4, literal 5 9, ..." and nothing else.
  GamePalette.SetKind(1);
  GamePalette.SetEntry(7, 70, 71, 72);
  GamePalette.SetEntry(9, 90, 91, 92);
  Stream main, four;
  main.Row({0x82, 0x02, 7, 0x82});
  four.Row({0x84, 0x42, 5, 9});
  CFrame frame;
  frame.SetFormatFlags(kFrame8Bit | kFrameKindRle8 | kFrameBorrowed);
  frame.SetSize(6, 1);
  frame.SetBuffers(0, main.bytes.data(), main.rows.data());
  frame.SetBuffers(4, four.bytes.data(), four.rows.data());
  Color out;
  const uint8_t indexes[6] = {0, 0, 7, 7, 5, 9};
  for (int32_t x = 0; x < 6; ++x) {
    ASSERT_TRUE(frame.GetPixel(x, 0, &out)) << x;
    EXPECT_EQ(out.paletteIndex, indexes[x]) << x;
    EXPECT_EQ(out.alpha, 255) << x;
    EXPECT_EQ(frame.IsPixelSet(x, 0), x >= 2) << x;
    EXPECT_EQ(frame.GetPixelValue(x, 0), x >= 2 ? 0xFFFFFFFFu : 0u) << x;
  }
  EXPECT_EQ(out.red, 90);
}

TEST_P(FramePixels, QueriesOnRunLengthLayers) {
  // 16-bit layers, width 5: main "repeat 1 of red, skip 4"; stream 4
  // "skip 1, literal (green, blue), repeat 2 of white"; alpha plane 200,
  // 100 for the literal pixels and 0 for the repeat run.
  const uint16_t red = Rgb565(31, 0, 0), green = Rgb565(0, 63, 0), blue = Rgb565(0, 0, 31), white = 0xFFFF;
  auto lo = [](uint16_t v) { return static_cast<uint8_t>(v); };
  auto hi = [](uint16_t v) { return static_cast<uint8_t>(v >> 8); };
  Stream main, four, plane;
  main.Row({0x01, lo(red), hi(red), 0x84});
  four.Row({0x81, 0x42, lo(green), hi(green), lo(blue), hi(blue), 0x02, lo(white), hi(white)});
  plane.Row({200, 100, 0});
  CFrame frame;
  frame.SetFormatFlags(kFrame16Bit | kFrameKindRle16 | kFrameBorrowed);
  frame.SetSize(5, 1);
  frame.SetBuffers(0, main.bytes.data(), main.rows.data());
  frame.SetBuffers(4, four.bytes.data(), four.rows.data());
  frame.SetBuffers(3, plane.bytes.data(), plane.rows.data());
  struct Expected {
    uint8_t r, g, b, a;
  };
  const Expected expected[5] = {{255, 0, 0, 255}, {0, 255, 0, 200}, {0, 0, 255, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  for (int32_t x = 0; x < 5; ++x) {
    Color out;
    ASSERT_TRUE(frame.GetPixel(x, 0, &out)) << x;
    EXPECT_EQ(out.red, expected[x].r) << x;
    EXPECT_EQ(out.green, expected[x].g) << x;
    EXPECT_EQ(out.blue, expected[x].b) << x;
    EXPECT_EQ(out.alpha, expected[x].a) << x;
    EXPECT_TRUE(frame.IsPixelSet(x, 0)) << x;
  }
  // A stream that claims more bytes than a run holds stops the walk.
  Stream damaged;
  damaged.Row({0x45, 1, 2});
  EXPECT_FALSE(FindRunAt(damaged.bytes.data(), damaged.rows.data(), 5, 1, 0, 2));
  Stream empty;
  empty.Row({0x00, 0x00});
  EXPECT_FALSE(FindRunAt(empty.bytes.data(), empty.rows.data(), 5, 3, 0, 2));
}

TEST_P(FramePixels, OpaqueBoundsAndVisiblePixels) {
  CFrame frame;
  frame.Create(8, 6, 32);
  Rect bounds;
  frame.GetOpaqueBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{0, 0, 0, 0}));
  EXPECT_FALSE(frame.HasVisiblePixels());
  frame.GetPixels()[4 * (4 * 8 + 3) + 3] = 1;  // (3, 4) alpha 1
  frame.GetPixels()[4 * (1 * 8 + 6)] = 200;    // (6, 1) colour only: transparent
  frame.GetOpaqueBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{3, 4, 4, 5}));
  EXPECT_TRUE(frame.HasVisiblePixels());
  CFrame small;
  small.Create(5, 5, 16);
  const Color c(255, 0, 0, 255);
  small.PlotPixel(1, 3, &c);
  small.PlotPixel(3, 1, &c);
  small.GetOpaqueBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{1, 1, 4, 4}));
  EXPECT_TRUE(small.HasVisiblePixels());
}

TEST_P(FramePixels, RemapsThroughTheTable) {
  GamePalette.SetKind(1);
  for (uint32_t i = 0; i < 256; ++i) GamePalette.SetEntry(i, 0, 0, 0);
  GamePalette.SetEntry(10, 128, 128, 128);  // nearest mid-grey
  GamePalette.SetEntry(11, 255, 255, 200);  // blue 200: brighter
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  // 8 bits: each pixel through the table.
  CFrame f8;
  f8.Create(3, 1, 8);
  f8.GetPixels()[1] = 10;
  table[10] = 11;
  Rect r{0, 0, 3, 1};
  f8.RemapRect(&r, table);
  EXPECT_EQ(f8.GetPixels()[1], 11);
  EXPECT_EQ(f8.GetPixels()[0], 0);
  // 24 bits: every byte scaled by 200 / 128, capped at 255.
  CFrame f24;
  f24.Create(1, 1, 24);
  const uint8_t bytes[3] = {10, 100, 200};
  std::memcpy(f24.GetPixels(), bytes, 3);
  r = {0, 0, 1, 1};
  f24.RemapRect(&r, table);
  EXPECT_EQ(f24.GetPixels()[0], 16);  // 15.625
  EXPECT_EQ(f24.GetPixels()[1], 156);  // 156.25
  EXPECT_EQ(f24.GetPixels()[2], 255);
  // The grey entry's blue is 0: the ratio counts as 1 and nothing changes.
  GamePalette.SetEntry(10, 128, 128, 0);
  std::memcpy(f24.GetPixels(), bytes, 3);
  f24.RemapRect(&r, table);
  EXPECT_EQ(0, std::memcmp(f24.GetPixels(), bytes, 3));
  CFrame f16;
  f16.Create(2, 1, 16);
  const uint16_t pixels[2] = {0x1234, 0xFEDC};
  std::memcpy(f16.GetPixels(), pixels, 4);
  r = {0, 0, 2, 1};
  f16.RemapRect(&r, table);
  EXPECT_EQ(0, std::memcmp(f16.GetPixels(), pixels, 4));
}

INSTANTIATE_TEST_SUITE_P(MMX, FramePixels, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
