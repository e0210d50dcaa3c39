// The credits text and window: what the file's lines become, where each
// line is drawn as the clock runs, the fades, the loop, the control's frame
// and the dialog's closing.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/proxies/proxy_frame.h"
#include "platform/clock/time.h"
#include "platform/null/null_backend.h"
#include "shell/credits/credits_text.h"
#include "shell/credits/credits_window.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/toolkit_engine.h"
#include "ui/controls/button.h"
#include "ui/window/window.h"

namespace {

constexpr int32_t kFontHeight = 10;
constexpr int32_t kGlyphWidth = 6;
constexpr int32_t kPointSize = 14;
// The area the text model is drawn into in most tests.
constexpr int32_t kAreaWidth = 200;
constexpr int32_t kAreaHeight = 160;
constexpr int32_t kCentre = kAreaWidth / 2;
constexpr int32_t kLogoWidth = 40;
constexpr int32_t kLogoHeight = 30;

// Every character a blank glyph kGlyphWidth wide and one row high.
class FixedFont : public CFont {
 public:
  FixedFont() {
    // Setting the point size drops the height, so it goes first.
    SetPointSizeValue(static_cast<float>(kPointSize));
    SetHeightWithoutDescenders(kFontHeight);
  }
  CFrame* GetGlyph(uint32_t code) override {
    if (code > 0xFF) return nullptr;
    if (CFrame* cached = GetCachedGlyph(code)) return cached;
    auto* glyph = new CFrame;
    glyph->Create(kGlyphWidth, 1, 32);
    glyph->FillBytes(0);
    SetGlyphEntry(code, glyph);
    return glyph;
  }
};

// A frame catalog whose items are made on demand, kLogoWidth x kLogoHeight.
class MadeFrameCatalog : public CFrameCatalog {
 public:
  MadeFrameCatalog() : CFrameCatalog(CFrame::SGetClassInfo()) {}
  CObject* LoadItemFromFile(const char*, const char*, CObject** out) override {
    auto* frame = new CFrame;
    frame->Create(kLogoWidth, kLogoHeight, 16);
    *out = frame;
    return frame;
  }
};

// A call-log frame that answers a chosen bit depth.
class DepthLogFrame : public CCallLogFrame {
 public:
  int32_t depth = 16;
  int32_t GetBitDepth() const override { return depth; }
};

BlitType* Mask() { return GetBlitTypeList().GetValue(kBlitTypeTransparentMask); }
BlitType* BlackBias() { return GetBlitTypeList().GetValue(kBlitTypeBlendBlackBias); }

// One drawn run of glyphs: the left edge of its first glyph, the right edge
// of its last and the top row, from consecutive blits on one row.
struct GlyphRun {
  int32_t left;
  int32_t right;
  int32_t top;
  bool operator==(const GlyphRun&) const = default;
};

void PrintTo(const GlyphRun& r, std::ostream* os) { *os << "[" << r.left << ".." << r.right << " @" << r.top << "]"; }

class CreditsTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::SetUpToolkitEngine();
    CJWindow::ResetGlobals();
    CJWindow::SetDefaultFont(&font);
    logos.AddEntry("Logo");
    target.bounds = Rect{0, 0, kAreaWidth, kAreaHeight};
  }
  void TearDown() override { CJWindow::ResetGlobals(); }

  std::string Write(const std::string& text) {
    dir.WriteFile("Credits.txt", text);
    return dir / "Credits.txt";
  }
  CCreditsText Load(const std::string& text) { return CCreditsText(Write(text).c_str(), &font, &logos); }

  // Draws the text and answers the glyph runs (blits of glyph width that
  // touch each other on one row) and every other call.
  std::vector<GlyphRun> DrawRuns(CCreditsText& text) {
    target.calls.clear();
    target.blitOpacities.clear();
    text.Draw(target);
    return Runs(target.calls);
  }
  static std::vector<GlyphRun> Runs(const std::vector<std::string>& calls) {
    std::vector<GlyphRun> runs;
    for (const std::string& call : calls) {
      int sl, st, sr, sb, l, t, r, b;
      if (std::sscanf(call.c_str(), "Blit (%d,%d,%d,%d) (%d,%d,%d,%d)", &sl, &st, &sr, &sb, &l, &t, &r, &b) != 8)
        continue;
      if (r - l != kGlyphWidth || b - t != 1) continue;
      if (!runs.empty() && runs.back().top == t && runs.back().right == l) {
        runs.back().right = r;
      } else {
        runs.push_back(GlyphRun{l, r, t});
      }
    }
    return runs;
  }
  static std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> kept;
    for (const std::string& call : calls)
      if (call.rfind(prefix, 0) == 0) kept.push_back(call);
    return kept;
  }
  // The top row of the first glyph drawn for a line whose top is y.
  int32_t GlyphTop(int32_t y) { return y + glyphDrop; }
  // Finds how far below a line's top its glyphs land.
  void MeasureGlyphDrop() {
    CCallLogFrame probe;
    probe.bounds = target.bounds;
    font.DrawText(probe, 0, 0, CString("A"), 0, 0);
    const std::vector<GlyphRun> runs = Runs(probe.calls);
    ASSERT_EQ(runs.size(), 1u);
    glyphDrop = runs[0].top;
  }

  FixedFont font;
  MadeFrameCatalog logos;
  DepthLogFrame target;
  testsupport::TempDir dir;
  int32_t glyphDrop = 0;
};

