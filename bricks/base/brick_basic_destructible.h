// CBrickBasicDestructible and CBrickStyleSheetBasicDestructible: the shared
// behaviour of the brick types that break: a looping animation while the
// brick lives, and a sound, an animation and flying particles when it goes.
//
// Model
// - The style sheet adds, in this order: "Primary Sequence" (the looping
//   animation), "Destroyed Seq" (default "!None"), "Destroyed Sound"
//   (default "Pop Brick.wav") and "Particles/Break Particle Gen" (default
//   "!None"); each a catalog index, 0 = none.
// - The brick adds "Should Be Destroyed If Hit By Player Ship" (default 1,
//   left out while default): whether touching the ship destroys it.
// - Appearance: one layer playing "Primary Sequence" from a random position,
//   so bricks of one style do not blink in step; it advances one tick per
//   update, wrapping.
// - Destroyed: unless the record is quiet (acid) or the brick has no sheet
//   or sprite, "Destroyed Sound" plays at the sprite, "Destroyed Seq" plays
//   there as an effect and "Particles/Break Particle Gen" emits the sheet's
//   break particle types over the brick's area. The destruction goes on
//   (score and the dead flag belong to CBrickBase::Destroy).
// - Both classes are abstract (version 0); the concrete types derive.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"

class CBrickStyleSheetBasicDestructible : public CBrickStyleSheet {
  DECLARE_CLASS_INFO(CBrickStyleSheetBasicDestructible)
 public:
  int32_t m_PrimarySequence = 0;         // "Primary Sequence"
  int32_t m_DestroyedSequence = 0;       // "Destroyed Seq"
  int32_t m_DestroyedSound = 0;          // "Destroyed Sound"
  int32_t m_BreakParticleGenerator = 0;  // "Particles/Break Particle Gen"

  // The base's conversion, then the four references from the record's
  // fields of the same names; false (the concrete sheets decide by type).
  bool InitFromBrickInfo(const CBrickInfo& info) override;
  int32_t GetPrimarySequence() const override { return m_PrimarySequence; }
};

class CBrickBasicDestructible : public CBrickBase {
  DECLARE_CLASS_INFO(CBrickBasicDestructible)
 public:
  uint8_t m_DestroyedByShip = 1;  // "Should Be Destroyed If Hit By Player Ship"

  bool CanBeChanged() override { return true; }
  bool IsDestroyedByShip() override { return m_DestroyedByShip != 0; }
  CClassInfo* GetStyleSheetClass() override;
  void InitAppearance() override;
  void Animate() override;
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;

 protected:
  // The style sheet when it is a destructible one; null otherwise.
  CBrickStyleSheetBasicDestructible* GetDestructibleStyleSheet() const;
};
