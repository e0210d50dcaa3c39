// Frame windows under a real root window: the frame set-up and title
// inset, moving by the title, resizing by the edges and the grip with the
// minimum size, activation, the close button and the transparency toggle,
// clipboard commands and tooltips kept inside, and the frame's drawing.
#include "ui/frames/frame_window.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "graphics/sequences/sequence.h"
#include "platform/clock/time.h"
#include "platform/null/null_backend.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/ui/support/screen_root_test.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/controls/button.h"
#include "ui/controls/scrolling/resize_grip.h"
#include "ui/menu.h"
#include "ui/root_window/screen_window.h"
#include "ui/skin_catalog.h"
#include "ui/themes/painters.h"
#include "ui/window/appearance/classic_theme.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A sequence catalog whose items are empty sequences made on demand.
class MadeSequenceCatalog : public CSequenceCatalog {
 public:
  CObject* LoadItemFromFile(const char*, const char*, CObject** out) override {
    auto* sequence = new CSequence;
    *out = sequence;
    return sequence;
  }
  const CSequence* Item(const char* name) { return GetItem(VirtualArray_Find(name)); }
};

// A font of height 10 whose glyphs are all 6 wide but the fraction slash,
// 8 wide: the grip's side.
class SlashFont : public CFont {
 public:
  SlashFont() { SetHeightWithoutDescenders(10); }
  CFrame* GetGlyph(uint32_t code) override {
    if (CFrame* cached = GetCachedGlyph(code)) return cached;
    auto* glyph = new CFrame;
    glyph->Create(code == 0x2044 ? 8 : 6, 1, 32);
    glyph->FillBytes(0);
    SetGlyphEntry(code, glyph);
    return glyph;
  }
};

// Notes every call of the painters it makes into a shared log.
class LoggingFramePainter : public CFrameWindowPainter {
 public:
  LoggingFramePainter(CJWindow* window, std::vector<std::string>* log) : CFrameWindowPainter(window), m_Log(log) {}
  ~LoggingFramePainter() override { m_Log->push_back(std::string("painter deleted ") + m_Window->GetText()); }
  void Draw(CFrameInterface* frame) override {
    m_Log->push_back(std::string("frame ") + m_Window->GetText() + (frame != nullptr ? "" : " (no frame)"));
  }

 private:
  std::vector<std::string>* m_Log;
};

class LoggingTheme : public CSkinTheme {
 public:
  void ApplyToWindow(CJWindow*, CJWindow*) override {}
  CFrameWindowPainter* CreateFrameWindowPainter(CJWindow* window) override {
    log.push_back(std::string("painter for ") + window->GetText());
    return new LoggingFramePainter(window, &log);
  }
  std::vector<std::string> log;
};

// A child that logs its drawing and the clipboard commands it is offered,
// answering `acts` to them.
class LoggingChild : public CJWindow {
 public:
  LoggingChild(CJWindow* parent, const char* text, std::vector<std::string>* log, bool acts)
      : CJWindow(parent, text), m_Log(log), m_Acts(acts) {}
  void Draw(COffsetClippedProxyFrame*) override { m_Log->push_back(std::string("child ") + GetText()); }
  bool Cut(bool doIt) override { return Note("cut", doIt); }
  bool Copy(bool doIt) override { return Note("copy", doIt); }
  bool Paste(bool doIt) override { return Note("paste", doIt); }
  bool Delete(bool doIt) override { return Note("delete", doIt); }
  bool UpdateToolTip(SPoint) override {
    m_Log->push_back(std::string("tooltip ") + GetText());
    return false;
  }

 private:
  bool Note(const char* what, bool doIt) {
    m_Log->push_back(std::string(what) + (doIt ? " " : "? ") + GetText());
    return m_Acts;
  }
  std::vector<std::string>* m_Log;
  bool m_Acts;
};

// A frame window that counts its deletion and may refuse to close.
class CountedFrame : public CJFrameWindow {
 public:
  CountedFrame(CJWindow* parent, const char* text, int* deleted) : CJFrameWindow(parent, text), m_Deleted(deleted) {}
  ~CountedFrame() override { ++*m_Deleted; }
  bool TryClose() override {
    if (refuse) return false;
    return CJFrameWindow::TryClose();
  }
  bool refuse = false;

