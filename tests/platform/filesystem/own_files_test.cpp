// The keeper of the player's own files, over every kind the kinds table
// calls the player's own (a kind added there is a row here) and every entry
// that may stand at a file's name. A reader stands in for the kind's own
// (the settings' is the profile's real one): the file reads when it holds
// the kind's good bytes. The start reads the
// file or has what does not read moved aside; a save then lands at the name
// (through a link to a good file); every other entry is kept aside as it
// was, a link as the same link and its target byte for byte, moved once; a
// second damaged file later takes the next number. A move aside never
// replaces what appears at the name it chose, and says when every number
// is taken.
#include "platform/filesystem/own_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/filesystem/fs.h"
#include "platform/filesystem/profile.h"
#include "tests/support/own_entries.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::OutsideFileKind;
using testsupport::OwnEntryRow;

// A name of the kind, as the game gives it.
std::string NameOf(OutsideFileKind kind) {
  switch (kind) {
    case OutsideFileKind::kStatistics:
      return "Stats.dat";
    case OutsideFileKind::kSettings:
      return "registry.ini";
    case OutsideFileKind::kRoundSet:
      return "Rounds/Mine.VantorelKV";
    case OutsideFileKind::kDemo:
      return "Demo.Demo";
    default:
      return "Own kind " + std::to_string(static_cast<int>(kind));
  }
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string kGood = "the kind's own good bytes";
const std::string kDamaged = "bytes that do not read as the kind";

// Stands in for the readers of the kinds above the platform: a file reads
// when it starts as the kind's good bytes do. Each check counts its calls.
struct StandInReaders {
  int calls = 0;
  StandInReaders() {
    for (OutsideFileKind kind : platform::PlayersOwnKinds())
      platform::SetOwnKindReadCheck(kind, [this](const std::string& path) {
        ++calls;
        return Bytes(path).rfind("the kind's own", 0) == 0 ? std::string() : std::string("it does not read");
      });
  }
};

// The start as a reader of the kind makes it: an entry the keeper refuses,
// or a file that does not read, is moved aside. The name it went to, or
// empty.
std::string Start(OutsideFileKind kind, const std::string& path) {
  const platform::OwnEntry entry = platform::JudgeOwnEntry(kind, path);
  if (!entry.there) return std::string();
  if (entry.refusal.empty() && Bytes(path) == kGood) return std::string();
  const platform::KeptAside aside = platform::MoveOwnEntryAside(path);
  EXPECT_EQ(aside.failure, "") << path;
  return aside.name;
}

TEST(OwnFilesKeeperTest, TheTableListsTheOwnKinds) {
  EXPECT_EQ(platform::PlayersOwnKinds(),
            (std::vector<OutsideFileKind>{OutsideFileKind::kStatistics, OutsideFileKind::kSettings,
                                          OutsideFileKind::kRoundSet, OutsideFileKind::kDemo}));
}

TEST(OwnFilesKeeperTest, EveryOwnKindEveryEntryIsKeptOrMovedAsideAndTheSaveLands) {
  StandInReaders readers;
  for (OutsideFileKind kind : platform::PlayersOwnKinds()) {
    for (OwnEntryRow row : testsupport::EveryOwnEntryRow()) {
      const std::string name = NameOf(kind);
      SCOPED_TRACE(name + " as " + testsupport::OwnEntryRowName(row));
      testsupport::TempDir dir;
      const fs::path file = dir / name;
      const fs::path aside = file.string() + " damaged 00";
      testsupport::PutOwnEntry(file, row, kGood, kDamaged, dir / "elsewhere", platform::OutsideFileSizeLimit(kind));
      if (HasFatalFailure()) return;
      const std::string before = testsupport::DescribeEntry(file);

      const std::string moved = Start(kind, file.string());
      const platform::OwnSaveWay way = platform::ClearWayForOwnSave(kind, file.string());
      EXPECT_TRUE(way.clear);
      EXPECT_EQ(way.refusal, "") << "moved at the start, not again at the save";
      ASSERT_TRUE(platform::ReplaceFileContents(file.string(), "saved", 5)) << platform::LastFileError();

      if (testsupport::OwnEntryRowIsKeptInPlace(row)) {
        EXPECT_EQ(moved, "");
        EXPECT_EQ(testsupport::DescribeEntry(aside), "nothing");
        if (row == OwnEntryRow::kLinkToGood) {
          EXPECT_TRUE(fs::is_symlink(file)) << "saved through the link";
          EXPECT_EQ(Bytes(fs::path(dir / "elsewhere") / (file.filename().string() + " kept here")), "saved");
        } else {
          EXPECT_EQ(testsupport::DescribeEntry(file), "file: saved");
        }
        continue;
      }
      EXPECT_EQ(moved, aside.string());
      EXPECT_EQ(testsupport::DescribeEntry(aside), before);
      EXPECT_EQ(testsupport::DescribeEntry(file), "file: saved");

      // A second entry that does not read later takes the next number.
      fs::remove(file);
      std::ofstream(file, std::ios::binary) << kDamaged;
      EXPECT_EQ(Start(kind, file.string()), file.string() + " damaged 01");
      EXPECT_EQ(testsupport::DescribeEntry(aside), before);
      EXPECT_EQ(testsupport::DescribeEntry(file.string() + " damaged 01"), "file: " + kDamaged);
    }
  }
}

// What another hand puts at an own file's name between the run's load and
// its save (the load noted as the gates note it). Nothing outside the
// player's folder is written, and nothing he wrote there is lost: an entry
// that is no file of the kind goes aside as it was, a file of the kind
// that is not the one read is kept "as it was" beside it, once (the settings'
// save reads what stands and writes it back, so it needs no copy).
TEST(OwnFilesKeeperTest, WhatIsPutAtTheNameBetweenTheLoadAndTheSaveIsNeverLost) {
  enum class Put {
    kNothingChanged,
    kLinkToNotes,
    kLinkToReadOnlyNotes,
    kOtherOfTheKind,
    kPipe,
    kFolder,
    kLinkToPagemap,
    kHandEdit
  };
  struct Row {
    const char* what;
    Put put;
    bool movedAside;  // else kept in place and, for a changed file, copied as it was
  };
  const Row rows[] = {
      {"nothing changed", Put::kNothingChanged, false},
      {"a link to a notes file", Put::kLinkToNotes, true},
      {"a link to a read-only notes file", Put::kLinkToReadOnlyNotes, true},
      {"another file of the kind", Put::kOtherOfTheKind, false},
      {"a pipe", Put::kPipe, true},
      {"a folder", Put::kFolder, true},
      {"a link to /proc/self/pagemap", Put::kLinkToPagemap, true},
      {"a hand edit of the same file", Put::kHandEdit, false},
  };
  StandInReaders readers;
  platform::SetOwnKindReadCheck(OutsideFileKind::kSettings,
                                [](const std::string& path) { return platform::ProfileTextProblem(path); });
  for (OutsideFileKind kind : platform::PlayersOwnKinds()) {
    const bool settings = kind == OutsideFileKind::kSettings;
    const std::string good = settings ? "[Read]\r\nKey=1\r\n" : kGood;
    const std::string other = settings ? "[Other]\r\nKey=2\r\n" : kGood + ", another file's";
    for (const Row& row : rows) {
      const std::string name = NameOf(kind);
      SCOPED_TRACE(name + " given " + row.what);
      testsupport::TempDir dir;
      const fs::path file = dir / name;
      const fs::path notes = fs::path(dir / "elsewhere") / "notes.txt";
      fs::create_directories(file.parent_path());
      fs::create_directories(notes.parent_path());
      std::ofstream(file, std::ios::binary) << good;
      std::ofstream(notes, std::ios::binary) << "My notes: buy milk.\n";
      platform::NoteOwnEntryRead(file.string());

      switch (row.put) {
        case Put::kNothingChanged:
          break;
        case Put::kLinkToReadOnlyNotes:
          fs::permissions(notes, fs::perms::owner_read);
          [[fallthrough]];
        case Put::kLinkToNotes:
          fs::remove(file);
          fs::create_symlink(notes, file);
          break;
        case Put::kOtherOfTheKind:
          fs::remove(file);
          std::ofstream(file, std::ios::binary) << other;
          break;
        case Put::kPipe:
          fs::remove(file);
          ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
          break;
        case Put::kFolder:
          fs::remove(file);
          fs::create_directories(file / "inside");
          break;
        case Put::kLinkToPagemap:
          fs::remove(file);
          fs::create_symlink("/proc/self/pagemap", file);
          break;
        case Put::kHandEdit: {
          // In place: the same file, its size and time changed.
          std::ofstream(file, std::ios::binary | std::ios::app) << (settings ? "Edited=3\r\n" : " and an edit");
          break;
        }
      }
      const std::string put = testsupport::DescribeEntry(file);
      const std::string onTheName = settings || row.put != Put::kHandEdit ? put : "file: " + good + " and an edit";
      const int callsBefore = readers.calls;
      // A link to a read-only file is kept aside as such: nothing is wrong
      // with what it leads to.
      const std::string aside =
          file.string() + (row.put == Put::kLinkToReadOnlyNotes ? " read-only 00" : " damaged 00");

      // Two saves: the second meets the file the first left and asks nothing.
      for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save == 0 ? "the first save" : "the second save");
        const platform::OwnSaveWay way = platform::ClearWayForOwnSave(kind, file.string());
        ASSERT_TRUE(way.clear) << way.refusal << way.aside.failure << way.asItWas.failure;
        const bool copies = save == 0 && !settings && (row.put == Put::kOtherOfTheKind || row.put == Put::kHandEdit);
        EXPECT_EQ(way.asItWas.name, copies ? file.string() + " as it was 00" : "");
        EXPECT_EQ(way.aside.name, save == 0 && row.movedAside ? aside : "");
        if (settings)
          ASSERT_TRUE(platform::WriteProfileString(file.string(), "Saved", "Key", save == 0 ? "1" : "2"));
        else
          ASSERT_TRUE(platform::ReplaceFileContents(file.string(), save == 0 ? "saved" : "saved again", save ? 11 : 5));
      }
      if (row.put == Put::kNothingChanged) EXPECT_EQ(readers.calls, callsBefore) << "the file read is not asked";

      EXPECT_EQ(Bytes(notes), "My notes: buy milk.\n") << "nothing outside the player's folder is written";
      if (row.movedAside) {
        EXPECT_EQ(testsupport::DescribeEntry(aside), put);
      } else if (settings) {
        // Kept in the file itself: what stood there, with the saves' key.
        EXPECT_EQ(testsupport::DescribeEntry(file).rfind(onTheName, 0), 0u) << testsupport::DescribeEntry(file);
      } else if (row.put != Put::kNothingChanged) {
        EXPECT_EQ(testsupport::DescribeEntry(file.string() + " as it was 00"), onTheName);
      }
      EXPECT_FALSE(fs::exists(file.string() + " as it was 01")) << "kept once";
      EXPECT_FALSE(fs::exists(file.string() + " damaged 01")) << "moved once";
    }
  }
}

