// Every foundation test runs over fresh platform and foundation contexts: the profiler,
// the translation table, the archive tree and the other state of the layer
// start anew for each test.
#include "foundation/foundation_context.h"
#include "platform/platform_context.h"
#include "tests/support/layer_world.h"

TESTSUPPORT_WORLD_PER_TEST(CFoundationContext)
