// CHitterOfBricks: the behaviour base of everything that damages bricks
// (balls and shots).
//
// Model
// - Abstract: Update stays to be written by the ball and shot behaviours,
//   and so does GetSprite, the sprite that carries the behaviour. No fields
//   and no saved properties of its own.
// - The class record "CHitterOfBricks" (version 1.0, base "CSpriteAI",
//   abstract) is registered with the other gameplay classes.
//
// Threads: main thread only (gameplay).
#pragma once

#include "game/sprites/behaviours/sprite_ai.h"

class CHitterOfBricks : public CSpriteAI {
  DECLARE_CLASS_INFO(CHitterOfBricks)
 public:
  // ---- Brick hits ----
  // The damage factor applied to a brick this behaviour hits: 1.0 here (a
  // small ball answers less).
  virtual float GetDamage();
  // The sprite that carries this behaviour.
  virtual CSprite* GetSprite() = 0;

  // ---- CSpriteAI ----
  // Nothing of its own to check.
  void CheckDeterminism() override {}
};
