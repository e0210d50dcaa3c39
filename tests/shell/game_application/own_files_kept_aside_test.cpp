// A file of the player's own that does not read, or an entry at its name
// that is no plain file, in the player's data folder laid over the game's
// (as over an installed game), through the real start-up on the null
// back-end: "Stats.dat" as each hostile kind (cut, random bytes, no bytes,
// a pipe, a folder, a link to nothing, a loop of links, a link to
// /dev/zero, a link to /proc/self/pagemap, a file past the size limit).
// For each: the start moves it aside under a name that says so ("Stats.dat
// damaged 00"), kept as it was, and tells the player once, in one box,
// where it went; two games played to their game over are saved, and a new
// start reads both of them back from "Stats.dat". No save says it failed.
// The settings file, the editor's ini file and a round set of the player's
// own as the same kinds: moved aside likewise (the settings files at their
// first save, a set by the start's enumeration), told once, and the
// settings changes and the editor's saves land and are read back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "foundation/system/settings.h"
#include "objects/object_files/save_hooks.h"
#include "platform/filesystem/fs.h"
#include "platform/filesystem/profile.h"
#include "platform/null/null_backend.h"
#include "shell/stats/stats.h"
#include "tests/shell/game_application/application_fixture.h"
#include "tests/shell/game_application/own_round_sets_fixture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_dir.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"

namespace gameapp {
namespace {

namespace fs = std::filesystem;

enum class Hostile {
  kCut,
  kRandomBytes,
  kZeroBytes,
  kPipe,
  kFolder,
  kLinkToNothing,
  kLinkLoop,
  kLinkToDevZero,
  kLinkToPagemap,
  kPastLimit,
};

const char* HostileName(Hostile kind) {
  switch (kind) {
    case Hostile::kCut: return "Cut";
    case Hostile::kRandomBytes: return "RandomBytes";
    case Hostile::kZeroBytes: return "ZeroBytes";
    case Hostile::kPipe: return "Pipe";
    case Hostile::kFolder: return "Folder";
    case Hostile::kLinkToNothing: return "LinkToNothing";
    case Hostile::kLinkLoop: return "LinkLoop";
    case Hostile::kLinkToDevZero: return "LinkToDevZero";
    case Hostile::kLinkToPagemap: return "LinkToPagemap";
    case Hostile::kPastLimit: return "PastLimit";
  }
  return "";
}

constexpr char kGoodStats[] =
    "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tPlayer=CPlayerStats\r\n\t\t{\r\n"
    "\t\t\tName=Alice\r\n\t\t}\r\n\t}\r\n\tCurrent Player=0\r\n}\r\n";

// Puts the hostile entry at `file`.
void Put(const fs::path& file, Hostile kind) {
  fs::create_directories(file.parent_path());
  auto write = [&](const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; };
  switch (kind) {
    case Hostile::kCut:
      write(std::string(kGoodStats).substr(0, sizeof kGoodStats / 2));
      return;
    case Hostile::kRandomBytes: {
      std::mt19937 random(141);
      std::string bytes(600, '\0');
      for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
      write(bytes);
      return;
    }
    case Hostile::kZeroBytes:
      write("");
      return;
    case Hostile::kPipe:
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
      return;
    case Hostile::kFolder:
      fs::create_directories(file / "inside");
      return;
    case Hostile::kLinkToNothing:
      fs::create_symlink(file.parent_path() / "nowhere at all", file);
      return;
    case Hostile::kLinkLoop:
      fs::create_symlink(file.filename().string() + " loop", file);
      fs::create_symlink(file.filename(), file.parent_path() / (file.filename().string() + " loop"));
      return;
    case Hostile::kLinkToDevZero:
      fs::create_symlink("/dev/zero", file);
      return;
    case Hostile::kLinkToPagemap:
      fs::create_symlink("/proc/self/pagemap", file);
      return;
    case Hostile::kPastLimit:
      write(kGoodStats);
      fs::resize_file(file, 65 * 1024 * 1024);
      return;
  }
}

// What stands at a path, as a comparable description.
std::string Snapshot(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error || !fs::exists(status)) return "nothing";
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
  if (fs::is_directory(status)) {
    std::string text = "folder holding";
    for (const fs::directory_entry& entry : fs::directory_iterator(path)) text += " " + entry.path().filename().string();
    return text;
  }
  if (fs::is_fifo(status)) return "pipe";
  if (fs::file_size(path) > 1024 * 1024) return "file of " + std::to_string(fs::file_size(path)) + " bytes";
  std::ifstream in(path, std::ios::binary);
  return "file: " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OwnFilesKeptAsideTest : public GameApplicationTest, public testing::WithParamInterface<Hostile> {
 protected:
  OwnFilesKeptAsideTest() { m_DelayStart = true; }
  void TearDown() override {
    GameApplicationTest::TearDown();
    platform::ClearWriteOverlay();
    if (m_SavedConfigHome) {
      if (m_SavedConfigHome->empty())
        unsetenv("XDG_CONFIG_HOME");
      else
        setenv("XDG_CONFIG_HOME", m_SavedConfigHome->c_str(), 1);
    }
    testsupport::DropGameplayWorld();
  }

  // The boxes in front, each as one line.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (CJWindow* w = m_App->GetScreenWindow()->GetFirstChild(); w; w = w->GetNextSibling()) {
      if (auto* box = dynamic_cast<CJMessageBox*>(w))
        boxes.push_back(std::string(box->GetText()) + ": " + Unwrapped(box->GetLabel()->GetText()));
    }
    return boxes;
  }

