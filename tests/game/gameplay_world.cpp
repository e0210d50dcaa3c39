// Every test of the gameplay program runs in a world of its own: a listener
// makes fresh contexts of every layer from the platform up to gameplay when
// a test starts, puts the engine's load routes and blit types into them, and
// so before the test's fixture is made, and drops them in reverse when the
// test has ended. So the catalogs a test pointed at its own game folder
// (fonts, sequences, style sheets, rounds ...) and what their items hold
// never reach the next test, in any order. A fixture's GameplayWorld stacks
// a gameplay context of its own over the listener's.
#include "app/app_context.h"
#include "blit/blit_context.h"
#include "foundation/foundation_context.h"
#include "game/gameplay_context.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/game/game_engine.h"
#include "tests/support/layer_world.h"
#include "ui/ui_context.h"

TESTSUPPORT_WORLD_PER_TEST_SET_UP(&testsupport::SetUpGameEngine, CGameplayContext)
