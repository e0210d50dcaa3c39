// The ship's guns: CAccessoryGunBasicDual, the two-gun base, and its four
// kinds: the laser gun, the big gun, the ball-splitter gun and the stinger
// missile launcher.
//
// Model
// - A gun shows itself in the ship sprite's layers 4 (left gun), 5 (right
//   gun) and 6 (top gun, which never fires), each playing its saved
//   sequence at the ship's lean.
// - Fire mode: 0 the left gun fires next, 1 the right one, 2 both at every
//   trigger (left first). Attaching sets 1, so the right gun fires first
//   and the two alternate; Rearm sets 2 for good (the stinger launcher then
//   adds a missile per launcher with every further Rearm, without limit).
// - Cooldown: a trigger is refused while it is above 0 (no shot, no sound);
//   each trigger sets it to "Min Time Between Shots" x 60 rounded to the
//   nearest tick, and each Update lowers it by one. Attaching sets 1.
// - Recoil: a firing gun's layer is offset down by "Recoil Distance" and
//   slides back by "Recoil Recover Speed" / 60 pixels per update; an offset
//   of 0 or below is left alone, so a negative distance stays.
// - A launch places one new sprite per shot at the ship's position plus the
//   muzzle offset (-"Shot Origin X" left, +"Shot Origin X" right, "Shot
//   Origin y" down) and fires a clone of "Shot Type" on it; without a shot
//   type nothing is launched. Shots join the playfield's shot list; without
//   a playfield instance nothing is launched (no list would own the shot).
// - The ball-splitter gun also launches one splitter shot per launch, set
//   up from its own saved settings.
// - "Shot Sound" plays at every accepted trigger, also when nothing was
//   launched (PlayGameSound: recorded in a demo).
// - Class records (version 1.0): "CAccessoryGunBasicDual" (base
//   "CShipAccessory", abstract) and the creatable "CAccessoryGunLaser",
//   "CAccessoryBigGun", "CAccessoryGunBallSplitter" and
//   "CAccessoryStingerMissileGun".
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "game/ship/ship_accessory.h"
#include "objects/properties/object_pointer_property.h"

class CShotAI;

class CAccessoryGunBasicDual : public CShipAccessory {
  DECLARE_CLASS_INFO(CAccessoryGunBasicDual)
 public:
  static constexpr int32_t kLeftNext = 0;
  static constexpr int32_t kRightNext = 1;
  static constexpr int32_t kBoth = 2;
  // The layers of the ship sprite the guns show in.
  static constexpr uint32_t kLeftGunLayer = 4;
  static constexpr uint32_t kRightGunLayer = 5;
  static constexpr uint32_t kTopGunLayer = 6;

  // ---- CShipAccessory ----
  // Keeps the ship (a CLayeredSprite; any other sprite shows no guns) and
  // its layers 4, 5 and 6, makes them visible with the gun sequences; fire
  // mode 1, cooldown 1, one shot per launch.
  void AttachToShip(CSprite* ship) override;
  // The guns follow the lean, recoil returns, the cooldown runs down.
  void Update(float lean) override;
  // See the model: cooldown, recoil, launches, fire mode, sound.
  void Trigger() override;
  // Fire mode 2.
  void Rearm() override;

  // ---- Launching ----
  // Shots per launch, each a clone of the shot type at the ship's position
  // plus (x, y).
  virtual void LaunchShots(float x, float y);

  // ---- State ----
  int32_t GetFireMode() const { return m_FireMode; }
  int32_t GetShotsPerLaunch() const { return m_ShotsPerLaunch; }
  uint32_t GetCooldown() const { return m_Cooldown; }
  CSprite* GetShip() const { return m_Ship; }

  // ---- Saved ----
  int32_t m_LeftGunSequence = 0;        // "Left Gun Sequence"
  int32_t m_RightGunSequence = 0;       // "Right Gun Sequence"
  int32_t m_TopGunSequence = 0;         // "Top Gun Sequence"
  float m_RecoilDistance = 3.5f;        // "Recoil Distance", pixels
  float m_RecoilRecoverSpeed = 10.0f;   // "Recoil Recover Speed", pixels per second
  float m_MinTimeBetweenShots = 0.15f;  // "Min Time Between Shots", seconds
  COwnedObject<CShotAI> m_ShotType;     // "Shot Type": the prototype, never fired itself
  int32_t m_ShotSound = 0;              // "Shot Sound", a sound list index
  int32_t m_ShotOriginX = 33;           // "Shot Origin X", pixels from the ship's position
  int32_t m_ShotOriginY = -8;           // "Shot Origin y"

 protected:
  // A new plain sprite at the ship's position plus (x, y), its integer
  // position rounded; null without a ship.
  CSprite* NewShotSprite(float x, float y);

  int32_t m_FireMode = kRightNext;
  int32_t m_ShotsPerLaunch = 1;
  uint32_t m_Cooldown = 0;
};

class CAccessoryGunLaser : public CAccessoryGunBasicDual {
  DECLARE_CLASS_INFO(CAccessoryGunLaser)
};

class CAccessoryBigGun : public CAccessoryGunBasicDual {
  DECLARE_CLASS_INFO(CAccessoryBigGun)
};

class CAccessoryGunBallSplitter : public CAccessoryGunBasicDual {
  DECLARE_CLASS_INFO(CAccessoryGunBallSplitter)
 public:
  // The inherited launch, then one splitter shot at the ship's position
  // plus (x, y): "Shot Sequence", straight up at "Shot Speed", the split
  // settings and the trail copied, the trail's ticks rounded.
  void LaunchShots(float x, float y) override;

  // ---- Saved ----
  int32_t m_ShotSequence = 0;       // "Shot Sequence"
  float m_ShotSpeed = 400.0f;       // "Shot Speed", pixels per second
  uint8_t m_LargeBecomesSmall = 1;  // "Large Balls split to Small"
  int32_t m_LargeSplitCount = 3;    // "Split Count for Large Balls"
  float m_LargeSpeedFactor = 1.0f;  // "Speed Increase on Large Ball Split" (a factor)
  int32_t m_SmallSplitCount = 1;    // "Split Count for Small Balls"
  float m_SmallSpeedFactor = 1.0f;  // "Speed Increase on Small Ball Split" (a factor)
  float m_TrailSeconds = 0.33f;     // "Particles/Time For Ball Particle Gen"
  int32_t m_TrailGenerator = 0;     // "Particles/Temporary Split Ball Particle Gen"
};

class CAccessoryStingerMissileGun : public CAccessoryGunBasicDual {
  DECLARE_CLASS_INFO(CAccessoryStingerMissileGun)
 public:
  // Fire mode 2 the first time; after that one more missile per launcher.
  void Rearm() override;
};

// Registers the five gun classes. Safe to call more than once.
void RegisterAccessoryClasses();
