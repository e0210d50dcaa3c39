// The registration of every brick class. The style sheets and bricks live
// in base/, destructible/ and simple/, the older brick-info record in
// brick_info.h, round layouts and round sets in rounds/, the brick layers
// in layers/.
#pragma once

#include <cstdint>

#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_info.h"
#include "foundation/text/string.h"
#include "game/game_classes.h"
#include "graphics/graphics_classes.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/texts/text_properties.h"

// Registers every class of bricks/ and its draw-stream handler.
// Safe to call more than once.
void RegisterBricksClasses();
