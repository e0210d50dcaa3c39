// CBrickNormal and CBrickOptional with their style sheets: the plain brick
// types that break at the first hit. A normal brick must be destroyed to
// finish the round; an optional one need not be, is never destroyed by the
// ship and refuses acid.
//
// Model
// - No saved properties of their own (class versions 0). Each brick
//   accepts only its own style-sheet class; each sheet names its brick.
// - CBrickStyleSheetNormal takes a brick-info record of brick type 0
//   ("Normal"); the optional sheet takes none.
//
// Threads: main thread only.
#pragma once

#include "bricks/base/brick_basic_destructible.h"

class CBrickStyleSheetNormal : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetNormal)
 public:
  // The destructible conversion; true for brick type 0.
  bool InitFromBrickInfo(const CBrickInfo& info) override;
  CClassInfo* GetBrickClass() const override;
};

class CBrickStyleSheetOptional : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetOptional)
 public:
  CClassInfo* GetBrickClass() const override;
};

class CBrickNormal : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickNormal)
 public:
  CString GetTypeDisplayName() override;  // "Normal"
  bool CountsForCompletion() override { return true; }
  CClassInfo* GetStyleSheetClass() override;
};

class CBrickOptional : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickOptional)
 public:
  CString GetTypeDisplayName() override;  // "Optional"
  bool CountsForCompletion() override { return false; }
  // The round's end turns what is left of optional bricks into points.
  bool IsOptional() override { return true; }
  bool IsDestroyedByShip() override { return false; }
  // Sets the refusal: acid cannot dissolve an optional brick.
  void OnAcidTouch(AcidTouchRecord& record) override { record.refused = true; }
  CClassInfo* GetStyleSheetClass() override;
};
