/*
 * Ties the set-up below to the per-test contexts, so each test starts with graphics classes and
 * blit types registered.
 */
#include "tests/shell/shell_world.h"

#include "app/app_context.h"
#include "blit/blit_context.h"
#include "blit/blit_types.h"
#include "foundation/foundation_context.h"
#include "game/gameplay_context.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/support/layer_world.h"
#include "ui/ui_context.h"

namespace testsupport {

void SetUpShellWorld() {
  // Registering once per process would not do: registrations are dropped with each test's
  // contexts.
  RegisterGraphicsClasses();
  SetUpBlitTypes();
}

}  // namespace testsupport

TESTSUPPORT_WORLD_PER_TEST_SET_UP(&testsupport::SetUpShellWorld, CShellContext)
