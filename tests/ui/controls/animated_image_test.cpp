// The animated image's clock, wrap and drawing, and the skinned window's
// fallback theme.
#include "ui/controls/animated_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/frame/frame.h"
#include "graphics/sequences/sequence.h"
#include "tests/ui/controls/control_fixture.h"
#include "ui/window/appearance/classic_theme.h"

namespace {

using controltest::Only;

using Strings = std::vector<std::string>;

class AnimatedImageTest : public controltest::ControlTest {
 protected:
  // Frames 4 x 3, frame i lying i pixels right of its origin, so the
  // blit's target tells the frames apart.
  void Fill(int frames) {
    for (int i = 0; i < frames; ++i) {
      auto* frame = new CFrame;
      frame->Create(4, 3, 16);
      frame->SetOffset(i, 0);
      sequence.AddFrame(frame);
    }
    sequence.SetFramesPerSecond(15.0f);
  }
  CSequence sequence;
};

TEST_F(AnimatedImageTest, PlaysAtTheSequenceRateAndWrapsWhenTheRoundedPositionPassesTheEnd) {
  Fill(10);
  auto* image = Add(new CJAnimatedImage(root, &sequence, "Spin"), 0, 0);
  EXPECT_FALSE(image->IsEnabled());
  // The right and bottom edges of the bounds (the last frame reaches x 13).
  EXPECT_EQ(image->GetWidth(), 13);
  EXPECT_EQ(image->GetHeight(), 3);
  // 15 frames per second at 60 updates a second: a quarter frame each.
  for (int update = 1; update <= 37; ++update) image->Update(1.0f / 60.0f);
  EXPECT_EQ(image->GetShownFrame(), 9);
  EXPECT_EQ(Only(DrawCalls(), "Blit"), Strings{"Blit (9,0,13,3) (9,0,13,3)"});
  // 9.5 rounds to 10, past the end: it wraps to -0.5, which shows frame 0.
  image->Update(1.0f / 60.0f);
  EXPECT_NEAR(image->GetPosition(), -0.5f, 1e-4f);
  EXPECT_EQ(image->GetShownFrame(), 0);
  EXPECT_EQ(Only(DrawCalls(), "Blit"), Strings{"Blit (0,0,4,3) (0,0,4,3)"});
  // A long step wraps as often as it needs.
  image->Update(2.0f);
  EXPECT_GE(image->GetShownFrame(), 0);
  EXPECT_LT(image->GetShownFrame(), 10);
}

TEST_F(AnimatedImageTest, WithoutFramesThePositionStaysAndNothingIsDrawn) {
  auto* image = Add(new CJAnimatedImage(root, &sequence, ""), 0, 0);
  image->Update(1.0f);
  EXPECT_EQ(image->GetPosition(), 0.0f);
  EXPECT_TRUE(Only(DrawCalls(), "Blit").empty());
}

TEST_F(AnimatedImageTest, ASkinTheCatalogueDoesNotHoldLeavesTheDefaultTheme) {
  CJSkinnedWindow window(7);
  EXPECT_EQ(window.GetTheme(), CJWindowClassicTheme::GetDefault());
  EXPECT_EQ(window.GetParent(), nullptr);
  EXPECT_STREQ(window.GetText(), "");
}

}  // namespace
