// CBrickNudge and CBrickStyleSheetNudge: a destructible brick that slides
// by a fixed offset each time it is hit at rest, shoving the bricks in its
// way; hits never break it and it does not hold the round open.
//
// Model
// - The style sheet adds, in this order: "Nudge Sound" (formerly "Damaged
//   Sound"; played at every hit) and "Movement" ("%d,%d" pixels, the offset
//   of one nudge, default 0,0).
// - The brick adds "Debug/Nudge Movement Left Over" (read-only in the
//   editor): the part of the current nudge still to move, (0, 0) at rest.
// - A hit at rest makes the left over "Movement"; a hit during a nudge only
//   plays the sound. Each update moves the brick by the left over clamped
//   to 5 pixels per axis as a hard push (it shoves other bricks and
//   triggers their hard-push reactions) and takes the step off the left
//   over whether or not the brick got through; a component below 0.1 in
//   size becomes 0. The common brick update follows.
// - Movement plug-ins wait while a nudge runs.
// - The style sheet takes brick infos of types 14 to 17 ("Nudge Up",
//   "Nudge Down", "Nudge Left", "Nudge Right").
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_basic_destructible.h"
#include "objects/properties/point_properties.h"

class CBrickStyleSheetNudge : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetNudge)
 public:
  int32_t m_NudgeSound = 0;    // "Nudge Sound"
  SIntPoint m_Movement{0, 0};  // "Movement"

  // The destructible conversion; for types 14 to 17 "Movement" becomes
  // (0, -18), (0, 18), (-32, 0) or (32, 0) and "Nudge Sound" the record's
  // indestructible sound; true for those types only.
  bool InitFromBrickInfo(const CBrickInfo& info) override;
  CClassInfo* GetBrickClass() const override;
};

class CBrickNudge : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickNudge)
 public:
  // The largest step of one update on each axis, in pixels.
  static constexpr float kMaxStep = 5.0f;

  // The nudge step, then the common brick update.
  void Update(CSprite* sprite, int32_t reserved) override;
  CString GetTypeDisplayName() override;  // "Nudge"
  bool CountsForCompletion() override { return false; }
  // Only at rest.
  bool CanBeMovedByPlugIns() override;
  CClassInfo* GetStyleSheetClass() override;
  // Plays "Nudge Sound"; at rest starts a nudge; 1.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;

  Vector2F m_MovementLeftOver{0.0f, 0.0f};  // "Debug/Nudge Movement Left Over"

 private:
  CBrickStyleSheetNudge* GetNudgeStyleSheet() const;
};
