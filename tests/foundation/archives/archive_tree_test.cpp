// Mounting a game folder's archives and reading, listing and dating names
// through the layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/archives/archive_tree.h"
#include "foundation/archives/zip.h"
#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/listings/file_enumeration.h"
#include "foundation/files/listings/folder_file_list.h"
#include "foundation/files/outside_file.h"
#include "foundation/system/system.h"
#include "platform/filesystem/fs.h"
#include "platform/filesystem/outside_files.h"
#include "platform/host/process.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/game_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_fixture.h"

namespace {

using testsupport::MakeZip;

std::string ReadAll(const char* name, uint32_t flags = 0) {
  CFile file;
  if (!file.Open(name, flags | FILE_READ)) return "(missing)";
  std::string out(static_cast<size_t>(file.GetSize()), '\0');
  file.Read(out.data(), out.size());
  return out;
}

std::vector<std::string> List(const char* folder, const char* extension, int recursion, uint32_t flags = 0) {
  CFileSpec spec;
  spec.Set(folder, extension);
  spec.m_recursionMode = recursion;
  CFileNameCatalog catalog;
  catalog.Fill(spec, flags);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < catalog.GetCount(); ++i) names.push_back(catalog.GetItemName(i));
  return names;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// A game folder as the current folder; everything is unmounted afterwards.
class GameFolder : public testing::Test {
 protected:
  testsupport::GameFolder m_Game;
};

TEST_F(GameFolder, AddOnsOverrideTheMainArchiveAndLooseFilesOverrideBoth) {
  MakeZip(m_Game, "Data.ZIP",
          {{"Sprites/a.txt", "main"}, {"Sprites/main-only.txt", "main only"}, {"Sprites/loose.txt", "main"}});
  // Sorted with letter case ignored: alpha, then Beta, so Beta wins.
  MakeZip(m_Game, "Beta.QMD", {{"Sprites/a.txt", "beta"}});
  MakeZip(m_Game, "alpha.QMD", {{"Sprites/a.txt", "alpha"}, {"Sprites/alpha-only.txt", "alpha only"}});
  MakeZip(m_Game, "Data.DAT", {{"Sprites/a.txt", "dat"}});  // not used: Data.ZIP mounted first
  m_Game.WriteFile("Data/Sprites/loose.txt", "loose");

  MountZipArchives("Data");
  EXPECT_STREQ(GetBaseFolder(), "Data");
  EXPECT_TRUE(ZipArchivesMounted());
  EXPECT_EQ(GetZipArchiveTree().GetLayerCount(), 3);

  EXPECT_EQ(ReadAll("Sprites/a.txt"), "beta");
  EXPECT_EQ(ReadAll("Sprites/alpha-only.txt"), "alpha only");
  EXPECT_EQ(ReadAll("Sprites/main-only.txt"), "main only");
  EXPECT_EQ(ReadAll("Sprites/loose.txt"), "loose");
  EXPECT_EQ(ReadAll("Sprites/a.txt", FILE_DISK_ONLY), "(missing)");

  // One name each, the loose file listed first; reading after the listing
  // still takes the loose file.
  EXPECT_EQ(List("Sprites/", "txt", CFileSpec::kWalkAll),
            (std::vector<std::string>{"Sprites/loose.txt", "Sprites/a.txt", "Sprites/alpha-only.txt",
                                      "Sprites/main-only.txt"}));
  EXPECT_EQ(ReadAll("Sprites/loose.txt"), "loose");

  // The counter takes every report: loose.txt twice (disk and Data.ZIP),
  // a.txt once per archive.
  CFileSpec spec;
  spec.Set("Sprites/", "txt");
  CFileNameCounter counter;
  EXPECT_EQ(EnumerateFiles(&counter, spec, 0), 2 + 3 + 1 + 1);

  // Root archives are read-only and are never dated against a reference.
  EXPECT_TRUE(FileExists("Sprites/main-only.txt", 0));
  EXPECT_FALSE(CanWriteFile("Sprites/a.txt", 0));
  EXPECT_NE(GetFileTimeByName("Sprites/a.txt", 0, kFileTimeLastWrite), 0u);
  m_Game.WriteFile("Data/ref.txt", "r");
  ASSERT_TRUE(SetDiskFileTime((m_Game / "Data/ref.txt").c_str(), 120'000'000'000'000'000, kSetWriteTime));
  EXPECT_FALSE(IsNewerThan("Sprites/a.txt", "ref.txt"));

  // Mounting again ends the process.
  EXPECT_EQ(testsupport::CaptureFatal([] { MountZipArchives("Data"); }).code, -1);
}

TEST_F(GameFolder, DataFolderArchivesServeTheirFolders) {
  MakeZip(m_Game, "Data/Music.zip", {{"a.ogg", "zip a"}, {"b.ogg", "zip b"}, {"-Hidden/h.ogg", "h"}});
  MakeZip(m_Game, "Data/Voices.zip", {{"v.wav", "v"}});
  MakeZip(m_Game, "Data/Music/Extra.zip", {{"e.ogg", "extra"}});
  MakeZip(m_Game, "Data/Cache/Stuff.zip", {{"x.txt", "cached"}});
  m_Game.WriteFile("Data/Music/b.ogg", "loose b");

  MountZipArchives("Data");
  ASSERT_EQ(GetZipArchiveTree().GetLayerCount(), 1);  // no main archive; one data layer

  EXPECT_EQ(ReadAll("Music/a.ogg"), "zip a");
  EXPECT_EQ(ReadAll("music/A.OGG"), "zip a");
  EXPECT_EQ(ReadAll("Music/b.ogg"), "loose b");
  EXPECT_EQ(ReadAll("Music/Extra/e.ogg"), "extra");
  EXPECT_EQ(ReadAll("Voices/v.wav"), "v");
  EXPECT_EQ(ReadAll("Cache/Stuff/x.txt"), "(missing)");
  EXPECT_FALSE(FileExists("Cache/Stuff/x.txt", 0));

  EXPECT_EQ(Sorted(List("Music/", "ogg", CFileSpec::kWalkAll)),
            (std::vector<std::string>{"Music/-Hidden/h.ogg", "Music/Extra/e.ogg", "Music/a.ogg", "Music/b.ogg"}));
  EXPECT_EQ(Sorted(List("Music/", "ogg", CFileSpec::kWalkSkipDash)),
            (std::vector<std::string>{"Music/Extra/e.ogg", "Music/a.ogg", "Music/b.ogg"}));

  // Mount points are folders: the data folder's listing shows Voices, which
  // exists only as an archive, and Music once.
  CFileSpec folders;
  folders.SetFolders("", false);
  folders.m_recursionMode = CFileSpec::kThisFolderOnly;
  CFileNameCatalog found;
  found.Fill(folders, 0);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < found.GetCount(); ++i) names.push_back(found.GetItemName(i));
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{"Cache", "Music", "Voices"}));

