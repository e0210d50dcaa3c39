// The tutorial page on the root window: its layout with and without art,
// the fades, the continue delay, what presses and keys do in each state,
// the pinned mouse, and a drawn page compared with the stored picture
// tests/shell/tutorials/golden/tutorial_page.txt (run once with
// CASKWEL_UPDATE_GOLDEN=1 in the environment to write it anew).
#include "shell/tutorials/tutorial_page_window.h"

#include <gtest/gtest.h>

#include <string>

#include "app/input/mouse.h"
#include "shell/stats/stats.h"
#include "shell/tutorials/tutorial_pages.h"
#include "shell/tutorials/tutorial_records.h"
#include "tests/shell/tutorials/tutorial_fixture.h"
#include "tests/support/stored_picture.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/frames/image_window.h"
#include "ui/root_window/screen_window.h"

namespace tutorialtest {
namespace {

// Skin "Vantorel": margin 6, spacing 4; the font's unit is 10 / 5 = 2, so
// the labels' offset of 10 units is 20 pixels.
constexpr int32_t kMargin = 6;
constexpr int32_t kSpacing = 4;
constexpr int32_t kLabelOffset = 20;

class TutorialPageWindowTest : public TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    m_Player.ResetToDefaults();
  }
  // Opens the page of the tutorial (forced, so a test may open one twice).
  CJTutorialPageWindow* Open(const char* name) {
    ShowTutorialPageFor(m_Player, Tutorial(name), true);
    return Page();
  }
  // A click (pressed for one step, released the next) far outside the
  // page: the modal page takes it anyway.
  void PressOutside() { ClickAt(2, 2); }

  CPlayerStats m_Player;
};

TEST_F(TutorialPageWindowTest, ThePageLaysOutArtTextAndTheHiddenContinueLine) {
  Options().m_MaximumTextWidth = 120;
  Options().m_HorizontalCenter = 101;
  Options().m_VerticalCenter = 70;
  struct Case {
    const char* tutorial;
    const char* continueText;
    bool widens;  // the continue line is wider than the page the text made
  } cases[] = {
      {"Coins", "OK", false}, {"Brick Hit", "Press a key", false}, {"Coins", "Click mouse or press any key", true}};
  int32_t oneLine = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tutorial << ", " << c.continueText);
    Options().m_ContinueText.translation = CString(c.continueText);
    CJTutorialPageWindow* page = Open(c.tutorial);
    ASSERT_NE(page, nullptr);
    const Rect t = page->GetTextLabel()->GetRect();
    const Rect m = page->GetContinueLabel()->GetRect();
    const Rect p = page->GetRect();

    if (CWindowedBrowsableImage* picture = page->GetPicture()) {
      // At the top, centred across the page; the text below it, where the
      // picture started out at the left margin.
      const Rect a = picture->GetRect();
      EXPECT_EQ(a.Width(), 24);
      EXPECT_EQ(a.Height(), 16);
      EXPECT_EQ(a.top, kMargin);
      EXPECT_EQ(a.left, (p.Width() - a.Width()) / 2);
      EXPECT_EQ(t.left, kMargin);
      EXPECT_EQ(t.top, a.bottom + kSpacing);
      // "Hit bricks to break them." wraps within the width to two lines.
      EXPECT_LE(t.Width(), 120);
      EXPECT_GT(t.Height(), oneLine);
    } else {
      EXPECT_EQ(t.left, kLabelOffset);
      EXPECT_EQ(t.top, kMargin);
      oneLine = t.Height();
    }

    EXPECT_FALSE(page->GetContinueLabel()->IsVisible());
    EXPECT_EQ(m.top, t.bottom + kSpacing);
    if (!c.widens) {
      // Centred in the page the text made.
      EXPECT_EQ(p.Width(), t.right + kMargin);
      EXPECT_EQ(m.left, (p.Width() - m.Width()) / 2);
    } else {
      // Wider than that page: the page widens to hold it.
      EXPECT_EQ(p.Width(), m.Width() + 2 * kMargin);
      EXPECT_EQ(m.left, kMargin);
    }
    // Grown around the children and centred on the options' point, the
    // halves truncated.
    EXPECT_EQ(p.Height(), m.bottom + kMargin);
    EXPECT_EQ(p.left, 101 - p.Width() / 2);
    EXPECT_EQ(p.top, 70 - p.Height() / 2);
    CloseWindows();
  }
}

