#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "app/input/mouse.h"
#include "foundation/files/disk.h"
#include "foundation/system/settings.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/window/window.h"
#include "ui/window/window_globals.h"

namespace {

// Font height 10 makes the font unit (height / 5) 2 pixels; glyphs are 6
// pixels wide.
constexpr int32_t kFontHeight = 10;
constexpr int32_t kGlyphWidth = 6;
constexpr int kMargin = 8;
constexpr int kSpacing = 6;

// A window with a title area and a left border, as frame windows have.
class CInsetWindow : public CJWindow {
 public:
  CInsetWindow(int32_t left, int32_t top) : CJWindow(nullptr, ""), m_Left(left), m_Top(top) {}
  int32_t GetTopInset() override { return m_Top; }
  int32_t GetLeftInset() override { return m_Left; }

 private:
  int32_t m_Left;
  int32_t m_Top;
};

Rect XYWH(int32_t x, int32_t y, int32_t w, int32_t h) { return Rect{x, y, x + w, y + h}; }

class Placement : public testing::Test {
 protected:
  void SetUp() override {
    CJWindow::ResetGlobals();
    CJWindow::SetDefaultFont(font.get());
  }
  void TearDown() override {
    roots.clear();
    CJWindow::ResetGlobals();
  }

  // Margin, spacing and font are set here, not left to the theme, so every
  // offset below is known.
  template <typename T = CJWindow, typename... Args>
  T* Make(Rect rect, Args... args) {
    T* window = new T(args...);
    window->SetFont(font.get());
    window->SetMargin(kMargin);
    window->SetSpacing(kSpacing);
    window->SetRect(rect);
    return window;
  }
  // A window without a parent, deleted with the test.
  CJWindow* Root(Rect rect) {
    CJWindow* root = Make(rect, nullptr, "");
    roots.emplace_back(root);
    return root;
  }
  // Links a child without moving it or growing the parent.
  static void Link(CJWindow* parent, CJWindow* child) { parent->AddChild(child, 0, nullptr, 0, 0, kPlaceNoGrow); }

  windowtest::FontPtr font = windowtest::MakeFixedFont(kFontHeight, kGlyphWidth);
  std::vector<std::unique_ptr<CJWindow>> roots;
};

// ---- Place codes ----

// A parent 300 x 200 with a 4-pixel left border and a 20-pixel title,
// inside a screen of 250 x 150, so its visible area (250 x 150) differs
// from its size; a sibling at (50, 40) 60 x 20; the placed window is 40 x
// 10 and the offsets are dx 3, dy 5 in pixels.
TEST_F(Placement, EveryPlaceCodePutsTheWindowWhereItBelongs) {
  struct Case {
    int code;
    Rect expected;
  };
  const Case cases[] = {
      {1, XYWH(7, 25, 40, 10)},    {2, XYWH(257, 25, 40, 10)},  {3, XYWH(257, 5, 40, 10)},
      {4, XYWH(257, 185, 40, 10)}, {5, XYWH(7, 25, 40, 10)},    {6, XYWH(105, 70, 40, 10)},
      {7, XYWH(50, 65, 40, 10)},   {8, XYWH(50, 65, 40, 10)},   {9, XYWH(73, 65, 40, 10)},
      {10, XYWH(73, 65, 40, 10)},  {11, XYWH(105, 65, 40, 10)}, {12, XYWH(105, 65, 40, 10)},
      {13, XYWH(113, 40, 40, 10)}, {14, XYWH(113, 40, 40, 10)}, {15, XYWH(113, 45, 40, 10)},
      {16, XYWH(113, 45, 40, 10)}, {17, XYWH(113, 50, 40, 10)}, {18, XYWH(113, 50, 40, 10)},
      {19, XYWH(300, 0, 40, 200)}, {20, XYWH(7, 40, 40, 10)},   {21, XYWH(7, 40, 40, 10)},
      {23, XYWH(3, 185, 40, 10)},  {24, XYWH(60, 25, 40, 10)},  {25, XYWH(60, 25, 40, 10)},
      {26, XYWH(60, 45, 40, 10)},  {27, XYWH(60, 45, 40, 10)},  {0, XYWH(1, 2, 40, 10)},
      {99, XYWH(1, 2, 40, 10)},
  };
  CJWindow* screen = Root(XYWH(0, 0, 250, 150));
  auto* parent = Make<CInsetWindow>(XYWH(0, 0, 300, 200), 4, 20);
  Link(screen, parent);
  CJWindow* sibling = Make(XYWH(50, 40, 60, 20), nullptr, "sibling");
  Link(parent, sibling);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CJWindow* window = Make(XYWH(1, 2, 40, 10), nullptr, "placed");
    // Linked behind the sibling: the sibling is the one just in front.
    Link(parent, window);
    ASSERT_EQ(window->GetPreviousSibling(), sibling);
    window->Place(c.code, sibling, 3, 5, kPlacePixels | kPlaceNoGrow);
    EXPECT_EQ(window->GetRect(), c.expected);
    delete window;
  }
  EXPECT_EQ(parent->GetRect(), XYWH(0, 0, 300, 200));
}

