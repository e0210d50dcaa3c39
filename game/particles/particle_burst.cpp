/*
 * Plans a burst of particles as plain data, then turns each planned particle into a sprite in a
 * list. The plan fixes the burst size, deals a type to each particle, and draws its place, speed
 * and playback factor; the spawning step uses no random values. This split lets a burst be
 * computed without touching a sprite list. Random draws follow a fixed order, on which repeatable
 * bursts depend.
 */
#include "game/particles/particle_burst.h"

#include <cmath>

#include "foundation/math/fast_math.h"
#include "foundation/system/random.h"
#include "game/sprites/behaviours/sprite_ai.h"
#include "game/sprites/sprite.h"
#include "game/sprites/sprite_list.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"

namespace {

constexpr int32_t kCrowdedEffects = 500;
constexpr double kShrinkPerEffect = 0.002;
// A damaged or hostile file may ask for billions of particles per burst.
constexpr int32_t kMaxParticlesPerBurst = 10000;
// A cone this wide or wider counts as every direction.
constexpr float kAllDirectionsCone = 6.2657323f;
constexpr float kTicksPerSecond = 60.0f;

int64_t WeightOf(const CParticleType& type) { return type.m_Weight > 0 ? type.m_Weight : 0; }

}  // namespace

CSequence* LookUpParticleSequence(int32_t index) {
  // Index 0 is the catalog's "!None" entry; negative ones name nothing.
  if (index <= 0) return nullptr;
  CSequenceCatalog& list = GetSequenceList();
  // Negative indexes are already gone, so the cast cannot turn one into a large valid-looking
  // number.
  if (static_cast<uint32_t>(index) >= list.GetCount()) return nullptr;
  return list.GetItem(index);
}

int32_t GetParticleBurstSize(int32_t particles, int32_t liveEffects) {
  // The cap comes before the crowding scale, so a huge request shrinks from 10000.
  if (particles > kMaxParticlesPerBurst) particles = kMaxParticlesPerBurst;
  if (liveEffects <= kCrowdedEffects) return particles;
  // 40 particles with 750 live effects give 0.5 x 40 = 20. At 1100 the scale is -0.2 and the
  // result -8, which DealParticleTypes treats as no particles.
  const double scale = 1.0 - static_cast<double>(liveEffects - kCrowdedEffects) * kShrinkPerEffect;
  return static_cast<int32_t>(std::lround(scale * particles));
}

std::vector<uint32_t> DealParticleTypes(const CParticleTypeArray& types, int32_t count) {
  std::vector<uint32_t> dealt;
  int64_t total = 0;
  for (uint32_t i = 0; i < types.GetCount(); ++i) total += WeightOf(types[i]);
  if (count <= 0 || total <= 0) return dealt;
  dealt.reserve(static_cast<size_t>(count));

  // running / total < k / count, compared as running x count < k x total.
  int64_t running = 0;
  int64_t current = -1;
  const int64_t last = static_cast<int64_t>(types.GetCount()) - 1;
  for (int64_t k = 1; k <= count; ++k) {
    // Weights 1 and 3 with a count of 4 deal 0, 1, 1, 1. Types of weight 0 are passed over, as
    // they add nothing to the running sum. The total is positive, so the first round moves current
    // off -1 before it is used as an index.
    while (running * count < k * total && current < last) {
      ++current;
      running += WeightOf(types[static_cast<uint32_t>(current)]);
    }
    dealt.push_back(static_cast<uint32_t>(current));
  }
  return dealt;
}

