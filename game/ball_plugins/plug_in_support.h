// What the ball plug-ins share: catalog look-ups that never fail and the
// overlay drawn over a ball.
//
// Model
// - A "Sequences" or particle-generator index outside its catalog gives
//   null; the "Set" forms also read index 0 as not set (the plug-ins'
//   overlays, trails and effects).
// - An overlay shows the sequence's frame for the millisecond clock
//   (CSequence::GetFrameByClock) at the ball sprite's whole-pixel position
//   with the sequence's own blit type; nothing without a frame.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

class CFrameInterface;
class CParticleGeneratorInfo;
class CSequence;
class CSprite;

namespace ballplugins {

// The catalog item at the index; null outside the catalog.
CSequence* SequenceAt(int32_t index);
// The same, with index 0 read as not set.
CSequence* SetSequenceAt(int32_t index);
// The particle generator at the index; null for 0 or outside the catalog.
CParticleGeneratorInfo* SetGeneratorAt(int32_t index);

// The sequence's frame for the clock at the sprite's whole-pixel position;
// nothing without a sequence, a sprite or a frame.
void DrawClockFrameAt(CFrameInterface& target, CSequence* sequence, const CSprite* sprite);

}  // namespace ballplugins
