// Player's files that do not read, in the running game over the assembled
// game folder:
//   - pipes and devices: a pipe without a writer and links to devices in
//     "Rounds/" under round-set names, and a pipe named "Stats.dat". The
//     start neither waits on them nor reads them: each set is named as one
//     that does not read, the statistics start anew and are never saved
//     over the pipe, and every one of them is left as it was;
//   - forty damaged sets: the box that names them fits the 800 x 600
//     screen, naming as many as fit, each whole, and how many more.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "shell/round_windows/round_set_window.h"
#include "shell/stats/stats.h"
#include "tests/shell/game_application/application_fixture.h"
#include "tests/shell/game_application/own_round_sets_fixture.h"
#include "tests/support/hang_guard.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"

namespace gameapp {
namespace {

namespace fs = std::filesystem;

class PlayerFilesNotReadTest : public GameApplicationTest {
 protected:
  PlayerFilesNotReadTest() { m_DelayStart = true; }
  void TearDown() override {
    GameApplicationTest::TearDown();
    testsupport::DropGameplayWorld();
  }

  // The message boxes in front, by title, each as one line.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (CJWindow* w = m_App->GetScreenWindow()->GetFirstChild(); w; w = w->GetNextSibling()) {
      if (auto* box = dynamic_cast<CJMessageBox*>(w))
        boxes.push_back(std::string(box->GetText()) + ": " + Unwrapped(box->GetLabel()->GetText()));
    }
    return boxes;
  }
};

}  // namespace