std::vector<ParticleSpawn> PlanParticleBurst(const CParticleGeneratorInfo& generator, const ParticleBurstPlace& place,
                                             int32_t liveEffects, CRandom& random, const CParticleTypeArray* types,
                                             const ParticleSequenceLookup& lookUp) {
  std::vector<ParticleSpawn> burst;
  const CParticleTypeArray& kinds = types ? *types : generator.m_ParticleTypes;
  const int32_t count = GetParticleBurstSize(generator.m_Particles, liveEffects);
  const std::vector<uint32_t> dealt = DealParticleTypes(kinds, count);
  const float speed = generator.m_Velocity / kTicksPerSecond;
  const float cone = generator.m_ConeAngle;

  for (uint32_t typeIndex : dealt) {
    CSequence* sequence = lookUp ? lookUp(kinds[typeIndex].m_Sequence) : nullptr;
    // The particle is dropped and not dealt again, so a burst can be smaller than its count.
    if (!sequence || sequence->GetFrameCount() == 0) continue;

    ParticleSpawn particle;
    particle.sequence = sequence;
    particle.typeIndex = typeIndex;
    // Adding, removing or swapping a draw from here on changes the rest of the burst for the same
    // random state.
    particle.playbackFactor = random.GetFloatInRange(0.75f, 1.25f);

    Vector2F offset{0.0f, 0.0f};
    if (place.mode == EParticleSpread::kRing) {
      const float radius = random.GetFloatInRange(0.0f, place.spread);
      const float theta = random.GetFloatInRange(0.0f, kTwoPi);
      float sine = 0.0f, cosine = 0.0f;
      FastSinCos(theta, &sine, &cosine);
      offset = {radius * cosine, radius * sine};
    } else {
      // Two statements fix which axis draws first; as arguments of one call, their order would be
      // unspecified.
      offset.x = random.GetFloatInRange(-place.spread, place.spread);
      offset.y = random.GetFloatInRange(-place.halfHeight, place.halfHeight);
    }
    particle.position = {place.centre.x + offset.x, place.centre.y + offset.y};

    if (speed > 0.0f) {
      // A speed of 120 per second is 2 per tick, so the result lies between 1.5 and 2.5.
      const float magnitude = random.GetFloatInRange(0.75f, 1.25f) * speed;
      if (cone >= kAllDirectionsCone) {
        const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        // The test avoids dividing by zero. Offset (3, 4) has length 5, so magnitude 2 gives
        // velocity (1.2, 1.6).
        if (length > 0.0f) particle.velocity = {offset.x / length * magnitude, offset.y / length * magnitude};
      } else {
        // Taking off half the cone centres it on the angle: a cone of 1 gives -0.5 to 0.5 around
        // it.
        const float direction = place.angle + random.GetFloatInRange(0.0f, cone) - cone / 2.0f;
        float sine = 0.0f, cosine = 0.0f;
        FastSinCos(direction, &sine, &cosine);
        particle.velocity = {cosine * magnitude, sine * magnitude};
      }
    }
    burst.push_back(particle);
  }
  return burst;
}

CSprite* SpawnParticleSprite(const ParticleSpawn& particle, CSpriteList& list) {
  auto* sprite = new CSprite;
  sprite->SetPosition(particle.position);
  sprite->m_Velocity = particle.velocity;
  sprite->SetSequence(particle.sequence);
  // Without a blit type in the sequence, the sprite keeps the one it was built with.
  if (BlitType* blitType = particle.sequence->GetBlitType()) sprite->m_BlitType = blitType;
  // Frames per tick: a rate of 30 with factor 1 advances half a frame each tick.
  const float step = particle.playbackFactor * particle.sequence->GetFrameRate() / kTicksPerSecond;
  sprite->AttachAI(new CAnimateOnceAI(step));
  return list.Add(sprite);
}

int32_t EmitParticleBurst(const CParticleGeneratorInfo& generator, const ParticleBurstPlace& place, int32_t liveEffects,
                          CRandom& random, CSpriteList& list, const CParticleTypeArray* types,
                          const ParticleSequenceLookup& lookUp) {
  // The whole plan is made before the first sprite is added, so the burst's own sprites do not
  // count towards crowding.
  const std::vector<ParticleSpawn> burst = PlanParticleBurst(generator, place, liveEffects, random, types, lookUp);
  for (const ParticleSpawn& particle : burst) SpawnParticleSprite(particle, list);
  return static_cast<int32_t>(burst.size());
}
