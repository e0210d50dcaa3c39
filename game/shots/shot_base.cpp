/*
 * Carries a shot from firing to its end: Fire ties behaviour and sprite together and sets the
 * lifetime, StoppingBrick filters what is touched, and Die flags the sprite dead. CShotBasic adds
 * the look and the upward speed from its saved properties, and RegisterShotClasses hands the class
 * records to the registry.
 */
#include "game/shots/shot_base.h"

#include "game/playfield/playfield.h"
#include "game/shots/gun_shots.h"
#include "game/shots/shot_links.h"
#include "game/shots/stinger_missile.h"
#include "game/sprites/sprite.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

// ---- CShotAI ----

IMPLEMENT_ABSTRACT_CLASS_INFO(CShotAI, CHitterOfBricks, 0.0f)
void CShotAI::DeclareProperties(CClassInfo&) {}

void CShotAI::Fire(CSprite* sprite) {
  m_Sprite = sprite;
  // A null sprite is still stored, so after such a call GetSprite answers null and Die does
  // nothing.
  if (!sprite) return;
  sprite->AttachAI(this);
  CPlayfield* playfield = CPlayfield::GetInstance();
  sprite->SetLifetime(playfield ? &playfield->m_ShotList : nullptr, kLifetimeTicks);
}

void CShotAI::Update(CSprite* sprite, int32_t reserved) {
  if (GetNext()) GetNext()->Update(sprite, reserved);
}

CShotBrickLink* CShotAI::StoppingBrick(CSpriteAI* brick) {
  // dynamic_cast gives null for a null pointer as well as for a behaviour without the link, so
  // both end as no brick.
  auto* link = dynamic_cast<CShotBrickLink*>(brick);
  if (!link || link->CanBallPassThrough(*this)) return nullptr;
  return link;
}

void CShotAI::Die() {
  if (m_Sprite) m_Sprite->Kill();
}

// ---- CShotBasic ----

IMPLEMENT_ABSTRACT_CLASS_INFO(CShotBasic, CShotAI, 0.0f)
void CShotBasic::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Shot Sequence", PROPERTY_FIELD(CShotBasic, m_ShotSequence),
                                              GetSequenceList(), EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Shot Speed", "Pixels/Sec", PROPERTY_FIELD(CShotBasic, m_ShotSpeed),
                                      EDIT_EDITABLE, 500.0f, nullptr, 1.0f, 6000.0f));
}

void CShotBasic::Fire(CSprite* sprite) {
  CShotAI::Fire(sprite);
  if (!sprite) return;
  sprite->SetSequence(ShotSequenceAt(m_ShotSequence));
  // Up is negative y. The saved speed is per second and the velocity per tick: 500 gives about
  // -8.33.
  sprite->m_Velocity = Vector2F{0.0f, -m_ShotSpeed / 60.0f};
  sprite->m_Damping = 1.0f;
}

// ---- Services ----

CSequence* ShotSequenceAt(int32_t index) {
  CSequenceCatalog& catalog = GetSequenceList();
  // In a catalog of 5, indices 0 to 4 reach GetItem; -1 and 5 give null.
  if (index < 0 || static_cast<uint32_t>(index) >= catalog.GetCount()) return nullptr;
  return catalog.GetItem(index);
}

void RegisterShotClasses() {
  RegisterClassInfo(&CShotAI::SGetClassInfo);
  RegisterClassInfo(&CShotBasic::SGetClassInfo);
  RegisterClassInfo(&CShotGunLaser::SGetClassInfo);
  RegisterClassInfo(&CShotBigGunMissile::SGetClassInfo);
  RegisterClassInfo(&CShotGunBallSplitter::SGetClassInfo);
  RegisterClassInfo(&CShotStingerMissile::SGetClassInfo);
}
