// Every platform test runs over a fresh platform context: the null
// back-end's window, screen, audio, joysticks, clock and desktop records
// start anew for each test.
#include "platform/platform_context.h"
#include "tests/support/layer_world.h"

TESTSUPPORT_WORLD_PER_TEST(CPlatformContext)
