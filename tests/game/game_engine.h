// The engine as the gameplay tests need it, set up once per test process:
// the classes of the layers up to gameplay, the blit types in their
// registered order and the blending tables the game builds while it loads.
#pragma once

#include "blit/blit_types.h"
#include "game/game_classes.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/graphics_classes.h"
#include "objects/classes/class_registry.h"

namespace testsupport {

inline void SetUpGameEngine() {
  static const bool s_Ready = [] {
    RegisterObjectsClasses();
    RegisterGraphicsClasses();
    RegisterGameClasses();
    SetUpBlitTypes();
    BuildBlendTables();
    return true;
  }();
  (void)s_Ready;
}

}  // namespace testsupport
