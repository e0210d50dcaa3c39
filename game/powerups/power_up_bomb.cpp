/*
 * Adds to the common power-up a falling sound, a reward for shooting it down with a ball and a
 * penalty for catching it. StartFalling starts a private copy of the sound and sets the age to 0,
 * and Update raises the age on each tick. OnHitByBall ignores touches until the age has passed
 * kHarmlessTicks, then kills the sprite and pays the score. OnCollectedByShip runs the common
 * collection first, then blows up and hides the ship. The sound copy belongs to this object and is
 * given back on a new start or on destruction.
 */
#include "game/powerups/power_up_bomb.h"

#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_list.h"
#include "game/game_catalogs.h"
#include "game/game_sound.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/layered_sprite.h"
#include "game/sprites/sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_info.h"
#include "objects/properties/numeric_properties.h"

namespace {

// The catalog's generator at the reference; null for none (0) or an index
// the catalog does not hold.
CParticleGeneratorInfo* GeneratorAt(int32_t index) {
  auto& catalog = GetParticleGeneratorList();
  // The sign is tested before the cast, so a negative index never becomes a large unsigned one.
  // With a catalog of 5 items, 1 to 4 pass.
  if (index <= 0 || static_cast<uint32_t>(index) >= catalog.GetCount()) return nullptr;
  return catalog.GetItem(index);
}

}  // namespace

IMPLEMENT_CLASS_INFO(CPowerUpBomb, CPowerUpBase, 0.0f)
void CPowerUpBomb::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Dropped Sound", PROPERTY_FIELD(CPowerUpBomb, m_DroppedSoundIndex),
                                              GetSoundList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Destroyed By Ball Particle Gen",
                                              PROPERTY_FIELD(CPowerUpBomb, m_DestroyedParticles),
                                              GetParticleGeneratorList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Destroyed By Ball Sound", PROPERTY_FIELD(CPowerUpBomb, m_DestroyedSound),
                                              GetSoundList, EDIT_EDITABLE));
  info.AddProperty(
      new CIntProperty("Destroyed By Ball score", PROPERTY_FIELD(CPowerUpBomb, m_DestroyedScore), EDIT_EDITABLE, 1000));
  info.AddProperty(new CLocalizableStringProperty("Destroyed By Ball String",
                                                  PROPERTY_FIELD(CPowerUpBomb, m_DestroyedText), EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Ship Explode Particle Gen",
                                              PROPERTY_FIELD(CPowerUpBomb, m_ShipExplodeParticles),
                                              GetParticleGeneratorList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty(
      "Ship Explode Sequence", PROPERTY_FIELD(CPowerUpBomb, m_ShipExplodeSequence), GetSequenceList, EDIT_EDITABLE));
}

CPowerUpBomb::CPowerUpBomb() = default;

// Without this the sound could play on after the power-up is gone, and the sound list would never
// get its copy back.
CPowerUpBomb::~CPowerUpBomb() { ReleaseDroppedSound(); }

// Does nothing when no copy is held, so it may be called repeatedly. Otherwise the copy is
// stopped, then handed to the device for deletion, or destroyed here when there is no device.
void CPowerUpBomb::ReleaseDroppedSound() {
  if (!m_DroppedSound) return;
  m_DroppedSound->Stop();
  if (CSoundDevice* device = GetSoundDevice()) {
    device->DeleteSound(std::move(m_DroppedSound));
  } else {
    m_DroppedSound.reset();
  }
  // Pairs with CreateCopy and so needs the index the copy was made from. That index has its own
  // field because m_DroppedSoundIndex is an editable property and may have changed since.
  GetSoundList().ReleaseCopy(m_DroppedSoundCopyOf);
  m_DroppedSoundCopyOf = -1;
}

void CPowerUpBomb::StartFalling(CLayeredSprite* sprite) {
  CPowerUpBase::StartFalling(sprite);
  // A copy left from an earlier fall has to go before m_DroppedSound is overwritten, or the list
  // would not be told of its release.
  ReleaseDroppedSound();
  if (m_DroppedSoundIndex > 0) {
    m_DroppedSound = GetSoundList().CreateCopy(m_DroppedSoundIndex);
    if (m_DroppedSound) {
      // Noted only when a copy was really made, so ReleaseCopy is called once for each successful
      // CreateCopy.
      m_DroppedSoundCopyOf = m_DroppedSoundIndex;
      m_DroppedSound->Play(0);
    }
  }
  m_Age = 0;
}

void CPowerUpBomb::Update(CSprite* sprite, int32_t reserved) {
  CPowerUpBase::Update(sprite, reserved);
  ++m_Age;
}

// The age decides whether a ball's touch counts, so it is part of the state that has to agree
// between runs.
void CPowerUpBomb::CheckDeterminism() { CheckDeterminismValue(m_Age); }

void CPowerUpBomb::OnHitByBall(CPlayfield& playfield, CBallAI*) {
  // A touch at an age equal to kHarmlessTicks is still ignored; the first one that counts comes an
  // update later.
  if (m_Age <= kHarmlessTicks) return;
  // The sprite is only flagged dead, which is why its position can still be read for the particles
  // below.
  if (m_Sprite) m_Sprite->Kill();
  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay())
    display->ShowText(m_DestroyedText.translation, 1, 4.0f, false);
  // Shooting the bomb down pays this score alone; ApplyEffect is not run, so "Collection Score" is
  // not added.
  playfield.AddScore(m_DestroyedScore);
  PlayGameSound(m_DestroyedSound);
  CParticleGeneratorInfo* generator = GeneratorAt(m_DestroyedParticles);
  if (generator && m_Sprite)
    playfield.EmitParticles(m_Sprite->m_Position, EEmissionMode::kRing, 10.0f, 40.0f, 0.0f, *generator, nullptr,
                             nullptr);
}

void CPowerUpBomb::OnCollectedByShip(CPlayfield& playfield, CSprite* ship) {
  // Runs first so that the tutorial page, the effect and the end of the falling sprite happen even
  // when ship is null.
  CPowerUpBase::OnCollectedByShip(playfield, ship);
  if (!ship) return;
  if (CParticleGeneratorInfo* generator = GeneratorAt(m_ShipExplodeParticles))
    playfield.EmitParticles(ship->m_Position, EEmissionMode::kRing, 50.0f, 90.0f, 0.0f, *generator, nullptr, nullptr);
  if (m_ShipExplodeSequence > 0)
    if (CSequence* sequence = GetSequenceList().GetItem(m_ShipExplodeSequence))
      playfield.SpawnEffectAtSprite(*ship, sequence);
  // A hidden ship takes part in no overlap test, so the balls in play fall
  // past it; the next ball reset shows it again.
  ship->SetVisible(false);
  // A ball held on the paddle is let go, so that it does not stay with a ship that is now hidden.
  // A sprite whose behaviour is not a CShipAI is left as it is.
  if (auto* shipAI = dynamic_cast<CShipAI*>(ship->GetAI())) shipAI->ReleaseBall(ship);
}