  // A disk-only listing still takes the archive members after the disk.
  // (This folder only: the archive lists every depth of its own members but
  // the mount point below it is not walked.)
  EXPECT_EQ(Sorted(List("Music/", "ogg", CFileSpec::kThisFolderOnly, FILE_DISK_ONLY)),
            (std::vector<std::string>{"Music/-Hidden/h.ogg", "Music/a.ogg", "Music/b.ogg"}));

  // Writable archive members, found in their archive file.
  EXPECT_TRUE(CanWriteFile("Music/a.ogg", 0));
  EXPECT_STREQ(GetSourcePath("Music/a.ogg", 0).GetText(), "Data/Music.zip");
  m_Game.WriteFile("Data/Sounds/s.wav", "s");
  EXPECT_STREQ(GetSourcePath("Sounds/s.wav", 0).GetText(), "Data/Sounds/s.wav");

  // A folder play list over an archive folder and a loose file.
  CFolderFileList list;
  CFileSpec music;
  music.Set("Music/", "ogg");
  music.m_recursionMode = CFileSpec::kWalkSkipDash;
  EXPECT_EQ(list.Fill(music, CFolderFileList::kSortedByName, nullptr, 0), 3);
  EXPECT_STREQ(list.GetNext(), "a.ogg");
  EXPECT_STREQ(list.GetNextPath().GetText(), "Music/b.ogg");
  EXPECT_STREQ(list.GetNext(), "Extra/e.ogg");
}

