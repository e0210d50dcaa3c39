// The scroll bar: value, range and thumb, presses on its parts, thumb
// drags, the wheel, cursors, cutting rectangles off it, drawing, and the
// windows' automatic scroll bars built from it.
#include "ui/controls/scrolling/scroll_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/palette.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "graphics/sequences/sequence.h"
#include "tests/support/fatal_capture.h"
#include "tests/ui/toolkit_engine.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/skin_catalog.h"
#include "ui/window/window.h"

namespace {

// A window that notes the events its children send it.
class EventLog : public CJWindow {
 public:
  EventLog() : CJWindow(nullptr, "log") {}
  // Records the sender and code and passes nothing on, so the size of events tells whether a bar
  // notified its parent.
  void OnEvent(CJWindow* source, int code) override { events.push_back({source, code}); }
  struct Event {
    CJWindow* source;
    int code;
  };
  // Grows over a whole test without being cleared, so the expected counts below are running
  // totals.
  std::vector<Event> events;
};

// A window whose scroll record a test may look into.
class Scrolled : public CJWindow {
 public:
  Scrolled() : CJWindow(nullptr, "scrolled") {}
  int32_t GetTopInset() override { return topInset; }
  int32_t GetLeftInset() override { return leftInset; }
  int32_t topInset = 0;
  int32_t leftInset = 0;
  // The cast relies on a window's automatic bars being CJScrollBar objects. A window without the
  // bar gives null, which the cast keeps, so tests can compare the result with nullptr.
  CJScrollBar* Vertical() const { return static_cast<CJScrollBar*>(GetVerticalScrollBar()); }
  CJScrollBar* Horizontal() const { return static_cast<CJScrollBar*>(GetHorizontalScrollBar()); }
  // Walks the sibling chain rather than asking for the two bars, so a bar left linked after its
  // pointer was cleared, or created twice, shows up in the count.
  int ChildCount() const {
    int count = 0;
    for (CJWindow* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling()) ++count;
    return count;
  }
};

// A theme that gives every window one texture.
class TextureTheme : public CSkinTheme {
 public:
  void ApplyToWindow(CJWindow*, CJWindow*) override {}
  // Hands out a frame owned by the test, or null until one is set. The frame has to outlive the
  // drawing that uses it.
  CFrame* GetWindowTexture(CJWindow*) override { return texture; }
  CFrame* texture = nullptr;
};

// A sequence catalog whose items are empty sequences made on demand.
class MadeSequenceCatalog : public CSequenceCatalog {
 public:
  CObject* LoadItemFromFile(const char*, const char*, CObject** out) override {
    // The names are ignored, so an entry needs no file behind it. The same object goes out through
    // both the parameter and the return value.
    auto* sequence = new CSequence;
    *out = sequence;
    return sequence;
  }
  // Cursor checks compare pointers, so they rely on a name giving the same object here as it gave
  // the cursor code.
  const CSequence* Item(const char* name) { return GetItem(VirtualArray_Find(name)); }
};

// Gives each test fresh window globals, a 16-bit display and a parent window that logs events.
// Tests mostly call the bar's handlers directly; those for automatic bars go through a Scrolled
// window instead.
class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::SetUpToolkitEngine();
    CJWindow::ResetGlobals();
    SetScreenBitDepth(16);
  }
  // Runs before the fixture's members are destroyed, so bars still linked into log are alive at
  // this point. The game palette is freed because the paletted drawing test fills it.
  void TearDown() override {
    CJWindow::ResetGlobals();
    GetGamePalette().Free();
  }

  // A bar of the default size linked into the event log at (x, y).
  CJScrollBar* AddBar(int orientation, int32_t x = 0, int32_t y = 0) {
    auto* bar = new CJScrollBar(nullptr, orientation);
    // The bar is built without a parent and linked here, which is what makes its events arrive in
    // log.
    log.AddChild(bar, 0, nullptr, 0, 0, kPlaceNoGrow);
    bar->MoveTo(x, y);
    return bar;
  }
  // A screen point inside the bar at (x, y) of its own coordinates.
  static SPoint At(CJScrollBar* bar, int32_t x, int32_t y) {
    // The mouse handlers take screen points while tests think in bar coordinates. For a bar at
    // (20, 30), the point (7, 3) becomes (27, 33).
    return SPoint{bar->GetAbsoluteRect().left + x, bar->GetAbsoluteRect().top + y};
  }
  // A window of the size with automatic bars over content of the size.
  static Scrolled* MakeScrolled(int32_t w, int32_t h, int32_t vw, int32_t vh) {
    auto* window = new Scrolled();
    window->SetRectXYWH(0, 0, w, h);
    // Enabling alone creates no bars; setting the extent afterwards runs the layout that does. In
    // this order the bars exist when the function returns. The caller has to delete the window.
    window->EnableScrollBars(true);
    window->SetScrollExtent(vw, vh);
    return window;
  }

  // Declared before log, so it is constructed first and destroyed after it.
  testsupport::FatalExitGuard m_Guard;
  EventLog log;
};

// ---- Layout, range and thumb ----

TEST_F(ScrollBarTest, ANewBarIsLaidOutAlongItsAxisWithAThumbSizedByTheRange) {
  // 415 long: arrows of 15, a track of 385; range 0..1000 gives a thumb of
  // 385 x 385 / 1385 = 107 pixels.
  CJScrollBar* vertical = AddBar(CJScrollBar::kVertical);
  EXPECT_EQ(vertical->GetRect(), (Rect{0, 0, 15, 415}));
  EXPECT_EQ(vertical->GetFirstArrowRect(), (Rect{0, 0, 15, 15}));
  EXPECT_EQ(vertical->GetSecondArrowRect(), (Rect{0, 400, 15, 415}));
  EXPECT_EQ(vertical->GetTrackRect(), (Rect{0, 15, 15, 400}));
  // The track is 415 - 2 x 15 = 385 long, and the thumb starts right after the first arrow: 15 +
  // 107 = 122.
  EXPECT_EQ(vertical->GetThumbRect(), (Rect{0, 15, 15, 122}));
  EXPECT_STREQ(vertical->GetText(), "~CJScrollBar");

  CJScrollBar* horizontal = AddBar(CJScrollBar::kHorizontal);
  EXPECT_EQ(horizontal->GetRect(), (Rect{0, 0, 415, 15}));
  EXPECT_EQ(horizontal->GetFirstArrowRect(), (Rect{0, 0, 15, 15}));
  EXPECT_EQ(horizontal->GetSecondArrowRect(), (Rect{400, 0, 415, 15}));
  EXPECT_EQ(horizontal->GetTrackRect(), (Rect{15, 0, 400, 15}));
  EXPECT_EQ(horizontal->GetThumbRect(), (Rect{15, 0, 122, 15}));

  // The thumb travels the 278 free pixels over the range.
  struct Case {
    float value;
    int32_t top;
  };
  // A unit is 278 / 1000 = 0.278 pixels, so 500 lands at 139, 1 at 0.278 and 4 at 1.112. The last
  // two come down to whole pixels 0 and 1.
  for (const Case c : {Case{1000, 15 + 278}, Case{500, 15 + 139}, Case{1, 15 + 0}, Case{4, 15 + 1}}) {
    vertical->SetValue(c.value, true);
    EXPECT_EQ(vertical->GetThumbRect(), (Rect{0, c.top, 15, c.top + 107})) << c.value;
  }

  // Resizing lays everything out again.
  vertical->SetSize(20, 100);
  // The arrows are as long as the bar is thick, so a thickness of 20 leaves a track of 100 - 40 =
  // 60.
  EXPECT_EQ(vertical->GetSecondArrowRect(), (Rect{0, 80, 20, 100}));
  EXPECT_EQ(vertical->GetTrackRect(), (Rect{0, 20, 20, 80}));
  // The formula gives 60 x 60 / 1060 = 3.4, raised to the minimum of 4. The value is still 4 from
  // the loop, which is 0.2 pixels here, so the thumb sits at the start of the track.
  EXPECT_EQ(vertical->GetThumbRect(), (Rect{0, 20, 20, 24})) << "the shortest thumb";
}

