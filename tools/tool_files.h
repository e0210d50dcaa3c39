// What the data-making tools share (make-art, make-sounds): whole reads for
// comparing a new output with what is already there, the folders on the way
// to an output file, and how many threads they draw with.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/filesystem/fs.h"

namespace tools {

// The whole file, or an empty string when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
  platform::File f = platform::OpenFile(path, platform::OpenMode::Read);
  if (!f.IsOpen()) return {};
  std::string bytes(static_cast<size_t>(f.Size()), '\0');
  if (f.Read(bytes.data(), bytes.size()) != bytes.size()) return {};
  return bytes;
}

// Makes every folder on the way to the file.
inline bool MakeFoldersFor(const std::string& file) {
  for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    const std::string folder = file.substr(0, slash);
    if (!platform::IsFolder(folder) && !platform::MakeFolder(folder)) return false;
  }
  return true;
}

// How many threads a data tool draws with: one per processor, at most four,
// and at most CASKWEL_JOBS when the environment sets it (./run.sh and
// ./test.sh set it to their JOBS, which the build passes to every step, so
// that a build limited to JOBS jobs is not crowded by the data tools'
// threads). 0 after a message naming `tool` when CASKWEL_JOBS is no number
// of jobs.
inline unsigned DrawingThreads(const char* tool) {
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  const char* jobs = std::getenv("CASKWEL_JOBS");
  if (jobs && *jobs) {
    char* end = nullptr;
    const long limit = std::strtol(jobs, &end, 10);
    if (*end != '\0' || limit < 1 || limit > 9999) {
      std::fprintf(stderr, "%s: CASKWEL_JOBS is a number of jobs from 1 to 9999, not \"%s\"\n", tool, jobs);
      return 0;
    }
    threads = std::min(threads, static_cast<unsigned>(limit));
  }
  return threads;
}

}  // namespace tools
