// What the playfield's collision passes ask of the behaviours they meet:
// - CPlayfieldPowerUpLink and CPlayfieldShotLink: what a falling power-up
//   and a shot do when they touch something. The power-up base and the
//   shots implement them; the playfield finds them on the sprite's first
//   behaviour, and a power-up or a shot without the link touches nothing.
//   Bricks are reached directly (CBrickBase), balls and the ship through
//   their behaviours (CBallAI, CShipAI).
//
// Threads: main thread only (gameplay).
#pragma once

class CBallAI;
class CBrickBase;
class CPlayfield;
class CSprite;

class CPlayfieldPowerUpLink {
 public:
  virtual ~CPlayfieldPowerUpLink() = default;
  // The ship of the playfield caught the power-up.
  virtual void OnCollectedByShip(CPlayfield& playfield, CSprite* ship) = 0;
  // A ball of the playfield touched the power-up; ball is null when the
  // ball sprite carries no ball behaviour.
  virtual void OnHitByBall(CPlayfield& playfield, CBallAI* ball) = 0;
};

class CPlayfieldShotLink {
 public:
  virtual ~CPlayfieldShotLink() = default;
  // The shot touched a brick's sprite (its brick; null when the sprite
  // carries none).
  virtual void OnHitBrick(CBrickBase* brick) = 0;
  // The shot touched a ball (its behaviour; may be null).
  virtual void OnHitBall(CBallAI* ball) = 0;
};
