// Every test of the app program runs over contexts of its own: every
// layer's from the platform up to app, made before the fixture and dropped
// after it (tests/support/layer_world.h), so the screen frame, the input
// devices, the sounds and the entry's flags one test left are gone before
// the next.
#include "app/app_context.h"
#include "blit/blit_context.h"
#include "foundation/foundation_context.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/support/layer_world.h"

TESTSUPPORT_WORLD_PER_TEST(CAppContext)