 private:
  int* m_Deleted;
};

// A 640 x 480 root over a logging frame with a font of height 10 and
// glyphs 6 wide: the edge band is 4 pixels, the corner band 12, the title
// area 20. The cursor table holds the resize cursors.
class FrameWindowTest : public windowtest::ScreenRootTest {
 protected:
  void SetUp() override {
    ScreenRootTest::SetUp();
    for (const char* name : kCursorNames) cursors.AddEntry(name);
    for (int i = 0; i < 9; ++i) CJWindow::RegisterCursor(kCursorIndexes[i], kCursorNames[i], &cursors);
  }
  void Step() {
    platform::AdvanceFakeClock(16);
    root->Update(kStep);
  }
  void MoveMouse(int32_t x, int32_t y) {
    GetMouse().UpdatePosition(x, y);
    Step();
  }
  void Press(int32_t x, int32_t y) {
    MoveMouse(x, y);
    GetMouse().PressButtons(CMouse::kLeft);
    Step();
  }
  void Release() {
    GetMouse().ReleaseButtons(CMouse::kLeft);
    Step();
  }
  static SPoint Mouse() {
    int x = 0;
    int y = 0;
    GetMouse().GetPositionXY(x, y);
    return SPoint{x, y};
  }
  // A frame window on the root at (x, y, w, h).
  template <typename T>
  T* Open(T* window, int32_t x, int32_t y, int32_t w, int32_t h) {
    root->AddChildOnTop(window, 0, nullptr, 0, 0, kPlaceNoGrow);
    window->SetRectXYWH(x, y, w, h);
    return window;
  }
  const CSequence* Cursor(const char* name) { return cursors.Item(name); }

  static constexpr const char* kCursorNames[9] = {
      "MouseCursor",       "Can Move X Cursor", "Moving X Cursor",         "Can Move Y Cursor",    "Moving Y Cursor",
      "Can Resize Cursor", "Resizing Cursor",   "Can Resize Other Cursor", "Resizing Other Cursor"};
  static constexpr int kCursorIndexes[9] = {0, 7, 8, 9, 10, 11, 12, 13, 14};

  MadeSequenceCatalog cursors;
};

TEST_F(FrameWindowTest, SetUpFitsTheTitleAndKeepsAtLeastTenPixelsAsTheMinimum) {
  CJFrameWindow titled(root, "Rounds");
  EXPECT_EQ(titled.GetWidth(), 6 * 6 + 3);
  EXPECT_EQ(titled.GetHeight(), 10);
  EXPECT_EQ(titled.GetBevelSize(), 4);  // 2 x (10 / 5)
  EXPECT_EQ(titled.GetMinimumWidth(), 39);
  EXPECT_EQ(titled.GetMinimumHeight(), 10);
  EXPECT_TRUE(titled.IsMovable());
  EXPECT_NE(titled.GetPainter(), nullptr);  // the classic theme's

  CJFrameWindow untitled(root, "");
  EXPECT_EQ(untitled.GetWidth(), 0);
  EXPECT_EQ(untitled.GetMinimumWidth(), 10);
  EXPECT_EQ(untitled.GetMinimumHeight(), 10);
}

TEST_F(FrameWindowTest, TheTopInsetIsTheTitleAreaAndTheLeftInsetStaysZero) {
  windowtest::FontPtr big = windowtest::MakeFixedFont(20, 6);
  struct Case {
    const char* text;
    CFont* font;
    int32_t top;
  } cases[] = {{"Rounds", font.get(), 10 + 8 + 2}, {"Rounds", big.get(), 20 + 16 + 2}, {"", big.get(), 0}};
  for (const Case& c : cases) {
    CJFrameWindow window(root, c.text);
    window.SetFont(c.font);
    EXPECT_EQ(window.GetTopInset(), c.top) << c.text;
    EXPECT_EQ(window.GetLeftInset(), 0);
  }

  // A child placed by the inset codes lands under the title area.
  auto* frame = Open(new CJFrameWindow(root, "Rounds"), 50, 50, 200, 100);
  auto* child = new CJWindow(frame, "child");
  child->SetSize(20, 10);
  frame->AddChild(child, 5, nullptr, 0, 0, kPlaceNoGrow | kPlacePixels);
  EXPECT_EQ(child->GetRect().top, 20);
}

