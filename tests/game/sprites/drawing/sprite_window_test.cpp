/*
 * Checks how a window built around one sprite sizes itself, draws, clips, updates and owns that
 * sprite. Each test gives a heap-allocated sprite to the window, which fits its rectangle to the
 * sprite's current frame and moves the sprite so that the image starts at the window's corner. Two
 * tests hang the window under a root, draw the root through a clipping proxy into a 16-bit frame
 * and compare the pixels as text. The sequences stay with the tests, in pointers declared before
 * the windows, so they outlive the sprites that use them.
 */
#include "game/sprites/drawing/sprite_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/proxies/proxy_frame.h"
#include "tests/game/sprites/sprite_fixtures.h"

namespace {

using spritetest::CMover;
using spritetest::MakeFrame;

class SpriteWindowTest : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    // Window state is global, so it is reset before and after each test to keep one test from
    // reaching the next.
    CJWindow::ResetGlobals();
  }
  void TearDown() override { CJWindow::ResetGlobals(); }
};

// The rows of a 16-bit frame as text: '#' where a pixel is set.
std::string Picture(CFrame& frame, Rect area) {
  std::string text;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      uint16_t value = 0;
      // The offset counts two bytes a pixel and rows without padding: in a frame 16 wide, (11, 3)
      // lies at byte 2 * (3 * 16 + 11) = 118.
      std::memcpy(&value, frame.GetPixels() + 2 * (y * frame.GetWidth() + x), 2);
      text += value != 0 ? '#' : '.';
    }
    text += '\n';
  }
  return text;
}

TEST_F(SpriteWindowTest, TheImageStartsAtTheWindowsOriginWhateverItsHotSpot) {
  // A 5 x 3 image whose hot spot lies at (2, 1).
  std::unique_ptr<CSequence> ship(new CSequence);
  ship->AddFrame(MakeFrame({"..#..", ".###.", "##.##"}, 16, 2, 1));
  auto* sprite = new CMover();
  sprite->SetSequence(ship.get());

  CJWindow root(nullptr, "root");
  root.SetRectXYWH(0, 0, 16, 8);
  auto* window = new CSpriteWindow(nullptr, sprite);
  EXPECT_STREQ(window->GetText(), "~SpriteWindow");
  EXPECT_EQ(window->GetRect(), (Rect{0, 0, 5, 3}));
  root.AddChild(window, 0, nullptr, 0, 0, kPlaceNoGrow);
  window->MoveTo(9, 3);

  CFrame screen;
  screen.Create(16, 8, 16);
  COffsetClippedProxyFrame proxy(&screen);
  root.Draw(&proxy);
  EXPECT_EQ(Picture(screen, Rect{0, 0, 16, 8}),
            "................\n"
            "................\n"
            "................\n"
            "...........#....\n"
            "..........###...\n"
            ".........##.##..\n"
            "................\n"
            "................\n");

  // The window clips its sprite: a sprite that walks out of it is cut.
  sprite->m_Velocity = {2.0f, 0.0f};
  // One update adds the whole velocity: x goes from 2, the hot spot, to 4. The image now covers
  // window columns 2 to 6, and the window, 5 wide, cuts off the last two.
  root.Update(1.0f / 60);
  EXPECT_FLOAT_EQ(sprite->m_Position.x, 4.0f);
  std::memset(screen.GetPixels(), 0, 16 * 8 * 2);
  root.Draw(&proxy);
  EXPECT_EQ(Picture(screen, Rect{9, 3, 16, 6}),
            "....#..\n"
            "...##..\n"
            "..##...\n");
}

TEST_F(SpriteWindowTest, TheWindowOwnsItsSpriteAndAReplacementDeletesTheOldOne) {
  std::unique_ptr<CSequence> small(new CSequence);
  small->AddFrame(MakeFrame({"##", "##"}));
  std::unique_ptr<CSequence> wide(new CSequence);
  wide->AddFrame(MakeFrame({"######"}, 16, 3, 0));
  // The count runs on across tests, so only differences from this start are compared.
  const int deletedBefore = CMover::Deleted();
  auto* first = new CMover();
  first->SetSequence(small.get());
  {
    CSpriteWindow window(nullptr, first);
    EXPECT_EQ(window.GetRect(), (Rect{0, 0, 2, 2}));
    // Starts away from the origin to show that the window overwrites the position with the hot
    // spot, (3, 0).
    auto* second = new CMover({50, 50});
    second->SetSequence(wide.get());
    window.SetSprite(second);
    EXPECT_EQ(CMover::Deleted(), deletedBefore + 1);
    EXPECT_EQ(window.GetSprite(), second);
    EXPECT_EQ(window.GetRect(), (Rect{0, 0, 6, 1}));
    EXPECT_FLOAT_EQ(second->m_Position.x, 3.0f);
    EXPECT_FLOAT_EQ(second->m_Position.y, 0.0f);
    // Setting the same sprite again keeps it alive.
    window.SetSprite(second);
    EXPECT_EQ(CMover::Deleted(), deletedBefore + 1);
  }
  // Leaving the block destroyed the window and with it the second sprite.
  EXPECT_EQ(CMover::Deleted(), deletedBefore + 2);
}

TEST_F(SpriteWindowTest, ASpriteWithoutAFrameGivesAnEmptyWindowThatDrawsNothing) {
  // Has no sequence, hence no frame to take a size from.
  auto* sprite = new CMover({7, 7});
  CJWindow root(nullptr, "root");
  root.SetRectXYWH(0, 0, 8, 8);
  auto* window = new CSpriteWindow(nullptr, sprite);
  EXPECT_EQ(window->GetRect(), (Rect{0, 0, 0, 0}));
  root.AddChild(window, 0, nullptr, 0, 0, kPlaceNoGrow);
  CFrame screen;
  screen.Create(8, 8, 16);
  COffsetClippedProxyFrame proxy(&screen);
  root.Draw(&proxy);
  root.Update(1.0f / 60);
  EXPECT_EQ(Picture(screen, Rect{0, 0, 8, 8}), std::string(8, '.') + "\n" + std::string(8, '.') + "\n" +
                                                    std::string(8, '.') + "\n" + std::string(8, '.') + "\n" +
                                                    std::string(8, '.') + "\n" + std::string(8, '.') + "\n" +
                                                    std::string(8, '.') + "\n" + std::string(8, '.') + "\n");
  // No sprite at all is allowed too.
  window->SetSprite(nullptr);
  root.Draw(&proxy);
  root.Update(1.0f / 60);
  EXPECT_EQ(window->GetSprite(), nullptr);
}

}  // namespace
