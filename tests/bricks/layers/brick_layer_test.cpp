// The brick layers: the carriage's laying order and speed ramp, the arms'
// strips, FinishNow, and the round-laid steps run once when laying ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bricks/layers/brick_layer.h"
#include "bricks/layers/brick_layer_arms.h"
#include "graphics/frame/frame.h"
#include "graphics/sequences/sequence.h"
#include "graphics/sequences/sequence_player.h"
#include "graphics/standalone_frame.h"
#include "objects/properties/numeric_properties.h"
#include "tests/bricks/rounds/round_fixtures.h"

namespace bricktest {
namespace {

// Plays rounds of plain test bricks on a playfield and ticks the attached layer by hand, reading
// the order, speed and end of laying from sprites, layer and sound counts. MakeRound and
// SetBrickLayer come before StartGame, which begins round 0 of the standard set; RunToTheEnd then
// ticks until the layer is idle. The counter is shared by the test bricks and cleared in SetUp, so
// it shows bricks times runs of the round-laid step: four bricks give 4 after one run and 8 after
// two. ArmPoseTest adds a made-up arm sequence to the same fixture.
int g_RoundLaid = 0;

// A test brick that counts the round-laid calls and may be placed at once.
class CLaidBrick : public CBaseTestBrick {
  DECLARE_CLASS_INFO(CLaidBrick)
 public:
  void OnRoundLaid() override { ++g_RoundLaid; }
  bool IsPlacedAtOnce() override { return m_PlacedAtOnce != 0; }
  uint8_t m_PlacedAtOnce = 0;
};

IMPLEMENT_CLASS_INFO(CLaidBrick, CBaseTestBrick, 0.0f)
void CLaidBrick::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CByteProperty("Placed At Once", PROPERTY_FIELD(CLaidBrick, m_PlacedAtOnce), EDIT_EDITABLE));
}

class BrickLayerTest : public RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    RegisterClassInfo(&CLaidBrick::SGetClassInfo);
    g_RoundLaid = 0;
    for (const char* sound : {"Ball In Play.wav", "Brick Placed.WAV", "Start Round.wav"})
      Data(std::string("Sounds/") + sound, "not decoded unless played");
    // The arms' default burst where a brick is laid.
    Data("Resources/Particles/brick layer.PGen", "CParticleGeneratorInfo\r\n{\r\n}\r\n");
    SetUpRounds({});
    m_Playfield->SetRounds(&m_Content);
  }
  // m_Content is a member of the fixture and is destroyed only after TearDown, so the playfield is
  // first detached from it, then deleted. The pointer is cleared so that the base TearDown does
  // not meet a deleted playfield.
  void TearDown() override {
    m_Playfield->SetRounds(nullptr);
    delete m_Playfield;
    m_Playfield = nullptr;
    RoundTest::TearDown();
  }

  // The standard set of one round whose bricks stand with their sprites at
  // the points; returns the round.
  CBrickLayout* MakeRound(const std::vector<Vector2F>& sprites) {
    auto* layout = new CBrickLayout();
    layout->ResetToDefaults();
    layout->m_DisplayName.translation.AssignText("First Round");
    for (size_t i = 0; i < sprites.size(); ++i) {
      auto* brick = new CLaidBrick();
      // A brick's sprite stands at its position plus (34, 23), so the offset is taken off here: a
      // sprite wanted at (318, 100) needs the position (284, 77).
      brick->m_Position = Vector2F{sprites[i].x - 34.0f, sprites[i].y - 23.0f};
      brick->m_StyleSheetIndex = 1;
      // The names b0, b1 and so on follow the order of the points, which lets a test state the
      // laying order as a list of names.
      brick->m_BrickName.Format("b%d", static_cast<int>(i));
      layout->AddBrick(brick);
    }
    auto* set = new CRoundSetUserMade();
    set->ResetToDefaults();
    set->AddRound(layout);
    GetRoundSetList().AddLoadedItem(set, kStandardRoundSetName);
    return layout;
  }

  // The names of the bricks in the order they became visible, ticking until
  // the layer is idle (at most `ticks`).
  std::vector<std::string> RunToTheEnd(CBrickLayer& layer, int ticks = 20000) {
    std::vector<std::string> order;
    // Bricks already visible at the call are marked as seen, so those placed at once or laid by
    // earlier ticks do not appear in the result.
    std::vector<CSprite*> seen;
    for (CSprite* s = m_Playfield->m_BrickList.GetHead(); s; s = s->m_Next)
      if (s->HasFlags(CSprite::kVisible)) seen.push_back(s);
    // The cap keeps a layer that never finishes from hanging the test; callers check
    // IsPlacingBricks afterwards to tell the two ends apart.
    for (int t = 0; t < ticks && layer.IsPlacingBricks(); ++t) {
      m_Content.UpdateBrickLayer();
      // Every brick is looked at after each tick; two that appear in the same tick are reported in
      // list order.
      for (CSprite* s = m_Playfield->m_BrickList.GetHead(); s; s = s->m_Next) {
        if (!s->HasFlags(CSprite::kVisible) || std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
        seen.push_back(s);
        order.push_back(GetBrickOfSprite(s)->m_BrickName.GetText());
      }
    }
    return order;
  }

  // The cast is unchecked and holds because MakeRound puts only CLaidBrick objects into the round.
  // An unknown name gives null, which the callers do not test for.
  CLaidBrick* BrickNamed(const char* name) {
    for (CSprite* s = m_Playfield->m_BrickList.GetHead(); s; s = s->m_Next)
      if (GetBrickOfSprite(s)->m_BrickName.CompareText(name) == 0) return static_cast<CLaidBrick*>(GetBrickOfSprite(s));
    return nullptr;
  }

  CRoundContent m_Content;
};

