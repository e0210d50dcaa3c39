// Particle bursts: dealing types by weight, the crowd limit, the random
// placement and aim of particles (repeatable from a seed), and the effect
// sprites they become.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/system/random.h"
#include "game/particles/particle_burst.h"
#include "game/sprites/behaviours/sprite_ai.h"
#include "game/sprites/sprite.h"
#include "game/sprites/sprite_list.h"
#include "graphics/sequences/sequence.h"
#include "objects/classes/class_info.h"
#include "objects/properties/compound/array_properties.h"
#include "tests/game/sprites/sprite_fixtures.h"

namespace {

using spritetest::MakeSequence;

// The generator under test and a small sequence table shared by the cases. SetTypes fills the
// generator's types, LookUp turns their sequence indexes into pointers, and Plan runs the planner
// on both without making any sprites.
class ParticleBurstTest : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    // Construction leaves the fields empty, so the defaults are set here. Cases that set no cone
    // angle rely on the full circle this gives.
    m_Generator.ResetToDefaults();
    m_Sequences.push_back(nullptr);  // index 0: "!None"
    for (int i = 0; i < 3; ++i) {
      // Six frames at 30 per second play for 0.2 s, which is 12 ticks at 60 per second. The
      // lifetime case below counts on this.
      CSequence* sequence = MakeSequence(6);
      sequence->SetFramesPerSecond(30.0f);
      m_Sequences.push_back(sequence);
    }
    m_Sequences.push_back(new CSequence);  // 4: no frames
  }
  void TearDown() override {
    // The fixture owns the sequences. Sprites point to them, so a sprite list must be gone before
    // this runs, as the local lists in the cases are. Deleting the null entry at index 0 does
    // nothing.
    for (CSequence* sequence : m_Sequences) delete sequence;
  }

  // Types with the weights; type i plays sequence i + 1 unless `sequences`
  // says otherwise.
  void SetTypes(std::vector<int32_t> weights, std::vector<int32_t> sequences = {}) {
    auto* types =
        static_cast<CObjectArrayProperty*>(CParticleGeneratorInfo::SGetClassInfo()->FindProperty("Particle Types"));
    // Shrinking to zero first keeps elements of an earlier call from being carried over into the
    // new set.
    types->SetCount(&m_Generator, 0);
    types->SetCount(&m_Generator, static_cast<uint32_t>(weights.size()));
    for (size_t i = 0; i < weights.size(); ++i) {
      auto& type = m_Generator.m_ParticleTypes[static_cast<uint32_t>(i)];
      type.m_Weight = weights[i];
      // The default runs 1, 2, 3, 1 and so on, which never reaches the frameless sequence 4. A
      // list passed in must be at least as long as the weights, since it is indexed without a
      // check.
      type.m_Sequence = sequences.empty() ? static_cast<int32_t>(i % 3) + 1 : sequences[i];
    }
  }
  ParticleSequenceLookup LookUp() {
    // An index outside the table gives null, the same answer as index 0. The function captures the
    // fixture and must not outlive it.
    return [this](int32_t index) -> CSequence* {
      return index >= 0 && index < static_cast<int32_t>(m_Sequences.size()) ? m_Sequences[index] : nullptr;
    };
  }
  std::vector<ParticleSpawn> Plan(const ParticleBurstPlace& place, int32_t seed, int32_t live = 0) {
    // A new random source for each call makes the result depend on the arguments and the generator
    // alone, so equal seeds can be compared.
    CRandom random(seed);
    return PlanParticleBurst(m_Generator, place, live, random, nullptr, LookUp());
  }

  CParticleGeneratorInfo m_Generator;
  std::vector<CSequence*> m_Sequences;
};

