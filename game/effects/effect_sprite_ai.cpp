#include "game/effects/effect_sprite_ai.h"

#include "graphics/sequences/sequence.h"

namespace {

int32_t g_LiveEffects = 0;

}  // namespace

CEffectSpriteAI::CEffectSpriteAI(float step) : CAnimateOnceAI(step) { ++g_LiveEffects; }

CEffectSpriteAI::~CEffectSpriteAI() { --g_LiveEffects; }

float CEffectSpriteAI::StepFor(const CSequence* sequence, float lifetimeFactor) {
  if (!sequence) return 0.0f;
  return lifetimeFactor * sequence->GetFrameRate() / 60.0f;
}

int32_t CEffectSpriteAI::GetLiveCount() { return g_LiveEffects; }
