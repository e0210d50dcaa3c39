// Particle bursts: what one emission of a particle generator makes, and the
// effect sprite each particle becomes.
//
// Model
// - PlanParticleBurst turns a generator (or a brick's own break types) and
//   a place into a list of particles to spawn, drawing every random value
//   from the generator it is given; with the same random state it gives the
//   same burst, bit for bit. The playfield emits, records and replays
//   bursts through it.
// - Burst size: the generator's "Particles", at most 10000. While more than 500 effect
//   sprites live (the count the caller gives) it shrinks linearly,
//   (1 - (live - 500) x 0.002) x particles rounded to nearest, reaching
//   nothing at 1000; a size of 0 or less, no types, or a total weight of 0
//   or less make nothing.
// - Types are dealt in list order, in proportion to their weights and
//   without randomness: particle k of n (from 1) takes the first type
//   whose running share of the total weight reaches k / n. The test is
//   done in whole numbers (running weight x n against k x total), so equal
//   shares never tip over by rounding. Negative weights count as 0.
// - A type without a sequence (index 0, "!None", or a sequence without
//   frames) spawns nothing for its particle and draws no random values.
//   Otherwise, in this order: playback factor in [0.75, 1.25]; position
//   (area: x and y each spread by a value in [-spread, spread] and
//   [-half-height, half-height]; ring: radius in [0, spread] and angle in
//   [0, 2 pi)); then, when the speed ("Velocity" / 60 pixels per tick) is
//   above 0, a speed factor in [0.75, 1.25] and, for a cone narrower than
//   6.2657323 radians (359 degrees), a direction of angle + [0, cone] -
//   cone / 2. A wider cone sends the particle straight away from the
//   burst's centre (no motion when it sits on the centre).
// - A particle sprite plays its sequence once at the sequence's frame rate
//   times the playback factor and dies after its last frame
//   (CAnimateOnceAI); it takes the sequence's blit type and keeps the
//   sprite's usual damping.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/math/vector2.h"
#include "game/particles/particle_generator.h"

class CRandom;
class CSequence;
class CSprite;
class CSpriteList;

// How the particles of a burst are spread around its centre.
enum class EParticleSpread : int32_t {
  kArea = 0,  // over a rectangle of half-sizes (spread, half-height)
  kRing = 1,  // over a disc of radius spread
};

// Where and how a burst is emitted.
struct ParticleBurstPlace {
  Vector2F centre{0.0f, 0.0f};
  EParticleSpread mode = EParticleSpread::kArea;
  float spread = 0.0f;      // half-width (area) or radius (ring)
  float halfHeight = 0.0f;  // area only
  float angle = 0.0f;       // the middle of the cone, radians, y downwards
};

// One particle to spawn.
struct ParticleSpawn {
  CSequence* sequence = nullptr;  // never null in a plan
  uint32_t typeIndex = 0;         // the type it was dealt
  Vector2F position{0.0f, 0.0f};
  Vector2F velocity{0.0f, 0.0f};  // pixels per tick
  float playbackFactor = 1.0f;
};

// Turns a sequence index of a type into the sequence; null for none. The
// default looks the index up in the "Sequences" catalog.
using ParticleSequenceLookup = std::function<CSequence*(int32_t index)>;
CSequence* LookUpParticleSequence(int32_t index);

// The burst size for `particles` with `liveEffects` effect sprites alive;
// 0 or less means nothing is emitted.
int32_t GetParticleBurstSize(int32_t particles, int32_t liveEffects);

// The type index each of `count` particles is dealt; empty when the types
// have no positive total weight.
std::vector<uint32_t> DealParticleTypes(const CParticleTypeArray& types, int32_t count);

// The particles of one burst. `types` replaces the generator's types when
// given (a brick's break particle types). Draws from `random` only.
std::vector<ParticleSpawn> PlanParticleBurst(const CParticleGeneratorInfo& generator, const ParticleBurstPlace& place,
                                             int32_t liveEffects, CRandom& random,
                                             const CParticleTypeArray* types = nullptr,
                                             const ParticleSequenceLookup& lookUp = LookUpParticleSequence);

// A new sprite for the particle, appended to the list: at its position,
// with its velocity, playing its sequence once with the sequence's blit
// type. Owned by the list.
CSprite* SpawnParticleSprite(const ParticleSpawn& particle, CSpriteList& list);

// PlanParticleBurst, then SpawnParticleSprite for each particle; the number
// of sprites made.
int32_t EmitParticleBurst(const CParticleGeneratorInfo& generator, const ParticleBurstPlace& place, int32_t liveEffects,
                          CRandom& random, CSpriteList& list, const CParticleTypeArray* types = nullptr,
                          const ParticleSequenceLookup& lookUp = LookUpParticleSequence);
