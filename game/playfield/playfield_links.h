// What the playfield's round flow asks of the behaviours it meets in its
// lists that are built above or beside it: the bricks, the falling
// power-ups and the shots.
//
// Model
// - The brick behaviour base implements CPlayfieldBrickLink, the power-up
//   base CPlayfieldPowerUpLink and the shots CPlayfieldShotLink. The
//   playfield finds them on the sprite's first behaviour. A sprite without
//   the link takes no part in what it would answer: a brick without it
//   never holds a round open and is never turned into bonus points, a
//   power-up or a shot without it touches nothing.
//
// Threads: main thread only (gameplay).
#pragma once

class CBallAI;
class CSprite;
class CSpriteAI;

class CPlayfieldBrickLink {
 public:
  virtual ~CPlayfieldBrickLink() = default;
  // The round is not complete while a live brick answers true.
  virtual bool CountsForCompletion() = 0;
  // An optional brick: left at the round's end, it is turned into bonus
  // points.
  virtual bool IsOptional() = 0;
  // The ship touched the brick.
  virtual void OnTouchedByShip(CSprite* ship) = 0;
};

class CPlayfieldPowerUpLink {
 public:
  virtual ~CPlayfieldPowerUpLink() = default;
  // The ship caught the power-up.
  virtual void OnCollectedByShip(CSprite* ship) = 0;
  // A ball touched the power-up; ball is null when the ball sprite carries
  // no ball behaviour.
  virtual void OnHitByBall(CBallAI* ball) = 0;
};

class CPlayfieldShotLink {
 public:
  virtual ~CPlayfieldShotLink() = default;
  // The shot touched a brick (its behaviour; may be null).
  virtual void OnHitBrick(CSpriteAI* brick) = 0;
  // The shot touched a ball (its behaviour; may be null).
  virtual void OnHitBall(CBallAI* ball) = 0;
};
