/*
 * Changes the speed of a ball that touches the brick and then ignores contacts for a short time. A
 * contact reaches GetHitResponse, which takes the multiplier, trail and effects from the style
 * sheet and the duration from the brick. It starts a countdown that Animate runs down, so Animate
 * has to be called every tick for the brick to work again.
 */
#include "bricks/simple/brick_speed_change.h"

#include <cmath>

#include "app/sound/sound_list.h"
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
#include "objects/properties/numeric_properties.h"

// ---------------------------------------------------------------------------
// CBrickStyleSheetSpeedChange

IMPLEMENT_CLASS_INFO(CBrickStyleSheetSpeedChange, CBrickStyleSheet, 0.0f)
void CBrickStyleSheetSpeedChange::DeclareProperties(CClassInfo& info) {
  using Sheet = CBrickStyleSheetSpeedChange;
  info.AddProperty(new CItemReferenceProperty("Primary Sequence", PROPERTY_FIELD(Sheet, m_PrimarySequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(
      new CItemReferenceProperty("Speed Change/Sound", PROPERTY_FIELD(Sheet, m_Sound), GetSoundList, EDIT_EDITABLE));
  // The initial 1.0 leaves a speed unchanged when multiplied, so a new sheet has no effect on
  // speed until this is edited.
  info.AddProperty(
      new CFloatProperty("Speed Change/Multiplier", "X", PROPERTY_FIELD(Sheet, m_Multiplier), EDIT_EDITABLE, 1.0f));
  info.AddProperty(new CItemReferenceProperty("Speed Change/Particle Gen To Give To Ball",
                                              PROPERTY_FIELD(Sheet, m_BallParticleGen), GetParticleGeneratorList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Particles/Activation Particle Gen",
                                              PROPERTY_FIELD(Sheet, m_ActivationParticleGen), GetParticleGeneratorList,
                                              EDIT_EDITABLE));
  SetOutlineDefaults(info, Polygon2D::CenteredRectangle(10.875f, 11.0f), Polygon2D::CenteredRectangle(11.0f, 20.0f));
}

CClassInfo* CBrickStyleSheetSpeedChange::GetBrickClass() const { return CBrickSpeedChange::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickSpeedChange

IMPLEMENT_CLASS_INFO(CBrickSpeedChange, CBrickBase, 0.0f)
void CBrickSpeedChange::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CFloatProperty("Speed Boost Time", "seconds",
                                      PROPERTY_FIELD(CBrickSpeedChange, m_SpeedBoostTime), EDIT_EDITABLE, 2.0f));
}

CString CBrickSpeedChange::GetTypeDisplayName() { return GetGameplayText(GameplayText::kSpeedChangeName); }

CClassInfo* CBrickSpeedChange::GetStyleSheetClass() { return CBrickStyleSheetSpeedChange::SGetClassInfo(); }

CBrickStyleSheetSpeedChange* CBrickSpeedChange::GetSpeedChangeStyleSheet() const {
  return dynamic_cast<CBrickStyleSheetSpeedChange*>(GetStyleSheet());
}

void CBrickSpeedChange::InitAppearance() {
  // Cleared before the early return, so the brick is ready for a contact even if it has no sheet
  // or layered sprite.
  m_RetriggerCountdown = 0;
  CBrickStyleSheetSpeedChange* sheet = GetSpeedChangeStyleSheet();
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  if (!sheet || !sprite) return;
  SpriteLayer* layer = sprite->AddLayer(GetSequenceList().GetItem(sheet->m_PrimarySequence));
  // Bricks that share a sequence need not animate in step.
  layer->cursor.SetRandomPosition();
}

void CBrickSpeedChange::Animate() {
  // Done ahead of the sprite test, so the wait also runs out for a brick without a layered sprite.
  if (m_RetriggerCountdown > 0) --m_RetriggerCountdown;
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  if (!sprite) return;
  if (SpriteLayer* layer = sprite->GetLayer(0)) layer->cursor.AdvanceLooping();
}

int32_t CBrickSpeedChange::BoostTicks(float seconds) {
  // The fraction goes first: 2.9 seconds become 2 and give 120 ticks, and 0.9 becomes 0 and gives
  // the shortest boost.
  const float whole = std::trunc(seconds);
  // Zero, negative and non-numeric times give the shortest boost rather
  // than a ramp the ball cannot run.
  if (!(whole >= 1.0f)) return 1;
  // The limit is 3600 / 60 = 60 seconds. Testing it before the cast matters, because converting a
  // float too large for int32_t, or infinity, is undefined. 59.9 gives 3540 ticks and 60.5 gives
  // 3600.
  if (whole >= static_cast<float>(kMaxBoostTicks / 60)) return kMaxBoostTicks;
  return static_cast<int32_t>(whole) * 60;
}

int32_t CBrickSpeedChange::GetHitResponse(CHitterOfBricks* hitter, Vector2F) {
  // Tested before the hitter is known, so the wait holds for all balls, not just the one that was
  // boosted. Hitters that are not balls are turned away below without starting it.
  if (m_RetriggerCountdown > 0) return kHitNothing;
  auto* ball = dynamic_cast<CBallAI*>(hitter);
  // The boost rescales the ball sprite's velocity.
  if (!ball || !ball->GetSprite()) return kHitNothing;
  if (CBrickStyleSheetSpeedChange* sheet = GetSpeedChangeStyleSheet()) {
    const int32_t ticks = BoostTicks(m_SpeedBoostTime);
    ball->SetSpeedMultiplier(sheet->m_Multiplier, ticks);
    // The trail gets half the boost: 120 ticks give 60, and a boost of 1 tick gives 0. Without a
    // generator the ball is still called, with zeros.
    if (sheet->m_BallParticleGen > 0)
      ball->SetTrailParticles(sheet->m_BallParticleGen, ticks / 2);
    else
      ball->SetTrailParticles(0, 0);
    // The ball is already boosted here; a brick without a sprite loses only its sound and
    // particles.
    if (CSprite* sprite = GetSprite()) {
      PlayGameSound(sheet->m_Sound);
      CPlayfield* playfield = CPlayfield::GetInstance();
      if (playfield && sheet->m_ActivationParticleGen > 0) {
        if (const CParticleGeneratorInfo* generator =
                GetParticleGeneratorList().GetItem(sheet->m_ActivationParticleGen))
          playfield->SpawnParticlesAtSprite(*sprite, *generator, nullptr);
      }
    }
  }
  // Set even when no style sheet was found. The value drops by one at each Animate, so the next
  // boost is possible after 20 of them.
  m_RetriggerCountdown = kRetriggerDelay;
  return kHitNothing;
}

// Refuses whatever the cause, and GetHitResponse never asks for destruction either.
int32_t CBrickSpeedChange::OnDestroyed(CBrickDestroyInfo&) { return kDestroyedRefused; }
