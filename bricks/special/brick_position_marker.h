// CBrickPositionMarker and its style sheet: an invisible point that level
// designers place to give scripts a named position.
//
// Model
// - The style sheet saves "Primary Sequence" (none by default); its
//   "Collision Poly" and "Grid Polygon" default to empty polygons, so a
//   marker has no outline unless a designer draws one. The brick saves
//   nothing of its own (versions 0).
// - The marker is shown (one layer playing "Primary Sequence" from a
//   random position) only while the level editor builds its view or in a
//   game started with the editor's test option; otherwise it has no image.
// - It is placed at once, lets balls and shots pass, refuses acid and
//   destruction, is not pushed and does not count for completion. New
//   markers are named on the stem "Marker".
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"

class CBrickStyleSheetPositionMarker : public CBrickStyleSheet {
  DECLARE_CLASS_INFO(CBrickStyleSheetPositionMarker)
 public:
  int32_t m_PrimarySequence = 0;  // "Primary Sequence"

  CClassInfo* GetBrickClass() const override;
  int32_t GetPrimarySequence() const override { return m_PrimarySequence; }
};

class CBrickPositionMarker : public CBrickBase {
  DECLARE_CLASS_INFO(CBrickPositionMarker)
 public:
  CString GetTypeDisplayName() override;  // "Position Marker"
  CString GetDefaultNameStem() override;  // "Marker"
  bool CountsForCompletion() override { return false; }
  CClassInfo* GetStyleSheetClass() override;
  // Sets the refusal: acid does not take on a marker.
  void OnAcidTouch(AcidTouchRecord& record) override { record.refused = true; }
  bool IsPlacedAtOnce() override { return true; }
  bool CanBallPassThrough(CHitterOfBricks&) override { return true; }
  bool TakesPartInPushing() override { return false; }
  // The image only in the editor's view and its test games (see the model).
  void InitAppearance() override;
  // Always refused (2).
  int32_t OnDestroyed(CBrickDestroyInfo&) override { return kDestroyedRefused; }
};
