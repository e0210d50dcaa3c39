// The keeper's copies and names that say why. The copy of a player's own
// file kept as it was (KeepOwnFileAsItWas) is a save like any other: its bytes, through a link, under the first free
// "<name> as it was NN", by a rename that never replaces what appears at
// the name it chose; a copy that fails (a full disk, every name taken)
// leaves nothing half made beside the file; one cut short by a forced end
// is named on the error output, and what it left is swept at the next
// start. A link to a read-only file moved aside is named so, not damaged.
#include "platform/filesystem/own_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/filesystem/fs.h"
#include "platform/host/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The names in a folder, sorted, hidden ones too.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kMine = "CStats\r\n{\r\n\tMy notes: beat 5000\r\n}\r\n";

TEST(OwnCopyAsItWasTest, TheCopyIsTheFileAsItIsUnderTheFirstFreeNameAndNothingElse) {
  struct Row {
    const char* what;
    bool link;             // "Stats.dat" is a link to the file elsewhere
    bool taken00;          // "Stats.dat as it was 00" stands already
    bool appears;          // a file appears at the first name the copy chooses
    const char* expected;  // the name the copy takes
  };
  const Row rows[] = {
      {"a plain file", false, false, false, "Stats.dat as it was 00"},
      {"the first number taken", false, true, false, "Stats.dat as it was 01"},
      {"a link: the bytes of its target, kept beside the link", true, false, false, "Stats.dat as it was 00"},
      {"a file appears at the chosen name meanwhile", false, false, true, "Stats.dat as it was 01"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    testsupport::TempDir dir, elsewhere;
    const std::string file = dir / "Stats.dat";
    if (row.link) {
      elsewhere.WriteFile("Stats.dat", kMine);
      fs::create_symlink(elsewhere / "Stats.dat", file);
    } else {
      dir.WriteFile("Stats.dat", kMine);
    }
    chmod((row.link ? elsewhere / "Stats.dat" : file).c_str(), 0640);
    if (row.taken00) dir.WriteFile("Stats.dat as it was 00", "older");
    std::vector<std::string> expected = Names(dir.path());
    expected.push_back(row.expected);
    if (row.appears) {
      platform::SetBeforeMoveAsideRenameForTesting([&](const std::string& chosen) {
        if (!fs::exists(dir / "Stats.dat as it was 00")) dir.WriteFile(fs::path(chosen).filename(), "appeared");
      });
      expected.push_back("Stats.dat as it was 00");
    }
    const platform::KeptAside kept = platform::KeepOwnFileAsItWas(file);
    platform::SetBeforeMoveAsideRenameForTesting(nullptr);
    std::sort(expected.begin(), expected.end());

    EXPECT_EQ(kept.failure, "");
    EXPECT_EQ(kept.name, dir / row.expected);
    EXPECT_EQ(dir.ReadFile(row.expected), kMine);
    EXPECT_EQ(fs::status(kept.name).permissions(), fs::perms(0640));
    // No temporary left beside it, nothing replaced, the entry untouched.
    EXPECT_EQ(Names(dir.path()), expected);
    if (row.taken00) EXPECT_EQ(dir.ReadFile("Stats.dat as it was 00"), "older");
    if (row.appears) EXPECT_EQ(dir.ReadFile("Stats.dat as it was 00"), "appeared");
    EXPECT_EQ(fs::is_symlink(file), row.link);
    EXPECT_EQ(dir.ReadFile("Stats.dat"), kMine);
  }
}

TEST(OwnCopyAsItWasTest, ACopyThatFailsLeavesNothingBesideTheFile) {
  struct Row {
    const char* what;
    void (*block)(const testsupport::TempDir& dir);
    void (*unblock)();
    const char* failure;
  };
  const Row rows[] = {
      {"every name taken",
       [](const testsupport::TempDir& dir) {
         for (int number = 0; number < 100; ++number) {
           char name[32];
           std::snprintf(name, sizeof name, "Stats.dat as it was %02d", number);
           dir.WriteFile(name, std::to_string(number));
         }
       },
       [] {}, "every name from \"Stats.dat as it was 00\" to 99 is taken"},
      {"a full disk", [](const testsupport::TempDir&) { platform::SimulateDiskFullAfter(kMine.size() / 2); },
       [] { platform::SimulateDiskFullAfter(-1); }, "No space left on device"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    testsupport::TempDir dir;
    dir.WriteFile("Stats.dat", kMine);
    row.block(dir);
    const std::vector<std::string> before = Names(dir.path());
    const platform::KeptAside kept = platform::KeepOwnFileAsItWas(dir / "Stats.dat");
    row.unblock();
    EXPECT_EQ(kept.name, "");
    EXPECT_EQ(kept.failure, row.failure);
    EXPECT_EQ(Names(dir.path()), before);
    EXPECT_EQ(dir.ReadFile("Stats.dat"), kMine);
  }
}

// A link to a good file that is read-only is refused for a save, and goes
// aside as what it is, not as damaged: "<name> read-only NN", by the same
// numbering and the rename that never replaces; the file it leads to is
// untouched. With every such name taken the failure says which names.
TEST(OwnCopyAsItWasTest, ALinkToAReadOnlyFileIsKeptAsideAsReadOnlyNotDamaged) {
  for (platform::OutsideFileKind kind : platform::PlayersOwnKinds()) {
    SCOPED_TRACE(static_cast<int>(kind));
    for (const bool everyNameTaken : {false, true}) {
      testsupport::TempDir dir, elsewhere;
      elsewhere.WriteFile("Mine", kMine);
      chmod((elsewhere / "Mine").c_str(), 0444);
      const std::string file = dir / "Mine";
      fs::create_symlink(elsewhere / "Mine", file);
      if (everyNameTaken) {
        for (int number = 0; number < 100; ++number) {
          char name[32];
          std::snprintf(name, sizeof name, "Mine read-only %02d", number);
          dir.WriteFile(name, "taken");
        }
      }
      const platform::OwnSaveWay way = platform::ClearWayForOwnSave(kind, file);
      EXPECT_EQ(way.refusal, "the file it links to is read-only");
      EXPECT_EQ(way.clear, !everyNameTaken);
      EXPECT_EQ(way.aside.read_only, true);
      if (everyNameTaken) {
        EXPECT_EQ(way.aside.failure, "every name from \"Mine read-only 00\" to 99 is taken");
        EXPECT_TRUE(fs::is_symlink(file));
      } else {
        EXPECT_EQ(way.aside.name, dir / "Mine read-only 00");
        EXPECT_TRUE(fs::is_symlink(way.aside.name)) << "the link itself, moved";
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        EXPECT_FALSE(fs::exists(dir / "Mine damaged 00"));
      }
      EXPECT_EQ(ReadWhole(elsewhere / "Mine"), kMine);
    }
  }
}

// A forced end (a second signal) while the copy is made: the error output
// names the copy and says the file beside it is unchanged; the copy's
// temporary, left by the ended process, goes at the next start's sweep.
TEST(OwnCopyAsItWasDeathTest, ACopyCutShortByAForcedEndIsNamedAndSweptAtTheNextStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs the test again: a folder both find by the same name.
  static std::string s_folder;
  s_folder = (fs::current_path() / "copy_cut_short").string();
  fs::remove_all(s_folder);
  fs::create_directories(s_folder);
  const std::string file = s_folder + "/Stats.dat";
  {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(kMine.data(), 1, kMine.size(), out);
    std::fclose(out);
  }
  EXPECT_EXIT(
      {
        platform::WatchEndSignals();
        raise(SIGTERM);
        platform::NoteEndUnderWay();
        // Written and flushed, about to take its name: the second signal.
        platform::SetBeforeMoveAsideRenameForTesting([](const std::string&) {
          raise(SIGTERM);
          std::this_thread::sleep_for(std::chrono::minutes(10));
        });
        platform::KeepOwnFileAsItWas(s_folder + "/Stats.dat");
        std::exit(0);
      },
      testing::ExitedWithCode(128 + SIGTERM),
      "the end asked by SIGTERM was forced by a second SIGTERM: its saves at exit were cut short; \".*/"
      "Stats.dat as it was\" was being copied from the file beside it and is not kept; that file is unchanged");
  EXPECT_EQ(ReadWhole(file), kMine);
  std::vector<std::string> left = Names(s_folder);
  ASSERT_EQ(left.size(), 2u) << ::testing::PrintToString(left);
  EXPECT_EQ(left[0].rfind(".Stats.dat as it was.~", 0), 0u) << left[0];
  EXPECT_EQ(platform::RemoveSaveLeftovers(s_folder, false), 1);
  EXPECT_EQ(Names(s_folder), std::vector<std::string>{"Stats.dat"});
  fs::remove_all(s_folder);
}

}  // namespace
