#include "graphics/fonts/font_bitmap.h"

#include "tests/graphics/fonts/font_fixture.h"

namespace {

// A 32-bit strip whose pixel (x, y) is (x, y, 7, alpha).
void MakeStrip(CFrame& strip, int32_t width, int32_t height, uint8_t alpha) {
  strip.Create(width, height, 32);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = strip.GetPixels() + (static_cast<size_t>(y) * width + x) * 4;
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 7;
      p[3] = alpha;
    }
}

void SetAlpha(CFrame& strip, int32_t x, int32_t y, uint8_t alpha) {
  strip.GetPixels()[(static_cast<size_t>(y) * strip.GetWidth() + x) * 4 + 3] = alpha;
}

// Pixel (x, y) of the glyph came from strip pixel (sx + x, y).
void ExpectCutFrom(const CFrame& glyph, int32_t sx) {
  for (int32_t y = 0; y < glyph.GetHeight(); ++y)
    for (int32_t x = 0; x < glyph.GetWidth(); ++x) {
      const uint8_t* p = glyph.GetPixels() + (static_cast<size_t>(y) * glyph.GetWidth() + x) * 4;
      ASSERT_EQ(p[0], sx + x) << x << "," << y;
      ASSERT_EQ(p[1], y);
    }
}

class FontBitmapTest : public FontTest {
 protected:
  CFontBitmap font;
};

}  // namespace

TEST_F(FontBitmapTest, FixedWidthStripGivesEqualCellsOfFullHeight) {
  CFrame strip;
  MakeStrip(strip, 950, 12, 255);
  font.SetCodeRange(32, 126);
  font.SetFixedWidth(true);
  ASSERT_TRUE(font.CutGlyphs(strip));
  EXPECT_EQ(font.GetHeight(), 12);
  for (uint32_t code = 32; code <= 126; ++code) {
    CFrame* glyph = font.GetCachedGlyph(code);
    ASSERT_NE(glyph, nullptr) << code;
    EXPECT_EQ(glyph->GetWidth(), 10);
    EXPECT_EQ(glyph->GetHeight(), 12);
    EXPECT_EQ(glyph->GetYOffset(), 0);
  }
  ExpectCutFrom(*font.GetCachedGlyph(33), 10);
  // The font has no file name; the glyphs cut by hand are what it draws.
  EXPECT_EQ(font.GetGlyph(33), font.GetCachedGlyph(33));
  EXPECT_EQ(font.GetGlyph(126), font.GetCachedGlyph(126));
  EXPECT_EQ(font.GetTextWidth(CString("!!")), 20);
  EXPECT_EQ(font.GetCachedGlyph(31), nullptr);
  EXPECT_EQ(font.GetCachedGlyph(127), nullptr);
}

TEST_F(FontBitmapTest, SeparatorStripCellsEndAtBottomMarkers) {
  // 14 x 12: column 0 marks row 2 (top) and row 9 (height without
  // descenders); the bottom row marks x = 4 and x = 9.
  CFrame strip;
  MakeStrip(strip, 14, 12, 0);
  for (int32_t y = 0; y < 11; ++y)
    for (int32_t x = 1; x < 14; ++x) SetAlpha(strip, x, y, 200);
  SetAlpha(strip, 0, 2, 255);
  SetAlpha(strip, 0, 9, 255);
  SetAlpha(strip, 4, 11, 255);
  SetAlpha(strip, 9, 11, 255);
  font.SetCodeRange(65, 68);
  ASSERT_TRUE(font.CutGlyphs(strip));
  EXPECT_EQ(font.GetHeight(), 9);
  struct Cell {
    uint32_t code;
    int32_t from, width;
  } cells[] = {{65, 1, 3}, {66, 4, 5}, {67, 9, 5}};
  for (const Cell& c : cells) {
    CFrame* glyph = font.GetCachedGlyph(c.code);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->GetWidth(), c.width) << c.code;
    EXPECT_EQ(glyph->GetHeight(), 11);
    EXPECT_EQ(glyph->GetYOffset(), -2);
    ExpectCutFrom(*glyph, c.from);
  }
  // The strip is used up: an empty frame of the cell width (14 / 4).
  CFrame* rest = font.GetCachedGlyph(68);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->GetWidth(), 3);
  EXPECT_EQ(rest->GetHeight(), 11);
  EXPECT_EQ(rest->GetBitDepth(), 32);
  const size_t bytes = 3 * 11 * 4;
  EXPECT_EQ(std::count(rest->GetPixels(), rest->GetPixels() + bytes, 0), static_cast<ptrdiff_t>(bytes));
}

TEST_F(FontBitmapTest, SeparatorStripWithoutColumnMarkers) {
  CFrame strip;
  MakeStrip(strip, 20, 10, 0);
  SetAlpha(strip, 6, 9, 255);
  font.SetCodeRange(48, 49);
  ASSERT_TRUE(font.CutGlyphs(strip));
  EXPECT_EQ(font.GetHeight(), 9);
  EXPECT_EQ(font.GetCachedGlyph(48)->GetYOffset(), 0);
  EXPECT_EQ(font.GetCachedGlyph(48)->GetWidth(), 5);
  EXPECT_EQ(font.GetCachedGlyph(49)->GetWidth(), 14);
  // Unload keeps the cut glyphs.
  font.Unload();
  EXPECT_NE(font.GetCachedGlyph(48), nullptr);
  EXPECT_EQ(font.GetHeight(), 9);
}

// Made in the editor and never saved: no file name, so no strip, no glyphs,
// and the TrueType face is never opened.
TEST_F(FontBitmapTest, FontWithoutFileNameMeasuresEmpty) {
  font.ResetToDefaults();
  EXPECT_EQ(font.GetGlyph('A'), nullptr);
  EXPECT_EQ(font.GetTextWidth(CString("ABC")), 0);
  EXPECT_EQ(font.GetCharWidth(300), 0);
  EXPECT_EQ(font.GetFace(), nullptr);
  EXPECT_TRUE(font.AreGlyphsCut());
}

TEST_F(FontBitmapTest, SavedProperties) {
  CClassInfo* info = CFontBitmap::SGetClassInfo();
  const char* names[] = {"Bitmap/First ASCII", "Bitmap/Last ASCII", "Load/Fixed Width", "Height Without Decenders"};
  const uint32_t own = info->GetCount() - CFont::SGetClassInfo()->GetCount();
  ASSERT_EQ(own, 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    CProperty* property = info->GetProperty(CFont::SGetClassInfo()->GetCount() + i);
    CString path = property->GetCategory();
    if (!path.IsEmpty()) path.AppendText("/");
    path.AppendText(property->GetName());
    EXPECT_STREQ(path.GetText(), names[i]);
    EXPECT_EQ(property->GetEditorMode(), i == 3 ? EDIT_HIDDEN : EDIT_EDITABLE);
  }
  font.ResetToDefaults();
  EXPECT_EQ(font.GetFirstCode(), 32);
  EXPECT_EQ(font.GetLastCode(), 125);
  EXPECT_FALSE(font.IsFixedWidth());
}
