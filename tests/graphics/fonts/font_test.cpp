/*
 * Checks CFont against real DejaVu outlines, from single glyphs and their cache up to measured and
 * drawn text. Each case starts with a font reset to its defaults on a 32-bit screen. Measuring and
 * drawing create glyphs as a side effect, while GetCachedGlyph only looks, so the order of calls
 * inside a case matters. Drawn text is judged by the target rectangles that a recording frame
 * collects, and expected positions are built from the font's own measured widths, not from fixed
 * pixel numbers.
 */
#include "graphics/fonts/font.h"

#include <string>
#include <vector>

#include "graphics/fonts/font_face.h"
#include "objects/classes/class_info.h"
#include "objects/properties/property.h"
#include "tests/graphics/fonts/font_fixture.h"
#include "tests/graphics/support/call_log_frame.h"

namespace {

// Logs each blit's target rectangle and blit type.
class BlitLogFrame : public CCallLogFrame {
 public:
  struct Call {
    Rect target;
    int32_t width;
    BlitType* type;
  };
  std::vector<Call> blits;
  // Copies the rectangle before forwarding, so the log keeps the value as passed even if the
  // caller reuses its Rect for the next glyph. targetRect must not be null here.
  bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override {
    blits.push_back({*targetRect, source.GetWidth(), blitType});
    return CCallLogFrame::Blit(source, sourceRect, targetRect, blitType);
  }
};

class CFontTest : public FontTest {
 protected:
  // The font member is constructed before SetUp runs, when the catalog and blit types are not yet
  // filled. Resetting after the base SetUp lets the defaults refer to this case's entries.
  void SetUp() override {
    FontTest::SetUp();
    font.ResetToDefaults();
  }
  // Also makes and caches the glyph for codes from 20 up; several cases rely on that before
  // calling GetCachedGlyph.
  int32_t Width(uint32_t code) { return font.GetCharWidth(code); }
  CFont font;
};

}  // namespace

TEST_F(CFontTest, SavedPropertiesAndDefaults) {
  CClassInfo* info = CFont::SGetClassInfo();
  const char* names[] = {"Font Family", "Blit Type", "Generated Color", "Point Size", "Generate All Caps"};
  // Inherited properties come first, so the font's own five sit at base + 0 to base + 4.
  const uint32_t base = CObject::SGetClassInfo()->GetCount();
  ASSERT_EQ(info->GetCount(), base + 5);
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_STREQ(info->GetProperty(base + i)->GetName(), names[i]);
    EXPECT_EQ(info->GetProperty(base + i)->GetEditorMode(), EDIT_EDITABLE);
  }
  EXPECT_EQ(font.GetFontFamily(), FamilyOf("!default.ttf"));
  // Index 1 is "Transparent Mask", the second type the fixture registers.
  EXPECT_EQ(font.GetBlitTypeIndex(), 1);
  EXPECT_EQ(font.GetBlitType(), &m_Mask);
  EXPECT_FLOAT_EQ(font.GetPointSizeValue(), 12.0f);
  EXPECT_FALSE(font.GetAllCaps());
  CString text;
  info->GetProperty(base + 2)->ToString(&font, text);
  EXPECT_STREQ(text.GetText(), "255,255,255,255");
  // The family is held as a catalog index but written as the file's path, so the text does not
  // depend on catalog order.
  info->GetProperty(base + 0)->ToString(&font, text);
  EXPECT_STREQ(text.GetText(), "Resources/!default.ttf");
  // The list also answers to this name, which is none of the five above.
  EXPECT_NE(info->GetPropertyList()->Find("OriginalPointSize"), nullptr);
}

TEST_F(CFontTest, GlyphTableGrowsToTheCodeAndCodesPast16BitsMakeNothing) {
  EXPECT_EQ(font.GetGlyphTableSize(), 256u);
  ASSERT_NE(font.GetGlyph(300), nullptr);
  // The table grows to code + 1 entries, here 300 + 1, and the slots in between stay empty.
  EXPECT_EQ(font.GetGlyphTableSize(), 301u);
  for (uint32_t code = 256; code < 300; ++code) EXPECT_EQ(font.GetCachedGlyph(code), nullptr) << code;
  // The code is refused, not cut to its low 16 bits, which would give 0x41, 'A'.
  EXPECT_EQ(font.GetGlyph(0x10041), nullptr);
  EXPECT_EQ(font.GetGlyphTableSize(), 301u);
  // 8- and 16-bit requests keep their low bits.
  CFrame* low8 = font.GetGlyph8(0x141);
  // 0x141 & 0xFF is 0x41, 'A'.
  EXPECT_EQ(low8, font.GetCachedGlyph('A'));
  CFrame* low16 = font.GetGlyph16(0x10141);
  EXPECT_EQ(low16, font.GetCachedGlyph(0x141));
}

