// Entry point of every test program: the null platform back-end is installed
// before anything else runs, so no test opens a window or an audio device.
#include <gtest/gtest.h>

#include "platform/platform.h"

int main(int argc, char** argv) {
  platform::InstallNullBackend();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
