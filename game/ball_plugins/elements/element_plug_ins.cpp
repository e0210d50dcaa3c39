/*
 * Gives a ball its element: a replaced image, an overlay, particle trails and, for fire, rail and
 * acid, a special way of dealing with a struck brick. The shared base does the drawing and the
 * trail, reading the ball's m_Small flag at each call to pick between the small and normal
 * settings. The derived classes here add their brick handling and, for acid, further saved fields.
 * The value StrikeBrick returns decides whether the hit goes on: fire and rail always rule it,
 * while acid can hand it back.
 */
#include "game/ball_plugins/elements/element_plug_ins.h"

#include <cmath>

#include "app/sound/sound_list.h"
#include "bricks/base/brick_base.h"
#include "bricks/plugins/brick_plug_acid.h"
#include "foundation/math/fast_math.h"
#include "game/ball/ball_ai.h"
#include "game/ball_plugins/plug_in_support.h"
#include "game/game_catalogs.h"
#include "game/game_sound.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_info.h"
#include "objects/properties/item_reference_property.h"

using ballplugins::SequenceAt;
using ballplugins::SetGeneratorAt;
using ballplugins::SetSequenceAt;

// ---------------------------------------------------------------------------
// CBallPlugInType1

IMPLEMENT_CLASS_INFO(CBallPlugInType1, CBallPlugIn, 0.0f)
void CBallPlugInType1::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Bounce Sound", PROPERTY_FIELD(CBallPlugInType1, m_BounceSound),
                                              GetSoundList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty(
      "Small Bounce Sound", PROPERTY_FIELD(CBallPlugInType1, m_SmallBounceSound), GetSoundList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Overlay Sequence", PROPERTY_FIELD(CBallPlugInType1, m_OverlaySequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Primary Sequence", PROPERTY_FIELD(CBallPlugInType1, m_PrimarySequence),
                                              GetSequenceList, EDIT_EDITABLE));
  // The extra argument names the default item, so a reset to defaults selects "Small Ball"
  // although the member itself starts at 0.
  info.AddProperty(new CItemReferenceProperty("Small Primary Sequence",
                                              PROPERTY_FIELD(CBallPlugInType1, m_SmallPrimarySequence), GetSequenceList,
                                              EDIT_EDITABLE, "Small Ball"));
  info.AddProperty(new CItemReferenceProperty("Particle Generator",
                                              PROPERTY_FIELD(CBallPlugInType1, m_ParticleGenerator),
                                              GetParticleGeneratorList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Additional Particle Generator",
                                              PROPERTY_FIELD(CBallPlugInType1, m_AdditionalParticleGenerator),
                                              GetParticleGeneratorList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Small Particle Generator",
                                              PROPERTY_FIELD(CBallPlugInType1, m_SmallParticleGenerator),
                                              GetParticleGeneratorList, EDIT_EDITABLE));
}

bool CBallPlugInType1::IsCompatibleWith(CBallPlugIn* other) {
  // IsKindOf also matches derived classes, so fire, rail, acid and the ball laser exclude one
  // another without being listed. The other plug-in must not be null.
  return !other->IsKindOf(CBallPlugInType1::SGetClassInfo());
}

void CBallPlugInType1::OnAdded() {}

void CBallPlugInType1::ApplyAppearance() {
  CBallAI* ball = GetOwner();
  // The cast gives null for a sprite that is not layered, and the ball then keeps its image.
  auto* sprite = ball ? dynamic_cast<CLayeredSprite*>(ball->GetSprite()) : nullptr;
  SpriteLayer* layer = sprite ? sprite->GetLayer(0) : nullptr;
  if (!layer) return;
  // The cursor goes back to the start so that the new sequence does not begin partway through, at
  // the old one's position.
  layer->cursor.SetPosition(0.0f);
  layer->cursor.SetSequence(SequenceAt(ball->m_Small ? m_SmallPrimarySequence : m_PrimarySequence));
}

void CBallPlugInType1::Update() {
  CBallAI* ball = GetOwner();
  CSprite* sprite = ball ? ball->GetSprite() : nullptr;
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (!sprite || !playfield || ball->m_Frozen) return;
  // For a ball moving right, velocity (1, 0) gives the angle 0; adding pi turns it to pi, so the
  // sparks head left. The outer WrapAngle brings the sum back into range when it passes a full
  // turn.
  const Vector2F velocity = sprite->m_Velocity;
  // The trail streams away behind the ball.
  const float angle = WrapAngle(WrapAngle(FastAtan2(velocity.y, velocity.x)) + kPi);
  const float distance = static_cast<float>(RoundToInt(ball->GetOverlapRadius()));
  // A trail that is not set yields null and is skipped, and the additional generator below is
  // tested separately, so either can emit without the other.
  if (CParticleGeneratorInfo* trail = SetGeneratorAt(ball->m_Small ? m_SmallParticleGenerator : m_ParticleGenerator))
    playfield->SpawnSparksAtAngle(*sprite, distance, false, angle, *trail);
  if (CParticleGeneratorInfo* extra = SetGeneratorAt(m_AdditionalParticleGenerator))
    playfield->SpawnSparksAtAngle(*sprite, distance, false, angle, *extra);
}