TEST_F(GameFolder, ArchivesBelowTheRootAreDatedByTheirFile) {
  MakeZip(m_Game, "Data/Music.zip", {{"a.ogg", "a"}});
  m_Game.WriteFile("Data/ref.txt", "r");
  const std::string archive = m_Game / "Data/Music.zip";
  const std::string reference = m_Game / "Data/ref.txt";
  MountZipArchives("Data");

  // File times of 2019 and later, a second apart.
  constexpr uint64_t kSecond = 10'000'000;
  constexpr uint64_t kTime = 132'000'000'000'000'000;
  ASSERT_TRUE(SetDiskFileTime(archive.c_str(), kTime + 2 * kSecond, kSetWriteTime));
  ASSERT_TRUE(SetDiskFileTime(reference.c_str(), kTime + kSecond, kSetWriteTime));
  EXPECT_TRUE(IsNewerThan("Music/a.ogg", "ref.txt"));
  EXPECT_TRUE(IsNewer("Music/a.ogg", 0, reference.c_str(), FILE_DISK_ONLY));
  ASSERT_TRUE(SetDiskFileTime(reference.c_str(), kTime + 3 * kSecond, kSetWriteTime));
  EXPECT_FALSE(IsNewerThan("Music/a.ogg", "ref.txt"));
  EXPECT_FALSE(IsNewerThan("Other/a.ogg", "ref.txt"));

  // A loose file decides on the disk first.
  m_Game.WriteFile("Data/Music/a.ogg", "loose");
  ASSERT_TRUE(SetDiskFileTime((m_Game / "Data/Music/a.ogg").c_str(), kTime + 4 * kSecond, kSetWriteTime));
  EXPECT_TRUE(IsNewerThan("Music/a.ogg", "ref.txt"));
}

TEST_F(GameFolder, AnArchiveInsideTheMainArchiveIsMounted) {
  testsupport::TempDir scratch;
  MakeZip(scratch, "Inner.zip", {{"deep.txt", "from inside"}});
  MakeZip(m_Game, "Data.ZIP", {{"Inner.zip", scratch.ReadFile("Inner.zip")}, {"Music/c.ogg", "main c"}});
  MakeZip(m_Game, "Data/Music.zip", {{"a.ogg", "a"}});
  MountZipArchives("Data");

  EXPECT_EQ(ReadAll("Inner/deep.txt"), "from inside");
  EXPECT_EQ(List("Inner/", "txt", CFileSpec::kWalkAll), (std::vector<std::string>{"Inner/deep.txt"}));

  // Music.zip's layer comes last but lacks c.ogg: the main archive's member
  // is read, exists, and gives its time and writability.
  EXPECT_EQ(ReadAll("Music/c.ogg"), "main c");
  EXPECT_TRUE(ExistsInZipArchives("Music/c.ogg", 0));
  EXPECT_TRUE(FileExists("Music/c.ogg", 0));
  EXPECT_FALSE(CanWriteFile("Music/c.ogg", 0));
  EXPECT_NE(GetFileTimeByName("Music/c.ogg", 0, kFileTimeLastWrite), 0u);
  EXPECT_TRUE(ExistsInZipArchives("Music/a.ogg", 0));
  EXPECT_TRUE(CanWriteFile("Music/a.ogg", 0));
  EXPECT_FALSE(ExistsInZipArchives("Music/none.ogg", 0));

  UnmountZipArchives();
  EXPECT_FALSE(ZipArchivesMounted());
  EXPECT_EQ(ReadAll("Music/a.ogg"), "(missing)");
}

