// What a shot asks of the brick it touches or chases, which is built above
// the gameplay layer: the brick behaviour base implements CShotBrickLink.
//
// Model
// - A shot finds the link on the brick sprite's first behaviour. A sprite
//   whose first behaviour is no brick is never hit, blown up, pushed or
//   chased by a shot.
// - The link extends the ball's link (ball_links.h): a shot asks the ball's
//   pass-through question with itself as the hitter, and hits and blasts a
//   brick as a ball does.
//
// Threads: main thread only (gameplay).
#pragma once

#include "foundation/math/vector2.h"
#include "game/ball/ball_links.h"

class CShotBrickLink : public CBallBrickLink {
 public:
  // ---- Questions ----
  // The round is not complete while a live brick answers true; homing
  // shots chase only such bricks.
  virtual bool CountsForCompletion() = 0;
  // Whether a homing shot at the point may aim at the brick.
  virtual bool CanBeTargeted(Vector2F point) = 0;

  // ---- Pushes ----
  // Adds a push (pixels per tick) to the brick's push velocity; bricks that
  // cannot move ignore it.
  virtual void ApplyImpulse(Vector2F impulse) = 0;
};