TEST_F(FrameWindowTest, EdgeMaskUsesTheEdgeBandAndWidensNearCorners) {
  windowtest::FontPtr fifteen = windowtest::MakeFixedFont(15, 6);  // edge band 6, corner band 18
  CJFrameWindow window(root, "");
  window.SetFont(fifteen.get());
  window.SetRectXYWH(0, 0, 200, 100);
  struct Case {
    SPoint point;
    int mask;
  } cases[] = {
      {{100, 50}, 0},
      {{6, 50}, kEdgeLeft},
      {{7, 50}, 0},
      {{100, 6}, kEdgeTop},
      {{194, 50}, kEdgeRight},
      {{100, 94}, kEdgeBottom},
      {{3, 10}, kEdgeLeft | kEdgeTop},  // a left-edge hit widened to top-left
      {{3, 19}, kEdgeLeft},
      {{18, 2}, kEdgeLeft | kEdgeTop},
      {{19, 2}, kEdgeTop},
      {{190, 95}, kEdgeRight | kEdgeBottom},
      {{185, 97}, kEdgeRight | kEdgeBottom},
      {{197, 3}, kEdgeRight | kEdgeTop},
      {{2, 97}, kEdgeLeft | kEdgeBottom},
  };
  for (const Case& c : cases) EXPECT_EQ(window.EdgeMask(c.point), c.mask) << c.point.x << "," << c.point.y;

  // Over the edges the cursor tells what a drag would do; inside, and
  // without a grip, it is the default one.
  EXPECT_EQ(window.GetCursor(SPoint{3, 10}), Cursor("MouseCursor"));
  window.AddResizeControl();
  window.SetRectXYWH(0, 0, 200, 100);
  EXPECT_EQ(window.GetCursor(SPoint{3, 50}), Cursor("Can Move X Cursor"));
  EXPECT_EQ(window.GetCursor(SPoint{100, 97}), Cursor("Can Move Y Cursor"));
  EXPECT_EQ(window.GetCursor(SPoint{3, 10}), Cursor("Can Resize Cursor"));
  EXPECT_EQ(window.GetCursor(SPoint{197, 3}), Cursor("Can Resize Other Cursor"));
  EXPECT_EQ(window.GetCursor(SPoint{100, 50}), Cursor("MouseCursor"));
}

TEST_F(FrameWindowTest, DraggingTheTitleMovesTheWindowAndPressesNeverFallThrough) {
  int behindPresses = 0;
  struct Behind : CJWindow {
    explicit Behind(int* presses) : CJWindow(nullptr, "behind"), m_Presses(presses) {}
    bool OnMouseDown(int, SPoint) override {
      ++*m_Presses;
      return true;
    }
    int* m_Presses;
  };
  Open(new Behind(&behindPresses), 0, 0, 640, 480);
  auto* frame = Open(new CJFrameWindow(root, "Title"), 100, 100, 200, 150);

  Press(150, 105);
  MoveMouse(170, 125);
  MoveMouse(160, 135);
  Release();
  EXPECT_EQ(frame->GetRect(), (Rect{110, 130, 310, 280}));
  MoveMouse(400, 400);
  EXPECT_EQ(frame->GetRect(), (Rect{110, 130, 310, 280}));

  // Not movable and without a grip: no drag, but the press is still taken.
  frame->SetMovable(false);
  Press(200, 200);
  MoveMouse(230, 230);
  Release();
  EXPECT_EQ(frame->GetRect(), (Rect{110, 130, 310, 280}));
  EXPECT_EQ(behindPresses, 0);

  // Outside the frame window the press goes to the window behind.
  Press(20, 20);
  Release();
  EXPECT_EQ(behindPresses, 1);

  // A drag that does not start inside the window is refused.
  const CSequence* cursor = nullptr;
  frame->SetMovable(true);
  EXPECT_FALSE(frame->OnDrag(SPoint{5, 5}, SPoint{}, 1, &cursor));
  EXPECT_FALSE(frame->OnDrag(SPoint{150, 150}, SPoint{}, 2, &cursor));  // right button
}