  // A fresh world, the settings in a folder of the test's own, and the
  // player's folder laid over the game's.
  void LayThePlayersFolderOver() {
    testsupport::RenewGameplayWorld();
    const char* home = std::getenv("XDG_CONFIG_HOME");
    m_SavedConfigHome = home ? home : "";
    setenv("XDG_CONFIG_HOME", m_Config.path().c_str(), 1);
    ASSERT_TRUE(platform::SetWriteOverlay(m_Game.path(), m_Player.path()));
  }

  // Starts the game to its main menu, hung after 120 s (`over` names what
  // lies in the player's folder); what it said on the error output.
  std::string StartOver(const std::string& over) {
    testsupport::HangGuard guard(std::chrono::seconds(120), "the start over " + over);
    testing::internal::CaptureStderr();
    StartWithWindows();
    Step(10);
    DrawFrame();
    return testing::internal::GetCapturedStderr();
  }

  testsupport::TempDir m_Player;
  testsupport::TempDir m_Config;
  std::optional<std::string> m_SavedConfigHome;
};

TEST_P(OwnFilesKeptAsideTest, StatisticsAreMovedAsideToldOnceAndTheGamesAreSaved) {
  const Hostile kind = GetParam();
  LayThePlayersFolderOver();
  if (HasFatalFailure()) return;
  const fs::path file = fs::path(m_Player.path()) / "Stats.dat";
  const fs::path aside = fs::path(m_Player.path()) / "Stats.dat damaged 00";
  Put(file, kind);
  if (HasFatalFailure()) return;
  const std::string before = Snapshot(file);

  const std::string told = StartOver(std::string("a hostile \"Stats.dat\": ") + HostileName(kind));
  ASSERT_NE(m_App, nullptr);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);

  // Moved aside as it was, and the player told once where it went.
  EXPECT_EQ(Snapshot(aside), before) << told;
  int boxes = 0;
  for (const std::string& box : Boxes()) {
    if (box.find("Stats.dat") == std::string::npos) continue;
    ++boxes;
    EXPECT_NE(box.find("\"Stats.dat damaged 00\""), std::string::npos) << box;
  }
  EXPECT_EQ(boxes, 1) << told;
  EXPECT_EQ(told.find("Too many levels"), std::string::npos) << told;

  // Two games to their game over, each saved.
  testing::internal::CaptureStderr();
  for (int game = 0; game < 2; ++game) {
    EXPECT_TRUE(RecordFinishedGame(SaveFailureNotice::kCallerTells)) << "game " << game;
    EXPECT_FALSE(DidLastStatsSaveFail()) << GetStatsNotSavedText().GetText();
  }
  FinishStatsSaves();
  const std::string saving = testing::internal::GetCapturedStderr();
  EXPECT_EQ(saving.find("could not be saved"), std::string::npos) << saving;

  // A new start reads them back, and the entry aside is still as it was.
  CStats again;
  ASSERT_TRUE(LoadStatsFile(again, kStatsFileName)) << Snapshot(file);
  EXPECT_EQ(again.m_AllPlayersTotals.m_GamesFinished, 2);
  EXPECT_EQ(Snapshot(aside), before);
}

