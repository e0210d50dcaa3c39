/*
 * Implements a brick that hits switch on and off, and that blows up together with its like once
 * none of them is off. A hit flips the state in GetHitResponse; turning on leads to
 * DetonateIfAllOn, which walks the playfield's brick list twice, first to look for a detonator
 * still off, then to destroy those that are on. Destruction from elsewhere enters through
 * OnDestroyed, which starts the same two walks without this brick. The m_Detonated mark, set
 * before Destroy is called, tells OnDestroyed that a walk is already under way.
 */
#include "bricks/area/brick_on_off.h"

#include "app/sound/sound_list.h"
#include "bricks/brick_info.h"
#include "foundation/text/localization.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// A live detonator of the brick list, or null.
CBrickOnOff* LiveDetonator(CSprite* sprite) {
  auto* detonator = dynamic_cast<CBrickOnOff*>(GetBrickOfSprite(sprite));
  return detonator && !detonator->IsDestroyed() ? detonator : nullptr;
}

// Whether every live detonator of the brick list, other than `except`, is
// on.
bool AllOthersOn(CPlayfield& playfield, const CBrickOnOff* except) {
  // With no other live detonator in the list the answer is true, so a lone detonator goes off as
  // soon as it is turned on.
  for (CSprite* sprite = playfield.m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
    CBrickOnOff* detonator = LiveDetonator(sprite);
    if (detonator && detonator != except && !detonator->m_Activated) return false;
  }
  return true;
}

// Detonates every live detonator that is on, other than `except`, in list
// order. Destroying only flags sprites dead, so the walk stays valid.
void DetonateAllOn(CPlayfield& playfield, const CBrickOnOff* except) {
  for (CSprite* sprite = playfield.m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
    // Liveness is tested again at each step, because the blast of one detonator with a delay of 0
    // may already have destroyed a later one.
    CBrickOnOff* detonator = LiveDetonator(sprite);
    if (detonator && detonator != except && detonator->m_Activated) detonator->Detonate();
  }
}

// A sound that is not in the list gives catalog index 0 instead of a negative index.
int32_t FoundSound(const char* name) {
  const int32_t index = GetSoundList().SoundReFinding(name);
  return index < 0 ? 0 : index;
}

}  // namespace

// ---------------------------------------------------------------------------
// CBrickStyleSheetOnOff

IMPLEMENT_CLASS_INFO(CBrickStyleSheetOnOff, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetOnOff::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Activated Sequence",
                                              PROPERTY_FIELD(CBrickStyleSheetOnOff, m_ActivatedSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  auto* on = new CItemReferenceProperty("Activated Sound", PROPERTY_FIELD(CBrickStyleSheetOnOff, m_ActivatedSound),
                                        GetSoundList, EDIT_EDITABLE);
  on->SetHelpText("Played when a Detonator is turned on");
  info.AddProperty(on);
  auto* off = new CItemReferenceProperty("Deactivated Sound", PROPERTY_FIELD(CBrickStyleSheetOnOff, m_DeactivatedSound),
                                         GetSoundList, EDIT_EDITABLE);
  off->SetHelpText("Played when a Detonator is turned off");
  info.AddProperty(off);
  info.AddProperty(new CFloatProperty("Explosion/X Radius", "pixels",
                                      PROPERTY_FIELD(CBrickStyleSheetOnOff, m_ExplosionRadiusX), EDIT_EDITABLE, 0.0f));
  info.AddProperty(new CFloatProperty("Explosion/Y Radius", "pixels",
                                      PROPERTY_FIELD(CBrickStyleSheetOnOff, m_ExplosionRadiusY), EDIT_EDITABLE, 0.0f));
  info.AddProperty(new CFloatProperty("Explosion/Delay", "seconds",
                                      PROPERTY_FIELD(CBrickStyleSheetOnOff, m_ExplosionDelay), EDIT_EDITABLE, 0.1f));
}

bool CBrickStyleSheetOnOff::InitFromBrickInfo(const CBrickInfo& info) {
  // The base result is dropped and the type alone decides. A refused type leaves the sequence and
  // the sounds below as they were.
  CBrickStyleSheetBasicDestructible::InitFromBrickInfo(info);
  if (info.m_BrickType != kBrickInfoOffOn && info.m_BrickType != kBrickInfoOnOff) return false;
  m_ActivatedSequence = info.m_Sequence2;
  m_ActivatedSound = FoundSound("Brick Turned On.wav");
  m_DeactivatedSound = FoundSound("Brick Turned Off.wav");
  return true;
}

CClassInfo* CBrickStyleSheetOnOff::GetBrickClass() const { return CBrickOnOff::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickOnOff

IMPLEMENT_CLASS_INFO(CBrickOnOff, CBrickBasicDestructible, 0.0f)
void CBrickOnOff::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CByteProperty("Activated", PROPERTY_FIELD(CBrickOnOff, m_Activated), EDIT_EDITABLE, 0));
}