// Height counts 5/3 as much as width: 100 pixels up weigh 166.7. At (500, 400), b1 is 400 away and
// b0 is hypot(182, 500) = 532, so b1 goes first although b0 is nearer in x. From b0 at (318, 100),
// b4 and b5 are both 18 across and 60 up, which makes the tie.
TEST_F(BrickLayerTest, TheCarriageLaysTheNearestBrickNextWeighingHeightAndTakingTheEarlierOnATie) {
  // From (318, 400): b3 is 166.7 away (height weighed), then b2 (246.8),
  // b1, b0; b4 and b5 tie from b0 and the earlier one goes first.
  MakeRound({{318, 100}, {100, 400}, {500, 400}, {318, 300}, {300, 40}, {336, 40}});
  CBrickLayerKelvorPloter layer;
  m_Content.SetBrickLayer(&layer);
  m_Playfield->StartGame(0, 1, false, false, false, false);
  ASSERT_TRUE(layer.IsPlacingBricks());
  for (CSprite* s = m_Playfield->m_BrickList.GetHead(); s; s = s->m_Next) EXPECT_FALSE(s->HasFlags(CSprite::kVisible));
  EXPECT_TRUE(m_Playfield->m_BallList.IsEmpty()) << "the ball waits for the layer";

  EXPECT_EQ(RunToTheEnd(layer), (std::vector<std::string>{"b3", "b2", "b1", "b0", "b4", "b5"}));
  EXPECT_FALSE(layer.IsPlacingBricks());
  EXPECT_EQ(layer.GetBricksLaid(), 6u);
  EXPECT_EQ(SoundUses("Brick Placed.WAV"), 6u);
  // One ball, one "Ball In Play" sound and one round-laid call for each of the six bricks together
  // show that laying ended exactly once.
  EXPECT_EQ(SoundUses("Ball In Play.wav"), 1u);
  EXPECT_EQ(m_Playfield->m_BallList.Count(), 1u);
  EXPECT_EQ(m_Playfield->m_ThumbnailRequest, 1);
  EXPECT_EQ(g_RoundLaid, 6);
  EXPECT_FLOAT_EQ(layer.GetCarriagePosition().x, 34.0f) << "it drove home";
  EXPECT_FLOAT_EQ(layer.GetCarriagePosition().y, 500.0f);
}

