// The older brick-info record style sheets can be made from, and the
// registration of every brick class. The style sheets and bricks live in
// base/, destructible/ and simple/, round layouts and round sets in
// rounds/, the brick layers in layers/.
#pragma once

#include <cstdint>

#include "bricks/base/brick_style_sheet.h"
#include "foundation/text/string.h"
#include "game/game_classes.h"
#include "graphics/graphics_classes.h"
#include "objects/properties/array_properties.h"
#include "objects/classes/object.h"
#include "objects/properties/text_properties.h"

// The older per-brick record: the item class of "Brick Info".
class CBrickInfo : public CObject {
  DECLARE_CLASS_INFO(CBrickInfo)
 public:
  int32_t m_BrickType = 0;          // "Brick Type"
  int32_t m_PrimarySequence = 0;    // "Primary Sequence": sequence index
  int32_t m_DestroyedSequence = 0;  // "Destroyed Seq": sequence index
  int32_t m_DestroyedSound = 0;     // "Destroyed Sound": sound index
  int32_t m_BreakParticleGenerator = 0;  // "Particles/Break Particle Gen"
  CObjectArray<CParticleType> m_BreakParticleTypes;  // "Particles/Break Particle Types"
  Polygon2D m_CollisionPolygon;     // "Collision Polygon"
};

// Registers every class of the bricks layer and its draw-stream handler.
// Safe to call more than once.
void RegisterBricksClasses();