TEST_F(PlayerFilesNotReadTest, PipesAndDevicesAreNamedNotWaitedOnAndKept) {
  testsupport::RenewGameplayWorld();
  m_Game.WriteFile("Rounds/Good.VantorelKV", OwnRoundSet(3));
  const fs::path game(m_Game.path());
  ASSERT_EQ(mkfifo((game / "Rounds/Pipe.VantorelKV").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", game / "Rounds/Zero.VantorelKV");
  fs::create_symlink("/dev/null", game / "Rounds/Null.VantorelKV");
  ASSERT_EQ(mkfifo((game / "Stats.dat").c_str(), 0600), 0);

  std::string told;
  {
    testsupport::HangGuard guard(std::chrono::seconds(120), "the start over pipes and devices in the player's files");
    testing::internal::CaptureStderr();
    StartWithWindows();
    Step(10);
    told = testing::internal::GetCapturedStderr();
  }

  // Each set named once, on the error output and in the box, with why.
  std::string named, statistics;
  for (const std::string& box : Boxes()) {
    if (box.rfind("Round Set Not Read: ", 0) == 0) named = box;
    if (box.rfind("Statistics: ", 0) == 0) statistics = box;
  }
  for (const char* set : {"Pipe", "Zero", "Null"}) {
    const std::string line =
        std::string("./Rounds/") + set + ".VantorelKV: cannot be read: it is not a plain file (a pipe or a device)";
    EXPECT_NE(named.find(line), std::string::npos) << named;
    EXPECT_NE(told.find(line + "\n"), std::string::npos) << told;
    EXPECT_EQ(told.find(line), told.rfind(line)) << told;
  }
  EXPECT_EQ(named.find("Good"), std::string::npos) << named;
  EXPECT_EQ(GetRoundSetList().VirtualArray_Find("./Rounds/Pipe"), -1);

  // The statistics start anew, the player is told they are not saved, and
  // a save leaves the pipe as it is.
  EXPECT_NE(told.find("Stats.dat: the statistics are not read: it is not a plain file (a pipe or a device)"),
            std::string::npos)
      << told;
  EXPECT_NE(statistics.find("they are not saved until it is moved away or put right"), std::string::npos)
      << statistics;
  EXPECT_EQ(GetStats().GetPlayerCount(), 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveStats(SaveFailureNotice::kCallerTells));
  testing::internal::GetCapturedStderr();

  EXPECT_TRUE(fs::is_fifo(game / "Stats.dat"));
  EXPECT_FALSE(fs::exists(game / "Stats.dat damaged 00"));
  EXPECT_TRUE(fs::is_fifo(game / "Rounds/Pipe.VantorelKV"));
  EXPECT_TRUE(fs::is_symlink(game / "Rounds/Zero.VantorelKV"));
  EXPECT_TRUE(fs::is_symlink(game / "Rounds/Null.VantorelKV"));
}

TEST_F(PlayerFilesNotReadTest, FortySetsThatDoNotReadAreNamedInABoxThatFitsTheScreen) {
  testsupport::RenewGameplayWorld();
  const std::string whole = OwnRoundSet(3);
  const std::string cut = whole.substr(0, whole.rfind("\t}\r\n"));
  std::vector<std::string> problems;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "Rounds/Cut " + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".VantorelKV";
    m_Game.WriteFile(name, cut);
    problems.push_back("./" + name +
                       ": line 16: the file ends inside the block of CRoundSetUserMade: a closing \"}\" is missing");
  }
  testing::internal::CaptureStderr();
  StartWithWindows();
  Step(10);
  const std::string told = testing::internal::GetCapturedStderr();
  DrawFrame();

  CJMessageBox* box = nullptr;
  for (CJWindow* w = m_App->GetScreenWindow()->GetFirstChild(); w && !box; w = w->GetNextSibling()) {
    auto* found = dynamic_cast<CJMessageBox*>(w);
    if (found && std::string(found->GetText()) == "Round Set Not Read") box = found;
  }
  ASSERT_NE(box, nullptr);
  // On the screen from its title bar to its button.
  const Rect& screen = m_App->GetScreenWindow()->GetRect();
  ASSERT_EQ(screen.Height(), 600);
  const Rect& shown = box->GetAbsoluteRect();
  EXPECT_GE(shown.top, screen.top);
  EXPECT_LE(shown.bottom, screen.bottom);
  EXPECT_LE(box->GetOkButton()->GetAbsoluteRect().bottom, screen.bottom);

  // The first sets, each whole with its file and line, then how many more;
  // the error output names every one.
  const std::string text = Unwrapped(box->GetLabel()->GetText());
  size_t listed = 0;
  while (listed < problems.size() && text.find(problems[listed]) != std::string::npos) ++listed;
  EXPECT_GE(listed, 3u) << text;
  EXPECT_LT(listed, problems.size()) << text;
  for (size_t i = listed; i < problems.size(); ++i) {
    EXPECT_EQ(text.find(problems[i].substr(0, problems[i].find(':'))), std::string::npos) << i << ": " << text;
  }
  EXPECT_NE(text.find("... and " + std::to_string(problems.size() - listed) + " more, named on the error output."),
            std::string::npos)
      << text;
  for (const std::string& problem : problems) EXPECT_NE(told.find(problem), std::string::npos) << problem;
}

TEST_F(PlayerFilesNotReadTest, ReasonsInTheBoxAreInAPlayersWordsAndEachNamesItsFile) {
  testsupport::RenewGameplayWorld();
  // A round whose background the game does not have: its reader's report
  // is the long not-found report, written for the game's developers.
  std::string set = OwnRoundSet(2);
  const std::string round = "\t\t\tNote 1=mine\r\n";
  set.replace(set.find(round), round.size(), round + "\t\t\tBackground Type=Backgrounds/No Such Background\r\n");
  m_Game.WriteFile("Rounds/Unknown Background.VantorelKV", set);
  m_Game.WriteFile("Rounds/One Byte.VantorelKV", "C");
  m_Game.WriteFile("Rounds/Nine Bytes.VantorelKV", "CRoundSet");
  testing::internal::CaptureStderr();
  StartWithWindows();
  Step(10);
  const std::string told = testing::internal::GetCapturedStderr();

  std::string named;
  for (const std::string& box : Boxes())
    if (box.rfind("Round Set Not Read: ", 0) == 0) named = box;
  for (const char* file : {"./Rounds/Unknown Background.VantorelKV: ", "./Rounds/One Byte.VantorelKV: ",
                           "./Rounds/Nine Bytes.VantorelKV: "})
    EXPECT_NE(named.find(file), std::string::npos) << file << " in " << named;
  for (const char* developers : {"ZuruZezez", "Fatal", "possable", "doing a get"})
    EXPECT_EQ(named.find(developers), std::string::npos) << developers << " in " << named;
  // The long report is on the error output, for whoever mends the file.
  EXPECT_NE(told.find("No Such Background"), std::string::npos) << told;

  // However long a reason, the box names the file and says the rest.
  const std::vector<CString> reports = {CString(("./Rounds/Long.VantorelKV: " + std::string(5000, 'x')).c_str()),
                                        CString("./Rounds/Short.VantorelKV: cannot be read")};
  const std::string text = UnreadableRoundSetsText(reports, reports.size()).GetText();
  EXPECT_NE(text.find("./Rounds/Long.VantorelKV: xxx"), std::string::npos);
  EXPECT_NE(text.find("./Rounds/Short.VantorelKV: cannot be read"), std::string::npos);
  EXPECT_LT(text.size(), 1000u) << "each entry is bounded";
}

}  // namespace gameapp
