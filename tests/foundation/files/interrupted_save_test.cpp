// Saves killed part way and saves that fail: every kind of file the program
// writes is found afterwards as it was before the save or whole as a save
// left it, never a mix, and a failed save leaves the old file byte for byte.
//
// A killed save: a child process saves one version after another into the
// same file until the test kills it (SIGKILL) after a delay; the delays are
// spread so that the kills land at different points of a save (opening,
// copying, writing, renaming). What is on the disk then must read as one
// of the versions (or the file before them), and the save's leftovers,
// which the game removes at start, go with RemoveSaveLeftovers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/archives/zip.h"
#include "foundation/files/file.h"
#include "foundation/system/settings.h"
#include "platform/filesystem/fs.h"
#include "platform/null/null_backend.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The text of save number i: one letter repeated, its length and letter
// both telling the number (182 distinct versions, then they repeat).
std::string Version(int i, size_t base) { return std::string(base + static_cast<size_t>(i % 7) * 1000, 'a' + i % 26); }

bool IsVersion(const std::string& text, size_t base) {
  for (int i = 0; i < 26 * 7; ++i) {
    if (text == Version(i, base)) return true;
  }
  return false;
}

// Runs save(0), save(1), ... in a child process and kills it after
// `delay`. The child never returns.
void KillWhileSaving(const std::function<void(int)>& save, std::chrono::microseconds delay) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int i = 0;; ++i) save(i);
  }
  std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

// The names in the folder, hidden ones included.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadMember(CZipArchive& archive, const char* name) {
  std::unique_ptr<CFileStream> stream = archive.OpenEntry(name, FILE_READ);
  if (stream == nullptr) return "<missing>";
  std::string bytes(static_cast<size_t>(stream->GetSize()), '\0');
  if (stream->Read(bytes.data(), bytes.size()) != bytes.size()) return "<short>";
  return bytes;
}

bool SaveThroughCFile(const std::string& path, const std::string& text, uint32_t flags) {
  CFile file;
  if (!file.Open(path.c_str(), FILE_CREATE | FILE_WRITE | FILE_DISK_ONLY | flags)) return false;
  // In pieces, as the writers of the program write.
  for (size_t at = 0; at < text.size(); at += 4096) {
    const size_t n = std::min<size_t>(4096, text.size() - at);
    if (file.Write(text.data() + at, n) != n) {
      file.Discard();
      return false;
    }
  }
  return file.Close();
}

std::string ReadThroughCFile(const std::string& path, uint32_t flags) {
  CFile file;
  if (!file.Open(path.c_str(), FILE_READ | FILE_DISK_ONLY | flags)) return "<unreadable>";
  std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
  if (file.Read(bytes.data(), bytes.size()) != bytes.size()) return "<short>";
  return bytes;
}

// An archive of the member the saves rewrite, a large one behind it (a
// rewrite moves everything after the member it rewrites) and a small one.
const std::string& BigMember() {
  static const std::string big(3 << 20, 'B');
  return big;
}

void MakeArchive(const testsupport::TempDir& dir, const std::string& relative) {
  dir.WriteFile(relative, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  const std::string path = dir / relative;
  const std::pair<const char*, std::string> members[] = {
      {"readme.txt", "the first text"}, {"Levels/Big.dat", BigMember()}, {"Sounds/Last.wav", "RIFF last"}};
  for (const auto& [name, data] : members) {
    std::unique_ptr<CFileStream> stream = OpenZipAppendStream(path.c_str(), name);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->Write(data.data(), data.size()), data.size());
    ASSERT_TRUE(stream->Close());
  }
}

bool RewriteMember(const std::string& path, const std::string& text) {
  CZipArchive archive;
  if (!archive.Init(path.c_str(), true, "", true, FILE_DISK_ONLY)) return false;
  CFile file;
  if (!file.Attach(archive.OpenEntry("readme.txt", FILE_CREATE | FILE_WRITE), FILE_WRITE)) return false;
  if (file.Write(text.data(), text.size()) != text.size()) return false;
  return file.Close();
}

constexpr int kKills = 14;

std::chrono::microseconds Delay(int kill) { return std::chrono::microseconds(300 + kill * kill * 250); }

