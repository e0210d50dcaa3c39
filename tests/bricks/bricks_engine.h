// The engine as the bricks tests need it in a test's fresh contexts: the
// classes of the layers up to the bricks, the blit types in their
// registered order and the blending tables the game builds while it loads
// (tests/game/game_engine.h).
#pragma once

#include "bricks/brick_classes.h"
#include "tests/game/game_engine.h"

namespace testsupport {

inline void SetUpBricksEngine() {
  SetUpGameEngine();
  RegisterBricksClasses();
}

}  // namespace testsupport
