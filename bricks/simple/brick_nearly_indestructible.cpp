/*
 * Counts hits on a brick and lets it break only when the count reaches a fixed limit, playing a
 * sound from the style sheet until then. The count lives in the brick alone and is cleared by
 * InitAppearance, which also hands on to the base class for the look. The sheet supplies just the
 * sound, so the count works without it.
 */
#include "bricks/simple/brick_nearly_indestructible.h"

#include "app/sound/sound_list.h"
#include "bricks/brick_info.h"
#include "foundation/text/localization.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "objects/properties/item_reference_property.h"

// ---------------------------------------------------------------------------
// CBrickStyleSheetNearlyIndestructible

IMPLEMENT_CLASS_INFO(CBrickStyleSheetNearlyIndestructible, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetNearlyIndestructible::DeclareProperties(CClassInfo& info) {
  auto* sound = new CItemReferenceProperty("Indestructible Sound",
                                           PROPERTY_FIELD(CBrickStyleSheetNearlyIndestructible, m_IndestructibleSound),
                                           GetSoundList, EDIT_EDITABLE);
  // Older style files called it "Damaged Sound".
  sound->SetOldName("Damaged Sound");
  info.AddProperty(sound);
}

bool CBrickStyleSheetNearlyIndestructible::InitFromBrickInfo(const CBrickInfo& info) {
  // Called before the type test, so a refused record still has its base fields converted.
  CBrickStyleSheetBasicDestructible::InitFromBrickInfo(info);
  if (info.m_BrickType != kBrickInfoIndestructible) return false;
  m_IndestructibleSound = info.m_IndestructibleSound;
  return true;
}

CClassInfo* CBrickStyleSheetNearlyIndestructible::GetBrickClass() const {
  return CBrickNearlyIndestructible::SGetClassInfo();
}

// ---------------------------------------------------------------------------
// CBrickNearlyIndestructible

IMPLEMENT_CLASS_INFO(CBrickNearlyIndestructible, CBrickBasicDestructible, 0.0f)
void CBrickNearlyIndestructible::DeclareProperties(CClassInfo&) {}

CString CBrickNearlyIndestructible::GetTypeDisplayName() {
  return GetGameplayText(GameplayText::kNearlyIndestructibleName);
}

CClassInfo* CBrickNearlyIndestructible::GetStyleSheetClass() {
  return CBrickStyleSheetNearlyIndestructible::SGetClassInfo();
}

void CBrickNearlyIndestructible::InitAppearance() {
  m_HitCount = 0;
  CBrickBasicDestructible::InitAppearance();
}

int32_t CBrickNearlyIndestructible::GetHitResponse(CHitterOfBricks*, Vector2F) {
  // Counting comes before the sheet and sprite are looked at, so hits without either still wear
  // the brick down. Hits 1 to 24 fall through to the sound; the 25th, and any after it, answers
  // destroy without playing it.
  if (++m_HitCount >= kBreakingHit) return kHitDestroy;
  auto* sheet = dynamic_cast<CBrickStyleSheetNearlyIndestructible*>(GetStyleSheet());
  if (sheet && GetSprite()) PlayGameSound(sheet->m_IndestructibleSound);
  return kHitNothing;
}
