/*
 * Supplies the defaults of a sprite's behaviours and a one-shot animation. Questions about passing
 * through and outlines travel down the owned chain until an override answers or the chain ends,
 * while the draw hooks do nothing. CAnimateOnceAI steps the sprite's frame, kills the sprite past
 * either end and hands the tick on.
 */
#include "game/sprites/behaviours/sprite_ai.h"

#include "foundation/math/fast_math.h"
#include "game/sprites/sprite.h"
#include "graphics/graphics_classes.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CSpriteAI, CObject, 1.0f)
void CSpriteAI::DeclareProperties(CClassInfo&) {}

// Deleting the successor runs this same destructor on it, and so on until a null link ends the
// recursion.
CSpriteAI::~CSpriteAI() { delete m_Next; }

void CSpriteAI::OnAttach(CSprite*) {}

bool CSpriteAI::CanPassThrough(CSprite* sprite, CSprite* other, const CollisionMotion& motion) {
  return m_Next ? m_Next->CanPassThrough(sprite, other, motion) : false;
}

void CSpriteAI::DrawAfter(CSprite*, CFrameInterface&) {}
void CSpriteAI::DrawShadowAfter(CSprite*, CFrameInterface&) {}
void CSpriteAI::DrawOverlay(CSprite*, CFrameInterface&) {}

Polygon2D* CSpriteAI::GetCollisionPolygon(CSprite* sprite) {
  return m_Next ? m_Next->GetCollisionPolygon(sprite) : nullptr;
}

// ---------------------------------------------------------------------------

CAnimateOnceAI::CAnimateOnceAI(float step) : m_Step(step), m_WholeStep(step == 1.0f) {}

void CAnimateOnceAI::Update(CSprite* sprite, int32_t reserved) {
  const CSequence* sequence = sprite->m_Sequence;
  if (sequence && sequence->GetFrameCount() > 0) {
    if (m_WholeStep) {
      sprite->m_FrameIndex += 1;
      sprite->m_FramePosition = static_cast<float>(sprite->m_FrameIndex);
    } else {
      // A step of 0.5 from position 0 gives 0.5, 1.0, 1.5 and so indexes 0, 1, 1: each frame lasts
      // two ticks.
      sprite->m_FramePosition += m_Step;
      sprite->m_FrameIndex = FloorToInt(sprite->m_FramePosition);
      if (sprite->m_FramePosition < 0.0f) {
        sprite->m_FrameIndex = 0;
        sprite->m_FramePosition = 0.0f;
        sprite->Kill();
      }
    }
    // The wide signed type keeps a negative index from turning into a huge unsigned number in this
    // comparison.
    if (sprite->m_FrameIndex >= static_cast<int64_t>(sequence->GetFrameCount())) {
      sprite->m_FrameIndex = 0;
      sprite->m_FramePosition = 0.0f;
      sprite->Kill();
    }
  }
  if (GetNext()) GetNext()->Update(sprite, reserved);
}

void CAnimateOnceAI::CheckDeterminism() {
  CheckDeterminismFloat(m_Step);
  if (GetNext()) GetNext()->CheckDeterminism();
}