TEST_F(TutorialPageWindowTest, AnOpenedPageIsAModalFrontWindowFadingInFromNothing) {
  GetMouse().UpdatePosition(37, 41);
  CJTutorialPageWindow* page = Open("Coins");
  ASSERT_NE(page, nullptr);
  const Rect placed = page->GetRect();
  EXPECT_EQ(OpenWindows(), 1);
  EXPECT_TRUE(page->IsModal());
  EXPECT_TRUE(page->HasFocus());
  EXPECT_EQ(page->GetOpacity(), 0.0f);
  EXPECT_FALSE(page->IsClosing());
  EXPECT_EQ(page->GetRemainingDelay(), 1.0f);
  EXPECT_EQ(page->GetPinnedMousePosition(), (SPoint{37, 41}));
  EXPECT_EQ(Plays("Open.wav"), 1u);
  EXPECT_EQ(Plays("Close.wav"), 0u);
  Step();
  EXPECT_EQ(page->GetRect(), placed) << "opened where it placed itself";
  EXPECT_TRUE(m_App->IsWindowOpen(0));
}

// The defaults: fade in over 0.3 s, a delay of 1 s, fade out over 0.3 s.
TEST_F(TutorialPageWindowTest, PressesWaitForTheDelayAndTheFirstOneAfterItClosesThePage) {
  CJTutorialPageWindow* page = Open("Coins");
  ASSERT_NE(page, nullptr);
  Step(9);
  EXPECT_NEAR(page->GetOpacity(), 0.5f, 1e-4f);

  // During the delay presses and keys are taken and do nothing.
  PressOutside();
  Type('x');
  EXPECT_FALSE(page->IsClosing());
  EXPECT_EQ(Plays("Close.wav"), 0u);
  EXPECT_NEAR(page->GetRemainingDelay(), 1.0f - 12 * kStep, 1e-4f);

  Step(6);  // 18 updates: 0.3 s
  EXPECT_NEAR(page->GetOpacity(), 1.0f, 1e-4f);
  Step(58 - 18);
  EXPECT_FALSE(page->GetContinueLabel()->IsVisible());
  EXPECT_GT(page->GetRemainingDelay(), 0.0f);
  Step(3);
  EXPECT_EQ(page->GetRemainingDelay(), 0.0f);
  EXPECT_TRUE(page->GetContinueLabel()->IsVisible());
  EXPECT_FALSE(page->IsClosing());

  // A key starts the fade-out with "Close Sound"; the press after it is
  // swallowed without a second sound.
  Type('x');
  EXPECT_TRUE(page->IsClosing());
  EXPECT_EQ(Plays("Close.wav"), 1u);
  const float opacity = page->GetOpacity();
  EXPECT_NEAR(opacity, 1.0f - kStep / 0.3f, 1e-4f);
  PressOutside();
  EXPECT_EQ(Plays("Close.wav"), 1u);
  EXPECT_NEAR(page->GetOpacity(), opacity - 2 * kStep / 0.3f, 1e-4f);

  Step(14);  // 17 updates of the fade-out
  ASSERT_EQ(OpenWindows(), 1);
  Step(2);
  EXPECT_EQ(OpenWindows(), 0) << "closed once the fade-out reached 0";
  EXPECT_FALSE(m_App->IsWindowOpen(0));
  EXPECT_EQ(Plays("Close.wav"), 1u);
}

