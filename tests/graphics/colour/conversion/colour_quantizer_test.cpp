// The median-cut quantizer: box counts, the mean rounding, the choice of
// cut, and the palette built from a histogram (also through the palette
// filter).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "graphics/colour/conversion/colour_quantizer.h"
#include "graphics/colour/palette.h"
#include "graphics/filters/basic_filters.h"
#include "graphics/frame/frame.h"

namespace {

struct Histogram {
  std::vector<uint32_t> cells = std::vector<uint32_t>(kHistogramCells, 0);
  void Add(int a, int b, int c, uint32_t count) { cells[static_cast<size_t>(a * 4096 + b * 64 + c)] += count; }
};

using Colour = std::array<int, 3>;

std::vector<Colour> Quantize(const Histogram& h, int32_t n) {
  std::vector<uint8_t> out(3 * static_cast<size_t>(std::max(n, 1)) + 3, 0xEE);
  int32_t count = -1;
  EXPECT_EQ(QuantizeColorHistogram(h.cells.data(), n, out.data(), &count), 0);
  std::vector<Colour> colours;
  for (int32_t i = 0; i < count; ++i) colours.push_back({out[3 * i], out[3 * i + 1], out[3 * i + 2]});
  // Nothing past the colours made.
  for (size_t i = 3 * static_cast<size_t>(std::max(count, 0)); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
  return colours;
}

}  // namespace

TEST(ColourQuantizer, BoxCountsFollowTheOccupiedCellsAndTheLimit) {
  Histogram one;
  one.Add(10, 20, 30, 7);
  EXPECT_EQ(Quantize(one, 254), (std::vector<Colour>{{40, 80, 120}}));

  Histogram two;
  two.Add(1, 2, 3, 5);
  two.Add(60, 50, 40, 1);
  EXPECT_EQ(Quantize(two, 2), (std::vector<Colour>{{4, 8, 12}, {240, 200, 160}}));
  EXPECT_EQ(Quantize(two, 254).size(), 2u);

  Histogram many;
  for (int i = 0; i < 40; ++i) many.Add(i, (i * 7) % 64, (i * 13) % 64, 1 + i % 3);
  const std::vector<Colour> colours = Quantize(many, 16);
  EXPECT_EQ(colours.size(), 16u);
  for (const Colour& c : colours)
    for (int v : c) EXPECT_TRUE(v >= 0 && v <= 252);
  EXPECT_EQ(Quantize(many, 40).size(), 40u);  // one box per occupied cell

  EXPECT_TRUE(Quantize(Histogram{}, 254).empty());
  EXPECT_TRUE(Quantize(one, 0).empty());
}

TEST(ColourQuantizer, ColoursAreRoundedMeansTimesFour) {
  Histogram h;
  h.Add(1, 9, 9, 1);
  h.Add(2, 9, 9, 1);
  // (count / 2 + 4 x sum) / count = (1 + 12) / 2.
  EXPECT_EQ(Quantize(h, 1), (std::vector<Colour>{{6, 36, 36}}));
  Histogram weighted;
  weighted.Add(0, 0, 0, 3);
  weighted.Add(0, 0, 1, 1);
  EXPECT_EQ(Quantize(weighted, 1), (std::vector<Colour>{{0, 0, 1}}));  // (2 + 4) / 4
}

TEST(ColourQuantizer, CutsWhereTheErrorsAddUpToTheLeast) {
  // Two heavy neighbours and one far cell on the c axis: the cut keeps the
  // neighbours together; the lower box stays first.
  Histogram h;
  h.Add(5, 5, 0, 10);
  h.Add(5, 5, 1, 10);
  h.Add(5, 5, 10, 1);
  EXPECT_EQ(Quantize(h, 2), (std::vector<Colour>{{20, 20, 2}, {20, 20, 40}}));
  // The next split goes to the box of larger error: the pair.
  EXPECT_EQ(Quantize(h, 3), (std::vector<Colour>{{20, 20, 0}, {20, 20, 40}, {20, 20, 4}}));

  // Spread along a only: a cut on b or c is impossible, a is chosen.
  Histogram line;
  for (int a = 0; a < 8; ++a) line.Add(a, 3, 3, 1);
  EXPECT_EQ(Quantize(line, 2), (std::vector<Colour>{{6, 12, 12}, {22, 12, 12}}));
}

TEST(ColourQuantizer, BoxStatisticsAndShrinking) {
  Histogram h;
  h.Add(3, 4, 5, 2);
  h.Add(7, 4, 1, 1);
  HistogramBounds bounds;
  ASSERT_TRUE(ShrinkHistogramBox(h.cells.data(), &bounds));
  EXPECT_EQ(bounds.minA, 3);
  EXPECT_EQ(bounds.maxA, 7);
  EXPECT_EQ(bounds.minB, 4);
  EXPECT_EQ(bounds.maxB, 4);
  EXPECT_EQ(bounds.minC, 1);
  EXPECT_EQ(bounds.maxC, 5);
  const HistogramBoxStats s = ComputeHistogramBoxStats(h.cells.data(), bounds);
  EXPECT_EQ(s.count, 3u);
  EXPECT_EQ(s.sumOfSquares, 2u * (9 + 16 + 25) + (49 + 16 + 1));
  EXPECT_EQ(s.sumA, 13u);
  EXPECT_EQ(s.sumB, 12u);
  EXPECT_EQ(s.sumC, 11u);
  HistogramBounds empty{0, 0, 0, 2, 2, 2};
  EXPECT_FALSE(ShrinkHistogramBox(h.cells.data(), &empty));
  EXPECT_EQ(empty.maxA, 2);
}

TEST(ColourQuantizer, PaletteFromHistogramKeepsBlackAndWhiteAroundTheColours) {
  Histogram h;
  h.Add(1, 2, 3, 4);
  h.Add(40, 41, 42, 4);
  Palette palette;
  palette.SetKind(1);
  palette.SetEntry(100, 1, 2, 3);
  ASSERT_TRUE(palette.BuildFromHistogram(h.cells.data(), 1, 254));
  EXPECT_EQ(palette.GetKind(), 1);
  const uint8_t* t = palette.GetTable();
  EXPECT_EQ((std::array<int, 3>{t[0], t[1], t[2]}), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ((std::array<int, 3>{t[3], t[4], t[5]}), (std::array<int, 3>{4, 8, 12}));  // a, b, c in table order
  EXPECT_EQ((std::array<int, 3>{t[6], t[7], t[8]}), (std::array<int, 3>{160, 164, 168}));
  EXPECT_TRUE(std::all_of(t + 9, t + 765, [](uint8_t v) { return v == 0; }));
  EXPECT_EQ((std::array<int, 3>{t[765], t[766], t[767]}), (std::array<int, 3>{255, 255, 255}));

  // An empty histogram, or a range past entry 255, leaves it as it was.
  Palette kept;
  kept.SetKind(1);
  EXPECT_FALSE(kept.BuildFromHistogram(Histogram{}.cells.data(), 1, 254));
  EXPECT_FALSE(kept.BuildFromHistogram(h.cells.data(), 200, 100));
  EXPECT_EQ(kept.GetTable()[21], 21);  // the identity table is untouched
}

TEST(ColourQuantizer, PaletteFilterRebuildsTheFramesPalette) {
  CFrame frame;
  frame.Create(3, 2, 24);
  uint8_t* p = frame.GetPixels();
  for (int i = 0; i < 6; ++i) {  // blue, green, red: three of one colour, three of another
    p[3 * i] = i < 3 ? 200 : 8;
    p[3 * i + 1] = i < 3 ? 100 : 16;
    p[3 * i + 2] = i < 3 ? 40 : 24;
  }
  Palette start;
  start.SetKind(1);
  frame.SetPalette(&start);
  PaletteFrameFilter filter;
  EXPECT_TRUE(filter.Apply(frame, Rect{}));
  uint8_t red, green, blue;
  ASSERT_TRUE(frame.GetPalette()->GetEntry(1, &red, &green, &blue));
  EXPECT_EQ((std::array<int, 3>{blue, green, red}), (std::array<int, 3>{8, 16, 24}));
  ASSERT_TRUE(frame.GetPalette()->GetEntry(2, &red, &green, &blue));
  EXPECT_EQ((std::array<int, 3>{blue, green, red}), (std::array<int, 3>{200, 100, 40}));
  ASSERT_TRUE(frame.GetPalette()->GetEntry(3, &red, &green, &blue));
  EXPECT_EQ(red + green + blue, 0);
}