void CBallPlugInType1::DrawOverlay(CFrameInterface& target) {
  CBallAI* ball = GetOwner();
  ballplugins::DrawClockFrameAt(target, SetSequenceAt(m_OverlaySequence), ball ? ball->GetSprite() : nullptr);
}

// ---------------------------------------------------------------------------
// Fire and rail

IMPLEMENT_CLASS_INFO(CBallPlugInFireBall, CBallPlugInType1, 0.0f)
void CBallPlugInFireBall::DeclareProperties(CClassInfo&) {}

EBrickStrike CBallPlugInFireBall::StrikeBrick(CBrickBase& brick, Vector2F) {
  CBallAI* ball = GetOwner();
  // A plug-in without an owner counts as normal size and blasts with 1.1.
  const bool small = ball && ball->m_Small;
  // Both results count as ruled, so a brick that withstands the blast does not get its own hit
  // rule as a second chance.
  return brick.DestroyWithBlast(small ? 0.75f : 1.1f, 0.0f) ? EBrickStrike::kEffect : EBrickStrike::kNoEffect;
}

IMPLEMENT_CLASS_INFO(CBallPlugInRailBall, CBallPlugInType1, 0.0f)
void CBallPlugInRailBall::DeclareProperties(CClassInfo&) {}

bool CBallPlugInRailBall::PassesThrough(CSprite* other, const CollisionMotion&) {
  // A null result means the other sprite is no brick, for example a wall or the ship, and the ball
  // bounces as usual.
  CBrickBase* brick = GetBrickOfSprite(other);
  return brick && !brick->IsIndestructible();
}

EBrickStrike CBallPlugInRailBall::StrikeBrick(CBrickBase& brick, Vector2F) {
  CBrickDestroyInfo info;
  // Names the ball behaviour as the cause; it is null when the plug-in has no owner.
  info.cause = GetOwner();
  return brick.Destroy(info) ? EBrickStrike::kEffect : EBrickStrike::kNoEffect;
}

// ---------------------------------------------------------------------------
// Acid

IMPLEMENT_CLASS_INFO(CBallPlugInAcidBall, CBallPlugInType1, 0.0f)
void CBallPlugInAcidBall::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty(
      "Dissolve Effect Mask", PROPERTY_FIELD(CBallPlugInAcidBall, m_DissolveMask), GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Dissolve Effect Overlay",
                                              PROPERTY_FIELD(CBallPlugInAcidBall, m_DissolveOverlay), GetSequenceList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Dissolve Sound", PROPERTY_FIELD(CBallPlugInAcidBall, m_DissolveSound),
                                              GetSoundList, EDIT_EDITABLE));
}

EBrickStrike CBallPlugInAcidBall::StrikeBrick(CBrickBase& brick, Vector2F) {
  // The record carries the ball to the brick and brings the answer back: refused is read only
  // after OnAcidTouch returns.
  AcidTouchRecord record;
  record.ball = GetOwner();
  brick.OnAcidTouch(record);
  // Destruction is tested before refusal, so a touch that destroyed the brick counts as an effect
  // even if refused is also set, and no acid is attached to a destroyed brick.
  if (brick.IsDestroyed()) return EBrickStrike::kEffect;
  // Not ruling the hit lets the brick's own hit rule answer, so a brick that refuses acid still
  // reacts to the ball.
  if (record.refused) return EBrickStrike::kNotRuled;
  AttachToBrick(brick);
  return EBrickStrike::kAcid;
}

void CBallPlugInAcidBall::AttachToBrick(CBrickBase& brick) {
  // The sound comes before the sprite checks, so it does not depend on them.
  PlayGameSound(m_DissolveSound);
  CBallAI* ball = GetOwner();
  CSprite* ballSprite = ball ? ball->GetSprite() : nullptr;
  CSprite* brickSprite = brick.GetSprite();
  if (!ballSprite || !brickSprite) return;
  // The offset is relative to the brick sprite's position and can be negative. A ball at (105.4,
  // 98) and a brick at (100, 100) give (5.4, -2), passed on as 5 and -2.
  const Vector2F offset = ballSprite->m_Position - brickSprite->m_Position;
  AttachAcidDissolve(brick, m_DissolveMask, m_DissolveOverlay, RoundToInt(offset.x), RoundToInt(offset.y));
}
