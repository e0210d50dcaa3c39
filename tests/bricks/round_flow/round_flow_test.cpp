// The running game over fixture rounds of normal and optional bricks, with
// the real ball and ship, scripted input and the recording shell: the end
// of a round and its bonus at their ticks, the next round, lost balls and
// lives, game over with its report and the report's texts, the main menu
// after a game without points, the completed-game picture, the pause rule,
// the rules that hold the game back (deferred calls, a falling power-up,
// the placing of bricks), rounds that do not score, and the same game
// twice from the same seed and input.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "bricks/rounds/round_content.h"
#include "foundation/messages/callback.h"
#include "game/powerups/power_up_base.h"
#include "graphics/fonts/font_files.h"
#include "tests/bricks/round_flow/headless_game.h"

namespace headless {
namespace {

// The ship stands at 35 + round(0.5 x 567) with the mouse in the middle of
// the screen, and a ball on its paddle leaves at the angle of its 20-pixel
// offset from the shield's centre: up and to the right, about 0.26 pixels
// across per pixel up. A brick 337 pixels above the paddle stands in its
// path.
constexpr Vector2F kInThePath{426.0f, 200.0f};
// Out of the path of the first ball: the left half of the field.
constexpr Vector2F kAside{60.0f, 300.0f};

class RoundFlowTest : public HeadlessGameTest {
 protected:
  // A game of the rounds on difficulty 1 (two lives), run until the ball
  // of the first round rests on the paddle.
  void StartGame(std::vector<std::vector<FixtureBrick>> rounds, uint32_t difficulty = 1, int32_t round = 0) {
    m_Rounds.rounds = std::move(rounds);
    m_Playfield.StartGame(round, difficulty, false, false, false, false);
    ASSERT_TRUE(RunUntil([&] { return !m_Rounds.placing && FirstBall(); }));
    ASSERT_NE(Ship(), nullptr);
    ASSERT_EQ(Ship()->GetHeldBall(), FirstBall());
  }
  // Launches the ball on the paddle and runs until that ball is gone: the
  // ball list is empty, or holds the new ball resting on the paddle (or the
  // game ended).
  void LoseTheBall() {
    Shoot();
    ASSERT_NE(FirstBall(), nullptr);
    ASSERT_EQ(Ship()->GetHeldBall(), nullptr) << "the ball is in play";
    ASSERT_TRUE(RunUntil([&] {
      return !FirstBall() || (Ship() && Ship()->GetHeldBall() == FirstBall()) || m_Playfield.m_GameOver;
    }));
  }
  // Every counting brick destroyed by the script (as a hit would).
  void DestroyCountingBricks() {
    for (CSprite* sprite = m_Playfield.m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
      auto* brick = dynamic_cast<CBrickBase*>(sprite->GetAI());
      if (brick && brick->CountsForCompletion() && !sprite->IsDead()) brick->Destroy(CBrickDestroyInfo());
    }
  }
  // The number of ticks the game-over delay lasts: the delay runs down by
  // the step while above 0.
  static int64_t GameOverDelayTicks() {
    float delay = CPlayfield::kGameOverDelaySeconds;
    int64_t ticks = 0;
    while (delay > 0.0f) {
      delay -= kStep;
      ++ticks;
    }
    return ticks;
  }
};

// ---------------------------------------------------------------------------
// The end of a round

TEST_F(RoundFlowTest, TheLastCountingBrickEndsTheRoundAndItsBonusStepsFollowAtTheirTicks) {
  StartGame({{{false, kInThePath}, {true, {100.0f, 100.0f}}, {true, {200.0f, 100.0f}}}, {{false, kAside}}});
  const int32_t start = Score();
  Shoot();
  ASSERT_TRUE(RunUntil([&] { return LiveBricks(true) == 0; }, 600)) << "the ball missed the brick";
  // The ball broke the brick in the tick just run: the round is won at once
  // and the optional bricks are left.
  const int64_t t = m_Shell.tick;
  EXPECT_TRUE(m_Playfield.m_RoundWon);
  EXPECT_EQ(m_Playfield.m_RoundWonCountdown, CPlayfield::kRoundWonTicks);
  EXPECT_EQ(LiveBricks(false), 2u);
  EXPECT_EQ(m_Shell.TickOf("round completed 0"), t);
  EXPECT_TRUE(m_Playfield.m_FirstCompletion);
  const int32_t afterBrick = Score();
  EXPECT_EQ(afterBrick, start + 10);

  Run(44);
  EXPECT_FALSE(Shows("Round Complete"));
  EXPECT_EQ(Score(), afterBrick);
  Tick();  // t + 45
  EXPECT_TRUE(Shows("Round Complete"));
  EXPECT_FALSE(Shows("No Ship Bonus"));
  EXPECT_EQ(Score(), afterBrick + 1000);
  ASSERT_NE(FirstBall(), nullptr);
  EXPECT_EQ(FirstBall()->m_Velocity, (Vector2F{0.0f, 0.0f}));
  EXPECT_TRUE(dynamic_cast<CBallAI*>(FirstBall()->GetAI())->m_Frozen);

  // The first bonus step 119 ticks later: "Bonus Points" and the first
  // optional brick; the second brick 19 ticks after, then the ball.
  Run(118);
  EXPECT_EQ(Score(), afterBrick + 1000);
  Tick();  // t + 164
  EXPECT_TRUE(Shows("Bonus Points"));
  EXPECT_EQ(Score(), afterBrick + 1500);
  EXPECT_EQ(LiveBricks(false), 1u);
  Run(18);
  EXPECT_EQ(Score(), afterBrick + 1500);
  Tick();  // t + 183
  EXPECT_EQ(Score(), afterBrick + 2000);
  EXPECT_EQ(LiveBricks(false), 0u);
  Run(19);  // t + 202: the only ball, 500 points, then 60 ticks
  EXPECT_EQ(Score(), afterBrick + 2500);
  EXPECT_EQ(m_Playfield.m_BallList.Count(), 0u);
  const int64_t roundsBefore = static_cast<int64_t>(m_Shell.journal.size());
  Run(59);
  EXPECT_EQ(m_Playfield.m_RoundSetIndex, 0);
  Tick();  // t + 262: the next round
  EXPECT_EQ(m_Playfield.m_RoundSetIndex, 1);
  EXPECT_EQ(m_Shell.TickOf("round started"), 0) << "the first round's start";
  EXPECT_EQ(m_Shell.journal.back(), std::to_string(t + 262) + ": round started");
  EXPECT_GT(static_cast<int64_t>(m_Shell.journal.size()), roundsBefore);
  EXPECT_FALSE(m_Playfield.m_RoundWon);
  EXPECT_EQ(LiveBricks(true), 1u);
  EXPECT_EQ(m_Playfield.m_Lives, 2u) << "no life used";
}

TEST_F(RoundFlowTest, AnOptionalBrickBrokenJustBeforeABonusStepIsNotPaidAgain) {
  StartGame({{{false, kAside}, {true, {100.0f, 100.0f}}, {true, {200.0f, 100.0f}}}, {{false, kAside}}});
  DestroyCountingBricks();
  Run(1 + 45 + 118);  // one tick before the first bonus step
  // Broken in this tick's collision passes, the brick is still in the list
  // (dead) when the bonus step comes.
  CSprite* first = m_Playfield.m_BrickList.GetHead();
  ASSERT_TRUE(dynamic_cast<CBrickOptional*>(first->GetAI()));
  dynamic_cast<CBrickBase*>(first->GetAI())->Destroy(CBrickDestroyInfo());
  const int32_t before = Score();
  Tick();
  EXPECT_EQ(Score(), before + 500) << "the other optional brick";
  EXPECT_EQ(LiveBricks(false), 0u);
  Run(19);
  EXPECT_EQ(Score(), before + 1000) << "then the ball";
}

TEST_F(RoundFlowTest, WithoutAShipTheRoundCompleteMomentPaysTheNoShipBonus) {
  StartGame({{{false, kAside}}, {{false, kAside}}});
  m_Playfield.m_ShipList.GetHead()->SetVisible(false);
  const int32_t start = Score();
  DestroyCountingBricks();
  Run(1 + 45);
  EXPECT_TRUE(Shows("Round Complete"));
  EXPECT_TRUE(Shows("No Ship Bonus"));
  EXPECT_EQ(Score(), start + 10 + 1000 + 3000);
}

TEST_F(RoundFlowTest, APowerUpStillFallingHoldsTheNextRoundBackUntilItIsGone) {
  StartGame({{{false, kAside}}, {{false, kAside}}});
  DestroyCountingBricks();
  Run(1 + 45 + 119);  // the first bonus step: the ball
  auto* powerUp = new CLayeredSprite();
  powerUp->SetPosition({300.0f, 300.0f});
  m_Playfield.m_PowerUpList.Add(powerUp);
  Run(60 + 30);
  EXPECT_EQ(m_Playfield.m_RoundSetIndex, 0);
  EXPECT_TRUE(m_Playfield.m_RoundWon);
  powerUp->Kill();
  Run(2);
  EXPECT_EQ(m_Playfield.m_RoundSetIndex, 1);
  EXPECT_FALSE(m_Playfield.m_RoundWon);
}

TEST_F(RoundFlowTest, APowerUpThatWouldNeverFallStillComesDownAndTheNextRoundFollows) {
  StartGame({{{false, kAside}}, {{false, kAside}}});
  DestroyCountingBricks();
  Run(1 + 45 + 119);  // the first bonus step: the ball
  for (float dropSpeed : {0.0f, -40.0f}) {
    auto* powerUp = new CPowerUpBase();
    powerUp->m_DropSpeed = dropSpeed;
    auto* sprite = new CLayeredSprite();
    sprite->SetPosition(kAside);
    m_Playfield.m_PowerUpList.Add(sprite);
    powerUp->StartFalling(sprite);
  }
  EXPECT_TRUE(RunUntil([&] { return m_Playfield.m_RoundSetIndex == 1; }, 600));
  EXPECT_TRUE(m_Playfield.m_PowerUpList.IsEmpty());
}

TEST_F(RoundFlowTest, ACheatedRoundIsNotRecordedAsCompleted) {
  StartGame({{{false, kAside}}, {{false, kAside}}});
  m_Shell.game.usedCheat = true;
  DestroyCountingBricks();
  Tick();
  EXPECT_TRUE(m_Playfield.m_RoundWon);
  EXPECT_FALSE(m_Playfield.m_FirstCompletion);
  EXPECT_EQ(m_Shell.TickOf("round completed"), -1);
}

TEST_F(RoundFlowTest, ALongGameOnAnEasySettingSuggestsAHarderOne) {
  const struct {
    int32_t round;
    uint32_t lastSelected;
    uint32_t difficulty;  // 0: four lives
    bool suggested;
  } cases[] = {
      {22, 1, 0, true},   // 22 rounds played with 3 lives or more
      {22, 1, 1, false},  // two lives
      {21, 0, 0, false},  // one round short
      {31, 0, 1, true},   // 31 rounds, whatever the lives
      {31, 2, 1, false},  // already a harder setting
  };
  for (const auto& c : cases) {
    m_Shell.journal.clear();
    m_Shell.lastSelectedDifficulty = c.lastSelected;
    std::vector<std::vector<FixtureBrick>> rounds(static_cast<size_t>(c.round) + 2, {{false, kAside}});
    StartGame(rounds, c.difficulty, c.round);
    m_Shell.game.startingRoundNumber = 0;
    DestroyCountingBricks();
    Tick();
    EXPECT_EQ(m_Shell.TickOf("tutorial Suggest Harder Setting") >= 0, c.suggested) << c.round << " " << c.difficulty;
  }
}

// ---------------------------------------------------------------------------
// Lost balls and the end of the game

TEST_F(RoundFlowTest, LostBallsUseTheLivesAndTheLastEndsTheGameWithItsReport) {
  StartGame({{{false, kInThePath}, {false, kAside}}, {{false, kAside}}});
  EXPECT_EQ(m_Playfield.m_Lives, 2u);

  // The first ball breaks the brick in its path (10 points), comes down
  // past the ship and is lost.
  LoseTheBall();
  EXPECT_EQ(Score(), 10);
  EXPECT_EQ(m_Playfield.m_Lives, 1u);
  EXPECT_EQ(m_Shell.game.ballsLost, 1u);
  EXPECT_TRUE(Shows("Out of bounds penalty"));
  ASSERT_NE(FirstBall(), nullptr);
  EXPECT_EQ(Ship()->GetHeldBall(), FirstBall());
  EXPECT_FALSE(m_Playfield.m_GameOver);

  LoseTheBall();
  EXPECT_EQ(m_Playfield.m_Lives, 0u);
  EXPECT_EQ(m_Shell.game.ballsLost, 2u);

  LoseTheBall();
  const int64_t over = m_Shell.tick;
  EXPECT_TRUE(m_Playfield.m_GameOver);
  EXPECT_TRUE(Shows("Game Over"));
  EXPECT_EQ(m_Shell.game.ballsLost, 2u) << "the last ball uses no life";
  EXPECT_EQ(m_Shell.consecutiveGameOvers, 1u) << "a game over at the player's check point";
  EXPECT_EQ(m_Shell.TickOf("tutorial Suggest Easier Setting"), -1);

  // Nothing moves after game over; the report comes after its delay.
  const Vector2F shipAt = m_Playfield.m_ShipList.GetHead()->m_Position;
  MouseTo(100);
  const int64_t delay = GameOverDelayTicks();
  Run(static_cast<int>(delay));
  EXPECT_EQ(m_Shell.TickOf("record finished game"), -1);
  EXPECT_EQ(m_Playfield.m_ShipList.GetHead()->m_Position, shipAt);
  Tick();
  EXPECT_EQ(m_Shell.TickOf("record finished game"), over + delay + 1);
  ASSERT_EQ(m_Shell.finished.size(), 1u);
  EXPECT_EQ(m_Shell.finished[0].endingRoundNumber, 0);
  EXPECT_EQ(m_Shell.finished[0].endTime, m_Shell.GetTimeNow());
  const std::vector<std::string> requests = m_Shell.Requests();
  const std::vector<std::string> tail(requests.end() - 5, requests.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "record finished game", "count better 10 1", "high score", "between",
                      "report 1 recorded: Your score of 10 ranks number 1 in the high scores list and is your personal "
                      "best."}));
  // The report is made once, even for a shell that goes on calling Update.
  m_Shell.state = CRecordingShell::kPlaying;
  Run(10);
  EXPECT_EQ(m_Shell.finished.size(), 1u);
  EXPECT_EQ(m_Shell.Requests().back(), tail.back());
}

