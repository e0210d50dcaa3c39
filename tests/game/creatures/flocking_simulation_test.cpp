// The flock: placement, the neighbour rule, the turn limit, the pulls home
// and up, and the bound on the number of boids.
#include "game/creatures/flocking_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/math/fast_math.h"
#include "foundation/system/random.h"
#include "graphics/frame/frame.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/property.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace {

using playfieldtest::PlayfieldTest;

constexpr float kTick = 1.0f / 90.0f;

float TurnBetween(float from, float to) {
  float d = to - from;
  while (d > kPi) d -= kTwoPi;
  while (d < -kPi) d += kTwoPi;
  return d;
}

// The number of draws GetRandom gave since `before` was copied from it.
int DrawsSince(CRandom before) {
  const uint32_t next = GetRandom().NextWord();
  for (int n = 0; n < 64; ++n)
    if (before.NextWord() == next) return n;
  return -1;
}

class FlockTest : public PlayfieldTest {
 protected:
  // A flock of the given boids; the screen 600 high.
  static std::unique_ptr<CFlockingSimulation> Flock(std::initializer_list<CFlockingSimulation::Boid> boids) {
    auto flock = std::make_unique<CFlockingSimulation>();
    flock->SetScreenHeight(600);
    flock->GetBoids().assign(boids);
    return flock;
  }
};

TEST_F(FlockTest, ANewFlockStartsAroundItsCentreAtItsSpeed) {
  CFlockingSimulation flock;
  ASSERT_EQ(flock.GetBoids().size(), 20u);
  for (const auto& boid : flock.GetBoids()) {
    const float dx = boid.x - 400.0f, dy = boid.y - 300.0f;
    EXPECT_LE(std::sqrt(dx * dx + dy * dy), 301.0f);
    EXPECT_GE(boid.speed, 125.0f * 0.85f);
    EXPECT_LT(boid.speed, 125.0f * 1.25f);
    EXPECT_GE(boid.heading, 0.0f);
    EXPECT_LT(boid.heading, kTwoPi);
  }
  CProperty* velocity = CFlockingSimulation::SGetClassInfo()->FindProperty("Velocity");
  velocity->FromString(&flock, CString("10"), nullptr);
  for (const auto& boid : flock.GetBoids()) EXPECT_LT(boid.speed, 12.5f);
}

TEST_F(FlockTest, TheNumberOfBoidsIsHeldToAThousand) {
  CFlockingSimulation flock;
  CProperty* count = CFlockingSimulation::SGetClassInfo()->FindProperty("Num Boids");
  struct Case {
    const char* text;
    size_t boids;
  };
  for (const Case& c : {Case{"3", 3}, Case{"0", 0}, Case{"-5", 0}, Case{"1000", 1000}, Case{"5000000", 1000}}) {
    count->FromString(&flock, CString(c.text), nullptr);
    EXPECT_EQ(flock.GetBoids().size(), c.boids) << c.text;
    EXPECT_EQ(flock.m_NumBoids, static_cast<int32_t>(c.boids)) << c.text;
  }
}

TEST_F(FlockTest, ALoneBoidTurnsAtMostTheTurningRatePerTick) {
  auto flock = Flock({{400.0f, 300.0f, 1.0f, 0.0f, 1.0f}});
  flock->m_TurningRate = kHalfPi;  // 1 degree per tick at 1/90 s
  const float limit = kHalfPi * kTick;
  float largest = 0.0f;
  for (int i = 0; i < 200; ++i) {
    const float before = flock->GetBoids()[0].heading;
    const CRandom random = GetRandom();
    flock->Update(kTick);
    EXPECT_EQ(DrawsSince(random), 1) << "without neighbours a new desired heading is drawn";
    const float turn = std::fabs(TurnBetween(before, flock->GetBoids()[0].heading));
    EXPECT_LE(turn, limit * 1.0001f) << i;
    largest = std::max(largest, turn);
  }
  EXPECT_GT(largest, limit * 0.99f) << "random headings far away are turned to at full rate";
}

TEST_F(FlockTest, OnlyBoidsAtAnotherPlaceWithinSightAreNeighbours) {
  // Face to face, 10 pixels apart: each sees the other, so nobody draws.
  auto facing = Flock({{400.0f, 300.0f, 0.0f, 0.0f, 0.0f}, {410.0f, 300.0f, kPi, 0.0f, kPi}});
  CRandom random = GetRandom();
  facing->Update(kTick);
  EXPECT_EQ(DrawsSince(random), 0);

  // Back to back: outside each other's 105 degrees.
  auto apart = Flock({{400.0f, 300.0f, kPi, 0.0f, kPi}, {410.0f, 300.0f, 0.0f, 0.0f, 0.0f}});
  random = GetRandom();
  apart->Update(kTick);
  EXPECT_EQ(DrawsSince(random), 2);

  // Exactly on top of each other: not a neighbour either.
  auto stacked = Flock({{400.0f, 300.0f, 0.0f, 0.0f, 0.0f}, {400.0f, 300.0f, 0.0f, 0.0f, 0.0f}});
  random = GetRandom();
  stacked->Update(kTick);
  EXPECT_EQ(DrawsSince(random), 2);

  // Too far (50 pixels or more).
  auto far = Flock({{400.0f, 300.0f, 0.0f, 0.0f, 0.0f}, {450.0f, 300.0f, kPi, 0.0f, kPi}});
  random = GetRandom();
  far->Update(kTick);
  EXPECT_EQ(DrawsSince(random), 2);
}