TEST_F(CFontTest, AllCapsSharesTheCapitalGlyph) {
  font.SetAllCaps(true);
  CFrame* lower = font.GetGlyph('a');
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower, font.GetGlyph('A'));
  // The code is capitalised before the lookup, so the slot of 'a' is never filled.
  EXPECT_EQ(font.GetCachedGlyph('a'), nullptr);
  EXPECT_NE(font.GetGlyph('1'), nullptr);
}

// The limit is decimal 20, not the blank at 32: code 20 is still a control code, yet it has a
// glyph and a width.
TEST_F(CFontTest, CodesBelowTwentyHaveNoWidthAndNoGlyph) {
  EXPECT_EQ(Width(19), 0);
  EXPECT_EQ(font.GetCachedGlyph(19), nullptr);
  EXPECT_EQ(font.GetGlyphOrNull(9), nullptr);
  EXPECT_EQ(font.GetCachedGlyph(9), nullptr);
  EXPECT_GT(Width(20), 0);
  EXPECT_NE(font.GetCachedGlyph(20), nullptr);
  // Widths are glyph frame widths.
  const int32_t w = Width('W');
  EXPECT_EQ(w, font.GetCachedGlyph('W')->GetWidth());
  // The tab adds nothing to the sum.
  EXPECT_EQ(font.GetTextWidth(CString("W\tW")), 2 * Width('W'));
  EXPECT_EQ(font.GetTextWidth(CString("WWW"), 2), 2 * Width('W'));
  EXPECT_EQ(font.GetCStringWidth("iW", -1), Width('i') + Width('W'));
  EXPECT_EQ(font.GetTextWidth(CString(u"W\u20ac")), Width('W') + Width(0x20AC));
}

// The first call returns the bare ascender but leaves 'A' cached. Later calls add the Y offset of
// the lowest-coded cached glyph, which is negative for 'A', so the advance shrinks. Caching the
// blank, 32 against 65, then takes over from 'A'.
TEST_F(CFontTest, LineAdvanceBeforeAndAfterTheFirstGlyph) {
  const int32_t first = font.GetLineAdvance();
  ASSERT_NE(font.GetFace(), nullptr);
  const int32_t ascender = font.GetFace()->GetRecordedAscender();
  EXPECT_GT(ascender, 0);
  EXPECT_EQ(first, ascender);
  EXPECT_EQ(font.GetHeight(), ascender);
  CFrame* a = font.GetCachedGlyph('A');
  ASSERT_NE(a, nullptr);
  EXPECT_LT(a->GetYOffset(), 0);
  EXPECT_EQ(font.GetLineAdvance(), ascender + a->GetYOffset());
  // The lowest-coded glyph decides.
  font.GetGlyph(' ');
  EXPECT_EQ(font.GetLineAdvance(), ascender + font.GetCachedGlyph(' ')->GetYOffset());
}

TEST_F(CFontTest, TextHeightsAndWidthsOfLines) {
  // The result is dropped on purpose: this call caches 'A', so the next one gives the settled
  // advance.
  font.GetLineAdvance();
  const int32_t line = font.GetLineAdvance();
  EXPECT_EQ(font.GetTextHeight(CString(""), 3), line + 3);
  // A line end at the close of the text opens one more line here, so this counts three;
  // DrawMultiLineText counts only two for such text.
  EXPECT_EQ(font.GetTextHeight("a\nb\n", 2), 3 * (line + 2));
  EXPECT_EQ(font.GetMultiLineTextWidth(""), 0);
  EXPECT_EQ(font.GetMultiLineTextWidth("ab\nWWW\nc"), font.GetTextWidth(CString("WWW")));
  EXPECT_EQ(font.GetPointSize(), 12);
  font.SetPointSizeValue(12.2f);
  // The whole-number size is rounded up.
  EXPECT_EQ(font.GetPointSize(), 13);
}

TEST_F(CFontTest, DrawTextPlacesGlyphsByJustification) {
  const CString text("AV");
  const int32_t wa = Width('A'), wv = Width('V');
  const int32_t top = font.GetCachedGlyph('A')->GetYOffset();
  // With widths 10 and 9, centred text would start at 100 - 19 / 2 = 91 and right-justified text
  // at 81. The unknown value 7 falls back to left.
  struct Case {
    int32_t justification;
    int32_t start;
  } cases[] = {{kJustifyLeft, 100}, {kJustifyCenter, 100 - (wa + wv) / 2}, {kJustifyRight, 100 - wa - wv},
               {7, 100}};
  for (const Case& c : cases) {
    BlitLogFrame frame;
    font.DrawText(frame, 100, 40, text, c.justification, 0);
    ASSERT_EQ(frame.blits.size(), 2u) << c.justification;
    EXPECT_EQ(frame.blits[0].target, (Rect{c.start, 40 + top, c.start + wa, 40 + top + font.GetCachedGlyph('A')->GetHeight()}));
    EXPECT_EQ(frame.blits[1].target.left, c.start + wa);
    EXPECT_EQ(frame.blits[0].type, &m_Mask);
  }
}