// ---- Loading ----

TEST_F(CreditsTest, LinesAreBuiltByTheirPrefixAndCommentsAreDropped) {
  CCreditsText text = Load(
      "// a comment\r\n"
      "Plain\r\n"
      "\r\n"
      "FRAME:Logo\r\n"
      "FRAME:Missing\r\n"
      "  // not a comment\r\n"
      "_Heading\r\n"
      "Name~Role\r\n"
      "//another\r\n"
      "Last\r\n");
  struct Expected {
    const char* text;
    bool frame;
    int32_t height;
  };
  const Expected expected[] = {
      {"Plain", false, kPointSize},
      {"", false, kPointSize},
      {"Logo", true, kLogoHeight},
      {"Missing", false, kPointSize},
      {"  // not a comment", false, kPointSize},
      {"_Heading", false, kPointSize},
      {"Name~Role", false, kPointSize},
      {"Last", false, kPointSize},
  };
  ASSERT_EQ(text.GetLineCount(), std::size(expected));
  for (uint32_t i = 0; i < text.GetLineCount(); ++i) {
    SCOPED_TRACE(i);
    const CCreditsLine& line = text.GetLine(i);
    EXPECT_STREQ(line.text.GetText(), expected[i].text);
    EXPECT_EQ(line.frame != nullptr, expected[i].frame);
    EXPECT_EQ(line.height, expected[i].height);
  }
}

TEST_F(CreditsTest, AMissingOrCommentOnlyFileDrawsNothing) {
  for (const char* contents : std::vector<const char*>{"// only\r\n// comments\r\n", nullptr}) {
    SCOPED_TRACE(contents ? contents : "missing");
    CCreditsText text = contents ? Load(contents) : CCreditsText((dir / "Nothing.txt").c_str(), &font, &logos);
    EXPECT_EQ(text.GetLineCount(), 0u);
    target.calls.clear();
    text.Draw(target);
    EXPECT_TRUE(target.calls.empty());
  }
}

// ---- Scrolling ----

TEST_F(CreditsTest, TheFirstLineStartsOnTheBottomEdgeAndRisesTwentyPixelsASecond) {
  MeasureGlyphDrop();
  CCreditsText text = Load("AB\r\nCDEF\r\n");
  // Centred: "AB" is 12 wide, "CDEF" 24.
  const int32_t firstTop = kAreaHeight - kPointSize;
  EXPECT_EQ(DrawRuns(text), (std::vector<GlyphRun>{{kCentre - 6, kCentre + 6, GlyphTop(firstTop)}}));

  platform::AdvanceFakeClock(1500);  // 30 pixels: the second line is in
  const int32_t top = firstTop - 30;
  EXPECT_EQ(DrawRuns(text), (std::vector<GlyphRun>{{kCentre - 6, kCentre + 6, GlyphTop(top)},
                                                   {kCentre - 12, kCentre + 12, GlyphTop(top + kPointSize + 2)}}));

  // Half-pixel steps round to the nearest pixel.
  platform::AdvanceFakeClock(75);  // 1.5 pixels
  EXPECT_EQ(DrawRuns(text)[0].top, GlyphTop(top - 2));
}

