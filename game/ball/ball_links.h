// What a ball asks of the things it meets that are built above or beside
// it: the brick it strikes, the acid plug-in it carries and the ship it
// bounces off.
//
// Model
// - The brick behaviour base implements CBallBrickLink, the acid ball's
//   plug-in CBallAcidLink and the ship's behaviour CBallShipLink. The ball
//   finds them on the other sprite's first behaviour (or on the plug-in)
//   and leaves out what a sprite without one would need: a sprite whose
//   behaviour is no brick is never damaged, a ship without the link has no
//   hit reaction.
//
// Threads: main thread only (gameplay).
#pragma once

#include "foundation/math/vector2.h"

class CBallAI;
class CHitterOfBricks;
class CSprite;
class CSpriteAI;

// An acid ball touches a brick; the brick may refuse the acid.
struct AcidTouchRecord {
  CBallAI* ball = nullptr;
  bool refused = false;
};

class CBallBrickLink {
 public:
  virtual ~CBallBrickLink() = default;

  // ---- Questions ----
  // Balls pass through this brick (asked when no plug-in decides). Shots
  // ask the same question with themselves as the hitter: what a ball flies
  // through, a shot flies through.
  virtual bool CanBallPassThrough(CHitterOfBricks& hitter) = 0;
  // The brick has no sprite or its sprite is flagged dead.
  virtual bool IsDestroyed() = 0;

  // ---- Hits ----
  // An acid ball touches the brick; it may set the record's refusal.
  virtual void OnAcidTouch(AcidTouchRecord& record) = 0;
  // Destroyed outright with the hitter as its cause (rail balls). Whether
  // it was destroyed.
  virtual bool DestroyByHitter(CHitterOfBricks& hitter) = 0;
  // Destroyed with a blast of the power and delay (fire balls). Whether
  // the hit took effect.
  virtual bool DestroyWithBlast(float power, float delaySeconds) = 0;
  // A normal hit along the contact normal. Whether the brick was damaged
  // or destroyed.
  virtual bool OnHit(CHitterOfBricks& hitter, Vector2F contactNormal) = 0;
};

class CBallAcidLink {
 public:
  virtual ~CBallAcidLink() = default;
  // Attaches the dissolve effect to the brick (its behaviour).
  virtual void AttachToBrick(CSpriteAI& brick) = 0;
};

class CBallShipLink {
 public:
  virtual ~CBallShipLink() = default;
  // The ball bounced off the ship's paddle.
  virtual void OnBallHit(CSprite& ship, CSprite& ball) = 0;
};
