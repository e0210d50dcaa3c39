// The running process: its executable path and its command line.
#pragma once

#include <string>

namespace platform {

// Absolute path of the running executable (from procfs), or empty.
std::string ExecutablePath();

// The command line as one string: the arguments after the program name
// joined by single blanks, each argument that holds a blank wrapped in
// double quotes. Set once by main.
void SetCommandLine(int argc, const char* const* argv);
const std::string& CommandLine();

}  // namespace platform
