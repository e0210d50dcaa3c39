// The filtered resampler and the scaled blit type: taps (counts, weights,
// reflection), pixels against a plain column-by-column walk, flat colours,
// the tap cache, and the blit's conversions around the resampler.
#include "blit/scale/frame_resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "blit/blit_types.h"
#include "blit/scale/scaled_blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/frame/frame.h"

namespace {

// Row offsets count pixels, not bytes, which is why x is added before the doubling. The memcpy
// reads the two bytes without needing an aligned address.
uint16_t Get16(const CFrame& f, int32_t x, int32_t y) {
  uint16_t v;
  std::memcpy(&v, f.GetPixels() + 2 * (f.GetRowOffsets()[y] + x), 2);
  return v;
}
void Put16(CFrame& f, int32_t x, int32_t y, uint16_t v) {
  std::memcpy(f.GetPixels() + 2 * (f.GetRowOffsets()[y] + x), &v, 2);
}

// One pass as written: for each output pixel, the channel sums over its
// taps in single precision, each rounded, held and packed.
uint16_t PackRule(float b, float g, float r) {
  auto channel = [](float sum, float factor, int32_t max) {
    // The 128.5 bias keeps sums down to -128.5 positive, so the truncating cast rounds them to the
    // nearest integer instead of towards zero. The clamp then holds the result in -128 to 383: a
    // sum of -10.2 becomes 118.3, then 118, then -10.
    const int32_t v = std::clamp(static_cast<int32_t>(sum + 128.5f), 0, 511) - 128;
    // Overshoot survives the first clamp and is cut here, after scaling: 300 in a five-bit channel
    // gives 36.47, rounds to 36 and is held at 31, while -10 gives -1.2, rounds to -1 and becomes
    // 0.
    return std::clamp(static_cast<int32_t>(std::nearbyint(static_cast<float>(v) * factor)), 0, max);
  };
  return static_cast<uint16_t>(channel(r, 31.0f / 255.0f, 31) << 11 | channel(g, 63.0f / 255.0f, 63) << 5 |
                               channel(b, 31.0f / 255.0f, 31));
}

// Serves both passes: a line is a source row for the horizontal taps or a column of the
// intermediate picture for the vertical ones. It must reach every sourceIndex in the list.
uint16_t FilterLine(const std::vector<uint16_t>& line, const FilterTapList& list) {
  float b = 0, g = 0, r = 0;
  for (int32_t k = 0; k < list.count; ++k) {
    const uint16_t v = line[static_cast<size_t>(list.taps[k].sourceIndex)];
    // The terms are added in tap order and in float. Another order or a wider type could change
    // the last bit, and the pixel test compares for exact equality.
    b += list.taps[k].weight * static_cast<float>(Expand5Table[v & 31]);
    g += list.taps[k].weight * static_cast<float>(Expand6Table[(v >> 5) & 63]);
    r += list.taps[k].weight * static_cast<float>(Expand5Table[v >> 11]);
  }
  return PackRule(b, g, r);
}

}  // namespace

TEST(FrameResampler, ReductionTapsReflectAtBothEdges) {
  FrameResampler resampler;
  resampler.BuildHorizontalTaps(800, 105, 105.0f / 800.0f);
  const auto& lists = resampler.GetHorizontalTaps();
  ASSERT_EQ(lists.size(), 105u);
  int32_t most = 0;
  for (const FilterTapList& list : lists) {
    most = std::max(most, list.count);
    for (int32_t k = 0; k < list.count; ++k) {
      EXPECT_GE(list.taps[k].sourceIndex, 0);
      EXPECT_LT(list.taps[k].sourceIndex, 800);
    }
  }
  // The filter reaches two output pixels each way, which is 2 / 0.13125 = 15.24 source columns. A
  // span of 30.48 columns can hold at most 31 whole ones.
  EXPECT_EQ(most, 31);
  // Output 0 is centred on column 0: taps j = -15 .. 15, the left ones
  // reflected into 15 .. 1.
  const FilterTapList& first = lists[0];
  ASSERT_EQ(first.count, 31);
  for (int32_t k = 0; k < 31; ++k) EXPECT_EQ(first.taps[k].sourceIndex, std::abs(k - 15)) << k;
  // Tap 15 sits at distance zero, where the kernel is 8/9. A reduction multiplies weights by the
  // scale, because about 1 / 0.13125 times as many taps share the sum.
  EXPECT_FLOAT_EQ(first.taps[15].weight, 0.13125f * (8.0f / 9.0f));
  // The last output reaches past column 799: index 800 reads 799.
  const FilterTapList& last = lists[104];
  // The centre is 104 / 0.13125 = 792.38 and the reach 15.24, so the last tap is column 807, which
  // folds to 1599 - 807 = 792. The right edge repeats column 799, while the left edge does not
  // repeat column 0: -1 reads 1.
  EXPECT_EQ(last.taps[last.count - 1].sourceIndex,
            2 * 800 - 1 - static_cast<int32_t>(std::floor(104 / 0.13125f + 2 / 0.13125f)));
}

