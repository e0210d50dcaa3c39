// Text drawn through the real "Transparent Mask": TrueType glyphs (DejaVu
// Sans) keep their coverage as alpha, so fully covered pixels take the
// font's colour, uncovered ones keep the target, and edges blend; on a
// 16-bit screen the glyphs are run-length coded, on a 32-bit one plain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "blit/blit_types.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"
#include "tests/graphics/fonts/font_fixture.h"

namespace {

class TextThroughMaskTest : public FontTest {
 protected:
  void SetUp() override {
    BuildBlendTables();
    FontTest::SetUp();
    // The game's own types in place of the fixture's substitutes (the fixture
    // empties the list when the test ends).
    GetBlitTypeList().Clear();
    SetUpBlitTypes();
    font.ResetToDefaults();
    font.SetPointSizeValue(24.0f);
  }
  CFont font;
};

// The pixel of a frame as a 32-bit value (16-bit frames: the 5-6-5 value).
uint32_t PixelAt(const CFrame& frame, int32_t x, int32_t y) {
  const uint8_t* p = frame.GetPixels() + (static_cast<size_t>(frame.GetRowOffsets()[y]) + x) *
                                             static_cast<size_t>(frame.GetBytesPerPixel());
  uint32_t value = 0;
  std::memcpy(&value, p, static_cast<size_t>(frame.GetBytesPerPixel()));
  return value;
}

TEST_F(TextThroughMaskTest, GlyphCoverageDecidesEachPixelAtSixteenAndThirtyTwoBits) {
  ASSERT_STREQ(GetBlitTypeList().GetItemName(1), "Transparent Mask");
  ASSERT_EQ(font.GetBlitType(), GetBlitTypeList().GetValue(1));

  // The coverage: the plain 32-bit glyph of a 32-bit screen.
  SetScreenBitDepth(32);
  const CFrame* plain = font.GetGlyph('H');
  ASSERT_NE(plain, nullptr);
  const int32_t width = plain->GetWidth(), height = plain->GetHeight(), top = plain->GetYOffset();
  std::vector<uint8_t> coverage(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) coverage[static_cast<size_t>(y) * width + x] = PixelAt(*plain, x, y) >> 24;
  const auto full = std::count(coverage.begin(), coverage.end(), 255);
  ASSERT_GT(full, 10);  // the stems and the bar
  ASSERT_GT(static_cast<int32_t>(coverage.size()) - full - std::count(coverage.begin(), coverage.end(), 0), 0);

  struct Case {
    int32_t depth;
    uint32_t background;
    uint32_t white;
    bool runLength;
  } cases[] = {{16, 0x0010, 0xFFFF, true}, {32, 0xFF102030, 0xFFFFFFFF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    font.Unload();
    SetScreenBitDepth(c.depth);
    CFrame* glyph = font.GetGlyph('H');
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(IsRunLengthKind(glyph->GetFormatFlags()), c.runLength);

    // A target with a margin of 6 pixels around the glyph.
    const int32_t x0 = 6, y0 = 6 - top;
    CFrame target;
    target.Create(width + 12, height + 12, c.depth);
    for (int32_t y = 0; y < target.GetHeight(); ++y)
      for (int32_t x = 0; x < target.GetWidth(); ++x)
        std::memcpy(target.GetPixels() + (static_cast<size_t>(target.GetRowOffsets()[y]) + x) * (c.depth / 8),
                    &c.background, static_cast<size_t>(c.depth / 8));
    font.DrawText(target, x0, y0, CString("H"), kJustifyLeft, 0);

    int32_t blended = 0;
    for (int32_t y = 0; y < target.GetHeight(); ++y)
      for (int32_t x = 0; x < target.GetWidth(); ++x) {
        const int32_t gx = x - x0, gy = y - 6;
        const uint8_t a =
            gx >= 0 && gx < width && gy >= 0 && gy < height ? coverage[static_cast<size_t>(gy) * width + gx] : 0;
        const uint32_t pixel = PixelAt(target, x, y) & (c.depth == 32 ? 0x00FFFFFFu : 0xFFFFu);
        const uint32_t background = c.background & (c.depth == 32 ? 0x00FFFFFFu : 0xFFFFu);
        const uint32_t white = c.white & (c.depth == 32 ? 0x00FFFFFFu : 0xFFFFu);
        if (a == 0) {
          ASSERT_EQ(pixel, background) << x << "," << y;
        } else if (a == 255) {
          ASSERT_EQ(pixel, white) << x << "," << y;
        } else if (pixel != background && pixel != white) {
          ++blended;
        }
      }
    EXPECT_GT(blended, 0);
  }
}

}  // namespace
