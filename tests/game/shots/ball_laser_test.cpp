// The ball laser and its shots: the fire chance and its doubling, the draws
// that decide each shot, the cone, the shot's frame from its direction, and
// the shot's flight, edges and brick hits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/math/fast_math.h"
#include "game/ball/ball_ai.h"
#include "game/ball_plugins/elements/ball_laser.h"
#include "game/shots/shot_ball_laser.h"
#include "tests/bricks/base/fake_brick.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace balllasertest {

using playfieldtest::PlayfieldTest;
using playfieldtest::TestSequence;

// Radians in one degree; the cone is given in degrees while atan2, acos and WrapAngle work in
// radians.
constexpr float kDegree = 0.017453292f;

class BallLaserTest : public PlayfieldTest {
 protected:
  // Builds a ball sprite with its AI and puts the sprite, not the AI, in the playfield's ball
  // list. Nothing here moves the ball, so a test that calls only laser->Update() keeps the
  // position and velocity it gave.
  CBallAI* AddBall(Vector2F position, Vector2F velocity) {
    auto* sprite = new CLayeredSprite();
    sprite->SetPosition(position);
    sprite->RememberPosition();
    sprite->m_Velocity = velocity;
    auto* ball = new CBallAI();
    ball->Init(sprite, nullptr, false);
    m_Playfield.m_BallList.Add(sprite);
    return ball;
  }

  // A laser on a new ball, with the shot sequence of 8 frames.
  CBallPlugInBallLaser* AddLaser(CBallAI* ball, float delay = 1.0f, float centre = 180.0f, float range = 135.0f) {
    // The settings go in before AddPlugIn, because the tests read the fire chance, the shot speed
    // and the cone limits straight after it, with no other call in between.
    auto* laser = new CBallPlugInBallLaser();
    laser->m_AverageDelay = delay;
    laser->m_ConeCentre = centre;
    laser->m_ConeRange = range;
    laser->m_ShotSequence = ShotSequenceIndex();
    ball->AddPlugIn(laser);
    return laser;
  }

  // Finds the shot sequence by name and adds it only when the find gives a negative index, so
  // repeated calls give the same index and the catalog gets no second entry.
  static int32_t ShotSequenceIndex() {
    TestSequence("PF None");  // the catalog's "none" first
    CSequenceCatalog& catalog = GetSequenceList();
    if (catalog.VirtualArray_Find("PF Shot") < 0) catalog.AddEntry("PF Shot");
    return catalog.VirtualArray_Find("PF Shot");
  }

  static float Speed(Vector2F v) { return std::sqrt(v.x * v.x + v.y * v.y); }

  // The base fixture is set up first, so the load route set here is the one in force when a test
  // begins.
  void SetUp() override {
    PlayfieldTest::SetUp();
    // The shot sequence: 8 frames, one per direction.
    SetSequenceLoadRoute(&BuildShotSequence);
  }
  // Builds "PF Shot" itself and hands any other name to the shared recipe builder, so sequences
  // such as "PF None" still load while this route is set.
  static bool BuildShotSequence(CSequence* sequence, const char* folder, const char* fileName) {
    if (std::strcmp(fileName, "PF Shot") != 0) return playfieldtest::BuildRecipeSequence(sequence, folder, fileName);
    for (int32_t i = 0; i < 8; ++i) sequence->AddFrame(playfieldtest::MakeColourFrame(4, 4, 0xF800, 0xF800));
    sequence->SetFramesPerSecond(30.0f);
    return true;
  }
};

// ---------------------------------------------------------------------------
// The fire chance