TEST_F(FrameWindowTest, DraggingTheBottomRightCornerResizesDownToTheMinimumAndPullsThePointerBack) {
  auto* frame = Open(new CJFrameWindow(root, "Title"), 100, 100, 200, 150);
  frame->AddResizeControl();
  frame->SetMinimumSize(80, 60);
  const SPoint corner{100 + 200 - 10, 100 + 150 - 1};
  const Rect& gripAt = frame->GetResizeGrip()->GetAbsoluteRect();
  ASSERT_TRUE(corner.x < gripAt.left || corner.y < gripAt.top);

  Press(corner.x, corner.y);
  EXPECT_EQ(frame->GetResizeGrip()->GetEdgeMask(), kEdgeRight | kEdgeBottom);
  MoveMouse(corner.x + 30, corner.y + 20);
  EXPECT_EQ(frame->GetRect(), (Rect{100, 100, 330, 270}));
  EXPECT_EQ(GetMouse().GetCursorSequence(), Cursor("Resizing Cursor"));

  // Past the minimum: the window stops at 80 x 60 and the pointer is put
  // back on its corner.
  MoveMouse(corner.x - 300, corner.y - 200);
  EXPECT_EQ(frame->GetRect(), (Rect{100, 100, 180, 160}));
  EXPECT_EQ(Mouse(), (SPoint{180 - 10, 160 - 1}));
  // The jump back is no movement of the user's: the next step changes
  // nothing, and moving out again grows from the corner.
  Step();
  EXPECT_EQ(frame->GetRect(), (Rect{100, 100, 180, 160}));
  MoveMouse(180 - 10 + 5, 160 - 1 + 7);
  EXPECT_EQ(frame->GetRect(), (Rect{100, 100, 185, 167}));
  Release();

  // The grip follows the corner.
  const Rect grip = frame->GetResizeGrip()->GetRect();
  EXPECT_EQ(grip.right, 85 - 2);
  EXPECT_EQ(grip.bottom, 67);
}

TEST_F(FrameWindowTest, DraggingTheLeftAndTopEdgesPastTheMinimumKeepsTheOppositeEdges) {
  auto* frame = Open(new CJFrameWindow(root, "Title"), 100, 100, 200, 150);
  frame->AddResizeControl();
  frame->SetMinimumSize(80, 60);

  // The left edge, half way down.
  Press(101, 175);
  EXPECT_EQ(frame->GetResizeGrip()->GetEdgeMask(), kEdgeLeft);
  EXPECT_EQ(GetMouse().GetCursorSequence(), Cursor("Moving X Cursor"));
  MoveMouse(131, 175);
  EXPECT_EQ(frame->GetRect(), (Rect{130, 100, 300, 250}));
  MoveMouse(331, 175);  // 200 to the right: 110 refused
  EXPECT_EQ(frame->GetRect(), (Rect{220, 100, 300, 250}));
  EXPECT_EQ(Mouse(), (SPoint{221, 175}));
  Step();
  EXPECT_EQ(frame->GetRect(), (Rect{220, 100, 300, 250}));
  MoveMouse(211, 175);
  EXPECT_EQ(frame->GetRect(), (Rect{210, 100, 300, 250}));
  Release();

  // The top-left corner at once.
  Press(211, 101);
  EXPECT_EQ(frame->GetResizeGrip()->GetEdgeMask(), kEdgeLeft | kEdgeTop);
  EXPECT_EQ(GetMouse().GetCursorSequence(), Cursor("Resizing Cursor"));
  MoveMouse(311, 301);
  EXPECT_EQ(frame->GetRect(), (Rect{220, 190, 300, 250}));
  EXPECT_EQ(Mouse(), (SPoint{221, 191}));
  Release();

  // Without a grip the minimum is not kept and edges do not resize.
  CJFrameWindow loose(root, "");
  loose.SetRectXYWH(0, 0, 5, 4);
  EXPECT_EQ(loose.GetRect(), (Rect{0, 0, 5, 4}));
}

