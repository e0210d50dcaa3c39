// Tool palettes (the grip's insets, margin and spacing, the grip drawn over
// the frame, moving by the grip) and the level editor tool base.
#include "ui/frames/tool_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/controls/control_fixture.h"
#include "ui/skin_catalog.h"

namespace {

using controltest::ControlTest;

// A theme that makes no frame painter, so only the grip is drawn.
struct BareTheme : CSkinTheme {
  void ApplyToWindow(CJWindow*, CJWindow*) override {}
};

class ToolWindowTest : public ControlTest {
 protected:
  // The calls of drawing the palette's frame into a fresh log.
  static std::vector<std::string> FrameCalls(CJToolPaletteWindow& palette) {
    CCallLogFrame canvas;
    palette.DrawFrame(&canvas);
    return canvas.calls;
  }
  windowtest::FontPtr fifteen = windowtest::MakeFixedFont(15, 6);
};

TEST_F(ToolWindowTest, TheGripIsReservedOnItsSideAndMarginAndSpacingFollowTheFont) {
  struct Case {
    int side;
    CFont* font;
    int32_t left, top;
    int margin, spacing;
  } cases[] = {
      {kGripLeft, fifteen.get(), 24, 0, 6, 3},
      {kGripTop, fifteen.get(), 0, 24, 6, 3},
      {kGripTop, font.get(), 0, 16, 4, 2},
      {2, font.get(), 0, 0, 4, 2},  // an unknown side reserves nothing
  };
  for (const Case& c : cases) {
    root->SetFont(c.font);  // the classic theme hands it on
    auto* palette = Add(new CJToolPaletteWindow(root, c.side), 0, 0);
    palette->SetRectXYWH(0, 0, 100, 100);
    EXPECT_EQ(palette->GetGripSide(), c.side);
    EXPECT_EQ(palette->GetLeftInset(), c.left) << c.side;
    EXPECT_EQ(palette->GetTopInset(), c.top) << c.side;
    EXPECT_EQ(palette->GetMargin(), c.margin) << c.side;
    EXPECT_EQ(palette->GetSpacing(), c.spacing) << c.side;

    // A child placed at the client area's corner stays clear of the grip.
    auto* child = new CJWindow(palette, "child");
    child->SetSize(10, 10);
    palette->AddChild(child, 5, nullptr, 0, 0, kPlaceNoGrow | kPlacePixels);
    EXPECT_EQ(child->GetRect().left, c.left) << c.side;
    EXPECT_EQ(child->GetRect().top, c.top) << c.side;
    delete palette;
  }
}

// The smallest rectangle around every FillRect of the calls whose left (or
// top) edge is below `split`, and around the rest.
std::pair<Rect, Rect> FillExtents(const std::vector<std::string>& calls, bool splitByX, int32_t split) {
  Rect first{9999, 9999, -9999, -9999};
  Rect second = first;
  for (const std::string& call : calls) {
    Rect r;
    if (std::sscanf(call.c_str(), "FillRect (%d,%d,%d,%d)", &r.left, &r.top, &r.right, &r.bottom) != 4) continue;
    Rect& into = (splitByX ? r.left : r.top) < split ? first : second;
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
  }
  return {first, second};
}

TEST_F(ToolWindowTest, TheGripIsTwoRaisedPlainBevelsAlongItsSide) {
  BareTheme bare;
  CJWindow themed(nullptr, "themed");
  themed.SetTheme(&bare);
  CJWindow::SetDefaultFont(fifteen.get());  // what a theme that sets no font leaves

  struct Case {
    int side;
    Rect first, second;
  } cases[] = {
      {kGripLeft, Rect{3, 1, 9, 99}, Rect{10, 1, 16, 99}},
      {kGripTop, Rect{1, 3, 79, 9}, Rect{1, 10, 79, 16}},
  };
  for (const Case& c : cases) {
    CJToolPaletteWindow palette(&themed, c.side);
    palette.SetRectXYWH(0, 0, 80, 100);
    const std::vector<std::string> calls = FrameCalls(palette);

    // The two grooves are 6 pixels deep, side by side along the grip.
    const auto [first, second] = FillExtents(calls, c.side == kGripLeft, 10);
    EXPECT_EQ(first.left, c.first.left);
    EXPECT_EQ(first.top, c.first.top);
    EXPECT_EQ(first.right, c.first.right);
    EXPECT_EQ(first.bottom, c.first.bottom);
    EXPECT_EQ(second.left, c.second.left);
    EXPECT_EQ(second.top, c.second.top);
    EXPECT_EQ(second.right, c.second.right);
    EXPECT_EQ(second.bottom, c.second.bottom);

    // Raised and plain, on all four sides, in the palette's font.
    CCallLogFrame expected;
    CJWindow::DrawBevelBorder(fifteen.get(), &expected, c.first, true, 15, false);
    CJWindow::DrawBevelBorder(fifteen.get(), &expected, c.second, true, 15, false);
    EXPECT_EQ(calls, expected.calls) << c.side;
  }

  CJToolPaletteWindow gripless(&themed, 2);
  gripless.SetRectXYWH(0, 0, 80, 100);
  EXPECT_TRUE(FrameCalls(gripless).empty());
}

TEST_F(ToolWindowTest, TheGripIsDrawnOverThePaintersFrame) {
  auto* palette = Add(new CJToolPaletteWindow(root, kGripTop), 20, 30);
  palette->SetRectXYWH(20, 30, 60, 50);
  ASSERT_NE(palette->GetPainter(), nullptr);  // the classic theme's
  auto* child = new CJWindow(palette, "child");
  palette->AddChild(child, 5, nullptr, 0, 0, kPlaceNoGrow | kPlacePixels);
  child->SetSize(10, 10);

  CCallLogFrame grip;
  CJWindow::DrawBevelBorder(font.get(), &grip, Rect{1, 3, 59, 9}, true, 15, false);
  CJWindow::DrawBevelBorder(font.get(), &grip, Rect{1, 10, 59, 16}, true, 15, false);
  const std::vector<std::string> calls = FrameCalls(*palette);
  ASSERT_GT(calls.size(), grip.calls.size());  // the painter drew first
  EXPECT_TRUE(std::equal(grip.calls.begin(), grip.calls.end(), calls.end() - grip.calls.size()));

  // Under the root the same calls land in screen coordinates.
  const std::vector<std::string> drawn = DrawCalls();
  const std::string firstRow = grip.calls.front().substr(0, grip.calls.front().find(')'));
  EXPECT_EQ(firstRow, "FillRect (1,3,59,4");
  EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                          [](const std::string& call) { return call.rfind("FillRect (21,33,79,34)", 0) == 0; }),
            1)
      << "the grip's first light row";
}