TEST_F(ParticleBurstTest, TypesAreDealtInOrderByWeight) {
  struct Case {
    std::vector<int32_t> weights;
    int32_t particles;
    std::vector<uint32_t> dealt;
  };
  // The expected lists match running totals of the shares, rounded down. Four equal weights and 3
  // particles give totals 0.75, 1.5, 2.25 and 3, so type 0 gets none and the others get one each.
  // Weights 10 and 30 with 4 particles give totals 1 and 4, so one and three.
  const Case cases[] = {
      {{10, 30}, 4, {0, 1, 1, 1}},
      {{10, 10}, 4, {0, 0, 1, 1}},
      {{1, 1, 1, 1}, 3, {1, 2, 3}},  // the first type's share never reaches a whole particle
      {{1, 2}, 3, {0, 1, 1}},
      {{1, 1, 1}, 3, {0, 1, 2}},  // exact thirds do not tip over
      {{0, 5}, 2, {1, 1}},        // a zero weight takes no particle
      {{-5, 5}, 2, {1, 1}},       // nor does a negative one
      {{10}, 0, {}},
      {{0, 0}, 4, {}},  // no weight at all: nothing
      {{}, 4, {}},
  };
  for (const Case& c : cases) {
    SetTypes(c.weights);
    EXPECT_EQ(DealParticleTypes(m_Generator.m_ParticleTypes, c.particles), c.dealt)
        << c.weights.size() << " types, " << c.particles << " particles";
  }
}

TEST_F(ParticleBurstTest, BurstsShrinkWhileTheScreenIsCrowded) {
  struct Case {
    int32_t particles, live, size;
  };
  // Up to 500 live particles the burst is whole; beyond that it is scaled by (1000 - live) / 500.
  // At 750 that is half of 10, at 999 it is 0.02 and rounds to 0, and at 1500 the factor is -1, so
  // the size itself can be negative.
  const Case cases[] = {
      {10, 0, 10},   {10, 500, 10},          {10, 750, 5}, {10, 999, 0},
      {10, 1000, 0}, {10, 1500, -10},        {4, 600, 3},  // 3.2 rounds to 3
      {0, 0, 0},     {2000000000, 0, 10000},               // a damaged file's count is held
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetParticleBurstSize(c.particles, c.live), c.size) << c.particles << " at " << c.live;
  }
  SetTypes({10});
  m_Generator.m_Particles = 10;
  // The single type has a framed sequence, so no dealt particle is dropped and the burst has
  // exactly the reduced size.
  EXPECT_EQ(Plan({}, 1, 750).size(), 5u);
  EXPECT_TRUE(Plan({}, 1, 1000).empty());
}

TEST_F(ParticleBurstTest, TypesWithoutAFramedSequenceMakeNothing) {
  // Weights 10, 30 deal one particle to the first type and three to the
  // second; the first has no sequence, then one without frames.
  m_Generator.m_Particles = 4;
  // Indexes -1 and 99 lie outside the table, so the lookup returns null for them too.
  for (int32_t empty : {0, 4, -1, 99}) {
    SetTypes({10, 30}, {empty, 2});
    const std::vector<ParticleSpawn> burst = Plan({}, 7);
    // The particle dealt to the first type is lost, not handed to the second: three come out of
    // four.
    ASSERT_EQ(burst.size(), 3u) << empty;
    for (const ParticleSpawn& particle : burst) {
      EXPECT_EQ(particle.typeIndex, 1u);
      EXPECT_EQ(particle.sequence, m_Sequences[2]);
    }
  }
  // The brick's own types replace the generator's.
  SetTypes({10});
  CParticleGeneratorInfo brick;
  auto* types =
      static_cast<CObjectArrayProperty*>(CParticleGeneratorInfo::SGetClassInfo()->FindProperty("Particle Types"));
  // The property belongs to the class, so the same object resizes the array of any generator, here
  // the brick's.
  types->SetCount(&brick, 1);
  brick.m_ParticleTypes[0].m_Weight = 1;
  brick.m_ParticleTypes[0].m_Sequence = 3;
  CRandom random(3);
  // Only the type array is taken from the brick. The count of 4 still comes from m_Generator, as
  // the brick's own particle count was never set.
  const auto burst = PlanParticleBurst(m_Generator, {}, 0, random, &brick.m_ParticleTypes, LookUp());
  ASSERT_EQ(burst.size(), 4u);
  EXPECT_EQ(burst[0].sequence, m_Sequences[3]);
}

// Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different, and a
// not-a-number equals itself when its bits agree.
bool SameBits(const ParticleSpawn& a, const ParticleSpawn& b) {
  return a.sequence == b.sequence && a.typeIndex == b.typeIndex &&
         std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
         std::memcmp(&a.velocity, &b.velocity, sizeof a.velocity) == 0 &&
         std::memcmp(&a.playbackFactor, &b.playbackFactor, sizeof(float)) == 0;
}

TEST_F(ParticleBurstTest, ASeedGivesTheSameBurstBitForBit) {
  SetTypes({10, 20, 30});
  m_Generator.m_Particles = 40;
  m_Generator.m_Velocity = 90.0f;
  m_Generator.m_ConeAngle = 1.0f;
  const ParticleBurstPlace place{{100.0f, 50.0f}, EParticleSpread::kArea, 19.75f, 11.0f, 0.5f};

  const std::vector<ParticleSpawn> first = Plan(place, 4242);
  const std::vector<ParticleSpawn> second = Plan(place, 4242);
  const std::vector<ParticleSpawn> other = Plan(place, 4243);
  ASSERT_EQ(first.size(), 40u);
  ASSERT_EQ(second.size(), first.size());
  ASSERT_EQ(other.size(), first.size());
  bool anyDifferent = false;
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_TRUE(SameBits(first[i], second[i])) << i;
    // One differing particle is enough, since single draws of two seeds may agree by chance.
    anyDifferent = anyDifferent || !SameBits(first[i], other[i]);
  }
  EXPECT_TRUE(anyDifferent);

  // The draws stay inside their ranges.
  const float speed = 90.0f / 60.0f;
  for (const ParticleSpawn& particle : first) {
    EXPECT_GE(particle.playbackFactor, 0.75f);
    EXPECT_LE(particle.playbackFactor, 1.25f);
    EXPECT_LE(std::fabs(particle.position.x - 100.0f), 19.75f);
    EXPECT_LE(std::fabs(particle.position.y - 50.0f), 11.0f);
    const float length = std::hypot(particle.velocity.x, particle.velocity.y);
    EXPECT_GE(length, 0.75f * speed - 0.02f);
    EXPECT_LE(length, 1.25f * speed + 0.02f);
    const float direction = std::atan2(particle.velocity.y, particle.velocity.x);
    // The cone of 1 radian is centred on the direction 0.5, so the angles run from 0 to 1. That is
    // far from the jump of atan2 at pi, so a plain comparison works.
    EXPECT_GE(direction, 0.5f - 0.5f - 0.01f);
    EXPECT_LE(direction, 0.5f + 0.5f + 0.01f);
  }
}

TEST_F(ParticleBurstTest, AFullConeSendsParticlesAwayFromTheCentre) {
  SetTypes({10});
  m_Generator.m_Particles = 30;
  m_Generator.m_Velocity = 60.0f;  // one pixel per tick
  const ParticleBurstPlace ring{{0.0f, 0.0f}, EParticleSpread::kRing, 8.0f, 0.0f, 0.0f};
  for (const ParticleSpawn& particle : Plan(ring, 11)) {
    const float radius = std::hypot(particle.position.x, particle.position.y);
    EXPECT_LE(radius, 8.0f + 0.05f);
    // A particle at the centre has no outward direction, and its radius would be a divisor near
    // zero below.
    if (radius < 1e-3f) continue;
    // Parallel to the offset from the centre, pointing outwards.
    const float along = (particle.velocity.x * particle.position.x + particle.velocity.y * particle.position.y) /
                        (radius * std::hypot(particle.velocity.x, particle.velocity.y));
    EXPECT_NEAR(along, 1.0f, 1e-4f);
  }

  // Sparks on a surface start at the centre: no offset, so no motion; and
  // a generator without speed sends nothing anywhere.
  const ParticleBurstPlace point{{5.0f, 5.0f}, EParticleSpread::kRing, 0.0f, 0.0f, 0.0f};
  for (const ParticleSpawn& particle : Plan(point, 11)) EXPECT_EQ(particle.velocity, (Vector2F{0.0f, 0.0f}));
  m_Generator.m_Velocity = 0.0f;
  // With a narrow cone the direction no longer comes from the offset, so it is the zero speed that
  // keeps these particles still.
  m_Generator.m_ConeAngle = 0.5f;
  for (const ParticleSpawn& particle : Plan(ring, 12)) EXPECT_EQ(particle.velocity, (Vector2F{0.0f, 0.0f}));
}

