/*
 * Supplies two brick classes and their style sheets, which differ in little more than their names,
 * class links and a few yes-or-no answers. Neither brick handles hits itself; that comes from
 * CBrickBasicDestructible. Brick and sheet name each other through GetStyleSheetClass and
 * GetBrickClass, so both ends of a pair must be changed together.
 */
#include "bricks/simple/brick_normal.h"

#include "bricks/brick_classes.h"
#include "foundation/text/localization.h"
#include "game/gameplay_texts.h"

// ---------------------------------------------------------------------------
// Style sheets

IMPLEMENT_CLASS_INFO(CBrickStyleSheetNormal, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetNormal::DeclareProperties(CClassInfo&) {}

bool CBrickStyleSheetNormal::InitFromBrickInfo(const CBrickInfo& info) {
  // The conversion is done for any type and its own result is dropped; the answer depends on the
  // type alone.
  CBrickStyleSheetBasicDestructible::InitFromBrickInfo(info);
  return info.m_BrickType == 0;
}

CClassInfo* CBrickStyleSheetNormal::GetBrickClass() const { return CBrickNormal::SGetClassInfo(); }

IMPLEMENT_CLASS_INFO(CBrickStyleSheetOptional, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetOptional::DeclareProperties(CClassInfo&) {}

// This sheet has no InitFromBrickInfo of its own, so the inherited one answers for it.
CClassInfo* CBrickStyleSheetOptional::GetBrickClass() const { return CBrickOptional::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// Bricks

IMPLEMENT_CLASS_INFO(CBrickNormal, CBrickBasicDestructible, 0.0f)
void CBrickNormal::DeclareProperties(CClassInfo&) {}

CString CBrickNormal::GetTypeDisplayName() { return GetGameplayText(GameplayText::kNormalName); }
CClassInfo* CBrickNormal::GetStyleSheetClass() { return CBrickStyleSheetNormal::SGetClassInfo(); }

IMPLEMENT_CLASS_INFO(CBrickOptional, CBrickBasicDestructible, 0.0f)
void CBrickOptional::DeclareProperties(CClassInfo&) {}

CString CBrickOptional::GetTypeDisplayName() { return GetGameplayText(GameplayText::kOptionalName); }
CClassInfo* CBrickOptional::GetStyleSheetClass() { return CBrickStyleSheetOptional::SGetClassInfo(); }
