// CShipAccessory: the base of what the ship can carry (the guns and the
// missile launcher). The ship owns its one accessory, updates it every
// tick with its lean and triggers it when the player fires.
//
// Model
// - Accessories are data objects: a power-up holds a saved prototype and
//   the ship receives a clone, which the power-up attaches to the ship
//   sprite. An accessory shows its guns in layers 4 (left), 5 (right) and
//   6 (top) of the ship's CLayeredSprite; the ship hides those layers when
//   it drops the accessory.
// - The class record "CShipAccessory" (version 1.0, base CObject,
//   abstract, no saved properties) is registered with the ship classes.
//
// Threads: main thread only (gameplay).
#pragma once

#include "objects/classes/object.h"

class CSprite;
struct SpriteLayer;

class CShipAccessory : public CObject {
  DECLARE_CLASS_INFO(CShipAccessory)
 public:
  CShipAccessory() = default;

  // ---- Operations ----
  // Binds the accessory to the ship sprite (a CLayeredSprite with the
  // ship's layers) and shows its guns.
  virtual void AttachToShip(CSprite* ship) = 0;
  // Once per tick; lean is the ship's body animation position 0..1.
  virtual void Update(float lean) = 0;
  // The player pressed fire.
  virtual void Trigger() = 0;
  // The same accessory was collected again.
  virtual void Rearm() = 0;

 protected:
  // Set by AttachToShip; not owned.
  CSprite* m_Ship = nullptr;
  SpriteLayer* m_LeftGun = nullptr;   // layer 4
  SpriteLayer* m_RightGun = nullptr;  // layer 5
  SpriteLayer* m_TopGun = nullptr;    // layer 6
};
