// The power-ups that hand the balls or the ship something built apart from
// them: a ball plug-in, a ship accessory, the ball-splitter gun, the bomb
// ball with the ship's charger, and the safety bumper brick.
//
// Model
// - The plug-in and the accessory are owned prototype objects read from the
//   power-up's data: any class derived from CBallPlugIn or CShipAccessory
//   that the data names. The balls and the ship always get clones
//   (CObject::Clone); a prototype is never attached itself. A prototype
//   whose class cannot be cloned gives nothing.
// - Accessories: no prototype, nothing more; the ship's accessory of the
//   rearm class is rearmed; otherwise a clone replaces it (the old one
//   deleted, the gun layers hidden) and is attached to the ship sprite. The
//   rearm class is the prototype's own class for CPowerUpAddAccessoryToShip
//   (exactly), and CAccessoryGunBallSplitter or any class derived from it
//   for CPowerUpGunBallSplitter. Both also work in a won round.
// - The bomb ball (unless won) gives every ball a clone of its bomb plug-in
//   (a CBallPlugInBombBall) and makes the ship carry the charger of the
//   catalog item named "Bomb Ball" (-1 when the catalog has none). The item
//   answers the ship's charger questions (CShipChargerLink): how the
//   charger looks, and the recharge of a ball that touches the ship, which
//   charges the ball's first bomb plug-in.
// - The safety bumper (unless won) makes a brick of "Brick to Spawn" (an
//   index of "BrickStyleSheet"; nothing for -1, a style a binary file named
//   that the library lacks; CreateBrickFromStyleSheet), places it at
//   (318, 605), appends it to the brick list and moves it by (0, -10) with
//   both movement options so that it settles below the ship.
// - Class records: version 0, base CPowerUpBase, creatable. Saved after the
//   base properties: "Plug-In to add to balls" (CPowerUpAddPlugInToBall),
//   "Ship Accessory" (CPowerUpAddAccessoryToShip), "Ball Splitter Gun"
//   (CPowerUpGunBallSplitter), "Ball Plug-In", "Charger Overlay For Ship",
//   "Ship Overlay Position" ((0, 0)), "Charging Effect Color", "Charging
//   Effect Lines" (4, "lines"), "Charging Effect Length" (100, "pixels")
//   (CPowerUpBombBall), "Brick to Spawn" (CPowerUpSaftyBumper). The owned
//   objects accept any class derived from CBallPlugIn (CBallPlugInBombBall
//   for the bomb ball) or CShipAccessory (CAccessoryGunBallSplitter for
//   "Ball Splitter Gun"); data naming any other class is refused.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "game/powerups/power_up_base.h"
#include "game/ship/ship_links.h"
#include "graphics/colour/color.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/point_properties.h"

class CAccessoryGunBallSplitter;
class CBallPlugIn;
class CBallPlugInBombBall;
class CClassInfo;
class CPlayfield;
class CShipAccessory;

// Unless won or without a plug-in: a clone of the plug-in joins every ball.
class CPowerUpAddPlugInToBall : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpAddPlugInToBall)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;
  COwnedObject<CBallPlugIn> m_PlugIn;  // "Plug-In to add to balls"
};

// The accessory rule of the model with the prototype's exact class.
class CPowerUpAddAccessoryToShip : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpAddAccessoryToShip)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;
  COwnedObject<CShipAccessory> m_Accessory;  // "Ship Accessory"

 protected:
  // Gives the ship the accessory (see the model); nothing without a ship
  // or a prototype.
  void EquipShip(const PowerUpApplyContext& context, CShipAccessory* prototype);
  // Whether the ship's current accessory is rearmed instead of replaced.
  virtual bool ShouldRearm(const CShipAccessory& current, const CShipAccessory& prototype) const;
};

// The accessory rule with the ball-splitter gun and its subclasses.
class CPowerUpGunBallSplitter : public CPowerUpAddAccessoryToShip {
  DECLARE_CLASS_INFO(CPowerUpGunBallSplitter)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;
  COwnedObject<CAccessoryGunBallSplitter> m_Gun;  // "Ball Splitter Gun"

 protected:
  bool ShouldRearm(const CShipAccessory& current, const CShipAccessory& prototype) const override;
};

// Bomb plug-ins for every ball and the ship's charger (see the model).
class CPowerUpBombBall : public CPowerUpBase, public CShipChargerLink {
  DECLARE_CLASS_INFO(CPowerUpBombBall)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;

  // ---- CShipChargerLink ----
  void RechargeBall(CBallAI& ball) override;
  ShipChargerLook GetChargerLook() override;

  COwnedObject<CBallPlugIn> m_PlugIn;  // "Ball Plug-In"
  int32_t m_ChargerOverlay = 0;        // "Charger Overlay For Ship": "Sequences" index
  SIntPoint m_OverlayPosition{0, 0};   // "Ship Overlay Position"
  Color m_ChargingColour;              // "Charging Effect Color"
  int32_t m_ChargingLines = 4;         // "Charging Effect Lines"
  float m_ChargingLength = 100.0f;     // "Charging Effect Length": pixels
};

// Unless won: a brick at the bottom of the field, below the ship.
class CPowerUpSaftyBumper : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpSaftyBumper)
 public:
  // Where the brick is placed, and its settling move.
  static constexpr Vector2F kPlace{318.0f, 605.0f};
  static constexpr Vector2F kSettle{0.0f, -10.0f};

  void ApplyEffect(const PowerUpApplyContext& context) override;
  int32_t m_BrickToSpawn = 0;  // "Brick to Spawn": "BrickStyleSheet" index
};

// A clone of the plug-in added to every ball of the playfield's ball list
// (nothing without a playfield, for a null plug-in or one that cannot be
// cloned).
void AddPlugInCloneToEveryBall(CPlayfield* playfield, const CBallPlugIn* plugIn);
