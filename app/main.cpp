// The game executable: hands the command line to the engine and runs it.
#include <cstdio>

#include "foundation/system/system.h"
#include "platform/platform.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  SetCommandLineString(platform::CommandLine().c_str());
  if (!platform::Startup()) {
    std::fprintf(stderr, "tessaline: the platform layer could not start\n");
    return 1;
  }
  std::printf("tessaline: platform layer started (%s back-end) and closed; the game itself is not built yet\n",
              platform::IsNullBackend() ? "null" : "SDL");
  platform::Shutdown();
  return 0;
}
