// Round layouts: the repairs after a read, the power-up weights, the
// capture rectangle and checksum, new brick names, building the playfield
// and the background record.
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "bricks/simple/brick_normal.h"
#include "foundation/messages/message_stream.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "game/sprites/layered_sprite.h"
#include "tests/bricks/rounds/round_fixtures.h"

namespace bricktest {
namespace {

// Checks a round layout from its file text to its effect on the playfield. Where a test needs a
// round, it builds the object text, SetUpRounds writes the files and sets up the catalogs, and
// Round loads the layout by name; the others use a bare layout or call a static method. Weight
// tests share one five-entry power-up set and must call ComputePowerUpWeights before they read a
// weight or make a pick. The catalogs, the current game and the playfield are shared state, so
// tests that change them first note or clear what they compare.
std::string PowerUp(const char* karma, int weight, bool levelBreaker) {
  return std::string("CPowerUpBase\r\n{\r\n\tKarma Type=") + karma +
         "\r\n\tOccurrence Frequency Weighting=" + std::to_string(weight) +
         "\r\n\tIs A Level Breaker=" + (levelBreaker ? "1" : "0") + "\r\n}\r\n";
}

// Sorted by name: 0 "0 Zero", 1 "Big Missile", 2 "Bomb", 3 "Extra Ball",
// 4 "Slow". Good 40, neutral 30, bad 30: total 100.
const std::vector<std::pair<std::string, std::string>> kPowerUps = {
    {"0 Zero", PowerUp("Good Effect", 10, false)},  {"Big Missile", PowerUp("Good Effect", 10, true)},
    {"Bomb", PowerUp("Bad Effect", 30, false)},     {"Extra Ball", PowerUp("Good Effect", 20, false)},
    {"Slow", PowerUp("Neutral Effect", 30, false)},
};

// Reads the computed weights in catalog order, so the result can be compared with a single list.
// It asks for exactly five indexes, the size of kPowerUps, and so fits only rounds set up with
// that set and after ComputePowerUpWeights has run.
std::vector<int32_t> Weights(const CBrickLayout& layout) {
  std::vector<int32_t> weights;
  for (int32_t i = 0; i < 5; ++i) weights.push_back(layout.GetPowerUpWeight(i));
  return weights;
}

using RoundLayoutTest = RoundTest;

TEST_F(RoundLayoutTest, AfterReadBricksOfStyleZeroGoAndWrongClassesAreReplacedKeepingTheirValues) {
  // One brick for each outcome: "zero" refers to style index 0 and is dropped, "wrong" and "also
  // wrong" have a class that does not suit their style, in both directions, and "right" must pass
  // untouched. Four entries therefore leave three bricks, still in file order.
  SetUpRounds(
      {{"Mixed", RoundText("\tShow Capture Rect=1\r\n", {BrickEntry("CBaseTestBrick", "zero", 100, 100, "A Zero"),
                                                         BrickEntry("CBaseTestBrick", "wrong", 120, 110, "C Normal",
                                                                    "\t\t\tSpawned by Brick Layer=0\r\n"),
                                                         BrickEntry("CBrickNormal", "also wrong", 200, 100, "B Test"),
                                                         BrickEntry("CBaseTestBrick", "right", 300, 100, "B Test")})}});
  CBrickLayout* layout = Round("Rounds/Mixed");
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->GetBrickCount(), 3u);

  // Index 0 is now "wrong", since the brick before it is gone. Its class follows the style it
  // names, while the name, position, flag and style reference read from the file must survive the
  // exchange of the object.
  CBrickBase* first = layout->GetBrick(0);
  EXPECT_EQ(first->GetClassInfo(), CBrickNormal::SGetClassInfo());
  EXPECT_STREQ(first->m_BrickName.GetText(), "wrong");
  EXPECT_FLOAT_EQ(first->m_Position.x, 120.0f);
  EXPECT_FLOAT_EQ(first->m_Position.y, 110.0f);
  EXPECT_EQ(first->m_SpawnedByBrickLayer, 0);
  // Styles are indexed in name order, "A Zero", "B Test", "C Normal", so 2 shows that the repair
  // changed the brick's class and not its style.
  EXPECT_EQ(first->m_StyleSheetIndex, 2);