TEST_F(BrickLayerTest, TheRoundIsBuiltAndLaidOnThePlayfieldThatBeginsIt) {
  MakeRound({{318, 100}, {100, 400}, {500, 400}});
  CBrickLayerKelvorPloter layer;
  m_Content.SetBrickLayer(&layer);
  // Another playfield is the current one; the round still belongs to the
  // playfield that plays it.
  CPlayfield other;
  CPlayfield::SetInstance(&other);
  m_Playfield->StartGame(0, 1, false, false, false, false);
  EXPECT_EQ(m_Playfield->m_BrickList.Count(), 3u);
  // From (318, 400) the distances are 182 to b2, 218 to b1 and 500 to b0 with its height weighed,
  // so the order is the reverse of the list.
  EXPECT_EQ(RunToTheEnd(layer), (std::vector<std::string>{"b2", "b1", "b0"}));
  // The local playfield dies at the end of this test, so the current instance has to be set back
  // before that or it would point to a dead object.
  CPlayfield::SetInstance(m_Playfield);
  EXPECT_FALSE(layer.IsPlacingBricks());
  EXPECT_EQ(m_Playfield->m_BallList.Count(), 1u) << "laying ended on the playing playfield";
  EXPECT_TRUE(other.m_BrickList.IsEmpty());
  EXPECT_TRUE(other.m_BallList.IsEmpty());
}

TEST_F(BrickLayerTest, TheCarriageSpeedsUpAfterTwoAndTwentyBricksAndKeepsItsVerticalLimit) {
  std::vector<Vector2F> grid;
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 6; ++column) grid.push_back({60.0f + 90.0f * column, 60.0f + 60.0f * row});
  MakeRound(grid);
  CBrickLayerKelvorPloter layer;
  m_Content.SetBrickLayer(&layer);
  m_Playfield->StartGame(0, 1, false, false, false, false);

  float maxBeforeTwenty = 0.0f;
  float maxSpeed = 0.0f;
  for (int t = 0; t < 20000 && layer.IsPlacingBricks(); ++t) {
    // Speed, count and position are read before the tick, because the ramp expected below depends
    // on the state the tick started from.
    const float speed = layer.GetSpeed();
    const uint32_t laid = layer.GetBricksLaid();
    const Vector2F before = layer.GetCarriagePosition();
    const bool homeward = layer.GetTargetBrick() == nullptr;
    m_Content.UpdateBrickLayer();
    const Vector2F after = layer.GetCarriagePosition();
    // Checked before the homeward ticks are skipped, so the vertical limit of 2.5 pixels a tick is
    // tested on the drive home as well.
    ASSERT_LE(std::fabs(after.y - before.y), 2.5f + 1e-4f) << "tick " << t;
    if (homeward || layer.GetTargetBrick() == nullptr) continue;  // the drive home starts at speed 2
    // Each limit is tested before its step is added, so a speed may end just above it: 6.98 with 5
    // laid becomes 7.03 and then stays. With 20 laid both steps can fall in one tick, 6.98 to 7.03
    // to 7.04.
    float expected = speed;
    if (laid >= 2 && expected < 7.0f) expected += 0.05f;
    if (laid >= 20 && expected < 11.0f) expected += 0.01f;
    ASSERT_NEAR(layer.GetSpeed(), expected, 1e-4f) << "tick " << t << " with " << laid << " laid";
    if (laid < 20) maxBeforeTwenty = std::max(maxBeforeTwenty, layer.GetSpeed());
    maxSpeed = std::max(maxSpeed, layer.GetSpeed());
  }
  EXPECT_FALSE(layer.IsPlacingBricks());
  EXPECT_EQ(layer.GetBricksLaid(), 30u);
  EXPECT_LT(maxBeforeTwenty, 7.06f);
  EXPECT_GT(maxSpeed, 7.0f) << "faster after twenty";
  EXPECT_LT(maxSpeed, 11.07f);
}

