/*
 * Turns saved catalog indices into pointers, with null for an unusable index, and draws a
 * sequence's current frame on a sprite. DrawClockFrameAt accepts those nulls, so plug-ins can pass
 * a look-up's result straight on without testing it.
 */
#include "game/ball_plugins/plug_in_support.h"

#include "game/game_catalogs.h"
#include "game/particles/particle_generator.h"
#include "game/sprites/sprite.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"

namespace ballplugins {

CSequence* SequenceAt(int32_t index) {
  CSequenceCatalog& catalog = GetSequenceList();
  // The negative test comes first, so the cast to unsigned cannot change the value.
  if (index < 0 || static_cast<uint32_t>(index) >= catalog.GetCount()) return nullptr;
  return catalog.GetItem(index);
}

CSequence* SetSequenceAt(int32_t index) { return index == 0 ? nullptr : SequenceAt(index); }

CParticleGeneratorInfo* SetGeneratorAt(int32_t index) {
  auto& catalog = GetParticleGeneratorList();
  // Index 0 counts as not set, hence the test for 0 or less.
  if (index <= 0 || static_cast<uint32_t>(index) >= catalog.GetCount()) return nullptr;
  return catalog.GetItem(index);
}

void DrawClockFrameAt(CFrameInterface& target, CSequence* sequence, const CSprite* sprite) {
  if (!sequence || !sprite) return;
  CFrame* frame = sequence->GetFrameByClock();
  if (!frame) return;
  target.BlitAt(*frame, sprite->m_IntPosition.x, sprite->m_IntPosition.y, sequence->GetBlitType());
}

}  // namespace ballplugins