  EXPECT_EQ(layout->GetBrick(1)->GetClassInfo(), CBaseTestBrick::SGetClassInfo());
  EXPECT_STREQ(layout->GetBrick(1)->m_BrickName.GetText(), "also wrong");
  EXPECT_STREQ(layout->GetBrick(2)->m_BrickName.GetText(), "right");
  EXPECT_EQ(layout->m_ShowCaptureRect, 0) << "cleared by every read";
}

TEST_F(RoundLayoutTest, AfterReadBricksWhollyOutsideThePlayAreaArePulledBackToItsEdge) {
  // Positions are chosen from the styles' outline box b so that the brick's
  // box starts or ends where the case needs it: the sprite stands at the
  // position + (34, 23), rounded.
  SetUpRounds({});
  // The styles must be set up before this call: StyleBox gives an all-zero rectangle when there is
  // no sheet, and the check below stops the test then, because the positions worked out from an
  // empty box would prove nothing.
  const Rect b = StyleBox();
  ASSERT_GT(b.right - b.left, 0);
  // Both middle values put the sprite's point at 300 on the axis a case does not test, well inside
  // the play area, so that only the other axis can cause a move.
  const float midY = 300.0f - 23.0f;
  const float midX = 300.0f - 34.0f;
  struct Case {
    const char* what;
    float x, y;       // brick position
    float dx, dy;     // expected move
    bool fullScreen;  // the round's theme hides the scoreboard
  };
  // Each position is solved backwards from the wanted box edge: the box's left is position + 34 +
  // b.left, so 630 - b.left - 34 puts it at 630. With a box 40 wide it would span 630 to 670, and
  // the expected move is 626 - 670 = -44. A box ending at 5 would start at -35 and move by 11 + 35
  // = 46. A brick moves only when its whole box lies outside, so the one from 600 keeps its place.
  const Case cases[] = {
      {"box from 630: moves left until its right edge is 626", 630.0f - b.left - 34, midY,
       static_cast<float>(626 - (630 + b.right - b.left)), 0, false},
      {"box from 600 sticks out only partly: stays", 600.0f - b.left - 34, midY, 0, 0, false},
      {"box ending at 5: moves right to 11", 5.0f - b.right - 34, midY, static_cast<float>(11 - (5 - b.right + b.left)),
       0, false},
      {"box from 605 down: moves up to end at 600", midX, 605.0f - b.top - 23, 0,
       static_cast<float>(600 - (605 + b.bottom - b.top)), false},
      {"box ending at 3 up: moves down to 10", midX, 3.0f - b.bottom - 23, 0,
       static_cast<float>(10 - (3 - b.bottom + b.top)), false},
      {"box from 630 on a full-screen theme: inside, stays", 630.0f - b.left - 34, midY, 0, 0, true},
  };
  // The counter names the files here and starts again at 0 for the second loop, so both loops must
  // walk the cases in the same order for a name to meet its own expectation.
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "Case" + std::to_string(n++);
    Data("Resources/Rounds/" + name + ".Vantorel", RoundText(c.fullScreen ? "\tBackground Type=Themes/Open\r\n" : "",
                                                             {BrickEntry("CBaseTestBrick", "b", c.x, c.y, "B Test")}));
  }
  // SetUpRounds ran before these files existed, so the round catalog alone is set up again to find
  // them; the styles and themes they refer to are already in place.
  GetBrickLayoutList().Setup("Rounds", "Resources", 0);
  n = 0;
  for (const Case& c : cases) {
    const std::string name = "Rounds/Case" + std::to_string(n++);
    CBrickLayout* layout = Round(name.c_str());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->GetBrickCount(), 1u) << c.what;
    EXPECT_FLOAT_EQ(layout->GetBrick(0)->m_Position.x, c.x + c.dx) << c.what;
    EXPECT_FLOAT_EQ(layout->GetBrick(0)->m_Position.y, c.y + c.dy) << c.what;
  }
}

