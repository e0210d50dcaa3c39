// File helpers the data-making tools share (make-art, make-sounds): whole
// reads for comparing a new output with what is already there, and the
// folders on the way to an output file.
#pragma once

#include <string>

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

}  // namespace tools
