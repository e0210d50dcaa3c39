// Player's files that do not read, in the running game over the assembled
// game folder:
//   - pipes and devices: a pipe without a writer and links to devices in
//     "Rounds/" under round-set names, and a pipe named "Stats.dat". The
//     start neither waits on them nor reads them: each set is named as one
//     that does not read and left as it was; the statistics start anew,
//     the pipe is moved aside as it is, and the saves land;
//   - forty damaged sets: the box that names them fits the 800 x 600
//     screen, naming as many as fit, each whole, and how many more;
//   - large sets: the start reads no more of the player's sets than its
//     budget; the others are listed unread, named so, and checked when
//     loaded;
//   - sets whose file names hold letters the game's text cannot: listed
//     under the name with "?" in their place and played from their own
//     files, which the load leaves as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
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
    // Moved aside as it is, under a name that is no round set's, and the
    // name it is kept under said.
    const std::string line = std::string("./Rounds/") + set +
                             ".VantorelKV: cannot be read: it is not a plain file (a pipe or a device); it is kept "
                             "as \"" + set + ".VantorelKV damaged 00\"";
    EXPECT_NE(named.find(line), std::string::npos) << named;
    EXPECT_NE(told.find(line + "\n"), std::string::npos) << told;
    EXPECT_EQ(told.find(line), told.rfind(line)) << told;
  }
  EXPECT_EQ(named.find("Good"), std::string::npos) << named;
  EXPECT_EQ(GetRoundSetList().VirtualArray_Find("./Rounds/Pipe"), -1);

  // The statistics start anew, the pipe is moved aside as it is and the
  // player told where it went, and the saves land at "Stats.dat".
  EXPECT_NE(told.find("Stats.dat: the statistics are not read: it is not a plain file (a pipe or a device)"),
            std::string::npos)
      << told;
  EXPECT_NE(statistics.find("It is kept as \"Stats.dat damaged 00\""), std::string::npos) << statistics;
  EXPECT_EQ(GetStats().GetPlayerCount(), 1);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SaveStats(SaveFailureNotice::kCallerTells));
  testing::internal::GetCapturedStderr();

  EXPECT_TRUE(fs::is_fifo(game / "Stats.dat damaged 00"));
  EXPECT_TRUE(fs::is_regular_file(game / "Stats.dat"));
  EXPECT_TRUE(fs::is_fifo(game / "Rounds/Pipe.VantorelKV damaged 00"));
  EXPECT_EQ(fs::read_symlink(game / "Rounds/Zero.VantorelKV damaged 00"), "/dev/zero");
  EXPECT_EQ(fs::read_symlink(game / "Rounds/Null.VantorelKV damaged 00"), "/dev/null");
  EXPECT_FALSE(fs::exists(fs::symlink_status(game / "Rounds/Pipe.VantorelKV")));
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

TEST_F(PlayerFilesNotReadTest, LargeSetsPastTheStartsBudgetAreListedUnreadAndCheckedWhenLoaded) {
  testsupport::RenewGameplayWorld();
  m_Game.WriteFile("Rounds/Good.VantorelKV", OwnRoundSet(3));
  m_Game.WriteFile("Rounds/Zz Cut.VantorelKV", "C");
  const fs::path game(m_Game.path());
  // Zero bytes on a sparse file, each under the round sets' 64 MB limit:
  // no round set, but only a read can tell.
  const std::vector<std::string> large = {"Large 1", "Large 2", "Large 3"};
  for (const std::string& name : large) {
    m_Game.WriteFile("Rounds/" + name + ".VantorelKV", "");
    fs::resize_file(game / ("Rounds/" + name + ".VantorelKV"), 63 * 1024 * 1024);
  }

  testing::internal::CaptureStderr();
  StartWithWindows();
  Step(2);
  const std::string told = testing::internal::GetCapturedStderr();

  CRoundSetCatalog& sets = GetRoundSetList();
  for (const std::string& name : large) {
    SCOPED_TRACE(name);
    EXPECT_GE(sets.VirtualArray_Find(("./Rounds/" + name).c_str()), 0) << "listed";
    const std::string line = "./Rounds/" + name +
                             ".VantorelKV: not read yet: it is 63 MB, past what the game reads of round sets to list "
                             "them (16 MB in all); it is listed, and read when it is played\n";
    EXPECT_NE(told.find(line), std::string::npos) << told;
    EXPECT_EQ(told.find(line), told.rfind(line)) << "once";
  }
  // The small sets are still read: the good one listed, the cut one named.
  EXPECT_GE(sets.VirtualArray_Find("./Rounds/Good"), 0);
  EXPECT_EQ(sets.VirtualArray_Find("./Rounds/Zz Cut"), -1);
  EXPECT_NE(told.find("./Rounds/Zz Cut.VantorelKV: "), std::string::npos) << told;

  // A large set is read when it is loaded, refused then with its reason,
  // and moved aside as it is.
  testing::internal::CaptureStderr();
  EXPECT_EQ(sets.GetItem(sets.VirtualArray_Find("./Rounds/Large 2")), nullptr);
  const std::string loaded = testing::internal::GetCapturedStderr();
  EXPECT_NE(loaded.find("./Rounds/Large 2.VantorelKV: "), std::string::npos) << loaded;
  EXPECT_NE(loaded.find("The round set cannot be played; its file is kept as it is."), std::string::npos) << loaded;
  EXPECT_EQ(fs::file_size(game / "Rounds/Large 2.VantorelKV damaged 00"), 63u * 1024 * 1024) << "moved aside";
  EXPECT_FALSE(fs::exists(game / "Rounds/Large 2.VantorelKV"));
}

TEST_F(PlayerFilesNotReadTest, SetsWhoseNamesHoldLettersTheTextCannotArePlayedFromTheirOwnFiles) {
  testsupport::RenewGameplayWorld();
  const std::string set = OwnRoundSet(2);
  m_Game.WriteFile("Rounds/Snow \u2603 Man.VantorelKV", set);
  m_Game.WriteFile("Rounds/Emoji \U0001F600.VantorelKV", set);
  testing::internal::CaptureStderr();
  StartWithWindows();
  Step(2);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(told.find("VantorelKV"), std::string::npos) << told;

  CRoundSetCatalog& sets = GetRoundSetList();
  for (const char* name : {"./Rounds/Snow ? Man", "./Rounds/Emoji ?"}) {
    SCOPED_TRACE(name);
    const int32_t index = sets.VirtualArray_Find(name);
    ASSERT_GE(index, 0) << "listed under the name the text can show";
    ASSERT_NE(sets.GetItem(index), nullptr) << "played";
  }
  // Each was read from its own file and left as it was: no file by the "?"
  // name, nothing rewritten.
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(fs::path(m_Game.path()) / "Rounds"))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Emoji \U0001F600.VantorelKV", "Snow \u2603 Man.VantorelKV"}));
  EXPECT_EQ(m_Game.ReadFile("Rounds/Snow \u2603 Man.VantorelKV"), set) << "a load writes nothing";
  EXPECT_EQ(m_Game.ReadFile("Rounds/Emoji \U0001F600.VantorelKV"), set) << "a load writes nothing";
}

}  // namespace gameapp
