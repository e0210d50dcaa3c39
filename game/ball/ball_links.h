// What a ball, its plug-ins and the shots ask of the things they meet that
// are built above or beside them: the brick struck, the acid plug-in a
// ball carries, the ship it bounces off, and two services of the bricks
// layer (the area blast and the acid's dissolve).
//
// Model
// - The brick behaviour base implements CBallBrickLink, the acid ball's
//   plug-in CBallAcidLink and the ship's behaviour CBallShipLink. The ball
//   finds them on the other sprite's first behaviour (or on the plug-in)
//   and leaves out what a sprite without one would need: a sprite whose
//   behaviour is no brick is never damaged, a ship without the link has no
//   hit reaction. Shots reach bricks through the same link.
// - The bricks layer installs its area blast and its dissolve attacher when
//   its classes register (SetBrickAreaBlast, SetAcidDissolveAttacher).
//   Without them a bomb explodes no bricks and an acid ball's touch leaves
//   the brick as it is.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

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
  // Balls and shots pass through this brick: asked by a ball whose plug-ins
  // do not decide, and by every shot that touches the brick.
  virtual bool CanBallPassThrough(CHitterOfBricks& hitter) = 0;
  // The brick has no sprite or its sprite is flagged dead.
  virtual bool IsDestroyed() = 0;
  // A fixture of the round (ball deflectors, switches): delayed blasts and
  // the ship leave it, and even a rail ball bounces off it.
  virtual bool IsIndestructible() = 0;
  // The sprite the brick runs on; null before it is attached.
  virtual CSprite* GetBrickSprite() = 0;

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

// ---- Services of the bricks layer ----

// The area blast: every live brick inside the ellipse of half-axes radiusX
// across and radiusY down around the centre sprite is destroyed at once
// (delay 0) or given a destroy countdown of the delay.
using BrickAreaBlast = void (*)(CSprite* centre, float radiusX, float radiusY, float delaySeconds);
// Installs the blast; null removes it.
void SetBrickAreaBlast(BrickAreaBlast blast);
// Runs the installed blast; nothing without one or without a centre.
void ExplodeBricksAroundSprite(CSprite* centre, float radiusX, float radiusY, float delaySeconds);

// Attaches the dissolve effect to a brick (its behaviour) struck by an
// acid ball: the mask and overlay are "Sequences" indexes, the offset is
// where the ball struck, from the brick sprite's position in whole pixels.
using AcidDissolveAttacher = void (*)(CSpriteAI& brick, int32_t maskSequence, int32_t overlaySequence, int32_t offsetX,
                                      int32_t offsetY);
// Installs the attacher; null removes it.
void SetAcidDissolveAttacher(AcidDissolveAttacher attacher);
AcidDissolveAttacher GetAcidDissolveAttacher();
