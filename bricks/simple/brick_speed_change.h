// CBrickSpeedChange and CBrickStyleSheetSpeedChange: a brick that balls
// pass through and that changes a touching ball's speed for a while, gives
// it a particle trail and plays a sound. Nothing damages or destroys it,
// it takes no part in pushing and does not hold the round open. The game
// shell looks up the styles "Ball Accelerator" and "Ball Decelerator".
//
// Model
// - The style sheet adds, in this order: "Primary Sequence", "Speed
//   Change/Sound", "Speed Change/Multiplier" ("X", default 1.0), "Speed
//   Change/Particle Gen To Give To Ball" and "Particles/Activation Particle
//   Gen"; its "Collision Poly" defaults to +-10.875 x +-11 and its "Grid
//   Polygon" to +-11 x +-20.
// - The brick adds "Speed Boost Time" (seconds, default 2.0). The boost
//   lasts the whole seconds of it (the fraction dropped) x 60 ticks, at
//   least 1 and at most 3600; the trail half as long, rounded down.
// - Only balls are boosted. After a boost the brick ignores every contact
//   for 20 ticks, so a ball overlapping it for several ticks is boosted
//   once and a second ball close behind is not boosted at all.
// - Present from the round's start (the brick layer does not lay it); acid
//   cannot dissolve it.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"

class CBrickStyleSheetSpeedChange : public CBrickStyleSheet {
  DECLARE_CLASS_INFO(CBrickStyleSheetSpeedChange)
 public:
  int32_t m_PrimarySequence = 0;        // "Primary Sequence"
  int32_t m_Sound = 0;                  // "Speed Change/Sound"
  float m_Multiplier = 1.0f;            // "Speed Change/Multiplier"
  int32_t m_BallParticleGen = 0;        // "Speed Change/Particle Gen To Give To Ball"
  int32_t m_ActivationParticleGen = 0;  // "Particles/Activation Particle Gen"

  CClassInfo* GetBrickClass() const override;
  int32_t GetPrimarySequence() const override { return m_PrimarySequence; }
};

class CBrickSpeedChange : public CBrickBase {
  DECLARE_CLASS_INFO(CBrickSpeedChange)
 public:
  // Ticks after a boost during which contacts are ignored.
  static constexpr int32_t kRetriggerDelay = 20;
  // The longest boost, in ticks.
  static constexpr int32_t kMaxBoostTicks = 3600;

  CString GetTypeDisplayName() override;  // "Speed Changer"
  // Sets the refusal: acid cannot dissolve it.
  void OnAcidTouch(AcidTouchRecord& record) override { record.refused = true; }
  bool IsPlacedAtOnce() override { return true; }
  bool CanBallPassThrough(CHitterOfBricks&) override { return true; }
  bool CountsForCompletion() override { return false; }
  CClassInfo* GetStyleSheetClass() override;
  // One layer playing "Primary Sequence" from a random position; the
  // re-trigger countdown cleared.
  void InitAppearance() override;
  // The countdown runs down; the first layer loops.
  void Animate() override;
  // Boosts a ball (see the model); always 0.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;
  bool TakesPartInPushing() override { return false; }
  // Always refused (2).
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;

  // The boost length in ticks for "Speed Boost Time" (see the model).
  static int32_t BoostTicks(float seconds);

  float m_SpeedBoostTime = 2.0f;  // "Speed Boost Time", seconds
  int32_t m_RetriggerCountdown = 0;

 private:
  CBrickStyleSheetSpeedChange* GetSpeedChangeStyleSheet() const;
};