TEST_F(BrickLayerTest, FinishNowShowsEveryBrickAndRunsTheRoundLaidStepsOnce) {
  MakeRound({{100, 100}, {200, 100}, {300, 100}, {400, 100}});
  CBrickLayout* layout = GetCurrentRoundSet()->GetRound(0);
  // A brick the layer does not lay shows itself at its first update.
  layout->GetBrick(3)->m_SpawnedByBrickLayer = 0;
  CBrickLayerKelvorPloter layer;
  m_Content.SetBrickLayer(&layer);
  m_Playfield->StartGame(0, 1, false, false, false, false);
  // 208 ticks up to the first row, about 30 across to the next brick.
  for (int t = 0; t < 220; ++t) m_Content.UpdateBrickLayer();
  // From its start at height 620 the carriage climbs 520 pixels at 2.5 a tick, which takes 208
  // ticks. After 220 it has laid the first brick and is still on its way to the next.
  ASSERT_TRUE(layer.IsPlacingBricks());
  ASSERT_GE(layer.GetBricksLaid(), 1u);

  // While bricks are being laid the playfield takes a typed key as the order to finish and returns
  // true; once laying has ended, the key further down is not used up.
  EXPECT_TRUE(m_Playfield->OnKeyTyped(13));
  EXPECT_FALSE(layer.IsPlacingBricks());
  for (const char* name : {"b0", "b1", "b2"}) EXPECT_TRUE(BrickNamed(name)->GetSprite()->HasFlags(CSprite::kVisible));
  // FinishNow leaves this brick hidden because it is not the layer's to show, and only the layer
  // is ticked here, not the brick. It still gets its OnRoundLaid call, hence 4 below and not 3.
  EXPECT_FALSE(BrickNamed("b3")->GetSprite()->HasFlags(CSprite::kVisible));
  EXPECT_EQ(g_RoundLaid, 4);
  EXPECT_EQ(m_Playfield->m_BallList.Count(), 1u);
  EXPECT_EQ(SoundUses("Ball In Play.wav"), 1u);
  const uint32_t placedSounds = SoundUses("Brick Placed.WAV");
  EXPECT_EQ(placedSounds, layer.GetBricksLaid()) << "finishing makes no sound";

  // Once only: nothing more on a second finish, a key or more ticks.
  layer.FinishNow();
  EXPECT_FALSE(m_Playfield->OnKeyTyped(32));
  for (int t = 0; t < 10; ++t) m_Content.UpdateBrickLayer();
  EXPECT_EQ(g_RoundLaid, 4);
  EXPECT_EQ(SoundUses("Ball In Play.wav"), 1u);
}

TEST_F(BrickLayerTest, ARoundWithNothingToLayStillWaitsForTheDriveHome) {
  CBrickLayout* layout = MakeRound({{100, 100}, {200, 100}});
  static_cast<CLaidBrick*>(layout->GetBrick(0))->m_PlacedAtOnce = 1;
  static_cast<CLaidBrick*>(layout->GetBrick(1))->m_PlacedAtOnce = 1;
  CBrickLayerKelvorPloter layer;
  m_Content.SetBrickLayer(&layer);
  m_Playfield->StartGame(0, 1, false, false, false, false);
  for (CSprite* s = m_Playfield->m_BrickList.GetHead(); s; s = s->m_Next)
    EXPECT_TRUE(s->HasFlags(CSprite::kVisible)) << "placed at once";
  ASSERT_TRUE(layer.IsPlacingBricks());
  m_Content.UpdateBrickLayer();
  // With at most 2.5 pixels a tick, the 120 pixels to the home height need at least 48 ticks, so
  // the layer must still be busy after one.
  EXPECT_TRUE(layer.IsPlacingBricks()) << "the carriage drives from (34, 620) to (34, 500) first";
  EXPECT_TRUE(m_Playfield->m_BallList.IsEmpty());
  // Both bricks were visible before the call, so an empty result means that the layer showed
  // nothing itself.
  EXPECT_TRUE(RunToTheEnd(layer).empty());
  EXPECT_EQ(m_Playfield->m_BallList.Count(), 1u);
  EXPECT_EQ(g_RoundLaid, 2);
}

