/*
 * Runs two bricks that loop an idle sequence on the first layer of their sprite and play another
 * one once when something sets them off. A trigger message starts the switch; an arriving hitter
 * starts a teleporter exit. In both, a flag tells Animate which of the two sequences is running,
 * and Animate clears it and goes back to idle when the single pass ends. An entrance collects the
 * exits of its group at the moment of the hit, picks one at random and moves the hitter there.
 */
#include "bricks/special/brick_switch_teleporter.h"

#include <vector>

#include "app/sound/sound_list.h"
#include "foundation/math/fast_math.h"
#include "foundation/system/random.h"
#include "foundation/text/localization.h"
#include "game/ball/ball_ai.h"
#include "game/collision/polygon2d_property.h"
#include "game/game_catalogs.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/texts/text_properties.h"

namespace {

// The names are the choices for the style sheet's "Type"; "Entrance" is also named as the default
// in DeclareProperties, so the two must agree.
const StaticTableRow kTeleporterTypeRows[] = {
    {kTeleporterEntrance, "Entrance", nullptr},
    {kTeleporterExit, "Exit", nullptr},
    {0, nullptr, nullptr},
};

// Null if the brick has no sprite or one of another kind; the callers below allow for that.
CLayeredSprite* LayeredSpriteOf(const CBrickBase& brick) { return dynamic_cast<CLayeredSprite*>(brick.GetSprite()); }

// Plays the sequence from its start on the sprite's first layer.
void PlayFromStart(CLayeredSprite* sprite, int32_t sequenceIndex) {
  SpriteLayer* layer = sprite ? sprite->GetLayer(0) : nullptr;
  // There is no layer until InitAppearance has added one.
  if (!layer) return;
  layer->cursor.SetSequence(GetSequenceList().GetItem(sequenceIndex));
  layer->cursor.SetPosition(0.0f);
}

// The live teleporters of the brick list that are exits, in list order;
// with a group name, only those of that group (letter case ignored).
std::vector<CBrickTeleporter*> ExitTeleporters(const CString* group) {
  // The list is built anew on each call and holds plain pointers that it does not own, so use it
  // at once and do not store it.
  std::vector<CBrickTeleporter*> exits;
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (!playfield) return exits;
  for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
    auto* teleporter = dynamic_cast<CBrickTeleporter*>(GetBrickOfSprite(sprite));
    // Bricks of other classes fail the cast and are passed over.
    if (!teleporter || !teleporter->IsExit()) continue;
    auto* sheet = dynamic_cast<CBrickStyleSheetTeleporter*>(teleporter->GetStyleSheet());
    // A null group skips this test, so exits of all groups are taken.
    if (group && (!sheet || sheet->m_GroupName.CompareNoCase(*group) != 0)) continue;
    exits.push_back(teleporter);
  }
  return exits;
}

}  // namespace

// ---------------------------------------------------------------------------
// CBrickStyleSheetSwitch

IMPLEMENT_CLASS_INFO(CBrickStyleSheetSwitch, CBrickStyleSheet, 0.0f)
void CBrickStyleSheetSwitch::DeclareProperties(CClassInfo& info) {
  using Sheet = CBrickStyleSheetSwitch;
  info.AddProperty(new CItemReferenceProperty("Idle Sequence", PROPERTY_FIELD(Sheet, m_IdleSequence), GetSequenceList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Switching Sequence", PROPERTY_FIELD(Sheet, m_SwitchingSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Switching Sound", PROPERTY_FIELD(Sheet, m_SwitchingSound), GetSoundList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Indestructible Sound", PROPERTY_FIELD(Sheet, m_IndestructibleSound),
                                              GetSoundList, EDIT_EDITABLE));
}

