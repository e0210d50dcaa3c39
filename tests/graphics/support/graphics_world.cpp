// Every case of the graphics tests runs in a world of its own: contexts of
// every layer from the platform up to graphics, made before the fixture and
// dropped after it (tests/support/layer_world.h), so no registry entry,
// class record, option, hook or cache of one case reaches the next.
#include "foundation/foundation_context.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/support/layer_world.h"

TESTSUPPORT_WORLD_PER_TEST(CGraphicsContext)
