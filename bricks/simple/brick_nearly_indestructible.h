// CBrickNearlyIndestructible and its style sheet: a brick that shrugs off
// hits. Each of the first 24 hits only plays the style's "Indestructible
// Sound"; the 25th breaks it. It is not needed to finish the round.
//
// Model
// - The style sheet adds "Indestructible Sound" (a sound index, 0 = none;
//   files that still name it "Damaged Sound" are read into it). The brick
//   saves nothing of its own (class versions 0).
// - The hit counter is working state: 0 whenever the brick is put on a
//   sprite, so a restarted round starts it afresh. Only hits count:
//   blasts, the ship and plug-ins destroy the brick as any destructible
//   brick.
// - The style sheet takes a brick info of type 3 ("Indestructible").
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_basic_destructible.h"

class CBrickStyleSheetNearlyIndestructible : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetNearlyIndestructible)
 public:
  int32_t m_IndestructibleSound = 0;  // "Indestructible Sound"

  // The destructible conversion and the record's "Indestructible Sound";
  // true for brick type 3.
  bool InitFromBrickInfo(const CBrickInfo& info) override;
  CClassInfo* GetBrickClass() const override;
};

class CBrickNearlyIndestructible : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickNearlyIndestructible)
 public:
  // The hit that breaks the brick.
  static constexpr uint32_t kBreakingHit = 25;

  CString GetTypeDisplayName() override;  // "Indestructible"
  bool CountsForCompletion() override { return false; }
  CClassInfo* GetStyleSheetClass() override;
  // The counter back to 0, then the destructible appearance.
  void InitAppearance() override;
  // Counts the hit: 2 at the 25th; before it the indestructible sound plays
  // (with a sheet and a sprite) and the answer is 0.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;

  uint32_t GetHitCount() const { return m_HitCount; }

 private:
  uint32_t m_HitCount = 0;
};
