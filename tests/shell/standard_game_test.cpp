// The test robot plays the first three rounds of the standard round set
// with the real data set: each round is laid, played and completed, and
// the score, the lives, the balls lost and the ticks of the completions come
// out as recorded (the game is deterministic: same seeds, same input, same
// game). Pictures of chosen moments are written as PNG files for a person
// to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/host/process.h"
#include "tests/shell/standard_game.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir.h"

namespace standardgame {
namespace {

namespace fs = std::filesystem;

// The game as the robot played it when the expectation was recorded:
// "First Light" (33 bricks), "Second Wind" (37) and "Optional Extras" (24
// counting bricks, 30 optional ones), each laid for five seconds before the
// robot skipped the rest, with the round bonuses; no ball lost.
constexpr int32_t kExpectedScore = 6085;
constexpr uint32_t kExpectedLivesLeft = 2;
constexpr uint32_t kExpectedBallsLost = 0;
constexpr int64_t kExpectedCompletions[3] = {7121, 16506, 27393};
constexpr int64_t kExpectedFourthRound = 27636;

constexpr int64_t kLimit = 60 * 60 * 30;  // 30 minutes of play

std::vector<uint16_t> Pixels(CFrame& frame) {
  std::vector<uint16_t> out(static_cast<size_t>(frame.GetWidth()) * frame.GetHeight());
  for (int32_t y = 0; y < frame.GetHeight(); ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(frame.GetPixels() + frame.GetRowOffsets()[y] * 2);
    std::copy(row, row + frame.GetWidth(), out.begin() + static_cast<ptrdiff_t>(y) * frame.GetWidth());
  }
  return out;
}

class StandardGameTest : public testing::Test {
 protected:
  // The folder PNG files go to: the test's working folder (in the build
  // tree) + "/test-output/<test name>", kept after the test.
  std::string OutputFolder() const {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string folder = m_WorkingFolder + "/test-output/" + info->test_suite_name() + "." + info->name();
    fs::create_directories(folder);
    return folder;
  }

  // Writes the frame's picture as "<name>.png" into the output folder.
  void WritePicture(CFrame& frame, const std::string& name) {
    const std::string path = OutputFolder() + "/" + name + ".png";
    EXPECT_TRUE(testsupport::WritePng565(path, frame.GetWidth(), frame.GetHeight(), Pixels(frame))) << path;
    m_Written.push_back(path);
  }

  std::string m_WorkingFolder = platform::CurrentFolder();
  testsupport::TempDir m_Folder;
  std::vector<std::string> m_Written;
  testsupport::FatalExitGuard m_Guard;  // a fatal report fails the test instead of ending it
};

TEST_F(StandardGameTest, TheRobotCompletesTheFirstThreeRoundsWithTheRecordedScoreAndLives) {
  CStandardGame game(CASKWEL_GAME_FOLDER, fs::path(CASKWEL_SOURCE_DIR) / "data/Resources", m_Folder.path());
  CStandardGameShell& shell = game.Shell();
  CPlayfield& playfield = game.Playfield();
  // Played until the fourth round starts, so the third round's bonus is
  // counted. Pictures: the first round being laid, each round ten seconds
  // after its start, the end.
  game.Start();
  int32_t round = -1;
  int64_t roundStart = 0;
  while (!playfield.m_GameOver && shell.tick < kLimit && playfield.m_RoundSetIndex < 3) {
    game.RobotTick();
    if (playfield.m_RoundSetIndex != round) {
      round = playfield.m_RoundSetIndex;
      roundStart = shell.tick;
    }
    if (shell.tick == 240 || shell.tick - roundStart == 600) {
      game.Draw();
      WritePicture(game.Frame(), "tick " + std::to_string(shell.tick) + " round " + std::to_string(round + 1));
    }
  }
  game.Draw();
  WritePicture(game.Frame(), "end");

  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(shell.TickOf("round completed " + std::to_string(i)), kExpectedCompletions[i]) << "round " << i + 1;
  EXPECT_EQ(playfield.m_RoundSetIndex, 3);
  EXPECT_EQ(shell.tick, kExpectedFourthRound);
  EXPECT_EQ(game.Score(), kExpectedScore);
  EXPECT_EQ(playfield.m_Lives, kExpectedLivesLeft);
  EXPECT_EQ(shell.game.ballsLost, kExpectedBallsLost);
  EXPECT_FALSE(playfield.m_GameOver);
  // The pictures open as PNG files.
  for (const std::string& path : m_Written) {
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << path;
  }
}

}  // namespace
}  // namespace standardgame
