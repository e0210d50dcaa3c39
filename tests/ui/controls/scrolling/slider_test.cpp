// The slider: its default step and size, keys, wheel and drag with their
// notifications, the thumb's place and its faded drawing.
#include "ui/controls/scrolling/slider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/controls/control_fixture.h"

namespace {

using controltest::Only;

using Strings = std::vector<std::string>;

class SliderTest : public controltest::ControlTest {
 protected:
  // Range 11 at (10, 20): 64 wide ("~CJSlider" 54 + 4 x 2 + 2), 20 high; the
  // thumb is 11 wide and travels 53 pixels.
  CJSlider* MakeSlider(int32_t range, int32_t step) { return Add(new CJSlider(root, range, step), 10, 20); }
  // Counts what root has logged since the test began, so tests compare running totals and not the
  // events of a single step.
  size_t Notifications() const { return root->events.size(); }
};

// A step of 0 asks for the default, a twentieth of the range rounded to nearest but at least 1: 29
// / 20 = 1.45 gives 1, 30 / 20 = 1.5 gives 2, and ranges 1 and 0 are lifted to 1. A step other
// than 0 is kept, as 3 is for range 100.
TEST_F(SliderTest, StepDefaultsToAboutATwentiethOfTheRangeAndSizeFollowsTheFont) {
  struct Case {
    int32_t range;
    int32_t step;
    int32_t expected;
  };
  const Case cases[] = {{128, 0, 6}, {3333, 0, 167}, {1, 0, 1}, {0, 0, 1}, {100, 3, 3}, {29, 0, 1}, {30, 0, 2}};
  for (const Case& c : cases) {
    CJSlider slider(root, c.range, c.step);
    EXPECT_EQ(slider.GetStep(), c.expected) << c.range;
  }
  CJSlider slider(root, 11, 0);
  EXPECT_EQ(slider.GetWidth(), 64);
  EXPECT_EQ(slider.GetHeight(), 20);
  EXPECT_TRUE(slider.IsTabStop());
  EXPECT_EQ(slider.GetPosition(), 0);
}

TEST_F(SliderTest, KeysAndWheelStepWithinTheRangeNotifyingOnlyChanges) {
  // Range 11 means positions 0 to 10. A step of 3 doesn't divide 10, so both ends are reached by
  // clamping: 9 + 3 stops at 10 and 1 - 3 stops at 0.
  CJSlider* slider = MakeSlider(11, 3);
  struct Step {
    int key;  // 0: wheel forward, -1: wheel back
    int32_t position;
  };
  const Step steps[] = {
      {windowkeys::kRight, 3},
      {windowkeys::kRight, 6},
      {windowkeys::kRight, 9},
      {windowkeys::kRight, 10},
      {windowkeys::kRight, 10},
      {windowkeys::kLeft, 7},
      {-1, 4},
      {windowkeys::kLeft, 1},
      {windowkeys::kLeft, 0},
      {windowkeys::kLeft, 0},
      {0, 3},
      {windowkeys::kEnd, 10},
      {windowkeys::kHome, 0},
  };
  int32_t previous = 0;
  size_t expectedNotes = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.key) + " to " + std::to_string(step.position));
    // The two wheel markers, 0 and -1, aren't positive and so can't be mistaken for key codes.
    if (step.key > 0) {
      EXPECT_TRUE(slider->OnKey(step.key));
    } else {
      EXPECT_TRUE(slider->OnMouseWheel(step.key == 0 ? 1 : -1, Centre(slider)));
    }
    EXPECT_EQ(slider->GetPosition(), step.position);
    // A step against an end is still taken but adds no event, so 11 of the 13 steps notify.
    if (step.position != previous) ++expectedNotes;
    EXPECT_EQ(Notifications(), expectedNotes);
    previous = step.position;
  }
  // The 1 after the colon isn't the position, which was 3 at the first event.
  EXPECT_EQ(root->events.front(), "~CJSlider:1");
  EXPECT_FALSE(slider->OnKey('x'));

  // Code may place it anywhere, quietly or not.
  slider->SetPosition(50, true);
  EXPECT_EQ(Notifications(), expectedNotes);
  // SetPosition doesn't clamp as the keys do: -2 is kept, and passing false lets the event out.
  slider->SetPosition(-2, false);
  EXPECT_EQ(slider->GetPosition(), -2);
  EXPECT_EQ(Notifications(), expectedNotes + 1);
}