TEST_F(RoundFlowTest, TheFourthGameOverOnTheSameCheckPointSuggestsAnEasierSetting) {
  m_Shell.consecutiveGameOvers = 3;
  StartGame({{{false, kAside}}});
  for (int i = 0; i < 3; ++i) LoseTheBall();
  EXPECT_TRUE(m_Playfield.m_GameOver);
  EXPECT_EQ(m_Shell.consecutiveGameOvers, 4u);
  EXPECT_GE(m_Shell.TickOf("tutorial Suggest Easier Setting"), 0);
}

TEST_F(RoundFlowTest, AGameWithoutPointsGoesToTheMainMenuAndRecordsNothing) {
  StartGame({{{false, kAside}}}, 2);
  for (int i = 0; i < 3; ++i) LoseTheBall();
  ASSERT_TRUE(m_Playfield.m_GameOver);
  Run(static_cast<int>(GameOverDelayTicks()) + 1);
  EXPECT_EQ(m_Shell.Requests().back(), "main menu");
  EXPECT_TRUE(m_Shell.finished.empty());
  EXPECT_EQ(m_Shell.TickOf("report"), -1);
  EXPECT_EQ(m_Shell.TickOf("between"), -1);
}

TEST_F(RoundFlowTest, APendingDeferredCallHoldsTheGameOverBackUntilItRan) {
  StartGame({{{false, kAside}}});
  LoseTheBall();
  LoseTheBall();
  static int s_Calls;
  s_Calls = 0;
  GetDeferredCallQueue().Add(new CFunctionCallback([] { ++s_Calls; }), 5.0f, 1);
  Shoot();
  ASSERT_TRUE(RunUntil([&] { return m_Playfield.m_BallList.IsEmpty(); }));
  Run(30);
  EXPECT_FALSE(m_Playfield.m_GameOver);
  EXPECT_EQ(s_Calls, 0);
  ASSERT_TRUE(RunUntil([&] { return m_Playfield.m_GameOver != 0; }, 400));
  EXPECT_EQ(s_Calls, 1);
}

