// Every test of the editor's program runs in a world of its own (see
// tests/support/layer_world.h): a listener makes fresh contexts of every
// layer, from the platform (the clipboard's store, the fake clock) up to
// the editor, when a test starts, before its fixture is made; puts into them
// what the program's start-up does (every layer's classes, the editor's
// row editors and hooks, the blit types); and drops them in reverse when the
// test has ended. So the class records a test's classes were given, the
// dynamic properties, object-file finders and catalogs a fixture
// registered, and the colour packing the game's start-up switched on never
// reach the next test, in any order.
#include "app/app_context.h"
#include "blit/blit_context.h"
#include "blit/blit_types.h"
#include "editor/editor_context.h"
#include "editor/editor_setup.h"
#include "foundation/foundation_context.h"
#include "game/gameplay_context.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "shell/shell_catalogs.h"
#include "shell/shell_context.h"
#include "tests/support/layer_world.h"
#include "ui/ui_context.h"

namespace {

void SetUpEditorWorld() {
  RegisterAllClasses();
  SetUpEditor();
  SetUpBlitTypes();
}

}  // namespace

TESTSUPPORT_WORLD_PER_TEST_SET_UP(&SetUpEditorWorld, CEditorContext)
