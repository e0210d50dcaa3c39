// The libFuzzer side of a fuzz target: the null back-end, the target's set-up
// once, then every input through FuzzOneInput with the fatal report's exit
// intercepted (see fuzz_target.h).
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/support/fatal_capture.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzsupport::KeepFailureChannel();
  platform::InstallNullBackend();
  MakeFuzzContexts();
  SetUpFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const testsupport::FatalReport report = testsupport::CaptureFatal([&] { FuzzOneInput(data, size); });
  if (report.exited && FuzzFatalReportIsAFinding())
    fuzzsupport::Fail("a player's file ended the game through the fatal report: " + report.caption + ": " +
                      report.text);
  return 0;
}