// The settings file and the editor's ini file as each kind: what does not
// read as settings is moved aside as it was at the first save to it
// ("<name> damaged 00"), the player told once where it went, and the saves
// land: a fresh read of the file has the last one. What reads as settings
// (cut, random bytes, no bytes: an ini file takes any lines) is used and
// kept at its name. The settings change as the options do; the editor's ini
// as the editor saves a window's place when it closes it.
TEST_P(OwnFilesKeptAsideTest, SettingsFilesAreMovedAsideAtTheirFirstSaveAndTheChangeIsKept) {
  const Hostile kind = GetParam();
  const bool reads = kind == Hostile::kCut || kind == Hostile::kRandomBytes || kind == Hostile::kZeroBytes;
  LayThePlayersFolderOver();
  if (HasFatalFailure()) return;
  struct IniFile {
    const char* name;
    fs::path file;
    std::string before;
  };
  IniFile files[] = {
      {"Caskwel TessalineCD.INI", fs::path(m_Config.path()) / "Caskwel Tessaline" / "Caskwel TessalineCD.INI", ""},
      {"Caskwel Editor.ini", fs::path(m_Player.path()) / "Caskwel Editor.ini", ""},
  };
  for (IniFile& ini : files) {
    Put(ini.file, kind);
    if (HasFatalFailure()) return;
    ini.before = Snapshot(ini.file);
  }

  platform::TakeCapturedBoxes();
  std::string told = StartOver(std::string("hostile settings files: ") + HostileName(kind));
  ASSERT_NE(m_App, nullptr);
  ASSERT_EQ(platform::ProfileFilePath(GetSettingsFile().GetText()), files[0].file.string());
  // The editor's ini in the game's folder, which the player's is laid over.
  ASSERT_NE(CJWindow::GetPlacementFileName(), nullptr);
  ASSERT_STREQ(CJWindow::GetPlacementFileName(), ".\\Caskwel Editor.ini");

  // Three settings changes and two places of a window saved; the last of
  // each kept.
  CJWindow* window = m_App->GetScreenWindow()->GetFirstChild();
  ASSERT_NE(window, nullptr);
  testing::internal::CaptureStderr();
  const int32_t level = m_App->GetBackgroundDetailLevel() == 1 ? 2 : 1;
  m_App->SetBackgroundDetailLevel(level);
  m_App->SetBackgroundDetailLevel(level == 1 ? 2 : 1);
  m_App->SetBackgroundDetailLevel(level);
  window->MoveTo(30, 40);
  window->SavePlacement("Kept Aside Window", false);
  window->MoveTo(37, 41);
  window->SavePlacement("Kept Aside Window", false);
  Step(2);
  DrawFrame();
  told += testing::internal::GetCapturedStderr();

  // The settings' boxes are the system's (the settings layer is below the
  // game's windows).
  const std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  for (const IniFile& ini : files) {
    SCOPED_TRACE(ini.name);
    int named = 0;
    for (const platform::CapturedBox& box : boxes) {
      if (box.caption != "Settings" || box.text.find(ini.name) == std::string::npos) continue;
      ++named;
      EXPECT_NE(box.text.find("It is kept as \"" + std::string(ini.name) + " damaged 00\""), std::string::npos)
          << box.text;
      EXPECT_EQ(box.text.find("not saved"), std::string::npos) << box.text;
    }
    EXPECT_EQ(named, reads ? 0 : 1) << told;
    EXPECT_EQ(Snapshot(ini.file.string() + " damaged 00"), reads ? std::string("nothing") : ini.before) << told;
    EXPECT_EQ(Snapshot(ini.file.string() + " damaged 01"), "nothing");
  }
  EXPECT_EQ(told.find("could not be saved"), std::string::npos) << told;
  EXPECT_EQ(told.find("Too many levels"), std::string::npos) << told;
  EXPECT_EQ(ReadIniInt(GetSettingsFile().GetText(), GetSettingsSection().GetText(), "Background Detail Level", -1),
            level)
      << Snapshot(files[0].file);
  EXPECT_EQ(ReadIniInt(CJWindow::GetPlacementFileName(), "Kept Aside Window", "Position X", -1), 37)
      << Snapshot(files[1].file);
  EXPECT_EQ(ReadIniInt(CJWindow::GetPlacementFileName(), "Kept Aside Window", "Position Y", -1), 41)
      << Snapshot(files[1].file);
}