TEST_F(Placement, CentringOnTheVisibleAreaShowsTheBottomOfATallWindow) {
  CJWindow* screen = Root(XYWH(0, 0, 250, 150));
  CJWindow* parent = Make(XYWH(0, 0, 300, 400), nullptr, "");
  Link(screen, parent);
  CJWindow* dialog = Make(XYWH(0, 0, 41, 201), nullptr, "");
  Link(parent, dialog);
  dialog->Place(6, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  // (250 - 41) / 2 = 104; (150 - 201) / 2 = -25 would leave the bottom at
  // 176, below the visible 150.
  EXPECT_EQ(dialog->GetRect(), XYWH(104, -51, 41, 201));

  CJWindow* small = Make(XYWH(0, 0, 41, 21), nullptr, "");
  Link(parent, small);
  small->Place(6, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  EXPECT_EQ(small->GetRect(), XYWH(104, 64, 41, 21));
}

TEST_F(Placement, DefaultOffsetsComeFromTheParentAndGivenOnesAreFontUnits) {
  struct Case {
    int code;
    int dx, dy, flags;
    Rect expected;
  };
  // Parent 300 x 200, left border 4, title 20; sibling (50, 40) 60 x 20;
  // window 40 x 10; margin 8, spacing 6, font unit 2.
  const Case cases[] = {
      {1, kPlaceDefault, kPlaceDefault, 0, XYWH(12, 28, 40, 10)},  // margin both ways
      {1, 3, 4, 0, XYWH(10, 28, 40, 10)},                          // 3 and 4 font units
      {1, 3, kPlaceDefault, 0, XYWH(10, 28, 40, 10)},              // one axis each way
      {1, 3, 4, kPlacePixels, XYWH(7, 24, 40, 10)},
      {4, kPlaceDefault, kPlaceDefault, 0, XYWH(252, 182, 40, 10)},
      {23, kPlaceDefault, kPlaceDefault, 0, XYWH(8, 182, 40, 10)},
      {8, kPlaceDefault, kPlaceDefault, 0, XYWH(50, 66, 40, 10)},   // spacing below
      {10, kPlaceDefault, kPlaceDefault, 0, XYWH(70, 66, 40, 10)},  // right edges flush
      {14, kPlaceDefault, kPlaceDefault, 0, XYWH(116, 40, 40, 10)},
      {20, kPlaceDefault, kPlaceDefault, 0, XYWH(4, 40, 40, 10)},
      {19, kPlaceDefault, kPlaceDefault, 0, XYWH(300, 0, 40, 200)},
      {24, kPlaceDefault, kPlaceDefault, 0, XYWH(60, 24, 40, 10)},
  };
  CJWindow* screen = Root(XYWH(0, 0, 640, 480));
  auto* parent = Make<CInsetWindow>(XYWH(0, 0, 300, 200), 4, 20);
  Link(screen, parent);
  CJWindow* sibling = Make(XYWH(50, 40, 60, 20), nullptr, "");
  Link(parent, sibling);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " dx " << c.dx << " dy " << c.dy);
    CJWindow* window = Make(XYWH(1, 2, 40, 10), nullptr, "");
    Link(parent, window);
    window->Place(c.code, sibling, c.dx, c.dy, c.flags | kPlaceNoGrow);
    EXPECT_EQ(window->GetRect(), c.expected);
    delete window;
  }
}

TEST_F(Placement, TheWindowsOwnPlacementFlagsJoinTheGivenOnes) {
  CJWindow* parent = Root(XYWH(0, 0, 100, 100));
  CJWindow* window = Make(XYWH(0, 0, 40, 10), nullptr, "");
  Link(parent, window);
  window->SetPlacementFlags(kPlacePixels | kPlaceNoGrow);
  window->Place(4, nullptr, 150, 3, 0);
  // 150 pixels, not font units, to the left; the parent does not grow to
  // take in the window at x = -90.
  EXPECT_EQ(window->GetRect(), XYWH(-90, 87, 40, 10));
  EXPECT_EQ(parent->GetRect(), XYWH(0, 0, 100, 100));
}

