// What the ship asks of the things built beside it that it does not own:
// the bomb plug-in a ball carries, the bomb-ball power-up whose charger the
// ship carries, and the hand-out of pending starfish.
//
// Model
// - The bomb-ball plug-in implements CShipBombLink; the ship finds it as
//   the first plug-in of a ball's CBallAI that implements the link. A ball
//   without one takes no part in detonations and charging lines.
// - The bomb-ball power-up implements CShipChargerLink; the ship keeps the
//   "PowerUp" catalog index of the item and asks the item, so a catalog
//   item that does not implement the link draws nothing and recharges
//   nothing.
// - Starfish are handed out by the starfish ball plug-in
//   (game/ball_plugins/extras/starfish_ball.h), installed as the giver when the
//   plug-in classes register (SetStarfishGiver). Without a giver, pending
//   starfish stay pending.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/math/vector2.h"
#include "graphics/colour/color.h"

class CBallAI;
class CSequence;

// ---- The bomb a ball carries ----
class CShipBombLink {
 public:
  virtual ~CShipBombLink() = default;
  // The player pressed fire: explodes when charged. Whether it detonated
  // (an uncharged bomb does nothing and answers false).
  virtual bool Detonate() = 0;
  // Charged: ready to detonate.
  virtual bool IsCharged() const = 0;
};

// ---- The bomb-ball power-up's charger ----
// How the ship draws the charger it carries.
struct ShipChargerLook {
  CSequence* overlay = nullptr;          // "Charger Overlay For Ship"; none: nothing drawn
  Vector2F overlayPosition{0.0f, 0.0f};  // "Ship Overlay Position", from the ship's position
  Color colour;                          // "Charging Effect Color"
  int32_t lines = 4;                     // "Charging Effect Lines"
  float length = 100.0f;                 // "Charging Effect Length", pixels
};

class CShipChargerLink {
 public:
  virtual ~CShipChargerLink() = default;
  // A ball touched the ship that carries the charger: its bomb is charged
  // again (nothing for a ball without one).
  virtual void RechargeBall(CBallAI& ball) = 0;
  // The charger's overlay and charging lines.
  virtual ShipChargerLook GetChargerLook() = 0;
};

// ---- Starfish ----
// Gives one starfish to a ball of the ball list (any ball without one; no
// position is given). Whether a ball took it.
using StarfishGiver = bool (*)();
// Installs the giver; null removes it.
void SetStarfishGiver(StarfishGiver giver);
StarfishGiver GetStarfishGiver();
