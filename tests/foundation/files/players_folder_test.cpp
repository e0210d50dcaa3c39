// Files found in the player's folder laid over the game's are read through
// the gate wherever they are opened: whoever opens one gets its bytes in
// memory within the size limit, or the installed file of its name while
// the player's is named and kept; a load that a player's file makes end in
// a fatal data error gives way to the installed file instead of ending the
// program, and the package's own data keeps the fatal report.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "foundation/system/system.h"
#include "platform/filesystem/fs.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class PlayersFolderTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::SetWriteOverlay(m_Game.path(), m_Player.path())); }
  void TearDown() override { platform::ClearWriteOverlay(); }

  // The bytes an ordinary open of the game's file finds; "<none>" when it
  // does not open.
  std::string Read(const std::string& relative, uint32_t flags = FILE_READ, bool* players = nullptr) {
    CFile file;
    if (!file.Open((m_Game / relative).c_str(), flags)) return "<none>";
    if (players) *players = file.GetStream()->IsFromPlayersFolder();
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    if (!bytes.empty()) file.Read(bytes.data(), bytes.size());
    return bytes;
  }

  testsupport::TempDir m_Game;
  testsupport::TempDir m_Player;
};

enum class Hostile { kFolder, kLinkToNothing, kPipe, kLinkToDevZero, kSparse3GB, kLinkToPagemap };

struct HostileRow {
  Hostile kind;
  const char* name;
  const char* reason;
};

const HostileRow kHostileRows[] = {
    {Hostile::kFolder, "Folder", "it is a folder, not a file"},
    {Hostile::kLinkToNothing, "LinkToNothing", "it is a link to a file that is not there"},
    {Hostile::kPipe, "Pipe", "it is not a plain file (a pipe or a device)"},
    {Hostile::kLinkToDevZero, "LinkToDevZero", "it is not a plain file (a pipe or a device)"},
    {Hostile::kSparse3GB, "Sparse3GB", "it is 3 GB, more than the 256 MB such a file may be"},
    {Hostile::kLinkToPagemap, "LinkToPagemap", "it holds more than the 0 bytes its size says"},
};

void Put(const fs::path& file, Hostile kind) {
  fs::create_directories(file.parent_path());
  switch (kind) {
    case Hostile::kFolder:
      fs::create_directories(file / "inside");
      return;
    case Hostile::kLinkToNothing:
      fs::create_symlink(file.parent_path() / "nowhere", file);
      return;
    case Hostile::kPipe:
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
      return;
    case Hostile::kLinkToDevZero:
      fs::create_symlink("/dev/zero", file);
      return;
    case Hostile::kSparse3GB:
      std::fclose(std::fopen(file.c_str(), "wb"));
      fs::resize_file(file, 3ull << 30);
      return;
    case Hostile::kLinkToPagemap:
      fs::create_symlink("/proc/self/pagemap", file);
      return;
  }
}

std::string Describe(const fs::path& file) {
  const fs::file_status status = fs::symlink_status(file);
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(file).string();
  if (fs::is_directory(status)) return "folder";
  if (fs::is_fifo(status)) return "pipe";
  return "file of " + std::to_string(fs::file_size(file)) + " bytes";
}

TEST_F(PlayersFolderTest, AGoodFileIsReadOnceIntoMemoryWhoeverOpensIt) {
  m_Game.WriteFile("Data/Thing.txt", "installed");
  m_Player.WriteFile("Data/Thing.txt", "the player's");
  bool players = false;
  EXPECT_EQ(Read("Data/Thing.txt", FILE_READ, &players), "the player's");
  EXPECT_TRUE(players);
  CFile file;
  ASSERT_TRUE(file.Open((m_Game / "Data/Thing.txt").c_str(), FILE_READ));
  EXPECT_TRUE(file.GetStream()->IsMemory()) << "read once, into memory";
  players = true;
  EXPECT_EQ(Read("Data/Other.txt", FILE_READ, &players), "<none>");
  m_Game.WriteFile("Data/Other.txt", "installed");
  EXPECT_EQ(Read("Data/Other.txt", FILE_READ, &players), "installed");
  EXPECT_FALSE(players);
}