TEST_F(RoundLayoutTest, WeightsKeepEachKarmaShareWhenLevelBreakersAreDisallowed) {
  // Four rounds over the same power-ups, each but the first with a single setting changed, so a
  // difference from "Plain" can come only from that setting.
  SetUpRounds({{"Plain", RoundText("", {})},
               {"NoBreakers", RoundText("\tDisallow All Level Breakers=1\r\n", {})},
               {"ExtraLife", RoundText("\tAdditional Chance Of Getting Conditional Extra Life=5\r\n", {})},
               {"Blacklist", RoundText("\tDisallowed Power-Ups=Array\r\n\t{\r\n\t\tDisallowed=Slow\r\n\t}\r\n", {})}},
              kPowerUps);

  CBrickLayout* plain = Round("Rounds/Plain");
  plain->ComputePowerUpWeights();
  // With nothing disallowed the weights equal the file's values. The total is 10 + 30 + 20 + 30 =
  // 90, leaving out the 10 that index 0 still shows.
  EXPECT_EQ(Weights(*plain), (std::vector<int32_t>{10, 10, 30, 20, 30}));
  EXPECT_EQ(plain->GetPowerUpWeightTotal(), 90) << "index 0 never counts";

  // The good share (40) goes to the two allowed good power-ups, 10 : 20.
  CBrickLayout* noBreakers = Round("Rounds/NoBreakers");
  noBreakers->ComputePowerUpWeights();
  // Forbidding "Big Missile" leaves 10 and 20 to share the good 40: 40 * 10 / 30 = 13.3 gives 13
  // and 40 * 20 / 30 = 26.7 gives 27. Index 0 takes part in the sharing but not in the total,
  // which is 30 + 27 + 30 = 87.
  EXPECT_EQ(Weights(*noBreakers), (std::vector<int32_t>{13, 0, 30, 27, 30}));
  EXPECT_EQ(noBreakers->GetPowerUpWeightTotal(), 87);

  CBrickLayout* extraLife = Round("Rounds/ExtraLife");
  extraLife->ComputePowerUpWeights();
  EXPECT_EQ(extraLife->GetPowerUpWeight(3), 25) << "the chance is added to \"Extra Ball\"";

  // A type whose every power-up is forbidden drops nothing of that type.
  CBrickLayout* blacklist = Round("Rounds/Blacklist");
  blacklist->ComputePowerUpWeights();
  // "Slow" is the only neutral power-up, so its 30 has nowhere to go within its type and is not
  // handed to the good or bad ones.
  EXPECT_EQ(Weights(*blacklist), (std::vector<int32_t>{10, 10, 30, 20, 0}));
}

// A player's set may carry any int32_t as the extra-life chance: at the
// largest, "Extra Ball" and the total stop at the largest weight, and every
// other power-up keeps the draws below its running sum.
TEST_F(RoundLayoutTest, TheLargestExtraLifeChanceStopsAtTheLargestWeight) {
  SetUpRounds({{"Most", RoundText("\tAdditional Chance Of Getting Conditional Extra Life=2147483647\r\n", {})}},
              kPowerUps);
  CBrickLayout* layout = Round("Rounds/Most");
  layout->ComputePowerUpWeights();
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(Weights(*layout), (std::vector<int32_t>{10, 10, 30, kMost, 30}));
  EXPECT_EQ(layout->GetPowerUpWeightTotal(), kMost);
  // The running sums are 10, 40 and then the largest int32_t, because 40 plus the capped weight
  // would overflow. "Extra Ball" therefore owns every draw from 40 to kMost - 1, and "Slow",
  // though it still weighs 30, has no draws left.
  const std::pair<int32_t, int32_t> picks[] = {{0, 1}, {9, 1}, {10, 2}, {39, 2}, {40, 3}, {kMost - 1, 3}};
  for (const auto& [r, index] : picks) EXPECT_EQ(layout->PickPowerUpByWeight(r), index) << r;
}

