// Line fitting, wrapping and justified paragraphs over a font whose
// characters are 10 pixels wide and whose lines advance by 20.
#include <gtest/gtest.h>

#include <string>

#include "graphics/fonts/font.h"
#include "tests/graphics/support/fixed_width_font.h"

namespace {

std::string Text(const CString& text) { return std::string(text.GetText(), static_cast<size_t>(text.GetLength())); }

class TextLayoutTest : public ::testing::Test {
 protected:
  CFixedWidthFont font;
};

TEST_F(TextLayoutTest, FitLineCases) {
  struct Case {
    const char* text;
    int32_t width;
    bool force;
    int32_t count;
    const char* line;
  } cases[] = {
      {"ab cd", 35, false, 3, "ab"},                  // the blank belongs to the first word
      {"abc", 30, false, 0, ""},                      // a word as wide as the line does not fit
      {"aaaaaa", 30, true, 2, "aa"},                  // forced: the sum stays below the width
      {"aaaaaa", 30, false, 0, ""},                   // no force, no break
      {"\nab", 100, false, 1, ""},                    // a leading line end is a line of its own
      {"ab cd ef gh", -1, false, 11, "ab cd ef gh"},  // a negative width takes all
      {"ab\ncd", 1000, false, 3, "ab"},               // a line feed ends the line and counts
      {"ab  cd", 1000, false, 6, "ab  cd"},           // a run of blanks is one-blank words
      {"abcd\nx", 30, true, 0, ""},                   // a too-wide word ending the line is not cut
      {"ab cdef", 55, true, 3, "ab"},                 // force only when nothing fits whole
      {"", 100, true, 0, ""},
  };
  for (const Case& c : cases) {
    CString line;
    EXPECT_EQ(font.FitLine(CString(c.text), c.width, &line, c.force), c.count) << c.text;
    EXPECT_EQ(Text(line), c.line) << c.text;
  }
}

TEST_F(TextLayoutTest, WrapKeepsEmptyLinesAndStopsAtALineThatTakesNothing) {
  EXPECT_EQ(Text(font.WrapText("a\n\nb", 20)), "a\n\nb");
  EXPECT_EQ(Text(font.WrapText("aaa bbb ccc", 65)), "aaa\nbbb\nccc");
  EXPECT_EQ(font.CountWrappedLines("aaa bbb ccc", 65), 3);
  EXPECT_EQ(Text(font.WrapText("abc", 5)), "");  // no character fits
  EXPECT_EQ(font.CountWrappedLines("abc", 5), 0);
  // A long word is cut where it no longer fits.
  EXPECT_EQ(Text(font.WrapText("aaaaaaa", 35)), "aaa\naaa\na");
  // 16-bit text stays 16-bit and whole.
  CString wide(u"\u0416\u0416 \u0416");
  const CString wrapped = font.WrapText(wide, 35);
  ASSERT_TRUE(wrapped.IsWide());
  EXPECT_EQ(wrapped.Compare(CString(u"\u0416\u0416\n\u0416")), 0);
}

TEST_F(TextLayoutTest, WrappedTextDrawsEachLineAndMeasuresWithoutAFrame) {
  GlyphLogFrame frame;
  EXPECT_EQ(font.DrawWrappedText(&frame, 7, 3, CString("ab cd"), 35, 4, kJustifyLeft), 2 * (20 + 4));
  ASSERT_EQ(frame.targets.size(), 4u);
  EXPECT_EQ(frame.targets[0].left, 7);
  EXPECT_EQ(frame.targets[0].top, 3);
  EXPECT_EQ(frame.targets[2].left, 7);  // the second line starts at x again
  EXPECT_EQ(frame.targets[2].top, 27);
  EXPECT_EQ(font.DrawWrappedText(nullptr, 0, 0, CString("ab cd"), 35, 4, kJustifyLeft), 48);
}

TEST_F(TextLayoutTest, JustifiedLinesAndEmptyParagraphs) {
  GlyphLogFrame frame;
  // Left, centre and right lines in a box 100 wide at x 50.
  struct Case {
    int32_t justification;
    int32_t firstLeft;
  } cases[] = {{kJustifyLeft, 50}, {kJustifyCenter, 100 - 10}, {kJustifyRight, 150 - 20}};
  for (const Case& c : cases) {
    frame.targets.clear();
    EXPECT_EQ(font.DrawJustifiedText(frame, 50, 0, CString("ab"), 100, 2, c.justification, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(frame.targets.size(), 2u);
    EXPECT_EQ(frame.targets[0].left, c.firstLeft) << c.justification;
  }
  // An empty paragraph in the middle takes no line and no height.
  frame.targets.clear();
  EXPECT_EQ(font.DrawJustifiedText(frame, 0, 0, CString("a\n\nb\n"), 100, 2, 0, 0, 0, 0, 0, 0), 2);
  ASSERT_EQ(frame.targets.size(), 2u);
  EXPECT_EQ(frame.targets[1].top, 22);
}

TEST_F(TextLayoutTest, NarrowFirstLineThatTakesNothingIsAnEmptyLine) {
  GlyphLogFrame frame;
  // First line 100 - 20 = 80 wide, the word 90 wide: it goes to the second
  // line, at the following left margin 5.
  EXPECT_EQ(font.DrawJustifiedText(frame, 0, 0, CString("aaaaaaaaa"), 100, 2, 0, 20, 0, 0, 5, 0), 2);
  ASSERT_EQ(frame.targets.size(), 9u);
  EXPECT_EQ(frame.targets[0].left, 5);
  EXPECT_EQ(frame.targets[0].top, 22);
  const CString text("aaaaaaaaa");
  EXPECT_EQ(font.GetLayoutHeight(&text, 100, 2, 0, 20, 0, 0, 5, 0), 2 * 20 + 2);
  EXPECT_EQ(font.GetLayoutWidth(&text, 100, 2, 0, 20, 0, 0, 5, 0), 95);
}

TEST_F(TextLayoutTest, LayoutExtentsByJustification) {
  const CString text("ab cd");  // lines "ab" and "cd" at width 35
  EXPECT_EQ(font.GetLayoutWidth(&text, 35, 0, kJustifyLeft, 3, 0, kJustifyLeft, 3, 0), 20 + 3);
  EXPECT_EQ(font.GetLayoutWidth(&text, 35, 0, kJustifyCenter, 0, 0, kJustifyCenter, 0, 0), (35 + 20) / 2);
  EXPECT_EQ(font.GetLayoutWidth(&text, 35, 0, kJustifyRight, 0, 0, kJustifyRight, 0, 0), 35);
  EXPECT_EQ(font.GetLayoutHeight(&text, 35, 3, 0, 0, 0, 0, 0, 0), 2 * 20 + 3);
}

TEST_F(TextLayoutTest, LayoutHeightOfAnEmptyTextIsMinusTheSpacing) {
  const CString empty;
  EXPECT_EQ(font.GetLayoutHeight(&empty, 100, 2, 0, 0, 0, 0, 0, 0), -2);
  EXPECT_EQ(font.GetLayoutWidth(&empty, 100, 2, 0, 0, 0, 0, 0, 0), 0);
}

TEST_F(TextLayoutTest, LayoutCacheHitsOnlyTheSameTextObjectContentAndParameters) {
  CString text("ab cd ef");
  const int32_t height = font.GetLayoutHeight(&text, 35, 2, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(height, 3 * 20 + 2 * 2);
  EXPECT_EQ(font.GetLayoutCount(), 1u);
  const uint32_t requests = font.glyphRequests;
  // Same object, content and parameters: answered from the cache, measuring
  // nothing; the width comes from the same layout.
  EXPECT_EQ(font.GetLayoutHeight(&text, 35, 2, 0, 0, 0, 0, 0, 0), height);
  EXPECT_EQ(font.GetLayoutWidth(&text, 35, 2, 0, 0, 0, 0, 0, 0), 20);
  EXPECT_EQ(font.GetLayoutCount(), 1u);
  EXPECT_EQ(font.glyphRequests, requests);
  // Content changed in place: recomputed.
  text.AppendText(" gh");
  EXPECT_EQ(font.GetLayoutHeight(&text, 35, 2, 0, 0, 0, 0, 0, 0), 4 * 20 + 3 * 2);
  EXPECT_EQ(font.GetLayoutCount(), 2u);
  // Another object with equal content, or another parameter: recomputed.
  const CString copy("ab cd ef gh");
  font.GetLayoutHeight(&copy, 35, 2, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(font.GetLayoutCount(), 3u);
  font.GetLayoutHeight(&copy, 35, 2, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(font.GetLayoutCount(), 4u);
  // Alternating two texts recomputes every time.
  font.GetLayoutHeight(&text, 35, 2, 0, 0, 0, 0, 0, 0);
  font.GetLayoutHeight(&copy, 35, 2, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(font.GetLayoutCount(), 6u);
}

}  // namespace