// Each hostile kind in the player's folder over an installed file and over
// nothing: the installed file is read (or nothing), the player's file is
// named once with its reason and stays as it was, and no save lands on it.
TEST_F(PlayersFolderTest, AHostileFileGivesWayToTheInstalledOneAndIsKept) {
  const testsupport::HangGuard guard(std::chrono::seconds(120), "hostile files in the player's folder");
  for (const HostileRow& row : kHostileRows) {
    SCOPED_TRACE(row.name);
    const std::string over = std::string("Data/") + row.name + ".txt";
    const std::string alone = std::string("Data/") + row.name + " Alone.txt";
    m_Game.WriteFile(over, "installed");
    Put(m_Player / over, row.kind);
    Put(m_Player / alone, row.kind);
    const std::string before = Describe(m_Player / over);

    testing::internal::CaptureStderr();
    EXPECT_EQ(Read(over), "installed");
    EXPECT_EQ(Read(over, FILE_READ | FILE_IN_MEMORY), "installed");
    EXPECT_EQ(Read(alone), "<none>");
    const std::string told = testing::internal::GetCapturedStderr();

    // Named by the player's own path, never the installed one.
    const std::string overPath = m_Game / over;
    const std::string playersPath = m_Player / over;
    EXPECT_NE(told.find(playersPath + ": " + row.reason + "; the installed file is used instead"), std::string::npos)
        << told;
    EXPECT_EQ(told.find(playersPath), told.rfind(playersPath)) << "named once:\n" << told;
    EXPECT_EQ(told.find(overPath), std::string::npos) << told;
    EXPECT_NE(told.find(std::string(m_Player / alone) + ": " + row.reason + "; it is left out"), std::string::npos)
        << told;
    // A save of the name would land on the player's file: it fails.
    CFile save;
    if (save.Open(overPath.c_str(), FILE_CREATE | FILE_WRITE)) {
      save.Write("game", 4);
      EXPECT_FALSE(save.Close());
    }
    EXPECT_EQ(Describe(m_Player / over), before);
  }
}

// The gate for a caller that names the kind refuses a file that says it is
// empty and never ends at the first byte past its size.
TEST_F(PlayersFolderTest, AnEndlessFileStopsAtTheFirstBytePastItsSize) {
  const testsupport::HangGuard guard(std::chrono::seconds(60), "an endless file through the gate");
  fs::create_symlink("/proc/self/pagemap", m_Game / "Stats.dat");
  for (uint32_t flags : {FILE_DISK_ONLY, FILE_DISK_ONLY | FILE_COMPRESSED}) {
    CFile file;
    CString reason;
    EXPECT_EQ(OpenOutsideFile(file, (m_Game / "Stats.dat").c_str(), flags, OutsideFileKind::kStatistics, &reason),
              OutsideFileOpen::kRefused);
    EXPECT_STREQ(reason.GetText(), "it holds more than the 0 bytes its size says");
    EXPECT_FALSE(file.IsOpen());
  }
}

// A reader that ends in a fatal data error over a file of the player's
// folder: the installed file is read instead, or without one the load is
// left out; over the installed file alone the fatal report stays.
TEST_F(PlayersFolderTest, AFatalDataErrorFromAPlayersFileGivesWayToTheInstalledFile) {
  auto load = [this](const std::string& relative, std::string* seen) {
    return [this, relative, seen] {
      CFile file;
      if (!file.Open((m_Game / relative).c_str(), FILE_READ | FILE_IN_MEMORY)) return false;
      seen->assign(static_cast<size_t>(file.GetSize()), '\0');
      if (!seen->empty()) file.Read(seen->data(), seen->size());
      if (*seen != "good") ReportFatalDataErrorAndExit("Damaged", "the bytes are not good");
      return true;
    };
  };
  m_Game.WriteFile("Data/Over.txt", "good");
  m_Player.WriteFile("Data/Over.txt", "{");
  m_Player.WriteFile("Data/Alone.txt", "{");
  m_Game.WriteFile("Data/Installed.txt", "{");

  std::string seen;
  bool leftOut = true;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LoadGivingWayToInstalled(load("Data/Over.txt", &seen), &leftOut));
  EXPECT_EQ(seen, "good");
  EXPECT_FALSE(leftOut);
  EXPECT_FALSE(LoadGivingWayToInstalled(load("Data/Alone.txt", &seen), &leftOut));
  EXPECT_TRUE(leftOut);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find(std::string(m_Player / "Data/Over.txt") + ": " + platform::DoesNotReadReason() +
                      "; the installed file is used instead"),
            std::string::npos)
      << told;
  EXPECT_NE(
      told.find(std::string(m_Player / "Data/Alone.txt") + ": " + platform::DoesNotReadReason() + "; it is left out"),
      std::string::npos)
      << told;
  EXPECT_EQ(m_Player.ReadFile("Data/Over.txt"), "{");
  EXPECT_EQ(m_Player.ReadFile("Data/Alone.txt"), "{");

  const testsupport::FatalReport report =
      testsupport::CaptureFatal([&] { LoadGivingWayToInstalled(load("Data/Installed.txt", &seen)); });
  EXPECT_TRUE(report.exited) << "the package's own data keeps the fatal report";
  EXPECT_EQ(report.text, "the bytes are not good");

  // Inside a scope that refuses fatal errors, a load of the package's data
  // hands the refusal on to it.
  CString refused;
  EXPECT_FALSE(ReadRefusingFatalErrors([&] { return LoadGivingWayToInstalled(load("Data/Installed.txt", &seen)); },
                                       &refused));
  EXPECT_STREQ(refused.GetText(), "the bytes are not good");
}

