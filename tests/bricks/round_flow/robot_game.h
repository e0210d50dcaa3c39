// A headless game the test robot plays: the headless game with pictures
// (coloured frames for the ball, the bricks and the ship's shield, coded
// as the game's sprites are), three fixture rounds, a picture of the
// playfield per drawn frame, its pixel hash, and PNG files of chosen
// frames in the test's output folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/rle/rle_coder.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "tests/bricks/round_flow/headless_game.h"
#include "tests/bricks/round_flow/robot_player.h"
#include "tests/game/playfield/playfield_fixtures.h"
#include "tests/support/png_writer.h"

namespace headless {

// The sequences of the robot's game: name, size and colours (5-6-5).
struct RobotArt {
  const char* name;
  int32_t width, height;
  uint16_t fill, border;
  int32_t hotSpotY;  // the hot spot's row (the frame is centred across)
};
inline constexpr RobotArt kRobotArt[] = {
    {"Ball", 10, 10, 0xFFFF, 0x8410, 5},  // white, rounded
    {"Glow", 38, 20, 0xF800, 0x7800, 10},  // red bricks, dark border
    // The ship's shield, green, its top edge 20 pixels above the ship's
    // position, where the ball bounces off it.
    {"RS Normal Shield", 64, 12, 0x07E0, 0x0320, 20},
};

// Gives the catalog's sequences of kRobotArt their pictures (the
// sequences are loaded first, so the loading does not replace them).
inline void PaintRobotArt() {
  CSequenceCatalog& catalog = GetSequenceList();
  for (const RobotArt& art : kRobotArt) {
    const int32_t index = catalog.VirtualArray_Find(art.name);
    ASSERT_GE(index, 0) << art.name;
    CSequence* sequence = catalog.GetItem(index);
    ASSERT_NE(sequence, nullptr) << art.name;
    // A new blit type rebuilds the sequence from its files: set before the
    // frame goes in.
    sequence->SetBlitType(kBlitTypeTransparentMask);
    sequence->Clear();
    CFrame* frame = playfieldtest::MakeColourFrame(art.width, art.height, art.fill, art.border, true);
    frame->SetOffset(-art.width / 2, -art.hotSpotY);
    EncodeRunLengthFrame(*frame, kRleAlphaCoding, 16, false);
    sequence->AddFrame(frame);
  }
}

// Three rounds: a wall of two rows, a pyramid, and rows with optional
// bricks between the counting ones.
inline std::vector<std::vector<FixtureBrick>> RobotRounds() {
  std::vector<std::vector<FixtureBrick>> rounds(3);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 8; ++column)
      rounds[0].push_back({false, {90.0f + 64.0f * column, 120.0f + 24.0f * row}});
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column <= row; ++column)
      rounds[1].push_back({false, {318.0f - 21.0f * row + 42.0f * column, 100.0f + 24.0f * row}});
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 6; ++column)
      rounds[2].push_back({(row + column) % 3 == 1, {110.0f + 80.0f * column, 90.0f + 40.0f * row}});
  return rounds;
}

class RobotGameTest : public HeadlessGameTest {
 protected:
  static constexpr uint16_t kBackdrop = 0x0008;  // dark blue

  void SetUp() override {
    m_Game.WriteFile("Data/Resources/-RS Normal Shield/Properties.txt", "");
    HeadlessGameTest::SetUp();
    PaintRobotArt();
    m_Frame.Create(800, 600, 16);
  }

  // ---- Playing ----
  // One tick with the robot at the controls.
  void RobotTick() {
    m_Robot.Steer(m_Playfield);
    Tick();
  }
  // The game of the rounds from the first, on difficulty 1.
  void StartRobotGame(std::vector<std::vector<FixtureBrick>> rounds) {
    m_Rounds.rounds = std::move(rounds);
    m_Playfield.StartGame(0, 1, false, false, false, false);
  }

  // ---- Pictures ----
  // The playfield drawn on the backdrop, as the game draws a frame.
  void DrawFrame() {
    Color backdrop;
    backdrop.SetFrom565(kBackdrop);
    m_Frame.Fill(&backdrop);
    m_Playfield.Draw(m_Frame);
  }
  static std::vector<uint16_t> Pixels(CFrame& frame) {
    std::vector<uint16_t> out(static_cast<size_t>(frame.GetWidth()) * frame.GetHeight());
    for (int32_t y = 0; y < frame.GetHeight(); ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(frame.GetPixels() + frame.GetRowOffsets()[y] * 2);
      std::copy(row, row + frame.GetWidth(), out.begin() + static_cast<ptrdiff_t>(y) * frame.GetWidth());
    }
    return out;
  }
  // The pixel hash of the frame (testsupport::HashPixels of its pixels).
  static uint64_t Hash(CFrame& frame) { return testsupport::HashPixels(Pixels(frame)); }
  // The folder PNG files go to: the test's working folder (in the build
  // tree) + "/test-output/<test name>", kept after the test.
  std::string OutputFolder() const {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string folder = m_Game.saved_folder() + "/test-output/" + info->test_suite_name() + "." + info->name();
    std::filesystem::create_directories(folder);
    return folder;
  }
  // Writes the frame as "<name>.png" into the output folder; its path.
  std::string WritePicture(CFrame& frame, const std::string& name) {
    const std::string path = OutputFolder() + "/" + name + ".png";
    EXPECT_TRUE(testsupport::WritePng565(path, frame.GetWidth(), frame.GetHeight(), Pixels(frame))) << path;
    return path;
  }

  CRobotPlayer m_Robot;
  CDirtyRectFrame m_Frame;
};

}  // namespace headless
