// The playfield's game rules: games and rounds started, lives, the score and
// its texts, cheating, balls placed on the paddle, backgrounds and the
// power-up drop with its refused tries.
#include <gtest/gtest.h>

#include "app/input/keyboard.h"
#include "objects/classes/class_info.h"
#include "playfield_fixtures.h"

namespace playfieldtest {
namespace {

// One playfield serves the four cases in turn, so each start must set the lives afresh. After the
// first case leaves 4, the second has to read 2, and a count carried over would fail.
TEST_F(PlayfieldTest, AGameStartsWithFourLivesOnTheEasiestDifficultyAndTwoOtherwise) {
  const struct {
    uint32_t difficulty;
    uint32_t lives;
  } cases[] = {{0, 4}, {1, 2}, {2, 2}, {3, 2}};
  for (const auto& c : cases) {
    // The flags after round and difficulty are, in order, resuming, the two editor options and
    // single layout; the tests below switch them on.
    m_Playfield.StartGame(3, c.difficulty, false, false, false, false);
    EXPECT_EQ(m_Playfield.m_Lives, c.lives) << c.difficulty;
    EXPECT_EQ(m_Playfield.GetDifficulty(), c.difficulty);
    // The working suspended game is told the lives the round starts with.
    EXPECT_EQ(m_Shell.suspendedBallsLeft, c.lives);
  }
}

// The score and cheat flag are filled with stale values first, so the zero and false checked
// afterwards can only come from the reset.
TEST_F(PlayfieldTest, StartGameFillsTheStatisticsUnlessResumingAndPlacesTheShip) {
  m_Shell.game.pointsScored = 777;
  m_Shell.game.usedCheat = true;
  m_Playfield.StartGame(4, 2, false, true, true, false);
  EXPECT_EQ(m_Shell.resets, 1);
  EXPECT_EQ(m_Shell.game.pointsScored, 0);
  EXPECT_FALSE(m_Shell.game.usedCheat);
  EXPECT_EQ(m_Shell.game.levelOfDifficulty, 2u);
  EXPECT_EQ(m_Shell.game.startingRoundNumber, 4);
  // 1234 is the fake shell's fixed time, so the start time is taken from the shell and not from
  // the real clock.
  EXPECT_EQ(m_Shell.game.startTime, 1234);
  EXPECT_EQ(m_Playfield.m_ReturnToEditor, 1);
  EXPECT_EQ(m_Playfield.m_EditorTestOption, 1);
  ASSERT_EQ(m_Playfield.m_ShipList.Count(), 1u);
  EXPECT_EQ(m_Playfield.m_ShipList.GetHead()->m_Position.x, 320.0f);
  EXPECT_EQ(m_Playfield.m_ShipList.GetHead()->m_IntPosition.y, 560);
  EXPECT_EQ(m_Actors.shipsMade, 1);

  // A resumed game keeps its statistics; a new ship replaces the old one.
  m_Shell.game.pointsScored = 5000;
  m_Playfield.StartGame(6, 1, true, false, false, false);
  // The reset count runs over the whole test. Still 1 here means that the resuming start did not
  // ask the shell for a second reset.
  EXPECT_EQ(m_Shell.resets, 1);
  EXPECT_EQ(m_Shell.game.pointsScored, 5000);
  // The resuming call passes round 6, yet the starting round stays 4, because it belongs to the
  // statistics that a resumed game keeps.
  EXPECT_EQ(m_Shell.game.startingRoundNumber, 4);
  EXPECT_EQ(m_Playfield.m_ShipList.Count(), 1u);
}

// Follows a game out and back: SuspendGame hands the round and lives to the shell, which copies
// the statistics, and ResumeSuspendedGame takes them up again and starts the round from them.
TEST_F(PlayfieldTest, AResumedGameTakesItsBallsLeftInsteadOfTheStartingLives) {
  EXPECT_FALSE(m_Playfield.ResumeSuspendedGame());  // nothing stored
  EXPECT_EQ(m_Actors.shipsMade, 0);

  m_Playfield.StartGame(2, 0, false, false, false, false);
  m_Shell.game.pointsScored = 4200;
  // Moves on from starting round 2, so that a resume which wrongly used the starting round would
  // show.
  m_Playfield.StartRound(6, false);
  // 3 is neither of the starting values, 4 and 2, so finding it after the resume proves that the
  // stored count was used.
  m_Playfield.m_Lives = 3;
  m_Playfield.SuspendGame();
  EXPECT_EQ(m_Shell.suspendedRound, 6);
  // The fake keeps the smaller of the new lives and the count it already holds. That starts at
  // 0xFFFFFFFF, so the first suspension stores 3 as given.
  EXPECT_EQ(m_Shell.suspendedBalls, 3u);

  // Wipes the live statistics, so the 4200 points below can only come back from the suspended
  // copy.
  m_Shell.game = GameInProgressStats();
  ASSERT_TRUE(m_Playfield.ResumeSuspendedGame());
  EXPECT_EQ(m_Playfield.m_RoundSetIndex, 6);
  EXPECT_EQ(m_Playfield.m_Lives, 3u);  // not the 4 of difficulty 0
  EXPECT_EQ(m_Shell.game.pointsScored, 4200);
  EXPECT_EQ(m_Shell.game.levelOfDifficulty, 0u);
  EXPECT_EQ(m_Shell.resets, 1);  // only the first game's
  // The working record must be told the resumed count too, not the 4 lives with which difficulty 0
  // starts.
  EXPECT_EQ(m_Shell.suspendedBallsLeft, 3u);
  // Taking up the game leaves the fake's stored flag set, so false here means that the playfield
  // itself asked for the deletion.
  EXPECT_FALSE(m_Shell.hasSuspended);

  CString text;
  CPlayfield::FormatOneBasedNumber(text, 0);
  EXPECT_STREQ(text.GetText(), "1");
}

// With the last flag set, the first argument is a layout index and not a round: 17 goes to the
// single layout index, while the round index becomes -1.
TEST_F(PlayfieldTest, ASingleLayoutGameIsNonScoringWithRoundSetIndexMinusOneAndStartingRoundZero) {
  m_Playfield.StartGame(17, 1, false, false, false, true);
  EXPECT_EQ(m_Playfield.m_RoundSetIndex, -1);
  EXPECT_EQ(m_Playfield.m_SingleLayoutIndex, 17);
  EXPECT_EQ(m_Shell.game.startingRoundNumber, 0);
  EXPECT_TRUE(m_Playfield.IsNonScoringRound());
  // The ship is hidden, not reset, and no start tune plays.
  EXPECT_FALSE(m_Playfield.m_ShipList.GetHead()->HasFlags(CSprite::kVisible));
  EXPECT_EQ(m_Actors.shipResets, 0);
  EXPECT_EQ(m_Actors.starfishCleared, 1);

  // Choosing a round of the set must also clear the layout index, or the game would go on counting
  // as a single layout.
  m_Playfield.SelectRound(2, false);
  EXPECT_EQ(m_Playfield.m_RoundSetIndex, 2);
  EXPECT_EQ(m_Playfield.m_SingleLayoutIndex, -1);
  EXPECT_FALSE(m_Playfield.IsNonScoringRound());
}

TEST_F(PlayfieldTest, StartRoundEmptiesEveryListButTheShipsAndAnnouncesTheRound) {
  m_Playfield.StartGame(0, 1, false, false, false, false);
  // The ship list gets an extra sprite as well. It therefore holds the game's own ship and this
  // one, which is why 2 is expected there after the round change and 0 elsewhere.
  for (uint32_t code = 0; code < CPlayfield::kListCount; ++code)
    Place(*m_Playfield.GetList(code), "PF Ball", {100.0f, 100.0f});
  m_Playfield.m_RoundWon = 1;
  m_Playfield.m_RingsThisRound = 3;
  m_Playfield.m_ResumeHold = 2.0f;

  m_Playfield.AdvanceToNextRound();
  for (uint32_t code = 0; code < CPlayfield::kListCount; ++code)
    EXPECT_EQ(m_Playfield.GetList(code)->Count(), code == CPlayfield::kShipList ? 2u : 0u) << code;
  EXPECT_EQ(m_Playfield.m_RoundSetIndex, 1);
  // The fake notes the round index at the moment BeginRound is called, so 1 shows that the index
  // had already advanced by then. Round content that reads it earlier would get the previous
  // round.
  EXPECT_EQ(m_Rounds.lastRoundSetIndex, 1);
  EXPECT_EQ(m_Playfield.m_RoundWon, 0);
  EXPECT_EQ(m_Playfield.m_RingsThisRound, 0u);
  EXPECT_EQ(m_Playfield.m_ResumeHold, 0.0f);
  // No ball until the brick layer has placed the bricks.
  EXPECT_TRUE(m_Playfield.m_BallList.IsEmpty());
  // The title replaces what the display showed and stays: font 1, no time
  // limit, no blink; the round's name follows in font 0.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Round 2", "Test Round"}));
  EXPECT_EQ(m_Display.GetLineFont(0), &m_Font1);
  EXPECT_EQ(m_Display.GetLineFont(1), &m_Font0);
  EXPECT_EQ(m_Display.GetTimeLeft(), 0.0f);
  EXPECT_FALSE(m_Display.IsBlinking());
  // One start comes from StartGame and one from AdvanceToNextRound.
  EXPECT_EQ(m_Shell.roundsStarted, 2);
}

TEST_F(PlayfieldTest, ScoreTextsShowFromOneHundredPointsAndForLossesButNotBelow) {
  const struct {
    int32_t amount;
    int32_t multiplier;
    const char* text;  // null: no text
  } cases[] = {
      {99, 1, nullptr},          {0, 1, nullptr},           {100, 1, "100 Points"},
      {-50, 1, "-50 Points"},    {1500, 1, "1,500 Points"}, {1234567, 1, "1,234,567 Points"},
      {250, 10, "2,500 Points"},  // the cheat multiplier changes the text, not the score
  };
  // The score runs on through the cases: 99, 99, 199, 149, 1649, 1236216, 1236466. It never drops
  // below zero, so the floor at zero does not disturb the sums.
  int32_t expectedScore = 0;
  for (const auto& c : cases) {
    // One second left on the display, a line already shown.
    m_Display.ShowText(CString("Extra Ball"), 1, 1.0f, false);
    // In the last case 250 points with multiplier 10 read "2,500 Points", while only 250 are added
    // to the score.
    m_Shell.multiplier = c.multiplier;
    m_Playfield.AddScore(c.amount);
    expectedScore += c.amount;
    EXPECT_EQ(m_Playfield.GetCurrentGameScore(), expectedScore) << c.amount;
    if (!c.text) {
      EXPECT_EQ(Lines(), std::vector<std::string>{"Extra Ball"}) << c.amount;
      // An amount without a text must leave the running time alone as well as the lines.
      EXPECT_EQ(m_Display.GetTimeLeft(), 1.0f) << c.amount;
      continue;
    }
    // Appended in font 0, the time raised to 4 s.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Extra Ball", c.text})) << c.amount;
    EXPECT_EQ(m_Display.GetLineFont(1), &m_Font0);
    EXPECT_EQ(m_Display.GetTimeLeft(), 4.0f);
  }
  // A longer time left stays.
  m_Display.ShowText(CString("Round 1"), 1, 9.0f, false);
  // A score text raises the time to at least 4 seconds, so the 9 seconds already running win.
  m_Playfield.AddScore(500);
  EXPECT_EQ(m_Display.GetTimeLeft(), 9.0f);
}

TEST_F(PlayfieldTest, APenaltyLargerThanTheScoreLeavesZero) {
  m_Playfield.AddScore(300);
  // 300 minus 500 would be -200; the score stops at 0 instead.
  m_Playfield.AddScore(-500);
  EXPECT_EQ(m_Playfield.GetCurrentGameScore(), 0);
  m_Playfield.AddScore(-1);
  EXPECT_EQ(m_Playfield.GetCurrentGameScore(), 0);
  m_Playfield.AddScore(200);
  // The exact boundary: a penalty equal to the score also ends at 0.
  m_Playfield.AddScore(-200);
  EXPECT_EQ(m_Playfield.GetCurrentGameScore(), 0);
}

TEST_F(PlayfieldTest, CheatingZeroesTheScoreOnlyWhileAGameIsPlayedAndNotOver) {
  const struct {
    bool playing;
    bool over;
    bool zeroed;
  } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
  for (const auto& c : cases) {
    // Fresh statistics for each case, since the first one zeroes the score and sets the cheat
    // flag.
    m_Shell.game = GameInProgressStats();
    m_Shell.game.pointsScored = 900;
    // The old line blinks, uses font 0 and has no time limit, so the font, time and blink checks
    // below each see a change made by the cheat text.
    m_Display.ShowText(CString("Round 3"), 0, 0.0f, true);
    m_Shell.playing = c.playing;
    m_Playfield.m_GameOver = c.over ? 1 : 0;
    m_Playfield.FlagCheating(true);
    EXPECT_EQ(m_Shell.game.pointsScored, c.zeroed ? 0 : 900);
    EXPECT_EQ(m_Shell.game.usedCheat, c.zeroed);
    // The text replaces the display's content in any case.
    EXPECT_EQ(Lines(), std::vector<std::string>{"You are cheating"});
    EXPECT_EQ(m_Display.GetLineFont(0), &m_Font1);
    EXPECT_EQ(m_Display.GetTimeLeft(), 4.0f);
    EXPECT_FALSE(m_Display.IsBlinking());
  }
  m_Display.Clear();
  // The display was just emptied, so any line found now would come from this call.
  m_Playfield.FlagCheating(false);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(PlayfieldTest, ResetBallCountsTheLossAndPutsANewBallOnThePaddle) {
  m_Playfield.StartGame(0, 3, false, false, false, false);
  Place(m_Playfield.m_BallList, "PF Ball", {10.0f, 10.0f});
  Place(m_Playfield.m_FreeBallList, "PF Ball", {20.0f, 20.0f});
  m_Playfield.m_ShipList.GetHead()->SetVisible(false);

  m_Playfield.ResetBall(true);
  EXPECT_EQ(m_Playfield.m_Lives, 1u);
  EXPECT_EQ(m_Shell.game.ballsLost, 1u);
  // A ball was already in the list, so a count of 1 means that it was replaced and not joined by
  // the new one.
  ASSERT_EQ(m_Playfield.m_BallList.Count(), 1u);
  EXPECT_EQ(m_Playfield.m_FreeBallList.Count(), 1u);  // free balls stay
  EXPECT_EQ(m_Actors.ballOnPaddle, m_Playfield.m_BallList.GetHead());
  ASSERT_FALSE(m_Actors.ballsMade.empty());
  EXPECT_TRUE(m_Actors.ballsMade.back().second);  // small on difficulty 3
  EXPECT_TRUE(m_Playfield.m_ShipList.GetHead()->HasFlags(CSprite::kVisible));
  EXPECT_EQ(m_Rounds.automaticPowerUps, 1);

  // Without counting a loss, and never below 0 lives.
  m_Playfield.ResetBall(false);
  EXPECT_EQ(m_Playfield.m_Lives, 1u);
  m_Playfield.ResetBall(true);
  m_Playfield.ResetBall(true);
  EXPECT_EQ(m_Playfield.m_Lives, 0u);
  // Three of the four resets count a loss. The last one finds no lives left: lives stay at 0, but
  // the lost ball is still counted.
  EXPECT_EQ(m_Shell.game.ballsLost, 3u);
}

TEST_F(PlayfieldTest, AddLifeAndBallSpeedSamples) {
  m_Playfield.AddLife();
  // No game was started, so the count rises from 0.
  EXPECT_EQ(m_Playfield.m_Lives, 1u);
  EXPECT_EQ(m_Shell.extraLifeAnimations, 1);

  m_Playfield.RecordBallSpeed(1.0f);  // not above 1
  m_Playfield.RecordBallSpeed(300.0f);
  m_Playfield.RecordBallSpeed(500.0f);
  m_Playfield.m_RoundWon = 1;
  m_Playfield.RecordBallSpeed(900.0f);
  // Only 300 and 500 count: two samples with sum 800. The 1.0 is too low, and the 900 comes after
  // the round is won and must not change even the last speed.
  EXPECT_EQ(m_Playfield.m_SpeedSamples, 2.0f);
  EXPECT_EQ(m_Playfield.m_SpeedSum, 800.0f);
  EXPECT_EQ(m_Playfield.m_LastSpeed, 500.0f);
}

TEST_F(PlayfieldTest, ABackgroundThatHidesTheScoreboardWidensThePlayRectangle) {
  CBackgroundDefinition background;
  background.m_ShowScoreboard = 0;
  m_Playfield.SetBackground(&background);
  EXPECT_EQ(m_Playfield.m_PlayRect.right, 800);
  EXPECT_EQ(m_Playfield.m_PlayRect.left, 0);
  EXPECT_EQ(m_Playfield.m_ShowScoreboard, 0);
  EXPECT_TRUE(m_Playfield.IsNonScoringRound());
  EXPECT_EQ(m_Shell.musicChanges, 1);
  EXPECT_EQ(m_Shell.invalidations, 1);

  background.m_ShowScoreboard = 1;
  // The background refers to its image by catalog index. The entry is already there, because SetUp
  // adds the missing recipes when it looks up "PF None".
  background.m_MidgroundImage = GetSequenceList().VirtualArray_Find("PF Midground");
  m_Playfield.SetBackground(&background);
  EXPECT_EQ(m_Playfield.m_PlayRect.left, 11);
  EXPECT_EQ(m_Playfield.m_PlayRect.top, 10);
  EXPECT_EQ(m_Playfield.m_PlayRect.right, 626);
  EXPECT_EQ(m_Playfield.m_PlayRect.bottom, 600);
  EXPECT_EQ(m_Playfield.m_MidgroundSequence, TestSequence("PF Midground"));
  EXPECT_EQ(m_Playfield.m_ForegroundImage, nullptr);  // reference 0: none

  m_Playfield.SetBackground(nullptr);
  EXPECT_EQ(m_Playfield.m_MidgroundSequence, nullptr);
  EXPECT_FALSE(m_Playfield.IsNonScoringRound());
  // One redraw for each of the three SetBackground calls, the null one included.
  EXPECT_EQ(m_Shell.invalidations, 3);
}

TEST_F(PlayfieldTest, EnterOrSpaceFinishesThePlacingOfBricks) {
  // False tells the caller that the key was not used.
  EXPECT_FALSE(m_Playfield.OnKeyTyped(13));  // nothing to finish
  m_Rounds.placing = true;
  EXPECT_FALSE(m_Playfield.OnKeyTyped('a'));
  EXPECT_TRUE(m_Playfield.IsPlacingBricks());
  EXPECT_TRUE(m_Playfield.OnKeyTyped(' '));
  EXPECT_FALSE(m_Playfield.IsPlacingBricks());
  m_Rounds.placing = true;
  EXPECT_TRUE(m_Playfield.OnKeyTyped(13));
  // One finish each for space and Enter; the refused keys must not have reached the round content.
  EXPECT_EQ(m_Rounds.finishes, 2);
}

// ---------------------------------------------------------------------------
// Power-ups

class PowerUpTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    // The base must run first: placing the brick below needs its sequence route.
    PlayfieldTest::SetUp();
    CPowerUpCatalog& catalog = GetPowerUpList();
    // Index 0 means "pick one"; the real power-ups follow.
    for (const char* name : {"PF Nothing", "Extra Ball", "PF Laser", "PF Slow"}) {
      // The catalog can still hold these entries from an earlier test in the same process, so each
      // name is added only when it is not found.
      if (catalog.VirtualArray_Find(name) < 0) catalog.AddNewItem(CString(name));
      CPowerUpBase* item = catalog.GetItem(catalog.VirtualArray_Find(name));
      item->m_Name.source.AssignText(name);
      item->m_Name.translation.AssignText(name);
    }
    m_ExtraBall = catalog.VirtualArray_Find("Extra Ball");
    m_Laser = catalog.VirtualArray_Find("PF Laser");
    m_Slow = catalog.VirtualArray_Find("PF Slow");
    // An index of 0 would make SpawnPowerUp pick by weight and -1 means not found, so either would
    // make the tests below meaningless.
    ASSERT_GT(m_ExtraBall, 0);
    ASSERT_GT(m_Laser, 0);
    ASSERT_GT(m_Slow, 0);
    m_Brick = Place(m_Playfield.m_BrickList, "PF Brick", {200.5f, 100.0f});
  }

