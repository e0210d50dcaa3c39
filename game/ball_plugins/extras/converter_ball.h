// CBallConverterBall: the plug-in that turns every brick its ball destroys
// into a small free ball.
//
// Model
// - Saved, in this order: "Overlay Sequence" ("Sequences"), "Starting
//   Angle" (45, degrees), "Starting Speed" (200, pixels per second).
// - The ball keeps its own image; the overlay, when set, is drawn over it.
// - A destroyed brick (or one the acid took) releases one free ball at the
//   brick sprite's position: small, moving at "Starting Speed" straight
//   down turned by an angle drawn from the game's generator within
//   "Starting Angle" either side, in the playfield's free-ball list. Free
//   balls fall, bounce silently and harm nothing until the ship claims
//   them; their list has no cap. Without a playfield or a brick sprite
//   nothing is released.
// - Compatible with every plug-in; a small converter ball deals half damage.
// - Class record "CBallConverterBall" (version 0, creatable).
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "game/ball/ball_plug_in.h"

class CBallConverterBall : public CBallPlugIn {
  DECLARE_CLASS_INFO(CBallConverterBall)
 public:
  CBallConverterBall() = default;

  // ---- CBallPlugIn ----
  void OnAdded() override;
  // "Overlay Sequence" over the ball, when set.
  void DrawOverlay(CFrameInterface& target) override;
  // Releases a free ball at the brick (see the model).
  void OnBrickDestroyed(CBrickBase* brick) override;

  // ---- Saved fields ----
  int32_t m_OverlaySequence = 0;
  float m_StartingAngle = 45.0f;   // degrees either side of straight down
  float m_StartingSpeed = 200.0f;  // pixels per second
};
