#include "game/effects/effect_sprite_ai.h"

#include "game/gameplay_context.h"
#include "graphics/sequences/sequence.h"

namespace {

// This file's state, held by the gameplay context.
struct FileState {
  int32_t liveEffects = 0;
};
FileState& S() {
  CGameplayContext& context = CGameplayContext::Current();
  return context.Use<FileState>(context.m_Effects);
}

}  // namespace

CEffectSpriteAI::CEffectSpriteAI(float step) : CAnimateOnceAI(step) { ++S().liveEffects; }

CEffectSpriteAI::~CEffectSpriteAI() { --S().liveEffects; }

float CEffectSpriteAI::StepFor(const CSequence* sequence, float lifetimeFactor) {
  if (!sequence) return 0.0f;
  return lifetimeFactor * sequence->GetFrameRate() / 60.0f;
}

int32_t CEffectSpriteAI::GetLiveCount() { return S().liveEffects; }
