// A packed file from outside the package (one compressed block, as the game
// writes "Stats.dat" and the player's round sets): its kind's size limit
// holds for what it unpacks to, said from the block's header before
// anything is unpacked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/files/streams/file_stream.h"
#include "tests/support/temp_dir.h"

namespace {

// `bytes` zero bytes packed as one block.
std::string PackedZeros(size_t bytes) {
  const std::vector<char> data(bytes, 0);
  CFile file;
  auto* memory = new CMemoryStream();
  EXPECT_TRUE(file.Attach(std::unique_ptr<CMemoryStream>(memory), FILE_READ | FILE_WRITE));
  EXPECT_TRUE(WriteCompressedBlock(file, data.data(), static_cast<uint32_t>(bytes), kCompressedFileLevel));
  return std::string(reinterpret_cast<const char*>(memory->GetData()), static_cast<size_t>(memory->GetSize()));
}

TEST(PackedOutsideFileTest, AKindsLimitHoldsForWhatAPackedFileUnpacksTo) {
  constexpr size_t kMB = 1024 * 1024;
  testsupport::TempDir dir;
  const std::string over = PackedZeros(65 * kMB);
  ASSERT_LT(over.size(), kMB) << "small on the disk";
  dir.WriteFile("Over.dat", over);
  dir.WriteFile("Within.dat", PackedZeros(kMB));
  dir.WriteFile("Plain.dat", "CStats\r\n{\r\n}\r\n");

  const struct {
    const char* name;
    const char* reason;  // empty: it opens
  } rows[] = {
      {"Over.dat", "it unpacks to 65 MB, more than the 64 MB such a file may be"},
      {"Within.dat", ""},
      {"Plain.dat", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir / row.name;
    CFile file;
    CString reason;
    const OutsideFileOpen opened =
        OpenOutsideFile(file, path.c_str(), FILE_DISK_ONLY | FILE_COMPRESSED, OutsideFileKind::kStatistics, &reason);
    EXPECT_EQ(opened, *row.reason ? OutsideFileOpen::kRefused : OutsideFileOpen::kOpened);
    EXPECT_STREQ(reason.GetText(), row.reason);
    EXPECT_STREQ(
        DescribeOutsideFileProblem(path.c_str(), FILE_DISK_ONLY | FILE_COMPRESSED, OutsideFileKind::kStatistics)
            .GetText(),
        row.reason);
  }
  // Within a larger kind's limit the same file unpacks whole.
  CFile file;
  ASSERT_EQ(OpenOutsideFile(file, (dir / "Over.dat").c_str(), FILE_DISK_ONLY | FILE_COMPRESSED,
                            OutsideFileKind::kLaidOverData, nullptr),
            OutsideFileOpen::kOpened);
  EXPECT_EQ(file.GetSize(), static_cast<int32_t>(65 * kMB));
  file.Close();
  EXPECT_EQ(dir.ReadFile("Over.dat"), over) << "the refused file is kept as it was";

  // The block reader stops at the header: the packed bytes are not read.
  CFile block;
  ASSERT_TRUE(block.Open((dir / "Over.dat").c_str(), FILE_DISK_ONLY | FILE_READ));
  uint32_t size = 0;
  CompressedBlockResult result = CompressedBlockResult::Ok;
  EXPECT_EQ(ReadCompressedBlock(block, &size, &result, 64 * kMB), nullptr);
  EXPECT_EQ(result, CompressedBlockResult::TooLarge);
  EXPECT_EQ(size, 65 * kMB);
  EXPECT_EQ(block.Tell(), 9);
}

}  // namespace
