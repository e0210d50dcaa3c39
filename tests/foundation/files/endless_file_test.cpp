// A file that says it is empty and never ends (a link to /proc/self/pagemap)
// is refused at the first byte past its size, wherever the gate meets it:
// laid over the game's folder under a name of every laid-over kind, opened
// plainly, into memory or packed, and opened by a caller for each kind of
// outside file. What the refusal costs is measured by the bytes the
// process read, never by time: one small read each.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "platform/filesystem/fs.h"
#include "platform/filesystem/outside_files.h"
#include "tests/support/bytes_read.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What one refusal may read: the probe past the size and the system's own
// reads around it, far below any kind's limit (the smallest is 1 MB).
constexpr int64_t kSmallRead = 64 * 1024;
constexpr char kEndless[] = "/proc/self/pagemap";

class EndlessFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(testsupport::BytesReadByProcess(), 0) << "the system does not count the bytes a process reads";
    ASSERT_TRUE(platform::SetWriteOverlay(m_Game.path(), m_Player.path()));
  }
  void TearDown() override { platform::ClearWriteOverlay(); }

  testsupport::TempDir m_Game;
  testsupport::TempDir m_Player;
};

TEST_F(EndlessFileTest, LaidOverUnderEveryKindsNameItIsRefusedAfterOneSmallRead) {
  const testsupport::HangGuard guard(std::chrono::seconds(300), "endless files laid over the game's");
  struct Row {
    const char* name;
    platform::OutsideFileKind kind;
  };
  const Row rows[] = {
      {"Data/Sounds/Bounce.wav", platform::OutsideFileKind::kLaidOverData},
      {"Data/Resources/Zz New.Vantorel", platform::OutsideFileKind::kLaidOverData},
      {"Data/Cache/Resources/-Splash.frm16", platform::OutsideFileKind::kLaidOverData},
      {"Local.txt", platform::OutsideFileKind::kLaidOverData},
      {"Data/Music.zip", platform::OutsideFileKind::kMusicArchive},
      {"Extra.QMD", platform::OutsideFileKind::kMusicArchive},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(platform::LaidOverKindOf(row.name), row.kind) << row.name;
    m_Game.WriteFile(row.name, "installed");
    const fs::path players(m_Player / row.name);
    fs::create_directories(players.parent_path());
    fs::create_symlink(kEndless, players);
  }
  for (const Row& row : rows) {
    for (uint32_t flags : {FILE_READ, FILE_READ | FILE_IN_MEMORY, FILE_READ | FILE_COMPRESSED}) {
      SCOPED_TRACE(std::string(row.name) + " flags " + std::to_string(flags));
      const std::string path = m_Game / row.name;
      testing::internal::CaptureStderr();
      const int64_t before = testsupport::BytesReadByProcess();
      CFile file;
      const bool opened = file.Open(path.c_str(), flags);
      const int64_t read = testsupport::BytesReadByProcess() - before;
      const std::string told = testing::internal::GetCapturedStderr();
      EXPECT_LE(read, kSmallRead);
      // Passed over at the first open, for the installed file of its name.
      ASSERT_TRUE(opened);
      std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
      file.Read(bytes.data(), bytes.size());
      EXPECT_EQ(bytes, "installed");
      if (flags == FILE_READ) {
        // Named by the player's own path.
        const std::string players = m_Player / row.name;
        EXPECT_NE(
            told.find(players + ": it holds more than the 0 bytes its size says; the installed file is used instead"),
            std::string::npos)
            << told;
      }
    }
    EXPECT_TRUE(fs::is_symlink(m_Player / row.name)) << "kept";
  }
}

TEST_F(EndlessFileTest, OpenedByItsKindItIsRefusedAfterOneSmallRead) {
  const testsupport::HangGuard guard(std::chrono::seconds(300), "endless files opened by their kind");
  fs::create_symlink(kEndless, m_Game / "Endless");
  const platform::OutsideFileKind kinds[] = {
      platform::OutsideFileKind::kStatistics,   platform::OutsideFileKind::kSettings,
      platform::OutsideFileKind::kRoundSet,     platform::OutsideFileKind::kDemo,
      platform::OutsideFileKind::kCommercial,   platform::OutsideFileKind::kMusicArchive,
      platform::OutsideFileKind::kLaidOverData, platform::OutsideFileKind::kClipboardText,
  };
  for (const platform::OutsideFileKind kind : kinds) {
    for (uint32_t flags : {FILE_DISK_ONLY, FILE_DISK_ONLY | FILE_COMPRESSED}) {
      SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + " flags " + std::to_string(flags));
      const int64_t before = testsupport::BytesReadByProcess();
      CFile file;
      CString reason;
      EXPECT_EQ(OpenOutsideFile(file, (m_Game / "Endless").c_str(), flags, kind, &reason),
                OutsideFileOpen::kRefused);
      EXPECT_LE(testsupport::BytesReadByProcess() - before, kSmallRead);
      EXPECT_STREQ(reason.GetText(), "it holds more than the 0 bytes its size says");
      EXPECT_FALSE(file.IsOpen());
    }
  }
}

}  // namespace
