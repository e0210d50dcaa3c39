/*
 * Moves a starfish from a brick to a ball and from the ball to a goal. The brick's plug-in draws
 * it until the destroyed message arrives, then hands it to a ball or leaves it with the ship. When
 * a ball that carries one hits the goal, GetHitResponse takes it, sets m_Completed and asks for
 * destruction. OnDestroyed checks that mark, so the goal must be completed before it can break.
 */
#include "bricks/special/brick_starfish.h"

#include "app/sound/sound_list.h"
#include "bricks/base/brick_base.h"
#include "foundation/text/localization.h"
#include "game/ball/ball_ai.h"
#include "game/ball_plugins/extras/starfish_ball.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/properties/item_reference_property.h"

// ---------------------------------------------------------------------------
// CBrickPlugInStarFish

IMPLEMENT_CLASS_INFO(CBrickPlugInStarFish, CBrickPlugIn, 1.0f)
void CBrickPlugInStarFish::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Underwater");
  info.AddProperty(new CItemReferenceProperty("Image", PROPERTY_FIELD(CBrickPlugInStarFish, m_Image), GetSequenceList,
                                              EDIT_EDITABLE, "Starfish1"));
}

void CBrickPlugInStarFish::OnMessage(CMessage& message) {
  if (m_Released || message.m_Type != GetBrickDestroyedMessageType()) return;
  // Set before the hand-out, so a further message finds the starfish already gone.
  m_Released = 1;
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (playfield && !playfield->IsNonScoringRound()) GetGameShell().ShowTutorialPageByName("Starfish");
  // Without an owner the nearest ball is measured from (0, 0).
  const Vector2F centre = m_Owner ? m_Owner->GetCenter() : Vector2F{0.0f, 0.0f};
  // True means a ball took it, and the ship must not get a second one. If there is no ship either,
  // the starfish is lost, as m_Released is already set.
  if (GiveStarfishToNearestBall(&centre)) return;
  if (CShipAI* ship = GetShipAI()) ship->AddPendingStarfish();
}

void CBrickPlugInStarFish::Draw(CFrameInterface& target) {
  if (m_Released || !m_Owner) return;
  auto* sprite = dynamic_cast<CLayeredSprite*>(m_Owner->GetSprite());
  CSequence* sequence = GetSequenceList().GetItem(m_Image);
  // The check for zero frames also keeps the subtraction for the last index from wrapping round to
  // a huge number.
  if (!sprite || !sequence || sequence->GetFrameCount() == 0) return;
  SpriteLayer* layer = sprite->GetLayer(0);
  // The playhead is treated as a fraction of the sequence, so the two sequences may differ in
  // their number of frames.
  const float playhead = layer ? layer->cursor.GetPosition() : 0.0f;
  const uint32_t last = sequence->GetFrameCount() - 1;
  // With 10 frames a playhead of 0.37 gives 3.7, so frame 3. A playhead of 1.0 gives 10, which the
  // limit below brings back to 9.
  const float scaled = static_cast<float>(sequence->GetFrameCount()) * playhead;
  // Converting a negative float to an unsigned integer is undefined, so such values become 0
  // first.
  uint32_t index = scaled > 0.0f ? static_cast<uint32_t>(scaled) : 0;
  if (index > last) index = last;
  if (CFrame* frame = sequence->GetFrame(index))
    target.BlitAt(*frame, sprite->m_IntPosition.x, sprite->m_IntPosition.y, sequence->GetBlitType());
}

// ---------------------------------------------------------------------------
// CBrickStyleSheetStarfishGoal

IMPLEMENT_CLASS_INFO(CBrickStyleSheetStarfishGoal, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetStarfishGoal::DeclareProperties(CClassInfo& info) {
  auto* sound = new CItemReferenceProperty("Indestructible Sound",
                                           PROPERTY_FIELD(CBrickStyleSheetStarfishGoal, m_IndestructibleSound),
                                           GetSoundList, EDIT_EDITABLE);
  // Older style files called it "Damaged Sound".
  sound->SetOldName("Damaged Sound");
  info.AddProperty(sound);
  info.AddProperty(new CItemReferenceProperty(
      "Completed Sound", PROPERTY_FIELD(CBrickStyleSheetStarfishGoal, m_CompletedSound), GetSoundList, EDIT_EDITABLE));
}

CClassInfo* CBrickStyleSheetStarfishGoal::GetBrickClass() const { return CBrickStarfishGoal::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickStarfishGoal

IMPLEMENT_CLASS_INFO(CBrickStarfishGoal, CBrickBasicDestructible, 0.0f)
void CBrickStarfishGoal::DeclareProperties(CClassInfo&) {}

CString CBrickStarfishGoal::GetTypeDisplayName() { return GetGameplayText(GameplayText::kGoalName); }

CClassInfo* CBrickStarfishGoal::GetStyleSheetClass() { return CBrickStyleSheetStarfishGoal::SGetClassInfo(); }

CBrickStyleSheetStarfishGoal* CBrickStarfishGoal::GetGoalStyleSheet() const {
  // Null if the sheet is missing or of another class; the goal then works without its sounds.
  return dynamic_cast<CBrickStyleSheetStarfishGoal*>(GetStyleSheet());
}

void CBrickStarfishGoal::InitAppearance() {
  m_HitCount = 0;
  m_Completed = 0;
  CBrickBasicDestructible::InitAppearance();
}

int32_t CBrickStarfishGoal::GetHitResponse(CHitterOfBricks* hitter, Vector2F) {
  CBrickStyleSheetStarfishGoal* sheet = GetGoalStyleSheet();
  // A hitter that is null or no ball gives null here and is handled as a hit without a starfish.
  auto* ball = dynamic_cast<CBallAI*>(hitter);
  if (CBallPlugIn* starfish = ball ? ball->FindPlugIn(CBallPlugInStarFish::SGetClassInfo()) : nullptr) {
    // Must be set before the destruction is asked for, or OnDestroyed would refuse it.
    m_Completed = 1;
    if (sheet) PlayGameSound(sheet->m_CompletedSound);
    ball->RemovePlugIn(starfish);
    return kHitDestroy;
  }
  // The count includes this hit: the 24th makes it 24, which is not above the limit and still
  // sounds, while the 25th makes it 25 and skips the sound.
  if (++m_HitCount > kSoundedHits) return kHitDestroy;
  if (sheet) PlayGameSound(sheet->m_IndestructibleSound);
  return kHitNothing;
}

int32_t CBrickStarfishGoal::OnDestroyed(CBrickDestroyInfo& info) {
  // Only a hit with a starfish sets the mark, so other causes of destruction end here.
  if (!m_Completed) return kDestroyedRefused;
  return CBrickBasicDestructible::OnDestroyed(info);
}