// A round set of the player's own as each kind (a folder, a link to nothing
// and a loop of links at a set's name are met by the lists too, never
// descended into nor followed): the start's enumeration moves it aside as
// it was ("Mine.VantorelKV damaged 00", no longer a set's name), names it
// once in the box with where it is kept, and nothing stays at its name. The
// editor then makes a set of that name and saves an edit of its first
// round; the lists made again at a new start list it, its round holds the
// edit, and the entry aside is as it was.
TEST_P(OwnFilesKeptAsideTest, RoundSetsAreMovedAsideToldOnceAndAnEditorSaveAtTheirNameLands) {
  const Hostile kind = GetParam();
  LayThePlayersFolderOver();
  if (HasFatalFailure()) return;
  const fs::path file = fs::path(m_Player.path()) / "Rounds" / "Mine.VantorelKV";
  const fs::path aside = file.string() + " damaged 00";
  Put(file, kind);
  if (HasFatalFailure()) return;
  const std::string before = Snapshot(file);

  std::string told = StartOver(std::string("a hostile round set: ") + HostileName(kind));
  ASSERT_NE(m_App, nullptr);
  EXPECT_EQ(Snapshot(aside), before) << told;
  EXPECT_EQ(Snapshot(file), "nothing") << told;
  int boxes = 0;
  for (const std::string& box : Boxes()) {
    if (box.find("Mine.VantorelKV") == std::string::npos) continue;
    ++boxes;
    EXPECT_NE(box.find("it is kept as \"Mine.VantorelKV damaged 00\""), std::string::npos) << box;
    EXPECT_EQ(box.find("it is not there"), std::string::npos) << box;
  }
  EXPECT_EQ(boxes, 1) << told;
  EXPECT_EQ(GetRoundSetList().VirtualArray_Find("./Rounds/Mine"), -1);

  // The editor's new set at the name, and an edit of its first round saved
  // as the editor commits a round (the error output is taken back before
  // any check may end the test).
  testing::internal::CaptureStderr();
  platform::TakeCapturedBoxes();
  const bool made = CreateUserRoundSetFile(CString("./Rounds/Mine.VantorelKV"));
  const int32_t index = GetRoundSetList().VirtualArray_Find("./Rounds/Mine");
  CRoundSet* set = made && index >= 0 ? GetRoundSetList().GetItem(index) : nullptr;
  bool saved = false;
  if (set != nullptr && set->GetRoundCount() > 0) {
    set->GetRound(0)->m_Notes[0] = "the player's edit";
    saved = SaveObjectOrSay(set->GetRoundOwner(0));
  }
  told = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(made) << Snapshot(file) << "\n" << told;
  ASSERT_NE(set, nullptr) << told;
  EXPECT_TRUE(saved) << told;
  EXPECT_TRUE(platform::TakeCapturedBoxes().empty()) << told;

  // The lists made again, as at a new start: the set is there with the
  // edit, the entry aside as it was, and nothing told of the set again.
  testing::internal::CaptureStderr();
  GetRoundSetList().Setup("Round Sets", "Resources", 0);
  const int32_t listed = GetRoundSetList().VirtualArray_Find("./Rounds/Mine");
  CRoundSet* again = listed >= 0 ? GetRoundSetList().GetItem(listed) : nullptr;
  told = testing::internal::GetCapturedStderr();
  ASSERT_GE(listed, 0) << Snapshot(file) << "\n" << told;
  ASSERT_NE(again, nullptr) << told;
  ASSERT_GT(again->GetRoundCount(), 0u);
  EXPECT_STREQ(again->GetRound(0)->m_Notes[0].GetText(), "the player's edit");
  EXPECT_EQ(told.find("Mine.VantorelKV"), std::string::npos) << told;
  EXPECT_TRUE(TakeUnreadableRoundSetReports().empty());
  EXPECT_EQ(Snapshot(aside), before);
  EXPECT_EQ(Snapshot(file.string() + " damaged 01"), "nothing");
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, OwnFilesKeptAsideTest,
    testing::Values(Hostile::kCut, Hostile::kRandomBytes, Hostile::kZeroBytes, Hostile::kPipe, Hostile::kFolder,
                    Hostile::kLinkToNothing, Hostile::kLinkLoop, Hostile::kLinkToDevZero, Hostile::kLinkToPagemap,
                    Hostile::kPastLimit),
    [](const testing::TestParamInfo<Hostile>& info) { return std::string(HostileName(info.param)); });

}  // namespace
}  // namespace gameapp
