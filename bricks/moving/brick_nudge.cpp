/*
 * Slides a brick by a fixed offset in small steps after a hit. GetHitResponse only stores the
 * style sheet's offset in m_MovementLeftOver; Update then spends it over the following updates
 * through MoveWithCollision. That field is the whole state of a nudge: while either axis is
 * non-zero, further hits do not restart it and plug-ins may not move the brick.
 */
#include "bricks/moving/brick_nudge.h"

#include <algorithm>
#include <cmath>

#include "app/sound/sound_list.h"
#include "bricks/brick_info.h"
#include "foundation/text/localization.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "objects/properties/item_reference_property.h"

namespace {

// What is left of one axis of a nudge after a step; slivers end it.
float TakeStep(float leftOver, float step) {
  // For 32 pixels the rest goes 27, 22, 17, 12, 7, 2 and then 0, seven updates in all. Returning
  // exactly 0 matters because the tests for rest compare with 0.0f.
  const float rest = leftOver - step;
  return std::fabs(rest) < 0.1f ? 0.0f : rest;
}

}  // namespace

// ---------------------------------------------------------------------------
// CBrickStyleSheetNudge

IMPLEMENT_CLASS_INFO(CBrickStyleSheetNudge, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetNudge::DeclareProperties(CClassInfo& info) {
  auto* sound = new CItemReferenceProperty("Nudge Sound", PROPERTY_FIELD(CBrickStyleSheetNudge, m_NudgeSound),
                                           GetSoundList, EDIT_EDITABLE);
  // Older style files called it "Damaged Sound".
  sound->SetOldName("Damaged Sound");
  info.AddProperty(sound);
  info.AddProperty(new CPointProperty("Movement", PROPERTY_FIELD(CBrickStyleSheetNudge, m_Movement), EDIT_EDITABLE));
}

bool CBrickStyleSheetNudge::InitFromBrickInfo(const CBrickInfo& info) {
  // The base conversion runs for every record and its result is not used; the switch alone decides
  // whether the type is accepted. A refused record has therefore already changed the base fields.
  CBrickStyleSheetBasicDestructible::InitFromBrickInfo(info);
  switch (info.m_BrickType) {
    case kBrickInfoNudgeUp:
      // Y grows downwards, so up is negative.
      m_Movement = SIntPoint{0, -18};
      break;
    case kBrickInfoNudgeDown:
      m_Movement = SIntPoint{0, 18};
      break;
    case kBrickInfoNudgeLeft:
      m_Movement = SIntPoint{-32, 0};
      break;
    case kBrickInfoNudgeRight:
      m_Movement = SIntPoint{32, 0};
      break;
    default:
      return false;
  }
  m_NudgeSound = info.m_IndestructibleSound;
  return true;
}

CClassInfo* CBrickStyleSheetNudge::GetBrickClass() const { return CBrickNudge::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickNudge

IMPLEMENT_CLASS_INFO(CBrickNudge, CBrickBasicDestructible, 0.0f)
void CBrickNudge::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CFloatPointProperty("Debug/Nudge Movement Left Over",
                                           PROPERTY_FIELD(CBrickNudge, m_MovementLeftOver), EDIT_READ_ONLY));
}

CString CBrickNudge::GetTypeDisplayName() { return GetGameplayText(GameplayText::kNudgeName); }

CClassInfo* CBrickNudge::GetStyleSheetClass() { return CBrickStyleSheetNudge::SGetClassInfo(); }

CBrickStyleSheetNudge* CBrickNudge::GetNudgeStyleSheet() const {
  return dynamic_cast<CBrickStyleSheetNudge*>(GetStyleSheet());
}

bool CBrickNudge::CanBeMovedByPlugIns() { return m_MovementLeftOver.x == 0.0f && m_MovementLeftOver.y == 0.0f; }

int32_t CBrickNudge::GetHitResponse(CHitterOfBricks*, Vector2F) {
  CBrickStyleSheetNudge* sheet = GetNudgeStyleSheet();
  // Without a nudge style sheet the hit still counts as damaging, but there is no sound and no
  // movement.
  if (!sheet) return kHitDamaged;
  PlayGameSound(sheet->m_NudgeSound);
  // A hit during a nudge does not lengthen it.
  if (m_MovementLeftOver.x == 0.0f && m_MovementLeftOver.y == 0.0f)
    m_MovementLeftOver = Vector2F{static_cast<float>(sheet->m_Movement.x), static_cast<float>(sheet->m_Movement.y)};
  return kHitDamaged;
}

void CBrickNudge::Update(CSprite* sprite, int32_t reserved) {
  // Set before the move, which runs ahead of the base Update that receives the sprite.
  m_Sprite = sprite;
  // A damaged round file must not leave the brick sliding for ever.
  if (!std::isfinite(m_MovementLeftOver.x) || !std::isfinite(m_MovementLeftOver.y))
    m_MovementLeftOver = Vector2F{0.0f, 0.0f};
  if (m_MovementLeftOver.x != 0.0f || m_MovementLeftOver.y != 0.0f) {
    // Each axis is clamped on its own, so a diagonal nudge can bend. With (32, 18) left over, y is
    // used up after four updates (5, 5, 5, 3) and x goes on alone for three more.
    const Vector2F step{std::clamp(m_MovementLeftOver.x, -kMaxStep, kMaxStep),
                        std::clamp(m_MovementLeftOver.y, -kMaxStep, kMaxStep)};
    MoveWithCollision(step, true, true, nullptr);
    // A blocked nudge still uses its step up, so it always ends.
    m_MovementLeftOver.x = TakeStep(m_MovementLeftOver.x, step.x);
    m_MovementLeftOver.y = TakeStep(m_MovementLeftOver.y, step.y);
  }
  // Runs at rest as well as during a nudge, after the brick has taken its step.
  CBrickBasicDestructible::Update(sprite, reserved);
}
