/*
 * Gives every collectable its shared life: the fall at a bounded speed, the catch by the ship, and
 * the announcement, score and sound that go with it. StartFalling binds the object to a sprite,
 * and Update then animates that sprite and gives it up once it is below the field. A catch goes
 * through OnCollectedByShip, which fills a context and calls the virtual ApplyEffect; the version
 * here runs only ApplyCommon. m_Sprite is null on an object that is applied without having fallen,
 * so the steps that use it test it first. The karma table and the registry look-up serve as lists
 * for two of the properties.
 */
#include "game/powerups/power_up_base.h"

#include "app/sound/sound_list.h"
#include "foundation/text/localization.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/powerups/power_up_text.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_info.h"
#include "objects/properties/numeric_properties.h"

namespace {

// A row's position is the value stored in m_KarmaType, so the order must agree with kNeutralKarma,
// kGoodKarma and kBadKarma. The row with a null name closes the table.
const StaticTableRow kKarmaRows[] = {
    {0, "Neutral Effect", nullptr},
    {1, "Good Effect", nullptr},
    {2, "Bad Effect", nullptr},
    {0, nullptr, nullptr},
};

// What a registered-list reference sees while no such list is registered.
class CNoItemsList : public CVirtualArray {
 public:
  const char* GetItemName(uint32_t) const override { return ""; }
  // Clears out instead of leaving it alone, so a string the caller reuses cannot keep the name of
  // an earlier item.
  CString& GetItemNameString(CString& out, uint32_t) const override {
    out = CString();
    return out;
  }
  uint32_t GetCount() const override { return 0; }
};

}  // namespace

// ---------------------------------------------------------------------------
// Lists

CStaticTableArray& GetPowerUpKarmaList() {
  // Built on the first call and shared by all callers, so it does not depend on the order in which
  // static objects of other files are initialised.
  static CStaticTableArray s_List(kKarmaRows);
  return s_List;
}

// Walks the registry afresh on each call, so a list registered later is found the next time. The
// caller gets a reference to a list it does not own, and s_Empty is static so that this holds for
// a miss as well.
CVirtualArray& FindRegisteredList(const char* listName) {
  static CNoItemsList s_Empty;
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  for (uint32_t i = 0; i < registry.GetCount(); ++i) {
    CVirtualArrayRegistry::Entry* entry = registry.GetEntry(i);
    // An entry whose list is null is passed over, so a later entry of the same name can still
    // answer.
    if (entry && entry->list && entry->listName.CompareNoCase(listName) == 0) return *entry->list;
  }
  return s_Empty;
}

// ---------------------------------------------------------------------------
// CPowerUpBase

IMPLEMENT_CLASS_INFO(CPowerUpBase, CSpriteAI, 0.0f)
void CPowerUpBase::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CLocalizableStringProperty("Name", PROPERTY_FIELD(CPowerUpBase, m_Name), EDIT_EDITABLE));
  info.AddProperty(
      new CLocalizableStringProperty("Description", PROPERTY_FIELD(CPowerUpBase, m_Description), EDIT_EDITABLE));
  info.AddProperty(
      new CByteProperty("Is A Level Breaker", PROPERTY_FIELD(CPowerUpBase, m_IsALevelBreaker), EDIT_EDITABLE, 0));
  // The help text goes to the property added last, so this call has to stay directly behind "Is A
  // Level Breaker".
  info.GetLastProperty()->SetHelpText(
      "Level Breakers are power-ups suck as Big Missiles, Fire Ball, Rail Ball, Bomb Ball, or anything that can "
      "destroy otherwise indestructible bricks. Or it could be anything else what has a high chance of running a "
      "carefully planned level.");
  info.AddProperty(new CStringProperty(
      "Force Feedback Effect Name", PROPERTY_FIELD(CPowerUpBase, m_ForceFeedbackEffectName), EDIT_EDITABLE, "PowerUp"));
  info.AddProperty(new CItemReferenceProperty("Primary Sequence", PROPERTY_FIELD(CPowerUpBase, m_PrimarySequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Activation Sound", PROPERTY_FIELD(CPowerUpBase, m_ActivationSound),
                                              GetSoundList, EDIT_EDITABLE));
  info.AddProperty(
      new CByteProperty("Call a Power-up in HUD", PROPERTY_FIELD(CPowerUpBase, m_CallInHud), EDIT_EDITABLE, 1));
  info.AddProperty(new CRegisteredListReferenceProperty("Tutorial", PROPERTY_FIELD(CPowerUpBase, m_Tutorial),
                                                        "Tutorial", EDIT_EDITABLE));
  // The default is given as the row's name, not its index; it has to match a name in kKarmaRows.
  info.AddProperty(new CItemReferenceProperty("Karma Type", PROPERTY_FIELD(CPowerUpBase, m_KarmaType),
                                              GetPowerUpKarmaList, EDIT_EDITABLE, "Neutral Effect"));
  info.AddProperty(
      new CIntProperty("Collection Score", PROPERTY_FIELD(CPowerUpBase, m_CollectionScore), EDIT_EDITABLE, 100));
  info.AddProperty(new CFloatProperty("Drop Speed", "Pixels/Sec", PROPERTY_FIELD(CPowerUpBase, m_DropSpeed),
                                      EDIT_EDITABLE, kDefaultDropSpeed));
  info.AddProperty(new CIntProperty("Occurrence Frequency Weighting",
                                    PROPERTY_FIELD(CPowerUpBase, m_OccurrenceWeighting), EDIT_EDITABLE, 10));
}

