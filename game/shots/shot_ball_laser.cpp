/*
 * Ends the ball laser's shot at the edges of the play area and turns its flight direction into the
 * direction of the brick hit.
 */
#include "game/shots/shot_ball_laser.h"

#include <cmath>

#include "bricks/base/brick_base.h"
#include "game/sprites/sprite.h"

IMPLEMENT_CLASS_INFO(CShotBallLaser, CShotAI, 0.0f)
void CShotBallLaser::DeclareProperties(CClassInfo&) {}

void CShotBallLaser::Update(CSprite* sprite, int32_t reserved) {
  const Vector2F p = sprite->m_Position;
  if (p.y < kTop || p.y > kBottom || p.x < kLeft || p.x > kRight) sprite->Kill();
  CShotAI::Update(sprite, reserved);
}

void CShotBallLaser::HitBrick(CBrickBase* brick) {
  if (!brick || !m_Sprite || brick->CanBallPassThrough(*this)) return;
  const Vector2F v = m_Sprite->m_Velocity;
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  // A velocity of (3, -4) has length 5 and gives (-0.6, 0.8); the length test avoids a division by
  // zero.
  const Vector2F back = length > 0.0f ? v * (-1.0f / length) : Vector2F{0.0f, 0.0f};
  brick->OnHit(this, back);
  m_Sprite->Kill();
}

void CShotBallLaser::HitBall(CBallAI*) {}
