// The player and statistics screens in the running application, on the real
// game folder: the end of a scored game opens the statistics window on the
// game's high-score page and closing it returns to the main menu; the player
// screens start and resume games through the application.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "graphics/frame/rect.h"
#include "shell/application/application_shell.h"
#include "shell/players/game_starter.h"
#include "shell/players/new_game_window.h"
#include "shell/players/player_windows.h"
#include "shell/stats/statistics_window.h"
#include "shell/stats/stats.h"
#include "tests/shell/application/application_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/root_window/screen_window.h"

namespace gameapp {
namespace {

std::string FileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PlayerScreensTest : public GameApplicationTest {
 protected:
  CScreenWindow* Root() const { return m_App->GetScreenWindow(); }
  template <class T>
  T* Front() const {
    return dynamic_cast<T*>(Root()->GetFirstChild());
  }
  // A left press and release at the middle of the window, one step each.
  void Click(CJWindow* window) {
    ASSERT_NE(window, nullptr);
    const Rect& visible = window->GetVisibleRect();
    ASSERT_FALSE(visible.IsEmpty()) << "the window cannot be seen: " << window->GetText();
    CMouse& mouse = GetMouse();
    mouse.UpdatePosition((visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2);
    mouse.PressButtons(CMouse::kLeft);
    Step();
    mouse.ReleaseButtons(CMouse::kLeft);
    Step();
  }
  // The player selection as the menus open it: on the screen, in front.
  CSelectPlayerWindow* OpenSelection() {
    auto* selection = new CSelectPlayerWindow(Root());
    Root()->AddChildOnTop(selection, 6, nullptr, kPlaceDefault, kPlaceDefault, 0);
    DrawFrame();
    return selection;
  }
  // A game of the first round of the set started by the player screens:
  // the current player, then check point 1 with the difficulty's radio.
  void StartFromTheScreens(int32_t difficulty) {
    CSelectPlayerWindow* selection = OpenSelection();
    Click(selection->GetPlayerButton(GetStats().GetCurrentPlayerIndex()));
    auto* options = Front<CNewGameOptionsWindow>();
    ASSERT_NE(options, nullptr);
    DrawFrame();
    Click(options->GetDifficultyButton(difficulty));
    Click(options->GetCheckPointButton(0));
    Step();
  }
  // The game over of the playfield, its report at the next steps.
  void EndTheGame(int32_t points) {
    GetGameShell().GetCurrentGame().pointsScored = points;
    m_App->GetPlayfield().BeginGameOver(false);
    Step(2);
  }
};

TEST_F(PlayerScreensTest, TheApplicationAnswersTheStatisticsAndStartsTheScreensGames) {
  EXPECT_EQ(&GetGameShell().GetCurrentGame(), &GetStats().GetGameInProgress())
      << "the game in progress is the statistics' record";
  EXPECT_EQ(GetGameStarter(), static_cast<CGameStarter*>(&m_App->GetShell()));

  StartFromTheScreens(2);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kPlaying);
  EXPECT_EQ(Root()->GetFirstChild(), nullptr) << "the chain of screens closed";
  EXPECT_EQ(CurrentRoundName(), "round 1 of the set");
  EXPECT_EQ(m_App->GetPlayfield().GetDifficulty(), 2u);
  EXPECT_EQ(GetStats().GetCurrentPlayer()->m_LastSelectedDifficulty, 2) << "the choice is remembered";
}

TEST_F(PlayerScreensTest, AScoredGameEndsOnItsHighScorePageAndClosingItGoesToTheMenu) {
  StartFromTheScreens(2);
  ASSERT_EQ(m_App->GetState(), CGameApplication::kPlaying);
  const int menusBefore = m_App->menuOpens;

  EndTheGame(5000);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kBetween);
  auto* window = Front<CStatisticsWindow>();
  ASSERT_NE(window, nullptr) << "the statistics window opened on the screen";
  EXPECT_EQ(window->GetTabs()->GetSelection(), 4) << "the Hard page";
  CHighScoresPage* hard = window->GetHighScoresPage(4);
  EXPECT_EQ(hard->GetList()->GetSelectedRow(), 0);
  ASSERT_NE(hard->GetMessage(), nullptr);
  EXPECT_STREQ(hard->GetMessage()->GetText(),
               "Your score of 5,000 ranks number 1 in the high scores list and is your personal best.");

  // Listed and saved.
  CStats saved;
  saved.ResetToDefaults();
  ASSERT_TRUE(LoadStatsFile(saved, "Stats.dat"));
  CPlayerStatsForRoundSet* record = saved.GetPlayer(saved.GetCurrentPlayerIndex())->GetRoundSetStats(saved.GetRoundSet());
  ASSERT_EQ(record->m_AllGamesPlayed.GetCount(), 1u);
  EXPECT_EQ(record->m_AllGamesPlayed[0].Get()->m_PointsScored, 5000);
  EXPECT_EQ(record->m_CareerTotals.m_GamesFinished, 1);

  Click(window->GetCloseButtonOfWindow());
  Step();
  EXPECT_EQ(Root()->GetFirstChild(), nullptr);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  EXPECT_EQ(m_App->menuOpens, menusBefore + 1);
}

TEST_F(PlayerScreensTest, AGameWithoutPointsGoesStraightToTheMenuAndRecordsNothing) {
  StartFromTheScreens(1);
  ASSERT_TRUE(SaveStats());
  const std::string before = FileBytes("Stats.dat");

  EndTheGame(0);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  EXPECT_EQ(Root()->GetFirstChild(), nullptr);
  EXPECT_EQ(FileBytes("Stats.dat"), before);
  EXPECT_EQ(GetStats().GetCurrentRoundSetStats()->m_CareerTotals.m_GamesFinished, 0);
}

TEST_F(PlayerScreensTest, ASuspendedGameIsResumedFromTheResumePrompt) {
  StartFromTheScreens(3);
  CPlayfield& playfield = m_App->GetPlayfield();
  // Suspended in the third round of the set.
  playfield.AdvanceToNextRound();
  playfield.AdvanceToNextRound();
  ASSERT_TRUE(StepUntilBallOnShip());
  playfield.SuspendGame();
  m_App->GoToMainMenu();
  ASSERT_NE(GetStats().GetCurrentRoundSetStats()->m_SuspendedGame.Get(), nullptr);

  CSelectPlayerWindow* selection = OpenSelection();
  Click(selection->GetPlayerButton(GetStats().GetCurrentPlayerIndex()));
  auto* prompt = Front<CResumeGameWindow>();
  ASSERT_NE(prompt, nullptr);
  Click(prompt->GetResumeButton());
  Step();
  EXPECT_EQ(Root()->GetFirstChild(), nullptr);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kPlaying);
  EXPECT_EQ(CurrentRoundName(), "round 3 of the set");
  EXPECT_EQ(playfield.GetDifficulty(), 3u);
  EXPECT_EQ(GetStats().GetCurrentRoundSetStats()->m_SuspendedGame.Get(), nullptr) << "the resume consumed it";
}

}  // namespace
}  // namespace gameapp