TEST_F(FrameWindowTest, TheGripResizesByTheBottomRightAndKeepsThePointerOnIt) {
  SlashFont slashFont;
  auto* frame = Open(new CJFrameWindow(root, "Title"), 100, 100, 200, 150);
  frame->SetFont(&slashFont);  // the grip takes its frame window's font
  frame->AddResizeControl();
  frame->AddResizeControl();
  frame->SetMinimumSize(80, 60);
  CJResizeGrip* grip = frame->GetResizeGrip();
  int grips = 0;
  for (CJWindow* child = frame->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    grips += child == grip ? 1 : 0;
  EXPECT_EQ(grips, 1);
  EXPECT_STREQ(grip->GetText(), "Resize Control");
  EXPECT_EQ(grip->GetWidth(), 8);
  EXPECT_EQ(grip->GetHeight(), 8);
  EXPECT_EQ(grip->GetRect(), (Rect{200 - 8 - 2, 150 - 8, 200 - 2, 150}));
  EXPECT_EQ(grip->GetCursor(SPoint{}), Cursor("Can Resize Cursor"));

  const Rect& at = grip->GetAbsoluteRect();
  const SPoint start{at.left + 2, at.top + 2};
  Press(start.x, start.y);
  MoveMouse(start.x + 40, start.y + 10);
  EXPECT_EQ(frame->GetRect(), (Rect{100, 100, 340, 260}));
  EXPECT_EQ(GetMouse().GetCursorSequence(), Cursor("Resizing Cursor"));
  EXPECT_EQ(grip->GetAbsoluteRect().left + 2, start.x + 40);

  MoveMouse(0, 0);
  EXPECT_EQ(frame->GetRect(), (Rect{100, 100, 180, 160}));
  const SPoint onGrip{grip->GetAbsoluteRect().left + 2, grip->GetAbsoluteRect().top + 2};
  EXPECT_EQ(Mouse(), onGrip);
  Step();
  EXPECT_EQ(frame->GetRect(), (Rect{100, 100, 180, 160}));
  MoveMouse(onGrip.x + 3, onGrip.y + 4);
  EXPECT_EQ(frame->GetRect(), (Rect{100, 100, 183, 164}));
  Release();

  // Only the left button drags the grip.
  const CSequence* cursor = nullptr;
  EXPECT_FALSE(grip->OnDrag(onGrip, SPoint{5, 5}, 2, &cursor));
  // A grip outside a frame window resizes nothing.
  CJResizeGrip loose(root);
  EXPECT_FALSE(loose.OnDrag(SPoint{}, SPoint{5, 5}, 1, &cursor));
  delete frame;
}

TEST_F(FrameWindowTest, ControlsClosedByOthersAreForgottenAndCanBeAddedAgain) {
  auto* frame = Open(new CJFrameWindow(root, "Title"), 100, 100, 200, 150);
  frame->AddCloseButton();
  frame->AddTransparencyToggle();
  frame->AddResizeControl();
  frame->SetMinimumSize(80, 60);
  EXPECT_TRUE(frame->TryCloseChildren());
  EXPECT_EQ(frame->GetCloseButton(), nullptr);
  EXPECT_EQ(frame->GetTransparencyToggle(), nullptr);
  EXPECT_EQ(frame->GetResizeGrip(), nullptr);
  // Without the grip the minimum no longer holds.
  frame->SetRectXYWH(0, 0, 30, 20);
  EXPECT_EQ(frame->GetRect(), (Rect{0, 0, 30, 20}));
  frame->AddResizeControl();
  frame->SetRectXYWH(0, 0, 30, 20);
  EXPECT_EQ(frame->GetRect(), (Rect{0, 0, 80, 60}));
  frame->AddCloseButton();
  EXPECT_EQ(frame->GetCloseButton()->GetRect().left, 80 - 13 - 4);
}

TEST_F(FrameWindowTest, TheFocusedFrameIsActiveAndAPressBringsTheOtherToTheFront) {
  auto* back = Open(new CJFrameWindow(root, "Back"), 50, 50, 200, 150);
  auto* front = Open(new CJFrameWindow(root, "Front"), 300, 50, 200, 150);
  EXPECT_EQ(root->GetFirstChild(), front);
  EXPECT_TRUE(front->IsActive());
  EXPECT_FALSE(back->IsActive());

  Press(100, 100);
  Release();
  EXPECT_EQ(root->GetFirstChild(), back);
  EXPECT_TRUE(back->IsActive());
  EXPECT_FALSE(front->IsActive());

  // Children ask their frame window: they are active with it.
  auto* child = new CJWindow(front, "child");
  front->AddChild(child, 0, nullptr, 0, 0, kPlaceNoGrow);
  EXPECT_FALSE(child->IsActive());
  Press(400, 150);
  Release();
  EXPECT_TRUE(child->IsActive());
}

TEST_F(FrameWindowTest, TheCloseButtonClosesThroughTryCloseWhichMayRefuse) {
  int deleted = 0;
  auto* frame = Open(new CountedFrame(root, "Title", &deleted), 100, 100, 200, 150);
  frame->AddCloseButton();
  frame->AddCloseButton();
  CJButton* close = frame->GetCloseButton();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->GetNextSibling(), nullptr);  // only one
  EXPECT_STREQ(close->GetText(), "X");
  EXPECT_STREQ(close->GetToolTipText().GetText(), "Close");
  EXPECT_FALSE(close->IsTabStop());
  // 2 fifths of the font height in from the top and right edges.
  EXPECT_EQ(close->GetRect(), (Rect{200 - 13 - 4, 4, 200 - 4, 17}));
  frame->SetRectXYWH(100, 100, 260, 150);
  EXPECT_EQ(close->GetRect(), (Rect{260 - 13 - 4, 4, 260 - 4, 17}));
  EXPECT_EQ(frame->GetWidth(), 260);  // the button did not grow it

  const Rect& at = close->GetAbsoluteRect();
  frame->refuse = true;
  Press(at.left + 5, at.top + 5);
  Release();
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(root->GetFirstChild(), frame);

  frame->refuse = false;
  Press(at.left + 5, at.top + 5);
  Release();
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(root->GetFirstChild(), nullptr);
}