TEST_F(Placement, ASiblingCodeWithoutItsSiblingStartsAtTheTopLeft) {
  auto* parent = Make<CInsetWindow>(XYWH(0, 0, 300, 200), 4, 20);
  roots.emplace_back(parent);
  for (int code : {8, 10, 12, 14, 16, 18, 21, 25, 27, 7, 9, 11, 13, 15, 17, 20, 24, 26}) {
    SCOPED_TRACE(code);
    CJWindow* window = Make(XYWH(1, 2, 40, 10), nullptr, "");
    Link(parent, window);
    ASSERT_EQ(window->GetPreviousSibling(), nullptr);
    window->Place(code, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
    // Code 1 with its own defaults: the parent's margin inside the borders.
    EXPECT_EQ(window->GetRect(), XYWH(12, 28, 40, 10));
    delete window;
  }
}

TEST_F(Placement, KeepInsideHoldsEachAxisWithinTheParent) {
  struct Case {
    int dx, dy;
    int32_t w, h;
    int flags;
    Rect expected;
  };
  const Case cases[] = {
      {-10, -30, 40, 10, kPlaceKeepInside, XYWH(0, 0, 40, 10)},      // negative: 0
      {290, 195, 40, 10, kPlaceKeepInside, XYWH(260, 190, 40, 10)},  // past the far edge
      {50, 50, 300, 250, kPlaceKeepInside, XYWH(0, 0, 300, 250)},    // as wide as the parent
      {20, 30, 40, 10, kPlaceKeepInside, XYWH(24, 50, 40, 10)},      // inside: unchanged
      {290, 195, 40, 10, 0, XYWH(294, 215, 40, 10)},                 // without the flag
  };
  auto* parent = Make<CInsetWindow>(XYWH(0, 0, 300, 200), 4, 20);
  roots.emplace_back(parent);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    CJWindow* window = Make(XYWH(0, 0, c.w, c.h), nullptr, "");
    Link(parent, window);
    window->Place(5, nullptr, c.dx, c.dy, c.flags | kPlacePixels | kPlaceNoGrow);
    EXPECT_EQ(window->GetRect(), c.expected);
    delete window;
  }
}

