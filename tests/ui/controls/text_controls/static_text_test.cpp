// Labels: their layout for one line, several lines and wrapped text, their
// justified drawing and the accelerator they lend to the next field;
// separators and the rectangle overlap test.
#include "ui/controls/text_controls/static_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/ui/controls/control_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/scrolling/slider.h"

namespace {

using controltest::kBevel;
using controltest::kFontHeight;
using controltest::kGlyphWidth;
using controltest::Only;

using Strings = std::vector<std::string>;

// "x,y" of each blit's target.
Strings BlitTargets(const Strings& calls) {
  Strings targets;
  for (const std::string& call : Only(calls, "Blit")) {
    int sl, st, sr, sb, tl, tt, tr, tb;
    if (std::sscanf(call.c_str(), "Blit (%d,%d,%d,%d) (%d,%d,%d,%d)", &sl, &st, &sr, &sb, &tl, &tt, &tr, &tb) == 8)
      targets.push_back(std::to_string(tl) + "," + std::to_string(tt));
  }
  return targets;
}

class StaticTextTest : public controltest::ControlTest {
 protected:
  static int32_t Width(int chars) { return chars * kGlyphWidth; }
  static constexpr int32_t kLineHeight = kFontHeight + 2 * kBevel + 2;
};

TEST_F(StaticTextTest, SingleLineGrowsButNeverShrinksUntilANewFont) {
  CJStaticText label(root, "Name");
  EXPECT_EQ(label.GetWidth(), Width(4) + 2 * kBevel);
  EXPECT_EQ(label.GetHeight(), kLineHeight);
  EXPECT_FALSE(label.IsMultiLine());

  label.SetText(CString("Hi"));
  EXPECT_EQ(label.GetWidth(), Width(4) + 2 * kBevel);
  label.SetText(CString("Much longer"));
  EXPECT_EQ(label.GetWidth(), Width(11) + 2 * kBevel);
  label.SetText(CString("A"));
  EXPECT_EQ(label.GetWidth(), Width(11) + 2 * kBevel);
  label.SetFont(font.get());
  EXPECT_EQ(label.GetWidth(), Width(1) + 2 * kBevel);
  EXPECT_EQ(label.GetHeight(), kLineHeight);

  CJStaticText empty(root, "");
  EXPECT_EQ(empty.GetWidth(), Width(3) + 2 * kBevel);

  // Without auto-size a new text leaves the size alone.
  CJStaticText fixed(root, "A");
  fixed.SetAutoSize(false);
  fixed.SetText(CString("Much longer"));
  EXPECT_EQ(fixed.GetWidth(), Width(1) + 2 * kBevel);
}

TEST_F(StaticTextTest, MultiLineAndWrappedTextsTakeTheirSizeAndObeyTheHeightLimit) {
  CJStaticText lines(root, "AB\nABCD");
  EXPECT_TRUE(lines.IsMultiLine());
  // Each line advances by the line advance plus 2 x (height / 5).
  EXPECT_EQ(lines.GetWidth(), Width(4) + 2 * kBevel + 2);
  EXPECT_EQ(lines.GetHeight(), 2 * (kFontHeight + 4) + 2 * kBevel + 2);
  lines.SetWrapSize(-1, 25);
  EXPECT_EQ(lines.GetHeight(), 25);

  // A wrap width of 50 leaves 40 for the text: one word of three per line,
  // lines spaced by the bevel.
  CJStaticText wrapped(root, "AAA BBB CCC");
  wrapped.SetWrapSize(50, -1);
  EXPECT_FALSE(wrapped.IsMultiLine());
  EXPECT_EQ(wrapped.GetHeight(), 3 * kFontHeight + 2 * kBevel + 2 * kBevel + 2);
  EXPECT_LE(wrapped.GetWidth(), 50);
  wrapped.SetWrapSize(50, 30);
  EXPECT_EQ(wrapped.GetHeight(), 30);
}

TEST_F(StaticTextTest, JustificationPlacesTheTextInsideTheBevel) {
  // 60 wide at (10, 20): "AB" is 12 wide, "ABCD" 24.
  struct Case {
    int justification;
    const char* text;
    Strings glyphs;  // the first glyph of each line
  };
  const Case cases[] = {
      {0, "AB", {"14,25"}},
      {1, "AB", {"34,25"}},
      {2, "AB", {"53,25"}},
      {0, "AB\nABCD", {"14,25", "14,39"}},
      {2, "AB\nABCD", {"53,25", "41,39"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.justification) + " " + c.text);
    auto* label = Add(new CJStaticText(root, c.text), 10, 20);
    label->SetTextJustification(c.justification);
    label->SetSize(60, 40);
    const Strings glyphs = BlitTargets(DrawCalls());
    Strings firsts;
    // Each line's glyphs share a row; keep the first of each row.
    std::string row;
    for (const std::string& glyph : glyphs) {
      const std::string y = glyph.substr(glyph.find(',') + 1);
      if (y != row) firsts.push_back(glyph);
      row = y;
    }
    EXPECT_EQ(firsts, c.glyphs);
    delete label;
  }
}

TEST_F(StaticTextTest, ALabelLendsItsAcceleratorToAFieldThatWantsNoneOfItsOwn) {
  auto* label = Add(new CJStaticText(root, "Speed"), 0, 0);
  auto* slider = Add(new CJSlider(root, 10, 0), 0, 30);
  EXPECT_TRUE(label->WantsAutoAccelerator());
  root->AssignAcceleratorKeys();
  EXPECT_EQ(label->GetAcceleratorKey(), 'S');
  root->BringChildToFront(label);
  EXPECT_TRUE(root->OnAltKey('s'));
  EXPECT_EQ(root->GetFirstChild(), slider);

  // A button wants a letter of its own, a window that is no tab stop takes
  // none, and a label with nothing behind it lends nothing.
  enum Next { kButton, kPlain, kNothing };
  for (Next next : {kButton, kPlain, kNothing}) {
    SCOPED_TRACE(static_cast<int>(next));
    CJWindow panel(nullptr, "");
    auto* name = new CJStaticText(&panel, "Name");
    panel.AddChild(name, 0, nullptr, 0, 0, kPlaceNoGrow);
    if (next == kButton) panel.AddChild(new CJButton(&panel, "Go", nullptr), 0, nullptr, 0, 0, kPlaceNoGrow);
    if (next == kPlain) panel.AddChild(new CJWindow(&panel, "Plain"), 0, nullptr, 0, 0, kPlaceNoGrow);
    EXPECT_FALSE(name->WantsAutoAccelerator());
  }
}

TEST_F(StaticTextTest, SeparatorsStretchWithTheirParentOrKeepTheirRequestedSize) {
  auto* panel = Add(new CJWindow(root, ""), 0, 0);
  panel->SetRectXYWH(0, 0, 100, 50);
  auto* line = new CJSeparator(panel, 0, 1);
  panel->AddChild(line, 0, nullptr, 0, 0, kPlaceNoGrow);
  line->MoveTo(30, 20);
  EXPECT_EQ(line->GetRect(), (Rect{1, 20, 99, 21}));
  panel->SetRectXYWH(0, 0, 200, 60);
  EXPECT_EQ(line->GetRect(), (Rect{1, 20, 199, 21}));

  auto* bar = new CJSeparator(panel, 30, 0);
  panel->AddChild(bar, 0, nullptr, 0, 0, kPlaceNoGrow);
  EXPECT_EQ(bar->GetRect(), (Rect{0, 1, 30, 59}));

  CJSeparator fixed(nullptr, 5, 7);
  EXPECT_EQ(fixed.GetRect(), (Rect{0, 0, 5, 7}));
  CJSeparator alone(nullptr, 0, 0);
  EXPECT_EQ(alone.GetRect(), (Rect{1, 1, 3, 3}));

  // A one-pixel separator is a line in the focus colour, a thicker one a
  // bevel.
  const Strings calls = DrawCalls();
  EXPECT_EQ(Only(calls, "DrawLine"), Strings{"DrawLine 1,20-198,20 rgba(96,86,79,255)"});
  EXPECT_EQ(Only(calls, "FillRect").front(), "FillRect (0,1,30,2) rgba(0,0,0,128)");
}

TEST(RectsOverlap, SharedPixelsOnly) {
  struct Case {
    Rect a;
    Rect b;
    bool overlap;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, true},   {{0, 0, 10, 10}, {10, 0, 20, 10}, false},
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false}, {{0, 0, 10, 10}, {9, 9, 10, 10}, true},
      {{0, 0, 10, 10}, {2, 2, 2, 8}, false},    {{-5, -5, 0, 0}, {-1, -1, 3, 3}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectsOverlap(c.a, c.b), c.overlap);
    EXPECT_EQ(RectsOverlap(c.b, c.a), c.overlap);
  }
}

}  // namespace
