// CBrickOnOff and its style sheet: the On/Off Detonator, a switch that a
// hit turns on or off. When every detonator of the round is on, all of them
// are destroyed together, each with an optional explosion.
//
// Model
// - Style sheet: "Activated Sequence" (the image while on), "Activated
//   Sound", "Deactivated Sound", "Explosion/X Radius" and "Explosion/Y
//   Radius" (0: no explosion), "Explosion/Delay" 0.1 s. The brick saves
//   "Activated" (on at the round's start).
// - A hit never destroys a detonator: it turns it off (primary image,
//   deactivated sound) or on (activated image and sound); turning one on
//   may set off all of them. A round whose detonators all start on blows
//   them up when the brick layer has laid it.
// - Common detonation: when no live detonator of the brick list is off,
//   each live one that is on is detonated, in list order: the detonated
//   mark is set and the brick destroyed (no cause, not quiet).
// - A detonator destroyed otherwise (a blast, the ship, a script) counts as
//   on and, unless the common detonation is destroying it, sets off the
//   others when none of them is off. It is destroyed, scored and counted
//   once.
// - With both explosion radii above 0 a destroyed detonator blasts its
//   ellipse with the delay (exploder rules).
// - Counts for completion; acid cannot dissolve it. The style sheet takes
//   brick infos of types 10 ("Off/On") and 11 ("On/Off"): the activated
//   image is the info's "Sequence 2", the sounds "Brick Turned On.wav" and
//   "Brick Turned Off.wav".
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_basic_destructible.h"

class CBrickStyleSheetOnOff : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetOnOff)
 public:
  // The destructible conversion; true for brick types 10 and 11.
  bool InitFromBrickInfo(const CBrickInfo& info) override;
  CClassInfo* GetBrickClass() const override;

  int32_t m_ActivatedSequence = 0;  // "Activated Sequence"
  int32_t m_ActivatedSound = 0;     // "Activated Sound"
  int32_t m_DeactivatedSound = 0;   // "Deactivated Sound"
  float m_ExplosionRadiusX = 0.0f;  // "Explosion/X Radius"
  float m_ExplosionRadiusY = 0.0f;  // "Explosion/Y Radius"
  float m_ExplosionDelay = 0.1f;    // "Explosion/Delay", seconds
};

class CBrickOnOff : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickOnOff)
 public:
  CString GetTypeDisplayName() override;  // "On/Off Detonator"
  bool CountsForCompletion() override { return true; }
  CClassInfo* GetStyleSheetClass() override;
  // Sets the refusal: acid cannot dissolve a detonator.
  void OnAcidTouch(AcidTouchRecord& record) override { record.refused = true; }
  // The common detonation, so detonators that all start on go at once.
  void OnRoundLaid() override;
  // The detonated mark cleared; the destructible appearance, showing
  // "Activated Sequence" while on.
  void InitAppearance() override;
  // Turns the detonator off or on (see the model); always 1.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;
  // The destructible destroyed behaviour; counts as on and may set off the
  // others; the explosion when both radii are above 0 (then 1), else 0.
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;

  // ---- Own operations ----
  // Sets the detonated mark and destroys the brick, unless it is destroyed
  // already.
  void Detonate();
  // When no live detonator of the brick list is off: every live one that
  // is on is detonated, in list order. True when it detonated.
  bool DetonateIfAllOn();

  uint8_t m_Activated = 0;  // "Activated"
  uint8_t m_Detonated = 0;

 private:
  CBrickStyleSheetOnOff* GetOnOffStyleSheet() const;
  // The first layer shows the sequence (catalog index).
  void ShowSequence(int32_t sequenceIndex);
};