TEST_F(FrameWindowTest, TheToggleFlipsTransparencyOfTheWholeTreeAndSitsLeftOfTheCloseButton) {
  auto* frame = Open(new CJFrameWindow(root, "Title"), 100, 100, 200, 150);
  auto* child = new CJWindow(frame, "child");
  frame->AddChild(child, 0, nullptr, 0, 0, kPlaceNoGrow);
  auto* grandChild = new CJWindow(child, "grand child");
  child->AddChild(grandChild, 0, nullptr, 0, 0, kPlaceNoGrow);
  frame->AddCloseButton();
  frame->AddTransparencyToggle();
  CJToggleButton* toggle = frame->GetTransparencyToggle();
  ASSERT_NE(toggle, nullptr);
  EXPECT_STREQ(toggle->GetText(), "T");
  EXPECT_STREQ(toggle->GetToolTipText().GetText(), "Transparent Background Toggle");
  EXPECT_FALSE(toggle->IsChecked());
  EXPECT_EQ(toggle->GetRect().left, frame->GetCloseButton()->GetRect().left - 13 - 5);
  EXPECT_EQ(toggle->GetRect().top, 4);

  const Rect& at = toggle->GetAbsoluteRect();
  Press(at.left + 5, at.top + 5);
  Release();
  EXPECT_TRUE(frame->IsTransparent());
  EXPECT_TRUE(child->IsTransparent());
  EXPECT_TRUE(grandChild->IsTransparent());
  EXPECT_TRUE(toggle->IsChecked());

  // Moving the window keeps both controls in the corner, the toggle's
  // state following the flag.
  frame->SetTransparent(false);
  frame->SetRectXYWH(0, 0, 300, 150);
  EXPECT_FALSE(toggle->IsChecked());
  EXPECT_EQ(frame->GetCloseButton()->GetRect().left, 300 - 13 - 4);
  EXPECT_EQ(toggle->GetRect().left, 300 - 13 - 4 - 13 - 5);
}