TEST_F(RoundFlowTest, TheReportTextFollowsTheRanksAndTheCheat) {
  const struct {
    int32_t points;
    bool cheated;
    uint32_t betterOverall, betterPersonal;
    const char* report;
  } cases[] = {
      {1234567, false, 0, 0,
       "report 2 recorded: Your score of 1,234,567 ranks number 1 in the high scores list and is "
       "your personal best."},
      {500, false, 2, 1, "report 2 recorded: Your score of 500 ranks number 3 in the high scores list."},
      // Past 50 overall but within the player's 25: still listed, with the
      // overall rank.
      {500, false, 50, 24, "report 2 recorded: Your score of 500 ranks number 51 in the high scores list."},
      {500, false, 50, 25,
       "report 2 not recorded: Your score of 500 is not high enough to qualify you for the high "
       "scores list."},
      {-100, true, 0, 0,
       "report 2 not recorded: Your score of -100 does not qualify you for the high scores list "
       "because you cheated."},
  };
  m_Rounds.rounds = {{{false, kAside}}};
  m_Playfield.StartGame(0, 2, false, false, false, false);
  for (const auto& c : cases) {
    m_Shell.state = CRecordingShell::kPlaying;
    m_Shell.game.pointsScored = c.points;
    m_Shell.game.usedCheat = c.cheated;
    m_Shell.betterOverall = c.betterOverall;
    m_Shell.betterPersonal = c.betterPersonal;
    m_Playfield.BeginGameOver(false);
    Tick();
    EXPECT_EQ(m_Shell.Requests().back(), c.report);
    EXPECT_EQ(m_Shell.state, CRecordingShell::kBetween);
  }
}

