// CPowerUpBomb: the power-up the player must not catch. It falls with a
// sound of its own; a ball that hits it after its first 12 ticks defuses it
// for points; reaching the ship it blows the ship up, so that the balls in
// play are lost.
//
// Model
// - Falling (StartFalling): the base start, then a copy of "Dropped Sound"
//   made from the sound list and played (a copy left from an earlier start
//   is given back first); the age (ticks) starts at 0 and grows by one at
//   each update, after the base update.
// - Hit by a ball while the age is above 12: the sprite is flagged dead;
//   "Destroyed By Ball String" (font 1, 4 s), "Destroyed By Ball score",
//   "Destroyed By Ball Sound" and a ring burst of "Destroyed By Ball
//   Particle Gen" (spread 10, half-height 40) at the bomb.
// - Reaching the ship: the base collection (tutorial, common part with its
//   "Activation Sound", sprite flagged dead), then a ring burst of "Ship
//   Explode Particle Gen" (spread 50, half-height 90) and "Ship Explode
//   Sequence" at the ship, the ship sprite hidden (it leaves every overlap
//   test until the next ball reset shows it) and its held ball released.
// - Destruction: the sound copy is stopped, deleted through the sound
//   device and counted back to its sound list entry.
// - Class record "CPowerUpBomb", version 0, base CPowerUpBase, creatable;
//   saved after the base properties: "Dropped Sound", "Destroyed By Ball
//   Particle Gen", "Destroyed By Ball Sound", "Destroyed By Ball score"
//   (1000), "Destroyed By Ball String", "Ship Explode Particle Gen", "Ship
//   Explode Sequence".
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>
#include <memory>

#include "game/powerups/power_up_base.h"

class CSound;

class CPowerUpBomb : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpBomb)
 public:
  // A ball passes the bomb without effect until the age is above this.
  static constexpr uint32_t kHarmlessTicks = 12;

  CPowerUpBomb();
  // Gives the sound copy back (see the model).
  ~CPowerUpBomb() override;

  void StartFalling(CLayeredSprite* sprite) override;
  void Update(CSprite* sprite, int32_t reserved) override;
  // The age.
  void CheckDeterminism() override;
  void OnHitByBall(CPlayfield& playfield, CBallAI* ball) override;
  void OnCollectedByShip(CPlayfield& playfield, CSprite* ship) override;

  uint32_t GetAge() const { return m_Age; }
  CSound* GetDroppedSoundCopy() const { return m_DroppedSound.get(); }

  // ---- Saved properties ----
  int32_t m_DroppedSoundIndex = 0;     // "Dropped Sound": sound list index
  int32_t m_DestroyedParticles = 0;    // "Destroyed By Ball Particle Gen"
  int32_t m_DestroyedSound = 0;        // "Destroyed By Ball Sound"
  int32_t m_DestroyedScore = 1000;     // "Destroyed By Ball score"
  CStringPair m_DestroyedText;         // "Destroyed By Ball String"
  int32_t m_ShipExplodeParticles = 0;  // "Ship Explode Particle Gen"
  int32_t m_ShipExplodeSequence = 0;   // "Ship Explode Sequence"

 private:
  // Stops and gives back the sound copy, when there is one.
  void ReleaseDroppedSound();

  std::unique_ptr<CSound> m_DroppedSound;  // owned copy; null when none
  int32_t m_DroppedSoundCopyOf = -1;       // the sound list entry it was made from
  uint32_t m_Age = 0;                      // ticks
};
