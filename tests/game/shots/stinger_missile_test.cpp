// Stinger missiles: picking bricks (turn, line of sight, the play area, the
// bricks' own answers, the count of missiles chasing a brick), searching
// every fourth update, losing a target, turning, accelerating, the image,
// hits and the missile's life.
#include "game/shots/stinger_missile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/math/fast_math.h"
#include "foundation/system/random.h"
#include "game/collision/polygon2d.h"
#include "game/sprites/sprite_list.h"
#include "graphics/sequences/sequence.h"
#include "objects/properties/numeric_properties.h"
#include "tests/game/shots/shot_fixtures.h"

namespace {

using playfieldtest::TestSequence;
using shottest::CFakeBrick;
using shottest::ShotTest;

class StingerTest : public ShotTest {
 protected:
  CShotStingerMissile* Launch(Vector2F position) { return FireAt(new CShotStingerMissile, position); }
  // One update of the missile's sprite (its behaviour, then its motion).
  static void Tick(CShotStingerMissile* missile) { missile->GetSprite()->Move(); }
  static int32_t Count(CFakeBrick* brick) { return GetTargetedByCount(brick); }
  // Deletes a brick as its list does at the end of an update.
  void DeleteBrick(CFakeBrick* brick) {
    brick->m_Sprite->Kill();
    m_Playfield.m_BrickList.UpdateAll();
  }
};

// ---------------------------------------------------------------------------
// Choosing bricks

TEST_F(StingerTest, TwoMissilesFiredTogetherChaseTwoDifferentBricks) {
  CFakeBrick* ahead = AddBrick({300.0f, 200.0f});
  CFakeBrick* aside = AddBrick({420.0f, 200.0f});
  CShotStingerMissile* first = Launch({300.0f, 500.0f});
  CShotStingerMissile* second = Launch({300.0f, 500.0f});
  Tick(first);
  Tick(second);
  // The first takes the brick straight ahead; the second finds it chased
  // and takes the other.
  EXPECT_EQ(first->GetTarget(), ahead->m_Sprite);
  EXPECT_EQ(second->GetTarget(), aside->m_Sprite);
  EXPECT_EQ(Count(ahead), 1);
  EXPECT_EQ(Count(aside), 1);

  // A third finds nothing left to chase.
  CShotStingerMissile* third = Launch({300.0f, 500.0f});
  Tick(third);
  EXPECT_EQ(third->GetTarget(), nullptr);

  // Deleting a missile releases its brick, which the third then takes.
  first->GetSprite()->Kill();
  m_Playfield.m_ShotList.UpdateAll();  // also the third's second update
  EXPECT_EQ(Count(ahead), 0);
  EXPECT_EQ(Count(aside), 1);
  for (int i = 0; i < 3; ++i) Tick(third);
  EXPECT_EQ(third->GetTarget(), ahead->m_Sprite);
  EXPECT_EQ(Count(ahead), 1);
}

TEST_F(StingerTest, AMissilePrefersTheSmallestTurnWhateverTheListOrder) {
  CFakeBrick* farLeft = AddBrick({100.0f, 300.0f});
  CFakeBrick* slightlyRight = AddBrick({340.0f, 150.0f});
  CFakeBrick* right = AddBrick({500.0f, 400.0f});
  CShotStingerMissile* missile = Launch({300.0f, 500.0f});
  EXPECT_EQ(missile->FindTarget(), slightlyRight->m_Sprite);
  // Heading right instead: the brick to the right needs the smallest turn.
  missile->SetHeading(0.0f);
  EXPECT_EQ(missile->FindTarget(), right->m_Sprite);
  missile->SetHeading(kPi);
  EXPECT_EQ(missile->FindTarget(), farLeft->m_Sprite);
}

TEST_F(StingerTest, ABrickHiddenBehindAnotherIsNeverPicked) {
  CFakeBrick* hidden = AddBrick({300.0f, 150.0f});
  CFakeBrick* blocker = AddBrick({300.0f, 300.0f});
  blocker->counts = false;  // never chased itself, but solid
  CFakeBrick* aside = AddBrick({460.0f, 300.0f});
  CShotStingerMissile* missile = Launch({300.0f, 500.0f});
  EXPECT_EQ(missile->FindTarget(), aside->m_Sprite);

  // Without the blocker's solid bit the way is clear.
  blocker->m_Sprite->m_Flags &= ~CSprite::kSolid;
  EXPECT_EQ(missile->FindTarget(), hidden->m_Sprite);
  // The search restores each candidate's solid bit as it was.
  EXPECT_TRUE(hidden->m_Sprite->HasFlags(CSprite::kSolid));
  EXPECT_TRUE(aside->m_Sprite->HasFlags(CSprite::kSolid));
  EXPECT_FALSE(blocker->m_Sprite->HasFlags(CSprite::kSolid));
}

TEST_F(StingerTest, OnlyBricksThatCountCanBeTargetedAndLieInThePlayAreaAreChased) {
  struct Case {
    const char* what;
    Vector2F position;
    bool counts, targetable;
    bool chased;
  };
  const Case cases[] = {
      {"a plain brick", {300.0f, 200.0f}, true, true, true},
      {"a brick that does not count (a coin)", {300.0f, 200.0f}, false, true, false},
      {"a brick that refuses homing shots", {300.0f, 200.0f}, true, false, false},
      {"a brick right of the play area", {660.0f, 200.0f}, true, true, false},
      {"a brick reaching into the play area", {640.0f, 200.0f}, true, true, true},
      {"a brick touching the play area's right edge from outside", {642.0f, 200.0f}, true, true, false},
  };
  for (const Case& c : cases) {
    CFakeBrick* brick = AddBrick(c.position);
    brick->counts = c.counts;
    brick->targetable = c.targetable;
    CShotStingerMissile* missile = Launch({300.0f, 500.0f});
    EXPECT_EQ(missile->FindTarget() == brick->m_Sprite, c.chased) << c.what;
    m_Playfield.DeleteAllSprites();
  }
}

// The search as a plain walk in list order: every candidate that beats the
// best turn so far is swept, and taken when in sight.
CSprite* WalkInListOrder(CShotStingerMissile& missile, CPlayfield& playfield) {
  CSprite* best = nullptr;
  float bestTurn = CShotStingerMissile::kNoTurn;
  const Vector2F from = missile.GetSprite()->m_Position;
  for (CSprite* s = playfield.m_BrickList.GetHead(); s; s = s->m_Next) {
    Rect bounds;
    s->GetCollisionPolygon()->GetBoundsAt(s->m_Position, &bounds);
    const Rect& play = playfield.m_PlayRect;
    if (std::min(bounds.right, play.right) - std::max(bounds.left, play.left) <= 0) continue;
    if (std::min(bounds.bottom, play.bottom) - std::max(bounds.top, play.top) <= 0) continue;
    auto* brick = static_cast<CFakeBrick*>(s->GetAI());
    if (!brick->counts || !brick->targetable) continue;
    if (s != missile.GetTarget() && GetTargetedByCount(brick) >= 1) continue;
    const Vector2F to = s->m_Position - from;
    float turn = WrapAngle(FastAtan2(to.y, to.x));
    if (turn >= kTwoPi) turn -= kTwoPi;
    turn -= missile.GetHeading();
    if (turn > kPi) turn -= kTwoPi;
    if (turn <= -kPi) turn += kTwoPi;
    turn = std::fabs(turn);
    if (!(turn < bestTurn)) continue;
    const uint32_t solid = s->m_Flags & CSprite::kSolid;
    s->m_Flags &= ~CSprite::kSolid;
    CollisionMotion motion;
    motion.SetMotion(to);
    const bool blocked =
        PolygonCheckCollide(playfield.m_BrickList, nullptr, from, motion, nullptr, nullptr, missile.GetSprite());
    s->m_Flags |= solid;
    if (blocked) continue;
    best = s;
    bestTurn = turn;
  }
  return best;
}

TEST_F(StingerTest, TheSearchPicksTheBrickAWalkInListOrderPicks) {
  int found = 0;
  for (int32_t seed = 1; seed <= 60; ++seed) {
    CRandom random(seed);
    std::vector<CFakeBrick*> bricks;
    for (int i = 0; i < 30; ++i) {
      // Now and then a brick on the spot of an earlier one: an equal turn.
      const bool twin = !bricks.empty() && random.GetInt(8) == 0;
      const Vector2F at = twin ? bricks[random.GetInt(static_cast<uint32_t>(bricks.size()))]->m_Sprite->m_Position
                               : Vector2F{random.GetFloatInRange(0.0f, 650.0f), random.GetFloatInRange(0.0f, 420.0f)};
      CFakeBrick* brick = AddBrick(at);
      brick->counts = random.GetInt(6) != 0;
      brick->targetable = random.GetInt(10) != 0;
      if (random.GetInt(10) == 0) brick->m_Sprite->m_Flags &= ~CSprite::kSolid;
      if (random.GetInt(8) == 0) TargetedByCountProperty()->SetDynamicValue(brick, 1);
      bricks.push_back(brick);
    }
    CShotStingerMissile* missile =
        Launch({random.GetFloatInRange(20.0f, 620.0f), random.GetFloatInRange(300.0f, 590.0f)});
    missile->SetHeading(random.GetFloatInRange(0.0f, 6.28f));
    if (random.GetInt(3) == 0)
      missile->SetTarget(bricks[random.GetInt(static_cast<uint32_t>(bricks.size()))]->m_Sprite);
    CSprite* expected = WalkInListOrder(*missile, m_Playfield);
    EXPECT_EQ(missile->FindTarget(), expected) << "seed " << seed;
    found += expected != nullptr;
    missile->SetTarget(nullptr);
    m_Playfield.DeleteAllSprites();
  }
  EXPECT_GT(found, 30);  // most fields have a brick in sight
}

TEST_F(StingerTest, TheCurrentTargetStaysACandidateDespiteItsCount) {
  CFakeBrick* brick = AddBrick({300.0f, 200.0f});
  CShotStingerMissile* missile = Launch({300.0f, 500.0f});
  missile->SetTarget(brick->m_Sprite);
  EXPECT_EQ(Count(brick), 1);
  EXPECT_EQ(missile->FindTarget(), brick->m_Sprite);
  missile->SetTarget(nullptr);
  EXPECT_EQ(Count(brick), 0);
}

// ---------------------------------------------------------------------------
// Searching and losing targets

TEST_F(StingerTest, WithoutATargetTheMissileSearchesEveryFourthUpdate) {
  CShotStingerMissile* missile = Launch({300.0f, 500.0f});
  Tick(missile);  // the first update searches: nothing there yet
  EXPECT_EQ(missile->GetRetargetCountdown(), 3u);
  CFakeBrick* brick = AddBrick({300.0f, 100.0f});
  for (int update = 2; update <= 4; ++update) {
    Tick(missile);
    EXPECT_EQ(missile->GetTarget(), nullptr) << "update " << update;
  }
  Tick(missile);
  EXPECT_EQ(missile->GetTarget(), brick->m_Sprite);
}

TEST_F(StingerTest, AMissileWhoseTargetDiesSearchesAgainOnTheFourthUpdateAfter) {
  CFakeBrick* first = AddBrick({300.0f, 100.0f});
  CFakeBrick* second = AddBrick({120.0f, 100.0f});
  CShotStingerMissile* missile = Launch({300.0f, 500.0f});
  Tick(missile);
  ASSERT_EQ(missile->GetTarget(), first->m_Sprite);

  DeleteBrick(first);  // destroyed by a ball, say
  EXPECT_EQ(missile->GetTarget(), nullptr);
  for (int update = 1; update <= 3; ++update) {
    Tick(missile);
    EXPECT_EQ(missile->GetTarget(), nullptr) << "update " << update << " after the loss";
  }
  Tick(missile);
  EXPECT_EQ(missile->GetTarget(), second->m_Sprite);
  EXPECT_EQ(Count(second), 1);

  // A missile that dies after its brick touches nothing of it.
  DeleteBrick(second);
  missile->GetSprite()->Kill();
  m_Playfield.m_ShotList.UpdateAll();
  EXPECT_TRUE(m_Playfield.m_ShotList.IsEmpty());
}

// ---------------------------------------------------------------------------
// Flying

TEST_F(StingerTest, FiringSetsFrictionFrameAndHeading) {
  auto* missile = new CShotStingerMissile;
  missile->m_Friction = 0.7f;
  missile->m_ShotSequence = GetSequenceList().VirtualArray_Find("PF Spark");
  missile->SetHeading(1.0f);
  FireAt(missile, {300.0f, 500.0f});
  CSprite* sprite = missile->GetSprite();
  EXPECT_FLOAT_EQ(sprite->m_Damping, 0.7f);
  EXPECT_EQ(sprite->m_FrameIndex, 0);
  EXPECT_FLOAT_EQ(missile->GetHeading(), CShotStingerMissile::kUpHeading);
  EXPECT_FLOAT_EQ(sprite->m_Velocity.y, -500.0f / 60.0f);
  EXPECT_EQ(missile->GetLife(), CShotStingerMissile::kLifeTicks);
}

TEST_F(StingerTest, TheHeadingTurnsAtMostTheTurnSpeedPerTick) {
  struct Case {
    float turnSpeed;     // radians per second
    float afterOneTick;  // heading
  };
  // The brick lies straight right of the missile: heading 0 from 3pi/2.
  for (const Case& c : {Case{600.0f, 0.0f}, Case{60.0f, CShotStingerMissile::kUpHeading + 1.0f},
                        Case{30.0f, CShotStingerMissile::kUpHeading + 0.5f}}) {
    AddBrick({500.0f, 500.0f});
    auto* missile = new CShotStingerMissile;
    missile->m_TurnSpeed = c.turnSpeed;
    FireAt(missile, {300.0f, 500.0f});
    missile->GetSprite()->m_Flags |= CSprite::kFrozen;  // no motion: the angle stays 0
    Tick(missile);
    EXPECT_NEAR(missile->GetHeading(), c.afterOneTick, 1e-5f) << c.turnSpeed;
    EXPECT_GE(missile->GetHeading(), 0.0f);
    EXPECT_LT(missile->GetHeading(), kTwoPi);
    m_Playfield.DeleteAllSprites();
  }
}

TEST_F(StingerTest, AMissileAcceleratesAlongItsHeadingAtSixtyPercentWhileSearching) {
  CShotStingerMissile* searching = Launch({300.0f, 500.0f});
  Tick(searching);
  // Up, at 0.6 x 10 / 60 pixels per tick per tick.
  EXPECT_NEAR(searching->GetSprite()->m_Acceleration.x, 0.0f, 1e-3f);
  EXPECT_NEAR(searching->GetSprite()->m_Acceleration.y, -0.1f, 1e-4f);

  AddBrick({500.0f, 500.0f});
  CShotStingerMissile* chasing = Launch({300.0f, 500.0f});
  chasing->GetSprite()->m_Flags |= CSprite::kFrozen;
  Tick(chasing);
  EXPECT_NEAR(chasing->GetSprite()->m_Acceleration.x, 10.0f / 60.0f, 1e-4f);
  EXPECT_NEAR(chasing->GetSprite()->m_Acceleration.y, 0.0f, 1e-3f);
}

TEST_F(StingerTest, TheSpeedSettlesWhereFrictionBalancesTheAcceleration) {
  AddBrick({300.0f, 20.0f});
  CShotStingerMissile* missile = Launch({300.0f, 580.0f});
  for (int i = 0; i < 60; ++i) Tick(missile);
  ASSERT_FALSE(missile->GetSprite()->IsDead());
  // a x f / (1 - f) = (10 / 60) x 0.8 / 0.2 = 0.667 pixels per tick.
  EXPECT_NEAR(-missile->GetSprite()->m_Velocity.y, 2.0f / 3.0f, 1e-3f);
}

TEST_F(StingerTest, AMissileWithoutATargetDiesAboveTheField) {
  CShotStingerMissile* missile = Launch({300.0f, 3.0f});
  Tick(missile);  // y 3 - 8.3 x 0.8: above the field now
  ASSERT_LT(missile->GetSprite()->m_Position.y, 0.0f);
  EXPECT_FALSE(missile->GetSprite()->IsDead());
  Tick(missile);
  EXPECT_TRUE(missile->GetSprite()->IsDead());
}

TEST_F(StingerTest, AMissileLivesThreeHundredUpdates) {
  auto* missile = new CShotStingerMissile;
  missile->m_Acceleration = 0.0f;
  FireAt(missile, {300.0f, 500.0f});
  for (uint32_t update = 1; update < CShotStingerMissile::kLifeTicks; ++update) Tick(missile);
  EXPECT_FALSE(missile->GetSprite()->IsDead());
  EXPECT_EQ(missile->GetLife(), 1u);
  Tick(missile);
  EXPECT_TRUE(missile->GetSprite()->IsDead());
}

TEST_F(StingerTest, TheFrameFollowsTheHeading) {
  // "PF Spark" holds 4 frames: a quarter turn each, frame 0 along +x.
  const int32_t spark = (TestSequence("PF Spark"), GetSequenceList().VirtualArray_Find("PF Spark"));
  struct Case {
    Vector2F brick;
    int32_t frame;
  };
  for (const Case& c :
       {Case{{400.0f, 400.0f}, 0}, Case{{200.0f, 400.0f}, 1}, Case{{200.0f, 200.0f}, 2}, Case{{400.0f, 200.0f}, 3}}) {
    AddBrick(c.brick);
    auto* missile = new CShotStingerMissile;
    missile->m_ShotSequence = spark;
    FireAt(missile, {300.0f, 300.0f});
    missile->GetSprite()->m_Flags |= CSprite::kFrozen;
    Tick(missile);
    EXPECT_EQ(missile->GetSprite()->m_FrameIndex, c.frame) << missile->GetHeading();
    EXPECT_NEAR(missile->GetSprite()->m_FramePosition, c.frame + 0.5f, 1e-4f);
    m_Playfield.DeleteAllSprites();
  }
  // A heading just short of a full turn stays on the last frame.
  auto* missile = new CShotStingerMissile;
  missile->m_ShotSequence = spark;
  FireAt(missile, {300.0f, 300.0f});
  missile->SetHeading(6.2831850f);
  Tick(missile);
  EXPECT_EQ(missile->GetSprite()->m_FrameIndex, 3);
  EXPECT_LE(missile->GetSprite()->m_FramePosition, 4.0f);
}

// ---------------------------------------------------------------------------
// Hits

TEST_F(StingerTest, AMissileExplodesOnAnyBrickItTouchesAlongTheLineFromTheBrick) {
  CFakeBrick* target = AddBrick({300.0f, 100.0f});
  CFakeBrick* coin = AddBrick({100.0f, 100.0f});
  coin->counts = false;
  CShotStingerMissile* missile = Launch({103.0f, 104.0f});
  missile->SetTarget(target->m_Sprite);
  missile->HitBrick(coin);
  ASSERT_EQ(coin->hits.size(), 1u);
  EXPECT_NEAR(coin->hits[0].normal.x, 0.6f, 1e-6f);
  EXPECT_NEAR(coin->hits[0].normal.y, 0.8f, 1e-6f);
  EXPECT_TRUE(missile->GetSprite()->IsDead());

  // On the brick's own spot the direction is (0, 0); a brick that lets the
  // missile pass is flown through.
  CShotStingerMissile* centred = Launch({300.0f, 100.0f});
  target->passes = true;
  centred->HitBrick(target);
  EXPECT_FALSE(centred->GetSprite()->IsDead());
  target->passes = false;
  centred->HitBrick(target);
  ASSERT_EQ(target->hits.size(), 1u);
  EXPECT_EQ(target->hits[0].normal.x, 0.0f);
  EXPECT_EQ(target->hits[0].normal.y, 0.0f);
}

// ---------------------------------------------------------------------------
// Saved properties

TEST_F(StingerTest, TurnSpeedIsKeptInRadiansAndShownInDegrees) {
  CShotStingerMissile missile;
  CProperty* property = CShotStingerMissile::SGetClassInfo()->FindProperty("Turn Speed");
  ASSERT_NE(property, nullptr);
  EXPECT_STREQ(property->GetUnits().GetText(), "Deg per Sec");
  auto* turn = static_cast<CFloatProperty*>(property);
  EXPECT_FLOAT_EQ(turn->GetConverter().ToDisplay(1.0f), 57.29578f);
  turn->SetFromDisplayText(&missile, CString("180"));
  EXPECT_NEAR(missile.m_TurnSpeed, kPi, 1e-5f);
  CString text;
  turn->ToString(&missile, text);
  EXPECT_NEAR(std::atof(text.GetText()), kPi, 1e-5f);
}

}  // namespace
