/*
 * Gives a breakable brick its looping picture while it lives, and its sound, effect and particles
 * when it goes, with the choices taken from the style sheet. Attaching the brick runs
 * InitAppearance, which adds the layer that Animate then moves on at each update. OnDestroyed is
 * the type's part of CBrickBase's destruction and adds only the show. The sheet is looked up again
 * at each use, so the brick keeps no copy of its values.
 */
#include "bricks/base/brick_basic_destructible.h"

#include "app/sound/sound_list.h"
#include "bricks/brick_classes.h"
#include "game/game_catalogs.h"
#include "game/game_sound.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

// ---------------------------------------------------------------------------
// CBrickStyleSheetBasicDestructible

IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickStyleSheetBasicDestructible, CBrickStyleSheet, 0.0f)
void CBrickStyleSheetBasicDestructible::DeclareProperties(CClassInfo& info) {
  // "!None" is item 0 of every catalog, which a reference without a default
  // gives as well.
  info.AddProperty(new CItemReferenceProperty("Primary Sequence",
                                              PROPERTY_FIELD(CBrickStyleSheetBasicDestructible, m_PrimarySequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Destroyed Seq",
                                              PROPERTY_FIELD(CBrickStyleSheetBasicDestructible, m_DestroyedSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Destroyed Sound",
                                              PROPERTY_FIELD(CBrickStyleSheetBasicDestructible, m_DestroyedSound),
                                              GetSoundList, EDIT_EDITABLE, "Pop Brick.wav"));
  // OnDestroyed emits the base sheet's break particle types only through this generator, so with
  // index 0 those types go unused there.
  info.AddProperty(new CItemReferenceProperty(
      "Particles/Break Particle Gen", PROPERTY_FIELD(CBrickStyleSheetBasicDestructible, m_BreakParticleGenerator),
      GetParticleGeneratorList, EDIT_EDITABLE));
}

bool CBrickStyleSheetBasicDestructible::InitFromBrickInfo(const CBrickInfo& info) {
  CBrickStyleSheet::InitFromBrickInfo(info);
  m_PrimarySequence = info.m_PrimarySequence;
  m_DestroyedSequence = info.m_DestroyedSequence;
  m_DestroyedSound = info.m_DestroyedSound;
  m_BreakParticleGenerator = info.m_BreakParticleGenerator;
  return false;
}

// ---------------------------------------------------------------------------
// CBrickBasicDestructible

IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickBasicDestructible, CBrickBase, 0.0f)
void CBrickBasicDestructible::DeclareProperties(CClassInfo& info) {
  auto* byShip = new CByteProperty("Should Be Destroyed If Hit By Player Ship",
                                   PROPERTY_FIELD(CBrickBasicDestructible, m_DestroyedByShip), EDIT_EDITABLE, 1);
  // An omitted entry stands for 1, so the default must stay equal to the field's initial value in
  // the class.
  byShip->SetOmitDefault(true);
  info.AddProperty(byShip);
}

CClassInfo* CBrickBasicDestructible::GetStyleSheetClass() { return CBrickStyleSheetBasicDestructible::SGetClassInfo(); }

CBrickStyleSheetBasicDestructible* CBrickBasicDestructible::GetDestructibleStyleSheet() const {
  // The cast gives null for a missing sheet and for one of another class, which AttachToSprite
  // lets through, so callers test the result.
  return dynamic_cast<CBrickStyleSheetBasicDestructible*>(GetStyleSheet());
}

void CBrickBasicDestructible::InitAppearance() {
  CBrickStyleSheetBasicDestructible* sheet = GetDestructibleStyleSheet();
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  if (!sheet || !sprite) return;
  // Animate moves on layer 0 alone, so this layer has to be the sprite's first to be animated.
  SpriteLayer* layer = sprite->AddLayer(GetSequenceList().GetItem(sheet->m_PrimarySequence));
  // Bricks of one style would otherwise blink in step.
  layer->cursor.SetRandomPosition();
}

void CBrickBasicDestructible::Animate() {
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  if (!sprite) return;
  if (SpriteLayer* layer = sprite->GetLayer(0)) layer->cursor.AdvanceLooping();
}

int32_t CBrickBasicDestructible::OnDestroyed(CBrickDestroyInfo& info) {
  CBrickStyleSheetBasicDestructible* sheet = GetDestructibleStyleSheet();
  CSprite* sprite = GetSprite();
  // A quiet brick, or one without sheet or sprite, still answers accepted, since a refusal would
  // keep it alive; it just goes without the show.
  if (!sheet || !sprite || info.quiet) return kDestroyedAccepted;

  // Comes before the playfield test, so the sound needs no playfield while the effect and the
  // particles do.
  PlayGameSound(sheet->m_DestroyedSound);
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (!playfield) return kDestroyedAccepted;
  // The test skips 0, the "!None" item, and negative values; an index of 3 plays item 3 if the
  // list gives one.
  if (sheet->m_DestroyedSequence > 0) {
    if (CSequence* sequence = GetSequenceList().GetItem(sheet->m_DestroyedSequence))
      playfield->SpawnEffectAtSprite(*sprite, sequence);
  }
  if (sheet->m_BreakParticleGenerator > 0) {
    if (const CParticleGeneratorInfo* generator = GetParticleGeneratorList().GetItem(sheet->m_BreakParticleGenerator))
      playfield->SpawnParticlesAtSprite(*sprite, *generator, &sheet->m_BreakParticleTypes);
  }
  return kDestroyedAccepted;
}