// ---- Killed saves ----------------------------------------------------------

TEST(InterruptedSave, AKilledFileSaveLeavesTheOldFileOrTheNewOneWhole) {
  struct Kind {
    const char* name;
    uint32_t flags;
  };
  // A plain save (settings, round sets, style sheets, screenshots, demos
  // are written so) and a compressed one (the statistics file).
  for (const Kind& kind : {Kind{"plain", 0u}, Kind{"compressed", static_cast<uint32_t>(FILE_COMPRESSED)}}) {
    SCOPED_TRACE(kind.name);
    testsupport::TempDir dir;
    const std::string path = dir / "Stats.dat";
    const std::string old(5000, '#');
    ASSERT_TRUE(SaveThroughCFile(path, old, kind.flags));
    for (int k = 0; k < kKills; ++k) {
      KillWhileSaving([&](int i) { SaveThroughCFile(path, Version(i, 200000), kind.flags); }, Delay(k));
      const std::string now = ReadThroughCFile(path, kind.flags);
      EXPECT_TRUE(now == old || IsVersion(now, 200000)) << "after kill " << k << ": " << now.size() << " bytes";
    }
    platform::RemoveSaveLeftovers(dir.path(), false);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"Stats.dat"});
  }
}

TEST(InterruptedSave, AKilledSettingsWriteLeavesEveryOtherSettingAndAWholeValue) {
  testsupport::TempDir dir;
  const std::string path = dir / "Game.CFG";
  ASSERT_TRUE(WriteIniString(path.c_str(), "Options", "Player", "Ann"));
  ASSERT_TRUE(WriteIniString(path.c_str(), "Options", "Text", "old"));
  for (int k = 0; k < kKills; ++k) {
    KillWhileSaving([&](int i) { WriteIniString(path.c_str(), "Options", "Text", Version(i, 20000).c_str()); },
                    Delay(k));
    // A fresh read of the file, not the parse this process keeps.
    char player[16] = "";
    std::string copy = dir / ("copy" + std::to_string(k) + ".CFG");
    fs::copy_file(path, copy);
    ReadIniString(copy.c_str(), "Options", "Player", player, sizeof player);
    std::vector<char> text(40000, '\0');
    ReadIniString(copy.c_str(), "Options", "Text", text.data(), static_cast<int>(text.size()));
    EXPECT_STREQ(player, "Ann") << "after kill " << k;
    EXPECT_TRUE(std::string(text.data()) == "old" || IsVersion(text.data(), 20000)) << "after kill " << k;
    fs::remove(copy);
  }
  platform::RemoveSaveLeftovers(dir.path(), false);
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"Game.CFG"});
}

// A member rewritten inside an archive, and a member appended to one: the
// archive always opens whole, every member readable as it was or as saved.
TEST(InterruptedSave, AKilledArchiveRewriteOrAppendLeavesTheArchiveWhole) {
  testsupport::TempDir dir;
  MakeArchive(dir, "Data.zip");
  const std::string path = dir / "Data.zip";
  for (int k = 0; k < kKills; ++k) {
    KillWhileSaving([&](int i) { RewriteMember(path, Version(i, 3000)); }, Delay(k) * 4);
    CZipArchive archive;
    ASSERT_TRUE(archive.Init(path.c_str(), false, "", false, FILE_DISK_ONLY)) << "after kill " << k;
    const std::string text = ReadMember(archive, "readme.txt");
    EXPECT_TRUE(text == "the first text" || IsVersion(text, 3000)) << "after kill " << k;
    EXPECT_TRUE(ReadMember(archive, "Levels/Big.dat") == BigMember()) << "after kill " << k;
    EXPECT_EQ(ReadMember(archive, "Sounds/Last.wav"), "RIFF last") << "after kill " << k;
  }
  for (int k = 0; k < kKills; ++k) {
    KillWhileSaving(
        [&](int i) {
          const std::string name = "New/" + std::to_string(k) + "-" + std::to_string(i) + ".txt";
          std::unique_ptr<CFileStream> stream = OpenZipAppendStream(path.c_str(), name.c_str());
          if (!stream) return;
          const std::string text = Version(i, 3000);
          stream->Write(text.data(), text.size());
          stream->Close();
        },
        Delay(k) * 4);
    CZipArchive archive;
    ASSERT_TRUE(archive.Init(path.c_str(), false, "", false, FILE_DISK_ONLY)) << "after kill " << k;
    for (uint32_t e = 0; e < archive.GetEntryCount(); ++e) {
      const CString name = archive.GetEntryByName(e).name;
      if (name.FindNoCaseText("New/") != 0) continue;
      EXPECT_TRUE(IsVersion(ReadMember(archive, name.GetText()), 3000)) << name.GetText();
    }
    EXPECT_TRUE(ReadMember(archive, "Levels/Big.dat") == BigMember()) << "after kill " << k;
  }
  platform::RemoveSaveLeftovers(dir.path(), false);
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"Data.zip"});
}

