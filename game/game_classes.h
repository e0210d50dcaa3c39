// The registration of the gameplay classes, and the headers of the classes
// the catalogs and the brick style sheets use. The power-up base, the item
// class of "PowerUp", is in game/powerups/power_up_base.h. Background
// definitions are in game/backgrounds/background_definition.h. Particle
// generators and particle types are in game/particles/particle_generator.h,
// the behaviour base CSpriteAI in game/sprites/behaviours/sprite_ai.h, the collision
// outline Polygon2D in game/collision/polygon2d.h.
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "foundation/text/string.h"
#include "game/backgrounds/background_definition.h"
#include "game/collision/polygon2d.h"
#include "game/particles/particle_generator.h"
#include "game/powerups/power_up_base.h"
#include "game/sprites/behaviours/sprite_ai.h"
#include "objects/classes/object.h"
#include "objects/properties/point_properties.h"
#include "objects/properties/texts/text_properties.h"

// Registers CSpriteAI and CHitterOfBricks, the ball and its plug-ins, the
// shots, the power-ups, the ship with its guns, the backgrounds, ambient
// creatures and smoke, and the
// stream handlers of the sprite draw record and the game sound record. Safe
// to call more than once.
void RegisterGameClasses();
