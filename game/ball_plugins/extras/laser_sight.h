// CPowerUpLaserSight: the ball plug-in (despite its name) that draws a
// line showing where its ball will go, mirrored at the side walls.
//
// Model
// - Saved, in this order: "OnRange" (500, "Pixels"), "Laser Color"
//   (255, 100, 100, alpha 255).
// - Drawn over the ball only while the ball does not rise and the ship
//   (the first sprite of the playfield's ship list) is less than "OnRange"
//   below it. A moving ball traces down along its velocity; a ball at rest
//   (held by the ship) traces up along the direction the ship would launch
//   it.
// - A trace draws the segment of 600 pixels from its start, clipped to the
//   ball's play rectangle (CBallAI::GetPlayRect, far edges one pixel in).
//   Until it reaches the bottom (down) or the top (up), and while bounces
//   are left, it continues from the segment's end: mirrored (horizontal
//   direction negated) where the segment stopped at a side wall, straight
//   on where the segment's 600 pixels ended inside the field, so the line
//   never bends in mid-air. Traces start with 5 bounces: at most six
//   segments. A segment that misses the rectangle draws nothing and ends
//   the trace.
// - The play rectangle's right edge is the scoreboard layout's (626 - r)
//   in every layout.
// - Class record "CPowerUpLaserSight" (version 0, creatable).
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/math/vector2.h"
#include "game/ball/ball_plug_in.h"
#include "graphics/colour/color.h"

class CPowerUpLaserSight : public CBallPlugIn {
  DECLARE_CLASS_INFO(CPowerUpLaserSight)
 public:
  // Bounces a trace starts with.
  static constexpr int32_t kBounces = 5;
  // Length of each segment before clipping.
  static constexpr float kSegmentLength = 600.0f;

  CPowerUpLaserSight() = default;

  // ---- CBallPlugIn ----
  void OnAdded() override;
  // The sight line (see the model).
  void DrawOverlay(CFrameInterface& target) override;

  // ---- Traces ----
  // From the start along the unit direction down the field; ends at the
  // bottom.
  virtual void TraceDown(CFrameInterface& target, Vector2F start, Vector2F direction, int32_t bouncesLeft);
  // The same up the field; ends at the top.
  virtual void TraceUp(CFrameInterface& target, Vector2F start, Vector2F direction, int32_t bouncesLeft);

  // ---- Saved fields ----
  float m_OnRange = 500.0f;  // pixels
  Color m_LaserColor = Color::Constant(255, 100, 100, 255);

 private:
  // One segment drawn; whether it reached the rectangle, with its clipped
  // end and whether the clip cut it short.
  bool DrawSegment(CFrameInterface& target, Vector2F start, Vector2F direction, Vector2F* end, bool* cut);
  // The direction the trace goes on in after a segment.
  static Vector2F NextDirection(Vector2F direction, bool cut);
};
