// The replay side of a fuzz target: replay_<name> PATH... hands every file
// named, and every file of every folder named (in name order), to the target
// once, the way the libFuzzer program hands it an input, and fuzzes nothing.
// The sanitizer test tree builds it with the seed maker, so the seeds and
// the kept reproducers run as an ordinary test (tests/fuzz/CMakeLists.txt);
// a finding ends the program as it would end the libFuzzer program.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/support/fatal_capture.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
    return 2;
  }
  fuzzsupport::KeepFailureChannel();
  platform::InstallNullBackend();
  MakeFuzzContexts();
  SetUpFuzzTarget();
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    if (fs::is_directory(argv[i], ec)) {
      std::vector<std::string> files;
      for (const auto& entry : fs::directory_iterator(argv[i]))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
      std::sort(files.begin(), files.end());
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else if (fs::is_regular_file(argv[i], ec)) {
      inputs.push_back(argv[i]);
    } else {
      std::fprintf(stderr, "%s: no file or folder \"%s\"\n", argv[0], argv[i]);
      return 2;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "%s: no inputs in the folders named\n", argv[0]);
    return 1;
  }
  for (const std::string& path : inputs) {
    const std::string bytes = fuzzsupport::ReadWholeFile(path);
    // An owned copy exactly as long as the input, so a read past its end is
    // caught as it is under libFuzzer.
    std::vector<uint8_t> input(bytes.begin(), bytes.end());
    static const uint8_t kNothing = 0;
    const uint8_t* data = input.empty() ? &kNothing : input.data();
    const testsupport::FatalReport report = testsupport::CaptureFatal([&] { FuzzOneInput(data, input.size()); });
    if (report.exited && FuzzFatalReportIsAFinding())
      fuzzsupport::Fail(path + ": a player's file ended the game through the fatal report: " + report.caption + ": " +
                        report.text);
  }
  std::printf("%s: %zu inputs replayed\n", argv[0], inputs.size());
  return 0;
}