TEST_F(BrickLayerTest, ArmsLayTheBricksOfTheirStripsAndAnArmWithoutAStripGoesHome) {
  MakeRound({{100, 100}, {500, 100}, {200, 300}, {400, 200}});
  CBrickLayerArms layer;
  auto* left = new CBrickLayerArm();
  left->ResetToDefaults();
  left->m_RightBounds = 320;
  auto* right = new CBrickLayerArm();
  right->ResetToDefaults();
  right->m_LeftBounds = 320;
  right->m_RightBounds = 640;
  auto* none = new CBrickLayerArm();
  // The default bounds give this arm no strip, so it has nothing to lay.
  none->ResetToDefaults();
  layer.AddArm(left);
  layer.AddArm(right);
  layer.AddArm(none);
  m_Content.SetBrickLayer(&layer);
  m_Playfield->StartGame(0, 1, false, false, false, false);
  ASSERT_TRUE(layer.IsPlacingBricks());
  EXPECT_TRUE(none->IsPlacingBricks()) << "it drives home first";

  const auto order = RunToTheEnd(layer);
  EXPECT_EQ(order.size(), 4u);
  // The strips meet at x = 320: the bricks at 100 and 200 belong to the left arm, those at 400 and
  // 500 to the right one.
  EXPECT_EQ(left->GetBricksLaid(), 2u);
  EXPECT_EQ(right->GetBricksLaid(), 2u);
  EXPECT_EQ(none->GetBricksLaid(), 0u);
  EXPECT_FALSE(layer.IsPlacingBricks());
  for (CBrickLayerArm* arm : {left, right, none}) EXPECT_FLOAT_EQ(arm->GetArmY(), 720.0f) << "back at rest";
  // The three arms come to rest separately, yet the round-laid step belongs to the whole layer;
  // run once per arm it would count 12.
  EXPECT_EQ(g_RoundLaid, 4) << "laying ended once";
  EXPECT_EQ(m_Playfield->m_BallList.Count(), 1u);
}

// An arm of four poses: the first two reach (100, 50) and (300, 50) below
// the arm's height, the last two (100, 300) and (300, 300).
bool FourPoses(CSequence* sequence, const char*, const char* name) {
  if (std::string(name) != "Arm") return true;
  for (int i = 0; i < 4; ++i) sequence->AddFrame(new CStandAloneFrame);
  // The coordinates are a dynamic value of the sequence, which has to be created before
  // GetSequenceCoordinates can fetch it.
  sequence->GetOrCreateDynamicValue(SequenceOfCoordinatesProperty());
  CSequenceOfCoordinates* coordinates = GetSequenceCoordinates(sequence);
  coordinates->EnsureCount(4);
  const SIntPoint points[] = {{100, 50}, {300, 50}, {100, 300}, {300, 300}};
  for (uint32_t i = 0; i < 4; ++i) coordinates->SetAt(i, points[i]);
  return true;
}