TEST_F(CFontTest, FixedWidthCellsCentreEachGlyph) {
  const int32_t cell = Width('M');
  const int32_t wi = Width('i'), wl = Width('l');
  ASSERT_GT(cell, wi);
  BlitLogFrame frame;
  font.DrawText(frame, 200, 0, CString("il"), kJustifyCenter, 'M');
  ASSERT_EQ(frame.blits.size(), 2u);
  // Two cells centred on 200 reach one cell to each side; each glyph is then centred in its own
  // cell.
  const int32_t start = 200 - cell;
  EXPECT_EQ(frame.blits[0].target.left, start + (cell - wi) / 2);
  EXPECT_EQ(frame.blits[1].target.left, start + cell + (cell - wl) / 2);
  // A code below 32 is not counted for the cell start.
  BlitLogFrame right;
  font.DrawText(right, 200, 0, CString("i\x14l"), kJustifyRight, 'M');
  // Code 20 is still blitted, so there are three blits although the start allows for two cells.
  ASSERT_EQ(right.blits.size(), 3u);
  EXPECT_EQ(right.blits[0].target.left, 200 - 2 * cell + (cell - wi) / 2);
}

TEST_F(CFontTest, ControlCodesNeitherDrawNorAdvance) {
  BlitLogFrame frame;
  font.DrawText(frame, 10, 0, CString("A\tB"), kJustifyLeft, 0);
  ASSERT_EQ(frame.blits.size(), 2u);
  EXPECT_EQ(frame.blits[1].target.left, 10 + Width('A'));
  // 8-bit text still fetches the control code's glyph; 16-bit text does not.
  EXPECT_NE(font.GetCachedGlyph('\t'), nullptr);
  // A fresh font has an empty cache, so a glyph for code 8 could only come from this 16-bit draw.
  CFont wide;
  wide.ResetToDefaults();
  BlitLogFrame other;
  wide.DrawText(other, 10, 0, CString(u"A\u0008B"), kJustifyLeft, 0);
  EXPECT_EQ(other.blits.size(), 2u);
  EXPECT_EQ(wide.GetCachedGlyph(8), nullptr);
  // Empty text draws nothing.
  BlitLogFrame none;
  font.DrawText(none, 0, 0, CString(""), kJustifyCenter, 'M');
  EXPECT_TRUE(none.blits.empty());
}

TEST_F(CFontTest, MultiLineTextAndNumbers) {
  font.GetLineAdvance();  // makes 'A', which the advance includes from then on
  const int32_t advance = font.GetLineAdvance();
  BlitLogFrame frame;
  int32_t endY = 0;
  // The closing line end adds no line, while the empty line in "x\n\ny" below does count.
  EXPECT_EQ(font.DrawMultiLineText(frame, 5, 20, "ab\ncd\n", 4, kJustifyLeft, &endY), 2);
  EXPECT_EQ(endY, 20 + 2 * (advance + 4));
  EXPECT_EQ(frame.blits.size(), 4u);
  EXPECT_EQ(font.DrawMultiLineText(frame, 5, 20, "", 4, kJustifyLeft, &endY), 0);
  // With no lines drawn, endY is still written, as the starting y.
  EXPECT_EQ(endY, 20);
  EXPECT_EQ(font.DrawMultiLineText(frame, 5, 20, CString("x\n\ny"), 0, kJustifyLeft, nullptr), 3);

  BlitLogFrame number;
  font.DrawNumber(number, 50, 0, -42, kJustifyRight);
  ASSERT_EQ(number.blits.size(), 3u);
  // The minus sign is a glyph too, and the last digit ends exactly at x.
  EXPECT_EQ(number.blits[2].target.right, 50);
}

