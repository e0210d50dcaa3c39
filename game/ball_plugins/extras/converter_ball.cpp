/*
 * Spawns a small free ball wherever the owning ball destroys a brick, and draws an optional
 * overlay on the owning ball. OnBrickDestroyed builds a sprite at the brick's place, gives it a
 * velocity turned at random from straight down, attaches a new ball AI and hands the sprite to the
 * playfield's free-ball list.
 */
#include "game/ball_plugins/extras/converter_ball.h"

#include "bricks/base/brick_base.h"
#include "foundation/system/random.h"
#include "game/ball/ball_ai.h"
#include "game/ball_plugins/plug_in_support.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_info.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

constexpr float kDegree = 0.017453292f;

}  // namespace

IMPLEMENT_CLASS_INFO(CBallConverterBall, CBallPlugIn, 0.0f)
void CBallConverterBall::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Overlay Sequence", PROPERTY_FIELD(CBallConverterBall, m_OverlaySequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(
      new CFloatProperty("Starting Angle", PROPERTY_FIELD(CBallConverterBall, m_StartingAngle), EDIT_EDITABLE, 45.0f));
  info.AddProperty(
      new CFloatProperty("Starting Speed", PROPERTY_FIELD(CBallConverterBall, m_StartingSpeed), EDIT_EDITABLE, 200.0f));
}

void CBallConverterBall::OnAdded() {}

void CBallConverterBall::DrawOverlay(CFrameInterface& target) {
  CBallAI* ball = GetOwner();
  ballplugins::DrawClockFrameAt(target, ballplugins::SetSequenceAt(m_OverlaySequence),
                                ball ? ball->GetSprite() : nullptr);
}

void CBallConverterBall::OnBrickDestroyed(CBrickBase* brick) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  CSprite* brickSprite = brick ? brick->GetSprite() : nullptr;
  if (!playfield || !brickSprite) return;

  auto* sprite = new CLayeredSprite();
  sprite->m_Position = brickSprite->m_Position;
  sprite->m_IntPosition = brickSprite->m_IntPosition;
  // Called after both the exact and the whole-pixel position are set, so what it remembers is the
  // brick's place.
  sprite->RememberPosition();
  // The default 45 degrees become about 0.785 radians, so the turn lies between -0.785 and 0.785.
  const float spread = m_StartingAngle * kDegree;
  const float turn = RandomGeneratorB().GetFloatInRange(-spread, spread);
  // The saved speed is per second and the velocity per tick, at 60 ticks a second: 200 becomes
  // about 3.33 pixels downwards before the turn.
  sprite->m_Velocity = RotateVector({0.0f, m_StartingSpeed / 60.0f}, turn);

  auto* freeBall = new CBallAI();
  freeBall->Init(sprite, nullptr, true);
  freeBall->m_Free = 1;
  freeBall->MakeSmall();
  playfield->m_FreeBallList.Add(sprite);
}
