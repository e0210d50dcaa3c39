// A round set of the player's own that does not read, in the running game
// over the assembled game folder: it is named once in front of the main
// menu and on the error output, "Play Game" goes on to the new-game options
// and the round-set list without it, a player who had chosen it plays the
// standard set, and its file is kept as it was. A set of his that reads is
// played and its file left as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/input/mouse.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/round_set.h"
#include "bricks/rounds/unreadable_round_sets.h"
#include "shell/menu/main_menu_window.h"
#include "shell/players/new_game_window.h"
#include "shell/players/player_windows.h"
#include "shell/round_windows/round_set_window.h"
#include "shell/stats/stats.h"
#include "tests/shell/game_application/application_fixture.h"
#include "tests/shell/game_application/own_round_sets_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"

namespace gameapp {
namespace {

// The running game over the player's own sets, clicked through.
class OwnSetsInTheGame : public GameApplicationTest {
 protected:
  void TearDown() override {
    GameApplicationTest::TearDown();
    testsupport::DropGameplayWorld();
  }

  CScreenWindow* Root() const { return m_App->GetScreenWindow(); }
  template <class T>
  T* Front() const {
    return dynamic_cast<T*>(Root()->GetFirstChild());
  }
  // A left click at the middle of the button, through the root window.
  void Click(CJButton* button) {
    ASSERT_NE(button, nullptr);
    const Rect& r = button->GetAbsoluteRect();
    CMouse& mouse = GetMouse();
    mouse.UpdatePosition((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    mouse.PressButtons(CMouse::kLeft);
    Step();
    mouse.ReleaseButtons(CMouse::kLeft);
    Step();
  }
};

class OwnRoundSetsInTheGame : public OwnSetsInTheGame {
 protected:
  void SetUp() override {
    m_DelayStart = true;
    GameApplicationTest::SetUp();
    if (HasFatalFailure()) return;
    m_Cut = WriteOwnSetsAndChooseTheCutOne(m_Game);
    testing::internal::CaptureStderr();
    StartWithWindows();
    m_Told = testing::internal::GetCapturedStderr();
    Step(10);  // past the menu's start-up delay
  }

  std::string m_Cut;
  std::string m_Told;
};

}  // namespace

TEST_F(OwnRoundSetsInTheGame, ASetThatDoesNotReadIsNamedOnceLeftOutAndKept) {
  // Named in front of the main menu and on the error output.
  auto* box = Front<CJMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_STREQ(box->GetText(), "Round Set Not Read");
  const std::string text = Unwrapped(box->GetLabel()->GetText());
  EXPECT_NE(text.find(kCutSetProblem), std::string::npos) << text;
  EXPECT_NE(m_Told.find(kCutSetProblem), std::string::npos) << m_Told;
  ASSERT_NE(GetMainMenu(), nullptr);
  Click(box->GetOkButton());
  Step();
  EXPECT_EQ(Root()->GetFirstChild(), GetMainMenu());

  // The player who had chosen it plays the standard set.
  const int32_t standard = GetRoundSetList().VirtualArray_Find(kStandardRoundSetName);
  ASSERT_GE(standard, 0);
  EXPECT_EQ(GetStats().GetRoundSet(), standard);

  // "Play Game": the player, then the new-game options on the standard set;
  // "Change" lists the sets that read, and names nothing again.
  Click(GetMainMenu()->GetPlayGameButton());
  auto* players = Front<CSelectPlayerWindow>();
  ASSERT_NE(players, nullptr);
  Click(players->GetPlayerButton(GetStats().GetCurrentPlayerIndex()));
  auto* options = Front<CNewGameOptionsWindow>();
  ASSERT_NE(options, nullptr);
  EXPECT_STREQ(options->GetRoundSetText()->GetText(), "Round Set: Caskwel Tessaline Standard");
  Click(options->GetChangeButton());
  auto* sets = Front<CSelectRoundSetWindow>();
  ASSERT_NE(sets, nullptr);
  std::vector<std::string> rows;
  for (uint32_t i = 0; i < sets->GetRows().GetCount(); ++i) rows.emplace_back(sets->GetRows().GetItemName(i));
  ASSERT_EQ(rows.size(), GetRoundSetList().GetCount());
  EXPECT_EQ(rows[0], "Good\t3\t1");
  for (const std::string& row : rows) EXPECT_EQ(row.find("Mine"), std::string::npos) << row;
  ASSERT_GE(sets->GetRows().FindValue(standard), 0);

  // A game of the standard set starts from its first check point.
  Click(sets->GetCloseButton());
  Step();
  Click(players->GetPlayerButton(GetStats().GetCurrentPlayerIndex()));
  options = Front<CNewGameOptionsWindow>();
  ASSERT_NE(options, nullptr);
  Click(options->GetCheckPointButton(0));
  Step(5);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kPlaying);
  EXPECT_TRUE(StepUntilBallOnShip());
  EXPECT_EQ(Front<CJMessageBox>(), nullptr) << "named once a run";

  // Moved aside by the enumeration, byte for byte, under a name no list
  // shows: a save at the set's name lands.
  EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV damaged 00"), m_Cut) << "kept byte for byte";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m_Game.path()) / "Rounds/Mine.VantorelKV"));
}

namespace {

// The player's own set as text, the one he chose, in the game folder.
class OwnTextSetInTheGame : public OwnSetsInTheGame {
 protected:
  void SetUp() override {
    m_DelayStart = true;
    GameApplicationTest::SetUp();
    if (HasFatalFailure()) return;
    testsupport::RenewGameplayWorld();
    m_Game.WriteFile("Rounds/Good.VantorelKV", OwnRoundSet(3));
    m_Game.WriteFile("Stats.dat", "CStats\r\n{\r\n\tRound Set=./Rounds/Good\r\n}\r\n");
    StartWithWindows();
    Step(10);  // past the menu's start-up delay
  }
};

}  // namespace

// Playing the player's set leaves its file as he wrote it, byte for byte:
// its load writes nothing (only a save of a change does).
TEST_F(OwnTextSetInTheGame, PlayingItLeavesItsFileByteForByte) {
  const int32_t good = GetRoundSetList().VirtualArray_Find("./Rounds/Good");
  ASSERT_GE(good, 0);
  EXPECT_EQ(GetStats().GetRoundSet(), good);
  ASSERT_NE(GetMainMenu(), nullptr);
  Click(GetMainMenu()->GetPlayGameButton());
  auto* players = Front<CSelectPlayerWindow>();
  ASSERT_NE(players, nullptr);
  Click(players->GetPlayerButton(GetStats().GetCurrentPlayerIndex()));
  auto* options = Front<CNewGameOptionsWindow>();
  ASSERT_NE(options, nullptr);
  Click(options->GetCheckPointButton(0));
  Step(5);
  ASSERT_EQ(m_App->GetState(), CGameApplication::kPlaying);
  EXPECT_TRUE(StepUntilBallOnShip());
  EXPECT_TRUE(GetRoundSetList().IsItemLoaded(static_cast<uint32_t>(good)));
  EXPECT_EQ(m_Game.ReadFile("Rounds/Good.VantorelKV"), OwnRoundSet(3));
}

}  // namespace gameapp
