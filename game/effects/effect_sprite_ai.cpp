/*
 * Construction and destruction adjust one counter in the current gameplay context, so a behaviour
 * must be destroyed under the context that counted it.
 */
#include "game/effects/effect_sprite_ai.h"

#include "game/gameplay_context.h"
#include "graphics/sequences/sequence.h"

CEffectSpriteAI::CEffectSpriteAI(float step) : CAnimateOnceAI(step) { ++CGameplayContext::Current().m_LiveEffects; }

CEffectSpriteAI::~CEffectSpriteAI() { --CGameplayContext::Current().m_LiveEffects; }

float CEffectSpriteAI::StepFor(const CSequence* sequence, float lifetimeFactor) {
  if (!sequence) return 0.0f;
  // At 30 frames per second, a factor of 2 gives 1.0.
  return lifetimeFactor * sequence->GetFrameRate() / 60.0f;
}

int32_t CEffectSpriteAI::GetLiveCount() { return CGameplayContext::Current().m_LiveEffects; }
