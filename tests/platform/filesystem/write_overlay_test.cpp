// The write overlay: a game folder that is read and a user's folder that
// takes every change, seen as one tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/filesystem/fs.h"
#include "platform/filesystem/outside_files.h"
#include "platform/host/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::vector<platform::FolderEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.name);
  return out;
}

std::string ReadAll(std::string_view path) {
  platform::File f = platform::OpenFile(path, platform::OpenMode::Read);
  std::string out;
  char buf[64];
  while (size_t n = f.Read(buf, sizeof buf)) out.append(buf, n);
  return out;
}

bool Save(std::string_view path, const std::string& bytes) {
  return platform::ReplaceFileContents(path, bytes.data(), bytes.size());
}

// The installed game: a lower folder holding a data tree, the user's upper
// folder (not made yet), and the lower folder as the current one, as at
// start-up.
class WriteOverlay : public testing::Test {
 protected:
  void SetUp() override {
    root_.WriteFile("game/Data/Resources/Ball.txt", "lower ball");
    root_.WriteFile("game/Data/Resources/Ship.txt", "lower ship");
    root_.WriteFile("game/Data/Cache/readme", "caches");
    root_.WriteFile("game/Settings.ini", "[Options]\r\n");
    lower_ = root_ / "game";
    upper_ = root_ / "home/.local/share/Tessaline";
    old_folder_ = platform::CurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(lower_));
    ASSERT_TRUE(platform::SetWriteOverlay(lower_, upper_));
  }
  void TearDown() override {
    platform::ClearWriteOverlay();
    platform::SetCurrentFolder(old_folder_);
  }

  testsupport::TempDir root_;
  std::string lower_, upper_, old_folder_;
};

TEST_F(WriteOverlay, ChangesLandInTheUpperFolderSpelledAsTheLowerOne) {
  EXPECT_EQ(platform::WriteOverlayFolder(), upper_);
  EXPECT_TRUE(fs::is_directory(upper_));  // made with its parents

  // A save through a relative path in another letter case, and a create
  // below a folder only the lower tree has.
  ASSERT_TRUE(Save("data/resources/BALL.txt", "upper ball"));
  platform::File created = platform::OpenFile("Data/Cache/Frames.frm", platform::OpenMode::Create);
  ASSERT_TRUE(created.IsOpen());
  created.Write("frm", 3);
  ASSERT_TRUE(created.Close());

  EXPECT_EQ(root_.ReadFile("home/.local/share/Tessaline/Data/Resources/Ball.txt"), "upper ball");
  EXPECT_EQ(root_.ReadFile("home/.local/share/Tessaline/Data/Cache/Frames.frm"), "frm");
  // The lower tree is as it was, and no "data" beside "Data" appeared.
  EXPECT_EQ(root_.ReadFile("game/Data/Resources/Ball.txt"), "lower ball");
  EXPECT_FALSE(root_.Exists("game/Data/Cache/Frames.frm"));
  EXPECT_EQ(fs::directory_iterator(upper_)->path().filename(), "Data");

  // Reads take the upper copy where there is one, by any path to it.
  EXPECT_EQ(ReadAll("Data/Resources/Ball.txt"), "upper ball");
  EXPECT_EQ(ReadAll(lower_ + "/Data/./Cache/../Resources/ball.TXT"), "upper ball");
  EXPECT_EQ(ReadAll("Data/Resources/Ship.txt"), "lower ship");
  EXPECT_EQ(platform::ResolvePath("Data/Resources/ball.txt"), upper_ + "/Data/Resources/Ball.txt");
  EXPECT_EQ(platform::ResolvePath("Data/Resources/ship.txt"), "Data/Resources/Ship.txt");
  platform::FileInfo info;
  ASSERT_TRUE(platform::GetFileInfo("Data/Resources/Ball.txt", &info));
  EXPECT_EQ(info.size, 10u);

  // A listing holds both trees' names once each, in listing order.
  EXPECT_EQ(Names(platform::FindFiles("Data/Resources/*.txt")), (std::vector<std::string>{"Ball.txt", "Ship.txt"}));
  EXPECT_EQ(Names(platform::FindFiles("Data\\Cache\\*")), (std::vector<std::string>{"Frames.frm", "readme"}));
  EXPECT_EQ(Names(platform::FindFiles("Data/*.")), (std::vector<std::string>{"Cache", "Resources"}));
}