  CPowerUpBase* Fallen() const { return m_Actors.fallen.empty() ? nullptr : m_Actors.fallen.back(); }
  // The last drop is a clone (not the prototype) of the item, and every
  // drop has its sprite.
  bool FellFrom(int32_t index) const {
    // Compares pointers to tell clone from prototype, then names to tie the two together. The
    // count check relies on the fake's record and the power-up list growing together, so a test
    // that empties one must empty the other.
    CPowerUpBase* clone = Fallen();
    CPowerUpBase* prototype = GetPowerUpList().GetItem(index);
    return clone && clone != prototype && clone->m_Name.source.CompareNoCase(prototype->m_Name.source) == 0 &&
           m_Actors.fallen.size() == m_Playfield.m_PowerUpList.Count();
  }

  int32_t m_ExtraBall = -1, m_Laser = -1, m_Slow = -1;
  // Only a borrowed pointer: the sprite sits in the playfield's brick list, which TearDown
  // empties.
  CSprite* m_Brick = nullptr;
};

TEST_F(PowerUpTest, AGivenIndexDropsACloneAtTheSpritesPosition) {
  CLayeredSprite* drop = m_Playfield.SpawnPowerUp(*m_Brick, m_Slow, false, nullptr);
  ASSERT_NE(drop, nullptr);
  // The half pixel must survive, so the drop takes the exact position and not the rounded one.
  EXPECT_EQ(drop->m_Position.x, 200.5f);
  EXPECT_EQ(drop->m_IntPosition.x, m_Brick->m_IntPosition.x);
  EXPECT_EQ(m_Playfield.m_PowerUpList.GetHead(), drop);
  EXPECT_TRUE(FellFrom(m_Slow));
  // A given index bypasses the weighted choice altogether.
  EXPECT_TRUE(m_Rounds.picks.empty());
}

TEST_F(PowerUpTest, EveryRefusedTryDropsNothingAfterTwentyTries) {
  // With these weights the fake maps values 0 to 4 to the laser and 5 to 9 to the slow one. Both
  // are denied, so no value can lead to a drop.
  m_Rounds.weights = {{m_Laser, 5}, {m_Slow, 5}};
  IntArray deny;
  deny.Add(m_Laser);
  deny.Add(m_Slow);
  EXPECT_EQ(m_Playfield.SpawnPowerUp(*m_Brick, 0, false, &deny), nullptr);
  EXPECT_EQ(m_Rounds.picks.size(), 20u);
  EXPECT_TRUE(m_Playfield.m_PowerUpList.IsEmpty());
  EXPECT_TRUE(m_Actors.fallen.empty());

  // Only level breakers on offer while they are forbidden: the same.
  m_Rounds.picks.clear();
  m_Rounds.weights = {{m_Laser, 1}};
  // The fake recognises level breakers by address, and the catalog's prototype is what gets
  // registered. The playfield therefore has to ask about the prototype, before cloning; a clone
  // would not match.
  m_Actors.levelBreakers.insert(GetPowerUpList().GetItem(m_Laser));
  EXPECT_EQ(m_Playfield.SpawnPowerUp(*m_Brick, 0, true, nullptr), nullptr);
  EXPECT_EQ(m_Rounds.picks.size(), 20u);
  // Allowed, the level breaker drops on the first try.
  m_Rounds.picks.clear();
  EXPECT_NE(m_Playfield.SpawnPowerUp(*m_Brick, 0, false, nullptr), nullptr);
  EXPECT_EQ(m_Rounds.picks.size(), 1u);
  EXPECT_TRUE(FellFrom(m_Laser));
}

TEST_F(PowerUpTest, TheFirstAcceptedPickEndsTheTries) {
  // Half the weight is denied: every drop is the other power-up.
  m_Rounds.weights = {{m_Laser, 50}, {m_Slow, 50}};
  IntArray deny;
  deny.Add(m_Laser);
  // If values spread evenly, half the picks are refused, and twenty refusals in a row come about
  // once in a million calls, so thirty drops can be demanded.
  for (int i = 0; i < 30; ++i) {
    m_Rounds.picks.clear();
    ASSERT_NE(m_Playfield.SpawnPowerUp(*m_Brick, 0, false, &deny), nullptr);
    EXPECT_TRUE(FellFrom(m_Slow));
    // Tries stop at the first pick that lands on the allowed half.
    for (size_t t = 0; t + 1 < m_Rounds.picks.size(); ++t) EXPECT_LT(m_Rounds.picks[t], 50);
    // Values below 50 give the denied laser. Picks of 12, 31 and 77, for example, are two refusals
    // and then the drop that ends the tries.
    EXPECT_GE(m_Rounds.picks.back(), 50);
  }
}

TEST_F(PowerUpTest, ConditionalExtraBallIsRefusedWithThreeLivesOrOneFalling) {
  // With one power-up on offer each try picks it again, so a refusal holds for the whole call and
  // returns null.
  m_Rounds.weights = {{m_ExtraBall, 1}};
  const struct {
    float chance;
    uint32_t lives;
    bool falling;
    bool drops;
  } cases[] = {
      {0.0f, 5, true, true},  // no conditional extra lives: always allowed
      {0.5f, 2, false, true},
      {0.5f, 3, false, false},
      {0.5f, 0, true, false},
  };
  for (const auto& c : cases) {
    m_Rounds.conditionalExtraLife = c.chance;
    m_Playfield.m_Lives = c.lives;
    m_Actors.falling.clear();
    if (c.falling) m_Actors.falling.insert(m_ExtraBall);
    // The drops of the previous case go together with the fake's record, which holds plain
    // pointers to the power-ups attached to those sprites.
    m_Playfield.m_PowerUpList.DeleteAll();
    m_Actors.fallen.clear();
    // The third case sets the limit at exactly 3 lives. The fourth has no lives at all and is
    // still refused, so a falling extra ball is enough by itself.
    EXPECT_EQ(m_Playfield.SpawnPowerUp(*m_Brick, 0, false, nullptr) != nullptr, c.drops)
        << c.chance << " " << c.lives << " " << c.falling;
  }
}

}  // namespace
}  // namespace playfieldtest
