// Files read ahead on a thread of their own (foundation/files/read_ahead.h)
// while the main thread goes on opening, reading and saving files of its own
// through the same layers, then opened from what was read. Built and run
// under ThreadSanitizer by the program of tests/app/CMakeLists.txt: any state
// those layers share between the two threads without a guard ends the
// program with ThreadSanitizer's report; the files must read back whole,
// and their opens open nothing on the main thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/read_ahead.h"
#include "platform/filesystem/fs.h"

namespace {

std::string Text(int seed) {
  std::string text;
  for (int line = 0; line < 200; ++line) text += "Line=" + std::to_string(seed * 131 + line) + "\r\n";
  return text;
}

// The whole of a file as CFile opens it, or "" when it does not open.
std::string ReadWhole(const std::string& name) {
  CFile file;
  if (!file.Open(name.c_str(), FILE_READ)) return "";
  std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
  if (file.Read(bytes.data(), bytes.size()) != bytes.size()) return "";
  return bytes;
}

TEST(ReadAheadThreads, FilesReadAheadBesideTheMainThreadsOwnFilesOpenFromMemory) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("caskwel-read-ahead-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  constexpr int kRounds = 6;
  constexpr int kFiles = 8;
  for (int i = 0; i < kRounds * kFiles; ++i) std::ofstream(dir / ("f" + std::to_string(i) + ".txt")) << Text(i);
  SetBaseFolder(dir.c_str());

  for (int round = 0; round < kRounds; ++round) {
    std::vector<CString> names;
    for (int i = 0; i < kFiles; ++i) names.emplace_back(("f" + std::to_string(round * kFiles + i) + ".txt").c_str());
    ReadFilesAhead(names);
    // Meanwhile the main thread reads and saves files of its own.
    const std::string own = "own" + std::to_string(round) + ".txt";
    CFile saved;
    ASSERT_TRUE(saved.Open(own.c_str(), FILE_WRITE | FILE_CREATE));
    saved.WriteText(Text(-round).c_str());
    ASSERT_TRUE(saved.Close());
    EXPECT_EQ(ReadWhole(own), Text(-round));
    FinishReadingAhead();

    const uint64_t opened = platform::FilesOpenedOnThisThread();
    for (int i = 0; i < kFiles; ++i)
      EXPECT_EQ(ReadWhole(names[static_cast<size_t>(i)].GetText()), Text(round * kFiles + i)) << i;
    EXPECT_EQ(platform::FilesOpenedOnThisThread(), opened) << "round " << round;
  }
  SetBaseFolder(".");
  std::filesystem::remove_all(dir);
}

}  // namespace