TEST_F(FrameWindowTest, ClipboardCommandsGoToTheFrontChildOnly) {
  std::vector<std::string> log;
  CJFrameWindow frame(root, "Title");
  EXPECT_FALSE(frame.Copy(true));  // no children

  auto* back = new LoggingChild(&frame, "back", &log, true);
  auto* front = new LoggingChild(&frame, "front", &log, false);
  frame.AddChild(back, 0, nullptr, 0, 0, kPlaceNoGrow);
  frame.AddChildOnTop(front, 0, nullptr, 0, 0, kPlaceNoGrow);
  // Even a hidden front child is the one asked.
  front->SetVisible(false, false);
  EXPECT_FALSE(frame.Cut(true));
  EXPECT_FALSE(frame.Copy(false));
  EXPECT_FALSE(frame.Paste(true));
  EXPECT_FALSE(frame.Delete(false));
  EXPECT_EQ(log, (std::vector<std::string>{"cut front", "copy? front", "paste front", "delete? front"}));

  // A plain window would have gone on to the child behind.
  log.clear();
  CJWindow plain(root, "plain");
  auto* plainBack = new LoggingChild(&plain, "back", &log, true);
  auto* plainFront = new LoggingChild(&plain, "front", &log, false);
  plain.AddChild(plainBack, 0, nullptr, 0, 0, kPlaceNoGrow);
  plain.AddChildOnTop(plainFront, 0, nullptr, 0, 0, kPlaceNoGrow);
  EXPECT_TRUE(plain.Copy(true));
  EXPECT_EQ(log, (std::vector<std::string>{"copy front", "copy back"}));
}

TEST_F(FrameWindowTest, TooltipsBehindNeverShowThroughAndClosingClearsTheTooltip) {
  auto* button = new CJButton(root, "Behind");
  root->AddChild(button, 0, nullptr, 0, 0, kPlaceNoGrow);
  button->SetRectXYWH(100, 100, 60, 20);
  button->SetToolTip("Behind tip", 1);
  MoveMouse(110, 110);
  EXPECT_STREQ(root->GetToolTipText().GetText(), "Behind tip");

  // A frame window over the button: its empty body hides the tooltip.
  auto* frame = Open(new CJFrameWindow(root, "Title"), 50, 50, 300, 200);
  MoveMouse(120, 112);
  EXPECT_TRUE(root->GetToolTipText().IsEmpty());
  EXPECT_TRUE(frame->UpdateToolTip(SPoint{120, 112}));

  // Its own controls still show theirs; the window's deletion clears it.
  frame->AddCloseButton();
  const Rect& at = frame->GetCloseButton()->GetAbsoluteRect();
  MoveMouse(at.left + 3, at.top + 3);
  EXPECT_STREQ(root->GetToolTipText().GetText(), "Close");
  delete frame;
  EXPECT_TRUE(root->GetToolTipText().IsEmpty());
}

