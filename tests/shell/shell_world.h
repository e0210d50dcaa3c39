// Every test of the shell's programs runs in a shell of its own.
//
// Model
// - A listener of the test program makes fresh contexts of every layer from
//   the platform (the clipboard's store, the fake clock) up to the shell
//   (CShellContext) when a test starts (tests/support/layer_world.h), puts the
//   engine's load routes and blit types into them (SetUpShellWorld), and so
//   before its fixture is made, and drops them in reverse when the test has
//   ended and its fixture is gone; the editor's program makes a fresh
//   editor context over them too (tests/editor/support/editor_world.cpp).
//   So the class registry, the catalog registry and the catalogs a test
//   filled, the statistics, the windows others look up, the demo recorder,
//   the typed codes' switches and the catalog indices a test leaves never
//   reach the next test, in any order.
// - Suite set-ups (SetUpTestSuite) run with no context: what a test needs
//   is set up by its fixture.
//
// Threads: main thread only.
#pragma once

#include "shell/shell_context.h"
#include "shell/stats/stats.h"

namespace testsupport {

// What the program's start-up puts into fresh graphics and blit contexts:
// the load routes and the blit types in their registered order.
void SetUpShellWorld();

// Forgets the current shell's statistics unsaved, once the saves asked for
// are written (FinishStatsSaves, as the end of the game does): the next
// GetStats reads "Stats.dat" again, as the next start of the game would.
inline void ReadStatsAgain() {
  FinishStatsSaves();
  CShellContext::Current().m_Statistics = CShellContext::Statistics();
}

}  // namespace testsupport