TEST_F(CreditsTest, AnEmptyLineLeavesAGapOfThePointSizePlusTwo) {
  MeasureGlyphDrop();
  CCreditsText text = Load("A\r\n\r\nB\r\n");
  platform::AdvanceFakeClock(5000);  // 100 pixels up
  const int32_t top = kAreaHeight - kPointSize - 100;
  const std::vector<GlyphRun> runs = DrawRuns(text);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].top, GlyphTop(top));
  EXPECT_EQ(runs[1].top, GlyphTop(top + 2 * (kPointSize + 2)));
}

TEST_F(CreditsTest, AfterTheLastLineLeavesTheTopTheFirstComesBackAtTheBottom) {
  MeasureGlyphDrop();
  CCreditsText text = Load("AB\r\nCD\r\n");
  // The last line's bottom starts at 160 + 16 and must pass below 0.
  const uint32_t toGone = (kAreaHeight + kPointSize + 2 + 1) * 50;
  platform::AdvanceFakeClock(toGone - 50);  // its bottom exactly on 0: still drawn
  std::vector<GlyphRun> runs = DrawRuns(text);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].top, GlyphTop(-kPointSize));

  platform::AdvanceFakeClock(50);
  EXPECT_TRUE(DrawRuns(text).empty());
  EXPECT_EQ(DrawRuns(text), (std::vector<GlyphRun>{{kCentre - 6, kCentre + 6, GlyphTop(kAreaHeight - kPointSize)}}));
}

// ---- Line kinds ----

