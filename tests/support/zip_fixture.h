// Zip archives made at test time with the engine's own append writer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/archives/zip.h"
#include "foundation/files/streams/file_stream.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

using ZipMembers = std::vector<std::pair<std::string, std::string>>;

// An archive of stored members at `relative` below the folder: an empty
// archive (a bare end record) with every member appended in order.
inline void MakeZip(const TempDir& dir, const std::string& relative, const ZipMembers& members) {
  dir.WriteFile(relative, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  const std::string path = dir / relative;
  for (const auto& [name, data] : members) {
    std::unique_ptr<CFileStream> stream = OpenZipAppendStream(path.c_str(), name.c_str());
    ASSERT_NE(stream, nullptr) << relative << ";" << name;
    ASSERT_EQ(stream->Write(data.data(), data.size()), data.size());
    ASSERT_TRUE(stream->Close());
  }
}

}  // namespace testsupport