TEST_F(RoundFlowTest, ATestGameFromTheEditorReturnsToItAtGameOver) {
  m_Rounds.rounds = {{{false, kAside}}};
  m_Playfield.StartGame(0, 1, false, true, false, false);
  m_Playfield.BeginGameOver(true);
  EXPECT_EQ(m_Shell.Requests().back(), "level editor");
  EXPECT_FLOAT_EQ(m_Playfield.m_GameOverDelay, 2.0f);
}

// ---------------------------------------------------------------------------
// The end of the round set

class CompletedSetTest : public RoundFlowTest {
 protected:
  // A one-round set won by the script; runs until the game is over.
  void WinTheSet() {
    StartGame({{{false, kAside}, {true, {300.0f, 100.0f}}}});
    m_Shell.game.secondsPlayed = 100.0f;  // as if played for a while
    DestroyCountingBricks();
    ASSERT_TRUE(RunUntil([&] { return m_Playfield.m_GameOver != 0; }, 1000));
  }
};

TEST_F(CompletedSetTest, TheFirstCompletionShowsThePictureWithTheGameSummaryAndEndsTheGameAtOnce) {
  m_Shell.summary.roundSetName = "The Set";
  m_Shell.summary.difficultyName = "Normal";
  m_Shell.summary.playerName = "Ann";
  m_Shell.summary.ringsFound = 12;
  m_Shell.summary.totalRings = 40;
  m_Shell.summary.careerPoints = 1000000;
  m_Shell.summary.careerBricksDestroyed = 7;
  m_Shell.summary.careerBallsLost = 3;
  m_Shell.summary.careerGames = 4;
  m_Shell.summary.careerSecondsPlayed = 3600.0f;
  m_Shell.summary.bestSecondsPlayed = 50.0f;
  m_Shell.summary.currentDate = "Saturday, December 12, 2026";
  WinTheSet();
  const int64_t over = m_Shell.tick;
  EXPECT_EQ(m_Shell.TickOf("picture Completed Game / Completed Game"), over);
  const int32_t points = Score();
  CString careerPoints;
  careerPoints.FormatWithCommas(1000000 + points);
  CString longest, total;
  longest.FormatHoursMinutesSeconds(m_Shell.game.secondsPlayed);
  total.FormatHoursMinutesSeconds(3600.0f + m_Shell.game.secondsPlayed);
  CString score;
  score.FormatWithCommas(points);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Vantorel", "Caskwel"},
      {"%s[roundPack]", "The Set"},
      {"%s[difficulty]", "Normal"},
      {"%s[score]", score.GetText()},
      {"%s[playerName]", "Ann"},
      {"%s[Rings]", "12"},
      {"%s[TotalRings]", "40"},
      {"%s[careerScore]", careerPoints.GetText()},
      {"%s[bricksDestroyed]", std::to_string(7 + m_Shell.game.bricksDestroyed)},
      {"%s[ballsLost]", "3"},
      {"%s[longestGame]", longest.GetText()},
      {"%s[totalGames]", "5"},
      {"%s[totalTimePlayed]", total.GetText()},
      {"%s[currentDate]", "Saturday, December 12, 2026"},
  };
  EXPECT_EQ(m_Shell.pictureTexts, expected);
  // No delay: the report at the next tick.
  Tick();
  EXPECT_EQ(m_Shell.TickOf("record finished game"), over + 1);
}