TEST_F(BallLaserTest, TheFireChanceFollowsTheDelayAndDoublesWithEveryRefresh) {
  CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, 5.0f});
  CBallPlugInBallLaser* laser = AddLaser(ball);
  // A delay of 1 second at 60 ticks a second gives 1/60 per tick, and 500 pixels a second become
  // 500/60 a tick. The cone limits are centre minus and plus range: 180 - 135 = 45 and 180 + 135 =
  // 315.
  EXPECT_FLOAT_EQ(laser->m_FireChance, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(laser->m_SpeedPerTick, 500.0f / 60.0f);
  EXPECT_FLOAT_EQ(laser->m_ConeMinimum, 45.0f);
  EXPECT_FLOAT_EQ(laser->m_ConeMaximum, 315.0f);

  // The ball keeps its first laser and the second one only refreshes it: the count stays 1 and the
  // chance goes from 1/60 to 1/30.
  ball->AddPlugIn(new CBallPlugInBallLaser());  // the same power-up again
  ASSERT_EQ(ball->GetPlugInCount(), 1u);
  EXPECT_FLOAT_EQ(laser->m_FireChance, 1.0f / 30.0f);
  // Six more doublings multiply 1/30 by 64, about 2.13. A chance above 1 is kept as it is, and
  // later tests use this to make a laser fire on every tick.
  for (int i = 0; i < 6; ++i) laser->Refresh();
  EXPECT_FLOAT_EQ(laser->m_FireChance, 64.0f / 30.0f) << "no limit";

  // A clone of the prototype starts from its own delay again.
  CBallAI* other = AddBall({100.0f, 300.0f}, {0.0f, 5.0f});
  CBallPlugInBallLaser* fresh = AddLaser(other, 0.5f, 0.0f, 10.0f);
  EXPECT_FLOAT_EQ(fresh->m_FireChance, 1.0f / 30.0f);
  // The lower limit stays negative and is not wrapped to 350, so the minimum remains below the
  // maximum.
  EXPECT_FLOAT_EQ(fresh->m_ConeMinimum, -10.0f);
  EXPECT_FLOAT_EQ(fresh->m_ConeMaximum, 10.0f);
}

TEST_F(BallLaserTest, AShotComesExactlyWhenTheTicksDrawIsBelowTheChance) {
  for (int refreshes : {0, 1, 3}) {
    m_Playfield.m_ShotList.DeleteAll();
    m_Playfield.m_BallList.DeleteAll();
    CBallAI* ball = AddBall({300.0f, 300.0f}, {3.0f, 4.0f});
    CBallPlugInBallLaser* laser = AddLaser(ball, 0.25f);
    for (int i = 0; i < refreshes; ++i) laser->Refresh();
    // A delay of 0.25 seconds is 15 ticks, hence 1/15, and the shift doubles it once per refresh:
    // 3 refreshes give 8/15.
    const float chance = (1.0f / 15.0f) * static_cast<float>(1 << refreshes);
    int expected = 0;
    for (int tick = 0; tick < 600; ++tick) {
      // A copy of the generator shows the coming draw without using it up. It must be taken before
      // Update, and the test holds only while the fire draw is the first one Update makes in a
      // tick.
      CRandom peek = RandomGeneratorB();
      const bool fires = peek.GetFloatInRange(0.0f, 1.0f) < chance;
      const uint32_t before = m_Playfield.m_ShotList.Count();
      laser->Update();
      ASSERT_EQ(m_Playfield.m_ShotList.Count(), before + (fires ? 1u : 0u)) << refreshes << " tick " << tick;
      expected += fires ? 1 : 0;
    }
    // 600 ticks at 4 shots a second and more: the draws did fire.
    EXPECT_GT(expected, 0) << refreshes;
    EXPECT_EQ(m_Playfield.m_ShotList.Count(), static_cast<uint32_t>(expected)) << refreshes;
  }
}