// A negative extra-life chance takes weight from "Extra Ball" down to 0,
// never below: the total stays the sum of the other weights and the draws
// spread over them instead of all falling on one power-up.
TEST_F(RoundLayoutTest, ANegativeExtraLifeChanceLeavesNoWeightBelowZero) {
  // "Extra Ball" starts at 20: the smallest int32_t would push it far below zero, -20 lands on
  // zero exactly, and -5 leaves 15.
  const struct {
    const char* chance;
    int32_t extraBall;
  } cases[] = {{"-2147483648", 0}, {"-20", 0}, {"-5", 15}};
  int n = 0;
  std::vector<std::pair<std::string, std::string>> rounds;
  for (const auto& c : cases)
    rounds.push_back({"Case" + std::to_string(n++),
                      RoundText(std::string("\tAdditional Chance Of Getting Conditional Extra Life=") + c.chance + "\r\n",
                                {})});
  SetUpRounds(rounds, kPowerUps);
  n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chance);
    CBrickLayout* layout = Round(("Rounds/Case" + std::to_string(n++)).c_str());
    ASSERT_NE(layout, nullptr);
    layout->ComputePowerUpWeights();
    EXPECT_EQ(Weights(*layout), (std::vector<int32_t>{10, 10, 30, c.extraBall, 30}));
    EXPECT_EQ(layout->GetPowerUpWeightTotal(), 70 + c.extraBall);
    // 0..9 Big Missile, 10..39 Bomb, then Extra Ball's share, then Slow.
    EXPECT_EQ(layout->PickPowerUpByWeight(0), 1);
    EXPECT_EQ(layout->PickPowerUpByWeight(39), 2);
    // At weight 0 the range of "Extra Ball" is empty, so draw 40 already belongs to "Slow". At 15
    // it covers 40 to 54.
    EXPECT_EQ(layout->PickPowerUpByWeight(40), c.extraBall > 0 ? 3 : 4);
    // The last valid draw is the total less one: 69 when "Extra Ball" weighs nothing, 84 when it
    // weighs 15.
    EXPECT_EQ(layout->PickPowerUpByWeight(69 + c.extraBall), 4);
  }
}

// A power-up whose occurrence weighting is negative weighs nothing and takes
// nothing from the others of its type.
TEST_F(RoundLayoutTest, ANegativeOccurrenceWeightingWeighsNothing) {
  // Works on a copy, since the shared set is const and other tests count on its numbers.
  auto powerUps = kPowerUps;
  powerUps[1].second = PowerUp("Good Effect", -1000, true);
  SetUpRounds({{"Plain", RoundText("", {})}}, powerUps);
  CBrickLayout* layout = Round("Rounds/Plain");
  ASSERT_NE(layout, nullptr);
  layout->ComputePowerUpWeights();
  // "Big Missile" falls to 0 while the other good entries keep the 10 and 20 from their files; had
  // the -1000 entered the good sum, their shares would have shifted. The total is 30 + 20 + 30 =
  // 80.
  EXPECT_EQ(Weights(*layout), (std::vector<int32_t>{10, 0, 30, 20, 30}));
  EXPECT_EQ(layout->GetPowerUpWeightTotal(), 80);
}

TEST_F(RoundLayoutTest, AutomaticPowerUpsApplyTheirEffectsSilently) {
  // "0 Zero" takes index 0, which a pick never gives as a power-up, so that "Extra Ball" gets an
  // index of its own. It is listed twice to show that duplicates are kept and each one takes
  // effect, giving two lives.
  SetUpRounds(
      {{"Auto", RoundText("\tAutomatic Power Ups=Array\r\n\t{\r\n\t\tAutomatic=Extra Ball\r\n"
                          "\t\tAutomatic=Extra Ball\r\n\t}\r\n",
                          {})}},
      {{"0 Zero", "CPowerUpBase\r\n{\r\n}\r\n"}, {"Extra Ball", "CPowerUpExtraBall\r\n{\r\n\tName=Extra\r\n}\r\n"}});
  CBrickLayout* layout = Round("Rounds/Auto");
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->m_AutomaticPowerUps.GetCount(), 2u);
  // Lives and score are noted before the call and compared as differences, so the test does not
  // depend on what the fixture starts them at.
  const uint32_t lives = m_Playfield->m_Lives;
  const int32_t score = GetGameShell().GetCurrentGame().pointsScored;
  CLayeredSprite ship;
  layout->ApplyAutomaticPowerUps(*m_Playfield, ship);
  EXPECT_EQ(m_Playfield->m_Lives, lives + 2);
  EXPECT_EQ(GetGameShell().GetCurrentGame().pointsScored, score) << "silent: no score";
  EXPECT_EQ(m_Playfield->m_ForegroundList.Count(), 0u) << "silent: no floating name";
}