TEST(ArchiveTree, FailedMountsLeaveNoLayerAndLookUpsTakeTheDeepestArchive) {
  testsupport::TempDir dir;
  MakeZip(dir, "root.zip", {{"A/B/x.txt", "root x"}, {"A/y.txt", "root y"}});
  MakeZip(dir, "ab.zip", {{"x.txt", "ab x"}});
  dir.WriteFile("junk.zip", "not an archive at all, just some text");
  CZipArchiveTree tree;
  EXPECT_FALSE(tree.Mount((dir / "junk.zip").c_str(), true, false, "/", false, FILE_DISK_ONLY));
  EXPECT_FALSE(tree.IsMounted());
  EXPECT_EQ(tree.GetLayerCount(), 0);
  ASSERT_TRUE(tree.Mount((dir / "root.zip").c_str(), true, false, "/", false, FILE_DISK_ONLY));
  ASSERT_TRUE(tree.Mount((dir / "ab.zip").c_str(), false, false, "a/b", false, FILE_DISK_ONLY));
  EXPECT_EQ(tree.GetLayerCount(), 1);
  // A failed mount in an existing layer keeps the folders it made.
  EXPECT_FALSE(tree.Mount((dir / "junk.zip").c_str(), false, false, "Q/R/", false, FILE_DISK_ONLY));
  EXPECT_EQ(tree.GetLayer(0)->children.size(), 2u);

  auto read = [&tree](const char* name) {
    std::unique_ptr<CFileStream> s = tree.OpenFile(name, FILE_READ);
    if (!s) return std::string("(missing)");
    std::string out(static_cast<size_t>(s->GetSize()), '\0');
    s->Read(out.data(), out.size());
    return out;
  };
  EXPECT_EQ(read("A/B/x.txt"), "ab x");  // the deepest archive on the way
  EXPECT_EQ(read("A/y.txt"), "root y");
  EXPECT_EQ(read("A/B/C/x.txt"), "(missing)");
  EXPECT_TRUE(tree.Exists("a/b/X.TXT", 0));
  EXPECT_STREQ(tree.FindArchive("A/B/x.txt")->GetNamePrefix().GetText(), "a/b/");
  EXPECT_STREQ(tree.GetLayer(0)->children[0]->children[0]->GetPath().GetText(), "a/b");
}

// A file of the player's folder laid over the game's at an archive's name
// that holds no archive, at each name the start mounts: the installed
// archive of its name is mounted (and read) instead, the player's file is
// named once as no archive and kept as it was; without an installed
// archive nothing of it is mounted, and no read of its folder later ends
// the game with the fatal report.
enum class NoArchive { kRandomBytes, kCut, kEmpty, kText };

class PlayersArchiveTest : public testing::TestWithParam<NoArchive> {
 protected:
  void TearDown() override { platform::ClearWriteOverlay(); }

  // The player's file of that kind over the installed archive `installed`.
  std::string Damaged(const std::string& installed) const {
    switch (GetParam()) {
      case NoArchive::kRandomBytes: {
        std::mt19937 random(7);
        std::string bytes(3000, '\0');
        for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
        return bytes;
      }
      case NoArchive::kCut:
        return installed.substr(0, installed.size() / 2);
      case NoArchive::kEmpty:
        return std::string();
      case NoArchive::kText:
        return "CGameStats\r\n{\r\n}\r\n";
    }
    return std::string();
  }

  testsupport::GameFolder m_Game;
  testsupport::TempDir m_Player;
};