TEST_F(ParticleBurstTest, ParticlesFlyAndDieAfterTheirAnimation) {
  SetTypes({10});
  m_Generator.m_Particles = 5;
  m_Generator.m_Velocity = 120.0f;
  CSpriteList list;
  CRandom random(99);
  const ParticleBurstPlace place{{200.0f, 100.0f}, EParticleSpread::kArea, 4.0f, 4.0f, 0.0f};
  ASSERT_EQ(EmitParticleBurst(m_Generator, place, 0, random, list, nullptr, LookUp()), 5);
  ASSERT_EQ(list.Count(), 5u);

  // Six frames at 30 per second, times a factor in [0.75, 1.25]: each
  // particle lives 2 * 6 / factor ticks, between 9.6 and 16.
  std::vector<Vector2F> start;
  for (CSprite* sprite = list.GetHead(); sprite; sprite = sprite->m_Next) {
    EXPECT_EQ(sprite->m_Sequence, m_Sequences[1]);
    ASSERT_NE(sprite->GetAI(), nullptr);
    const auto* animate = dynamic_cast<const CAnimateOnceAI*>(sprite->GetAI());
    ASSERT_NE(animate, nullptr);
    // 30 frames per second over 60 ticks is half a frame per tick, before the random factor.
    EXPECT_GE(animate->GetStep(), 0.75f * 0.5f);
    EXPECT_LE(animate->GetStep(), 1.25f * 0.5f);
    start.push_back(sprite->m_Position);
  }
  list.UpdateAll();
  size_t i = 0;
  for (CSprite* sprite = list.GetHead(); sprite; sprite = sprite->m_Next, ++i) {
    // At 120 pixels per second a particle moves at least 1.5 pixels per tick. Matching by index
    // works because no sprite can leave in the first update: the shortest life is 9.6 ticks.
    EXPECT_NE(sprite->m_Position, start[i]);
  }
  // The update above already counts as the first tick. The limit of 100 ends the loop if a sprite
  // never leaves.
  int ticks = 1;
  while (!list.IsEmpty() && ticks < 100) {
    list.UpdateAll();
    ++ticks;
  }
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_GE(ticks, 9);
  EXPECT_LE(ticks, 17);
}

TEST_F(ParticleBurstTest, OddValuesFromADamagedFileStayHarmless) {
  // Binary files are not held to the editor's ranges: not-a-number and
  // infinite speeds and cones, negative spreads and counts.
  const float nan = std::nanf("");
  const float inf = INFINITY;
  struct Case {
    int32_t particles;
    float velocity, cone, spread;
  };
  const Case cases[] = {
      {8, nan, 1.0f, 5.0f},     {8, 60.0f, nan, 5.0f},   {8, inf, 1.0f, 5.0f},   {8, 60.0f, inf, 5.0f},
      {8, -60.0f, 1.0f, -5.0f}, {-8, 60.0f, 1.0f, 5.0f}, {8, 60.0f, -1.0f, nan},
  };
  SetTypes({10, 10});
  for (const Case& c : cases) {
    m_Generator.m_Particles = c.particles;
    m_Generator.m_Velocity = c.velocity;
    m_Generator.m_ConeAngle = c.cone;
    CSpriteList list;
    CRandom random(5);
    const ParticleBurstPlace place{{50.0f, 50.0f}, EParticleSpread::kArea, c.spread, c.spread, 0.0f};
    const int32_t made = EmitParticleBurst(m_Generator, place, 0, random, list, nullptr, LookUp());
    // Odd speeds, cones and spreads do not reduce the number made; a negative count makes none.
    EXPECT_EQ(made, c.particles > 0 ? c.particles : 0);
    // The longest animation takes 16 ticks, so 30 are enough for every sprite to leave, whatever
    // its position or speed has become.
    for (int tick = 0; tick < 30 && !list.IsEmpty(); ++tick) list.UpdateAll();
    EXPECT_TRUE(list.IsEmpty());
  }
}

}  // namespace
