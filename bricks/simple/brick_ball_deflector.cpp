/*
 * Implements an obstacle that answers every hit with a sound and stays in place. The style sheet
 * holds the image and sound indices, filled from the editor's properties or converted from a brick
 * info record, and the brick looks them up through GetDeflectorStyleSheet whenever it needs them.
 * InitAppearance adds the layer that Animate later advances, so nothing moves until it has run.
 */
#include "bricks/simple/brick_ball_deflector.h"

#include "app/sound/sound_list.h"
#include "bricks/brick_info.h"
#include "foundation/text/localization.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/properties/item_reference_property.h"

// ---------------------------------------------------------------------------
// CBrickStyleSheetBallDeflector

IMPLEMENT_CLASS_INFO(CBrickStyleSheetBallDeflector, CBrickStyleSheet, 0.0f)
void CBrickStyleSheetBallDeflector::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Primary Sequence",
                                              PROPERTY_FIELD(CBrickStyleSheetBallDeflector, m_PrimarySequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Indestructible Sound",
                                              PROPERTY_FIELD(CBrickStyleSheetBallDeflector, m_IndestructibleSound),
                                              GetSoundList, EDIT_EDITABLE));
}

bool CBrickStyleSheetBallDeflector::InitFromBrickInfo(const CBrickInfo& info) {
  // The common conversion runs before the type is checked, so a false result still leaves the
  // shared style data changed by it.
  CBrickStyleSheet::InitFromBrickInfo(info);
  if (info.m_BrickType != kBrickInfoObstacle) return false;
  // The editor button shows the same image as the brick in play.
  m_EditorButtonSequence = info.m_PrimarySequence;
  m_PrimarySequence = info.m_PrimarySequence;
  m_IndestructibleSound = info.m_IndestructibleSound;
  return true;
}

CClassInfo* CBrickStyleSheetBallDeflector::GetBrickClass() const { return CBrickBallDeflector::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickBallDeflector

IMPLEMENT_CLASS_INFO(CBrickBallDeflector, CBrickBase, 0.0f)
void CBrickBallDeflector::DeclareProperties(CClassInfo&) {}

CString CBrickBallDeflector::GetTypeDisplayName() { return GetGameplayText(GameplayText::kBallDeflectorName); }

CClassInfo* CBrickBallDeflector::GetStyleSheetClass() { return CBrickStyleSheetBallDeflector::SGetClassInfo(); }

CBrickStyleSheetBallDeflector* CBrickBallDeflector::GetDeflectorStyleSheet() const {
  // Null when the brick has no sheet or one of another class, so each caller tests the result.
  return dynamic_cast<CBrickStyleSheetBallDeflector*>(GetStyleSheet());
}

void CBrickBallDeflector::InitAppearance() {
  CBrickStyleSheetBallDeflector* sheet = GetDeflectorStyleSheet();
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  // Without both a sheet and a layered sprite no layer is added, and Animate then finds nothing to
  // advance.
  if (!sheet || !sprite) return;
  SpriteLayer* layer = sprite->AddLayer(GetSequenceList().GetItem(sheet->m_PrimarySequence));
  // Deflectors of one style would otherwise blink in step.
  layer->cursor.SetRandomPosition();
}

void CBrickBallDeflector::Animate() {
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  if (!sprite) return;
  if (SpriteLayer* layer = sprite->GetLayer(0)) layer->cursor.AdvanceLooping();
}

int32_t CBrickBallDeflector::GetHitResponse(CHitterOfBricks*, Vector2F) {
  CBrickStyleSheetBallDeflector* sheet = GetDeflectorStyleSheet();
  // The sound needs a sheet to name it and an attached sprite; the result is the same with or
  // without them.
  if (sheet && GetSprite()) PlayGameSound(sheet->m_IndestructibleSound);
  return kHitNothing;
}

// The blow falls on the brick that was moving, never on this one. A soft push, or a hard one with
// no mover, changes nothing.
void CBrickBallDeflector::OnPushed(CBrickBase* mover, Vector2F, bool hard) {
  // The destroy record names balls and shots only; no cause is recorded for
  // a deflector.
  if (hard && mover) mover->Destroy(CBrickDestroyInfo{});
}

// Refuses without looking at the cause, so no kind of destruction is an exception.
int32_t CBrickBallDeflector::OnDestroyed(CBrickDestroyInfo&) { return kDestroyedRefused; }
