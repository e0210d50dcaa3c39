// Controls under a real root window: held buttons repeating their click,
// and the tooltips buttons and labels show.
#include <gtest/gtest.h>

#include <string>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "graphics/frame/frame.h"
#include "platform/clock/time.h"
#include "platform/null/null_backend.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/ui/support/screen_root_test.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/root_window/screen_window.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kBevel = 4;

int g_Runs = 0;
void CountRun() { ++g_Runs; }

// A 640 x 480 root over a logging frame with a font of height 10 and
// glyphs 6 wide; the mouse and keyboard start from rest.
class ControlScreenTest : public windowtest::ScreenRootTest {
 protected:
  void SetUp() override {
    ScreenRootTest::SetUp();
    g_Runs = 0;
  }
  void Step(uint32_t milliseconds = 0) {
    platform::AdvanceFakeClock(milliseconds);
    root->Update(kStep);
  }
  template <typename T>
  T* Add(T* child, int32_t x, int32_t y) {
    root->AddChild(child, 0, nullptr, 0, 0, kPlaceNoGrow);
    child->MoveTo(x, y);
    return child;
  }
};

TEST_F(ControlScreenTest, AHeldAutoRepeatButtonClicksOncePerRepeatAndNotAgainAtTheRelease) {
  auto* button = Add(new CJButton(root, "+", nullptr), 100, 100);
  button->SetAutoRepeat(true);
  button->SetCallback(new CFunctionCallback(&CountRun));
  CMouse& mouse = GetMouse();
  mouse.UpdatePosition(105, 105);
  Step();

  // Released before the first repeat: one click, at the release.
  mouse.PressButtons(CMouse::kLeft);
  Step();
  EXPECT_EQ(g_Runs, 0);
  mouse.ReleaseButtons(CMouse::kLeft);
  Step();
  EXPECT_EQ(g_Runs, 1);

  // Held: every step past the repeat delay clicks once; the release none.
  mouse.PressButtons(CMouse::kLeft);
  Step();
  EXPECT_EQ(g_Runs, 1);
  int repeats = 0;
  for (int step = 0; step < 10; ++step) {
    const int before = g_Runs;
    Step(1000);
    EXPECT_LE(g_Runs - before, 1);
    repeats += g_Runs - before;
  }
  EXPECT_GT(repeats, 5);
  mouse.ReleaseButtons(CMouse::kLeft);
  Step();
  EXPECT_EQ(g_Runs, 1 + repeats);
}

TEST_F(ControlScreenTest, AnImageButtonShowsItsTextWithTheAcceleratorUnderlinedAsItsTooltip) {
  CFrame image;
  image.Create(16, 12, 16);
  auto* button = Add(new CJButton(root, "&Zoom", nullptr), 100, 100);
  button->SetImage(&image, false, false);
  EXPECT_TRUE(button->UpdateToolTip(SPoint{105, 105}));
  EXPECT_STREQ(root->GetToolTipText().GetText(), "Zoom");

  // Outside the button the question goes on to the parent: the root ends
  // it without a tooltip.
  root->ClearToolTip();
  button->UpdateToolTip(SPoint{300, 300});
  EXPECT_TRUE(root->GetToolTipText().IsEmpty());
}

TEST_F(ControlScreenTest, ACutOffLabelShowsItsWholeTextExactlyOverItThenItsOwnTooltip) {
  auto* label = Add(new CJStaticText(root, "Much longer text"), 100, 50);
  label->SetToolTip("More", 1, 0);
  label->SetSize(40, label->GetHeight());
  EXPECT_TRUE(label->UpdateToolTip(SPoint{110, 55}));
  EXPECT_STREQ(root->GetToolTipText().GetText(), "Much longer text\nMore");
  const Rect placed = root->GetToolTipBox();
  EXPECT_EQ(placed.left, 100 + kBevel);
  EXPECT_EQ(placed.top, 50 + kBevel + 1);

  // A label that fits shows only its own tooltip, at the pointer.
  auto* fits = Add(new CJStaticText(root, "Fits"), 300, 50);
  root->ClearToolTip();
  fits->UpdateToolTip(SPoint{305, 55});
  EXPECT_TRUE(root->GetToolTipText().IsEmpty());
  fits->SetToolTip("Own", 1, 0);
  EXPECT_TRUE(fits->UpdateToolTip(SPoint{305, 55}));
  EXPECT_STREQ(root->GetToolTipText().GetText(), "Own");
}

}  // namespace