// A load that finds a player's file does not hold what it reads there
// and writes a new one to the same name: the player's file is passed over,
// named and kept, and the write fails. A save outside a load, or of a file
// the load did not read, lands as ever.
TEST_F(PlayersFolderTest, ALoadNeverWritesOverAPlayersFileItRead) {
  m_Game.WriteFile("Data/Thing.bin", "installed");
  m_Player.WriteFile("Data/Thing.bin", "damaged");
  auto write = [this](const std::string& relative, const char* bytes) {
    CFile file;
    if (!file.Open((m_Game / relative).c_str(), FILE_WRITE | FILE_CREATE | FILE_CREATE_FOLDERS)) return false;
    file.Write(bytes, std::strlen(bytes));
    return file.Close();
  };
  bool wrote = true;
  bool wroteOther = false;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LoadGivingWayToInstalled([&] {
    EXPECT_EQ(Read("Data/Thing.bin"), "damaged");
    wrote = write("Data/Thing.bin", "made again");
    wroteOther = write("Data/Other.bin", "new");
    return true;
  }));
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(wrote);
  EXPECT_TRUE(wroteOther);
  EXPECT_EQ(m_Player.ReadFile("Data/Thing.bin"), "damaged");
  EXPECT_EQ(m_Player.ReadFile("Data/Other.bin"), "new");
  EXPECT_EQ(m_Game.ReadFile("Data/Thing.bin"), "installed");
  EXPECT_NE(told.find(std::string(m_Player / "Data/Thing.bin") + ": " + platform::DoesNotReadReason()),
            std::string::npos)
      << told;
  EXPECT_EQ(Read("Data/Thing.bin"), "installed") << "passed over for the rest of the run";

  // Outside a load the game saves its files as it always does.
  m_Player.WriteFile("Data/Saved.txt", "old");
  EXPECT_EQ(Read("Data/Saved.txt"), "old");
  EXPECT_TRUE(write("Data/Saved.txt", "new"));
  EXPECT_EQ(m_Player.ReadFile("Data/Saved.txt"), "new");
}

// The game's caches (below the cache folder) are its own: a load that reads
// a damaged one in the player's folder writes it again, without a word; a
// run that gives way takes the caches it read or wrote there with it, so
// that the next run makes them from what it uses; whatever is no file at a
// cache's name is passed over and kept, unnamed.
TEST_F(PlayersFolderTest, TheGamesCachesAreItsOwn) {
  const CString savedBase(GetBaseFolder());
  SetBaseFolder((m_Game / "Data").c_str());
  auto write = [this](const std::string& relative, const std::string& bytes) {
    CFile file;
    if (!file.Open((m_Game / relative).c_str(), FILE_WRITE | FILE_CREATE | FILE_CREATE_FOLDERS)) return false;
    file.Write(bytes.data(), bytes.size());
    return file.Close();
  };
  m_Game.WriteFile("Data/Cache/Thing.bin", "installed cache");
  m_Player.WriteFile("Data/Cache/Thing.bin", "damaged");
  m_Game.WriteFile("Data/Source.txt", "installed source");
  m_Player.WriteFile("Data/Source.txt", "damaged source");
  fs::create_directories(m_Player / "Data/Cache");
  fs::create_symlink("/dev/zero", m_Player / "Data/Cache/Zero.bin");
  TakePlayersCopiesPassedOver();
  testing::internal::CaptureStderr();

  bool wrote = false;
  EXPECT_TRUE(LoadGivingWayToInstalled([&] {
    EXPECT_EQ(Read("Data/Cache/Thing.bin"), "damaged");
    wrote = write("Data/Cache/Thing.bin", "made again");
    return true;
  }));
  EXPECT_TRUE(wrote);
  EXPECT_EQ(m_Player.ReadFile("Data/Cache/Thing.bin"), "made again");
  EXPECT_EQ(m_Game.ReadFile("Data/Cache/Thing.bin"), "installed cache");

  // The first run reads the player's source and makes two caches from it
  // (one over the player's copy of an installed cache), then finds the
  // source does not hold what it needs.
  std::vector<std::string> runs;
  EXPECT_TRUE(LoadGivingWayToInstalled([&] {
    const std::string source = Read("Data/Source.txt");
    runs.push_back(source);
    if (source != "installed source") {
      write("Data/Cache/Made.bin", "from " + source);
      write("Data/Cache/Thing.bin", "from " + source);
      return false;
    }
    return true;
  }));
  EXPECT_EQ(runs, (std::vector<std::string>{"damaged source", "installed source"}));
  EXPECT_FALSE(fs::exists(m_Player / "Data/Cache/Made.bin"));
  EXPECT_FALSE(fs::exists(m_Player / "Data/Cache/Thing.bin"));
  EXPECT_EQ(Read("Data/Cache/Thing.bin"), "installed cache");
  EXPECT_EQ(m_Player.ReadFile("Data/Source.txt"), "damaged source");

  // A link to /dev/zero at a cache's name: passed over and kept, the open
  // finds nothing.
  EXPECT_EQ(Read("Data/Cache/Zero.bin"), "<none>");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_Player / "Data/Cache/Zero.bin")));

  const std::vector<CString> shown = TakePlayersCopiesPassedOver();
  const std::string told = testing::internal::GetCapturedStderr();
  SetBaseFolder(savedBase.GetText());
  EXPECT_EQ(told.find("Cache"), std::string::npos) << told;
  EXPECT_NE(told.find(std::string(m_Player / "Data/Source.txt") + ": "), std::string::npos) << told;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(std::string(shown[0].GetText()).find("Source.txt"), std::string::npos) << shown[0].GetText();
}

}  // namespace