class ArmPoseTest : public BrickLayerTest {
 protected:
  void SetUp() override {
    BrickLayerTest::SetUp();
    // The route has to be in place before the sequence list is set up and the arm is used, so that
    // "Arm" gets its frames from FourPoses and not from the empty folder.
    SetSequenceLoadRoute(&FourPoses);
    for (const char* name : {"!None", "Arm"}) Data(std::string("Resources/-") + name + "/Properties.txt", "");
    GetSequenceList().Setup("Sequences", "Resources", 0);
    m_Arm.ResetToDefaults();
    m_Arm.m_Arm = GetSequenceList().VirtualArray_Find("Arm");
    m_Arm.m_RightBounds = 640;
  }
  void TearDown() override {
    // The route is global and would otherwise carry over into later tests.
    SetSequenceLoadRoute(nullptr);
    BrickLayerTest::TearDown();
  }
  // The arm at rest at the height, with nothing to lay.
  void RestAt(int32_t y) {
    m_Arm.m_YWhenOffScreen = y;
    m_Arm.Start(nullptr, nullptr);
  }

  CBrickLayerArm m_Arm;
};

TEST_F(ArmPoseTest, APointIsReachedByTheNearestPoseOfTheHalfThatServesItsHeight) {
  // Index 0 is the "!None" entry and a failed search gives a negative index, so only a value above
  // 0 means that the arm sequence was found.
  ASSERT_GT(m_Arm.m_Arm, 0);
  RestAt(720);
  EXPECT_FLOAT_EQ(m_Arm.PoseForPoint({300, 100}), 1.0f) << "high points: the first half only";
  EXPECT_FLOAT_EQ(m_Arm.PoseForPoint({300, 500}), 3.0f) << "low points: the second half only";
  // The tip's height is added to the arm's. Resting at 720, pose 0 puts the tip at 770, 370 from
  // the point, and pose 2 at 1020, 620 away. Resting at 0 the tips are at 50 and 300, so the
  // misses are 350 and 100 and pose 2 wins.
  EXPECT_FLOAT_EQ(m_Arm.PoseForPoint({100, 400}), 0.0f) << "the first half's tip misses by less";
  RestAt(0);
  EXPECT_FLOAT_EQ(m_Arm.PoseForPoint({100, 400}), 2.0f) << "now the second half's tip misses by less";
  EXPECT_FLOAT_EQ(m_Arm.TipHeight(3.0f), 300.0f);
  EXPECT_FLOAT_EQ(m_Arm.TipHeight(10.0f), 300.0f) << "poses are clamped to the frames";
  EXPECT_FLOAT_EQ(m_Arm.TipHeight(-1.0f), 50.0f);
}

TEST_F(ArmPoseTest, AnArmMovesItsTipOntoTheBrickBeforeLayingIt) {
  MakeRound({{300, 500}});
  CBrickLayerArms layer;
  auto* arm = static_cast<CBrickLayerArm*>(m_Arm.Clone());
  layer.AddArm(arm);
  m_Content.SetBrickLayer(&layer);
  m_Playfield->StartGame(0, 1, false, false, false, false);
  // The brick at (300, 500) is low: pose 3 (tip 300 below the arm), arm
  // height 200.
  CFrame screen;
  screen.Create(640, 480, 16);
  bool laid = false;
  // The loop stops in the very tick that lays the brick, because afterwards the arm moves off and
  // its pose and height no longer show where it laid.
  for (int t = 0; t < 5000 && layer.IsPlacingBricks() && !laid; ++t) {
    m_Content.UpdateBrickLayer();
    m_Content.DrawBrickLayer(screen);
    laid = arm->GetBricksLaid() == 1;
    if (laid) {
      EXPECT_NEAR(arm->GetPose(), 3.0f, 0.1f);
      EXPECT_NEAR(arm->GetArmY(), 200.0f, 0.1f);
    }
  }
  EXPECT_TRUE(laid);
  RunToTheEnd(layer);
  EXPECT_FALSE(layer.IsPlacingBricks());
  EXPECT_FLOAT_EQ(arm->GetArmY(), 720.0f);
  EXPECT_FLOAT_EQ(arm->GetPose(), 3.0f) << "beyond half the frames it rests at the last pose";
}

}  // namespace
}  // namespace bricktest