TEST_F(CreditsTest, MarkedLinesAlignOnTheirFirstMarkerAndALeadingMarkerCentres) {
  MeasureGlyphDrop();
  struct Case {
    const char* line;
    // Relative to the centre, row left out; the two parts of an aligned
    // line meet at the centre, so they show as one run.
    std::vector<GlyphRun> runs;
  };
  const Case cases[] = {
      {"Name~Role", {{-24, 30, 0}}},
      {"A~B~C", {{-6, 24, 0}}},
      {"~Start", {{-18, 18, 0}}},
      {"_Head~ing", {{-30, 24, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CCreditsText text = Load(std::string(c.line) + "\r\n");
    platform::AdvanceFakeClock(3000);
    const int32_t row = GlyphTop(kAreaHeight - kPointSize - 60);
    std::vector<GlyphRun> expected;
    for (const GlyphRun& r : c.runs) expected.push_back(GlyphRun{kCentre + r.left, kCentre + r.right, row});
    EXPECT_EQ(DrawRuns(text), expected);
    EXPECT_TRUE(Only(target.calls, "FillRect").empty());
  }
}

TEST_F(CreditsTest, HeadingsAreCentredWithoutTheirPrefixAndUnderlinedInTheirColour) {
  MeasureGlyphDrop();
  const int32_t top = kAreaHeight - kPointSize - 60;
  const int32_t underline = top + font.GetLineAdvance() + 1;
  struct Case {
    const char* line;
    int32_t depth;
    std::string fill;
  };
  // "Team" is 24 wide: the line runs from centre - 12 to centre + 13.
  const std::string rect = "FillRect (88," + std::to_string(underline) + ",113," + std::to_string(underline + 1) + ") ";
  const Case cases[] = {
      {"_Team", 16, rect + "rgba(156,0,0,255)"},
      {"+Team", 16, rect + "rgba(0,156,0,255)"},
      {"_Team", 8, rect + "rgba(156,0,0,255)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " depth " + std::to_string(c.depth));
    target.depth = c.depth;
    CCreditsText text = Load(std::string(c.line) + "\r\n");
    platform::AdvanceFakeClock(3000);
    EXPECT_EQ(DrawRuns(text), (std::vector<GlyphRun>{{kCentre - 12, kCentre + 12, GlyphTop(top)}}));
    EXPECT_EQ(Only(target.calls, "FillRect"), std::vector<std::string>{c.fill});
  }
}

TEST_F(CreditsTest, FadingHeadingsTakeTheMaskAlphaOrADarkerColourOnPaletteTargets) {
  // The heading enters at the bottom: at 5 pixels up its bottom is 15
  // pixels into the last eighth (20 pixels), so it is a quarter opaque.
  struct Case {
    int32_t depth;
    const char* colour;
  };
  const Case cases[] = {{16, "rgba(156,0,0,64)"}, {8, "rgba(39,0,0,255)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    target.depth = c.depth;
    CCreditsText text = Load("_Team\r\n");
    platform::AdvanceFakeClock(250);
    DrawRuns(text);
    const std::vector<std::string> fills = Only(target.calls, "FillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_NE(fills[0].find(c.colour), std::string::npos) << fills[0];
  }
}

TEST_F(CreditsTest, FramesAreBlitCentredWithTheMaskAndUnknownNamesShowAsText) {
  MeasureGlyphDrop();
  // "_Logo" is a frame too, but its name reads as a heading, and the
  // heading wins: it keeps the frame's height and is drawn as text.
  logos.AddEntry("_Logo");
  CCreditsText text = Load("FRAME:Logo\r\nFRAME:Nowhere\r\nFRAME:_Logo\r\nX\r\n");
  ASSERT_EQ(text.GetLineCount(), 4u);
  EXPECT_NE(text.GetLine(2).frame, nullptr);
  platform::AdvanceFakeClock(5000);
  const int32_t top = kAreaHeight - kLogoHeight - 100;
  const std::vector<GlyphRun> runs = DrawRuns(text);
  const std::vector<std::string> blits = Only(target.calls, "Blit (0,0,40,30)");
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_NE(blits[0].find("(" + std::to_string(kCentre - 20) + "," + std::to_string(top) + ","), std::string::npos)
      << blits[0];
  EXPECT_FLOAT_EQ(target.blitOpacities[0], 1.0f);
  const int32_t second = top + kLogoHeight + 2;
  const int32_t third = second + kPointSize + 2;
  const int32_t fourth = third + kLogoHeight + 2;
  EXPECT_EQ(runs, (std::vector<GlyphRun>{{kCentre - 21, kCentre + 21, GlyphTop(second)},
                                         {kCentre - 12, kCentre + 12, GlyphTop(third)},
                                         {kCentre - 3, kCentre + 3, GlyphTop(fourth)}}));
  EXPECT_EQ(Only(target.calls, "FillRect").size(), 1u);
}

// ---- Fades ----

TEST_F(CreditsTest, LinesFadeInOverTheBottomEighthAndOutOverTheTopEighth) {
  // Area 160 high: the eighths are 20 pixels. One line 14 high; its top
  // starts at 146.
  struct Case {
    uint32_t pixelsUp;
    float opacity;
  };
  const Case cases[] = {
      {0, 0.0f},    // bottom 160: 20 into the last eighth
      {10, 0.5f},   // bottom 150
      {20, 1.0f},   // bottom 140, on the edge of the eighth
      {80, 1.0f},   // middle
      {136, 0.5f},  // top 10
      {146, 0.0f},  // top 0
      {150, 0.0f},  // top -4: clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelsUp);
    CCreditsText text = Load("AB\r\n");
    platform::AdvanceFakeClock(c.pixelsUp * 50);
    DrawRuns(text);
    ASSERT_EQ(target.blitOpacities.size(), 2u);
    EXPECT_FLOAT_EQ(target.blitOpacities[0], c.opacity);
    EXPECT_FLOAT_EQ(Mask()->GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(BlackBias()->GetOpacity(), 1.0f);
  }
}

// ---- The control ----

TEST_F(CreditsTest, TheControlIsSizedByItsFontAndScrollsInsideItsBorder) {
  MeasureGlyphDrop();
  const std::string file = Write("AB\r\n");
  CJWindow root(nullptr, "root");
  root.SetRectXYWH(0, 0, 800, 600);
  auto* control = new CJCreditsControl(&root, true, file.c_str(), &logos);
  root.AddChild(control, 0, nullptr, 0, 0, kPlaceNoGrow);
  control->MoveTo(30, 20);
  // Font height 10: the unit is 2.
  EXPECT_EQ(control->GetWidth(), 640);
  EXPECT_EQ(control->GetHeight(), 400);
  control->SetBackgroundRGB(1, 2, 3);

  target.bounds = Rect{0, 0, 800, 600};
  COffsetClippedProxyFrame proxy(&target);
  Rect all{0, 0, 800, 600};
  proxy.SetClipRect(&all);
  root.Draw(&proxy);

  const std::vector<std::string> fills = Only(target.calls, "FillRect");
  ASSERT_FALSE(fills.empty());
  // The border first, then the inner area filled with the background.
  EXPECT_EQ(fills.back(), "FillRect (32,22,668,418) rgba(1,2,3,255)");
  // The inner area is 636 x 396: centre 318 from its left edge at 32.
  EXPECT_EQ(Runs(target.calls), (std::vector<GlyphRun>{{32 + 318 - 6, 32 + 318 + 6, GlyphTop(22 + 396 - kPointSize)}}));
}

TEST_F(CreditsTest, TheControlClipsTheTextToItsInnerArea) {
  MeasureGlyphDrop();
  const std::string file = Write("AB\r\n");
  CJWindow root(nullptr, "root");
  root.SetRectXYWH(0, 0, 800, 600);
  auto* control = new CJCreditsControl(&root, false, file.c_str(), &logos);
  root.AddChild(control, 0, nullptr, 0, 0, kPlaceNoGrow);
  control->SetSize(100, 30);  // inner area 96 x 26

  target.bounds = Rect{0, 0, 800, 600};
  COffsetClippedProxyFrame proxy(&target);
  Rect all{0, 0, 800, 600};
  proxy.SetClipRect(&all);
  // Without the border nothing is filled; drawn after 6 pixels of rise
  // the line's glyph row at 2 + 26 - 14 - 6 lies inside.
  platform::AdvanceFakeClock(300);
  root.Draw(&proxy);
  EXPECT_TRUE(Only(target.calls, "FillRect").empty());
  EXPECT_EQ(Runs(target.calls), (std::vector<GlyphRun>{{2 + 48 - 6, 2 + 48 + 6, GlyphTop(2 + 26 - kPointSize - 6)}}));

  // Far enough up that the glyph row is above the inner area: clipped.
  target.calls.clear();
  platform::AdvanceFakeClock(50 * (26 - kPointSize - 6 + glyphDrop + 1));
  root.Draw(&proxy);
  EXPECT_TRUE(Runs(target.calls).empty());
}

// ---- The dialog ----

class CreditsDialogTest : public CreditsTest {
 protected:
  CJCreditsDialog* Open() {
    root = new CJWindow(nullptr, "root");
    root->SetRectXYWH(0, 0, 800, 600);
    auto* dialog = new CJCreditsDialog(root, Write("AB\r\n").c_str(), &logos);
    root->AddChildOnTop(dialog, 0, nullptr, 0, 0, kPlaceNoGrow);
    return dialog;
  }
  void TearDown() override {
    delete root;
    CreditsTest::TearDown();
  }
  CJWindow* root = nullptr;
};

TEST_F(CreditsDialogTest, TheDialogHoldsTheControlAboveAFocusedDoneButton) {
  CJWindow::SetKeyboardNavigation(true);
  CJCreditsDialog* dialog = Open();
  EXPECT_STREQ(dialog->GetText(), "Credits");
  CJCreditsControl* control = dialog->GetControl();
  CJButton* done = dialog->GetDoneButton();
  ASSERT_NE(control, nullptr);
  ASSERT_NE(done, nullptr);
  EXPECT_STREQ(done->GetText(), " DONE ");
  EXPECT_TRUE(control->HasBorder());
  EXPECT_EQ(dialog->GetFirstChild(), done);
  EXPECT_EQ(dialog->GetDefaultButton(), done);
  EXPECT_EQ(dialog->GetCancelButton(), done);
  EXPECT_FALSE(CJWindow::GetKeyboardNavigation());

  const Rect c = control->GetRect();
  const Rect b = done->GetRect();
  // Below the control by 8 fifths of the font height (16 pixels), centred.
  EXPECT_EQ(b.top, c.bottom + 16);
  EXPECT_NEAR((b.left + b.right) / 2, dialog->GetClientWidth() / 2, 1);
  EXPECT_LE(c.bottom, b.top);
}

TEST_F(CreditsDialogTest, DoneEnterAndEscapeCloseTheDialog) {
  const int keys[] = {0, windowkeys::kEnter, windowkeys::kEscape};
  for (int key : keys) {
    SCOPED_TRACE(key);
    CJCreditsDialog* dialog = Open();
    root->Update(1.0f / 60.0f);
    ASSERT_EQ(root->GetFirstChild(), dialog);
    if (key == 0) {
      dialog->GetDoneButton()->Fire();
    } else {
      EXPECT_TRUE(dialog->OnKey(key));
    }
    root->Update(1.0f / 60.0f);
    EXPECT_EQ(root->GetFirstChild(), nullptr);
    delete root;
    root = nullptr;
  }
}

TEST_F(CreditsDialogTest, EventsFromOtherChildrenDoNotClose) {
  CJCreditsDialog* dialog = Open();
  dialog->OnEvent(dialog->GetControl(), 0);
  root->Update(1.0f / 60.0f);
  EXPECT_EQ(root->GetFirstChild(), dialog);
}

}  // namespace
