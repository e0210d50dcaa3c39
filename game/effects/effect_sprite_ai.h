// CEffectSpriteAI: the behaviour of every short visual effect (sparks,
// debris, puffs, thrust): it plays the sprite's sequence once and flags the
// sprite dead after the last frame, and counts the effects alive.
//
// Model
// - A CAnimateOnceAI (sprite_ai.h) whose step is the lifetime factor times
//   the sequence's playback rate (frames per second / "Use Every") / 60
//   frames per tick; a step of exactly 1.0 advances whole frames.
// - The live count goes up by one with every construction and down with
//   every destruction, so it is the number of effect behaviours that exist,
//   wherever their sprites are. Bursts shrink while it is above 500
//   (particle_burst.h).
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "game/sprites/behaviours/sprite_ai.h"

class CSequence;

class CEffectSpriteAI : public CAnimateOnceAI {
 public:
  explicit CEffectSpriteAI(float step);
  ~CEffectSpriteAI() override;
  CEffectSpriteAI(const CEffectSpriteAI&) = delete;
  CEffectSpriteAI& operator=(const CEffectSpriteAI&) = delete;

  // The step for a sequence played at the lifetime factor; 0 without a
  // sequence.
  static float StepFor(const CSequence* sequence, float lifetimeFactor);

  // The number of living effect behaviours.
  static int32_t GetLiveCount();
};
