// CShotBallLaser: the shot a ball laser fires (game/ball_plugins/
// ball_laser.h). It flies straight at the velocity the plug-in gave it,
// hits bricks as a ball hit does, ignores balls and vanishes at the edges
// of the play area.
//
// Model
// - The play area is the scoreboard layout's in every layout: the sprite
//   is flagged dead once its y is below 10 or above 600, or its x below 11
//   or above 626.
// - A brick that lets balls and shots pass (CBrickBase::
//   CanBallPassThrough) leaves the shot flying on; any other brick takes a
//   hit from the direction the shot came from (minus its velocity made
//   unit; a shot at rest gives (0, 0)), and the shot dies.
// - Class record "CShotBallLaser" (version 0, base "CShotAI", creatable,
//   no saved properties); it is made by the plug-in, never loaded.
//
// Threads: main thread only (gameplay).
#pragma once

#include "game/shots/shot_ai.h"

class CShotBallLaser : public CShotAI {
  DECLARE_CLASS_INFO(CShotBallLaser)
 public:
  // The edges of the play area the shot dies beyond.
  static constexpr float kLeft = 11.0f;
  static constexpr float kTop = 10.0f;
  static constexpr float kRight = 626.0f;
  static constexpr float kBottom = 600.0f;

  CShotBallLaser() = default;

  // ---- CShotAI ----
  // The sprite dies outside the play area; then the rest of the chain.
  void Update(CSprite* sprite, int32_t reserved) override;
  // See the model; nothing for a behaviour that is no brick.
  void HitBrick(CBrickBase* brick) override;
  // Nothing: laser shots never touch balls.
  void HitBall(CBallAI* ball) override;
};
