/*
 * Runs the firing cycle of the ship's guns. AttachToShip must come first: it stores the ship,
 * looks up the gun layers and resets the fire mode, cooldown and shots per launch that the other
 * methods share. From then on Update runs once per tick to move the layers and count the cooldown
 * down, and Trigger fires when that count has reached 0. Trigger reaches the shots through the
 * virtual LaunchShots, so a gun kind can add shots of its own without touching the cycle, while
 * Rearm raises the fire power through the shared state.
 */
#include "game/ship/gun_accessories.h"

#include "app/sound/sound_list.h"
#include "foundation/math/fast_math.h"
#include "game/game_catalogs.h"
#include "game/game_sound.h"
#include "game/playfield/playfield.h"
#include "game/shots/gun_shots.h"
#include "game/shots/shot_basic.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// A layer's vertical offset, kept as a float and drawn truncated toward 0.
void SetVerticalOffset(SpriteLayer* layer, float offset) {
  // A null layer is normal here: AttachToShip leaves the gun layers null when the ship is not a
  // layered sprite, and the guns then still fire without being shown.
  if (!layer) return;
  layer->offset.y = offset;
  // A recoil of 3.5 is drawn at 3 pixels. The float keeps the fraction, without which steps of a
  // sixth of a pixel would be lost.
  layer->intOffset.y = SaturateToInt(offset);
}

void ShowGun(SpriteLayer* layer, int32_t sequence) {
  if (!layer) return;
  layer->flags |= CSprite::kLayerVisible;
  layer->cursor.SetSequence(ShotSequenceAt(sequence));
}

void RecoverRecoil(SpriteLayer* layer, float step) {
  // Written as a negated comparison so that an offset that is not a number is left alone too,
  // along with 0 and negative ones.
  if (!layer || !(layer->offset.y > 0.0f)) return;
  // The last step lands on exactly 0. Subtracting a full step from a smaller rest would leave a
  // negative offset, which the test above would then never bring back.
  SetVerticalOffset(layer, layer->offset.y < step ? 0.0f : layer->offset.y - step);
}

}  // namespace

// ---- CAccessoryGunBasicDual ----