TEST(FrameResampler, EnlargementTapsAndTinySources) {
  FrameResampler resampler;
  resampler.BuildHorizontalTaps(6, 6, 1.0f);
  for (const FilterTapList& list : resampler.GetHorizontalTaps()) {
    ASSERT_EQ(list.count, 5);
    // A tap exactly two pixels away has no weight but still counts, hence five taps at scale 1.
    // The other three sum to one.
    EXPECT_FLOAT_EQ(list.taps[0].weight, 0.0f);
    EXPECT_NEAR(list.taps[1].weight, 1.0f / 18.0f, 1e-6);
    EXPECT_NEAR(list.taps[2].weight, 8.0f / 9.0f, 1e-6);
    EXPECT_NEAR(list.taps[3].weight, 1.0f / 18.0f, 1e-6);
  }
  // 2 -> 4: output 3 centred at 1.5 takes j = 0 .. 3, the last two
  // reflected to 1 and 0; output 0 reaches j = -2 and 2, which a
  // two-pixel source reflects more than once.
  resampler.BuildVerticalTaps(2, 4, 2.0f);
  const auto& lists = resampler.GetVerticalTaps();
  ASSERT_EQ(lists[3].count, 4);
  const int32_t expected3[] = {0, 1, 1, 0};
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(lists[3].taps[k].sourceIndex, expected3[k]);
  // Index -2 first folds to 2, which is still outside a two-pixel source, then to 2 * 2 - 1 - 2 =
  // 1. Index 2 needs only the second fold.
  const int32_t expected0[] = {1, 1, 0, 1, 1};
  ASSERT_EQ(lists[0].count, 5);
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(lists[0].taps[k].sourceIndex, expected0[k]) << k;
  resampler.BuildVerticalTaps(1, 3, 3.0f);
  // With one source pixel, folding has to go on until the index is 0: 2 becomes -1, then 1, then
  // 0.
  for (const FilterTapList& list : resampler.GetVerticalTaps())
    for (int32_t k = 0; k < list.count; ++k) EXPECT_EQ(list.taps[k].sourceIndex, 0);
}

TEST(FrameResampler, PixelsFollowTheTwoPassesAsWritten) {
  std::mt19937 random(7);
  // Each entry is source width and height, then target width and height: a reduction, an
  // enlargement, a source smaller than the filter, equal sizes, and one that widens while it
  // shortens.
  const int32_t sizes[][4] = {{37, 23, 11, 9}, {37, 23, 50, 31}, {2, 2, 4, 4}, {16, 16, 16, 16}, {5, 40, 13, 3}};
  // One resampler serves all the sizes, so taps wrongly kept from the previous size would show up
  // as wrong pixels.
  FrameResampler resampler;
  for (const auto& size : sizes) {
    CFrame source, target;
    source.Create(size[0], size[1], 16);
    target.Create(size[2], size[3], 16);
    for (int32_t y = 0; y < size[1]; ++y)
      for (int32_t x = 0; x < size[0]; ++x) Put16(source, x, y, static_cast<uint16_t>(random()));
    resampler.Resample(target, source);
    // The plain walk: rows across, then columns down.
    const auto& across = resampler.GetHorizontalTaps();
    // The expected pixels use the resampler's own taps, so this test checks the arithmetic and
    // pass order. The taps themselves are checked by the two tests above.
    const auto& down = resampler.GetVerticalTaps();
    // Indexed by source row, then target column. Its values are already packed to 16 bits, so the
    // first pass's rounding feeds the second, and swapping the passes could change pixels.
    std::vector<std::vector<uint16_t>> middle(static_cast<size_t>(size[1]));
    for (int32_t y = 0; y < size[1]; ++y) {
      std::vector<uint16_t> line;
      for (int32_t x = 0; x < size[0]; ++x) line.push_back(Get16(source, x, y));
      for (int32_t x = 0; x < size[2]; ++x)
        middle[static_cast<size_t>(y)].push_back(FilterLine(line, across[static_cast<size_t>(x)]));
    }
    for (int32_t x = 0; x < size[2]; ++x) {
      std::vector<uint16_t> column;
      for (int32_t y = 0; y < size[1]; ++y) column.push_back(middle[static_cast<size_t>(y)][static_cast<size_t>(x)]);
      for (int32_t y = 0; y < size[3]; ++y)
        ASSERT_EQ(Get16(target, x, y), FilterLine(column, down[static_cast<size_t>(y)]))
            << size[0] << "x" << size[1] << " -> " << size[2] << "x" << size[3] << " at " << x << "," << y;
    }
  }
}