TEST_F(ScrollBarTest, ThumbLengthAndAutoHideFollowTheRange) {
  struct Case {
    const char* name;
    float minimum, maximum;
    // Track squared over track plus range, cut to whole pixels: a range of 0.5 gives 148225 /
    // 385.5 = 384.5, so 384, and a range of 385 gives 192.5, so 192.
    int32_t thumbLength;
    // The limit is a range of 1: with auto-hide on, 0.5 hides the bar and exactly 1 shows it.
    bool shownWithAutoHide;
  };
  // Track of 385.
  const Case cases[] = {
      {"empty range: the thumb fills the track", 0, 0, 385, false},
      {"below one: hidden", 0, 0.5f, 384, false},
      {"exactly one: shown", 0, 1, 384, true},
      {"a range as long as the track halves it", 100, 485, 192, true},
      {"a huge range: at least 4 pixels", 0, 1e7f, 4, true},
      {"maximum below minimum: the whole track", 10, 0, 385, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CJScrollBar* bar = AddBar(CJScrollBar::kVertical);
    bar->SetAutoHide(true);
    bar->SetRange(c.minimum, c.maximum);
    // The value lies at the minimum in these cases, so the thumb starts at the track's start
    // whatever its length.
    EXPECT_EQ(bar->GetThumbRect().top, 15);
    EXPECT_EQ(bar->GetThumbRect().Height(), c.thumbLength);
    EXPECT_EQ(bar->IsVisible(), c.shownWithAutoHide);
    // With 10 to 0, limiting to the maximum gives 0 and then to the minimum gives 10. The other
    // order would end at 0.
    EXPECT_EQ(bar->GetValue(), c.minimum) << "the value is clamped into the range, minimum last";
    delete bar;
  }
  // This covers the 100 to 485 case too, where the value itself moved from 0 to 100.
  EXPECT_TRUE(log.events.empty()) << "range changes notify nobody";
}

TEST_F(ScrollBarTest, SetValueClampsNotifiesUnlessQuietAndIgnoresTheCurrentValue) {
  CJScrollBar* bar = AddBar(CJScrollBar::kVertical);
  bar->SetRange(0, 100);
  bar->SetValue(40, false);
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].source, bar);
  // Code 1 is what the parent receives for a changed value.
  EXPECT_EQ(log.events[0].code, 1);
  bar->SetValue(40, false);
  bar->SetValue(60, true);
  EXPECT_EQ(log.events.size(), 1u) << "the same value, or a quiet one, sends nothing";
  EXPECT_EQ(bar->GetValue(), 60);
  bar->SetValue(500, false);
  EXPECT_EQ(bar->GetValue(), 100);
  bar->SetValue(100, false);
  EXPECT_EQ(log.events.size(), 2u) << "the current value: nothing";
  // The test for an unchanged value looks at the requested number before clamping: 120 differs
  // from 100, so an event goes out although the value ends at 100 again.
  bar->SetValue(120, false);
  EXPECT_EQ(bar->GetValue(), 100);
  EXPECT_EQ(log.events.size(), 3u) << "another value, even one clamped back to the current one, notifies";
  bar->SetValue(-3, true);
  EXPECT_EQ(bar->GetValue(), 0);

  // A smaller range pulls the value and the thumb in with it.
  bar->SetValue(100, true);
  bar->SetRange(0, 50);
  EXPECT_EQ(bar->GetValue(), 50);
  // A range of 50 makes the thumb 385 x 385 / 435 = 340 pixels, leaving 45 free. At the maximum it
  // starts at 60 and ends exactly at the track's end, 400.
  EXPECT_EQ(bar->GetThumbRect().bottom, 400);
}

// ---- Presses ----

TEST_F(ScrollBarTest, ArrowsStepByTheLineAndStopSilentlyAtTheEnds) {
  CJScrollBar* bar = AddBar(CJScrollBar::kVertical, 20, 30);
  // A range of 3 with steps of 2 makes the second step overshoot to 4, so the clamp is exercised
  // as well as the plain step.
  bar->SetRange(0, 3);
  bar->SetLineStep(2);
  const SPoint up = At(bar, 7, 3);
  const SPoint down = At(bar, 7, 410);

  EXPECT_TRUE(bar->OnMouseDown(0, up));
  EXPECT_EQ(bar->GetPressedPart(), kScrollPartFirstArrow);
  EXPECT_EQ(bar->GetValue(), 0);
  // SetValue notifies for an out-of-range request even when it clamps back to the current value,
  // so the arrow has to stop at the end itself for this to stay silent.
  EXPECT_TRUE(log.events.empty()) << "at the minimum already";
  EXPECT_TRUE(bar->OnMouseUp(0, up));
  EXPECT_EQ(bar->GetPressedPart(), kScrollPartNone);
  // The return value tells whether a press was in progress, so a second release reports false.
  EXPECT_FALSE(bar->OnMouseUp(0, up)) << "nothing pressed any more";

  EXPECT_TRUE(bar->OnMouseDown(0, down));
  EXPECT_EQ(bar->GetPressedPart(), kScrollPartSecondArrow);
  EXPECT_EQ(bar->GetValue(), 2);
  // Held: the repeats are new presses; the maximum stops them quietly.
  EXPECT_TRUE(bar->OnMouseRepeat(0, down));
  EXPECT_EQ(bar->GetValue(), 3);
  EXPECT_TRUE(bar->OnMouseRepeat(0, down));
  EXPECT_TRUE(bar->OnMouseRepeat(0, down));
  EXPECT_EQ(bar->GetValue(), 3);
  // One event for 0 to 2 and one for 2 to 3; the two repeats at the maximum add none.
  EXPECT_EQ(log.events.size(), 2u);

  // Other buttons are taken and change nothing.
  bar->OnMouseUp(0, down);
  // The left press was released just before, so a pressed part seen after these calls could come
  // only from the other buttons.
  EXPECT_TRUE(bar->OnMouseDown(1, up));
  EXPECT_TRUE(bar->OnMouseDown(2, up));
  EXPECT_EQ(bar->GetValue(), 3);
  EXPECT_EQ(bar->GetPressedPart(), kScrollPartNone);
  EXPECT_FALSE(bar->OnMouseUp(1, up));
}