// The file a save left is the run's as much as one it read: replaced after
// that save (through a link the judge takes, its target replaced), the
// next save keeps what stands there as it was.
TEST(OwnFilesKeeperTest, AFileReplacedAfterTheRunsOwnSaveIsKeptAsItWas) {
  StandInReaders readers;
  testsupport::TempDir dir;
  const fs::path target = fs::path(dir / "elsewhere") / "Demo.Demo";
  fs::create_directories(target.parent_path());
  std::ofstream(target, std::ios::binary) << kGood << ", never read by this run";
  fs::create_symlink(target, dir / "Demo.Demo");
  ASSERT_TRUE(platform::ClearWayForOwnSave(OutsideFileKind::kDemo, dir / "Demo.Demo").clear);
  ASSERT_TRUE(platform::ReplaceFileContents(dir / "Demo.Demo", kGood.data(), kGood.size()));
  ASSERT_TRUE(platform::ClearWayForOwnSave(OutsideFileKind::kDemo, dir / "Demo.Demo").asItWas.name.empty());

  fs::remove(target);
  std::ofstream(target, std::ios::binary) << kGood << ", recorded by another copy of the game";
  const platform::OwnSaveWay way = platform::ClearWayForOwnSave(OutsideFileKind::kDemo, dir / "Demo.Demo");
  EXPECT_TRUE(way.clear);
  EXPECT_EQ(way.asItWas.name, dir / "Demo.Demo as it was 00");
  EXPECT_EQ(dir.ReadFile("Demo.Demo as it was 00"), kGood + ", recorded by another copy of the game");
  EXPECT_TRUE(fs::is_symlink(dir / "Demo.Demo")) << "the link stays, and is saved through";
}