TEST(FrameResampler, FlatColoursStayExactAndTapsAreKept) {
  FrameResampler resampler;
  // The thumbnail's scales, at full size for two colours and on a
  // 160 x 120 picture (the same scales) for the rest.
  struct Flat {
    uint16_t colour;
    int32_t width, height, thumbWidth, thumbHeight;
  };
  for (const Flat flat : {Flat{0x7BEF, 800, 600, 105, 80}, Flat{0xFFFF, 800, 600, 105, 80}, Flat{0, 160, 120, 21, 16},
                          Flat{0xF81F, 160, 120, 21, 16}, Flat{0x1234, 160, 120, 21, 16}}) {
    const uint16_t colour = flat.colour;
    CFrame source, thumb, large;
    source.Create(flat.width, flat.height, 16);
    thumb.Create(flat.thumbWidth, flat.thumbHeight, 16);
    auto* pixels = reinterpret_cast<uint16_t*>(source.GetPixels());
    // Filling and checking the frame as one run relies on its rows lying together without gaps.
    std::fill(pixels, pixels + flat.width * flat.height, colour);
    resampler.Resample(thumb, source);
    const auto* out = reinterpret_cast<const uint16_t*>(thumb.GetPixels());
    ASSERT_TRUE(std::all_of(out, out + flat.thumbWidth * flat.thumbHeight, [colour](uint16_t v) {
      return v == colour;
    })) << colour;
    CFrame tiny;
    tiny.Create(3, 2, 16);
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x) Put16(tiny, x, y, colour);
    // Going from 3 x 2 to 10 x 7 makes taps fold at both edges, and a flat colour must survive
    // that as well.
    large.Create(10, 7, 16);
    resampler.Resample(large, tiny);
    for (int32_t y = 0; y < 7; ++y)
      for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(Get16(large, x, y), colour) << x << "," << y;
  }
  // The same sizes again build nothing.
  CFrame source, thumb;
  source.Create(160, 120, 16);
  thumb.Create(21, 16, 16);
  resampler.Resample(thumb, source);
  // The count is taken after the first call because the loop last used other sizes, so that call
  // may still build taps.
  const uint32_t builds = resampler.GetTapBuildCount();
  resampler.Resample(thumb, source);
  EXPECT_EQ(resampler.GetTapBuildCount(), builds);
}