TEST_F(BallLaserTest, ABallAtRestNeverFiresAndDrawsNothing) {
  CBallAI* ball = AddBall({300.0f, 540.0f}, {0.0f, 0.0f});
  CBallPlugInBallLaser* laser = AddLaser(ball);
  // Seven doublings take 1/60 to 128/60, so silence below can't be put down to an unlucky draw.
  for (int i = 0; i < 7; ++i) laser->Refresh();  // a chance above 1
  const CRandom before = RandomGeneratorB();
  // The limit itself counts as rest: a speed of exactly 1/60 doesn't fire. The last velocity has a
  // speed of about 0.0141, below 0.0167, though both its parts are non-zero.
  for (const Vector2F v : {Vector2F{0.0f, 0.0f}, Vector2F{0.0f, 1.0f / 60.0f}, Vector2F{-0.01f, 0.01f}}) {
    ball->GetSprite()->m_Velocity = v;
    laser->Update();
  }
  EXPECT_EQ(m_Playfield.m_ShotList.Count(), 0u);
  // Both copies give their next word. They match only if the generator stands where it stood
  // before the three updates.
  CRandom after = RandomGeneratorB();
  CRandom expected = before;
  EXPECT_EQ(after.NextWord(), expected.NextWord()) << "no draw was made";

  ball->GetSprite()->m_Velocity = {0.0f, 1.01f / 60.0f};
  laser->Update();
  EXPECT_EQ(m_Playfield.m_ShotList.Count(), 1u) << "just above one pixel a second it fires";
}

// ---------------------------------------------------------------------------
// The shot

TEST_F(BallLaserTest, AShotLeavesAlongTheConeFromTheBallsDirection) {
  struct Case {
    const char* name;
    float centre, range;
    Vector2F ball;
  };
  // Centre and range are degrees turned from the ball's own direction. With y pointing down, a
  // ball going right with a centre of 90 sends its shot down the screen.
  const Case cases[] = {
      {"straight along", 0.0f, 0.0f, {3.0f, 4.0f}},
      {"straight back", 180.0f, 0.0f, {3.0f, 4.0f}},
      {"a quarter turn clockwise", 90.0f, 0.0f, {5.0f, 0.0f}},
      {"default cone", 180.0f, 135.0f, {0.0f, -5.0f}},
  };
  for (const Case& c : cases) {
    for (int shot = 0; shot < 20; ++shot) {
      m_Playfield.m_ShotList.DeleteAll();
      m_Playfield.m_BallList.DeleteAll();
      CBallAI* ball = AddBall({300.4f, 200.6f}, c.ball);
      CBallPlugInBallLaser* laser = AddLaser(ball, 1.0f, c.centre, c.range);
      for (int i = 0; i < 7; ++i) laser->Refresh();  // fires every tick
      laser->Update();
      ASSERT_EQ(m_Playfield.m_ShotList.Count(), 1u) << c.name;
      auto* sprite = static_cast<CLayeredSprite*>(m_Playfield.m_ShotList.GetHead());
      ASSERT_NE(dynamic_cast<CShotBallLaser*>(sprite->GetAI()), nullptr);
      EXPECT_EQ(sprite->m_Position, (Vector2F{300.4f, 200.6f})) << c.name;
      // The exact position is kept, while the integer one is rounded to nearest: 300.4 gives 300
      // and 200.6 gives 201.
      EXPECT_EQ(sprite->m_IntPosition.x, 300);
      EXPECT_EQ(sprite->m_IntPosition.y, 201);
      EXPECT_FLOAT_EQ(sprite->m_Damping, 1.0f);
      EXPECT_EQ(sprite->m_Lifetime, CShotAI::kLifetimeTicks);
      const Vector2F u = sprite->m_Velocity;
      // The shot's speed doesn't depend on the ball's, which is 5 in each case here.
      EXPECT_NEAR(Speed(u), 500.0f / 60.0f, 1e-3f) << c.name;
      // The turn from the ball's direction, clockwise on the screen.
      const float turn = WrapAngle(std::atan2(u.y, u.x) - std::atan2(c.ball.y, c.ball.x));
      const float low = WrapAngle((c.centre - c.range) * kDegree);
      const float span = 2.0f * c.range * kDegree;
      // The turn is measured from the cone's lower edge, so a cone that spans angle zero needs no
      // special case. For the default cone a turn of 200 degrees gives 155, within the span of
      // 270, while a turn of 20 gives 335 and fails.
      const float into = WrapAngle(turn - low);
      // The second condition allows for rounding. With a range of 0, a turn a hair below the edge
      // wraps to just under a full circle instead of a small negative number.
      EXPECT_TRUE(into <= span + 2e-3f || into >= kTwoPi - 2e-3f) << c.name << ": turned " << turn / kDegree;
      if (c.range == 135.0f) {
        // The angle from the dot product has no sign, so one comparison covers both sides of the
        // ball's direction.
        const float offAxis = std::acos((u.x * c.ball.x + u.y * c.ball.y) / (Speed(u) * Speed(c.ball)));
        EXPECT_GE(offAxis, 45.0f * kDegree - 1e-3f) << "never within 45 degrees of the ball's way";
      }
    }
  }
}

