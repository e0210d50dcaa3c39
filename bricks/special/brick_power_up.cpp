/*
 * Drops a power-up from a brick, at most once. Destruction and the acid countdown run by Animate
 * both end in Release, which picks an entry of the forced list or leaves the choice to the
 * playfield, and sets m_Released so that the other path then does nothing. The forced list is
 * filled by the editor, by files, and by AddForcedPowerUp, which the key of older files and
 * Reserved1 both use. The editor overlay reads the same lists as Release.
 */
#include "bricks/special/brick_power_up.h"

#include "bricks/brick_info.h"
#include "foundation/system/random.h"
#include "foundation/text/localization.h"
#include "game/game_catalogs.h"
#include "game/gameplay_context.h"
#include "game/gameplay_texts.h"
#include "game/playfield/playfield.h"
#include "game/powerups/power_up_base.h"
#include "game/sprites/sprite.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame_interface.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "platform/clock/time.h"

namespace {

// Finds the array property by its name once and keeps it in the current gameplay context. The name
// must match the one in DeclareProperties, and the property must stay a CArrayProperty, because
// the cast is not checked.
CArrayProperty* ForcedProperty() {
  // A reference to the context's slot, so the assignment below is what later calls find.
  CArrayProperty*& property = CGameplayContext::Current().m_Properties.forced;
  if (!property)
    property = static_cast<CArrayProperty*>(CBrickPowerup::SGetClassInfo()->FindProperty("Forced Power-Ups"));
  return property;
}

}  // namespace

// ---------------------------------------------------------------------------
// CBrickStyleSheetPowerup

