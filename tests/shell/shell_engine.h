// The engine as the shell's tests need it in a test's fresh contexts: every
// class of the game registered as start-up registers them (and the
// registry sorted), the blit types in their registered order and the
// blending tables (built once per test process).
#pragma once

#include "blit/blit_types.h"
#include "graphics/blit_types/blend_tables.h"
#include "objects/classes/class_registry.h"
#include "shell/shell_catalogs.h"

namespace testsupport {

inline void SetUpShellEngine() {
  static const bool s_Ready = [] {
    BuildBlendTables();
    return true;
  }();
  (void)s_Ready;
  RegisterAllClasses();
  CClassRegistry::GetInstance().Sort();
  SetUpBlitTypes();
}

}  // namespace testsupport
