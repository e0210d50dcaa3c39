// Every test of the blit program runs over contexts of its own: every
// layer's from the platform up to blit, made before the fixture and dropped
// after it (tests/support/layer_world.h), so the blit types, the blit type
// list and the resampler one test built are gone before the next.
#include "blit/blit_context.h"
#include "foundation/foundation_context.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/support/layer_world.h"

TESTSUPPORT_WORLD_PER_TEST(CBlitContext)