TEST_F(BallLaserTest, AShotShowsTheFrameOfItsDirectionCounterClockwiseFromPlusX) {
  struct Case {
    const char* name;
    Vector2F velocity;
    int32_t frame;
  };
  // The frames agree with position times 8, rounded down. Down is a quarter turn: 1 - 1.5708 *
  // 0.15918498 is about 0.74995, times 8 about 5.9996, so frame 5.
  const Case cases[] = {
      {"just below +x", {1.0f, 0.01f}, 7},
      {"down", {0.0f, 1.0f}, 5},
      {"left", {-1.0f, 0.0f}, 3},
      {"up", {0.0f, -1.0f}, 1},
      {"just above +x", {1.0f, -0.01f}, 0},
      {"up and right", {1.0f, -1.2f}, 1},
      {"exactly +x: position 1 shows the last frame", {1.0f, 0.0f}, 7},
  };
  CSequence* sequence = GetSequenceList().GetItem(ShotSequenceIndex());
  for (const Case& c : cases) {
    const float position = CBallPlugInBallLaser::ShotLayerPosition(c.velocity);
    const float alpha = WrapAngle(std::atan2(c.velocity.y, c.velocity.x));
    // The factor is slightly larger than 1 / (2 * pi). That puts down, left and up just under a
    // frame boundary; with the exact value they would sit on it, and the expected frames could
    // change.
    EXPECT_FLOAT_EQ(position, 1.0f - alpha * 0.15918498f) << c.name;
    CSequenceCursor cursor;
    cursor.SetSequence(sequence);
    cursor.SetPosition(position);
    EXPECT_EQ(cursor.GetFrameIndex(), c.frame) << c.name;
  }

  // A fired shot's layer is set the same way.
  CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, 5.0f});
  CBallPlugInBallLaser* laser = AddLaser(ball, 1.0f, 0.0f, 0.0f);
  for (int i = 0; i < 7; ++i) laser->Refresh();
  laser->Update();
  auto* shot = static_cast<CLayeredSprite*>(m_Playfield.m_ShotList.GetHead());
  ASSERT_EQ(shot->GetLayerCount(), 1u);
  EXPECT_EQ(shot->GetLayer(0)->cursor.GetSequence(), sequence);
  EXPECT_EQ(shot->GetLayer(0)->cursor.GetFrameIndex(), 5) << "fired straight down";
}