// A kind whose reader gave no check: an entry the save must judge is taken
// for one that does not read, and kept aside rather than saved over.
TEST(OwnFilesKeeperTest, AKindWithoutACheckKeepsWhatItCannotJudge) {
  testsupport::TempDir dir;
  dir.WriteFile("Demo.Demo", kGood);
  const platform::OwnSaveWay way = platform::ClearWayForOwnSave(OutsideFileKind::kDemo, dir / "Demo.Demo");
  EXPECT_TRUE(way.clear);
  EXPECT_EQ(way.refusal, platform::DoesNotReadReason());
  EXPECT_EQ(dir.ReadFile("Demo.Demo damaged 00"), kGood);
}

// Whatever appears at the name a move aside chose, between its choice and
// its rename (a file, a folder, an empty folder, a link to nothing), stays
// as it is: the entry goes to the next number.
TEST(OwnFilesKeeperTest, AMoveAsideNeverReplacesWhatAppearsAtTheNameItChose) {
  struct Row {
    const char* what;
    bool folder;  // the entry moved is a folder (a plain rename replaces an empty one)
    void (*appear)(const fs::path&);
  };
  const Row rows[] = {
      {"a file", false, [](const fs::path& at) { std::ofstream(at) << "appeared"; }},
      {"an empty folder", true, [](const fs::path& at) { fs::create_directory(at); }},
      {"a link to nothing", false, [](const fs::path& at) { fs::create_symlink("/nowhere", at); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    testsupport::TempDir dir;
    const fs::path file = dir / "Stats.dat";
    if (row.folder)
      fs::create_directory(file);
    else
      std::ofstream(file) << "damaged";
    const std::string before = testsupport::DescribeEntry(file);
    std::vector<std::string> chosen;
    platform::SetBeforeMoveAsideRenameForTesting([&](const std::string& aside) {
      if (chosen.empty()) row.appear(aside);
      chosen.push_back(aside);
    });
    const std::string appeared_at = file.string() + " damaged 00";
    const platform::KeptAside kept = platform::MoveOwnEntryAside(file.string());
    platform::SetBeforeMoveAsideRenameForTesting(nullptr);
    const std::string appeared = row.folder                          ? "folder holding"
                                 : row.what == std::string("a file") ? "file: appeared"
                                                                     : "link to /nowhere";
    EXPECT_EQ(chosen, (std::vector<std::string>{appeared_at, file.string() + " damaged 01"}));
    EXPECT_EQ(kept.name, file.string() + " damaged 01");
    EXPECT_EQ(testsupport::DescribeEntry(appeared_at), appeared);
    EXPECT_EQ(testsupport::DescribeEntry(kept.name), before);
    EXPECT_EQ(testsupport::DescribeEntry(file), "nothing");
  }
}

TEST(OwnFilesKeeperTest, EveryNumberTakenLeavesTheEntryAndSaysSo) {
  testsupport::TempDir dir;
  for (int number = 0; number < 100; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "Demo.Demo damaged %02d", number);
    dir.WriteFile(name, std::to_string(number));
  }
  fs::create_directory(dir / "Demo.Demo");
  const platform::OwnSaveWay way = platform::ClearWayForOwnSave(OutsideFileKind::kDemo, dir / "Demo.Demo");
  EXPECT_FALSE(way.clear);
  EXPECT_EQ(way.refusal, "it is a folder, not a file");
  EXPECT_EQ(way.aside.name, "");
  EXPECT_EQ(way.aside.failure, "every name from \"Demo.Demo damaged 00\" to 99 is taken");
  EXPECT_TRUE(fs::is_directory(dir / "Demo.Demo"));
  EXPECT_EQ(dir.ReadFile("Demo.Demo damaged 00"), "0");
  EXPECT_EQ(dir.ReadFile("Demo.Demo damaged 99"), "99");
}

// With the player's folder laid over the game's, the player's entry is the
// one judged and moved; an installed file of the name is none of his.
TEST(OwnFilesKeeperTest, UnderTheOverlayOnlyThePlayersEntryIsJudgedAndMoved) {
  testsupport::TempDir game, player;
  game.WriteFile("Demo.Demo", "installed");
  fs::create_directory(fs::path(player / "Demo.Demo"));
  ASSERT_TRUE(platform::SetWriteOverlay(game.path(), player.path()));
  const platform::OwnSaveWay way = platform::ClearWayForOwnSave(OutsideFileKind::kDemo, game / "Demo.Demo");
  const platform::OwnEntry installed = platform::JudgeOwnEntry(OutsideFileKind::kDemo, game / "Demo.Demo");
  platform::ClearWayForOwnSave(OutsideFileKind::kDemo, game / "Demo.Demo");
  platform::ClearWriteOverlay();
  EXPECT_TRUE(way.clear);
  EXPECT_EQ(way.aside.name, player / "Demo.Demo damaged 00");
  EXPECT_FALSE(installed.there) << "the installed file alone is no entry of the player's";
  EXPECT_EQ(game.ReadFile("Demo.Demo"), "installed");
  EXPECT_TRUE(fs::is_directory(player / "Demo.Demo damaged 00"));
  EXPECT_FALSE(fs::exists(game / "Demo.Demo damaged 00"));
}

}  // namespace