TEST_F(FrameWindowTest, TheFrameIsDrawnByTheThemesPainterBeforeTheChildren) {
  LoggingTheme theme;
  CJWindow parent(nullptr, "parent");
  parent.SetTheme(&theme);
  {
    CJFrameWindow frame(&parent, "Framed");
    auto* child = new LoggingChild(&frame, "child", &theme.log, false);
    frame.AddChild(child, 0, nullptr, 0, 0, kPlaceNoGrow);
    child->SetRectXYWH(0, 0, 10, 10);
    frame.SetRectXYWH(0, 0, 100, 80);
    COffsetClippedProxyFrame proxy;
    CCallLogFrame canvas;
    canvas.bounds = Rect{0, 0, 100, 80};
    proxy.SetTarget(&canvas);
    Rect all{0, 0, 100, 80};
    proxy.SetClipRect(&all);
    frame.Draw(&proxy);
    EXPECT_EQ(frame.GetTitleFont(), frame.GetFont());
  }
  EXPECT_EQ(theme.log,
            (std::vector<std::string>{"painter for Framed", "frame Framed", "child child", "painter deleted Framed"}));

  // A theme without a frame painter leaves the frame undrawn.
  struct Bare : CSkinTheme {
    void ApplyToWindow(CJWindow*, CJWindow*) override {}
  } bare;
  parent.SetTheme(&bare);
  CJFrameWindow unpainted(&parent, "Bare");
  EXPECT_EQ(unpainted.GetPainter(), nullptr);
  CCallLogFrame canvas;
  unpainted.DrawFrame(&canvas);
  EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(FrameWindowTest, DoubleClicksInsideAreTakenAndStartADragLikeAPress) {
  auto* frame = Open(new CJFrameWindow(root, "Title"), 100, 100, 200, 150);
  bool alsoPress = false;
  EXPECT_FALSE(frame->OnDoubleClick(0, SPoint{10, 10}, &alsoPress));
  EXPECT_FALSE(alsoPress);
  EXPECT_TRUE(frame->OnDoubleClick(0, SPoint{150, 150}, &alsoPress));
  EXPECT_TRUE(alsoPress);  // a capture began
  EXPECT_EQ(frame->GetCapturedButtons(), 1);
  frame->OnMouseUp(0, SPoint{150, 150});

  frame->SetMovable(false);
  alsoPress = false;
  EXPECT_TRUE(frame->OnDoubleClick(0, SPoint{150, 150}, &alsoPress));
  EXPECT_FALSE(alsoPress);
  EXPECT_EQ(frame->GetCapturedButtons(), 0);
}

TEST_F(FrameWindowTest, UnderTheRootTheClassicFrameIsDrawnInTheWindowsPlaceUnderItsChildren) {
  // A child that marks where it drew.
  struct Marker : CJWindow {
    explicit Marker(CJWindow* parent) : CJWindow(parent, "marker") {}
    void Draw(COffsetClippedProxyFrame* frame) override {
      const Color white = Color::Constant(255, 255, 255, 255);
      frame->FillRectCoords(0, 0, 5, 5, &white);
    }
  };
  const int32_t depth = GetScreenBitDepth();
  SetScreenBitDepth(16);  // the etched line is filled, not remapped
  auto* frame = Open(new CJFrameWindow(root, "Rounds"), 100, 50, 100, 80);
  auto* marker = new Marker(frame);
  frame->AddChild(marker, 5, nullptr, 0, 0, kPlaceNoGrow | kPlacePixels);
  marker->SetSize(5, 5);
  target.calls.clear();
  root->DrawAll();

  // The etched line under the 18-pixel title bar, in screen coordinates,
  // then the child below the title area (top inset 20).
  const std::vector<std::string> expected{"FillRect (101,69,200,70) rgba(0,0,0,128)",
                                          "FillRect (101,70,200,71) rgba(255,255,255,24)",
                                          "FillRect (100,70,105,75) rgba(255,255,255,255)"};
  std::vector<std::string> found;
  for (const std::string& call : target.calls)
    for (const std::string& wanted : expected)
      if (call == wanted) found.push_back(call);
  EXPECT_EQ(found, expected);
  SetScreenBitDepth(depth);
}

TEST_F(FrameWindowTest, MenusAreContainersForClipboardCommandsAndTooltips) {
  std::vector<std::string> log;
  auto* bar = new CJMenuBar(root);
  root->AddChild(bar, 0, nullptr, 0, 0, kPlaceNoGrow);
  bar->SetRectXYWH(0, 0, 200, 20);
  auto* back = new LoggingChild(bar, "back", &log, true);
  auto* front = new LoggingChild(bar, "front", &log, false);
  bar->AddChild(back, 0, nullptr, 0, 0, kPlaceNoGrow);
  bar->AddChildOnTop(front, 0, nullptr, 0, 0, kPlaceNoGrow);
  EXPECT_FALSE(bar->Paste(true));
  EXPECT_EQ(log, (std::vector<std::string>{"paste front"}));

  root->ShowToolTipAt(1, root, "Earlier tip", 10, 10);
  EXPECT_TRUE(bar->UpdateToolTip(SPoint{150, 10}));
  EXPECT_TRUE(root->GetToolTipText().IsEmpty());
}

}  // namespace