TEST_F(ScrollBarTest, TrackClicksPageUntilTheThumbIsUnderThePointerThenDragIt) {
  CJScrollBar* bar = AddBar(CJScrollBar::kVertical);
  bar->SetRange(0, 1000);
  bar->SetPageStep(100);
  // Thumb 107 long; 0.278 pixels per unit.
  const SPoint low = At(bar, 7, 300);
  EXPECT_TRUE(bar->OnMouseDown(0, low));
  EXPECT_EQ(bar->GetPressedPart(), kScrollPartTrackAfter);
  // One page moves the thumb to 15 + 27 = 42, ending at 149, which is still short of the pointer
  // at 300.
  EXPECT_EQ(bar->GetValue(), 100);
  std::vector<float> values;
  for (int repeat = 0; repeat < 12; ++repeat) {
    bar->OnMouseRepeat(0, low);
    values.push_back(bar->GetValue());
  }
  // 700 puts the thumb at 15 + 194 .. 316, under the pointer: from then on
  // the press is on the thumb and the value stays.
  EXPECT_EQ(values[0], 200);
  // At 600 the thumb covers 181 to 288, so the pointer at 300 is still past it and one more page
  // follows.
  EXPECT_EQ(values[4], 600);
  EXPECT_EQ(values[5], 700);
  EXPECT_EQ(values.back(), 700);
  EXPECT_EQ(bar->GetPressedPart(), kScrollPartThumb);
  // One event for each page from 100 to 700. The repeats that find the thumb under the pointer
  // send nothing.
  EXPECT_EQ(log.events.size(), 7u);

  // Now moving the mouse drags the thumb: 10 pixels are 10 / 0.278 units.
  const CSequence* cursor = nullptr;
  // The drag uses the second argument, the movement since the last call, and of that only y: 10 /
  // 0.278 adds about 36 units, while the 50 pixels sideways do nothing.
  EXPECT_TRUE(bar->OnMouseMove(SPoint{low.x + 50, low.y + 10}, SPoint{50, 10}, &cursor));
  EXPECT_NEAR(bar->GetValue(), 700 + 10 / bar->GetPixelsPerUnit(), 0.01);
  EXPECT_NEAR(bar->GetPixelsPerUnit(), 0.278f, 1e-6);
  EXPECT_TRUE(bar->OnMouseMove(SPoint{low.x, 1000}, SPoint{0, 500}, &cursor));
  EXPECT_EQ(bar->GetValue(), 1000) << "dragged past the end: clamped";
  const size_t events = log.events.size();
  // Five more pixels would ask for about 1018. SetValue would notify for that request, so the drag
  // must limit the value before comparing.
  EXPECT_TRUE(bar->OnMouseMove(SPoint{low.x, 1005}, SPoint{0, 5}, &cursor));
  EXPECT_EQ(log.events.size(), events) << "no change, no event";
  bar->OnMouseUp(0, low);
  EXPECT_FALSE(bar->OnMouseMove(low, SPoint{0, -40}, &cursor)) << "released: moves pass by";
  EXPECT_EQ(bar->GetValue(), 1000);

  // Above the thumb pages back.
  EXPECT_TRUE(bar->OnMouseDown(0, At(bar, 7, 20)));
  // At 1000 the thumb covers 293 to 400, so a press at 20 falls on the track before it.
  EXPECT_EQ(bar->GetPressedPart(), kScrollPartTrackBefore);
  EXPECT_EQ(bar->GetValue(), 900);
}

TEST_F(ScrollBarTest, AHorizontalBarWorksAlongX) {
  CJScrollBar* bar = AddBar(CJScrollBar::kHorizontal, 5, 5);
  bar->SetRange(0, 1000);
  bar->SetPageStep(50);
  EXPECT_TRUE(bar->OnMouseDown(0, At(bar, 300, 7)));
  EXPECT_EQ(bar->GetPressedPart(), kScrollPartTrackAfter);
  EXPECT_EQ(bar->GetValue(), 50);
  bar->OnMouseUp(0, At(bar, 300, 7));
  EXPECT_TRUE(bar->OnMouseDown(0, At(bar, 405, 7)));
  // No line step was set, so this shows the default step of 1: 50 becomes 51.
  EXPECT_EQ(bar->GetValue(), 51);
  bar->OnMouseUp(0, At(bar, 405, 7));
  // Read after the presses because they moved the thumb: 51 units are 14 pixels, so it now starts
  // at 29.
  const Rect thumb = bar->GetThumbRect();
  EXPECT_TRUE(bar->OnMouseDown(0, At(bar, thumb.left + 2, 7)));
  EXPECT_EQ(bar->GetPressedPart(), kScrollPartThumb);
  const CSequence* cursor = nullptr;
  // Only the movement along the bar counts.
  EXPECT_TRUE(bar->OnMouseMove(SPoint{0, 0}, SPoint{0, 40}, &cursor));
  EXPECT_EQ(bar->GetValue(), 51);
  // 200 pixels are about 719 units, far more than the 51 available, so the value stops at 0.
  bar->OnMouseMove(SPoint{0, 0}, SPoint{-200, 0}, &cursor);
  EXPECT_EQ(bar->GetValue(), 0);
}

TEST_F(ScrollBarTest, TheWheelMovesTwelveLineStepsPerNotch) {
  CJScrollBar* bar = AddBar(CJScrollBar::kVertical);
  bar->SetRange(0, 1000);
  bar->SetLineStep(10);
  bar->SetValue(500, true);
  EXPECT_TRUE(bar->OnMouseWheel(-1, SPoint{}));
  // Twelve steps of 10 make 120 per notch. A negative notch count raises the value and a positive
  // one lowers it, so +2 below takes 620 to 380.
  EXPECT_EQ(bar->GetValue(), 620);
  EXPECT_TRUE(bar->OnMouseWheel(2, SPoint{}));
  EXPECT_EQ(bar->GetValue(), 380);
  EXPECT_EQ(log.events.size(), 2u);
  bar->OnMouseWheel(10, SPoint{});
  EXPECT_EQ(bar->GetValue(), 0);
  bar->OnMouseWheel(1, SPoint{});
  // Ten notches from 380 gave one event on reaching 0. This further notch finds the value at the
  // minimum and adds none.
  EXPECT_EQ(log.events.size(), 3u);
}

