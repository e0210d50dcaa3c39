// Every test of the editor's program runs in a world of its own (see
// tests/shell/shell_world.h): a listener makes fresh contexts of the
// platform (the clipboard's store, the fake clock) and of the layers from
// graphics up to the editor when a test starts, before its fixture is
// made, puts the engine's load routes and blit types into them and installs
// the editor's hooks as the program's start-up does, and drops them in
// reverse when the test has ended.
#include "app/app_context.h"
#include "blit/blit_context.h"
#include "blit/blit_types.h"
#include "editor/editor_context.h"
#include "editor/editor_setup.h"
#include "game/gameplay_context.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "platform/platform_context.h"
#include "shell/shell_context.h"
#include "tests/support/layer_world.h"
#include "ui/ui_context.h"

namespace {

void SetUpEditorWorld() {
  RegisterGraphicsClasses();
  SetUpBlitTypes();
  InstallEditorHooks();
}

}  // namespace

TESTSUPPORT_WORLD_PER_TEST_SET_UP(&SetUpEditorWorld, CPlatformContext, CGraphicsContext, CBlitContext, CAppContext,
                                  CUiContext, CGameplayContext, CShellContext, CEditorContext)
