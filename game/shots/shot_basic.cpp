/*
 * Launches straight-flying shots from their saved sequence and speed, and holds the helpers with
 * which the shot classes test a brick, end a shot and look up a sequence.
 */
#include "game/shots/shot_basic.h"

#include "bricks/base/brick_base.h"
#include "game/sprites/sprite.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CShotBasic, CShotAI, 0.0f)
void CShotBasic::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Shot Sequence", PROPERTY_FIELD(CShotBasic, m_ShotSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Shot Speed", "Pixels/Sec", PROPERTY_FIELD(CShotBasic, m_ShotSpeed),
                                      EDIT_EDITABLE, 500.0f, nullptr, 1.0f, 6000.0f));
}

void CShotBasic::Fire(CSprite* sprite) {
  // Tested before the base call, because CShotAI::Fire uses the sprite without a check.
  if (!sprite) return;
  CShotAI::Fire(sprite);
  sprite->SetSequence(ShotSequenceAt(m_ShotSequence));
  sprite->m_Velocity = Vector2F{0.0f, -m_ShotSpeed / 60.0f};
  // CShotStingerMissile::Fire runs this method first and then replaces the damping with its own
  // friction, so the order of the two matters there.
  sprite->m_Damping = 1.0f;
}

CBrickBase* StoppingBrick(CBrickBase* brick, CShotAI& shot) {
  if (!brick || brick->CanBallPassThrough(shot)) return nullptr;
  return brick;
}

void KillShot(CShotAI& shot) {
  if (CSprite* sprite = shot.GetSprite()) sprite->Kill();
}

CSequence* ShotSequenceAt(int32_t index) {
  CSequenceCatalog& catalog = GetSequenceList();
  if (index < 0 || static_cast<uint32_t>(index) >= catalog.GetCount()) return nullptr;
  return catalog.GetItem(index);
}