TEST_F(WriteOverlay, UpdatesCopyTheLowerFileUpFirst) {
  struct stat lower_stat {};
  ASSERT_EQ(stat((lower_ + "/Settings.ini").c_str(), &lower_stat), 0);
  {
    platform::File f = platform::OpenFile("Settings.ini", platform::OpenMode::Append);
    ASSERT_TRUE(f.IsOpen());
    f.Write("Key=1\r\n", 7);
    ASSERT_TRUE(f.Close());
  }
  EXPECT_EQ(root_.ReadFile("home/.local/share/Tessaline/Settings.ini"), "[Options]\r\nKey=1\r\n");
  EXPECT_EQ(root_.ReadFile("game/Settings.ini"), "[Options]\r\n");

  // A mode change on a lower file copies it up with its bytes, mode and
  // time, then changes the copy.
  ASSERT_EQ(chmod((lower_ + "/Data/Resources/Ship.txt").c_str(), 0444), 0);
  ASSERT_EQ(stat((lower_ + "/Data/Resources/Ship.txt").c_str(), &lower_stat), 0);
  EXPECT_TRUE(platform::IsReadOnly("Data/Resources/Ship.txt"));
  ASSERT_TRUE(platform::SetReadOnly("Data/Resources/Ship.txt", false));
  EXPECT_FALSE(platform::IsReadOnly("Data/Resources/Ship.txt"));
  struct stat upper_stat {};
  ASSERT_EQ(stat((upper_ + "/Data/Resources/Ship.txt").c_str(), &upper_stat), 0);
  EXPECT_EQ(upper_stat.st_mode & 0777, 0644u);
  EXPECT_EQ(upper_stat.st_mtim.tv_sec, lower_stat.st_mtim.tv_sec);
  EXPECT_EQ(upper_stat.st_mtim.tv_nsec, lower_stat.st_mtim.tv_nsec);
  EXPECT_EQ(root_.ReadFile("home/.local/share/Tessaline/Data/Resources/Ship.txt"), "lower ship");
  EXPECT_EQ(stat((lower_ + "/Data/Resources/Ship.txt").c_str(), &lower_stat), 0);
  EXPECT_EQ(lower_stat.st_mode & 0777, 0444u);
}

TEST_F(WriteOverlay, NamesOnlyTheLowerFolderHoldsCannotBeRemovedOrRenamed) {
  EXPECT_FALSE(platform::RemoveFile("Data/Resources/Ship.txt"));
  EXPECT_FALSE(platform::RenamePath("Data/Resources/Ship.txt", "Data/Resources/Boat.txt"));
  EXPECT_FALSE(platform::RemoveFolder("Data/Cache"));
  EXPECT_FALSE(platform::MakeFolder("data/cache"));  // exists below
  EXPECT_TRUE(root_.Exists("game/Data/Resources/Ship.txt"));

  // Upper copies can: a new folder, a file saved into it and renamed, then
  // removed with its folder.
  ASSERT_TRUE(platform::MakeFolder("Data/Rounds"));
  ASSERT_TRUE(Save("Data/Rounds/Mine.txt", "round"));
  ASSERT_TRUE(platform::RenamePath("Data/Rounds/Mine.txt", "Data/Rounds/Yours.txt"));
  EXPECT_EQ(root_.ReadFile("home/.local/share/Tessaline/Data/Rounds/Yours.txt"), "round");
  EXPECT_TRUE(platform::IsFolder("Data/Rounds"));
  EXPECT_TRUE(platform::RemoveFile("Data/Rounds/Yours.txt"));
  EXPECT_TRUE(platform::RemoveFolder("Data/Rounds"));
  EXPECT_FALSE(platform::PathExists("Data/Rounds"));

  // A name that exists nowhere is not made by a create whose folder is
  // missing in both trees.
  EXPECT_FALSE(platform::OpenFile("Data/Nowhere/x.txt", platform::OpenMode::Create).IsOpen());
  EXPECT_FALSE(fs::exists(upper_ + "/Data/Nowhere"));
}

TEST_F(WriteOverlay, PathsOutsideTheLowerFolderAreUsedAsGiven) {
  testsupport::TempDir elsewhere;
  ASSERT_TRUE(Save(elsewhere / "out.txt", "out"));
  EXPECT_EQ(elsewhere.ReadFile("out.txt"), "out");
  // "game-2" only starts like the lower folder's name.
  ASSERT_TRUE(fs::create_directory(root_ / "game-2"));
  ASSERT_TRUE(Save("../game-2/x.txt", "beside"));
  EXPECT_EQ(root_.ReadFile("game-2/x.txt"), "beside");
  EXPECT_FALSE(fs::exists(upper_ + "/x.txt"));

  platform::ClearWriteOverlay();
  EXPECT_EQ(platform::WriteOverlayFolder(), "");
  ASSERT_TRUE(Save("Data/Resources/Ball.txt", "written in place"));
  EXPECT_EQ(root_.ReadFile("game/Data/Resources/Ball.txt"), "written in place");
}

