// The Speed Changer's boost of balls (lengths in ticks, trail, the
// re-trigger delay, what it ignores and refuses) and the Splitter's split
// into drifting children, at once or after its animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "bricks/factories/brick_split_n.h"
#include "bricks/simple/brick_normal.h"
#include "bricks/simple/brick_speed_change.h"
#include "game/ball/ball_ai.h"
#include "graphics/sequences/sequence.h"
#include "graphics/standalone_frame.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/compound/array_properties.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

// "Split" has three frames, the others one; all play at the default rate.
bool TestSequences(CSequence* sequence, const char* name, const char*) {
  // Any name containing "Split" gets three frames, so that its animation takes several ticks and
  // the tests can look at the time in between.
  const int frames = std::string(name).find("Split") != std::string::npos ? 3 : 1;
  for (int i = 0; i < frames; ++i) sequence->AddFrame(new CStandAloneFrame);
  return true;
}

// The values index the style list, so they follow the letters A to D of the item names in SetUp.
enum Style : int32_t { kSpeed, kNormal, kSplitAtOnce, kSplitAnimated };

class SpeedAndSplitTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    SetSequenceLoadRoute(&TestSequences);
    for (const char* name : {"!None", "Glow", "Split"})
      m_Game.WriteFile(std::string("Data/Resources/-") + name + "/Properties.txt", "");
    for (const char* name : {"Boost.wav", "Crack.wav"}) Data(std::string("Sounds/") + name, "not decoded");
    // The two splitter styles differ in what they leave out: C has no splitting sequence and so
    // splits at once, D has no split sound and so falls back to the default one.
    SetUpStyles({
        {"A Speed",
         "CBrickStyleSheetSpeedChange\r\n{\r\n\tPrimary Sequence=Glow\r\n\tSound=Boost.wav\r\n"
         "\tMultiplier=1.5\r\n}\r\n"},
        {"B Normal", "CBrickStyleSheetNormal\r\n{\r\n\tPrimary Sequence=Glow\r\n}\r\n"},
        {"C Split", "CBrickStyleSheetSplitN\r\n{\r\n\tPrimary Sequence=Glow\r\n\tSplit Sound=Crack.wav\r\n}\r\n"},
        {"D Split Animated",
         "CBrickStyleSheetSplitN\r\n{\r\n\tPrimary Sequence=Glow\r\n\tSplitting Seq=Split\r\n}\r\n"},
    });
  }
  void TearDown() override {
    // Cleared so that no later test loads its sequences through this file's function.
    SetSequenceLoadRoute(nullptr);
    BrickTest::TearDown();
  }
  template <class T>
  T* At(int32_t style, Vector2F centre) {
    auto* brick = new T();
    // Takes the offset off again, so that tests can give the sprite's centre: a brick placed at
    // {300, 300} has its sprite there.
    AddToPlayfield(brick, centre - CBrickBase::kCenterOffset, style);
    return brick;
  }
  CBallAI* Ball() {
    auto* sprite = new CLayeredSprite();
    // All balls start at the same place. The tests hand them to a brick directly, so their
    // position has no part in the results.
    sprite->SetPosition(Vector2F{300, 400});
    auto* ball = new CBallAI();
    ball->Init(sprite, nullptr, false);
    sprite->m_Velocity = Vector2F{0, -4};
    // From here on the sprite is in the playfield's ball list; the returned pointer is for the
    // test to look at, not to delete.
    m_Playfield->m_BallList.Add(sprite);
    return ball;
  }
  void Tick() {
    // Moves the live bricks only. Balls stand still and their ramps do not run down, so a ramp
    // length set by a boost can be checked unchanged many ticks later.
    for (CSprite* sprite = m_Playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
      if (!sprite->IsDead()) sprite->Move();
  }
  template <class T>
  static T* Sheet(int32_t style) {
    // Gives null when the style is of another class. The callers use the result unchecked, so the
    // index has to fit the type.
    return dynamic_cast<T*>(GetBrickStyleSheetList().GetItem(style));
  }
  // Gives the splitter style children: a normal brick at each offset with
  // its drift, and one entry without a brick.
  static void AddChildren(int32_t style, std::initializer_list<std::pair<Vector2F, Vector2F>> children) {
    auto* sheet = Sheet<CBrickStyleSheetSplitN>(style);
    auto* property = static_cast<CArrayProperty*>(CBrickStyleSheetSplitN::SGetClassInfo()->FindProperty("Children"));
    uint32_t index = 0;
    // The list is sized before it is filled, with one place more than there are children: two
    // children make three entries.
    property->SetCount(sheet, static_cast<uint32_t>(children.size()) + 1);
    for (const auto& [offset, drift] : children) {
      auto* entry = new CBrickSplitNChild();
      auto* brick = new CBrickNormal();
      // A child's position is an offset from the splitter: -40 with a splitter at x = 300 puts the
      // child at 260.
      brick->m_Position = offset;
      brick->m_StyleSheetIndex = kNormal;
      // Reset hands the new brick over to the entry, and the entry goes to the list in the same
      // way below, so nothing is deleted here.
      entry->m_ChildBrick.Reset(brick);
      entry->m_DriftVelocity = drift;
      sheet->m_ChildSplitList[index++].Reset(entry);
    }
    // After the loop the index equals the number of children, which is the extra last place. Its
    // entry is there but holds no brick.
    sheet->m_ChildSplitList[index].Reset(new CBrickSplitNChild());
  }
  // The live bricks of the list, in order.
  std::vector<CBrickBase*> LiveBricks() {
    // Sprites marked dead may still be in the list, so they are skipped. The result is a snapshot
    // and does not follow later changes.
    std::vector<CBrickBase*> bricks;
    for (CSprite* sprite = m_Playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
      if (!sprite->IsDead()) bricks.push_back(GetBrickOfSprite(sprite));
    return bricks;
  }
};

// ---------------------------------------------------------------------------
// Speed Changer

TEST_F(SpeedAndSplitTest, TheBoostLastsTheWholeSecondsOfItsTimeWithinOneTickAndOneMinute) {
  const struct {
    float seconds;
    int32_t ticks;
  } cases[] = {
      {2.0f, 120},   {2.9f, 120},   {0.5f, 1},  {0.0f, 1},     {100.0f, 3600},
      {60.0f, 3600}, {59.9f, 3540}, {-3.0f, 1}, {1e30f, 3600}, {std::numeric_limits<float>::quiet_NaN(), 1},
  };
  // Fractions of a second are dropped before the conversion to 60 ticks each: 2.9 gives 2 x 60 =
  // 120 and 59.9 gives 59 x 60 = 3540. The result is kept within 1 and 3600. C++ does not define
  // converting 1e30 or NaN to an integer, so those cases must be caught before the cast.
  for (const auto& c : cases) EXPECT_EQ(CBrickSpeedChange::BoostTicks(c.seconds), c.ticks) << c.seconds;
}

TEST_F(SpeedAndSplitTest, ABallPassingThroughIsBoostedOnceAndBallsWithinTwentyTicksAreIgnored) {
  auto* changer = At<CBrickSpeedChange>(kSpeed, {300, 300});
  // A fraction on purpose: the ramp length of 120 below shows that the boost goes through the same
  // rounding as BoostTicks.
  changer->m_SpeedBoostTime = 2.9f;
  Sheet<CBrickStyleSheetSpeedChange>(kSpeed)->m_BallParticleGen = 3;
  CBallAI* first = Ball();
  CBallAI* second = Ball();

  EXPECT_TRUE(changer->CanBallPassThrough(*first));
  // The first contact goes through the ball's own handler, which must reach the brick; the later
  // ones call the brick directly.
  first->OnHitBrick(first->GetSprite(), changer->GetSprite(), true, Vector2F{0, 1});
  EXPECT_EQ(first->m_RampLength, 120);
  EXPECT_FLOAT_EQ(first->m_RampMultiplier, 1.5f);
  EXPECT_EQ(first->m_TrailGenerator, 3);
  EXPECT_EQ(first->m_TrailTicks, 60);
  EXPECT_EQ(SoundUses("Boost.wav"), 1u);
  EXPECT_FALSE(changer->IsDestroyed());

  // Still overlapping next tick, and a second ball 10 ticks behind: ignored.
  Tick();
  // The unchanged ramp length alone would not prove much, as a second boost would set 120 again.
  // The second ball, whose ramp starts at 0, shows the refusal clearly.
  EXPECT_EQ(changer->GetHitResponse(first, Vector2F{0, 1}), 0);
  EXPECT_EQ(first->m_RampLength, 120);
  // With the tick above this makes 10 since the boost. Nine more make 19, still refused, and one
  // more makes 20, when the brick works again. The refused contacts in between must not restart
  // the delay.
  for (int i = 0; i < 9; ++i) Tick();
  changer->OnHit(second, Vector2F{0, 1});
  EXPECT_EQ(second->m_RampLength, 0);
  for (int i = 0; i < 9; ++i) Tick();
  changer->OnHit(second, Vector2F{0, 1});
  EXPECT_EQ(second->m_RampLength, 0) << "19 ticks after the boost";
  Tick();
  changer->OnHit(second, Vector2F{0, 1});
  EXPECT_EQ(second->m_RampLength, 120) << "20 ticks after the boost";
  EXPECT_EQ(SoundUses("Boost.wav"), 2u);

  // Without a generator the trail is taken away.
  Sheet<CBrickStyleSheetSpeedChange>(kSpeed)->m_BallParticleGen = 0;
  // Waits out the delay started by the second ball's boost, otherwise this contact would be
  // ignored and the old trail would stay.
  for (int i = 0; i < 20; ++i) Tick();
  changer->OnHit(first, Vector2F{0, 1});
  EXPECT_EQ(first->m_TrailTicks, 0);
  EXPECT_EQ(first->m_TrailGenerator, 0);
}

TEST_F(SpeedAndSplitTest, ASpeedChangerIgnoresShotsAndNothingDestroysOrMovesIt) {
  auto* changer = At<CBrickSpeedChange>(kSpeed, {300, 300});
  // A plain hitter that is not a ball, so the brick must neither boost it nor use up its delay.
  CTestHitter shot;
  EXPECT_FALSE(changer->OnHit(&shot, Vector2F{0, 1}));
  EXPECT_EQ(changer->m_RetriggerCountdown, 0) << "a shot does not start the delay";
  EXPECT_EQ(SoundUses("Boost.wav"), 0u);

  EXPECT_FALSE(changer->Destroy(CBrickDestroyInfo{}));
  EXPECT_FALSE(changer->DestroyWithBlast(1.0f, 0.0f));
  AcidTouchRecord acid;
  changer->OnAcidTouch(acid);
  EXPECT_TRUE(acid.refused);
  EXPECT_FALSE(changer->IsDestroyed());
  EXPECT_FALSE(changer->CountsForCompletion());
  EXPECT_TRUE(changer->IsPlacedAtOnce());

  // A brick moving into it passes over it.
  auto* normal = At<CBrickNormal>(kNormal, {250, 300});
  // The brick is sent from x = 250 to 290, on top of the changer at 300, with the hard flag set.
  // The changer must be neither pushed nor destroyed.
  normal->MoveWithCollision(Vector2F{40, 0}, true, true, nullptr);
  EXPECT_FLOAT_EQ(changer->GetSprite()->m_Position.x, 300.0f);
  EXPECT_FALSE(changer->IsDestroyed());
}

// ---------------------------------------------------------------------------
// Splitter

TEST_F(SpeedAndSplitTest, ASplitterWithoutAnimationIsReplacedByItsChildrenInTheTickItIsDestroyed) {
  // The first child drifts and the second has no velocity, so the second shows that only the drift
  // moves a child.
  AddChildren(kSplitAtOnce, {{{-40, 0}, {3, 0}}, {{40, 10}, {0, 0}}});
  auto* splitter = At<CBrickSplitN>(kSplitAtOnce, {300, 300});
  EXPECT_TRUE(splitter->CountsForCompletion());
  EXPECT_TRUE(splitter->OnHit(nullptr, Vector2F{0, 1}));
  EXPECT_TRUE(splitter->IsDestroyed());
  EXPECT_EQ(SoundUses("Crack.wav"), 1u);
  // The splitter itself is scored once; its appearing children add nothing.
  EXPECT_EQ(m_Shell.game.bricksDestroyed, 1u);

  // The splitter is already dead and therefore left out, so only the children remain, in the order
  // of the style's list.
  const std::vector<CBrickBase*> children = LiveBricks();
  ASSERT_EQ(children.size(), 2u) << "the entry without a brick spawns nothing";
  CBrickBase* drifting = children[0];
  EXPECT_TRUE(dynamic_cast<CBrickNormal*>(drifting));
  EXPECT_FLOAT_EQ(drifting->GetSprite()->m_Position.x, 260.0f);
  EXPECT_FLOAT_EQ(drifting->GetSprite()->m_Position.y, 300.0f);
  EXPECT_FLOAT_EQ(children[1]->GetSprite()->m_Position.x, 340.0f);
  EXPECT_FLOAT_EQ(children[1]->GetSprite()->m_Position.y, 310.0f);

  // It drifts right, slowing down, and comes to rest a few pixels later.
  float x = 260.0f;
  for (int i = 0; i < 40; ++i) {
    Tick();
    // Checked at every tick, so that a child swinging back would be noticed even if it ended in
    // the right range.
    EXPECT_GE(drifting->GetSprite()->m_Position.x, x);
    x = drifting->GetSprite()->m_Position.x;
  }
  // The drift of 3 must carry the child more than 3 pixels but less than 10. At an undiminished 3
  // a tick the 40 ticks would take it 120 pixels.
  EXPECT_GT(x, 263.0f);
  EXPECT_LT(x, 270.0f);
  Tick();
  EXPECT_FLOAT_EQ(drifting->GetSprite()->m_Position.x, x) << "at rest";
  EXPECT_FLOAT_EQ(children[1]->GetSprite()->m_Position.x, 340.0f);
}

TEST_F(SpeedAndSplitTest, AnAnimatedSplitterKeepsBlockingUntilItsAnimationHasPlayedOnce) {
  AddChildren(kSplitAnimated, {{{0, 0}, {0, 0}}});
  auto* splitter = At<CBrickSplitN>(kSplitAnimated, {300, 300});
  auto* journal = new CJournalPlugIn();
  splitter->m_PlugIns.AddPlugIn(journal);
  // The hit is accepted and returns true although the brick still stands, because the destruction
  // is put off until the animation ends.
  EXPECT_TRUE(splitter->OnHit(nullptr, Vector2F{0, 1}));
  EXPECT_FALSE(splitter->IsDestroyed());
  EXPECT_EQ(splitter->m_SplitState, CBrickSplitN::kSplitting);
  EXPECT_EQ(SoundUses("Pop Brick.wav"), 1u) << "the default split sound";
  auto* sprite = static_cast<CLayeredSprite*>(splitter->GetSprite());
  // The splitting sequence starts from its beginning and does not take over the position of the
  // one before.
  EXPECT_EQ(sprite->GetLayer(0)->cursor.GetPosition(), 0.0f);
  splitter->OnHit(nullptr, Vector2F{0, 1});
  EXPECT_FALSE(splitter->IsDestroyed()) << "hits during the animation are refused";
  // The one live brick is still the splitter: the child must not appear before the animation is
  // over.
  EXPECT_EQ(LiveBricks().size(), 1u);

  // Three frames at the default rate.
  const float step = sprite->GetLayer(0)->cursor.GetStep();
  ASSERT_GT(step, 0.0f);
  // The step is the part of the sequence played in one tick, so 1 / step, rounded up, is the
  // number of ticks for one pass.
  const int animationTicks = static_cast<int>(std::ceil(1.0f / step));
  int ticks = 0;
  // The limit of 1000 ends the loop if the splitter never breaks, and the checks below then fail
  // instead of the test hanging.
  while (!splitter->IsDestroyed() && ticks < 1000) {
    Tick();
    ++ticks;
  }
  // Rounding may shift the end by one tick, so anything from the animation's length to two ticks
  // more is accepted.
  EXPECT_NEAR(ticks, animationTicks + 1, 1) << "the animation, then the destruction";
  EXPECT_GT(ticks, 2);
  // The count is one before and after the split, but it is now the child and no longer the
  // splitter.
  EXPECT_EQ(LiveBricks().size(), 1u) << "one child";
  EXPECT_EQ(m_Shell.game.bricksDestroyed, 1u) << "scored once";
  const auto destroyed = std::count(Journal().begin(), Journal().end(), std::string("plug-in destroyed"));
  // The refused hit during the animation and the put-off first one must not be reported as
  // destructions.
  EXPECT_EQ(destroyed, 1) << "the plug-ins hear of the one destruction that was accepted";
}

TEST_F(SpeedAndSplitTest, ASplitterStyleSavesAndReadsBackItsChildren) {
  // The numbers differ in size and sign, so exchanged axes, or an offset exchanged with a drift,
  // would show after reading.
  AddChildren(kSplitAtOnce, {{{-40, 5}, {3, -1}}});
  auto* sheet = Sheet<CBrickStyleSheetSplitN>(kSplitAtOnce);
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> text = sheet->WriteTextToMemory(&size);
  std::unique_ptr<CObject> read(CreateObjectFromText(text.get(), size));
  auto* copy = dynamic_cast<CBrickStyleSheetSplitN*>(read.get());
  ASSERT_NE(copy, nullptr) << std::string(reinterpret_cast<const char*>(text.get()), size);
  // One child and the entry without a brick: the empty entry has to survive saving too, so that
  // the places in the list stay the same.
  ASSERT_EQ(copy->m_ChildSplitList.GetCount(), 2u);
  CBrickSplitNChild* child = copy->m_ChildSplitList[0].Get();
  ASSERT_NE(child, nullptr);
  auto* brick = dynamic_cast<CBrickNormal*>(child->m_ChildBrick.Get());
  ASSERT_NE(brick, nullptr);
  EXPECT_FLOAT_EQ(brick->m_Position.x, -40.0f);
  EXPECT_FLOAT_EQ(brick->m_Position.y, 5.0f);
  EXPECT_FLOAT_EQ(child->m_DriftVelocity.x, 3.0f);
  EXPECT_FLOAT_EQ(child->m_DriftVelocity.y, -1.0f);
  ASSERT_NE(copy->m_ChildSplitList[1].Get(), nullptr);
  // The entry is read back as an object, and only its brick is empty.
  EXPECT_FALSE(copy->m_ChildSplitList[1]->m_ChildBrick);
  EXPECT_EQ(copy->m_SplitSound, sheet->m_SplitSound);
}

}  // namespace
}  // namespace bricktest