TEST(ScaledBlit, ConvertsAroundTheResampler) {
  InitColorTables("Palettes", "GamePalette");
  SetUpBlitTypes();
  ScaledBlitType* scaled = GetScaledBlitType();
  EXPECT_FALSE(scaled->IsUnscaled());
  std::mt19937 random(21);
  CFrame source;
  source.Create(30, 20, 32);
  for (int32_t i = 0; i < 30 * 20 * 4; ++i) source.GetPixels()[i] = static_cast<uint8_t>(random());
  // Sets the fourth byte of every pixel to one constant, so only the other three vary.
  for (int32_t i = 3; i < 30 * 20 * 4; i += 4) source.GetPixels()[i] = 255;

  // Expected: the source rectangle through "Normal" to 16 bits, resampled,
  // then through "Normal" to 24 bits.
  BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
  CFrame as16, resized16, expected;
  as16.Create(20, 12, 16);
  // Rectangles hold left, top, right and bottom, so the part is 24 - 4 = 20 wide and 15 - 3 = 12
  // high, matching as16.
  Rect part{4, 3, 24, 15}, whole{0, 0, 20, 12};
  as16.Blit(source, &part, &whole, normal);
  resized16.Create(9, 7, 16);
  FrameResampler reference;
  reference.Resample(resized16, as16);
  expected.Create(15, 11, 24);
  ASSERT_TRUE(expected.BlitAt(resized16, 3, 2, normal));

  CFrame target;
  target.Create(15, 11, 24);
  target.SetOffset(-1, 5);  // the blit must land at the rectangle all the same
  // The target rectangle is 9 x 7, like resized16. Less the frame's offset, it starts at 2 - (-1)
  // = 3 and 7 - 5 = 2, the position given to BlitAt above.
  Rect from{4, 3, 24, 15}, to{2, 7, 11, 14};
  scaled->SetOpacity(0.5f);  // not applied
  ASSERT_TRUE(target.Blit(source, &from, &to, scaled));
  // The next test fetches the blit type through the same getter, so the opacity is put back.
  scaled->SetOpacity(1.0f);
  // Compares the whole frame, so a write outside the 9 x 7 rectangle would fail too.
  EXPECT_EQ(0, std::memcmp(target.GetPixels(), expected.GetPixels(), 15 * 11 * 3));

  // An empty target rectangle draws nothing; unlisted pairs find nothing.
  CFrame deep;
  deep.Create(4, 4, 32);
  // A null routine marks an unsupported pair of depths: 32 to 32 bits has none, 32 to 24 has one.
  EXPECT_EQ(scaled->FindRoutine(source, deep), nullptr);
  EXPECT_NE(scaled->FindRoutine(source, target), nullptr);
}

TEST(ScaledBlit, AnEightBitTargetReceivesTheDitheredResize) {
  InitColorTables("Palettes", "GamePalette");
  SetUpBlitTypes();
  std::mt19937 random(8);
  // Replaces the entries after InitColorTables has run. The mask keeps each one a 16-bit colour
  // although the table's elements are wider.
  for (uint32_t& v : PaletteTo565Table) v = random() & 0xFFFF;
  Palette& game = GetGamePalette();
  game.SetKind(1);
  for (uint32_t i = 0; i < 768; ++i) game.GetTable()[i] = static_cast<uint8_t>(random());
  // The lookup the diffuser searches, filled on demand from the palette.
  PaletteLookup555.SetKind(6);
  // Clears entries left from earlier use, so that lookups are worked out from the random palette
  // linked next.
  std::memset(PaletteLookup555.GetTable(), 0, PaletteLookup555.GetSize());
  PaletteLookup555.SetLink(&game);
  CFrame source;
  source.Create(12, 10, 8);
  for (int32_t i = 0; i < 120; ++i) source.GetPixels()[i] = static_cast<uint8_t>(random());

  BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
  CFrame as16, resized;
  as16.Create(12, 10, 16);
  ASSERT_TRUE(as16.BlitAt(source, 0, 0, normal));
  resized.Create(7, 5, 16);
  FrameResampler reference;
  reference.Resample(resized, as16);
  // The reduction to 8 bits comes after the resize and changes the frame in place, so dithering
  // works on the 7 x 5 output pixels and not on the source.
  BitDepthFrameFilter(8, true).Apply(resized, Rect{});
  ASSERT_EQ(resized.GetBitDepth(), 8);

  CFrame target;
  target.Create(7, 5, 8);
  Rect from{0, 0, 12, 10}, to{0, 0, 7, 5};
  ASSERT_TRUE(target.Blit(source, &from, &to, GetScaledBlitType()));
  EXPECT_EQ(0, std::memcmp(target.GetPixels(), resized.GetPixels(), 35));
  // Guards against a hollow match in which both frames are entirely zero.
  EXPECT_TRUE(std::any_of(target.GetPixels(), target.GetPixels() + 35, [](uint8_t v) { return v != 0; }));
  game.Free();
  PaletteLookup555.Free();
  // The lookup outlives this test, so its link to the freed palette is dropped.
  PaletteLookup555.SetLink(nullptr);
}
