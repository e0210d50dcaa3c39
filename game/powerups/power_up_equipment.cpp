/*
 * Applies the caught power-ups that equip the balls, the ship or the field, and declares the data
 * each one loads. An effect starts with the base's ApplyCommon; those for the balls and the field
 * then stop in a won round. Prototypes stay with the power-up: AddPlugInCloneToEveryBall and
 * EquipShip hand out clones, so the same prototype can serve the next catch. The bomb ball also
 * leaves a catalog index with the ship, whose charger questions are answered by RechargeBall and
 * GetChargerLook after the catch is over.
 */
#include "game/powerups/power_up_equipment.h"

#include "app/sound/sound_list.h"
#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet_preview.h"
#include "bricks/brick_catalogs.h"
#include "game/ball/ball_ai.h"
#include "game/ball/ball_plug_in.h"
#include "game/ball_plugins/extras/bomb_ball.h"
#include "game/game_catalogs.h"
#include "game/playfield/playfield.h"
#include "game/powerups/power_ups.h"
#include "game/ship/gun_accessories.h"
#include "game/ship/ship_accessory.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/colour/color_property.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/numeric_properties.h"

namespace {

// An owned prototype of any class derived from the base, none by default.
CObjectPointerProperty* PrototypeProperty(const char* name, int32_t offset, int32_t size, CClassInfo* base) {
  // The class passed as base is the filter for what the data may name here. None is allowed too,
  // so code that reads the pointer must cope with null.
  auto* property = new CObjectPointerProperty(name, offset, size, base, EDIT_EDITABLE);
  property->SetAllowNone(true);
  return property;
}

}  // namespace

// Each ball gets a clone of its own, so three balls mean three calls of Clone. A sprite in the
// list whose AI is not a CBallAI is passed over.
void AddPlugInCloneToEveryBall(CPlayfield* playfield, const CBallPlugIn* plugIn) {
  if (!plugIn || !playfield) return;
  for (CSprite* sprite = playfield->m_BallList.GetHead(); sprite; sprite = sprite->m_Next) {
    auto* ball = dynamic_cast<CBallAI*>(sprite->GetAI());
    if (!ball) continue;
    // A clone of another class than a plug-in cannot come from a plug-in
    // prototype; AddPlugIn ignores null.
    ball->AddPlugIn(static_cast<CBallPlugIn*>(plugIn->Clone()));
  }
}

// ---------------------------------------------------------------------------
// CPowerUpAddPlugInToBall

IMPLEMENT_CLASS_INFO(CPowerUpAddPlugInToBall, CPowerUpBase, 0.0f)
void CPowerUpAddPlugInToBall::DeclareProperties(CClassInfo& info) {
  info.AddProperty(PrototypeProperty("Plug-In to add to balls", PROPERTY_FIELD(CPowerUpAddPlugInToBall, m_PlugIn),
                                     CBallPlugIn::SGetClassInfo()));
}

// The common part comes before the won test, so a catch in a won round still gets it and only the
// plug-ins are held back.
void CPowerUpAddPlugInToBall::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  if (IsRoundWon(context)) return;
  AddPlugInCloneToEveryBall(context.playfield, m_PlugIn.Get());
}

// ---------------------------------------------------------------------------
// CPowerUpAddAccessoryToShip

IMPLEMENT_CLASS_INFO(CPowerUpAddAccessoryToShip, CPowerUpBase, 0.0f)
void CPowerUpAddAccessoryToShip::DeclareProperties(CClassInfo& info) {
  info.AddProperty(PrototypeProperty("Ship Accessory", PROPERTY_FIELD(CPowerUpAddAccessoryToShip, m_Accessory),
                                     CShipAccessory::SGetClassInfo()));
}

void CPowerUpAddAccessoryToShip::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  EquipShip(context, m_Accessory.Get());
}

// Shared by both accessory power-ups, which differ in the prototype they pass and in their
// ShouldRearm. It does not run ApplyCommon, so the caller has to do that first.
void CPowerUpAddAccessoryToShip::EquipShip(const PowerUpApplyContext& context, CShipAccessory* prototype) {
  CShipAI* ship = GetTargetShip(context);
  if (!prototype || !ship) return;
  if (CShipAccessory* current = ship->GetAccessory(); current && ShouldRearm(*current, *prototype)) {
    current->Rearm();
    return;
  }
  auto* clone = static_cast<CShipAccessory*>(prototype->Clone());
  // Leaving before SetAccessory means that a prototype that cannot be cloned does not cost the
  // ship its current accessory.
  if (!clone) return;
  ship->SetAccessory(clone);
  clone->AttachToShip(context.target);
}

bool CPowerUpAddAccessoryToShip::ShouldRearm(const CShipAccessory& current, const CShipAccessory& prototype) const {
  return current.GetClassInfo() == prototype.GetClassInfo();
}

// ---------------------------------------------------------------------------
// CPowerUpGunBallSplitter