TEST_P(PlayersArchiveTest, TheInstalledArchiveIsMountedAndThePlayersFileNamedOnceAndKept) {
  MakeZip(m_Game, "Data/Music.zip", {{"a.ogg", "installed music"}});
  MakeZip(m_Game, "Data.ZIP", {{"Sprites/main.txt", "installed main"}});
  MakeZip(m_Game, "Extra.QMD", {{"Sprites/extra.txt", "installed extra"}});
  // Laid over once the game's archives are made: their writes would land
  // in the player's folder.
  ASSERT_TRUE(platform::SetWriteOverlay(m_Game.path(), m_Player.path()));
  struct Row {
    const char* file;    // in the player's folder, over the game's
    const char* source;  // the installed archive its bytes are made from
    const char* member;
    const char* read;  // what a read of the member finds
  };
  const Row rows[] = {
      {"Data/Music.zip", "Data/Music.zip", "Music/a.ogg", "installed music"},
      {"Data.ZIP", "Data.ZIP", "Sprites/main.txt", "installed main"},
      {"Extra.QMD", "Extra.QMD", "Sprites/extra.txt", "installed extra"},
      {"Data/Alone.zip", "Data/Music.zip", "Alone/a.ogg", "(missing)"},
  };
  for (const Row& row : rows) m_Player.WriteFile(row.file, Damaged(m_Game.ReadFile(row.source)));

  std::vector<std::string> reads;
  testing::internal::CaptureStderr();
  const testsupport::FatalReport report = testsupport::CaptureFatal([&] {
    MountZipArchives("Data");
    for (const Row& row : rows) reads.push_back(ReadAll(row.member));
  });
  const std::string told = testing::internal::GetCapturedStderr();
  ASSERT_FALSE(report.exited) << report.caption << ": " << report.text << "\n" << told;

  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.file);
    EXPECT_EQ(reads[i], row.read);
    const bool alone = std::string(row.read) == "(missing)";
    const std::string said = std::string(row.file) + ": " + platform::NotAnArchiveReason() +
                             (alone ? "; it is left out" : "; the installed file is used instead");
    const size_t at = told.find(said);
    EXPECT_NE(at, std::string::npos) << told;
    EXPECT_EQ(told.find(std::string(row.file) + ":", at + 1), std::string::npos) << "named once:\n" << told;
    EXPECT_EQ(m_Player.ReadFile(row.file), Damaged(m_Game.ReadFile(row.source))) << "kept as it was";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PlayersArchiveTest,
                         testing::Values(NoArchive::kRandomBytes, NoArchive::kCut, NoArchive::kEmpty, NoArchive::kText),
                         [](const testing::TestParamInfo<NoArchive>& info) {
                           switch (info.param) {
                             case NoArchive::kRandomBytes:
                               return "RandomBytes";
                             case NoArchive::kCut:
                               return "Cut";
                             case NoArchive::kEmpty:
                               return "Empty";
                             case NoArchive::kText:
                               return "Text";
                           }
                           return "";
                         });

}  // namespace

namespace {

// The whole package laid into the player's folder, the program file among
// it: a file of the running program's name there is no archive of the
// game. It is neither read as one nor named to the player, and is kept.
TEST(PlayersProgramFile, AFileOfTheProgramsNameInThePlayersFolderIsNoArchiveOfTheGame) {
  testsupport::GameFolder game;
  MakeZip(game, "Data.ZIP", {{"Sprites/main.txt", "installed main"}});
  CString module;
  ASSERT_TRUE(GetModulePath(module));
  const std::filesystem::path program(module.GetText());
  // The program's folder is the installed package here.
  testsupport::TempDir player;
  ASSERT_TRUE(platform::SetWriteOverlay(program.parent_path().string(), player.path()));
  player.WriteFile(program.filename().string(), "not the program at all");

  testing::internal::CaptureStderr();
  const testsupport::FatalReport report = testsupport::CaptureFatal([&] { MountZipArchives("Data"); });
  const std::string told = testing::internal::GetCapturedStderr();
  platform::ClearWriteOverlay();
  ASSERT_FALSE(report.exited) << report.caption << ": " << report.text;
  EXPECT_EQ(told.find(program.filename().string()), std::string::npos) << told;
  EXPECT_TRUE(TakePlayersCopiesPassedOver().empty());
  EXPECT_EQ(ReadAll("Sprites/main.txt"), "installed main");
  EXPECT_EQ(player.ReadFile(program.filename().string()), "not the program at all");
}

}  // namespace