// What stands at a name of a kind and is no file to read (a folder, a link
// to a folder, a link to nothing, a loop of links) is found in the player's
// folder alone, never followed nor descended into; files and pipes are left
// to FindFiles. Without the overlay the game's folder is the player's.
TEST_F(WriteOverlay, EntriesThatAreNoFilesAreFoundInThePlayersFolderAlone) {
  const fs::path upper_rounds = fs::path(upper_) / "Rounds";
  const fs::path lower_rounds = fs::path(lower_) / "Rounds";
  fs::create_directories(upper_rounds / "Folder.Set" / "Inner.Set");
  fs::create_directory_symlink(upper_rounds / "Folder.Set", upper_rounds / "Linked Folder.Set");
  fs::create_symlink(upper_rounds / "nowhere", upper_rounds / "Gone.Set");
  fs::create_symlink("Loop.Set", upper_rounds / "Loop.Set");
  ASSERT_EQ(mkfifo((upper_rounds / "Pipe.Set").c_str(), 0600), 0);
  root_.WriteFile("home/.local/share/Tessaline/Rounds/Good.Set", "good");
  fs::create_directories(upper_rounds / "Other.Kind");
  fs::create_directories(lower_rounds / "Installed Folder.Set");
  fs::create_symlink(lower_rounds / "nowhere", lower_rounds / "Installed Gone.Set");

  using Names = std::vector<std::string>;
  EXPECT_EQ(platform::FindEntriesThatAreNoFiles("./Rounds/*.Set"),
            (Names{"./Rounds/Folder.Set", "./Rounds/Gone.Set", "./Rounds/Linked Folder.Set", "./Rounds/Loop.Set"}));
  EXPECT_TRUE(platform::FindEntriesThatAreNoFiles("./Missing/*.Set").empty());
  platform::ClearWriteOverlay();
  EXPECT_EQ(platform::FindEntriesThatAreNoFiles("./Rounds/*.Set"),
            (Names{"./Rounds/Installed Folder.Set", "./Rounds/Installed Gone.Set"}));
}

TEST_F(WriteOverlay, RefusesFoldersThatAreRelativeOrNest) {
  EXPECT_FALSE(platform::SetWriteOverlay("game", upper_));
  EXPECT_FALSE(platform::SetWriteOverlay(lower_, "upper"));
  EXPECT_FALSE(platform::SetWriteOverlay(lower_, lower_ + "/Data/user"));
  EXPECT_FALSE(platform::SetWriteOverlay(lower_ + "/Data", lower_));
  EXPECT_FALSE(platform::SetWriteOverlay(lower_, lower_ + "/"));
  EXPECT_EQ(platform::WriteOverlayFolder(), "");
  // An upper folder that cannot be made: a file stands in its way.
  root_.WriteFile("blocked", "");
  EXPECT_FALSE(platform::SetWriteOverlay(lower_, root_ / "blocked/user"));
  EXPECT_EQ(platform::WriteOverlayFolder(), "");
}

// ---- Leftovers of saves cut short --------------------------------------------

// A process id that is surely not running: a child that has ended and been
// reaped.
int EndedProcessId() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

TEST(SaveLeftovers, OnlyHiddenSaveFilesOfEndedProcessesGo) {
  testsupport::TempDir dir;
  const std::string dead = std::to_string(EndedProcessId());
  const std::string alive = std::to_string(getpid());
  struct Row {
    const char* where;
    std::string name;
    bool removed;
  };
  const std::vector<Row> rows = {
      {"", ".Stats.dat.~" + dead + "-0.tmp", true},
      {"", ".save.~" + dead + "-12.tmp", true},
      {"Data/Cache", ".Ball.frm.~" + dead + "-3.tmp", true},
      {"", ".Stats.dat.~" + alive + "-0.tmp", false},  // a save under way
      {"", "Stats.dat.~" + dead + "-0.tmp", false},    // not hidden
      {"", ".Stats.dat.~" + dead + "-0.tmp.keep", false},
      {"", ".Stats.dat.~x" + dead + "-0.tmp", false},
      {"", ".Stats.dat.~" + dead + ".tmp", false},
      {"", ".~" + dead + "-0.tmp", false},  // no name before the mark
      {"", "Stats.dat", false},
  };
  for (const Row& r : rows) dir.WriteFile(std::string(r.where) + (*r.where ? "/" : "") + r.name, "");
  // A link to a folder elsewhere is not followed.
  testsupport::TempDir elsewhere;
  elsewhere.WriteFile(".x.~" + dead + "-0.tmp", "");
  ASSERT_EQ(symlink(elsewhere.path().c_str(), (dir / "Link").c_str()), 0);

  EXPECT_EQ(platform::RemoveSaveLeftovers(dir.path(), false), 2);
  EXPECT_TRUE(dir.Exists("Data/Cache/.Ball.frm.~" + dead + "-3.tmp"));  // sub-folders only when asked
  EXPECT_EQ(platform::RemoveSaveLeftovers(dir.path(), true), 1);
  for (const Row& r : rows)
    EXPECT_EQ(dir.Exists(std::string(r.where) + (*r.where ? "/" : "") + r.name), !r.removed) << r.name;
  EXPECT_TRUE(elsewhere.Exists(".x.~" + dead + "-0.tmp"));
}

}  // namespace
