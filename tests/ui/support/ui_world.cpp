// Every test of the window toolkit's program runs in a world of its own: a
// listener makes fresh contexts of every layer from the platform up to the
// toolkit when a test starts, puts the engine's load routes and blit types
// into them, and so before the test's fixture is made, and drops them in
// reverse when the test has ended. So the catalogs a test filled (skins, fonts, frames), the
// typed words, the toolkit's settings and the screen window never reach the
// next test, in any order.
#include "app/app_context.h"
#include "blit/blit_context.h"
#include "foundation/foundation_context.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/support/layer_world.h"
#include "tests/ui/toolkit_engine.h"
#include "ui/ui_context.h"

TESTSUPPORT_WORLD_PER_TEST_SET_UP(&testsupport::SetUpToolkitEngine, CUiContext)