TEST_F(ScrollBarTest, PartsHitTestAndShowTheirCursors) {
  MadeSequenceCatalog catalog;
  const char* names[] = {"MouseCursor",       "Can Move X Cursor", "Moving X Cursor",
                         "Can Move Y Cursor", "Moving Y Cursor",   "Page Up Cursor",
                         "Page Down Cursor",  "Page Left Cursor",  "Page Right Cursor"};
  // Paired with names by position, so both lists need the same order and length, and the loop
  // count of 9 has to match them.
  const int indexes[] = {0, 7, 8, 9, 10, 16, 18, 20, 22};
  // The entries go in before registration, which refers to them by name.
  for (const char* name : names) catalog.AddEntry(name);
  for (int i = 0; i < 9; ++i) CJWindow::RegisterCursor(indexes[i], names[i], &catalog);

  CJScrollBar* vertical = AddBar(CJScrollBar::kVertical);
  CJScrollBar* horizontal = AddBar(CJScrollBar::kHorizontal);
  vertical->SetValue(500, true);    // thumb 154 .. 261
  horizontal->SetValue(500, true);  // thumb 154 .. 261
  struct Case {
    bool vertical;
    // The values sit on both sides of the part borders, which are half-open: 14 is still the arrow
    // and 15 the track, 260 the thumb and 261 the track again, and 415 is already outside.
    int32_t along;
    int part;
    const char* cursor;
  };
  const Case cases[] = {
      {true, 0, kScrollPartFirstArrow, "MouseCursor"},
      {true, 14, kScrollPartFirstArrow, "MouseCursor"},
      {true, 15, kScrollPartTrackBefore, "Page Up Cursor"},
      {true, 153, kScrollPartTrackBefore, "Page Up Cursor"},
      {true, 154, kScrollPartThumb, "Can Move Y Cursor"},
      {true, 260, kScrollPartThumb, "Can Move Y Cursor"},
      {true, 261, kScrollPartTrackAfter, "Page Down Cursor"},
      {true, 400, kScrollPartSecondArrow, "MouseCursor"},
      {true, 415, kScrollPartNone, "MouseCursor"},
      {false, 100, kScrollPartTrackBefore, "Page Left Cursor"},
      {false, 200, kScrollPartThumb, "Can Move X Cursor"},
      {false, 300, kScrollPartTrackAfter, "Page Right Cursor"},
      {false, 5, kScrollPartFirstArrow, "MouseCursor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical " : "horizontal ") << c.along);
    CJScrollBar* bar = c.vertical ? vertical : horizontal;
    // The cross coordinate stays at 7, the middle of the 15-pixel thickness. Both bars are at the
    // origin, so bar and screen coordinates agree here.
    const SPoint point = c.vertical ? SPoint{7, c.along} : SPoint{c.along, 7};
    EXPECT_EQ(bar->HitTestPart(point), c.part);
    EXPECT_EQ(bar->GetCursor(point), catalog.Item(c.cursor));
  }
  // Dragging the thumb shows the moving cursor.
  ASSERT_TRUE(vertical->OnMouseDown(0, At(vertical, 7, 200)));
  const CSequence* cursor = nullptr;
  vertical->OnMouseMove(At(vertical, 7, 201), SPoint{0, 1}, &cursor);
  EXPECT_EQ(cursor, catalog.Item("Moving Y Cursor"));
  ASSERT_TRUE(horizontal->OnMouseDown(0, At(horizontal, 200, 7)));
  horizontal->OnMouseMove(At(horizontal, 201, 7), SPoint{1, 0}, &cursor);
  EXPECT_EQ(cursor, catalog.Item("Moving X Cursor"));
}

// ---- Keeping rectangles off the bar ----