CString CBrickOnOff::GetTypeDisplayName() { return GetGameplayText(GameplayText::kOnOffName); }

CClassInfo* CBrickOnOff::GetStyleSheetClass() { return CBrickStyleSheetOnOff::SGetClassInfo(); }

CBrickStyleSheetOnOff* CBrickOnOff::GetOnOffStyleSheet() const {
  return dynamic_cast<CBrickStyleSheetOnOff*>(GetStyleSheet());
}

void CBrickOnOff::ShowSequence(int32_t sequenceIndex) {
  // A sprite of another kind, or one without a first layer, is left as it is; the switch itself
  // still works.
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  if (SpriteLayer* layer = sprite ? sprite->GetLayer(0) : nullptr)
    layer->cursor.SetSequence(GetSequenceList().GetItem(sequenceIndex));
}

void CBrickOnOff::OnRoundLaid() { DetonateIfAllOn(); }

void CBrickOnOff::InitAppearance() {
  // A mark left from an earlier detonation would keep OnDestroyed from setting off the others.
  m_Detonated = 0;
  CBrickBasicDestructible::InitAppearance();
  CBrickStyleSheetOnOff* sheet = GetOnOffStyleSheet();
  // This comes after the base appearance, so that the activated image has the last word on the
  // first layer.
  if (m_Activated && sheet) ShowSequence(sheet->m_ActivatedSequence);
}

int32_t CBrickOnOff::GetHitResponse(CHitterOfBricks*, Vector2F) {
  CBrickStyleSheetOnOff* sheet = GetOnOffStyleSheet();
  if (m_Activated) {
    m_Activated = 0;
    if (sheet) {
      ShowSequence(sheet->m_PrimarySequence);
      PlayGameSound(sheet->m_DeactivatedSound);
    }
    return kHitDamaged;
  }
  // The state has to be on before DetonateIfAllOn runs, since that check includes this brick.
  // Without a style sheet the switch still flips, but with no image or sound change.
  m_Activated = 1;
  if (sheet) {
    ShowSequence(sheet->m_ActivatedSequence);
    PlayGameSound(sheet->m_ActivatedSound);
  }
  DetonateIfAllOn();
  // This holds even when the line above has just destroyed the brick: any answer but kHitDestroy
  // keeps OnHit from calling Destroy again.
  return kHitDamaged;
}

void CBrickOnOff::Detonate() {
  // The mark comes first because OnDestroyed reads it inside the Destroy call.
  m_Detonated = 1;
  if (!IsDestroyed()) Destroy(CBrickDestroyInfo{});
}

// With states on, on, off nothing happens; a hit on the third then destroys all three in list
// order. A repeated call finds no live detonator, destroys nothing and still returns true.
bool CBrickOnOff::DetonateIfAllOn() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (!playfield || !AllOthersOn(*playfield, nullptr)) return false;
  DetonateAllOn(*playfield, nullptr);
  return true;
}

int32_t CBrickOnOff::OnDestroyed(CBrickDestroyInfo& info) {
  CBrickBasicDestructible::OnDestroyed(info);
  // A destroyed detonator counts as on, so destroying the last one that was
  // off sets off the others.
  m_Activated = 1;
  CPlayfield* playfield = CPlayfield::GetInstance();
  // Destroy kills the sprite only after this call returns, so the brick still looks live in the
  // list; passing `this` keeps the second walk from detonating it again.
  if (!m_Detonated && playfield && AllOthersOn(*playfield, this)) DetonateAllOn(*playfield, this);
  CBrickStyleSheetOnOff* sheet = GetOnOffStyleSheet();
  // Both radii must be positive: 60 by 0 gives no explosion. The result returned after the blast
  // keeps DestroyWithBlast from adding a second one.
  if (sheet && sheet->m_ExplosionRadiusX > 0.0f && sheet->m_ExplosionRadiusY > 0.0f) {
    ExplodeBricksInArea(GetSprite(), sheet->m_ExplosionRadiusX, sheet->m_ExplosionRadiusY, sheet->m_ExplosionDelay);
    return kDestroyedMakesOwnBlast;
  }
  return kDestroyedAccepted;
}