// ---- Failed saves ----------------------------------------------------------

struct DiskFullAfter {
  explicit DiskFullAfter(int64_t bytes) { platform::SimulateDiskFullAfter(bytes); }
  ~DiskFullAfter() { platform::SimulateDiskFullAfter(-1); }
};

TEST(FailedSave, AFailedArchiveRewriteOrAppendLeavesTheArchiveByteForByte) {
  testsupport::TempDir dir;
  MakeArchive(dir, "Data.zip");
  const std::string path = dir / "Data.zip";
  const std::string before = dir.ReadFile("Data.zip");
  // The disk fills while the copy is made, while the member is moved or
  // written, or while the directory is written back.
  const int64_t size = static_cast<int64_t>(before.size());
  for (int64_t room : {int64_t{0}, int64_t{100}, size / 2, size + 100, size + (1 << 20)}) {
    SCOPED_TRACE(room);
    {
      DiskFullAfter full(room);
      EXPECT_FALSE(RewriteMember(path, std::string(5000, 'n')));
    }
    EXPECT_TRUE(dir.ReadFile("Data.zip") == before) << "rewrite";
    if (room > size + 5000) continue;  // room enough for an append
    {
      DiskFullAfter full(room);
      std::unique_ptr<CFileStream> stream = OpenZipAppendStream(path.c_str(), "New.txt");
      if (stream) {
        stream->Write(std::string(5000, 'n').data(), 5000);
        EXPECT_FALSE(stream->Close());
      }
    }
    EXPECT_TRUE(dir.ReadFile("Data.zip") == before) << "append";
  }
  // An archive object whose rewrite failed reads the archive as it is.
  CZipArchive archive;
  ASSERT_TRUE(archive.Init(path.c_str(), true, "", true, FILE_DISK_ONLY));
  {
    // Room for the copy and the move, not for the new text.
    DiskFullAfter full(size + static_cast<int64_t>(BigMember().size()) + 1000);
    CFile file;
    ASSERT_TRUE(file.Attach(archive.OpenEntry("readme.txt", FILE_CREATE | FILE_WRITE), FILE_WRITE));
    const std::string text(5000, 'n');
    file.Write(text.data(), text.size());
    EXPECT_FALSE(file.Close());
  }
  EXPECT_TRUE(dir.ReadFile("Data.zip") == before);
  EXPECT_EQ(ReadMember(archive, "readme.txt"), "the first text");
  EXPECT_EQ(ReadMember(archive, "Sounds/Last.wav"), "RIFF last");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"Data.zip"});
}

// A writer that gives up part way discards its save: the old file stays.
TEST(FailedSave, ADiscardedSaveLeavesTheOldFile) {
  testsupport::TempDir dir;
  dir.WriteFile("Demo.Demo", "the old demo");
  for (uint32_t flags : {0u, static_cast<uint32_t>(FILE_COMPRESSED)}) {
    CFile file;
    ASSERT_TRUE(file.Open((dir / "Demo.Demo").c_str(), FILE_CREATE | FILE_WRITE | FILE_DISK_ONLY | flags));
    file.WriteTextLine("half of a new demo");
    file.Discard();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(dir.ReadFile("Demo.Demo"), "the old demo") << flags;
  }
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"Demo.Demo"});
}

}  // namespace
