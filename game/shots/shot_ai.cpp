/*
 * Starts a shot on its sprite and filters the playfield's touches, so that HitBrick and HitBall
 * run only while the sprite is not flagged dead.
 */
#include "game/shots/shot_ai.h"

#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CShotAI, CHitterOfBricks, 0.0f)
void CShotAI::DeclareProperties(CClassInfo&) {}

void CShotAI::Fire(CSprite* sprite) {
  m_Sprite = sprite;
  // The sprite is used unchecked from here on, so callers must pass a real one.
  sprite->AttachAI(this);
  CPlayfield* playfield = CPlayfield::GetInstance();
  sprite->SetLifetime(playfield ? &playfield->m_ShotList : nullptr, kLifetimeTicks);
}

void CShotAI::Update(CSprite* sprite, int32_t reserved) {
  if (CSpriteAI* next = GetNext()) next->Update(sprite, reserved);
}

bool CShotAI::IsSpent() const { return m_Sprite && m_Sprite->IsDead(); }

void CShotAI::OnHitBrick(CBrickBase* brick) {
  if (!IsSpent()) HitBrick(brick);
}

void CShotAI::OnHitBall(CBallAI* ball) {
  if (!IsSpent()) HitBall(ball);
}
