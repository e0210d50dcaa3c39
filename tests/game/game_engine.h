// The engine as the gameplay tests need it: the blending tables the game
// builds while it loads, once per test process; the classes of the layers
// up to gameplay, the load routes and the blit types in their registered
// order in the current contexts, which each test has fresh
// (tests/game/gameplay_world.cpp).
// A test's own gameplay state is a GameplayWorld: a fresh gameplay context
// made with the fixture and dropped with it, so that nothing of one test
// (the playfield instance, hooks, counters, caches, remembered indices)
// reaches the next.
#pragma once

#include <memory>

#include "blit/blit_types.h"
#include "game/game_classes.h"
#include "game/gameplay_context.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/graphics_classes.h"
#include "objects/classes/class_registry.h"

namespace testsupport {

inline void SetUpGameEngine() {
  static const bool s_Ready = [] {
    BuildBlendTables();
    return true;
  }();
  (void)s_Ready;
  RegisterObjectsClasses();
  RegisterGraphicsClasses();
  RegisterGameClasses();
  SetUpBlitTypes();
}

// Hold it as a fixture's first member: it is made before the others and
// dropped after them.
class GameplayWorld {
 public:
  GameplayWorld() = default;
  GameplayWorld(const GameplayWorld&) = delete;
  GameplayWorld& operator=(const GameplayWorld&) = delete;

 private:
  CGameplayContext context_;
};

// For a fixture that holds no GameplayWorld of its own (the shell's and the
// editor's application fixtures): RenewGameplayWorld makes a fresh context
// over the current one, before the application is made, and
// DropGameplayWorld drops it again once the application is gone.
inline std::unique_ptr<CGameplayContext>& HeldGameplayWorld() {
  static std::unique_ptr<CGameplayContext> s_World;
  return s_World;
}
inline void RenewGameplayWorld() {
  HeldGameplayWorld().reset();
  HeldGameplayWorld() = std::make_unique<CGameplayContext>();
}
inline void DropGameplayWorld() { HeldGameplayWorld().reset(); }

}  // namespace testsupport