CClassInfo* CBrickStyleSheetSwitch::GetBrickClass() const { return CBrickSwitch::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickSwitch

IMPLEMENT_CLASS_INFO(CBrickSwitch, CBrickBase, 0.0f)
void CBrickSwitch::DeclareProperties(CClassInfo&) {}

CString CBrickSwitch::GetTypeDisplayName() { return GetGameplayText(GameplayText::kSwitchName); }

CClassInfo* CBrickSwitch::GetStyleSheetClass() { return CBrickStyleSheetSwitch::SGetClassInfo(); }

CBrickStyleSheetSwitch* CBrickSwitch::GetSwitchStyleSheet() const {
  return dynamic_cast<CBrickStyleSheetSwitch*>(GetStyleSheet());
}

void CBrickSwitch::SendMessageToPlugIns(CMessage& message) {
  // A trigger that comes while the switch is moving does not restart the sequence.
  if (message.m_Type != GetTriggeredMessageType() || m_Switching) {
    CBrickBase::SendMessageToPlugIns(message);
    return;
  }
  CBrickStyleSheetSwitch* sheet = GetSwitchStyleSheet();
  if (sheet && GetSprite()) PlayGameSound(sheet->m_SwitchingSound);
  // Makes the next GetHitResponse skip its sound, so that the switching sound is not covered by
  // the indestructible one. It stays set until that call.
  m_JustSwitched = 1;
  m_Switching = 1;
  // Without a style sheet, sequence index 0 is used.
  PlayFromStart(LayeredSpriteOf(*this), sheet ? sheet->m_SwitchingSequence : 0);
}

void CBrickSwitch::InitAppearance() {
  CBrickStyleSheetSwitch* sheet = GetSwitchStyleSheet();
  CLayeredSprite* sprite = LayeredSpriteOf(*this);
  if (!sheet || !sprite) return;
  // This layer must be the sprite's first, because Animate and PlayFromStart work on layer 0.
  SpriteLayer* layer = sprite->AddLayer(GetSequenceList().GetItem(sheet->m_IdleSequence));
  layer->cursor.SetRandomPosition();
}

void CBrickSwitch::Animate() {
  CLayeredSprite* sprite = LayeredSpriteOf(*this);
  SpriteLayer* layer = sprite ? sprite->GetLayer(0) : nullptr;
  if (!layer) return;
  if (!m_Switching) {
    layer->cursor.AdvanceLooping();
    return;
  }
  // False while the single pass is still playing; the rest runs once, when it has ended.
  if (!layer->cursor.AdvanceOnce()) return;
  CBrickStyleSheetSwitch* sheet = GetSwitchStyleSheet();
  PlayFromStart(sprite, sheet ? sheet->m_IdleSequence : 0);
  // From here Animate loops again and the next trigger can start a new switch.
  m_Switching = 0;
}

int32_t CBrickSwitch::GetHitResponse(CHitterOfBricks*, Vector2F) {
  CBrickStyleSheetSwitch* sheet = GetSwitchStyleSheet();
  if (!m_JustSwitched && sheet && GetSprite()) PlayGameSound(sheet->m_IndestructibleSound);
  // Cleared after one hit, so a later hit without a new trigger sounds again.
  m_JustSwitched = 0;
  return kHitNothing;
}

// A hard push destroys the brick that moved into the switch, not the switch itself; a soft push
// does nothing.
void CBrickSwitch::OnPushed(CBrickBase* mover, Vector2F, bool hard) {
  // The destroy record names balls and shots only; no cause is recorded for
  // a switch.
  if (hard && mover) mover->Destroy(CBrickDestroyInfo{});
}

// ---------------------------------------------------------------------------
// CBrickStyleSheetTeleporter

CStaticTableArray& GetTeleporterTypeList() {
  // Built at the first call, so it is ready even if a class is set up before this file's other
  // static objects.
  static CStaticTableArray s_List(kTeleporterTypeRows);
  return s_List;
}

IMPLEMENT_CLASS_INFO(CBrickStyleSheetTeleporter, CBrickStyleSheet, 0.0f)
void CBrickStyleSheetTeleporter::DeclareProperties(CClassInfo& info) {
  using Sheet = CBrickStyleSheetTeleporter;
  info.AddProperty(new CItemReferenceProperty("Type", PROPERTY_FIELD(Sheet, m_Type), GetTeleporterTypeList,
                                              EDIT_EDITABLE, "Entrance"));
  info.AddProperty(new CStringProperty("Teleporter Group Name", PROPERTY_FIELD(Sheet, m_GroupName), EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Primary Sequence", PROPERTY_FIELD(Sheet, m_PrimarySequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Activated Sequence", PROPERTY_FIELD(Sheet, m_ActivatedSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Teleport Sound", PROPERTY_FIELD(Sheet, m_TeleportSound), GetSoundList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Teleport Particle Gen",
                                              PROPERTY_FIELD(Sheet, m_TeleportParticleGenerator),
                                              GetParticleGeneratorList, EDIT_EDITABLE));
  SetOutlineDefaults(info, Polygon2D::CenteredRectangle(10.875f, 11.0f), Polygon2D::CenteredRectangle(11.0f, 20.0f));
}

CClassInfo* CBrickStyleSheetTeleporter::GetBrickClass() const { return CBrickTeleporter::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickTeleporter

IMPLEMENT_CLASS_INFO(CBrickTeleporter, CBrickBase, 0.0f)
void CBrickTeleporter::DeclareProperties(CClassInfo&) {}

CString CBrickTeleporter::GetTypeDisplayName() { return GetGameplayText(GameplayText::kTeleporterName); }

CClassInfo* CBrickTeleporter::GetStyleSheetClass() { return CBrickStyleSheetTeleporter::SGetClassInfo(); }

CBrickStyleSheetTeleporter* CBrickTeleporter::GetTeleporterStyleSheet() const {
  return dynamic_cast<CBrickStyleSheetTeleporter*>(GetStyleSheet());
}

bool CBrickTeleporter::IsExit() const {
  CBrickStyleSheetTeleporter* sheet = GetTeleporterStyleSheet();
  // A teleporter without a style sheet of its class is no exit, and GetHitResponse does not treat
  // it as an entrance either.
  return sheet && sheet->m_Type == kTeleporterExit;
}

void CBrickTeleporter::InitAppearance() {
  CBrickStyleSheetTeleporter* sheet = GetTeleporterStyleSheet();
  CLayeredSprite* sprite = LayeredSpriteOf(*this);
  if (!sheet || !sprite) return;
  // As with the switch, this must become layer 0, the one that Animate advances.
  SpriteLayer* layer = sprite->AddLayer(GetSequenceList().GetItem(sheet->m_PrimarySequence));
  layer->cursor.SetRandomPosition();
}

void CBrickTeleporter::Activate() {
  // The flag is not tested first, so a second arrival during the sequence starts it again from the
  // beginning.
  m_Activated = 1;
  CBrickStyleSheetTeleporter* sheet = GetTeleporterStyleSheet();
  PlayFromStart(LayeredSpriteOf(*this), sheet ? sheet->m_ActivatedSequence : 0);
}

void CBrickTeleporter::Animate() {
  CLayeredSprite* sprite = LayeredSpriteOf(*this);
  SpriteLayer* layer = sprite ? sprite->GetLayer(0) : nullptr;
  if (!layer) return;
  if (!m_Activated) {
    layer->cursor.AdvanceLooping();
    return;
  }
  // Until the activated sequence has played through, neither the flag nor the sequence changes.
  if (!layer->cursor.AdvanceOnce()) return;
  CBrickStyleSheetTeleporter* sheet = GetTeleporterStyleSheet();
  PlayFromStart(sprite, sheet ? sheet->m_PrimarySequence : 0);
  m_Activated = 0;
}

// Moves the hitter from an entrance to an exit. The answer is kHitNothing on each path, so a
// teleporter does not ask for its own destruction.
int32_t CBrickTeleporter::GetHitResponse(CHitterOfBricks* hitter, Vector2F) {
  CBrickStyleSheetTeleporter* sheet = GetTeleporterStyleSheet();
  CSprite* entrance = GetSprite();
  // Exits stop here, so a hitter that lands on one is not sent on again.
  if (!sheet || sheet->m_Type != kTeleporterEntrance || !entrance) return kHitNothing;
  const std::vector<CBrickTeleporter*> exits = ExitTeleporters(&sheet->m_GroupName);
  // Must come before the random pick, which needs at least one exit to index. Nothing moves or
  // sounds in this case.
  if (exits.empty()) return kHitNothing;
  CBrickTeleporter* exit = exits[RandomGeneratorB().GetInt(static_cast<uint32_t>(exits.size()))];
  CSprite* moved = hitter ? hitter->GetSprite() : nullptr;
  if (moved && exit->GetSprite()) {
    // Keeps the hitter's offset from the entrance: with the entrance at (100, 50), a ball at (104,
    // 47) and the exit at (300, 200), the ball lands at (304, 197).
    moved->m_Position = moved->m_Position - entrance->m_Position + exit->GetSprite()->m_Position;
    // The whole-number position is stored separately and must follow, or it would still name the
    // old place.
    moved->m_IntPosition = {RoundToInt(moved->m_Position.x), RoundToInt(moved->m_Position.y)};
    // Balls are told of the jump as a bounce; other hitters are only moved.
    if (auto* ball = dynamic_cast<CBallAI*>(hitter)) ball->OnBounce(true);
  }
  // The sound and the exit's sequence do not depend on the move, so they also run for a hitter
  // without a sprite.
  PlayGameSound(sheet->m_TeleportSound);
  exit->Activate();
  return kHitNothing;
}

// Picks from the exits of all groups with equal chance. The caller must expect null when there is
// none, and does not own the result.
CBrickTeleporter* PickRandomExitTeleporter() {
  const std::vector<CBrickTeleporter*> exits = ExitTeleporters(nullptr);
  if (exits.empty()) return nullptr;
  return exits[RandomGeneratorB().GetInt(static_cast<uint32_t>(exits.size()))];
}