TEST_F(Placement, ButtonBelowALabelIsCentredInTheVisibleWidth) {
  CJWindow* parent = Root(XYWH(0, 0, 300, 100));
  CJWindow* label = Make(XYWH(10, 10, 200, 20), nullptr, "Label");
  parent->AddChild(label, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  CJWindow* button = Make(XYWH(0, 0, 100, 20), nullptr, "OK");
  parent->AddChild(button, 12, nullptr, kPlaceDefault, kPlaceDefault, 0);
  EXPECT_EQ(button->GetRect(), XYWH(100, 30 + kSpacing, 100, 20));
}

// ---- Growing ----

TEST_F(Placement, PlacingGrowsTheParentByItsMarginUnlessTold) {
  struct Case {
    int flags;
    Rect parentAfter;
  };
  // The window lands at (150, 80) 40 x 10: right 190, bottom 90.
  const Case cases[] = {
      {0, XYWH(0, 0, 190 + kMargin, 90 + kMargin)},
      {kPlaceGrowNoMargin, XYWH(0, 0, 190, 90)},
      {kPlaceNoGrow, XYWH(0, 0, 180, 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    CJWindow* parent = Root(XYWH(0, 0, 180, 60));
    CJWindow* window = Make(XYWH(0, 0, 40, 10), nullptr, "");
    Link(parent, window);
    window->Place(1, nullptr, 150, 80, c.flags | kPlacePixels);
    EXPECT_EQ(parent->GetRect(), c.parentAfter);
  }
}

TEST_F(Placement, GrowToFitWidensOnlyWhatIsShortAndNeverShrinks) {
  CJWindow* parent = Root(XYWH(5, 5, 180, 300));
  CJWindow* child = Make(XYWH(150, 20, 40, 10), nullptr, "");
  Link(parent, child);
  parent->GrowToFit(child, kPlaceDefault);
  EXPECT_EQ(parent->GetRect(), XYWH(5, 5, 198, 300));

  // A margin given is in font units: 3 x 2 pixels.
  parent->SetRect(XYWH(5, 5, 100, 20));
  parent->GrowToFit(child, 3);
  EXPECT_EQ(parent->GetRect(), XYWH(5, 5, 196, 36));
}

TEST_F(Placement, GrowthClimbsUntilAParentRefusesIt) {
  CJWindow* top = Root(XYWH(0, 0, 50, 50));
  CJWindow* middle = Make(XYWH(10, 10, 30, 30), nullptr, "");
  Link(top, middle);
  CJWindow* inner = Make(XYWH(10, 10, 20, 20), nullptr, "");
  Link(middle, inner);
  CJWindow* child = Make(XYWH(0, 0, 60, 10), nullptr, "");
  Link(inner, child);

  inner->GrowToFit(child, 0);
  EXPECT_EQ(inner->GetRect(), XYWH(10, 10, 60, 20));
  const Rect middleGrown = XYWH(10, 10, 70 + kMargin, 30 + kMargin);
  const Rect topGrown = XYWH(0, 0, 10 + 70 + 2 * kMargin, 10 + 30 + 2 * kMargin);
  EXPECT_EQ(middle->GetRect(), middleGrown);
  EXPECT_EQ(top->GetRect(), topGrown);

  // A parent that does not grow for its children stops the climb there.
  middle->SetPlacementFlags(kPlaceNoGrow);
  child->SetRect(XYWH(0, 0, 60, 100));
  inner->GrowToFit(child, 0);
  EXPECT_EQ(inner->GetRect(), XYWH(10, 10, 60, 100));
  EXPECT_EQ(middle->GetRect(), middleGrown);
  EXPECT_EQ(top->GetRect(), topGrown);
}

TEST_F(Placement, AWindowThatAlreadyFitsLeavesItsParentsAlone) {
  CJWindow* top = Root(XYWH(0, 0, 20, 20));
  CJWindow* middle = Make(XYWH(10, 10, 100, 100), nullptr, "");
  Link(top, middle);
  CJWindow* child = Make(XYWH(0, 0, 10, 10), nullptr, "");
  Link(middle, child);
  middle->GrowToFit(child, kPlaceDefault);
  EXPECT_EQ(middle->GetRect(), XYWH(10, 10, 100, 100));
  EXPECT_EQ(top->GetRect(), XYWH(0, 0, 20, 20));
}

// ---- At the mouse pointer ----

TEST_F(Placement, AtThePointerTheWindowOpensWhereThereIsRoomAndDragsThePointerInside) {
  struct Case {
    const char* what;
    int mouseX, mouseY;
    Rect parent;  // inside a 320 x 240 screen
    Rect expected;
    int pointerX, pointerY;
  };
  // The window is 100 x 50; the default offsets put it 1 below the pointer.
  const Case cases[] = {
      {"room on both sides", 50, 60, XYWH(0, 0, 320, 240), XYWH(50, 61, 100, 50), 50, 60},
      {"near the bottom right: up and left", 300, 230, XYWH(0, 0, 320, 240), XYWH(200, 181, 100, 50), 300, 230},
      {"a narrow parent pushes it left and the pointer along", 60, 10, XYWH(0, 0, 120, 240), XYWH(20, 11, 100, 50), 20,
       10},
      {"a small parent pushes the window and the pointer", 120, 30, XYWH(0, 0, 150, 100), XYWH(50, 31, 100, 50), 50,
       30},
      {"both axes pushed", 140, 90, XYWH(0, 0, 150, 100), XYWH(50, 50, 100, 50), 50, 49},
      {"a parent narrower than the window: its left edge", 30, 20, XYWH(0, 0, 80, 240), XYWH(0, 21, 100, 50), 0, 20},
      {"opened up and left, then pushed", 300, 230, XYWH(0, 0, 250, 200), XYWH(150, 150, 100, 50), 250, 199},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CJWindow* screen = Root(XYWH(0, 0, 320, 240));
    CJWindow* parent = Make(c.parent, nullptr, "");
    Link(screen, parent);
    CJWindow* popup = Make(XYWH(0, 0, 100, 50), nullptr, "");
    Link(parent, popup);
    GetMouse().UpdatePosition(c.mouseX, c.mouseY);
    popup->Place(22, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
    EXPECT_EQ(popup->GetRect(), c.expected);
    int x = 0, y = 0;
    GetMouse().GetPositionXY(x, y);
    EXPECT_EQ(x, c.pointerX);
    EXPECT_EQ(y, c.pointerY);
  }
}

// ---- Looking for a window at a spot ----

TEST_F(Placement, HasWindowAtRectSearchesDescendantsExceptTheOneNamed) {
  CJWindow* root = Root(XYWH(0, 0, 300, 300));
  CJWindow* panel = Make(XYWH(100, 100, 100, 100), nullptr, "");
  Link(root, panel);
  CJWindow* deep = Make(XYWH(10, 10, 30, 30), nullptr, "");
  Link(panel, deep);
  CJWindow* other = Make(XYWH(0, 0, 30, 30), nullptr, "");
  Link(root, other);

  EXPECT_TRUE(root->HasWindowAtRect(XYWH(110, 110, 30, 30), nullptr));  // absolute, not own
  EXPECT_FALSE(root->HasWindowAtRect(XYWH(10, 10, 30, 30), nullptr));
  EXPECT_FALSE(root->HasWindowAtRect(XYWH(110, 110, 30, 31), nullptr));  // exactly, not overlapping
  EXPECT_FALSE(root->HasWindowAtRect(XYWH(110, 110, 30, 30), deep));
  EXPECT_FALSE(root->HasWindowAtRect(XYWH(110, 110, 30, 30), panel));  // the except's subtree too
  EXPECT_TRUE(root->HasWindowAtRect(XYWH(0, 0, 30, 30), panel));
  EXPECT_FALSE(root->HasWindowAtRect(XYWH(0, 0, 300, 300), nullptr));  // not the window itself
}

// ---- The placement file ----

class PlacementFile : public Placement {
 protected:
  void SetUp() override {
    Placement::SetUp();
    CJWindow::SetPlacementFileName(file.c_str());
  }
  int Read(const char* section, const char* key) { return ReadIniInt(file.c_str(), section, key, -12345); }
  void Write(const char* section, const char* key, int value) { WriteIniInt(file.c_str(), section, key, value); }

  testsupport::TempDir dir;
  std::string file = dir / "Editor.ini";
};

TEST_F(PlacementFile, SavedAndRestoredWindowsComeBackAsTheyWere) {
  CJWindow* screen = Root(XYWH(0, 0, 640, 480));
  CJWindow* tools = Make(XYWH(30, 40, 100, 50), nullptr, "Tools");
  Link(screen, tools);
  tools->SetTransparent(true);
  tools->SetVisible(false, false);
  tools->SavePlacement(nullptr, true);
  EXPECT_EQ(Read("Tools", "Width"), 100);
  EXPECT_EQ(Read("Tools", "Height"), 50);
  EXPECT_EQ(Read("Tools", "Position X"), 30);
  EXPECT_EQ(Read("Tools", "Position Y"), 40);
  EXPECT_EQ(Read("Tools", "Show Window"), 0);
  EXPECT_EQ(Read("Tools", "Transparent Window"), 1);
  delete tools;

  CJWindow* again = Make(XYWH(0, 0, 10, 10), nullptr, "Something else");
  Link(screen, again);
  CJWindow* part = Make(XYWH(0, 0, 5, 5), nullptr, "");
  Link(again, part);
  again->RestorePlacement("Tools", true);
  EXPECT_EQ(again->GetRect(), XYWH(30, 40, 100, 50));
  EXPECT_FALSE(again->IsVisible());
  EXPECT_TRUE(again->IsTransparent());
  EXPECT_TRUE(part->IsTransparent());
  EXPECT_STREQ(again->GetPlacementName(), "Tools");
}

TEST_F(PlacementFile, WithoutTheSizeFlagOnlyThePlaceTravels) {
  CJWindow* screen = Root(XYWH(0, 0, 640, 480));
  CJWindow* window = Make(XYWH(30, 40, 100, 50), nullptr, "Palette");
  Link(screen, window);
  window->SavePlacement(nullptr, false);
  EXPECT_EQ(Read("Palette", "Width"), -12345);
  EXPECT_EQ(Read("Palette", "Position X"), 30);

  Write("Palette", "Width", 222);
  Write("Palette", "Height", 111);
  window->SetRect(XYWH(0, 0, 100, 50));
  window->RestorePlacement(nullptr, false);
  EXPECT_EQ(window->GetRect(), XYWH(30, 40, 100, 50));
  window->RestorePlacement(nullptr, true);
  EXPECT_EQ(window->GetRect(), XYWH(30, 40, 222, 111));

  // A size of 0 is not a size.
  Write("Palette", "Height", 0);
  window->RestorePlacement(nullptr, true);
  EXPECT_EQ(window->GetRect(), XYWH(30, 40, 222, 111));
}

TEST_F(PlacementFile, AMissingSectionKeepsTheWindowAsItIs) {
  CJWindow* screen = Root(XYWH(0, 0, 640, 480));
  CJWindow* window = Make(XYWH(30, 40, 100, 50), nullptr, "Never Saved");
  Link(screen, window);
  window->SetTransparent(true);
  window->RestorePlacement(nullptr, true);
  EXPECT_EQ(window->GetRect(), XYWH(30, 40, 100, 50));
  EXPECT_TRUE(window->IsVisible());
  EXPECT_TRUE(window->IsTransparent());
  EXPECT_STREQ(window->GetPlacementName(), "Never Saved");
}

TEST_F(PlacementFile, ANamedWindowSavesItselfWhenDeleted) {
  CJWindow* screen = Root(XYWH(0, 0, 640, 480));
  CJWindow* window = Make(XYWH(0, 0, 100, 50), nullptr, "Layers");
  Link(screen, window);
  window->RestorePlacement("Layer Window", true);
  window->SetRect(XYWH(70, 80, 120, 60));
  delete window;
  EXPECT_EQ(Read("Layer Window", "Position X"), 70);
  EXPECT_EQ(Read("Layer Window", "Width"), 120);
  EXPECT_EQ(Read("Layers", "Position X"), -12345);
}

TEST_F(PlacementFile, AReadOnlyFileIsMadeWritableToSave) {
  CJWindow* screen = Root(XYWH(0, 0, 640, 480));
  CJWindow* window = Make(XYWH(30, 40, 100, 50), nullptr, "Tools");
  Link(screen, window);
  window->SavePlacement(nullptr, false);
  ASSERT_TRUE(SetReadOnlyFile(file.c_str(), true));
  window->MoveTo(31, 41);
  window->SavePlacement(nullptr, false);
  EXPECT_EQ(Read("Tools", "Position X"), 31);
}

TEST_F(PlacementFile, RestoredOntoAnotherWindowsSpotItStepsAside) {
  Write("Tool A", "Position X", 30);
  Write("Tool A", "Position Y", 40);
  Write("Tool B", "Position X", 30);
  Write("Tool B", "Position Y", 40);
  Write("Tool C", "Position X", 30);
  Write("Tool C", "Position Y", 40);
  CJWindow* screen = Root(XYWH(0, 0, 640, 480));
  CJWindow* windows[3];
  const char* names[3] = {"Tool A", "Tool B", "Tool C"};
  for (int i = 0; i < 3; ++i) {
    windows[i] = Make(XYWH(0, 0, 100, 50), nullptr, names[i]);
    Link(screen, windows[i]);
    windows[i]->RestorePlacement(nullptr, false);
  }
  EXPECT_EQ(windows[0]->GetRect(), XYWH(30, 40, 100, 50));
  EXPECT_EQ(windows[1]->GetRect(), XYWH(40, 50, 100, 50));
  EXPECT_EQ(windows[2]->GetRect(), XYWH(50, 60, 100, 50));

  // A window of another size at the same corner is no clash.
  CJWindow* wide = Make(XYWH(0, 0, 200, 50), nullptr, "Tool A");
  Link(screen, wide);
  wide->RestorePlacement(nullptr, false);
  EXPECT_EQ(wide->GetRect(), XYWH(30, 40, 200, 50));
}

TEST_F(PlacementFile, APositionOffTheParentIsBroughtBack) {
  struct Case {
    int x, y;
    Rect expected;
  };
  // The parent sits at (20, 10) on a 640 x 480 screen, 400 x 300, all of it
  // visible: visible rectangle (20, 10, 420, 310). The window is 100 x 50.
  const Case cases[] = {
      {-500, 30, XYWH(0, 30, 100, 50)},     // wholly left: its left at the visible left edge
      {30, -400, XYWH(30, 0, 100, 50)},     // wholly above
      {900, 30, XYWH(300, 30, 100, 50)},    // past the right: its right at the visible edge
      {30, 700, XYWH(30, 250, 100, 50)},    // below
      {-90, -45, XYWH(-90, -45, 100, 50)},  // partly off the top left: still reachable
      {-100, 30, XYWH(-100, 30, 100, 50)},  // its right edge on the visible left edge
      {-101, 30, XYWH(0, 30, 100, 50)},     // one pixel further
  };
  CJWindow* screen = Root(XYWH(0, 0, 640, 480));
  CJWindow* parent = Make(XYWH(20, 10, 400, 300), nullptr, "");
  Link(screen, parent);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    Write("Lost", "Position X", c.x);
    Write("Lost", "Position Y", c.y);
    CJWindow* window = Make(XYWH(0, 0, 100, 50), nullptr, "Lost");
    Link(parent, window);
    window->RestorePlacement(nullptr, false);
    EXPECT_EQ(window->GetRect(), c.expected);
    delete window;
  }
}

TEST_F(PlacementFile, AWindowWithoutAParentSavedLeftOfTheScreenComesBackAtZero) {
  Write("Alone", "Position X", -300);
  Write("Alone", "Position Y", 20);
  CJWindow* window = Root(XYWH(0, 0, 100, 50));
  window->SetText(CString("Alone"));
  window->RestorePlacement(nullptr, false);
  EXPECT_EQ(window->GetRect(), XYWH(0, 20, 100, 50));
}

// Places and sizes no window had, at the ends of 32 bits: the window comes
// back with some of it on the screen (or in its parent's visible area),
// each number within its field's range, and no sum leaves 32 bits on the
// way (the test tree's UBSan ends the program at the first that does).
// The window reaches the area: overlaps it or touches its edge, as the
// restore leaves a window whose right edge is on the visible left edge.
bool Reaches(const Rect& window, const Rect& area) {
  return window.right >= area.left && window.left <= area.right && window.bottom >= area.top &&
         window.top <= area.bottom;
}

TEST_F(PlacementFile, PlacesAndSizesAtTheLimitsComeBackOnTheScreen) {
  struct Case {
    const char* name;
    long long x, y, width, height;
  };
  const Case cases[] = {
      {"places at INT_MAX", INT_MAX, INT_MAX, 100, 50},
      {"places at INT_MIN", INT_MIN, INT_MIN, 100, 50},
      {"place at INT_MAX, size at INT_MAX", INT_MAX, 0, INT_MAX, INT_MAX},
      {"place at INT_MIN, size at INT_MAX", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {"sizes past 32 bits", 10, 10, 99999999999LL, 99999999999LL},
      {"places past 32 bits", -99999999999LL, 99999999999LL, 100, 50},
      {"negative sizes", 10, 10, INT_MIN, -1},
  };
  CJWindow* screen = Root(XYWH(0, 0, 640, 480));
  CJWindow* parent = Make(XYWH(20, 10, 400, 300), nullptr, "");
  Link(screen, parent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::pair<const char*, long long> values[] = {
        {"Width", c.width}, {"Height", c.height}, {"Position X", c.x}, {"Position Y", c.y}};
    for (const auto& [key, value] : values) WriteIniString(file.c_str(), "Far", key, std::to_string(value).c_str());
    // In a parent: some of it within the parent's visible area.
    CJWindow* window = Make(XYWH(0, 0, 100, 50), nullptr, "Far");
    Link(parent, window);
    window->RestorePlacement(nullptr, true);
    EXPECT_GT(window->GetWidth(), 0);
    EXPECT_GT(window->GetHeight(), 0);
    EXPECT_TRUE(Reaches(window->GetAbsoluteRect(), parent->GetVisibleRect())) << "not in its parent";
    delete window;

    // Alone: some of it on the screen, 640 x 480.
    CJWindow* alone = Root(XYWH(0, 0, 100, 50));
    alone->SetText(CString("Far"));
    alone->RestorePlacement(nullptr, true);
    EXPECT_TRUE(Reaches(alone->GetRect(), XYWH(0, 0, alone->GetWidth(), alone->GetHeight()))) << "off the screen";
  }
}

TEST_F(PlacementFile, WithoutAFileNameNothingIsReadOrWritten) {
  CJWindow::SetPlacementFileName(nullptr);
  EXPECT_EQ(CJWindow::GetPlacementFileName(), nullptr);
  Write("Tools", "Position X", 5);
  CJWindow* screen = Root(XYWH(0, 0, 640, 480));
  CJWindow* window = Make(XYWH(30, 40, 100, 50), nullptr, "Tools");
  Link(screen, window);
  window->RestorePlacement(nullptr, false);
  EXPECT_EQ(window->GetRect(), XYWH(30, 40, 100, 50));
  window->SavePlacement("Other", true);
  EXPECT_EQ(Read("Other", "Position X"), -12345);

  CJWindow::SetPlacementFileName(file.c_str());
  EXPECT_STREQ(CJWindow::GetPlacementFileName(), file.c_str());
  windowglobals::ResetPlacement();
  EXPECT_EQ(CJWindow::GetPlacementFileName(), nullptr);
}

// ---- Rows ----

TEST_F(Placement, ArrangeRowCentresTheRowRightOfX) {
  struct Case {
    int32_t x;
    bool toBottom;
    bool equalize;
    int spacing;
    Rect expected[3];
  };
  // Parent 300 x 100 (margin 8, spacing 6); buttons 60, 60 and 80 wide,
  // 20, 24 and 20 high, at tops 5, 6 and 7.
  const Case cases[] = {
      {0, false, false, 10, {XYWH(40, 5, 60, 20), XYWH(110, 6, 60, 24), XYWH(180, 7, 80, 20)}},
      {20, false, false, 10, {XYWH(50, 5, 60, 20), XYWH(120, 6, 60, 24), XYWH(190, 7, 80, 20)}},
      {0, false, false, -999, {XYWH(44, 5, 60, 20), XYWH(110, 6, 60, 24), XYWH(176, 7, 80, 20)}},
      {0, true, false, 10, {XYWH(40, 72, 60, 20), XYWH(110, 72, 60, 24), XYWH(180, 72, 80, 20)}},
      {0, false, true, 10, {XYWH(20, 5, 80, 20), XYWH(110, 6, 80, 24), XYWH(200, 7, 80, 20)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " spacing " << c.spacing);
    CJWindow* parent = Root(XYWH(0, 0, 300, 100));
    CJWindow* before = Make(XYWH(1, 1, 10, 10), nullptr, "");
    Link(parent, before);
    CJWindow* buttons[3] = {Make(XYWH(0, 5, 60, 20), nullptr, "A"), Make(XYWH(0, 6, 60, 24), nullptr, "B"),
                            Make(XYWH(0, 7, 80, 20), nullptr, "C")};
    for (CJWindow* button : buttons) Link(parent, button);
    CJWindow* after = Make(XYWH(2, 2, 10, 10), nullptr, "");
    Link(parent, after);
    EXPECT_EQ(parent->ArrangeRow(buttons[0], buttons[2], c.x, c.toBottom, c.equalize, c.spacing), buttons[2]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons[i]->GetRect(), c.expected[i]) << i;
    EXPECT_EQ(before->GetRect(), XYWH(1, 1, 10, 10));
    EXPECT_EQ(after->GetRect(), XYWH(2, 2, 10, 10));
  }
}

TEST_F(Placement, EqualizeSizesWidensToTheWidestAndAligns) {
  struct Case {
    int align;
    int32_t lefts[3];
  };
  // Widths 40, 60, 80 at lefts 0, 100, 200; the last keeps its left edge.
  const Case cases[] = {{0, {0, 100, 200}}, {1, {-20, 90, 200}}, {2, {-40, 80, 200}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    CJWindow* parent = Root(XYWH(0, 0, 300, 100));
    CJWindow* windows[3] = {Make(XYWH(0, 3, 40, 20), nullptr, ""), Make(XYWH(100, 3, 60, 20), nullptr, ""),
                            Make(XYWH(200, 3, 80, 20), nullptr, "")};
    for (CJWindow* window : windows) Link(parent, window);
    parent->EqualizeSizes(windows[0], windows[2], c.align);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(windows[i]->GetRect(), XYWH(c.lefts[i], 3, 80, 20)) << i;
  }

  // The widest need not be last: a last window narrower than the others
  // grows but keeps its left edge.
  CJWindow* parent = Root(XYWH(0, 0, 300, 100));
  CJWindow* wide = Make(XYWH(0, 3, 90, 20), nullptr, "");
  CJWindow* narrow = Make(XYWH(100, 3, 30, 20), nullptr, "");
  Link(parent, wide);
  Link(parent, narrow);
  parent->EqualizeSizes(wide, narrow, 2);
  EXPECT_EQ(wide->GetRect(), XYWH(0, 3, 90, 20));
  EXPECT_EQ(narrow->GetRect(), XYWH(100, 3, 90, 20));
}

TEST_F(Placement, ShrinkToTextNarrowsButNeverWidens) {
  CJWindow* wide = Root(XYWH(5, 6, 100, 20));
  wide->ShrinkToText("abc");
  EXPECT_EQ(wide->GetRect(), XYWH(5, 6, 3 * kGlyphWidth, 20));
  CJWindow* narrow = Root(XYWH(5, 6, 10, 20));
  narrow->ShrinkToText("abc");
  EXPECT_EQ(narrow->GetRect(), XYWH(5, 6, 10, 20));
}

TEST_F(Placement, CentreAndAlignRightWithinTheParent) {
  CJWindow* parent = Root(XYWH(0, 0, 300, 100));
  CJWindow* window = Make(XYWH(3, 7, 41, 20), nullptr, "");
  Link(parent, window);
  window->CentreHorizontally();
  EXPECT_EQ(window->GetRect(), XYWH(129, 7, 41, 20));
  window->AlignRight();
  EXPECT_EQ(window->GetRect(), XYWH(300 - kMargin - 41, 7, 41, 20));
}

}  // namespace
