// CBrickShredder and CBrickStyleSheetShredder: a destructible brick that
// only its 25th hit breaks (or a means that destroys outright), and that
// destroys any brick hard-pushed into it, sliding rail bricks among them.
// It does not hold the round open.
//
// Model
// - The style sheet adds "Indestructible Sound" (formerly "Damaged
//   Sound"), played at each of the first 24 hits. It takes brick infos of
//   type 18 ("Brick Shredder"), the record's indestructible sound becoming
//   its own.
// - The hit count starts at 0 whenever the brick is put on a sprite.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_basic_destructible.h"

class CBrickStyleSheetShredder : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetShredder)
 public:
  int32_t m_IndestructibleSound = 0;  // "Indestructible Sound"

  // The destructible conversion; true for type 18 only.
  bool InitFromBrickInfo(const CBrickInfo& info) override;
  CClassInfo* GetBrickClass() const override;
};

class CBrickShredder : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickShredder)
 public:
  // The hit that breaks it.
  static constexpr uint32_t kBreakingHit = 25;

  CString GetTypeDisplayName() override;  // "Shredder"
  bool CountsForCompletion() override { return false; }
  CClassInfo* GetStyleSheetClass() override;
  // Hit count 0, then the destructible appearance.
  void InitAppearance() override;
  // Counts the hit: 2 at the 25th, else the sound and 0.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;
  // A hard push destroys the pusher.
  void OnPushed(CBrickBase* mover, Vector2F motion, bool hard) override;

  uint32_t m_HitCount = 0;
};
