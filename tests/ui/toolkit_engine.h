// The engine as the window toolkit's tests draw with it: the graphics
// classes and the blending tables once per test process; the load routes
// and the blit types in their registered order in the current graphics
// context, which each test has fresh (tests/ui/support/ui_world.cpp).
#pragma once

#include "blit/blit_types.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/graphics_classes.h"

namespace testsupport {

inline void SetUpToolkitEngine() {
  static const bool s_Ready = [] {
    BuildBlendTables();
    return true;
  }();
  (void)s_Ready;
  RegisterGraphicsClasses();
  SetUpBlitTypes();
}

}  // namespace testsupport
