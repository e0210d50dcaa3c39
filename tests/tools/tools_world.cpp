// Every test of the tools' program runs over contexts of its own: every
// layer's from the platform up to the shell, made before the fixture and
// dropped after it (tests/support/layer_world.h), so the art, sounds and
// catalogs one test loaded are gone before the next.
#include "app/app_context.h"
#include "blit/blit_context.h"
#include "foundation/foundation_context.h"
#include "game/gameplay_context.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "shell/shell_context.h"
#include "tests/support/layer_world.h"
#include "ui/ui_context.h"

TESTSUPPORT_WORLD_PER_TEST(CShellContext)
