// CBallPlugInBombBall: the plug-in that lets the player blow up the bricks
// around a ball with the fire button, once per charge.
//
// Model
// - Saved, in this order: "Charged Overlay Sequence", "Idle Overlay
//   Sequence", "Detonate Sequence" ("Sequences"), "Detonate Sound"
//   (sounds), "Radius Of Explosion X" (100), "Radius Of Explosion Y" (100),
//   "Explosion Delay" (0.1, "Seconds").
// - Charged when made, after Refresh (a second bomb-ball power-up) and
//   after Recharge (the ball touched a ship that carries the bomb
//   charger); uncharged after a detonation. The charge is working state,
//   not saved: every clone starts charged.
// - Detonate, when charged: "Detonate Sound", "Detonate Sequence" played at
//   the ball in the foreground list, and the area blast of the two radii
//   and the delay around the ball (ExplodeBricksInArea, brick_base.h).
// - Overlay: the charged or the idle sequence, when set, over the ball.
// - Compatible with every plug-in, so a bomb ball can be an element ball
//   too; a small bomb ball deals half damage.
// - The ship finds the plug-in through CShipBombLink (game/ship/
//   ship_links.h).
// - Class record "CBallPlugInBombBall" (version 0, creatable).
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "game/ball/ball_plug_in.h"
#include "game/ship/ship_links.h"

class CBallPlugInBombBall : public CBallPlugIn, public CShipBombLink {
  DECLARE_CLASS_INFO(CBallPlugInBombBall)
 public:
  CBallPlugInBombBall() = default;

  // ---- CBallPlugIn ----
  void OnAdded() override;
  // Charged again.
  void Refresh() override;
  // The overlay of the charge state, when set.
  void DrawOverlay(CFrameInterface& target) override;

  // ---- Bomb ----
  // Explodes when charged (see the model) and answers true; an uncharged
  // bomb does nothing and answers false.
  bool Detonate() override;
  bool IsCharged() const override { return m_Charged != 0; }
  // The ball's first bomb plug-in is charged; nothing for a ball without
  // one.
  static void Recharge(CBallAI& ball);

  // ---- Saved fields ----
  int32_t m_ChargedOverlay = 0;  // "Charged Overlay Sequence"
  int32_t m_IdleOverlay = 0;     // "Idle Overlay Sequence"
  int32_t m_DetonateSequence = 0;
  int32_t m_DetonateSound = 0;
  float m_RadiusX = 100.0f;
  float m_RadiusY = 100.0f;
  float m_ExplosionDelay = 0.1f;  // seconds

  // ---- Working state ----
  uint8_t m_Charged = 1;
};