TEST_F(CompletedSetTest, AnotherSetShowsTheGenericPictureAndASecondCompletionNone) {
  m_Shell.standardSet = false;
  WinTheSet();
  EXPECT_GE(m_Shell.TickOf("picture Splash / Completed Generic"), 0);

  m_Shell.journal.clear();
  m_Shell.state = CRecordingShell::kPlaying;
  WinTheSet();
  EXPECT_EQ(m_Shell.TickOf("picture"), -1);
  Tick();
  EXPECT_GE(m_Shell.TickOf("report"), 0);
}

// ---------------------------------------------------------------------------
// Pauses, the placing of bricks, rounds that do not score

TEST_F(RoundFlowTest, AfterALongPauseOnlyTheShipMovesForTheHoldAndTheBallsThenSpeedUpAgain) {
  StartGame({{{false, kAside}}});
  Shoot();
  Run(10);
  CSprite* ball = FirstBall();
  ASSERT_NE(ball, nullptr);
  const Vector2F velocity = ball->m_Velocity;
  const float speed = std::sqrt(Dot(velocity, velocity));
  ASSERT_GT(speed, 5.0f);

  // A pause under 2.1 s changes nothing.
  Pause(2000);
  Tick();
  EXPECT_EQ(m_Playfield.m_ResumeHold, 0.0f);
  EXPECT_NEAR(std::sqrt(Dot(ball->m_Velocity, ball->m_Velocity)), speed, 0.05f);

  Pause(2200);
  EXPECT_FLOAT_EQ(m_Playfield.m_ResumeHold, 2.5f);
  const Vector2F slowed = ball->m_Velocity;
  EXPECT_NEAR(std::sqrt(Dot(slowed, slowed)), speed * 0.01f, 0.001f);

  // During the hold the ball stands still and the ship follows the mouse.
  const Vector2F ballAt = ball->m_Position;
  const float shipX = m_Playfield.m_ShipList.GetHead()->m_Position.x;
  MouseTo(600);
  Run(149);
  EXPECT_EQ(ball->m_Position, ballAt);
  EXPECT_NE(m_Playfield.m_ShipList.GetHead()->m_Position.x, shipX);
  EXPECT_GT(m_Playfield.m_ResumeHold, 0.0f);
  Run(2);
  EXPECT_EQ(m_Playfield.m_ResumeHold, 0.0f);
  // Then the ball moves again and reaches its speed over 75 ticks.
  Run(1);
  EXPECT_NE(ball->m_Position, ballAt);
  EXPECT_LT(std::sqrt(Dot(ball->m_Velocity, ball->m_Velocity)), speed * 0.1f);
  Run(80);
  ASSERT_EQ(FirstBall(), ball);
  EXPECT_NEAR(std::sqrt(Dot(ball->m_Velocity, ball->m_Velocity)), speed, 0.2f);
}

