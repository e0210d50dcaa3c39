/*
 * Turns hits on a magnet into state changes, and moves a paired magnet by its own velocity until
 * it is destroyed. GetHitResponse looks through the playfield's brick list for a waiting partner
 * and calls StartMoving on both magnets, which fixes state, image, sound and velocity. From then
 * on Animate makes one move per tick, while Push and OnPushed decide what a contact does.
 * m_MagnetState ties these together: it selects the reaction to a hit, and while it says moving,
 * plug-in movement and delayed destruction are refused.
 */
#include "bricks/moving/brick_magnetic.h"

#include <cmath>

#include "app/sound/sound_list.h"
#include "foundation/text/localization.h"
#include "game/game_catalogs.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/texts/text_properties.h"

namespace {

// The live magnet of a sprite of the brick list, or null.
CBrickMagnetic* LiveMagnet(CSprite* sprite) {
  // The cast gives null for other kinds of brick. Destroyed magnets are left out too, so one still
  // in the list can neither become a partner nor keep a lone magnet alive.
  auto* magnet = dynamic_cast<CBrickMagnetic*>(GetBrickOfSprite(sprite));
  if (!magnet || magnet->IsDestroyed()) return nullptr;
  return magnet;
}

}  // namespace

// ---------------------------------------------------------------------------
// CBrickStyleSheetMagnetic

