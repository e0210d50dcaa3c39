// The engine as the window toolkit's tests draw with it, set up once per
// test process: the graphics classes, the blit types in their registered
// order and the blending tables.
#pragma once

#include "blit/blit_types.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/graphics_classes.h"

namespace testsupport {

inline void SetUpToolkitEngine() {
  static const bool s_Ready = [] {
    RegisterGraphicsClasses();
    SetUpBlitTypes();
    BuildBlendTables();
    return true;
  }();
  (void)s_Ready;
}

}  // namespace testsupport