// From here the sprite drives this object, as its attached behaviour, and the object reaches the
// sprite through m_Sprite.
void CPowerUpBase::StartFalling(CLayeredSprite* sprite) {
  if (!sprite) return;
  m_Sprite = sprite;
  sprite->AttachAI(this);
  // The speed is per second and the velocity per tick, at 60 ticks a second: the default 100 gives
  // about 1.67 pixels a tick, the minimum 10 about 0.17.
  sprite->m_Velocity = {0.0f, GetFallSpeed() / 60.0f};
  sprite->m_Damping = 1.0f;
  // Update advances layer 0, which is this layer as long as the sprite came without layers.
  sprite->AddLayer(GetSequenceList().GetItem(m_PrimarySequence));
}

// A drop speed of 0, -5 or no number gives 100, 4 is raised to 10, and 250 stays 250. m_DropSpeed
// itself is not changed.
float CPowerUpBase::GetFallSpeed() const {
  // Written so that a speed that is no number takes the default too.
  if (!(m_DropSpeed > 0.0f)) return kDefaultDropSpeed;
  return m_DropSpeed < kMinDropSpeed ? kMinDropSpeed : m_DropSpeed;
}

// Moves only the animation; the position is just read here. A sprite at exactly y 600 lives on,
// one at 600.5 is killed.
void CPowerUpBase::Update(CSprite* sprite, int32_t) {
  if (!sprite) return;
  // Power-ups fall on layered sprites (StartFalling); a plain sprite has no
  // layer to advance.
  if (auto* layered = dynamic_cast<CLayeredSprite*>(sprite))
    if (SpriteLayer* layer = layered->GetLayer(0)) layer->cursor.AdvanceLooping();
  // Written so that a position that is no number counts as lost too
  // instead of staying forever.
  if (!(sprite->m_Position.y <= kLostBelowY)) sprite->Kill();
}

void CPowerUpBase::CheckDeterminism() {}

// The sprite is killed last because ApplyEffect may still need it: ApplyCommon takes the start of
// the floating name from its position.
void CPowerUpBase::OnCollectedByShip(CPlayfield& playfield, CSprite* ship) {
  if (!playfield.IsNonScoringRound()) GetGameShell().ShowTutorialPage(m_Tutorial, false);
  PowerUpApplyContext context;
  context.target = ship;
  context.silent = false;
  context.playfield = &playfield;
  ApplyEffect(context);
  if (m_Sprite) m_Sprite->Kill();
}

void CPowerUpBase::OnHitByBall(CPlayfield&, CBallAI*) {}

void CPowerUpBase::ApplyEffect(const PowerUpApplyContext& context) { ApplyCommon(context, EPowerUpSound::kActivation); }

// Needs no sprite, so a catalog item that never falls can be drawn too. The frame comes from the
// clock and not from a layer's cursor.
void CPowerUpBase::DrawIcon(int32_t x, int32_t y, CFrameInterface& target) {
  CSequence* sequence = GetSequenceList().GetItem(m_PrimarySequence);
  if (!sequence) return;
  if (CFrame* frame = sequence->GetFrameByClock()) target.BlitAt(*frame, x, y, sequence->GetBlitType());
}

void CPowerUpBase::ApplyCommon(const PowerUpApplyContext& context, EPowerUpSound sound) {
  // Leaving here also skips the score, so a silent application earns no points.
  if (context.silent) return;
  CGlimmerboxDisplay* display = GetGlimmerboxDisplay();
  if (display) display->ShowText(m_Name.translation, 1, 4.0f, false);
  // m_CallInHud governs this call and the floating name further down; the name on the display, the
  // score and the sound do not depend on it.
  if (m_CallInHud && display) display->AddText(GetGameplayText(GameplayText::kPowerUp), 0);

  CPlayfield* playfield = context.playfield;
  if (playfield) playfield->AddScore(m_CollectionScore);

  if (sound == EPowerUpSound::kActivation) {
    PlayGameSound(m_ActivationSound);
  } else {
    PlayGameSoundByName("Score.wav");
  }

  if (!m_CallInHud) return;
  // Applied from a menu the power-up has no sprite: the name rises from the
  // ship instead.
  const CSprite* from = m_Sprite;
  // The head of the ship list stands in for the missing sprite. With neither a sprite nor a ship,
  // no text is spawned.
  if (!from && playfield) from = playfield->m_ShipList.GetHead();
  if (from) SpawnPowerUpText(from->m_Position, m_Name.translation);
}

bool CPowerUpBase::IsRoundWon(const PowerUpApplyContext& context) {
  return context.playfield && context.playfield->m_RoundWon;
}
