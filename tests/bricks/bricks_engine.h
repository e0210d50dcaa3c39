// The engine as the bricks tests need it, set up once per test process: the
// classes of the layers up to the bricks, the blit types in their
// registered order and the blending tables the game builds while it loads.
#pragma once

#include "bricks/brick_classes.h"
#include "tests/game/game_engine.h"

namespace testsupport {

inline void SetUpBricksEngine() {
  static const bool s_Ready = [] {
    SetUpGameEngine();
    RegisterBricksClasses();
    return true;
  }();
  (void)s_Ready;
}

}  // namespace testsupport
