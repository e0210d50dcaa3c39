/*
 * Counts hits on the brick and lets it break only at kBreakingHit, answering earlier ones with the
 * sheet's sound. Hard pushes bypass the count and destroy the pusher instead.
 */
#include "bricks/moving/brick_shredder.h"

#include "app/sound/sound_list.h"
#include "bricks/brick_info.h"
#include "foundation/text/localization.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "objects/properties/item_reference_property.h"

// ---------------------------------------------------------------------------
// CBrickStyleSheetShredder

IMPLEMENT_CLASS_INFO(CBrickStyleSheetShredder, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetShredder::DeclareProperties(CClassInfo& info) {
  auto* sound = new CItemReferenceProperty("Indestructible Sound",
                                           PROPERTY_FIELD(CBrickStyleSheetShredder, m_IndestructibleSound),
                                           GetSoundList, EDIT_EDITABLE);
  // Older style files called it "Damaged Sound".
  sound->SetOldName("Damaged Sound");
  info.AddProperty(sound);
}

// The base conversion runs before the type test and its result is ignored, so after a false return
// the sheet may already hold values from the record.
bool CBrickStyleSheetShredder::InitFromBrickInfo(const CBrickInfo& info) {
  CBrickStyleSheetBasicDestructible::InitFromBrickInfo(info);
  if (info.m_BrickType != kBrickInfoBrickShredder) return false;
  m_IndestructibleSound = info.m_IndestructibleSound;
  return true;
}

CClassInfo* CBrickStyleSheetShredder::GetBrickClass() const { return CBrickShredder::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickShredder

IMPLEMENT_CLASS_INFO(CBrickShredder, CBrickBasicDestructible, 0.0f)
void CBrickShredder::DeclareProperties(CClassInfo&) {}

CString CBrickShredder::GetTypeDisplayName() { return GetGameplayText(GameplayText::kShredderName); }

CClassInfo* CBrickShredder::GetStyleSheetClass() { return CBrickStyleSheetShredder::SGetClassInfo(); }

void CBrickShredder::InitAppearance() {
  m_HitCount = 0;
  CBrickBasicDestructible::InitAppearance();
}

int32_t CBrickShredder::GetHitResponse(CHitterOfBricks*, Vector2F) {
  // Stops at the maximum instead of wrapping to 0, which would make the brick resist again. Hits 1
  // to 24 play the sound and return kHitNothing; the 25th and any later one return kHitDestroy
  // without it.
  if (m_HitCount < UINT32_MAX) ++m_HitCount;
  if (m_HitCount >= kBreakingHit) return kHitDestroy;
  auto* sheet = dynamic_cast<CBrickStyleSheetShredder*>(GetStyleSheet());
  if (sheet && GetSprite()) PlayGameSound(sheet->m_IndestructibleSound);
  return kHitNothing;
}

// The shredder itself takes no harm: m_HitCount is unchanged and the base method is not called.
void CBrickShredder::OnPushed(CBrickBase* mover, Vector2F, bool hard) {
  if (hard && mover) mover->Destroy(CBrickDestroyInfo{});
}