TEST_F(TutorialPageWindowTest, ZeroTimesActAtOnceAndANegativeDelayCountsAsZero) {
  struct Case {
    float delay, fadeIn, fadeOut;
  } cases[] = {{0.0f, 0.3f, 0.3f}, {-2.0f, 0.3f, 0.3f}, {1.0f, 0.0f, 0.3f}, {0.0f, 0.3f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay << ", fade in " << c.fadeIn << ", out " << c.fadeOut);
    Options().m_ContinueDelay = c.delay;
    Options().m_FadeInTime = c.fadeIn;
    Options().m_FadeOutTime = c.fadeOut;
    const uint32_t closes = Plays("Close.wav");
    CJTutorialPageWindow* page = Open("Coins");
    ASSERT_NE(page, nullptr);
    Step();
    EXPECT_NEAR(page->GetOpacity(), c.fadeIn == 0.0f ? 1.0f : kStep / c.fadeIn, 1e-4f);
    if (c.delay > 0.0f) {
      CloseWindows();
      continue;
    }
    Step(5);
    EXPECT_EQ(page->GetRemainingDelay(), 0.0f);
    EXPECT_FALSE(page->GetContinueLabel()->IsVisible()) << "no delay, no continue line";

    // The press step fades the page out by one step (from at least 6 steps
    // of fade-in); a fade-out of no length closes it in that very step.
    GetMouse().PressButtons(CMouse::kLeft);
    Step();
    GetMouse().ReleaseButtons(CMouse::kLeft);
    EXPECT_EQ(Plays("Close.wav"), closes + 1);
    if (c.fadeOut == 0.0f) {
      EXPECT_EQ(OpenWindows(), 0);
    } else {
      ASSERT_EQ(OpenWindows(), 1);
      EXPECT_TRUE(page->IsClosing());
      CloseWindows();
    }
  }
}

TEST_F(TutorialPageWindowTest, AnEarlyCloseFadesOutFromTheOpacityReached) {
  Options().m_ContinueDelay = 0.1f;
  Options().m_FadeInTime = 1.0f;
  CJTutorialPageWindow* page = Open("Coins");
  ASSERT_NE(page, nullptr);
  Step(10);
  ASSERT_EQ(page->GetRemainingDelay(), 0.0f);
  const float reached = page->GetOpacity();
  EXPECT_NEAR(reached, 10 * kStep, 1e-4f);
  Type(' ');
  ASSERT_TRUE(page->IsClosing());
  EXPECT_NEAR(page->GetOpacity(), reached - kStep / 0.3f, 1e-4f);
}

TEST_F(TutorialPageWindowTest, TheMouseStaysWhereItWasAndTheCursorStaysHidden) {
  CJTutorialPageWindow* page = Open("Coins");
  ASSERT_NE(page, nullptr);
  CMouse& mouse = GetMouse();
  for (SPoint moved : {SPoint{10, 10}, SPoint{239, 0}, SPoint{150, 159}}) {
    mouse.UpdatePosition(moved.x, moved.y);
    Step();
    int x = 0, y = 0;
    mouse.GetPositionXY(x, y);
    EXPECT_EQ((SPoint{x, y}), (SPoint{150, 90}));
    EXPECT_FALSE(mouse.IsCursorVisible());
  }
  // The application shows the cursor while a window is open; drawing the
  // page hides it again.
  mouse.SetCursorVisible(true);
  m_App->DrawJWindows();
  EXPECT_FALSE(mouse.IsCursorVisible());
}

// ---- The stored picture ----

std::string GoldenPath() { return std::string(CASKWEL_SOURCE_DIR) + "/tests/shell/tutorials/golden/tutorial_page.txt"; }

TEST_F(TutorialPageWindowTest, APageWithArtDrawnInItsSkinMatchesTheStoredPicture) {
  Options().m_MaximumTextWidth = 120;
  Options().m_ContinueText.translation = CString("Press a key");
  CJTutorialPageWindow* page = Open("Brick Hit");
  ASSERT_NE(page, nullptr);
  Step(61);  // faded in, the delay over: the continue line shows
  ASSERT_TRUE(page->GetContinueLabel()->IsVisible());
  m_Screen.FillBytes(0);
  m_App->DrawJWindows();

  const std::string drawn = testsupport::FrameAsText(m_Screen);
  testsupport::ExpectStoredText(GoldenPath(), drawn);
}

}  // namespace
}  // namespace tutorialtest