IMPLEMENT_ABSTRACT_CLASS_INFO(CAccessoryGunBasicDual, CShipAccessory, 1.0f)
void CAccessoryGunBasicDual::DeclareProperties(CClassInfo& info) {
  // The numeric defaults passed in this method repeat the member initialisers in the header, so
  // the two places have to be changed together.
  info.AddProperty(new CItemReferenceProperty(
      "Left Gun Sequence", PROPERTY_FIELD(CAccessoryGunBasicDual, m_LeftGunSequence), GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Right Gun Sequence",
                                              PROPERTY_FIELD(CAccessoryGunBasicDual, m_RightGunSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty(
      "Top Gun Sequence", PROPERTY_FIELD(CAccessoryGunBasicDual, m_TopGunSequence), GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Min Time Between Shots", "Seconds",
                                      PROPERTY_FIELD(CAccessoryGunBasicDual, m_MinTimeBetweenShots), EDIT_EDITABLE,
                                      0.15f, nullptr, 0.0f, 600.0f));
  auto* shotType = new CObjectPointerProperty("Shot Type", PROPERTY_FIELD(CAccessoryGunBasicDual, m_ShotType),
                                              CShotAI::SGetClassInfo(), EDIT_EDITABLE);
  // None is a valid choice: LaunchShots tests for a missing shot type and launches nothing.
  shotType->SetAllowNone(true);
  info.AddProperty(shotType);
  info.AddProperty(new CFloatProperty("Recoil Recover Speed", "Pixels/Sec",
                                      PROPERTY_FIELD(CAccessoryGunBasicDual, m_RecoilRecoverSpeed), EDIT_EDITABLE,
                                      10.0f, nullptr, 0.0f, 6000.0f));
  info.AddProperty(new CFloatProperty("Recoil Distance", "Pixels",
                                      PROPERTY_FIELD(CAccessoryGunBasicDual, m_RecoilDistance), EDIT_EDITABLE, 3.5f,
                                      nullptr, -100.0f, 100.0f));
  // One X offset serves both guns, because Trigger negates it for the left one. With 33 and a ship
  // at x = 400, shots start at 367 and 433.
  info.AddProperty(new CIntProperty("Shot Origin X", "Pixel Offset",
                                    PROPERTY_FIELD(CAccessoryGunBasicDual, m_ShotOriginX), EDIT_EDITABLE, 33, nullptr,
                                    0, 200));
  info.AddProperty(new CIntProperty("Shot Origin y", "Pixel Offset",
                                    PROPERTY_FIELD(CAccessoryGunBasicDual, m_ShotOriginY), EDIT_EDITABLE, -8, nullptr,
                                    -100, 100));
  info.AddProperty(new CItemReferenceProperty("Shot Sound", PROPERTY_FIELD(CAccessoryGunBasicDual, m_ShotSound),
                                              GetSoundList, EDIT_EDITABLE));
}

// Attaching again starts the gun afresh: the fire mode and extra shots gained through Rearm are
// lost.
void CAccessoryGunBasicDual::AttachToShip(CSprite* ship) {
  m_Ship = ship;
  // The cast gives null for any other kind of sprite, and for a null ship. m_Ship is kept either
  // way, since launching needs only the ship's position.
  auto* layered = dynamic_cast<CLayeredSprite*>(ship);
  m_LeftGun = layered ? layered->GetLayer(kLeftGunLayer) : nullptr;
  m_RightGun = layered ? layered->GetLayer(kRightGunLayer) : nullptr;
  m_TopGun = layered ? layered->GetLayer(kTopGunLayer) : nullptr;
  ShowGun(m_LeftGun, m_LeftGunSequence);
  ShowGun(m_RightGun, m_RightGunSequence);
  ShowGun(m_TopGun, m_TopGunSequence);
  m_FireMode = kRightNext;
  // A trigger in the same tick as the attachment is refused; the first Update clears the way.
  m_Cooldown = 1;
  m_ShotsPerLaunch = 1;
}

void CAccessoryGunBasicDual::Update(float lean) {
  for (SpriteLayer* layer : {m_LeftGun, m_RightGun, m_TopGun})
    if (layer) layer->cursor.SetPosition(lean);
  // The saved speed is per second and an update is a sixtieth of one: 10 pixels per second gives
  // about 0.167 per update, so a recoil of 3.5 takes about 21 updates to return. The top gun is
  // left out below because Trigger never offsets it.
  const float step = m_RecoilRecoverSpeed / 60.0f;
  RecoverRecoil(m_LeftGun, step);
  RecoverRecoil(m_RightGun, step);
  // The counter is unsigned, so lowering it at 0 would wrap to over four billion and block the
  // gun.
  if (m_Cooldown > 0) --m_Cooldown;
}

void CAccessoryGunBasicDual::Trigger() {
  if (m_Cooldown > 0) return;
  const float x = static_cast<float>(m_ShotOriginX);
  const float y = static_cast<float>(m_ShotOriginY);
  // Two separate tests rather than an else, so that kBoth passes through both. The fire mode must
  // not change until both are done; switching to kRightNext in here would fire the right gun in
  // the same trigger.
  if (m_FireMode == kLeftNext || m_FireMode == kBoth) {
    // The offset is set, not added to. With the defaults a gun can fire again before its recoil
    // has run out, and the layer still never goes beyond one recoil distance.
    SetVerticalOffset(m_LeftGun, m_RecoilDistance);
    LaunchShots(-x, y);
  }
  if (m_FireMode == kRightNext || m_FireMode == kBoth) {
    SetVerticalOffset(m_RightGun, m_RecoilDistance);
    LaunchShots(x, y);
  }
  // The else matters: two independent tests would flip the mode and flip it straight back. kBoth
  // matches neither branch and stays.
  if (m_FireMode == kLeftNext) {
    m_FireMode = kRightNext;
  } else if (m_FireMode == kRightNext) {
    m_FireMode = kLeftNext;
  }
  // A negative or absurd saved time must not wrap into a cooldown of
  // billions of ticks: the count saturates at the int range and stops at 0.
  const int32_t ticks = RoundToInt(m_MinTimeBetweenShots * 60.0f);
  // With the default of 0.15 seconds this is 9 ticks, so the next trigger is accepted after nine
  // updates. A time that rounds to 0 allows a shot at every trigger.
  m_Cooldown = ticks > 0 ? static_cast<uint32_t>(ticks) : 0;
  PlayGameSound(m_ShotSound);
}

// Repeating this changes nothing, and Trigger never leaves kBoth, so only AttachToShip brings back
// the alternation.
void CAccessoryGunBasicDual::Rearm() { m_FireMode = kBoth; }

void CAccessoryGunBasicDual::LaunchShots(float x, float y) {
  for (int32_t i = 0; i < m_ShotsPerLaunch; ++i) {
    // Tested before the sprite is made, so that there is nothing to release on this way out.
    if (!m_ShotType) return;
    CSprite* sprite = NewShotSprite(x, y);
    if (!sprite) return;
    // The clone gives each shot its own behaviour object, while the prototype stays with the gun
    // for the next launch.
    CShotAI* shot = static_cast<CShotAI*>(m_ShotType->Clone());
    if (!shot) {
      // No shot has taken the sprite yet, so it is still this method's to delete.
      delete sprite;
      return;
    }
    shot->Fire(sprite);
  }
}

// The caller has to hand the returned sprite to a shot's Fire or delete it. For a ship at (400,
// 560), the left muzzle offset (-33, -8) gives a sprite at (367, 552).
CSprite* CAccessoryGunBasicDual::NewShotSprite(float x, float y) {
  if (!m_Ship || !CPlayfield::GetInstance()) return nullptr;
  auto* sprite = new CSprite;
  sprite->SetPosition(m_Ship->m_Position + Vector2F{x, y});
  return sprite;
}

// ---- The four guns ----

IMPLEMENT_CLASS_INFO(CAccessoryGunLaser, CAccessoryGunBasicDual, 1.0f)
void CAccessoryGunLaser::DeclareProperties(CClassInfo&) {}

// Like the laser gun, this kind adds no fields and overrides no firing step; it behaves as the
// base does with its own saved values.
IMPLEMENT_CLASS_INFO(CAccessoryBigGun, CAccessoryGunBasicDual, 1.0f)
void CAccessoryBigGun::DeclareProperties(CClassInfo&) {}

IMPLEMENT_CLASS_INFO(CAccessoryGunBallSplitter, CAccessoryGunBasicDual, 1.0f)
void CAccessoryGunBallSplitter::DeclareProperties(CClassInfo& info) {
  // These settings are copied into each splitter shot at launch, so a later change affects only
  // shots fired after it.
  info.AddProperty(new CItemReferenceProperty(
      "Shot Sequence", PROPERTY_FIELD(CAccessoryGunBallSplitter, m_ShotSequence), GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Shot Speed", "Pixels/Sec",
                                      PROPERTY_FIELD(CAccessoryGunBallSplitter, m_ShotSpeed), EDIT_EDITABLE, 400.0f,
                                      nullptr, 1.0f, 6000.0f));
  info.AddProperty(new CByteProperty("Large Balls split to Small",
                                     PROPERTY_FIELD(CAccessoryGunBallSplitter, m_LargeBecomesSmall), EDIT_EDITABLE, 1));
  info.AddProperty(new CIntProperty("Split Count for Large Balls", "X",
                                    PROPERTY_FIELD(CAccessoryGunBallSplitter, m_LargeSplitCount), EDIT_EDITABLE, 3,
                                    nullptr, 1, 16));
  info.AddProperty(new CFloatProperty("Speed Increase on Large Ball Split", "Pixels/Sec",
                                      PROPERTY_FIELD(CAccessoryGunBallSplitter, m_LargeSpeedFactor), EDIT_EDITABLE,
                                      1.0f, nullptr, 0.1f, 10.0f));
  info.AddProperty(new CIntProperty("Split Count for Small Balls", "X",
                                    PROPERTY_FIELD(CAccessoryGunBallSplitter, m_SmallSplitCount), EDIT_EDITABLE, 1,
                                    nullptr, 1, 16));
  info.AddProperty(new CFloatProperty("Speed Increase on Small Ball Split", "Pixels/Sec",
                                      PROPERTY_FIELD(CAccessoryGunBallSplitter, m_SmallSpeedFactor), EDIT_EDITABLE,
                                      1.0f, nullptr, 0.1f, 10.0f));
  info.AddProperty(new CFloatProperty("Particles/Time For Ball Particle Gen", "Sec",
                                      PROPERTY_FIELD(CAccessoryGunBallSplitter, m_TrailSeconds), EDIT_EDITABLE, 0.33f,
                                      nullptr, 0.1f, 10.0f));
  info.AddProperty(new CItemReferenceProperty("Particles/Temporary Split Ball Particle Gen",
                                              PROPERTY_FIELD(CAccessoryGunBallSplitter, m_TrailGenerator),
                                              GetParticleGeneratorList, EDIT_EDITABLE));
}

void CAccessoryGunBallSplitter::LaunchShots(float x, float y) {
  // The base launch may do nothing for want of a shot type; the splitter shot below is launched
  // all the same. In fire mode kBoth this method runs once per gun, giving two splitters.
  CAccessoryGunBasicDual::LaunchShots(x, y);
  CSprite* sprite = NewShotSprite(x, y);
  if (!sprite) return;
  auto* shot = new CShotGunBallSplitter;
  shot->Fire(sprite);
  // Set after Fire, so the sequence, velocity and damping given here replace whatever the sprite
  // had by then.
  sprite->SetSequence(ShotSequenceAt(m_ShotSequence));
  // Up is negative y. The default 400 pixels per second becomes about 6.67 pixels per tick.
  sprite->m_Velocity = Vector2F{0.0f, -m_ShotSpeed / 60.0f};
  sprite->m_Damping = 1.0f;
  shot->m_LargeSplitCount = m_LargeSplitCount;
  shot->m_LargeSpeedFactor = m_LargeSpeedFactor;
  shot->m_LargeBecomesSmall = m_LargeBecomesSmall;
  shot->m_SmallSplitCount = m_SmallSplitCount;
  shot->m_SmallSpeedFactor = m_SmallSpeedFactor;
  shot->m_TrailGenerator = m_TrailGenerator;
  // 0.33 seconds is 19.8 ticks, rounded to 20.
  shot->m_TrailTicks = RoundToInt(m_TrailSeconds * 60.0f);
}

IMPLEMENT_CLASS_INFO(CAccessoryStingerMissileGun, CAccessoryGunBasicDual, 1.0f)
void CAccessoryStingerMissileGun::DeclareProperties(CClassInfo&) {}

// After three calls the mode is kBoth and m_ShotsPerLaunch is 3, so one trigger launches six
// missiles, three from each side. The missiles of one side all start at the same point.
void CAccessoryStingerMissileGun::Rearm() {
  if (m_FireMode != kBoth) {
    m_FireMode = kBoth;
  } else {
    ++m_ShotsPerLaunch;
  }
}

// ---- Registration ----

void RegisterAccessoryClasses() {
  // The abstract base is registered too, as the four guns' records name it as their base.
  RegisterClassInfo(&CAccessoryGunBasicDual::SGetClassInfo);
  RegisterClassInfo(&CAccessoryGunLaser::SGetClassInfo);
  RegisterClassInfo(&CAccessoryBigGun::SGetClassInfo);
  RegisterClassInfo(&CAccessoryGunBallSplitter::SGetClassInfo);
  RegisterClassInfo(&CAccessoryStingerMissileGun::SGetClassInfo);
}
