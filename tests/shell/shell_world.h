// Every test of the shell's programs runs in a shell of its own.
//
// Model
// - A listener of the test program makes a fresh shell context
//   (CShellContext) when a test starts, before its fixture is made, and
//   drops it when the test has ended and its fixture is gone; the editor's
//   program makes a fresh editor context over it too
//   (tests/editor/support/editor_world.cpp). So the statistics, the windows
//   others look up, the demo recorder, the typed codes' switches and the
//   catalog indices a test leaves never reach the next test, in any order.
// - Suite set-ups (SetUpTestSuite) run before the listener's context and use
//   the default one; they only register classes.
//
// Threads: main thread only.
#pragma once

#include "shell/shell_context.h"
#include "shell/stats/stats.h"

namespace testsupport {

// Forgets the current shell's statistics unsaved: the next GetStats reads
// "Stats.dat" again, as the next start of the game would.
inline void ReadStatsAgain() { CShellContext::Current().m_Statistics = CShellContext::Statistics(); }

}  // namespace testsupport
