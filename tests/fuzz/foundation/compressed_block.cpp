// Compressed blocks: every block of the input in turn through the block
// reader, and the input as a file opened with FILE_COMPRESSED and read line
// by line. A block that reads must survive being written again.
#include "foundation/files/streams/compressed_block.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/files/file.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

// The bytes go out as a new block into a memory stream and come back through the same reader that
// FuzzOneInput uses.
void CheckRewrite(const uint8_t* data, uint32_t size) {
  CFile out;
  out.Attach(std::make_unique<CMemoryStream>(), FILE_WRITE);
  if (!WriteCompressedBlock(out, data, size, kCompressedFileLevel))
    fuzzsupport::Fail("compressed_block: a block that read does not write");
  // Writing leaves the position behind the block; without the rewind the read would start at the
  // end of the stream.
  out.Seek(0);
  uint32_t again = 0;
  CompressedBlockResult result = CompressedBlockResult::Damaged;
  std::unique_ptr<uint8_t[]> back = ReadCompressedBlock(out, &again, &result);
  // The order of the tests matters: the bytes are compared only once the result is Ok and the
  // sizes agree, so memcmp stays within both blocks.
  if (result != CompressedBlockResult::Ok || again != size || std::memcmp(back.get(), data, size) != 0) {
    fuzzsupport::Fail("compressed_block: a block written again does not read back the same");
  }
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CFoundationContext)

void SetUpFuzzTarget() {}

void FuzzOneInput(const uint8_t* data, size_t size) {
  {
    CFile file;
    file.Attach(fuzzsupport::MemoryStreamOf(data, size), FILE_READ);
    // Each round starts where the last block ended. The first result other than Ok stops the loop,
    // so nothing behind a damaged block is tried here.
    for (;;) {
      uint32_t inflated = 0;
      CompressedBlockResult result = CompressedBlockResult::Damaged;
      std::unique_ptr<uint8_t[]> block = ReadCompressedBlock(file, &inflated, &result);
      if (result != CompressedBlockResult::Ok) break;
      if (inflated > kMaxCompressedBlockSize) fuzzsupport::Fail("compressed_block: a block larger than the limit");
      CheckRewrite(block.get(), inflated);
    }
  }
  // The file road: a block becomes the file's content, anything else is
  // read as a plain file.
  const CString name = GetMemoryFileName(fuzzsupport::MemoryStreamOf(data, size).release(), "Fuzz.dat");
  CFile file;
  if (file.Open(name.GetText(), FILE_READ | FILE_COMPRESSED)) {
    CString line;
    int lines = 0;
    while (file.ReadLine(line)) {
      // The bound of 2^26, or 67,108,864, lines turns a reader that never reports the end into a
      // failure instead of a hang.
      if (++lines > (1 << 26)) fuzzsupport::Fail("compressed_block: the line reader does not end");
    }
  }
  // Runs whether or not the open succeeded, because release() gave up the unique_ptr's ownership
  // of the stream.
  DeleteMemoryFileStream(name.GetText());
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  // The raw pointer is taken before the move, which leaves the unique_ptr null. The bytes are
  // copied into the string while the CFile holding the stream is still in scope.
  auto blockOf = [](const std::string& text, int level) {
    CFile out;
    auto stream = std::make_unique<CMemoryStream>();
    CMemoryStream* memory = stream.get();
    out.Attach(std::move(stream), FILE_WRITE);
    WriteCompressedBlock(out, text.data(), static_cast<uint32_t>(text.size()), level);
    return std::string(reinterpret_cast<const char*>(memory->GetData()), static_cast<size_t>(memory->GetSize()));
  };
  const std::string text = "CObject\r\n{\r\n\tComment=kept compressed\r\n}\r\n";
  seeds.Add("object-text", blockOf(text, kCompressedFileLevel));
  seeds.Add("empty", blockOf("", kCompressedFileLevel));
  std::string pixels;
  // The cast keeps the low eight bits: at i = 40, 280 ^ 1 is 281, stored as 25.
  for (int i = 0; i < 4096; ++i) pixels += static_cast<char>((i * 7) ^ (i >> 5));
  seeds.Add("image-cache", blockOf(pixels, 9));
  // Two blocks end to end take the block loop past its first round.
  seeds.Add("two-blocks", blockOf("first", 1) + blockOf("second\r\nline", 6));
  seeds.Add("plain", text);

  // A file written with FILE_COMPRESSED: collected in memory, one block at
  // close.
  const std::string path = fuzzsupport::ScratchFolder() + "/Compressed.txt";
  CFile file;
  if (file.Open(path.c_str(), FILE_WRITE | FILE_CREATE | FILE_COMPRESSED | FILE_DISK_ONLY)) {
    file.WriteTextLine("first line");
    file.WriteTextLine("second line");
    // The close must come before the file is read whole, since only then is the block written.
    file.Close();
  }
  seeds.Add("compressed-file", fuzzsupport::ReadWholeFile(path));
}