TEST_F(ToolWindowTest, APaletteMovesByADragOnItsGripLikeAnyFrameWindow) {
  auto* palette = Add(new CJToolPaletteWindow(root, kGripLeft), 40, 40);
  palette->SetRectXYWH(40, 40, 60, 80);
  EXPECT_TRUE(palette->OnMouseDown(0, SPoint{45, 60}));
  EXPECT_TRUE(palette->OnDrag(SPoint{50, 67}, SPoint{5, 7}, 1, nullptr));
  EXPECT_EQ(palette->GetRect().left, 45);
  EXPECT_EQ(palette->GetRect().top, 47);
}

TEST_F(ToolWindowTest, AToolTakesTheEditorsLookStartsAtTheOriginAndAnswersTheDefaults) {
  // The classic theme hands the editor's font on.
  CJWindow editor(nullptr, "editor");
  editor.SetFont(fifteen.get());
  CLevelEditorTool tool(&editor);
  EXPECT_EQ(tool.GetText(), std::string("A Level Editor Tool"));
  EXPECT_EQ(tool.GetLevelEditor(), &editor);
  EXPECT_EQ(tool.GetTheme(), editor.GetTheme());
  EXPECT_EQ(tool.GetFont(), fifteen.get());
  BareTheme bare;
  editor.SetTheme(&bare);
  EXPECT_EQ(CLevelEditorTool(&editor).GetTheme(), &bare);
  EXPECT_EQ(tool.GetRect().left, 0);
  EXPECT_EQ(tool.GetRect().top, 0);
  EXPECT_EQ(tool.GetParent(), nullptr);  // the editor adds it
  tool.OnSelectionChanged();
  EXPECT_FALSE(tool.HandlesClipboardCommands());
}

}  // namespace