TEST_F(FlockTest, ATooCloseNeighbourIsAvoided) {
  // The second boid sits 4 pixels ahead (too close: 0.5 x 20 = 10), the
  // first turns away from it, to the left or right as its mean heading adds.
  auto flock = Flock({{400.0f, 300.0f, 0.0f, 0.0f, 0.0f}, {404.0f, 301.0f, 0.0f, 0.0f, 0.0f}});
  flock->m_TurningRate = 31.0f;
  flock->Update(kTick);
  const float heading = flock->GetBoids()[0].heading;
  EXPECT_GT(std::fabs(TurnBetween(0.0f, heading)), 0.3f) << heading;
}

TEST_F(FlockTest, StraysTurnHomeAndLowBoidsTurnUp) {
  // Far right of the centre, heading right: it turns toward the centre (pi).
  auto stray = Flock({{750.0f, 300.0f, 0.0f, 0.0f, 0.0f}});
  stray->m_TurningRate = 31.0f;
  stray->Update(0.2f);  // long enough to turn all the way
  EXPECT_NEAR(stray->GetBoids()[0].heading, kPi, 0.01f);

  // Below the bottom line (600 - 100) it heads straight up.
  auto low = Flock({{400.0f, 550.0f, 0.0f, 0.0f, 0.0f}});
  low->m_TurningRate = 31.0f;
  low->Update(0.2f);
  EXPECT_NEAR(low->GetBoids()[0].heading, 3.0f * kHalfPi, 0.01f);

  // A bottom distance beyond the height uses the whole height.
  auto whole = Flock({{400.0f, 550.0f, 0.0f, 0.0f, 0.0f}});
  whole->m_MinDistanceFromBottom = 700;
  whole->m_TurningRate = 0.0f;
  whole->Update(kTick);
  EXPECT_EQ(whole->GetBoids()[0].heading, 0.0f);
}

TEST_F(FlockTest, ActivationDecidesWhetherTheFlockRunsInPlay) {
  CFlockingSimulationAI off;
  off.m_IsActiveProbability = 0.0f;
  off.m_Flock.SetScreenHeight(600);
  CLayeredSprite sprite;
  off.OnAttach(&sprite);
  EXPECT_FALSE(off.IsActive());
  // The first boid in the middle of the screen heading right, so the step
  // below moves it sideways and it stays on the target whatever the random
  // generator gave the flock.
  off.m_Flock.GetBoids()[0] = {400.0f, 300.0f, 0.0f, 125.0f, 0.0f};
  const float x = off.m_Flock.GetBoids()[0].x;
  off.Update(&sprite, 0);
  EXPECT_EQ(off.m_Flock.GetBoids()[0].x, x);
  CFrame target;
  target.Create(800, 600, 16);
  off.DrawOverlay(nullptr, target);  // the editor preview runs anyway (line figures: no sequence)
  EXPECT_NE(off.m_Flock.GetBoids()[0].x, x);
  const auto& boid = off.m_Flock.GetBoids()[0];
  EXPECT_TRUE(target.IsPixelSet(RoundToInt(boid.x), RoundToInt(boid.y)));

  CFlockingSimulationAI on;
  on.OnAttach(&sprite);
  EXPECT_TRUE(on.IsActive());
  EXPECT_FLOAT_EQ(sprite.m_Damping, 1.0f);
}

TEST_F(FlockTest, ALoadedFlockKeepsTheSpelledPropertyName) {
  const std::string text =
      "CFlockingSimulationAI\r\n{\r\n\tFlacking Simulation Generator=CFlockingSimulation\r\n\t{\r\n"
      "\t\tNum Boids=7\r\n\t\tCenter Position=100,120\r\n\t}\r\n\tIs Active Probability=0.25\r\n}\r\n";
  std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  auto* behaviour = dynamic_cast<CFlockingSimulationAI*>(object.get());
  ASSERT_NE(behaviour, nullptr);
  EXPECT_EQ(behaviour->m_Flock.GetBoids().size(), 7u);
  EXPECT_EQ(behaviour->m_Flock.m_CenterPosition.x, 100);
  EXPECT_FLOAT_EQ(behaviour->m_IsActiveProbability, 0.25f);
}

}  // namespace
