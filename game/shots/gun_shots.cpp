/*
 * Gives the ship's three gun shots their flight limit and their effects on bricks and balls. Each
 * Update flags the sprite dead above the field and then passes the tick on to CShotAI::Update.
 * Each HitBrick first asks StoppingBrick, then acts on the brick and ends with KillShot; the dead
 * flag keeps CShotAI from passing on further touches.
 */
#include "game/shots/gun_shots.h"

#include "bricks/base/brick_base.h"
#include "foundation/system/random.h"
#include "game/ball/ball_ai.h"
#include "game/sprites/sprite.h"
#include "objects/properties/numeric_properties.h"

namespace {

// The gun shots fly straight up and leave at the top of the field.
bool AboveField(const CSprite* sprite) { return sprite->m_Position.y < CShotGunLaser::kTopY; }

}  // namespace

// ---- CShotGunLaser ----

IMPLEMENT_CLASS_INFO(CShotGunLaser, CShotBasic, 0.0f)
void CShotGunLaser::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CByteProperty("Shots Hit Ball", PROPERTY_FIELD(CShotGunLaser, m_ShotsHitBall), EDIT_EDITABLE, 0));
}

void CShotGunLaser::Update(CSprite* sprite, int32_t reserved) {
  // The comparison is strict: y 9.9 kills the sprite, y 10 does not. Kill does not end the method,
  // so the behaviours behind this one still get the tick.
  if (sprite && AboveField(sprite)) sprite->Kill();
  CShotAI::Update(sprite, reserved);
}

void CShotGunLaser::HitBrick(CBrickBase* brick) {
  CBrickBase* stopping = StoppingBrick(brick, *this);
  // Null stands for no brick and for a brick that lets the shot pass; leaving before KillShot
  // keeps the shot flying.
  if (!stopping) return;
  stopping->OnHit(this, Vector2F{0.0f, 1.0f});
  KillShot(*this);
}

void CShotGunLaser::HitBall(CBallAI* ball) {
  if (!m_ShotsHitBall || !ball || !m_Sprite) return;
  ball->OnPushed(m_Sprite);
  KillShot(*this);
}

// ---- CShotBigGunMissile ----

IMPLEMENT_CLASS_INFO(CShotBigGunMissile, CShotBasic, 0.0f)
void CShotBigGunMissile::DeclareProperties(CClassInfo&) {}

void CShotBigGunMissile::Update(CSprite* sprite, int32_t reserved) {
  if (sprite && AboveField(sprite)) sprite->Kill();
  CShotAI::Update(sprite, reserved);
}

void CShotBigGunMissile::HitBrick(CBrickBase* brick) {
  CBrickBase* stopping = StoppingBrick(brick, *this);
  if (!stopping) return;
  stopping->DestroyWithBlast(kBlastPower, kBlastDelaySeconds);
  KillShot(*this);
}

void CShotBigGunMissile::HitBall(CBallAI*) {}

// ---- CShotGunBallSplitter ----

IMPLEMENT_CLASS_INFO(CShotGunBallSplitter, CShotAI, 0.0f)
void CShotGunBallSplitter::DeclareProperties(CClassInfo&) {}

void CShotGunBallSplitter::Update(CSprite* sprite, int32_t reserved) {
  if (sprite && AboveField(sprite)) sprite->Kill();
  CShotAI::Update(sprite, reserved);
}

void CShotGunBallSplitter::HitBrick(CBrickBase* brick) {
  CBrickBase* stopping = StoppingBrick(brick, *this);
  if (!stopping) return;
  // Two separate draws, x first, so a replay nudges the brick the same way.
  const float x = RandomGeneratorB().GetFloatInRange(-kMaxBrickImpulse, kMaxBrickImpulse);
  const float y = RandomGeneratorB().GetFloatInRange(-kMaxBrickImpulse, kMaxBrickImpulse);
  stopping->ApplyImpulse(Vector2F{x, y});
  KillShot(*this);
}

void CShotGunBallSplitter::HitBall(CBallAI* ball) {
  if (!ball) return;
  int32_t count;
  float factor;
  // m_Small is read before MakeSmall runs, so a large ball shrunk by this hit still takes the
  // large settings. With the defaults it is shrunk, gets no SpeedUp (factor 1.0) and is split with
  // a count of 3, while a small ball (count 1) is only pushed.
  if (ball->m_Small) {
    count = m_SmallSplitCount;
    factor = m_SmallSpeedFactor;
  } else {
    if (m_LargeBecomesSmall) ball->MakeSmall();
    count = m_LargeSplitCount;
    factor = m_LargeSpeedFactor;
  }
  if (factor != 1.0f) ball->SpeedUp(factor);
  if (count <= 1) {
    if (m_Sprite) ball->OnPushed(m_Sprite);
  } else {
    ball->Split(count, m_TrailGenerator, m_TrailTicks);
  }
  KillShot(*this);
}