TEST_F(ScrollBarTest, ExcludeFromRectCutsARectangleAtTheBarsLongSide) {
  struct Case {
    const char* name;
    bool vertical;
    // Given relative to the origin passed to the call, not in screen coordinates.
    Rect rect;
    bool cut;
    Rect result;
  };
  // The bar sits at (100, 50) on screen; the origin (40, 20) makes it
  // (60, 30, 75, 445) vertical or (60, 30, 475, 45) horizontal.
  const Case cases[] = {
      {"row reaching into a vertical bar: cut at its left", true, {0, 40, 70, 50}, true, {0, 40, 59, 50}},
      {"starting inside it: starts past its right", true, {65, 40, 200, 50}, true, {76, 40, 200, 50}},
      {"inside it entirely: emptied at its right", true, {62, 40, 70, 50}, true, {70, 40, 70, 50}},
      {"clear of it", true, {0, 40, 60, 50}, false, {0, 40, 60, 50}},
      {"across it on both sides: left alone", true, {0, 40, 200, 50}, false, {0, 40, 200, 50}},
      {"row overlapping part of a horizontal bar: cut at its top", false, {100, 0, 120, 40}, true, {100, 0, 120, 29}},
      {"starting inside it: starts past its bottom", false, {100, 35, 120, 90}, true, {100, 46, 120, 90}},
      {"below it", false, {100, 45, 120, 90}, false, {100, 45, 120, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CJScrollBar* bar = AddBar(c.vertical ? CJScrollBar::kVertical : CJScrollBar::kHorizontal, 100, 50);
    // The call edits the rectangle in place, so it gets a copy of the case's input.
    Rect rect = c.rect;
    // A cut leaves one pixel free beside the bar: 60 - 1 = 59 before it, 75 + 1 = 76 after it, and
    // likewise 29 and 46 for the horizontal bar. A moved start is held at the rectangle's far
    // edge, so 62 to 70 becomes the empty 70 to 70 rather than an inverted rectangle. Touching the
    // bar's edge, as a right side of 60 does, is no overlap.
    EXPECT_EQ(bar->ExcludeFromRect(&rect, SPoint{40, 20}), c.cut);
    EXPECT_EQ(rect, c.result);
    delete bar;
  }
}

// ---- Target ----

TEST_F(ScrollBarTest, TheBarDrivesItsTargetsScrollOffsetWithinTheContent) {
  CJWindow target(nullptr, "target");
  target.SetRectXYWH(0, 0, 100, 100);
  target.SetScrollExtent(300, 250);
  CJScrollBar* vertical = AddBar(CJScrollBar::kVertical);
  CJScrollBar* horizontal = AddBar(CJScrollBar::kHorizontal);
  // The bars are not synchronised with the target, so they keep their default range up to 1000.
  // That lets a value of 900 reach the window and shows the window's own limit of 250 - 100 = 150.
  vertical->SetTarget(&target);
  horizontal->SetTarget(&target);
  vertical->SetValue(120.75f, false);
  EXPECT_EQ(target.GetScrollY(), 120) << "truncated";
  // A bar writes the offset of its own axis and leaves the other one alone.
  EXPECT_EQ(target.GetScrollX(), 0);
  horizontal->SetValue(180, false);
  EXPECT_EQ(target.GetScrollX(), 180);
  vertical->SetValue(900, false);
  EXPECT_EQ(target.GetScrollY(), 150) << "the window keeps the offset within its content";
  vertical->SetValue(200, true);
  EXPECT_EQ(target.GetScrollY(), 150) << "a quiet change leaves the target alone";
}

TEST_F(ScrollBarTest, SyncWithTargetTakesTheWindowsVisibleAndContentLengths) {
  CJWindow window(nullptr, "window");
  window.SetRectXYWH(0, 0, 100, 80);
  window.SetScrollExtent(250, 300);
  window.SetScrollPosition(30, 200);
  CJScrollBar* vertical = AddBar(CJScrollBar::kVertical);
  CJScrollBar* horizontal = AddBar(CJScrollBar::kHorizontal);
  vertical->SetTarget(&window);
  vertical->SyncWithTarget(&window);
  EXPECT_EQ(vertical->GetMinimum(), 0);
  // Content less visible length: 300 - 80 = 220. The page step is the visible length, 80.
  EXPECT_EQ(vertical->GetMaximum(), 220);
  EXPECT_EQ(vertical->GetValue(), 200);
  EXPECT_EQ(vertical->GetPageStep(), 80);
  EXPECT_EQ(vertical->GetLineStep(), 10);
  // This bar had no SetTarget call: the lengths and offset come from the window passed in.
  horizontal->SyncWithTarget(&window);
  EXPECT_EQ(horizontal->GetMaximum(), 150);
  EXPECT_EQ(horizontal->GetValue(), 30);
  EXPECT_EQ(horizontal->GetPageStep(), 100);
  EXPECT_TRUE(log.events.empty()) << "following the window is silent";

  // The content shrinks to fit: the vertical bar empties and scrolls its
  // target back to the top, telling its parent.
  window.SetScrollExtent(250, 60);
  // Set to a value other than the 10 that the first sync chose, so a second sync overwriting it
  // would be noticed.
  vertical->SetLineStep(3);
  vertical->SyncWithTarget(&window);
  EXPECT_EQ(vertical->GetMaximum(), 0);
  EXPECT_EQ(vertical->GetValue(), 0);
  EXPECT_EQ(window.GetScrollY(), 0);
  EXPECT_EQ(vertical->GetLineStep(), 3) << "steps are left as they were";
  // Scrolling the target back from 200 changes what the user sees, so unlike the syncs above this
  // one is announced, once.
  ASSERT_EQ(log.events.size(), 1u);

  // Content narrower than the window: a negative range holds the value at 0.
  window.SetScrollExtent(40, 60);
  // With the offset already 0 there is nothing to scroll back, and the maximum stays at 40 - 100 =
  // -60 instead of becoming 0 as it did for the vertical bar.
  window.SetScrollX(0);
  horizontal->SyncWithTarget(&window);
  EXPECT_EQ(horizontal->GetMaximum(), -60);
  EXPECT_EQ(horizontal->GetValue(), 0);
}

// ---- Drawing ----

TEST_F(ScrollBarTest, PartsAreTexturedAndBevelledTheTrackDarkenedAndAPressedArrowSunk) {
  constexpr uint16_t kTexel = 0x8410;
  CFrame texture;
  texture.Create(4, 4, 16);
  // One uniform colour, so a pixel that differs from it was altered by the bar's shading or bevels
  // and not by the texture's pattern.
  std::fill_n(reinterpret_cast<uint16_t*>(texture.GetPixels()), 16, kTexel);
  TextureTheme theme;
  theme.texture = &texture;
  windowtest::FontPtr font = windowtest::MakeFixedFont(10, 4);

  CFrame canvas;
  // The canvas has exactly the bar's size, so the pixel at (x, y) of the bar is pixels[y * 15 +
  // x].
  canvas.Create(15, 415, 16);
  auto* pixels = reinterpret_cast<uint16_t*>(canvas.GetPixels());
  COffsetClippedProxyFrame proxy(&canvas);
  CJScrollBar* bar = AddBar(CJScrollBar::kVertical);
  bar->SetTheme(&theme);
  bar->SetFont(font.get());
  auto draw = [&] {
    // Clearing makes untouched pixels read as 0. The offset and clip are set again for each
    // drawing, so one run does not depend on what the last left in the proxy.
    std::fill_n(pixels, 15 * 415, 0);
    proxy.SetOffset(0, 0);
    Rect all{0, 0, 15, 415};
    proxy.SetClipRect(&all);
    bar->Draw(&proxy);
  };
  // Six bits of the pixel are enough to compare brightness. The texture gives 32 of 63, which
  // leaves room for both a lit and a shaded edge.
  auto green = [](uint16_t pixel) { return (pixel >> 5) & 63; };

  draw();
  // The darkening is a fill of black at alpha 128 over the texture.
  CFrame reference;
  // The expected colour comes from the same kind of fill on a small frame, so the test holds
  // whatever rounding the blend uses.
  reference.Create(4, 1, 16);
  std::fill_n(reinterpret_cast<uint16_t*>(reference.GetPixels()), 4, kTexel);
  const Color shade(0, 0, 0, 128);
  reference.FillRectCoords(0, 0, 4, 1, &shade);
  const uint16_t darkened = reinterpret_cast<uint16_t*>(reference.GetPixels())[1];
  // If the shade left the colour unchanged, the checks below could not tell a darkened track from
  // a plain one.
  ASSERT_NE(darkened, kTexel);
  EXPECT_EQ(pixels[300 * 15 + 7], darkened) << "the track's middle";
  // The value is 0, so the thumb covers rows 15 to 121: row 60 is on it and row 300 on the bare
  // track. Rows 400 to 414 are the second arrow.
  EXPECT_EQ(pixels[60 * 15 + 7], kTexel) << "the thumb's middle: textured, not darkened";
  EXPECT_EQ(pixels[407 * 15 + 7], kTexel) << "the arrow's middle";
  EXPECT_GT(green(pixels[400 * 15 + 7]), green(kTexel)) << "a raised arrow is lit at the top";
  EXPECT_LT(green(pixels[414 * 15 + 7]), green(kTexel)) << "and shaded at the bottom";

  // The press also steps the value by 1, which is 0.278 pixels, so the thumb does not move and the
  // same rows can be checked again.
  ASSERT_TRUE(bar->OnMouseDown(0, At(bar, 7, 407)));
  draw();
  EXPECT_LT(green(pixels[400 * 15 + 7]), green(kTexel)) << "pressed: shaded at the top";
  EXPECT_GT(green(pixels[414 * 15 + 7]), green(kTexel)) << "and lit at the bottom";
  EXPECT_GT(green(pixels[0 * 15 + 7]), green(kTexel)) << "the other arrow stays raised";

  // Without backgrounds the parts leave what lies under them.
  bar->SetTransparent(true);
  draw();
  // The canvas was cleared to 0 before drawing, so 0 here means that nothing was painted over it.
  EXPECT_EQ(pixels[60 * 15 + 7], 0);
  EXPECT_EQ(pixels[407 * 15 + 7], 0);
}

TEST_F(ScrollBarTest, OnAPalettedDisplayTheTrackIsRemappedThroughTheCurrentPalettesShade) {
  // Replaces the 16-bit depth from SetUp, and comes before the frame and the bar are made so that
  // they match the display.
  SetScreenBitDepth(8);
  Palette& game = GetGamePalette();
  game.SetKind(1);
  // Gives the 256 entries distinct colours, so that a remap to another index means a visible
  // change of colour.
  for (uint32_t i = 0; i < 256; ++i) game.SetEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0);
  CFrame canvas;
  canvas.Create(15, 415, 8);
  COffsetClippedProxyFrame proxy(&canvas);
  CJScrollBar* bar = AddBar(CJScrollBar::kVertical);
  // With no texture painted, the track shading works directly on the fill of index 200, so the
  // result is the table's entry for 200.
  bar->SetTransparent(true);
  auto drawnTrack = [&] {
    std::fill_n(canvas.GetPixels(), 15 * 415, uint8_t{200});
    proxy.SetOffset(0, 0);
    Rect all{0, 0, 15, 415};
    proxy.SetClipRect(&all);
    bar->Draw(&proxy);
    return canvas.GetPixels()[300 * 15 + 7];
  };
  // Builds the table from the palette as it is at the time of the call, so it has to be called
  // again after the palette changes. The numbers have to match those the bar uses.
  auto expected = [&] {
    Palette shade;
    shade.BuildLightnessRemap(game, 80, 1, 255, 1, 255, nullptr);
    return shade.GetTable()[200];
  };
  const uint8_t first = expected();
  // An index that mapped to itself would pass even if nothing were drawn.
  ASSERT_NE(first, 200);
  EXPECT_EQ(drawnTrack(), first);
  // Another palette: the shade follows it rather than keeping the old table.
  for (uint32_t i = 0; i < 256; ++i)
    game.SetEntry(i, 0, static_cast<uint8_t>(255 - i), static_cast<uint8_t>((i * 7) & 255));
  const uint8_t second = expected();
  // Were the two results equal, a bar that kept its old table would pass the check below.
  ASSERT_NE(second, first);
  EXPECT_EQ(drawnTrack(), second);
}

// ---- Automatic scroll bars of windows ----

TEST_F(ScrollBarTest, AWindowShowsTheBarsItsContentNeedsAndItsSizeAllows) {
  struct Case {
    const char* name;
    // w and h are the window's size, vw and vh the content's. Bars are 15 thick, so 100 x 100 over
    // 100 x 200 needs the vertical bar, which leaves 85 for content 100 wide and so calls for the
    // horizontal one too.
    int32_t w, h, vw, vh;
    bool vertical, horizontal;
  };
  const Case cases[] = {
      {"taller content, narrower than the client area", 100, 100, 85, 200, true, false},
      {"taller content as wide as the window: the vertical bar would hide 15 pixels", 100, 100, 100, 200, true, true},
      {"larger both ways", 100, 100, 200, 200, true, true},
      {"wider content nearly fitting the height: the horizontal bar makes it not fit", 100, 100, 200, 90, true, true},
      {"wider content that fits beside the horizontal bar", 100, 100, 200, 85, false, true},
      {"no content size", 100, 100, 0, 0, false, false},
      {"fits exactly", 100, 100, 100, 100, false, false},
      {"too narrow for the horizontal bar beside the vertical one", 60, 100, 200, 200, true, false},
      {"too short for a vertical bar", 100, 45, 0, 200, false, false},
      {"just tall enough", 100, 46, 0, 200, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scrolled* window = MakeScrolled(c.w, c.h, c.vw, c.vh);
    EXPECT_EQ(window->Vertical() != nullptr, c.vertical);
    EXPECT_EQ(window->Horizontal() != nullptr, c.horizontal);
    // The bars are the window's only children, so this also catches one that exists but is no
    // longer returned.
    EXPECT_EQ(window->ChildCount(), (c.vertical ? 1 : 0) + (c.horizontal ? 1 : 0));
    EXPECT_EQ(window->GetClientWidth(), c.w - (c.vertical ? 15 : 0));
    EXPECT_EQ(window->GetClientHeight(), c.h - (c.horizontal ? 15 : 0));
    if (CJScrollBar* bar = window->Vertical()) {
      EXPECT_EQ(bar->GetParent(), window);
      EXPECT_EQ(bar->GetTarget(), window);
      // With both bars shown, the vertical one ends 15 pixels early and leaves the corner free.
      EXPECT_EQ(bar->GetRect(), (Rect{c.w - 15, 0, c.w, c.h - (c.horizontal ? 15 : 0)}));
      // The other bar's thickness counts as hidden content: 200 + 15 - 100 = 115 when both are
      // shown, 100 with the vertical bar alone.
      EXPECT_EQ(bar->GetMaximum(), c.vh + (c.horizontal ? 15 : 0) - c.h);
      EXPECT_EQ(bar->GetPageStep(), c.h - (c.horizontal ? 15 : 0));
      EXPECT_EQ(bar->GetLineStep(), 10);
    }
    if (CJScrollBar* bar = window->Horizontal()) {
      EXPECT_EQ(bar->GetRect(), (Rect{0, c.h - 15, c.w - (c.vertical ? 15 : 0), c.h}));
      EXPECT_EQ(bar->GetMaximum(), c.vw + (c.vertical ? 15 : 0) - c.w);
    }
    delete window;
  }
}

TEST_F(ScrollBarTest, AnySequenceOfResizesExtentsAndScrollsLeavesTheBarsAsTheRuleSaysWithOrWithoutInsets) {
  // Fixed seeds make a failure repeatable with the same standard library; another library's
  // distribution may draw different numbers from them.
  for (const unsigned seed : {11u, 12u, 13u, 14u}) {
    std::mt19937 random(seed);
    auto pick = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
    // Starts without content, so no bar has been laid out when the insets are set just below.
    Scrolled* window = MakeScrolled(100, 100, 0, 0);
    // Every other window has insets (a title, a left border).
    window->topInset = seed % 2 != 0 ? pick(1, 20) : 0;
    window->leftInset = seed % 2 != 0 ? pick(1, 20) : 0;
    const int32_t T = window->topInset, L = window->leftInset;
    for (int step = 0; step < 400; ++step) {
      switch (pick(0, 4)) {
        case 0:
          window->SetSize(pick(10, 260), pick(10, 260));
          break;
        case 1:
          // About half the widths are 0, so windows that need only a vertical bar turn up often.
          window->SetScrollExtent(pick(0, 1) ? pick(0, 400) : 0, pick(0, 400));
          break;
        case 2:
          // Reaches below 0 and beyond most contents, so the limiting of the offset is tested from
          // both sides.
          window->SetScrollPosition(pick(-20, 400), pick(-20, 400));
          break;
        case 3:
          window->OnMouseWheel(pick(-2, 2), SPoint{5, 5});
          break;
        default:
          window->Update(0.0f);
          break;
      }
      // The state is checked straight after each operation, without an Update in between, so each
      // operation has to leave the bars in step by itself.
      const int32_t w = window->GetWidth(), h = window->GetHeight();
      const int32_t vw = window->GetScrollExtentWidth(), vh = window->GetScrollExtentHeight();
      const int32_t sx = window->GetScrollX(), sy = window->GetScrollY();
      // The second half covers content that fits until a horizontal bar takes its 15 pixels: 100
      // high over 90 passes 100 < 105, provided the width is too small as well. The insets play no
      // part in this decision.
      const bool needV = h < vh || (h < vh + 15 && w < vw);
      // Depends on needV, so the order matters: 100 wide over 100 fits alone but not beside a
      // vertical bar, as 100 < 115.
      const bool needH = w < vw + (needV ? 15 : 0);
      // The size limits rise when the other bar is needed, even if that bar is not shown in the
      // end. A 60 x 100 window over 200 x 200 passes 60 > 30 and 100 > 60 here, while the
      // horizontal bar fails 60 > 60 below.
      const bool showV = needV && w > (needH ? 30 : 15) && h > (needH ? 60 : 45);
      const bool showH = needH && h > (needV ? 30 : 15) && w > (needV ? 60 : 45);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << ": " << w << "x" << h << " over " << vw
                                      << "x" << vh << " at " << sx << "," << sy);
      // ASSERT rather than EXPECT, because the checks below go through these pointers.
      ASSERT_EQ(window->Vertical() != nullptr, showV);
      ASSERT_EQ(window->Horizontal() != nullptr, showH);
      ASSERT_EQ(window->ChildCount(), (showV ? 1 : 0) + (showH ? 1 : 0));
      ASSERT_GE(sx, 0);
      ASSERT_GE(sy, 0);
      if (showV) {
        // Children live in scrolled coordinates, so adding the offset keeps the bar at the same
        // place on screen. The inset moves its start only, not its end.
        ASSERT_EQ(window->Vertical()->GetRect(), (Rect{sx + w - 15, sy + T, sx + w, sy + h - (showH ? 15 : 0)}));
        ASSERT_EQ(window->Vertical()->GetMaximum(), vh + T + (showH ? 15 : 0) - h);
        ASSERT_EQ(window->Vertical()->GetValue(), sy);
      }
      if (showH) {
        ASSERT_EQ(window->Horizontal()->GetRect(), (Rect{sx + L, sy + h - 15, sx + w - (showV ? 15 : 0), sy + h}));
        ASSERT_EQ(window->Horizontal()->GetMaximum(), vw + L + (showV ? 15 : 0) - w);
        // The maximum can be negative: 100 x 50 over 90 x 200 needs both bars but is too low for
        // the vertical one, giving 90 - 100 = -10 without an inset. Applying the lower limit last
        // turns that into 0.
        ASSERT_EQ(window->Horizontal()->GetValue(), std::max(0, std::min(sx, vw + L + (showV ? 15 : 0) - w)));
      }
    }
    delete window;
  }
}

TEST_F(ScrollBarTest, BarsStartAfterTheWindowsInsetsAndStayThereThroughUpdates) {
  auto* window = new Scrolled();
  // Set before the first layout, since the getters return these fields and the bars are placed
  // from them.
  window->topInset = 20;
  window->leftInset = 10;
  window->SetRectXYWH(0, 0, 100, 100);
  window->EnableScrollBars(true);
  window->SetScrollExtent(200, 300);
  ASSERT_NE(window->Vertical(), nullptr);
  ASSERT_NE(window->Horizontal(), nullptr);
  // Repeated updates must give the same rectangles; adding the inset to the bar's current position
  // would shift it a little further each time.
  for (int update = 0; update < 3; ++update) {
    SCOPED_TRACE(update);
    EXPECT_EQ(window->Vertical()->GetRect(), (Rect{85, 20, 100, 85}));
    EXPECT_EQ(window->Horizontal()->GetRect(), (Rect{10, 85, 85, 100}));
    window->Update(0.0f);
  }
  EXPECT_EQ(window->Vertical()->GetMaximum(), 300 + 20 + 15 - 100);
  EXPECT_EQ(window->Horizontal()->GetMaximum(), 200 + 10 + 15 - 100);
  // The page is what remains visible: 100 less the inset of 20 and the other bar's 15.
  EXPECT_EQ(window->Vertical()->GetPageStep(), 65);
  window->SetScrollPosition(30, 40);
  window->Update(0.0f);
  // The first rectangles moved by the offset (30, 40): 85 + 30 = 115 and 20 + 40 = 60.
  EXPECT_EQ(window->Vertical()->GetRect(), (Rect{115, 60, 130, 125}));
  EXPECT_EQ(window->Horizontal()->GetRect(), (Rect{40, 125, 115, 140}));
  delete window;
}

TEST_F(ScrollBarTest, BarsComeAndGoWithTheSizeAndAGoneBarsAxisScrollsBack) {
  Scrolled* window = MakeScrolled(100, 100, 200, 300);
  window->SetScrollPosition(40, 120);
  ASSERT_NE(window->Vertical(), nullptr);
  ASSERT_NE(window->Horizontal(), nullptr);
  EXPECT_EQ(window->Vertical()->GetValue(), 120);
  EXPECT_EQ(window->Horizontal()->GetValue(), 40);

  // Wide enough now: the horizontal bar goes and x scrolls back to 0.
  window->SetSize(230, 100);
  // 230 is no longer less than 200 + 15, so the content fits beside the vertical bar.
  EXPECT_EQ(window->Horizontal(), nullptr);
  EXPECT_EQ(window->GetScrollX(), 0);
  EXPECT_EQ(window->GetScrollY(), 120);
  EXPECT_EQ(window->ChildCount(), 1);
  EXPECT_EQ(window->Vertical()->GetRect(), (Rect{215, 120, 230, 220})) << "docked, moved by the offset";

  // The content shrinks: the vertical bar goes too.
  window->SetScrollExtent(200, 90);
  // The height of 90 fits into 100, and without a vertical bar the width of 200 fits into 230 as
  // well.
  EXPECT_EQ(window->Vertical(), nullptr);
  EXPECT_EQ(window->GetScrollY(), 0);
  EXPECT_EQ(window->ChildCount(), 0);

  // And back: a new bar starts from the offset the window has.
  window->SetScrollExtent(200, 400);
  ASSERT_NE(window->Vertical(), nullptr);
  EXPECT_EQ(window->Vertical()->GetValue(), 0);

  // Turning the bars off deletes them; the offset stays.
  window->SetScrollY(50);
  window->EnableScrollBars(false);
  EXPECT_EQ(window->Vertical(), nullptr);
  EXPECT_EQ(window->ChildCount(), 0);
  EXPECT_FALSE(window->HasAutomaticScrollBars());
  EXPECT_EQ(window->GetScrollY(), 50);
  // This size is too small both ways for 200 x 400, so bars would appear if they were on.
  window->SetSize(100, 100);
  EXPECT_EQ(window->ChildCount(), 0) << "no bars come back while they are off";
  delete window;
}

TEST_F(ScrollBarTest, AWindowScrolledToTheEndThatGrowsIsScrolledBackWithinItsContent) {
  Scrolled* window = MakeScrolled(100, 100, 200, 300);
  window->SetScrollPosition(1000, 1000);
  // The furthest offsets count the other bar: 200 + 15 - 100 = 115 and 300 + 15 - 100 = 215.
  EXPECT_EQ(window->GetScrollX(), 115);
  EXPECT_EQ(window->GetScrollY(), 215);
  window->SetSize(150, 200);
  EXPECT_EQ(window->GetScrollY(), 115) << "300 of content in 185 visible";
  EXPECT_EQ(window->GetScrollX(), 65) << "200 of content in 135 visible";
  EXPECT_EQ(window->Vertical()->GetValue(), 115);
  EXPECT_EQ(window->Horizontal()->GetValue(), 65);
  EXPECT_EQ(window->Vertical()->GetRect(), (Rect{65 + 135, 115, 65 + 150, 115 + 185}));
  delete window;
}

TEST_F(ScrollBarTest, UpdateBringsTheBarsInStepAndADeletedBarIsForgotten) {
  auto* window = new Scrolled();
  window->SetRectXYWH(0, 0, 100, 100);
  // The extent comes before enabling here, the reverse of MakeScrolled, so no layout follows the
  // switch until Update.
  window->SetScrollExtent(50, 400);
  window->EnableScrollBars(true);
  EXPECT_EQ(window->Vertical(), nullptr) << "turning them on waits for the next layout";
  window->Update(0.1f);
  ASSERT_NE(window->Vertical(), nullptr);
  EXPECT_EQ(window->Vertical()->GetMaximum(), 300);

  // Closing the bar from outside leaves no stale pointer behind.
  window->Vertical()->Close();
  // The pointer is gone at once, before another layout; otherwise the next Update would work on a
  // closed bar.
  EXPECT_EQ(window->Vertical(), nullptr);
  window->Update(0.1f);
  ASSERT_NE(window->Vertical(), nullptr);
  // The automatic bars are children like others, so closing the children must clear the window's
  // pointers to them too.
  window->TryCloseChildren();
  EXPECT_EQ(window->Vertical(), nullptr);
  delete window;
}

TEST_F(ScrollBarTest, TheAutomaticBarsScrollTheirWindowAndStayDocked) {
  CJWindow root(nullptr, "root");
  root.SetRectXYWH(0, 0, 400, 400);
  // Content 85 wide just fits beside the 15-pixel vertical bar, so there is no horizontal one and
  // the bar takes the full height.
  Scrolled* window = MakeScrolled(100, 100, 85, 1000);
  root.AddChild(window, 0, nullptr, 0, 0, kPlaceNoGrow);
  window->MoveTo(50, 60);
  CJScrollBar* bar = window->Vertical();
  ASSERT_NE(bar, nullptr);
  const Rect onScreen = bar->GetAbsoluteRect();
  EXPECT_EQ(onScreen, (Rect{135, 60, 150, 160}));

  // The second arrow: one line of 10 pixels.
  const SPoint down{140, 155};
  // The event goes to root, so its way down to the bar is tested too. The point is at 95 within
  // the bar, whose second arrow covers 85 to 100.
  EXPECT_TRUE(root.OnMouseDown(0, down));
  EXPECT_EQ(window->GetScrollY(), 10);
  root.OnMouseUp(0, down);
  EXPECT_EQ(bar->GetAbsoluteRect(), onScreen) << "the bar stays where it is on screen";
  // In the window's coordinates the bar moved down by the 10 scrolled, which is what keeps it
  // still on screen.
  EXPECT_EQ(bar->GetRect().top, 10);

  // The track below the thumb: a page of the visible height.
  EXPECT_TRUE(root.OnMouseDown(0, SPoint{140, 140}));
  EXPECT_EQ(window->GetScrollY(), 110);
  root.OnMouseUp(0, SPoint{140, 140});

  // The wheel over the content: 120 pixels a notch, positive turns up.
  EXPECT_TRUE(root.OnMouseWheel(-1, SPoint{80, 100}));
  EXPECT_EQ(window->GetScrollY(), 230);
  EXPECT_TRUE(root.OnMouseWheel(1, SPoint{80, 100}));
  EXPECT_EQ(window->GetScrollY(), 110);
  EXPECT_FALSE(root.OnMouseWheel(1, SPoint{300, 300})) << "not over the window";

  // Dragging the thumb.
  const Rect thumb = bar->GetThumbRect();
  // The thumb's rectangle is relative to the bar, so the bar's screen position is added; 2 more
  // pixels put the point inside the 5-pixel thumb.
  const SPoint grip{140, onScreen.top + thumb.top + 2};
  ASSERT_TRUE(root.OnMouseDown(0, grip));
  ASSERT_EQ(bar->GetPressedPart(), kScrollPartThumb);
  const CSequence* cursor = nullptr;
  root.OnMouseMove(SPoint{grip.x, grip.y + 100}, SPoint{0, 100}, &cursor);
  EXPECT_EQ(window->GetScrollY(), 900) << "dragged to the end of the content";
  // Allows one pixel for the cut to whole pixels when the thumb's place is worked out.
  EXPECT_GE(bar->GetThumbRect().bottom, bar->GetTrackRect().bottom - 1) << "the thumb at the end";
  root.OnMouseUp(0, grip);

  // Scrolled from elsewhere, the bar follows at the next update.
  window->SetScrollY(300);
  window->Update(0.0f);
  EXPECT_EQ(bar->GetValue(), 300);
  // The window is unlinked before it is deleted, so root does not still hold it when it goes out
  // of scope.
  root.RemoveChild(window);
  delete window;
}

TEST_F(ScrollBarTest, TheCornerBetweenTwoBarsIsTiledWithTheWindowTexture) {
  // A 4 x 4 texture of distinct pixels; the corner takes it in the phase of
  // the window's own (scrolled) coordinates.
  CFrame texture;
  texture.Create(4, 4, 16);
  auto* texels = reinterpret_cast<uint16_t*>(texture.GetPixels());
  // The sixteen values differ, so a tile shifted by even one pixel gives a wrong colour somewhere.
  for (int i = 0; i < 16; ++i) texels[i] = static_cast<uint16_t>(0x1000 + i * 0x0421);
  TextureTheme theme;
  theme.texture = &texture;

  // Equals none of the sixteen texels, so an unpainted pixel cannot pass for a textured one.
  constexpr uint16_t kBackground = 0x4208;
  CFrame canvas;
  canvas.Create(130, 130, 16);
  auto* pixels = reinterpret_cast<uint16_t*>(canvas.GetPixels());
  std::fill_n(pixels, 130 * 130, kBackground);
  COffsetClippedProxyFrame proxy(&canvas);

  CJWindow root(nullptr, "root");
  root.SetRectXYWH(0, 0, 130, 130);
  auto* window = new Scrolled();
  window->SetTheme(&theme);
  // Bars inherit the transparent flag and so draw no texture of their own:
  // every textured pixel below comes from the corner.
  window->SetTransparent(true);
  window->SetRectXYWH(10, 10, 100, 100);
  root.AddChild(window, 0, nullptr, 0, 0, kPlaceNoGrow);
  window->EnableScrollBars(true);
  window->SetScrollExtent(200, 200);
  // Neither offset is a multiple of 4, so tiling that started from the window's screen position
  // would come out shifted.
  window->SetScrollPosition(7, 9);
  ASSERT_NE(window->Vertical(), nullptr);
  ASSERT_NE(window->Horizontal(), nullptr);

  proxy.SetOffset(0, 0);
  Rect all{0, 0, 130, 130};
  proxy.SetClipRect(&all);
  root.Draw(&proxy);
  for (int32_t y = 0; y < 130; ++y) {
    for (int32_t x = 0; x < 130; ++x) {
      // The window covers 10 to 110 on both axes, and the last 15 pixels each way belong to
      // neither bar.
      const bool corner = x >= 95 && x < 110 && y >= 95 && y < 110;
      if (!corner) continue;
      const int32_t ownX = x - 10 + 7;
      const int32_t ownY = y - 10 + 9;
      // At screen (95, 95) the window's own point is (92, 94). Modulo 4 that is column 0 of row 2,
      // so texels[8] is expected.
      ASSERT_EQ(pixels[y * 130 + x], texels[(ownY & 3) * 4 + (ownX & 3)]) << x << "," << y;
    }
  }
  // Outside the corner the texture shows nowhere: not beside the window,
  // not on the bars.
  EXPECT_EQ(pixels[5 * 130 + 5], kBackground);
  EXPECT_NE(pixels[50 * 130 + 100], texels[((50 - 10 + 9) & 3) * 4 + ((100 - 10 + 7) & 3)]);

  // With one bar there is no corner.
  window->SetScrollExtent(80, 200);
  // The width of 80 fits even beside the vertical bar, as 80 + 15 is below 100.
  ASSERT_EQ(window->Horizontal(), nullptr);
  // Wiped first, or the corner from the earlier drawing would still be on the canvas.
  std::fill_n(pixels, 130 * 130, kBackground);
  root.Draw(&proxy);
  for (int32_t y = 95; y < 110; ++y)
    for (int32_t x = 95; x < 110; ++x) {
      const int32_t ownX = x - 10;  // the horizontal bar went: x scrolled back
      const int32_t ownY = y - 10 + 9;
      // The vertical bar now reaches down through this area, and being transparent it paints no
      // texture there.
      EXPECT_NE(pixels[y * 130 + x], texels[(ownY & 3) * 4 + (ownX & 3)]) << x << "," << y;
    }
  root.RemoveChild(window);
  delete window;
}

}  // namespace