TEST_F(RoundLayoutTest, PicksFollowTheRunningSumsAndNeverGiveIndexZero) {
  SetUpRounds({{"NoBreakers", RoundText("\tDisallow All Level Breakers=1\r\n", {})}}, kPowerUps);
  CBrickLayout* layout = Round("Rounds/NoBreakers");
  layout->ComputePowerUpWeights();
  // Weights 1..4: 0, 30, 27, 30.
  const std::pair<int32_t, int32_t> picks[] = {{0, 2}, {29, 2}, {30, 3}, {56, 3}, {57, 4}, {86, 4}, {87, 0}};
  // The ranges are half open: 0 to 29 is index 2, 30 to 56 index 3 and 57 to 86 index 4, while
  // index 1 weighs 0 and is skipped. A draw equal to the total, 87, lies past every range and
  // gives 0, which here means no power-up.
  for (const auto& [r, index] : picks) EXPECT_EQ(layout->PickPowerUpByWeight(r), index) << r;
}

TEST_F(RoundLayoutTest, CaptureRectangleStaysInsideThePlayArea) {
  SetUpRounds({});
  CBrickLayout layout;
  layout.ResetToDefaults();
  struct Case {
    int32_t width, cx, cy;
    Rect expected;
  };
  // A rectangle that sticks out is shifted, not cut, so its size stays. At width 105 the box is 80
  // high: centred on (5, 5) it would start left of 11 and above 10, and moves to (11, 10)-(116,
  // 90); centred on (620, 590) it is pushed back to end at (626, 600). The last case already fits
  // and stays centred.
  const Case cases[] = {
      {615, 318, 240, {11, 10, 626, 478}},  // (11, 6)-(626, 474) before the top rule
      {105, 5, 5, {11, 10, 116, 90}},
      {105, 620, 590, {521, 520, 626, 600}},
      {210, 318, 240, {213, 160, 423, 320}},
  };
  for (const Case& c : cases) {
    layout.m_CaptureWidth = c.width;
    layout.m_CaptureCenter = SIntPoint{c.cx, c.cy};
    const Rect r = layout.GetCaptureRect();
    EXPECT_EQ(r.left, c.expected.left) << c.width << " at " << c.cx << "," << c.cy;
    EXPECT_EQ(r.top, c.expected.top) << c.width << " at " << c.cx << "," << c.cy;
    EXPECT_EQ(r.right, c.expected.right) << c.width << " at " << c.cx << "," << c.cy;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.width << " at " << c.cx << "," << c.cy;
  }
}

TEST_F(RoundLayoutTest, ChecksumFollowsBricksAndCaptureSettingsButNotNotes) {
  SetUpRounds({{"Two", RoundText("", {BrickEntry("CBaseTestBrick", "a", 100, 100, "B Test"),
                                      BrickEntry("CBaseTestBrick", "b", 200, 100, "B Test")})}});
  CBrickLayout* layout = Round("Rounds/Two");
  const uint32_t before = layout->ComputeLayoutCrc();
  layout->m_Notes[0].AssignText("a note");
  EXPECT_EQ(layout->ComputeLayoutCrc(), before);
  layout->GetBrick(1)->m_Position.x += 1.0f;
  // The checksum after the move becomes the new reference, so the last check shows the effect of
  // the thumbnail quality alone and would not pass merely because the brick had moved.
  const uint32_t moved = layout->ComputeLayoutCrc();
  EXPECT_NE(moved, before);
  layout->m_ThumbnailQuality = 50;
  EXPECT_NE(layout->ComputeLayoutCrc(), moved);
}

TEST_F(RoundLayoutTest, UniqueBrickNamesCountUpPastNamesInUse) {
  SetUpRounds({});
  CBrickLayout layout;
  layout.ResetToDefaults();
  // An empty name falls back to "Brick", and the first number after the defaults is 101. No brick
  // receives this name, yet the counter has moved on and the next call starts from 102.
  EXPECT_STREQ(layout.MakeUniqueBrickName(CString()).GetText(), "Brick#101");
  // Handed to the layout by AddBrick and not deleted here. Its lower-case name occupies the very
  // number that comes next, which forces the following call to skip to 103.
  auto* taken = new CBaseTestBrick();
  taken->m_BrickName.AssignText("brick#102");
  layout.AddBrick(taken);
  EXPECT_STREQ(layout.MakeUniqueBrickName(CString()).GetText(), "Brick#103") << "names compare without case";
  // The counter is shared by all prefixes: "Wall" has no numbered brick yet but still gets 104,
  // not 101.
  EXPECT_STREQ(layout.MakeUniqueBrickName(CString("Wall")).GetText(), "Wall#104");
  EXPECT_EQ(layout.m_LastBrickIdAssigned, 104);
}