IMPLEMENT_CLASS_INFO(CBrickStyleSheetMagnetic, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetMagnetic::DeclareProperties(CClassInfo& info) {
  using Sheet = CBrickStyleSheetMagnetic;
  info.AddProperty(new CItemReferenceProperty("Activated Sequence", PROPERTY_FIELD(Sheet, m_ActivatedSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Activated Sound", PROPERTY_FIELD(Sheet, m_ActivatedSound), GetSoundList,
                                              EDIT_EDITABLE));
  // The help text goes to the property added last, so this call has to stay directly behind its
  // AddProperty.
  info.GetLastProperty()->SetHelpText("Played when a magnet is turned on");
  info.AddProperty(new CItemReferenceProperty("Start Attracting Sound", PROPERTY_FIELD(Sheet, m_StartAttractingSound),
                                              GetSoundList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Attracting Sequence", PROPERTY_FIELD(Sheet, m_AttractingSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Start Repelling Sound", PROPERTY_FIELD(Sheet, m_StartRepellingSound),
                                              GetSoundList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Repelling Sequence", PROPERTY_FIELD(Sheet, m_RepellingSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Particles/Moving Particle Gen",
                                              PROPERTY_FIELD(Sheet, m_MovingParticleGen), GetParticleGeneratorList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Deactivated Sound", PROPERTY_FIELD(Sheet, m_DeactivatedSound),
                                              GetSoundList, EDIT_EDITABLE));
  info.GetLastProperty()->SetHelpText("Played when a magnet is turned off");
  info.AddProperty(
      new CStringProperty("Magnetic Group Name", PROPERTY_FIELD(Sheet, m_MagneticGroupName), EDIT_EDITABLE));
}

// The counterpart of CBrickMagnetic::GetStyleSheetClass; the two name each other's class and have
// to change together.
CClassInfo* CBrickStyleSheetMagnetic::GetBrickClass() const { return CBrickMagnetic::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickMagnetic

IMPLEMENT_CLASS_INFO(CBrickMagnetic, CBrickBasicDestructible, 0.0f)
void CBrickMagnetic::DeclareProperties(CClassInfo& info) {
  // The default given here matches the initial value of m_MoveSpeed in the class; keep the two
  // equal.
  info.AddProperty(new CFloatProperty("Move Speed", "pixels per second", PROPERTY_FIELD(CBrickMagnetic, m_MoveSpeed),
                                      EDIT_EDITABLE, 840.0f));
  info.AddProperty(new CByteProperty("Activated", PROPERTY_FIELD(CBrickMagnetic, m_Activated), EDIT_EDITABLE, 0));
}

CString CBrickMagnetic::GetTypeDisplayName() { return GetGameplayText(GameplayText::kMagneticName); }

CClassInfo* CBrickMagnetic::GetStyleSheetClass() { return CBrickStyleSheetMagnetic::SGetClassInfo(); }

CBrickStyleSheetMagnetic* CBrickMagnetic::GetMagneticStyleSheet() const {
  // Null when the brick has no sheet or one of another class, so callers test the result before
  // using it.
  return dynamic_cast<CBrickStyleSheetMagnetic*>(GetStyleSheet());
}

bool CBrickMagnetic::CanBeMovedByPlugIns() { return !IsMoving(); }

// Does nothing when the sprite is not layered or has no layer 0.
void CBrickMagnetic::ShowSequence(int32_t sequenceIndex) {
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  if (!sprite) return;
  if (SpriteLayer* layer = sprite->GetLayer(0)) layer->cursor.SetSequence(GetSequenceList().GetItem(sequenceIndex));
}

void CBrickMagnetic::InitAppearance() {
  CBrickBasicDestructible::InitAppearance();
  // State and velocity are reset before m_Activated is looked at. A magnet that starts switched on
  // only waits: no partner is searched here, so it pairs when a hit switches on another magnet.
  m_MagnetState = kOff;
  m_Velocity = Vector2F{0.0f, 0.0f};
  if (m_Activated) {
    m_MagnetState = kWaiting;
    if (CBrickStyleSheetMagnetic* sheet = GetMagneticStyleSheet()) ShowSequence(sheet->m_ActivatedSequence);
  }
}

int32_t CBrickMagnetic::GetHitResponse(CHitterOfBricks*, Vector2F) {
  CBrickStyleSheetMagnetic* sheet = GetMagneticStyleSheet();
  if (m_MagnetState == kOff) {
    // This magnet is already waiting when the search runs, so the search has to exclude it or it
    // could pair with itself.
    m_MagnetState = kWaiting;
    CBrickMagnetic* partner = nullptr;
    if (CPlayfield* playfield = CPlayfield::GetInstance()) {
      for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
        CBrickMagnetic* magnet = LiveMagnet(sprite);
        if (magnet && magnet != this && magnet->m_MagnetState == kWaiting) {
          partner = magnet;
          break;
        }
      }
    }
    if (partner && GetSprite() && partner->GetSprite()) {
      auto* partnerSheet = partner->GetMagneticStyleSheet();
      // Without a magnetic style sheet on both sides the groups count as different, and the pair
      // repels.
      const bool sameGroup =
          sheet && partnerSheet && sheet->m_MagneticGroupName.CompareNoCase(partnerSheet->m_MagneticGroupName) == 0;
      const int32_t kind = sameGroup ? kAttracting : kRepelling;
      // Each magnet gets the other's position as its target, so the directions are opposite. With
      // this one at (100, 200) and the partner at (400, 200), this one gets (1, 0) and the partner
      // (-1, 0).
      const Vector2F here = GetSprite()->m_Position;
      const Vector2F there = partner->GetSprite()->m_Position;
      StartMoving(kind, there);
      partner->StartMoving(kind, here);
      return kHitDamaged;
    }
    // No pairing took place, so this magnet stays waiting and can be found by the next one that is
    // switched on.
    if (sheet) {
      ShowSequence(sheet->m_ActivatedSequence);
      PlayGameSound(sheet->m_ActivatedSound);
    }
    return kHitDamaged;
  }
  if (m_MagnetState == kWaiting) {
    m_MagnetState = kOff;
    if (sheet) {
      ShowSequence(sheet->m_PrimarySequence);
      PlayGameSound(sheet->m_DeactivatedSound);
    }
    return kHitDamaged;
  }
  return kHitNothing;
}

void CBrickMagnetic::StartMoving(int32_t kind, Vector2F target) {
  m_MagnetState = kind;
  Vector2F direction = target - (GetSprite() ? GetSprite()->m_Position : GetCenter());
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  // Scales the direction to length 1 so that the distance does not affect the speed. Two magnets
  // at the same point keep the zero vector, which avoids a division by zero.
  if (length > 0.0f) direction = direction * (1.0f / length);
  // Converts pixels per second to pixels per tick at 60 ticks a second: 840 becomes 14.
  const float speed = m_MoveSpeed / 60.0f;

  CBrickStyleSheetMagnetic* sheet = GetMagneticStyleSheet();
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  SpriteLayer* layer = sprite ? sprite->GetLayer(0) : nullptr;
  if (kind == kAttracting) {
    if (sheet && layer) {
      layer->cursor.SetSequence(GetSequenceList().GetItem(sheet->m_AttractingSequence));
      layer->cursor.SetRandomPosition();
    }
    if (sheet) PlayGameSound(sheet->m_StartAttractingSound);
    // At the default speed this is 0.15 x 14 = 2.1 pixels per tick. Animate then multiplies it by
    // 1.1 each tick, giving 2.31, 2.54 and so on, and it passes 14 after 20 ticks.
    m_Velocity = direction * (kAttractStart * speed);
  } else {
    if (sheet && layer) {
      layer->cursor.SetSequence(GetSequenceList().GetItem(sheet->m_RepellingSequence));
      layer->cursor.SetRandomPosition();
    }
    if (sheet) PlayGameSound(sheet->m_StartRepellingSound);
    // The negative sign points away from the partner. Animate does not change this velocity, so it
    // stays at 14 pixels per tick by default.
    m_Velocity = direction * -speed;
  }
}

void CBrickMagnetic::Animate() {
  if (IsMoving()) {
    MoveWithCollision(m_Velocity, true, true, nullptr);
    // Growth comes after the move, so the first step is made at the starting velocity.
    if (m_MagnetState == kAttracting) m_Velocity = m_Velocity * kAttractGrowth;
    CBrickStyleSheetMagnetic* sheet = GetMagneticStyleSheet();
    CPlayfield* playfield = CPlayfield::GetInstance();
    // The move above may have destroyed this magnet, so that is checked again before particles are
    // spawned at its sprite.
    if (sheet && playfield && GetSprite() && !IsDestroyed() && sheet->m_MovingParticleGen > 0) {
      if (const CParticleGeneratorInfo* generator = GetParticleGeneratorList().GetItem(sheet->m_MovingParticleGen))
        playfield->SpawnParticlesAtSprite(*GetSprite(), *generator, &sheet->m_BreakParticleTypes);
    }
  }
  CBrickBasicDestructible::Animate();

  if (m_MagnetState == kWaiting && !IsDestroyed()) {
    // A magnet left without a partner would hold the round open for ever.
    uint32_t magnets = 0;
    // The count includes this magnet, so 1 means it is alone, and counting can stop at 2. Magnets
    // that are off count as well, since a hit can still switch them on and pair them.
    if (CPlayfield* playfield = CPlayfield::GetInstance()) {
      for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite && magnets < 2; sprite = sprite->m_Next)
        if (LiveMagnet(sprite)) ++magnets;
    }
    if (magnets <= 1) Destroy(CBrickDestroyInfo{});
  }
}

// Other movers have no effect here. For a magnet the state of this one does not matter: even one
// that is off is destroyed along with the mover.
void CBrickMagnetic::OnPushed(CBrickBase* mover, Vector2F, bool) {
  if (!dynamic_cast<CBrickMagnetic*>(mover)) return;
  mover->Destroy(CBrickDestroyInfo{});
  Destroy(CBrickDestroyInfo{});
}

// While moving, the base push is skipped, so the brick in the way is destroyed instead of shoved
// and result keeps the caller's value.
void CBrickMagnetic::Push(CBrickBase* other, Vector2F& result, bool hard) {
  if (IsMoving()) {
    if (other) other->Destroy(CBrickDestroyInfo{});
    return;
  }
  CBrickBasicDestructible::Push(other, result, hard);
}

// The request is dropped, not stored, while the magnet moves.
void CBrickMagnetic::OnDelayedDestroy() {
  if (IsMoving()) return;
  CBrickBasicDestructible::OnDelayedDestroy();
}