TEST_F(CFontTest, SizeChangesDropGlyphsBlitTypeAndColourDoNot) {
  CClassInfo* info = CFont::SGetClassInfo();
  const uint32_t base = CObject::SGetClassInfo()->GetCount();
  font.GetGlyph('A');
  info->GetProperty(base + 1)->FromString(&font, CString("Normal"), nullptr);
  EXPECT_EQ(font.GetBlitType(), &m_Normal);
  info->GetProperty(base + 2)->FromString(&font, CString("10,20,30,40"), nullptr);
  EXPECT_NE(font.GetCachedGlyph('A'), nullptr);
  // A new glyph takes the colour with alpha 255, and so does the stored one.
  CFrame* b = font.GetGlyph('B');
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(font.GetGeneratedColor().alpha, 255);
  bool coloured = false;
  for (int32_t i = 0; i < b->GetWidth() * b->GetHeight(); ++i) {
    const uint8_t* p = b->GetPixels() + i * 4;
    // Pixels are stored blue, green, red, alpha, so the text "10,20,30" appears as bytes 30, 20,
    // 10. Only covered pixels are looked at.
    if (p[3]) coloured = coloured || (p[0] == 30 && p[1] == 20 && p[2] == 10);
  }
  EXPECT_TRUE(coloured);

  info->GetProperty(base + 3)->FromString(&font, CString("20"), nullptr);
  EXPECT_EQ(font.GetCachedGlyph('A'), nullptr);
  EXPECT_EQ(font.GetFace(), nullptr);
  EXPECT_EQ(font.GetGlyphTableSize(), 256u);
  // The glyph is made again before each change; otherwise the empty slot checked afterwards would
  // prove nothing.
  font.GetGlyph('A');
  info->GetProperty(base + 4)->FromString(&font, CString("1"), nullptr);
  EXPECT_EQ(font.GetCachedGlyph('A'), nullptr);
  font.GetGlyph('A');
  info->GetProperty(base + 0)->FromString(&font, CString("Mono.ttf"), nullptr);
  EXPECT_EQ(font.GetCachedGlyph('A'), nullptr);
  EXPECT_EQ(font.GetFontFamily(), FamilyOf("Mono.ttf"));
  // The mono face renders equal advances.
  EXPECT_EQ(Width('i'), Width('n'));
}

TEST_F(CFontTest, PropertyWindowHookClosesTheFaceButKeepsGlyphs) {
  // Measuring the height opens the face and caches 'A', which the checks below need.
  const int32_t height = font.GetHeight();
  font.AddEditorExtras(nullptr);
  EXPECT_EQ(font.GetFace(), nullptr);
  EXPECT_NE(font.GetCachedGlyph('A'), nullptr);
  EXPECT_EQ(font.GetHeight(), height);
  // 'Q' is not cached yet, so making it has to open the face again.
  EXPECT_NE(font.GetGlyph('Q'), nullptr);
  EXPECT_NE(font.GetFace(), nullptr);
}

// Glyphs go through the load-time chain: on a 16-bit screen they become
// run-length coded 16-bit frames of the same size and hot spot; the coder
// does not code for 32-bit screens, where glyphs stay plain with alpha.
TEST_F(CFontTest, GlyphsAreCodedForTheScreenDepth) {
  CFrame* plain = font.GetGlyph('A');
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetBitDepth(), 32);
  EXPECT_FALSE(IsRunLengthKind(plain->GetFormatFlags()));
  const int32_t width = plain->GetWidth(), height = plain->GetHeight(), top = plain->GetYOffset();
  // Without this the cached 32-bit 'A' would be returned again. Its measures are copied out first,
  // since plain is not to be used after the unload.
  font.Unload();
  SetScreenBitDepth(16);
  CFrame* glyph = font.GetGlyph('A');
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(glyph->GetBitDepth(), 16);
  EXPECT_TRUE(IsRunLengthKind(glyph->GetFormatFlags()));
  EXPECT_EQ(glyph->GetWidth(), width);
  EXPECT_EQ(glyph->GetHeight(), height);
  EXPECT_EQ(glyph->GetYOffset(), top);
}

TEST_F(CFontTest, FontFileThatIsNoFontEndsTheProcess) {
  font.SetFontFamily(FamilyOf("Broken.ttf"));
  // Choosing the family does not end the process; the file is rejected only when the first glyph
  // is requested, so only that call is captured.
  const auto report = testsupport::CaptureFatal([&] { font.GetGlyph('A'); });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, 1);
  EXPECT_EQ(report.text, "Resources/Broken.ttf is not a font file or could not be opened\n  error = 0x0000\n");
}

TEST_F(CFontTest, JustificationList) {
  CStaticTableArray& list = GetJustificationList();
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_STREQ(list.GetItemName(0), "Justify Left");
  EXPECT_STREQ(list.GetItemName(1), "Justify Center");
  EXPECT_STREQ(list.GetItemName(2), "Justify Right");
  EXPECT_EQ(list.GetValue(2), kJustifyRight);
}
