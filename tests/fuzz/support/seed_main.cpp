// The seed maker of a fuzz target: seeds_<name> FOLDER writes the target's
// seeds into FOLDER (emptied first). Fails when the target made none.
#include <cstdio>

#include "platform/platform.h"
#include "tests/fuzz/support/fuzz_target.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  platform::InstallNullBackend();
  MakeFuzzContexts();
  SetUpFuzzTarget();
  fuzzsupport::SeedWriter seeds(argv[1]);
  MakeSeeds(seeds);
  if (seeds.GetCount() == 0) {
    std::fprintf(stderr, "%s: no seeds made\n", argv[0]);
    return 1;
  }
  return 0;
}
