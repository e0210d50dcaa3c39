// The test robot plays three rounds from the first to the end of the game:
// every round is completed, the score, lives and balls lost come out as
// recorded (the game is deterministic: same seed, same input, same game),
// and pictures of chosen moments are written as PNG files for a person to
// look at.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "tests/bricks/round_flow/robot_game.h"

namespace headless {
namespace {

// The game as the robot played it when the expectation was recorded.
// Three rounds of 16, 10 and 12 counting bricks (10 points each), the
// round bonuses, no ball lost.
constexpr int32_t kExpectedScore = 4940;
constexpr uint32_t kExpectedLivesLeft = 2;
constexpr uint32_t kExpectedBallsLost = 0;
constexpr int64_t kExpectedLastTick = 12914;
constexpr int64_t kExpectedCompletions[3] = {4749, 8954, 12690};

TEST_F(RobotGameTest, TheRobotCompletesThreeRoundsWithTheRecordedScoreAndLives) {
  StartRobotGame(RobotRounds());
  // Pictures: the first round being laid, each round ten seconds after
  // its start, the end.
  std::vector<std::string> written;
  std::map<int32_t, int64_t> roundStart;
  int32_t lastRound = -1;
  constexpr int64_t kLimit = 60 * 60 * 20;  // 20 minutes of play
  while (!m_Playfield.m_GameOver && m_Shell.tick < kLimit) {
    RobotTick();
    if (m_Playfield.m_RoundSetIndex != lastRound) {
      lastRound = m_Playfield.m_RoundSetIndex;
      roundStart[lastRound] = m_Shell.tick;
    }
    const int64_t sinceStart = m_Shell.tick - roundStart[lastRound];
    const bool picture = m_Shell.tick == 5 || sinceStart == 600;
    if (picture) {
      DrawFrame();
      written.push_back(WritePicture(
          m_Frame, "tick " + std::to_string(m_Shell.tick) + " round " + std::to_string(lastRound + 1)));
    }
  }
  DrawFrame();
  written.push_back(WritePicture(m_Frame, "end"));

  for (int32_t round = 0; round < 3; ++round)
    EXPECT_EQ(m_Shell.TickOf("round completed " + std::to_string(round)), kExpectedCompletions[round])
        << "round " << round + 1;
  EXPECT_TRUE(m_Playfield.m_GameOver);
  EXPECT_EQ(Score(), kExpectedScore);
  EXPECT_EQ(m_Playfield.m_Lives, kExpectedLivesLeft);
  EXPECT_EQ(m_Shell.game.ballsLost, kExpectedBallsLost);
  EXPECT_EQ(m_Shell.tick, kExpectedLastTick);
  // The pictures open as PNG files.
  for (const std::string& path : written) {
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << path;
  }
}

}  // namespace
}  // namespace headless