TEST_F(SliderTest, DraggingPutsTheThumbsCentreUnderThePointerClampedToTheRange) {
  CJSlider* slider = MakeSlider(11, 0);
  // Position = (10 x (x - 5 - 10) + 26) / 53.
  EXPECT_TRUE(root->OnMouseDown(0, SPoint{42, 30}));
  // (10 x 27 + 26) / 53 = 296 / 53 = 5; the 26 is half the travel and rounds to nearest.
  EXPECT_EQ(slider->GetPosition(), 5);
  EXPECT_EQ(slider->GetCapturedButtons(), 1);
  struct Move {
    int32_t x;
    int32_t position;
  };
  for (const Move& move : {Move{68, 10}, Move{300, 10}, Move{15, 0}, Move{0, 0}, Move{20, 1}}) {
    // At y 100 the pointer is below the slider, which ends at 40, so the moves arrive only because
    // the press captured the mouse.
    root->OnMouseMove(SPoint{move.x, 100}, SPoint{}, nullptr);
    EXPECT_EQ(slider->GetPosition(), move.position) << move.x;
  }
  root->OnMouseUp(0, SPoint{20, 100});
  EXPECT_EQ(slider->GetCapturedButtons(), 0);
  root->OnMouseMove(SPoint{68, 30}, SPoint{}, nullptr);
  // Still captured, x 68 would have given 10.
  EXPECT_EQ(slider->GetPosition(), 1);
  EXPECT_EQ(root->events.size(), 4u);  // 5, 10, 0, 1

  // Other buttons are refused.
  EXPECT_FALSE(root->OnMouseDown(1, SPoint{42, 30}));
}

TEST_F(SliderTest, ThumbPlaceAndFocusRectangle) {
  CJSlider* slider = MakeSlider(11, 0);
  struct Case {
    int32_t position;
    int32_t left;
  };
  // Left edge = 53 x position / 10, rounded: position 5 gives 26.5, hence 27.
  for (const Case& c : {Case{0, 0}, Case{5, 27}, Case{10, 53}}) {
    slider->SetPosition(c.position, true);
    EXPECT_EQ(slider->GetThumbRect(), (Rect{c.left, 0, c.left + 11, 20})) << c.position;
  }
  target.calls.clear();
  const Color colour = Color::Constant(1, 2, 3, 255);
  // Relies on the loop above ending at position 10.
  slider->DrawFocusRect(&target, &colour);
  // The thumb at 53 in the parent: (63, 20) - (74, 40), grown by one.
  EXPECT_EQ(target.calls.front(), "DrawLine 62,19-74,19 rgba(1,2,3,255)");

  // With range 1 the divisor, range - 1, would be zero; the thumb stays at the left whatever the
  // position.
  CJSlider single(root, 1, 0);
  single.SetPosition(7, true);
  EXPECT_EQ(single.GetThumbRect().left, 0);
}

TEST_F(SliderTest, DimmedOrDisabledSliderDrawsAtHalfShadeAndRestoresTheGlyphTypes) {
  CJSlider* slider = MakeSlider(11, 0);
  // Sunken track from y = 2 x 2 + 1 to 20 - 5; groove rows at y 10 and 11
  // from x 2 to 63.
  const Strings plain = Only(DrawCalls(), "FillRect");
  EXPECT_EQ(plain.front(), "FillRect (10,25,74,26) rgba(0,0,0,160)");
  EXPECT_NE(std::find(plain.begin(), plain.end(), "FillRect (12,30,73,31) rgba(0,0,0,160)"), plain.end());
  EXPECT_NE(std::find(plain.begin(), plain.end(), "FillRect (12,31,73,32) rgba(255,255,255,48)"), plain.end());

  for (bool dimmed : {true, false}) {
    SCOPED_TRACE(dimmed ? "dimmed" : "disabled");
    slider->SetDimmed(dimmed);
    // Enabled is the opposite of disabled, so each pass has just one cause for fading.
    slider->SetEnabled(dimmed);
    // A value other than 1 shows that drawing puts back the opacity it found, not a fixed default.
    Mask()->SetOpacity(0.75f);
    const Strings faded = Only(DrawCalls(), "FillRect");
    // Half of the plain alpha, 160.
    EXPECT_EQ(faded.front(), "FillRect (10,25,74,26) rgba(0,0,0,80)");
    for (const std::string& fill : faded) {
      EXPECT_EQ(fill.find(",160)"), std::string::npos) << fill;
      EXPECT_EQ(fill.find(",48)"), std::string::npos) << fill;
    }
    EXPECT_EQ(Mask()->GetOpacity(), 0.75f);
    EXPECT_EQ(BlackBias()->GetOpacity(), 1.0f);
  }
  Mask()->SetOpacity(1.0f);
  slider->SetDimmed(false);
  slider->SetEnabled(true);
  // Matching the first drawing call for call shows that no fading lingers.
  EXPECT_EQ(Only(DrawCalls(), "FillRect"), plain);
}

}  // namespace
