// The guns' shots: firing, leaving the field, hitting, passing, blasting
// and nudging bricks, pushing, splitting and shrinking balls, and a laser
// shot flying into a brick through the overlap pass.
#include "game/shots/gun_shots.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/ball/ball_ai.h"
#include "tests/game/shots/shot_fixtures.h"

namespace {

using playfieldtest::TestSequence;
using shottest::CFakeBrick;
using shottest::ShotTest;

int32_t SequenceIndex(const char* name) {
  TestSequence(name);
  return GetSequenceList().VirtualArray_Find(name);
}

class GunShotTest : public ShotTest {
 protected:
  CBallAI* AddBall(Vector2F position, Vector2F velocity, bool small) {
    auto* sprite = new CLayeredSprite();
    sprite->SetPosition(position);
    sprite->RememberPosition();
    sprite->m_Velocity = velocity;
    auto* ball = new CBallAI();
    ball->Init(sprite, nullptr, small);
    m_Playfield.m_BallList.Add(sprite);
    return ball;
  }
};

// ---------------------------------------------------------------------------
// Firing and the top of the field

TEST_F(GunShotTest, AFiredShotJoinsTheShotListFlyingUpWithItsLifetime) {
  auto* laser = new CShotGunLaser;
  laser->m_ShotSequence = SequenceIndex("PF Spark");
  laser->m_ShotSpeed = 600.0f;
  FireAt(laser, {100.0f, 300.0f});
  CSprite* sprite = laser->GetSprite();
  ASSERT_EQ(m_Playfield.m_ShotList.GetHead(), sprite);
  EXPECT_EQ(sprite->GetAI(), laser);
  EXPECT_EQ(sprite->m_Lifetime, CShotAI::kLifetimeTicks);
  EXPECT_EQ(sprite->m_Sequence, TestSequence("PF Spark"));
  EXPECT_FLOAT_EQ(sprite->m_Velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(sprite->m_Velocity.y, -10.0f);
  EXPECT_FLOAT_EQ(sprite->m_Damping, 1.0f);

  // Ten pixels a tick, straight on.
  m_Playfield.m_ShotList.UpdateAll();
  EXPECT_FLOAT_EQ(sprite->m_Position.y, 290.0f);
}

TEST_F(GunShotTest, EveryGunShotDiesOnceAboveYTen) {
  struct Case {
    float y;
    bool dies;
  };
  for (const Case& c : {Case{10.0f, false}, Case{9.99f, true}, Case{-50.0f, true}, Case{400.0f, false}}) {
    CShotAI* shots[] = {new CShotGunLaser, new CShotBigGunMissile, new CShotGunBallSplitter};
    for (CShotAI* shot : shots) {
      FireAt(shot, {100.0f, c.y});
      shot->GetSprite()->m_Velocity = {0.0f, 0.0f};
      shot->Update(shot->GetSprite(), 0);
      EXPECT_EQ(shot->GetSprite()->IsDead(), c.dies) << shot->GetClassInfo()->GetName() << " at y " << c.y;
    }
    m_Playfield.m_ShotList.DeleteAll();
  }
}

TEST_F(GunShotTest, AShotLivesAtMostEighteenHundredTicks) {
  auto* laser = FireAt(new CShotGunLaser, {100.0f, 300.0f});
  CSprite* sprite = laser->GetSprite();
  sprite->m_Velocity = {0.0f, 0.0f};
  for (uint32_t tick = 1; tick <= CShotAI::kLifetimeTicks; ++tick) sprite->Move();
  EXPECT_FALSE(sprite->IsDead());
  sprite->Move();
  EXPECT_TRUE(sprite->IsDead());
}

// ---------------------------------------------------------------------------
// Bricks

TEST_F(GunShotTest, ALaserShotHitsTheBrickDownwardAndDies) {
  CFakeBrick* brick = AddBrick({100.0f, 100.0f});
  auto* laser = FireAt(new CShotGunLaser, {100.0f, 110.0f});
  laser->HitBrick(brick);
  ASSERT_EQ(brick->hits.size(), 1u);
  EXPECT_FLOAT_EQ(brick->hits[0].normal.x, 0.0f);
  EXPECT_FLOAT_EQ(brick->hits[0].normal.y, 1.0f);
  EXPECT_EQ(brick->hits[0].hitter, laser);
  EXPECT_TRUE(laser->GetSprite()->IsDead());
}

TEST_F(GunShotTest, ABrickThatLetsShotsPassIsLeftAloneByEveryGunShot) {
  CFakeBrick* brick = AddBrick({100.0f, 100.0f});
  brick->passes = true;
  CShotAI* shots[] = {new CShotGunLaser, new CShotBigGunMissile, new CShotGunBallSplitter};
  for (CShotAI* shot : shots) {
    FireAt(shot, {100.0f, 110.0f});
    shot->HitBrick(brick);
    EXPECT_FALSE(shot->GetSprite()->IsDead()) << shot->GetClassInfo()->GetName();
  }
  EXPECT_TRUE(brick->hits.empty());
  EXPECT_TRUE(brick->destroys.empty());
  EXPECT_EQ(brick->m_PushVelocity, (Vector2F{0.0f, 0.0f}));
}

TEST_F(GunShotTest, ASpriteThatCarriesNoBrickIsNeverHit) {
  auto* laser = FireAt(new CShotGunLaser, {100.0f, 110.0f});
  CLayeredSprite* other = Place(m_Playfield.m_EffectList, "PF Puff", {100.0f, 100.0f});
  other->AttachAI(new CAnimateOnceAI(1.0f));
  CPlayfield::OnShotTouchBrick(laser->GetSprite(), other, nullptr);
  laser->HitBrick(nullptr);
  EXPECT_FALSE(laser->GetSprite()->IsDead());
}

TEST_F(GunShotTest, ABigGunMissileBlowsTheBrickUpWithPowerOnePointOne) {
  // Power 1.1 blasts 44 pixels across with a delay of 0.01 s: a neighbour
  // 40 pixels away is to go at the next tick, one 48 pixels away is left.
  CFakeBrick* brick = AddBrick({100.0f, 100.0f});
  CFakeBrick* near = AddBrick({140.0f, 100.0f});
  CFakeBrick* far = AddBrick({52.0f, 100.0f});
  auto* missile = FireAt(new CShotBigGunMissile, {100.0f, 110.0f});
  missile->HitBrick(brick);
  EXPECT_TRUE(brick->IsDestroyed());
  ASSERT_EQ(brick->destroys.size(), 1u);
  EXPECT_EQ(brick->destroys[0].cause, nullptr) << "a blast has no cause";
  EXPECT_TRUE(brick->hits.empty());
  EXPECT_EQ(near->m_DestroyCountdown, 1u);
  EXPECT_EQ(far->m_DestroyCountdown, 0u);
  EXPECT_TRUE(missile->GetSprite()->IsDead());
}

TEST_F(GunShotTest, ASplitterShotOnlyNudgesABrickWithinTwoPixelsATick) {
  CFakeBrick* brick = AddBrick({100.0f, 100.0f});
  float smallestX = 9.0f, largestX = -9.0f;
  // Each nudge is read from the brick's push velocity, at rest before it.
  std::vector<Vector2F> impulses;
  for (int i = 0; i < 200; ++i) {
    auto* splitter = FireAt(new CShotGunBallSplitter, {100.0f, 110.0f});
    brick->m_PushVelocity = {0.0f, 0.0f};
    splitter->HitBrick(brick);
    impulses.push_back(brick->m_PushVelocity);
    EXPECT_TRUE(splitter->GetSprite()->IsDead());
  }
  for (const Vector2F& impulse : impulses) {
    EXPECT_GE(impulse.x, -2.0f);
    EXPECT_LT(impulse.x, 2.0f);
    EXPECT_GE(impulse.y, -2.0f);
    EXPECT_LT(impulse.y, 2.0f);
    smallestX = std::fmin(smallestX, impulse.x);
    largestX = std::fmax(largestX, impulse.x);
  }
  // Both directions occur: the range is [-2, 2], not [0, 2].
  EXPECT_LT(smallestX, -1.0f);
  EXPECT_GT(largestX, 1.0f);
  EXPECT_TRUE(brick->hits.empty());
  EXPECT_TRUE(brick->destroys.empty());

  // The same generator state nudges the same way (x drawn before y).
  RandomGeneratorB() = CRandom(99);
  const float x = RandomGeneratorB().GetFloatInRange(-2.0f, 2.0f);
  const float y = RandomGeneratorB().GetFloatInRange(-2.0f, 2.0f);
  RandomGeneratorB() = CRandom(99);
  brick->m_PushVelocity = {0.0f, 0.0f};
  FireAt(new CShotGunBallSplitter, {100.0f, 110.0f})->HitBrick(brick);
  EXPECT_EQ(brick->m_PushVelocity.x, x);
  EXPECT_EQ(brick->m_PushVelocity.y, y);
}

// ---------------------------------------------------------------------------
// Balls

TEST_F(GunShotTest, ALaserShotPushesABallOnlyWhenItsShotsHitBalls) {
  for (uint8_t hitsBall : {0, 1}) {
    CBallAI* ball = AddBall({100.0f, 200.0f}, {3.0f, 0.0f}, false);
    auto* laser = new CShotGunLaser;
    laser->m_ShotsHitBall = hitsBall;
    FireAt(laser, {100.0f, 210.0f});
    laser->HitBall(ball);
    const Vector2F v = ball->GetSprite()->m_Velocity;
    EXPECT_EQ(laser->GetSprite()->IsDead(), hitsBall == 1);
    if (hitsBall) {
      // 0.6 of the shot's upward velocity joins the direction; the speed
      // stays.
      EXPECT_LT(v.y, 0.0f);
      EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 3.0f, 1e-3f);
    } else {
      EXPECT_FLOAT_EQ(v.x, 3.0f);
      EXPECT_FLOAT_EQ(v.y, 0.0f);
    }
    m_Playfield.DeleteAllSprites();
  }
}

TEST_F(GunShotTest, TheBigGunMissileIgnoresBalls) {
  CBallAI* ball = AddBall({100.0f, 200.0f}, {3.0f, 0.0f}, false);
  auto* missile = FireAt(new CShotBigGunMissile, {100.0f, 210.0f});
  missile->HitBall(ball);
  EXPECT_FALSE(missile->GetSprite()->IsDead());
  EXPECT_FLOAT_EQ(ball->GetSprite()->m_Velocity.x, 3.0f);
}

TEST_F(GunShotTest, ALargeBallBecomesSmallAndSplitsIntoThree) {
  CBallAI* ball = AddBall({300.0f, 200.0f}, {0.0f, -4.0f}, false);
  auto* splitter = FireAt(new CShotGunBallSplitter, {300.0f, 210.0f});
  splitter->m_TrailTicks = 20;
  splitter->HitBall(ball);
  EXPECT_TRUE(ball->m_Small);
  EXPECT_EQ(m_Playfield.m_BallList.Count(), 3u);
  for (CSprite* s = m_Playfield.m_BallList.GetHead(); s; s = s->m_Next) {
    auto* each = dynamic_cast<CBallAI*>(s->GetAI());
    ASSERT_NE(each, nullptr);
    EXPECT_TRUE(each->m_Small);
  }
  EXPECT_TRUE(splitter->GetSprite()->IsDead());
}

TEST_F(GunShotTest, ASmallBallIsOnlyPushed) {
  CBallAI* ball = AddBall({300.0f, 200.0f}, {4.0f, 0.0f}, true);
  auto* splitter = FireAt(new CShotGunBallSplitter, {300.0f, 210.0f});
  splitter->GetSprite()->m_Velocity = {0.0f, -400.0f / 60.0f};
  splitter->HitBall(ball);
  EXPECT_EQ(m_Playfield.m_BallList.Count(), 1u);
  EXPECT_TRUE(ball->m_Small);
  EXPECT_LT(ball->GetSprite()->m_Velocity.y, 0.0f);  // pushed up by the shot
  EXPECT_TRUE(splitter->GetSprite()->IsDead());
}

TEST_F(GunShotTest, TheLargeBallKeepsItsSizeWithoutTheLargeToSmallFlag) {
  CBallAI* ball = AddBall({300.0f, 200.0f}, {0.0f, -4.0f}, false);
  auto* splitter = FireAt(new CShotGunBallSplitter, {300.0f, 210.0f});
  splitter->m_LargeBecomesSmall = 0;
  splitter->m_LargeSplitCount = 2;
  splitter->HitBall(ball);
  EXPECT_FALSE(ball->m_Small);
  EXPECT_EQ(m_Playfield.m_BallList.Count(), 2u);
}

TEST_F(GunShotTest, WithAHundredBallsASplitterShotSplitsNothingButStillSpeedsUpAndDies) {
  CBallAI* ball = AddBall({300.0f, 200.0f}, {0.0f, -4.0f}, false);
  for (uint32_t i = 1; i < CBallAI::kMaxBalls; ++i) AddBall({50.0f + i, 300.0f}, {0.0f, -4.0f}, false);
  ball->m_BaseSpeed = 4.0f;
  auto* splitter = FireAt(new CShotGunBallSplitter, {300.0f, 210.0f});
  splitter->m_LargeSpeedFactor = 1.5f;
  splitter->HitBall(ball);
  EXPECT_EQ(m_Playfield.m_BallList.Count(), CBallAI::kMaxBalls);
  EXPECT_NEAR(ball->GetSprite()->m_Velocity.y, -6.0f, 1e-4f);
  EXPECT_TRUE(splitter->GetSprite()->IsDead());
}

// ---------------------------------------------------------------------------
// Through the overlap pass

void ShotTouchesBrick(CSprite* shot, CSprite* brick, void*) {
  if (auto* ai = dynamic_cast<CShotAI*>(shot->GetAI())) ai->HitBrick(GetBrickOfSprite(brick));
}

TEST_F(GunShotTest, ALaserShotFliesThroughAPassableBrickAndHitsTheOneBehind) {
  CFakeBrick* front = AddBrick({100.0f, 200.0f});
  front->passes = true;
  CFakeBrick* back = AddBrick({100.0f, 100.0f});
  auto* laser = new CShotGunLaser;
  laser->m_ShotSequence = SequenceIndex("PF Spark");
  FireAt(laser, {100.0f, 260.0f});
  CSprite* sprite = laser->GetSprite();
  int ticks = 0;
  // The list frees a shot that dies in its update: the shot is looked at
  // only while the list still holds it.
  while (m_Playfield.m_ShotList.Count() > 0 && !sprite->IsDead() && ticks < 60) {
    m_Playfield.m_ShotList.UpdateAll();
    if (m_Playfield.m_ShotList.Count() == 0) break;
    m_Playfield.m_ShotList.CollideOverlapping(&ShotTouchesBrick, nullptr, m_Playfield.m_BrickList, nullptr, nullptr);
    ++ticks;
  }
  EXPECT_TRUE(front->hits.empty());
  ASSERT_EQ(back->hits.size(), 1u);
  // 500 px/s: about 8.3 px a tick from y 260 to the back brick's bottom
  // edge at 109 (the spark is 4 pixels high).
  EXPECT_GE(ticks, 17);
  EXPECT_LE(ticks, 19);
}

// ---------------------------------------------------------------------------
// In the playfield's own step

TEST_F(GunShotTest, InThePlayfieldsStepALaserShotStrikesOneOfTwoStackedBricksOnce) {
  // Two bricks on the same spot: the shot is spent by the first it strikes
  // and leaves the second alone, though both overlap it in the same pass.
  // Neither holds the round open, so no lost ball ends the game (there is
  // none in play).
  CFakeBrick* first = AddBrick({100.0f, 100.0f});
  CFakeBrick* second = AddBrick({100.0f, 100.0f});
  first->counts = second->counts = false;
  auto* laser = new CShotGunLaser;
  laser->m_ShotSequence = SequenceIndex("PF Spark");
  FireAt(laser, {100.0f, 160.0f});
  CSprite* sprite = laser->GetSprite();
  int ticks = 0;
  // A shot that dies inside the step may be freed by it: it is looked at
  // only while the list still holds it.
  while (m_Playfield.m_ShotList.Count() > 0 && !sprite->IsDead() && ticks < 60) {
    m_Playfield.Update(1.0f / 60.0f);
    ++ticks;
  }
  EXPECT_TRUE(m_Playfield.m_ShotList.Count() == 0 || sprite->IsDead());
  EXPECT_EQ(first->hits.size() + second->hits.size(), 1u);
  m_Playfield.Update(1.0f / 60.0f);
  EXPECT_EQ(m_Playfield.m_ShotList.Count(), 0u);
  EXPECT_EQ(first->hits.size() + second->hits.size(), 1u);
}

TEST_F(GunShotTest, InThePlayfieldsStepASplitterShotSplitsTheBallItMeets) {
  // A brick far from the action keeps the round open (a won round splits
  // no balls).
  AddBrick({40.0f, 40.0f});
  CLayeredSprite* ballSprite = Place(m_Playfield.m_BallList, "PF Ball", {300.0f, 200.0f});
  ballSprite->RememberPosition();
  ballSprite->m_Velocity = {0.0f, -2.0f};
  auto* ball = new CBallAI();
  ball->Init(ballSprite, nullptr, false);
  ballSprite->GetLayer(0)->cursor.SetSequence(TestSequence("PF Ball"));
  auto* splitter = FireAt(new CShotGunBallSplitter, {300.0f, 230.0f});
  CSprite* sprite = splitter->GetSprite();
  sprite->m_Sequence = TestSequence("PF Spark");
  sprite->m_Velocity = {0.0f, -8.0f};
  int ticks = 0;
  while (!sprite->IsDead() && ticks < 30) {
    m_Playfield.Update(1.0f / 60.0f);
    ++ticks;
  }
  EXPECT_TRUE(sprite->IsDead());
  EXPECT_TRUE(ball->m_Small);
  EXPECT_EQ(m_Playfield.m_BallList.Count(), 3u);
}

}  // namespace
