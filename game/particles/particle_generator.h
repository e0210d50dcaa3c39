// Particle generators: the data objects that describe a burst of particles
// (sparks, debris, bubbles), kept in the catalog "Particle Generators"
// (files of kind "PGen", GetParticleGeneratorList in game_catalogs.h).
//
// Model
// - CParticleType: one kind of particle. Saved properties in file order:
//   "Particle Type" (item of the "Sequences" catalog; none by default),
//   "Weight" (named integer, default 10) and an unnamed integer (default
//   0) that files carry and the game never reads. Index 0 of the
//   sequence catalog is its "!None" entry, so a type at 0 (or one whose
//   sequence has no frames) makes no particle.
// - CParticleGeneratorInfo: one burst. Saved properties in file order:
//   "Particles" (integer, default 4; particles per burst), "Velocity"
//   (float, pixels per second, 0..100000, default 30), "Cone Angle"
//   (float, radians stored and shown in degrees, 0..2 pi, default 2 pi:
//   every direction) and "Particle Types" (CParticleType objects stored by
//   value, member "m_ParticleTypes", empty by default).
// - Both classes are creatable, version 1.0, and registered with the other
//   gameplay classes (RegisterGameClasses). A new object starts with no
//   sequence and no types; the saved defaults apply when it is reset or
//   loaded.
// - How a burst uses these fields (sizes, dealing of types by weight,
//   speeds and directions) is in particle_burst.h.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"

class CSequence;

// One kind of particle of a burst, and its share among the burst's kinds.
class CParticleType : public CObject {
  DECLARE_CLASS_INFO(CParticleType)
 public:
  int32_t m_Sequence = 0;  // "Particle Type": sequence index, 0 = none
  int32_t m_Weight = 0;    // "Weight": relative share
  int32_t m_Unused = 0;    // the unnamed integer, kept for the files
};

// The types a burst deals its particles to.
using CParticleTypeArray = CObjectArray<CParticleType>;

// The item class of "Particle Generators".
class CParticleGeneratorInfo : public CObject {
  DECLARE_CLASS_INFO(CParticleGeneratorInfo)
 public:
  int32_t m_Particles = 0;             // "Particles": per burst
  float m_Velocity = 0.0f;             // "Velocity": pixels per second
  float m_ConeAngle = 0.0f;            // "Cone Angle": radians
  CParticleTypeArray m_ParticleTypes;  // "Particle Types"

  // The sum of the types' "Weight" values; 0 without types.
  int32_t GetTotalWeight() const;
};

// The saved defaults, for callers and tests that build generators in code.
inline constexpr int32_t kDefaultParticleWeight = 10;
inline constexpr int32_t kDefaultParticlesPerBurst = 4;
inline constexpr float kDefaultParticleVelocity = 30.0f;
inline constexpr float kFullParticleCone = 6.2831855f;