IMPLEMENT_CLASS_INFO(CBrickStyleSheetPowerup, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetPowerup::DeclareProperties(CClassInfo&) {}

bool CBrickStyleSheetPowerup::InitFromBrickInfo(const CBrickInfo& info) {
  // The conversion runs for each info, whatever its type; its own result is dropped and the brick
  // type alone decides the answer.
  CBrickStyleSheetBasicDestructible::InitFromBrickInfo(info);
  return info.m_BrickType == kBrickInfoPowerUp;
}

CClassInfo* CBrickStyleSheetPowerup::GetBrickClass() const { return CBrickPowerup::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickPowerup

IMPLEMENT_CLASS_INFO(CBrickPowerup, CBrickBasicDestructible, 0.0f)
void CBrickPowerup::DeclareProperties(CClassInfo& info) {
  using Brick = CBrickPowerup;
  // Each left out of files while empty.
  auto* forced = new CArrayProperty(
      "Forced Power-Ups", PROPERTY_ARRAY_FIELDS(Brick, m_PowerUpWhiteList), PROPERTY_FIELD(Brick, m_PowerUpWhiteList),
      "m_PowerUpWhiteList", false,
      new CItemReferenceProperty("Forced Power-Up", 0, sizeof(int32_t), GetPowerUpList, EDIT_EDITABLE), EDIT_EDITABLE);
  forced->SetAlwaysWrite(false);
  info.AddProperty(forced);
  auto* noBreakers = new CByteProperty("Power-Ups/Disallowed Level Breakers", PROPERTY_FIELD(Brick, m_NoLevelBreakers),
                                       EDIT_EDITABLE, 0);
  noBreakers->SetOmitDefault(true);
  noBreakers->SetHelpText(
      "Level Breakers are power-ups suck as Big Missiles, Fire Ball, Rail Ball, Bomb Ball, or anything that can "
      "destroy otherwise indestructible bricks. Or it could be anything else what has a high chance of running a "
      "carefully planned level.");
  info.AddProperty(noBreakers);
  auto* disallowed = new CArrayProperty(
      "Power-Ups/Disallowed Power-Ups", PROPERTY_ARRAY_FIELDS(Brick, m_PowerUpBlackList),
      PROPERTY_FIELD(Brick, m_PowerUpBlackList), "m_PowerUpBlackList", false,
      new CItemReferenceProperty("Power-Ups/Disallowed", 0, sizeof(int32_t), GetPowerUpList, EDIT_EDITABLE),
      EDIT_EDITABLE);
  disallowed->SetAlwaysWrite(false);
  info.AddProperty(disallowed);
}

CString CBrickPowerup::GetTypeDisplayName() { return GetGameplayText(GameplayText::kPowerUpBrickName); }

CClassInfo* CBrickPowerup::GetStyleSheetClass() { return CBrickStyleSheetPowerup::SGetClassInfo(); }

void CBrickPowerup::OnAcidTouch(AcidTouchRecord&) {
  // Zero means not running, so a touch during the countdown does not lengthen it.
  if (m_AcidCountdown == 0) m_AcidCountdown = kAcidReleaseTicks;
}

void CBrickPowerup::Reserved1(void* argument) {
  // The cast cannot be checked: a caller must pass the address of an int32_t.
  if (argument) AddForcedPowerUp(*static_cast<const int32_t*>(argument));
}

// Append adds an element to this brick's list and returns its address, through which the index is
// then written.
void CBrickPowerup::AddForcedPowerUp(int32_t index) {
  // Release uses 0 for "no forced choice", so it is not appended as an entry.
  if (index == 0) return;
  *static_cast<int32_t*>(ForcedProperty()->Append(this)) = index;
}

void CBrickPowerup::Animate() {
  CBrickBasicDestructible::Animate();
  if (m_AcidCountdown <= 0) return;
  // Counts one per call: 20 set by the touch reaches 0 on the 20th call, and that call makes the
  // drop.
  if (--m_AcidCountdown == 0) Release();
}

int32_t CBrickPowerup::OnDestroyed(CBrickDestroyInfo& info) {
  const int32_t result = CBrickBasicDestructible::OnDestroyed(info);
  // The drop takes its place from the sprite, so it is made only if one is still there after the
  // base part.
  if (GetSprite()) Release();
  return result;
}

void CBrickPowerup::Release() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  CSprite* sprite = GetSprite();
  // m_Released is set only at the end, so a call that stops here for want of a sprite or playfield
  // leaves the drop open for a later one.
  if (m_Released || !playfield || !sprite) return;
  int32_t index = 0;
  const uint32_t forced = m_PowerUpWhiteList.GetCount();
  // An entry listed twice is twice as likely: with A, A and B, A comes up two times in three.
  if (forced > 0) index = m_PowerUpWhiteList[RandomGeneratorB().GetInt(forced)];
  // A local copy that ends with this call.
  IntArray denied;
  for (uint32_t i = 0; i < m_PowerUpBlackList.GetCount(); ++i) denied.Add(m_PowerUpBlackList[i]);
  // Index 0 leaves the pick to the playfield; the disallow settings are passed along in either
  // case.
  playfield->SpawnPowerUp(*sprite, index, m_NoLevelBreakers != 0, &denied);
  m_Released = 1;
}

void CBrickPowerup::DrawInEditor(BrickEditorDrawContext& context) {
  CBrickBase::DrawInEditor(context);
  // A sprite given by the context comes before the brick's own.
  CSprite* sprite = context.sprite ? context.sprite : GetSprite();
  if (!context.target || !sprite) return;
  const int32_t x = sprite->m_IntPosition.x;
  const int32_t y = sprite->m_IntPosition.y;
  const uint32_t forced = m_PowerUpWhiteList.GetCount();
  // The test also keeps the modulo from dividing by zero. With 3 entries at tick 1700, 1700 / 500
  // is 3 and 3 % 3 shows entry 0; from tick 2000 it is entry 1.
  if (forced > 0) {
    // The icons take turns, half a second each.
    const uint32_t entry = (platform::GetTickCount() / 500) % forced;
    if (CPowerUpBase* item = GetPowerUpList().GetItem(m_PowerUpWhiteList[entry])) item->DrawIcon(x, y, *context.target);
  }
  if (m_NoLevelBreakers || m_PowerUpBlackList.GetCount() > 0) {
    const Color black(0, 0, 0, 255);
    // The cross spans 40 by 20 pixels, centred on the sprite's position.
    context.target->DrawLine(x - 20, y - 10, x + 20, y + 10, &black);
    context.target->DrawLine(x - 20, y + 10, x + 20, y - 10, &black);
  }
}

void CBrickPowerup::ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file) {
  if (key.CompareNoCaseText("Which Power-up") == 0) {
    // An unknown name (-1) adds nothing, as does item 0.
    const int32_t index = GetPowerUpList().VirtualArray_Find(value.GetText());
    if (index > 0) AddForcedPowerUp(index);
    // The key is written back as a forced power-up; a name of none is not.
    if (index < 0 && file) file->NoteValueNotWrittenBack(key, value, "names no power-up");
    // The key is used up here even if it added nothing, so the base class does not see it.
    return;
  }
  CBrickBasicDestructible::ReadCustomProperties(key, value, file);
}
