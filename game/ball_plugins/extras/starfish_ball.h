// CBallPlugInStarFish: the starfish a ball carries to a Starfish Goal
// brick, and the hand-out that gives starfish to balls.
//
// Model
// - Saved, in this order: "Image" (default item "Starfish Ball Overlay"),
//   "Small Image" (default item "Starfish overlay small") ("Sequences");
//   class category "Underwater".
// - Drawn over the ball: the small or the normal image's frame for the
//   clock. Compatible with every plug-in; otherwise it changes nothing about
//   its ball. A goal brick takes it off the ball when it is delivered.
// - When its ball leaves play ("BallOutOfPlay") the starfish goes to the
//   nearest other ball, or else waits on the ship as a pending starfish.
// - Hand-out (GiveStarfishToNearestBall): among the live balls of the
//   playfield's ball list (not the free balls) without a starfish, the one
//   nearest the position (the first of equally near ones), or without a
//   position the last one, gets a new starfish reset to its defaults.
//   Balls flagged dead are passed over, so a starfish is never handed to a
//   ball that already left play in the same tick and lost with it.
// - The ship hands its pending starfish out through the same hand-out
//   (installed as its giver when the plug-in classes register).
// - Class record "CBallPlugInStarFish" (version 1.0, creatable).
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/math/vector2.h"
#include "game/ball/ball_plug_in.h"

class CBallPlugInStarFish : public CBallPlugIn {
  DECLARE_CLASS_INFO(CBallPlugInStarFish)
 public:
  CBallPlugInStarFish() = default;

  // ---- CBallPlugIn ----
  // "BallOutOfPlay": the starfish is handed on (see the model).
  void OnMessage(CMessage& message) override;
  void OnAdded() override;
  // The image of the ball's size over the ball.
  void DrawOverlay(CFrameInterface& target) override;

  // ---- Saved fields ----
  int32_t m_Image = 0;       // "Starfish Ball Overlay" once reset to defaults
  int32_t m_SmallImage = 0;  // "Starfish overlay small" once reset to defaults
};

// Gives a starfish to the ball nearest the position (null: the last ball)
// among the live balls without one; whether a ball took it.
bool GiveStarfishToNearestBall(const Vector2F* position);
// The same without a position: the ship's giver.
bool GiveStarfishToAnyBall();