TEST_F(BallLaserTest, AShotDiesBeyondThePlayAreaOfTheScoreboardLayoutInEveryLayout) {
  struct Case {
    Vector2F position;
    bool dies;
  };
  // The edges themselves are inside: x from 11 to 626 and y from 10 to 600 live, and a hundredth
  // of a pixel beyond dies.
  const Case cases[] = {
      {{626.0f, 300.0f}, false}, {{626.01f, 300.0f}, true}, {{11.0f, 300.0f}, false},  {{10.99f, 300.0f}, true},
      {{300.0f, 10.0f}, false},  {{300.0f, 9.99f}, true},   {{300.0f, 600.0f}, false}, {{300.0f, 600.01f}, true},
  };
  for (bool scoreboard : {true, false}) {
    m_Playfield.m_ShowScoreboard = scoreboard ? 1 : 0;
    for (const Case& c : cases) {
      auto* sprite = new CLayeredSprite();
      sprite->SetPosition(c.position);
      auto* shot = new CShotBallLaser();
      shot->Fire(sprite);
      ASSERT_EQ(m_Playfield.m_ShotList.GetTail(), sprite);
      // Update is called directly, without a move, so the edge check sees exactly the position of
      // the case.
      shot->Update(sprite, 0);
      EXPECT_EQ(sprite->IsDead(), c.dies) << c.position.x << "," << c.position.y;
    }
    m_Playfield.m_ShotList.UpdateAll();
  }

  // A shot fired at x 620 moving right is gone once it passes 626.
  auto* sprite = new CLayeredSprite();
  sprite->SetPosition({620.0f, 300.0f});
  (new CShotBallLaser())->Fire(sprite);
  sprite->m_Velocity = {4.0f, 0.0f};
  sprite->m_Damping = 1.0f;
  int moves = 0;
  // The cap of 10 moves ends the loop even if the shot is never flagged. The expected 3 means a
  // move checks the position the previous one left: 628 is reached by the second move and noticed
  // in the third.
  while (!sprite->IsDead() && moves < 10) {
    sprite->Move();
    ++moves;
  }
  EXPECT_EQ(moves, 3) << "624, 628, then flagged";
}

TEST_F(BallLaserTest, AShotHitsABrickFromWhereItCameAndFliesOnThroughOneThatLetsItPass) {
  bricktest::CFakeBrick* brick = bricktest::AddFakeBrick(m_Playfield.m_BrickList, {320.0f, 200.0f});

  auto* sprite = new CLayeredSprite();
  sprite->SetPosition({300.0f, 300.0f});
  auto* shot = new CShotBallLaser();
  shot->Fire(sprite);
  sprite->m_Velocity = {3.0f, -4.0f};
  EXPECT_EQ(shot->GetSprite(), sprite);
  EXPECT_FLOAT_EQ(shot->GetDamage(), 1.0f);

  // A brick that lets the shot pass records no hit, and the shot stays alive for the second call.
  brick->passes = true;
  shot->HitBrick(brick);
  EXPECT_TRUE(brick->hits.empty());
  EXPECT_FALSE(sprite->IsDead()) << "flies on";

  brick->passes = false;
  shot->HitBrick(brick);
  ASSERT_EQ(brick->hits.size(), 1u);
  EXPECT_EQ(brick->hits[0].hitter, shot);
  // The normal is the shot's velocity reversed and scaled to length 1: (3, -4) has length 5,
  // giving (-0.6, 0.8). Where the brick stands relative to the shot plays no part.
  EXPECT_NEAR(brick->hits[0].normal.x, -0.6f, 1e-6f);
  EXPECT_NEAR(brick->hits[0].normal.y, 0.8f, 1e-6f);
  EXPECT_TRUE(sprite->IsDead());

  // Balls and sprites that carry no brick are left alone.
  auto* other = new CLayeredSprite();
  other->SetPosition({100.0f, 300.0f});
  auto* second = new CShotBallLaser();
  second->Fire(other);
  // The ball lies exactly on the shot, yet neither the shot's life nor the ball's velocity may
  // change.
  CBallAI* ball = AddBall({100.0f, 300.0f}, {0.0f, 5.0f});
  second->HitBall(ball);
  // The ball's sprite stands in the brick's place here, and the next call passes a null brick;
  // both must leave the shot alive.
  CPlayfield::OnShotTouchBrick(other, ball->GetSprite(), nullptr);
  second->HitBrick(nullptr);
  EXPECT_FALSE(other->IsDead());
  EXPECT_EQ(ball->GetSprite()->m_Velocity, (Vector2F{0.0f, 5.0f}));
}

}  // namespace balllasertest
