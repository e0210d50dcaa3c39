// A save written on a thread of its own, as the game over's save of
// "Stats.dat" is (shell/stats/stats.cpp): a text compressed into a block
// through a CFile over a memory stream, then put whole over its file by
// platform::ReplaceFileContents, while the main thread goes on compressing
// and saving files of its own through the same layers. Built and run under
// ThreadSanitizer by the program of tests/app/CMakeLists.txt: any state
// those layers share between the two threads without a guard ends the
// program with ThreadSanitizer's report; the files must read back whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "foundation/files/file.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/files/streams/file_stream.h"
#include "platform/filesystem/fs.h"
#include "platform/host/background_work.h"

namespace {

// A text of some kilobytes that differs with `seed` (as the statistics of
// one game over differ from the last).
std::string Text(int seed) {
  std::string text;
  for (int line = 0; line < 400; ++line)
    text += "Player=" + std::to_string(seed) + "\tScore=" + std::to_string(seed * 7919 + line * 31) + "\r\n";
  return text;
}

// The save's writing: compressed as a FILE_COMPRESSED file is, then saved
// whole over the file.
platform::WorkAnswer Save(const std::string& text, const std::string& path) {
  platform::ClearLastFileError();
  CFile packed;
  packed.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
  if (!WriteCompressedBlock(packed, text.data(), static_cast<uint32_t>(text.size()), kCompressedFileLevel))
    return platform::WorkAnswer{false, platform::LastFileError()};
  const int32_t size = packed.Tell();
  const std::unique_ptr<uint8_t[]> bytes = packed.DetachBuffer();
  const bool saved = size > 0 && bytes && platform::ReplaceFileContents(path, bytes.get(), static_cast<size_t>(size));
  return platform::WorkAnswer{saved, saved ? std::string() : platform::LastFileError()};
}

// The text of a file the save wrote, or "" when it does not read.
std::string ReadBack(const std::string& path) {
  platform::File file = platform::OpenFile(path, platform::OpenMode::Read);
  if (!file.IsOpen()) return "";
  const size_t size = static_cast<size_t>(file.Size());
  auto bytes = std::make_unique<uint8_t[]>(size);
  if (file.Read(bytes.get(), size) != size) return "";
  CFile packed;
  packed.Attach(std::make_unique<CMemoryStream>(bytes.get(), static_cast<uint32_t>(size), false), FILE_READ);
  uint32_t textSize = 0;
  const std::unique_ptr<uint8_t[]> text = ReadCompressedBlock(packed, &textSize);
  return text ? std::string(reinterpret_cast<const char*>(text.get()), textSize) : "";
}

TEST(SaveOnAThread, LandsWholeWhileTheMainThreadSavesItsOwnFiles) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("save-on-a-thread-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string background = (dir / "Stats.dat").string();
  const std::string foreground = (dir / "Caskwel Tessaline.CFG").string();
  platform::BackgroundWork writer;
  for (int round = 1; round <= 20; ++round) {
    const std::string text = Text(round);
    ASSERT_TRUE(writer.Start([text, background] { return Save(text, background); })) << "round " << round;
    // Meanwhile the main thread saves and reads files of its own.
    const platform::WorkAnswer own = Save(Text(-round), foreground);
    EXPECT_TRUE(own.worked) << own.reason;
    EXPECT_EQ(ReadBack(foreground), Text(-round)) << "round " << round;
    const std::optional<platform::WorkAnswer> answer = writer.TakeAnswer(true);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->worked) << answer->reason;
    EXPECT_EQ(ReadBack(background), text) << "round " << round;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
