// The contexts of every layer, which a tool of the engine makes as the first
// thing in main, lowest layer first, and drops in reverse when main returns
// (platform/layer_context.h). A tool that makes none stops at the first
// layer it reaches.
#pragma once

#include "app/app_context.h"
#include "blit/blit_context.h"
#include "editor/editor_context.h"
#include "foundation/foundation_context.h"
#include "game/gameplay_context.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/layer_context.h"
#include "platform/platform_context.h"
#include "shell/shell_context.h"
#include "ui/ui_context.h"

namespace tools {

using Contexts = CContextStack<CPlatformContext, CFoundationContext, CObjectsContext, CGraphicsContext, CBlitContext,
                               CAppContext, CUiContext, CGameplayContext, CShellContext, CEditorContext>;

}  // namespace tools