TEST_F(RoundLayoutTest, BuildingForPlayClonesTheBricksHiddenAndAddsTheThemesBricks) {
  SetUpRounds({{"Three", RoundText("", {BrickEntry("CBaseTestBrick", "a", 100, 100, "B Test"),
                                        BrickEntry("CBaseTestBrick", "b", 200, 100, "B Test"),
                                        BrickEntry("CBaseTestBrick", "c", 300, 100, "B Test")})}});
  CBrickLayout* layout = Round("Rounds/Three");
  // A leftover sprite and a leftover brick are put in first, so that the empty foreground list and
  // the count of three prove that building clears both lists.
  m_Playfield->m_ForegroundList.Add(new CLayeredSprite());
  AddBrick(Vector2F{50, 50});

  layout->BuildPlayfieldForPlay(m_Playfield, true);
  EXPECT_TRUE(m_Playfield->m_ForegroundList.IsEmpty());
  ASSERT_EQ(m_Playfield->m_BrickList.Count(), 3u) << "the old brick went";
  int n = 0;
  // The sprites are expected in the layout's order, so the n-th sprite is compared with the n-th
  // brick. The comparison is of addresses: an equal one would mean that play could alter the
  // catalog's own brick.
  for (CSprite* sprite = m_Playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next, ++n) {
    CBrickBase* brick = GetBrickOfSprite(sprite);
    ASSERT_NE(brick, nullptr);
    EXPECT_NE(brick, layout->GetBrick(n)) << "play works on clones";
    EXPECT_FALSE(sprite->HasFlags(CSprite::kVisible));
  }

  // The editor's view puts the layout's own bricks on the sprites and gives
  // them back before the list is emptied again.
  m_Playfield->m_BrickList.DeleteAll();
  layout->BuildPlayfield(m_Playfield, false);
  EXPECT_EQ(GetBrickOfSprite(m_Playfield->m_BrickList.GetHead()), layout->GetBrick(0));
  EXPECT_TRUE(m_Playfield->m_BrickList.GetHead()->HasFlags(CSprite::kVisible));
  // Must come before DeleteAll, or the layout's bricks would go with their sprites and the name
  // read below would be in freed memory. The clones of the first build needed no such step, as
  // they belong to their sprites.
  DetachBrickAIsFromSprites(*m_Playfield);
  m_Playfield->m_BrickList.DeleteAll();
  EXPECT_STREQ(layout->GetBrick(2)->m_BrickName.GetText(), "c") << "the layout's bricks live on";
}

TEST_F(RoundLayoutTest, TheBackgroundRecordReplaysTheTheme) {
  SetUpRounds({});
  const int32_t open = GetBackgroundList().VirtualArray_Find("Themes/Open");
  ASSERT_GE(open, 0);
  CMessageStream stream;
  // The replaying stream below selects the same handlers, so that the message recorded here finds
  // its counterpart there.
  stream.SelectHandlers(3);
  SetDrawStreamRecording(&stream);
  CBrickLayout::ApplyBackgroundTheme(m_Playfield, open, true);
  // Recording stops before the replay, so the replayed call does not write into the stream again.
  SetDrawStreamRecording(nullptr);
  EXPECT_EQ(m_Playfield->m_Background, GetBackgroundList().GetItem(open));
  EXPECT_EQ(m_Playfield->m_PlayRect.right, 800) << "the theme hides the scoreboard";

  // The background is taken away and a brick added, so the checks after the dispatch can pass only
  // through what the replay itself does and not through what the direct call left behind.
  m_Playfield->SetBackground(nullptr);
  AddBrick(Vector2F{50, 50});
  CMessageStream in;
  in.SelectHandlers(3);
  in.AppendBytes(stream.GetData(), stream.GetLength());
  ASSERT_TRUE(in.DispatchNext());
  EXPECT_STREQ(in.GetCurrentHandler()->GetName(), "!CBrickLayout::ApplyBackgroundThemeFromStream");
  EXPECT_EQ(m_Playfield->m_Background, GetBackgroundList().GetItem(open));
  EXPECT_TRUE(m_Playfield->m_BrickList.IsEmpty()) << "the replay empties the lists first";
}

}  // namespace
}  // namespace bricktest