TEST_F(RoundFlowTest, TheShootButtonFinishesThePlacingOfBricks) {
  m_Rounds.rounds = {{{false, kAside}}};
  m_Rounds.placingTicks = 1000;
  m_Playfield.StartGame(0, 1, false, false, false, false);
  Run(5);
  EXPECT_TRUE(m_Rounds.placing);
  const float played = m_Shell.game.secondsPlayed;
  EXPECT_EQ(played, 0.0f) << "no playing time while bricks are placed";
  PressShoot();
  Tick();
  ReleaseShoot();
  EXPECT_FALSE(m_Rounds.placing);
  EXPECT_EQ(m_Rounds.finishes, 1);
  EXPECT_NE(FirstBall(), nullptr);
}

TEST_F(RoundFlowTest, WithoutABrickLayerTheBallWaitsOnThePaddleAndLaunches) {
  // The real round content, with no "Brick Layer" among the general
  // objects and no round set: laying has nothing to show and ends at once.
  CRoundContent content;
  m_Playfield.SetRounds(&content);
  // The end of laying shows the round's name in "Big White", a TrueType
  // face over the host's DejaVu Sans.
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  std::ostringstream face;
  face << in.rdbuf();
  ASSERT_FALSE(face.str().empty()) << "fonts-dejavu-core is not installed";
  Data("Resources/!default.ttf", face.str());
  Data("Resources/Fonts/Big White.FONT.TXT", "CFont\r\n{\r\n}\r\n");
  EnumerateFontFiles();
  GetFontList().Setup("Fonts", "Resources|Fonts", 0);
  SetUpBlitTypes();
  m_Playfield.StartGame(0, 1, false, false, false, false);
  ASSERT_EQ(content.GetBrickLayer(), nullptr);
  // One counting brick aside, so the round is not won at once.
  auto* brick = new CBrickNormal();
  brick->m_Position = kAside - CBrickBase::kCenterOffset;
  auto* sprite = new CLayeredSprite();
  m_Playfield.m_BrickList.Add(sprite);
  brick->AttachToSprite(sprite);

  Tick();
  EXPECT_FALSE(m_Playfield.IsPlacingBricks());
  ASSERT_NE(FirstBall(), nullptr);
  ASSERT_NE(Ship(), nullptr);
  EXPECT_EQ(Ship()->GetHeldBall(), FirstBall());
  Run(30);
  EXPECT_EQ(Ship()->GetHeldBall(), FirstBall()) << "the ball stays on the paddle until shot";

  Shoot();
  CSprite* ball = FirstBall();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(Ship()->GetHeldBall(), nullptr);
  EXPECT_LT(ball->m_Velocity.y, 0.0f) << "launched upward";
  m_Playfield.DeleteAllSprites();
  m_Playfield.SetRounds(&m_Rounds);
}

