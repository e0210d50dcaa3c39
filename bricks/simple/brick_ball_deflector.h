// CBrickBallDeflector and its style sheet: an obstacle that never breaks.
// Balls bounce off it (each hit plays its sound), nothing destroys it, and
// a brick shoved into it hard is destroyed.
//
// Model
// - The style sheet is not destructible: it adds "Primary Sequence" (the
//   looping image) and "Indestructible Sound" (played at every hit) to the
//   common style data. The brick saves nothing of its own (versions 0).
// - The deflector is indestructible, present from the round's start (the
//   brick layer does not lay it), takes part in pushing, refuses acid and
//   every destruction, and does not count for completion.
// - A hard push into it (factories, nudges, moving magnets) destroys the
//   mover, with its destroyed effects; a soft push leaves the mover alone.
// - The style sheet takes a brick info of type 2 ("Obstacle").
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"

class CBrickStyleSheetBallDeflector : public CBrickStyleSheet {
  DECLARE_CLASS_INFO(CBrickStyleSheetBallDeflector)
 public:
  int32_t m_PrimarySequence = 0;      // "Primary Sequence"
  int32_t m_IndestructibleSound = 0;  // "Indestructible Sound"

  // The common conversion; for type 2 the editor button and primary
  // sequence become the record's primary sequence and the indestructible
  // sound its own; true for type 2.
  bool InitFromBrickInfo(const CBrickInfo& info) override;
  CClassInfo* GetBrickClass() const override;
  int32_t GetPrimarySequence() const override { return m_PrimarySequence; }
};

class CBrickBallDeflector : public CBrickBase {
  DECLARE_CLASS_INFO(CBrickBallDeflector)
 public:
  CString GetTypeDisplayName() override;  // "Ball Deflector"
  bool CountsForCompletion() override { return false; }
  CClassInfo* GetStyleSheetClass() override;
  // Sets the refusal: acid cannot dissolve a deflector.
  void OnAcidTouch(AcidTouchRecord& record) override { record.refused = true; }
  bool IsIndestructible() override { return true; }
  bool IsPlacedAtOnce() override { return true; }
  bool CanBallPassThrough(CHitterOfBricks&) override { return false; }
  bool TakesPartInPushing() override { return true; }
  // One layer playing "Primary Sequence" from a random position (with a
  // sheet and a sprite).
  void InitAppearance() override;
  // The first layer advances, wrapping.
  void Animate() override;
  // Plays "Indestructible Sound"; 0.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;
  // A hard push destroys the mover; a soft one does nothing.
  void OnPushed(CBrickBase* mover, Vector2F motion, bool hard) override;
  // Always refused (2).
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;

 private:
  CBrickStyleSheetBallDeflector* GetDeflectorStyleSheet() const;
};