IMPLEMENT_CLASS_INFO(CPowerUpGunBallSplitter, CPowerUpAddAccessoryToShip, 0.0f)
void CPowerUpGunBallSplitter::DeclareProperties(CClassInfo& info) {
  info.AddProperty(PrototypeProperty("Ball Splitter Gun", PROPERTY_FIELD(CPowerUpGunBallSplitter, m_Gun),
                                     CAccessoryGunBallSplitter::SGetClassInfo()));
}

// Repeats the two steps instead of calling the parent's ApplyEffect, which would equip the
// inherited m_Accessory and not m_Gun.
void CPowerUpGunBallSplitter::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  EquipShip(context, m_Gun.Get());
}

// The prototype is ignored: a ship with one kind of splitter gun keeps it, rearmed, even when
// m_Gun is of another subclass.
bool CPowerUpGunBallSplitter::ShouldRearm(const CShipAccessory& current, const CShipAccessory&) const {
  return current.IsKindOf(CAccessoryGunBallSplitter::SGetClassInfo());
}

// ---------------------------------------------------------------------------
// CPowerUpBombBall

IMPLEMENT_CLASS_INFO(CPowerUpBombBall, CPowerUpBase, 0.0f)
void CPowerUpBombBall::DeclareProperties(CClassInfo& info) {
  // m_PlugIn is typed as CBallPlugIn, so the narrower class given here is what keeps other
  // plug-ins out of the loaded data.
  info.AddProperty(PrototypeProperty("Ball Plug-In", PROPERTY_FIELD(CPowerUpBombBall, m_PlugIn),
                                     CBallPlugInBombBall::SGetClassInfo()));
  info.AddProperty(new CItemReferenceProperty(
      "Charger Overlay For Ship", PROPERTY_FIELD(CPowerUpBombBall, m_ChargerOverlay), GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(
      new CPointProperty("Ship Overlay Position", PROPERTY_FIELD(CPowerUpBombBall, m_OverlayPosition), EDIT_EDITABLE));
  info.AddProperty(new CColorProperty("Charging Effect Color", PROPERTY_FIELD(CPowerUpBombBall, m_ChargingColour),
                                      EDIT_EDITABLE, 0, 0, 0, 0));
  info.AddProperty(new CIntProperty("Charging Effect Lines", "lines", PROPERTY_FIELD(CPowerUpBombBall, m_ChargingLines),
                                    EDIT_EDITABLE, 4));
  info.AddProperty(new CFloatProperty("Charging Effect Length", "pixels",
                                      PROPERTY_FIELD(CPowerUpBombBall, m_ChargingLength), EDIT_EDITABLE, 100.0f));
}

void CPowerUpBombBall::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  if (IsRoundWon(context)) return;
  AddPlugInCloneToEveryBall(context.playfield, m_PlugIn.Get());
  // The ship gets an index found by a fixed name, not this object, so a power-up of this class
  // under another name still points the ship at the item "Bomb Ball".
  if (CShipAI* ship = GetTargetShip(context)) ship->SetBombCharger(GetPowerUpList().VirtualArray_Find("Bomb Ball"));
}

void CPowerUpBombBall::RechargeBall(CBallAI& ball) { CBallPlugInBombBall::Recharge(ball); }

ShipChargerLook CPowerUpBombBall::GetChargerLook() {
  ShipChargerLook look;
  // Index 0 and below mean no overlay here, unlike "Brick to Spawn", where 0 is a usable style.
  // The other fields are filled in either way.
  look.overlay = m_ChargerOverlay > 0 ? GetSequenceList().GetItem(m_ChargerOverlay) : nullptr;
  look.overlayPosition = {static_cast<float>(m_OverlayPosition.x), static_cast<float>(m_OverlayPosition.y)};
  look.colour = m_ChargingColour;
  look.lines = m_ChargingLines;
  look.length = m_ChargingLength;
  return look;
}

// ---------------------------------------------------------------------------
// CPowerUpSaftyBumper

IMPLEMENT_CLASS_INFO(CPowerUpSaftyBumper, CPowerUpBase, 0.0f)
void CPowerUpSaftyBumper::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Brick to Spawn", PROPERTY_FIELD(CPowerUpSaftyBumper, m_BrickToSpawn),
                                              GetBrickStyleSheetList, EDIT_EDITABLE));
}

void CPowerUpSaftyBumper::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  if (IsRoundWon(context)) return;
  CPlayfield* playfield = context.playfield;
  // -1: a binary file named a style the library no longer has.
  if (!playfield || m_BrickToSpawn < 0) return;
  CLayeredSprite* brick = CreateBrickFromStyleSheet(GetBrickStyleSheetList(), m_BrickToSpawn);
  if (!brick) return;
  // Placed and listed before the settling move, which starts from this position: with nothing in
  // the way the brick goes from y = 605 to 595.
  brick->SetPosition(kPlace);
  playfield->m_BrickList.Add(brick);
  // Settled with both movement options: it pushes what it meets and stays
  // inside the play area.
  if (CBrickBase* behaviour = GetBrickOfSprite(brick)) behaviour->MoveWithCollision(kSettle, true, true, nullptr);
}
