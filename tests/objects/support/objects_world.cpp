// Every test of the object model runs over fresh platform, foundation and
// objects contexts: class records, registrations, hooks and catalogs of one test
// are gone before the next starts.
#include "foundation/foundation_context.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/support/layer_world.h"

TESTSUPPORT_WORLD_PER_TEST(CObjectsContext)