// A file of the player's own ("Stats.dat", a round set) is its reader's:
// a load that reads a good one writes it back, and nothing names it; one
// that does not pass is refused to its reader with why, never passed over,
// so a save at its name, once the reader has moved it aside, lands.
TEST_F(PlayersFolderTest, AFileOfThePlayersOwnIsItsReadersToWriteBackOrRefuse) {
  const std::string set = "CRoundSetUserMade\r\n{\r\n}\r\n";
  m_Player.WriteFile("Rounds/Mine.VantorelKV", set);
  const std::string name = m_Game / "Rounds/Mine.VantorelKV";
  auto write = [](const std::string& path, const char* bytes) {
    CFile file;
    if (!file.Open(path.c_str(), FILE_WRITE | FILE_CREATE | FILE_CREATE_FOLDERS)) return false;
    file.Write(bytes, std::strlen(bytes));
    return file.Close();
  };
  bool wrote = false;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LoadGivingWayToInstalled([&] {
    CFile file;
    CString reason;
    EXPECT_EQ(OpenOutsideFile(file, name.c_str(), 0, OutsideFileKind::kRoundSet, &reason), OutsideFileOpen::kOpened)
        << reason.GetText();
    file.Close();
    wrote = write(name, "written back");
    return true;
  }));
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(wrote) << platform::LastFileError();
  EXPECT_EQ(m_Player.ReadFile("Rounds/Mine.VantorelKV"), "written back");
  EXPECT_EQ(told, "") << "a good file of the player's own is named";

  for (const HostileRow& row : kHostileRows) {
    SCOPED_TRACE(row.name);
    const fs::path stats = m_Player / "Stats.dat";
    fs::remove_all(stats);
    Put(stats, row.kind);
    const std::string path = m_Game / "Stats.dat";
    CFile file;
    CString reason;
    testing::internal::CaptureStderr();
    const OutsideFileOpen opened = OpenOutsideFile(file, path.c_str(), 0, OutsideFileKind::kStatistics, &reason);
    told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened, OutsideFileOpen::kRefused);
    EXPECT_NE(std::string(reason.GetText())
                  .find(row.kind == Hostile::kSparse3GB       ? "it is 3 GB"
                        : row.kind == Hostile::kLinkToPagemap ? "it holds more than the 0 bytes its size says"
                                                              : row.reason),
              std::string::npos)
        << reason.GetText();
    EXPECT_EQ(told, "") << "the reader says it, not the gate";
    // Its reader moves it aside; the save at the name lands.
    ASSERT_TRUE(platform::RenamePath(path, path + " damaged 00")) << platform::LastFileError();
    EXPECT_TRUE(write(path, "new statistics")) << platform::LastFileError();
    EXPECT_EQ(m_Player.ReadFile("Stats.dat"), "new statistics");
    fs::remove_all(m_Player / "Stats.dat damaged 00");
  }
}

// A save at the name of a player's file passed over fails with the true
// reason, never a system's word that does not fit.
TEST_F(PlayersFolderTest, ASaveAtANamePassedOverSaysWhy) {
  m_Player.WriteFile("Data/Thing.txt", "the player's");
  const std::string path = m_Game / "Data/Thing.txt";
  platform::PassOverPlayersFile(path);
  platform::ClearLastFileError();
  CFile file;
  EXPECT_FALSE(file.Open(path.c_str(), FILE_WRITE | FILE_CREATE));
  EXPECT_EQ(platform::LastFileError(), "The file there did not read and is kept as it is");
  EXPECT_EQ(m_Player.ReadFile("Data/Thing.txt"), "the player's");
}
