// CBrickTrappedBall and its style sheet: a ball the designer places in the
// round. It shows its editor image while the round is laid; once the brick
// layer has laid the round it turns into a small free ball that flies off
// at its starting angle and speed.
//
// Model
// - The style sheet saves "Editor Sequence" (none by default; also its
//   primary sequence); "Collision Poly" defaults to the closed square +-11
//   and "Grid Polygon" to +-12. It takes a brick info of type 19 ("Trapped
//   Ball"): the record's primary sequence becomes "Editor Sequence", then
//   the common conversion runs.
// - The brick saves "Starting Angle" (degrees, default 45, 0..360; from +x
//   towards +y, y down, so 45 flies down and to the right) and "Starting
//   Speed" (pixels per second, default 200, 50..520).
// - Release (OnRoundLaid): a new layered sprite at the brick's sprite
//   position (float and whole-pixel, remembered as its previous one), the
//   velocity (speed / 60, 0) turned by the angle, a CBallAI made small and
//   free on it, the sprite added to the playfield's free-ball list; the
//   brick's sprite is flagged dead (no destroyed effects, score or
//   statistics). Without a playfield nothing is released.
// - Until then balls pass through it; it does not count for completion and
//   is not pushed.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"

class CBrickStyleSheetTrappedBall : public CBrickStyleSheet {
  DECLARE_CLASS_INFO(CBrickStyleSheetTrappedBall)
 public:
  int32_t m_EditorSequence = 0;  // "Editor Sequence"

  // See the model; true for brick type 19.
  bool InitFromBrickInfo(const CBrickInfo& info) override;
  CClassInfo* GetBrickClass() const override;
  int32_t GetPrimarySequence() const override { return m_EditorSequence; }
};

class CBrickTrappedBall : public CBrickBase {
  DECLARE_CLASS_INFO(CBrickTrappedBall)
 public:
  CString GetTypeDisplayName() override;  // "Trapped Ball"
  bool CountsForCompletion() override { return false; }
  CClassInfo* GetStyleSheetClass() override;
  bool CanBallPassThrough(CHitterOfBricks&) override { return true; }
  bool TakesPartInPushing() override { return false; }
  // One layer playing "Editor Sequence" from position 0 (with a sprite).
  void InitAppearance() override;
  // The release (see the model).
  void OnRoundLaid() override;

  // The ball's starting velocity in pixels per tick.
  Vector2F GetStartingVelocity() const;

  float m_StartingAngle = 45.0f;  // "Starting Angle", degrees
  int32_t m_StartingSpeed = 200;  // "Starting Speed", pixels per second
};
