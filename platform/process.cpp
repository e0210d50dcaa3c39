/*
 * Reads the executable's path from procfs on every call, and keeps the joined command line in one
 * function-local string that SetCommandLine replaces whole and CommandLine hands out by reference,
 * empty until then.
 */
#include "platform/process.h"

#include <limits.h>
#include <unistd.h>

namespace platform {
namespace {

std::string& CommandLineStorage() {
  static std::string s;
  return s;
}

}  // namespace

std::string ExecutablePath() {
  char buf[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the length it returns.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

void SetCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    std::string arg = argv[i] ? argv[i] : "";
    if (arg.find(' ') != std::string::npos)
      line += '"' + arg + '"';
    else
      line += arg;
  }
  CommandLineStorage() = line;
}

const std::string& CommandLine() { return CommandLineStorage(); }

}  // namespace platform
