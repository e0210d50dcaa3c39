// What the test program has read so far, by the system's count: the bytes
// its reads returned ("rchar" of /proc/self/io), from files, pipes and
// devices alike, whoever read them. A deterministic measure of what a piece
// of code reads, where a timed bound would fail on a busy machine.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace testsupport {

// The process's bytes read; -1 when the system does not say.
inline int64_t BytesReadByProcess() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

}  // namespace testsupport