TEST_F(RoundFlowTest, ARoundThatDoesNotScoreTellsTheShellAndNeverLosesABall) {
  m_Rounds.rounds = {{{false, kAside}}};
  m_Playfield.StartGame(0, 1, false, false, false, true);  // a single layout
  ASSERT_TRUE(RunUntil([&] { return !m_Rounds.placing; }));
  EXPECT_EQ(FirstBall(), nullptr) << "the brick layer resets no ball outside set play";
  Run(30);
  EXPECT_FALSE(m_Playfield.m_GameOver);
  DestroyCountingBricks();
  Tick();
  EXPECT_FALSE(m_Playfield.m_RoundWon);
  EXPECT_GE(m_Shell.TickOf("background round cleared"), 0);
  EXPECT_EQ(m_Shell.TickOf("round completed"), -1);
}

// ---------------------------------------------------------------------------
// Determinism

TEST_F(RoundFlowTest, TheSameSeedAndInputPlayTheSameGame) {
  auto play = [&] {
    m_Shell.journal.clear();
    m_Shell.tick = 0;
    m_Shell.clockMilliseconds = 0;
    m_Shell.completed.clear();
    MouseTo(400);
    RandomGeneratorB() = CRandom(99);
    StartGame({{{false, kInThePath}, {false, kAside}, {true, {300.0f, 100.0f}}}});
    std::vector<std::string> trace;
    for (int i = 0; i < 600; ++i) {
      if (i == 5 || i == 300) PressShoot();
      if (i == 6 || i == 301) ReleaseShoot();
      if (i % 50 == 0) MouseTo(200 + i / 3);
      Tick();
      std::string line = std::to_string(Score());
      for (CSprite* s = m_Playfield.m_BallList.GetHead(); s; s = s->m_Next)
        line += " " + std::to_string(s->m_Position.x) + "," + std::to_string(s->m_Position.y);
      line += " ship " + std::to_string(m_Playfield.m_ShipList.GetHead()->m_Position.x);
      trace.push_back(line);
    }
    trace.insert(trace.end(), m_Shell.journal.begin(), m_Shell.journal.end());
    return trace;
  };
  const std::vector<std::string> first = play();
  const std::vector<std::string> second = play();
  EXPECT_EQ(first, second);
  EXPECT_NE(first[100], first[400]) << "the game moved";
}

}  // namespace
}  // namespace headless
