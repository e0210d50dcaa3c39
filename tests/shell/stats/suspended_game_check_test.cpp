// The values a suspended game may hold: what play could have left is
// believed, up to the edge; one past it is named.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "shell/stats/stats.h"
#include "shell/stats/suspended_game_check.h"

namespace {

// A game suspended at round 5, begun at round 3 on Normal.
void ThreeRoundsIn(CSuspendedGameStats& game) {
  game.m_LevelOfDifficulty = 1;
  game.m_StartingRoundNumber = 2;
  game.m_EndingRoundNumber = 4;
  game.m_BricksDestroyed = 30;
  game.m_CoinsCollected = 3;
  game.m_BallsLost = 2;
  game.m_PointsScored = 1200;
  game.m_SecondsPlayed = 95.5f;
}

std::string Check(const CSuspendedGameStats& game, const SuspendedGameLimits& limits) {
  return FindImpossibleSuspendedValue(game, limits).GetText();
}

}  // namespace

TEST(SuspendedGameCheck, BallsUpToWhatTheGameCouldHaveGivenAreBelieved) {
  // 2 at the start, 30 bricks, 3 rings held, 3 rounds begun with a round's
  // 5 rings each, and one automatic power-up at each of 3 round starts and
  // 2 balls lost: 55.
  const SuspendedGameLimits limits{10, 1};
  CSuspendedGameStats game;
  ThreeRoundsIn(game);
  game.m_BallsLeft = 55;
  EXPECT_EQ(Check(game, limits), "");
  game.m_BallsLeft = 56;
  EXPECT_EQ(Check(game, limits), "Balls Left is 56, more than the 55 the game could have given by round 5");
  game.m_LevelOfDifficulty = 0;  // Easy starts with 4
  EXPECT_EQ(Check(game, limits), "");
  game.m_BallsLeft = 0;
  EXPECT_EQ(Check(game, limits), "");
}

TEST(SuspendedGameCheck, RoundsMustLieInTheSetInOrder) {
  CSuspendedGameStats game;
  ThreeRoundsIn(game);
  game.m_EndingRoundNumber = 9;
  EXPECT_EQ(Check(game, {10, 0}), "");
  game.m_EndingRoundNumber = 10;
  EXPECT_EQ(Check(game, {10, 0}), "Ending Round Number is 10, outside the round set of 10 rounds");
  game.m_EndingRoundNumber = 2;
  EXPECT_EQ(Check(game, {10, 0}), "") << "suspended in the round it began";
  game.m_StartingRoundNumber = 3;
  EXPECT_EQ(Check(game, {10, 0}), "Starting Round Number is 3, not a round from the first to the ending one");
  ThreeRoundsIn(game);
  EXPECT_EQ(Check(game, {0, 0}), "Ending Round Number is 4, outside the round set of 0 rounds")
      << "without a round set nothing resumes";
}

// Every value the file may hold that play never leaves is named by its key,
// floats beyond a float's range (read as infinity) among them.
TEST(SuspendedGameCheck, EachValuePlayNeverLeavesIsNamed) {
  const struct {
    const char* key;
    void (*spoil)(CSuspendedGameStats&);
  } cases[] = {
      {"Bricks Destroyed", [](CSuspendedGameStats& g) { g.m_BricksDestroyed = -1; }},
      {"Balls Lost", [](CSuspendedGameStats& g) { g.m_BallsLost = INT32_MIN; }},
      {"Points Scored", [](CSuspendedGameStats& g) { g.m_PointsScored = -5; }},
      {"Balls Left", [](CSuspendedGameStats& g) { g.m_BallsLeft = -1; }},
      {"Seconds Played", [](CSuspendedGameStats& g) { g.m_SecondsPlayed = std::numeric_limits<float>::infinity(); }},
      {"Seconds Played", [](CSuspendedGameStats& g) { g.m_SecondsPlayed = std::numeric_limits<float>::quiet_NaN(); }},
      {"Seconds Played", [](CSuspendedGameStats& g) { g.m_SecondsPlayed = -0.5f; }},
      {"Used Cheat", [](CSuspendedGameStats& g) { g.m_UsedCheat = 2; }},
      {"Games Finished", [](CSuspendedGameStats& g) { g.m_GamesFinished = 2; }},
  };
  for (const auto& c : cases) {
    CSuspendedGameStats game;
    ThreeRoundsIn(game);
    c.spoil(game);
    EXPECT_EQ(Check(game, {10, 1}).rfind(c.key, 0), 0u) << c.key << ": " << Check(game, {10, 1});
  }
}
