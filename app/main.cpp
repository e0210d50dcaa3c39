// The game executable: brings up the platform layer and runs program entry.
#include <cstdio>

#include "app/base/game_base.h"
#include "app/entry/entry.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace {

// The application object. The game shell's own start (resources, the main
// menu, the game application) takes this place once it exists.
CGameBase* StartApplication() { return new CGameBase(); }

}  // namespace

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  if (!platform::Startup()) {
    std::fprintf(stderr, "tessaline: the platform layer could not start\n");
    return 1;
  }
  return WinMain(platform::CommandLine().c_str(), &StartApplication);
}
