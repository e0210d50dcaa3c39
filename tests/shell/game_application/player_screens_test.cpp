// The player and statistics screens in the running application, on the real
// game folder: the end of a scored game opens the statistics window on the
// game's high-score page and closing it returns to the main menu; the player
// screens start and resume games through the application.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/sprite.h"
#include "graphics/frame/rect.h"
#include "platform/null/null_backend.h"
#include "shell/game_application/application_shell.h"
#include "shell/players/game_starter.h"
#include "shell/players/new_game_window.h"
#include "shell/players/player_windows.h"
#include "shell/scoreboard/scoreboard_drawing.h"
#include "shell/stats/statistics_window.h"
#include "shell/stats/stats.h"
#include "tests/shell/game_application/application_fixture.h"
#include "tests/shell/shell_world.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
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
  // The score as the scoreboard draws it.
  std::string ScoreboardPoints() {
    ScoreBoardReadings readings;
    readings.pointsDisplayMultiplier = m_App->GetShell().GetPointsDisplayMultiplier();
    ReadScoreBoardValues(m_App->GetPlayfield(), GetGameShell().GetCurrentGame(), readings);
    return FormatScoreBoardPoints(readings.points, readings.pointsDisplayMultiplier).GetText();
  }
  // A left click where the pointer is: it launches the ball the ship holds
  // and closes a tutorial page. The clock moves on first: the controller
  // takes presses only some time apart, and the test's clock moves only
  // when told.
  void ClickInPlay() {
    platform::AdvanceFakeClock(500);
    GetMouse().PressButtons(CMouse::kLeft);
    Step();
    GetMouse().ReleaseButtons(CMouse::kLeft);
    Step();
  }
  // Steps until the ship holds a ball, closing the tutorial pages that open
  // meanwhile with a click; false when it does not within `limit` steps.
  bool StepUntilBallHeld(int limit = 2400) {
    for (int i = 0; i < limit; ++i) {
      CShipAI* ship = GetShipAI();
      if (ship && ship->GetHeldBall()) return true;
      if (Root()->GetFirstChild()) ClickInPlay();
      Step();
    }
    return false;
  }
  // Clicks until no tutorial page is open (a page takes a press only after
  // its delay); false when one stays.
  bool CloseTutorialPages() {
    for (int i = 0; i < 600 && Root()->GetFirstChild(); ++i) {
      if (i % 30 == 0) ClickInPlay();
      Step();
    }
    return Root()->GetFirstChild() == nullptr;
  }
  // Plays (a click now and then) until the game has more than `points`
  // points; false when it does not within `limit` steps.
  bool PlayUntilScoreAbove(int32_t points, int limit = 4000) {
    for (int i = 0; i < limit; ++i) {
      if (GetGameShell().GetCurrentGame().pointsScored > points) return true;
      if (i % 60 == 0) ClickInPlay();
      Step();
    }
    return false;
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
  // The game over's save, written in the background, has landed.
  FinishStatsSaves();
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

// A suspended game read from "Stats.dat" whose values play could not have
// left is refused when its player is chosen: a box in front of the new
// game's options names the file and the value, the suspended game is gone
// from the file, and everything else the file holds stays.
TEST_F(PlayerScreensTest, ASuspendedGamePlayCouldNotHaveLeftIsRefusedForANewGame) {
  StartFromTheScreens(1);
  CPlayfield& playfield = m_App->GetPlayfield();
  playfield.AdvanceToNextRound();
  ASSERT_TRUE(StepUntilBallOnShip());
  playfield.SuspendGame();
  m_App->GoToMainMenu();
  const CSuspendedGameStats* suspended = GetStats().GetCurrentRoundSetStats()->m_SuspendedGame.Get();
  ASSERT_NE(suspended, nullptr);
  CSuspendedGameStats played;
  played.CopyFrom(*suspended);
  ASSERT_EQ(played.m_EndingRoundNumber, 1);

  using Spoil = std::function<void(CSuspendedGameStats&)>;
  const struct {
    const char* value;
    Spoil spoil;
  } cases[] = {
      {"Balls Left is 2147483647", [](CSuspendedGameStats& g) { g.m_BallsLeft = 2147483647; }},
      {"Balls Left is -1", [](CSuspendedGameStats& g) { g.m_BallsLeft = -1; }},
      {"Ending Round Number is 100000", [](CSuspendedGameStats& g) { g.m_EndingRoundNumber = 100000; }},
      {"Ending Round Number is -1", [](CSuspendedGameStats& g) { g.m_EndingRoundNumber = -1; }},
      {"Starting Round Number is 2", [](CSuspendedGameStats& g) { g.m_StartingRoundNumber = 2; }},
      {"Level Of Difficulty is 9", [](CSuspendedGameStats& g) { g.m_LevelOfDifficulty = 9; }},
      {"Bricks Destroyed is -3", [](CSuspendedGameStats& g) { g.m_BricksDestroyed = -3; }},
      {"Coins Collected is -3", [](CSuspendedGameStats& g) { g.m_CoinsCollected = -3; }},
      {"Balls Lost is -3", [](CSuspendedGameStats& g) { g.m_BallsLost = -3; }},
      {"Points Scored is -10", [](CSuspendedGameStats& g) { g.m_PointsScored = -10; }},
      {"Seconds Played is -5", [](CSuspendedGameStats& g) { g.m_SecondsPlayed = -5.0f; }},
      {"Start Time is -1", [](CSuspendedGameStats& g) { g.m_StartTime = -1; }},
      {"Games Finished is 4", [](CSuspendedGameStats& g) { g.m_GamesFinished = 4; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The damaged game as a start reads it from the file, beside a record
    // of finished games that must survive.
    auto* damaged = new CSuspendedGameStats;
    damaged->CopyFrom(played);
    c.spoil(*damaged);
    CPlayerStatsForRoundSet* record = GetStats().GetCurrentRoundSetStats();
    record->m_SuspendedGame.Reset(damaged);
    record->m_CareerTotals.m_PointsScored = 4321;
    ASSERT_TRUE(SaveStats());
    testsupport::ReadStatsAgain();
    ASSERT_NE(GetStats().GetCurrentRoundSetStats()->m_SuspendedGame.Get(), nullptr);

    testing::internal::CaptureStderr();
    CSelectPlayerWindow* selection = OpenSelection();
    Click(selection->GetPlayerButton(GetStats().GetCurrentPlayerIndex()));
    const std::string told = testing::internal::GetCapturedStderr();
    auto* box = Front<CJMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->GetText(), "Suspended Game Not Resumed");
    std::string text = box->GetLabel()->GetText();
    for (char& ch : text)
      if (ch == '\n') ch = ' ';
    EXPECT_NE(text.find("\"Stats.dat\""), std::string::npos) << text;
    EXPECT_NE(text.find(c.value), std::string::npos) << text;
    EXPECT_NE(told.find(c.value), std::string::npos) << told;
    box->Close();
    Step();
    auto* options = Front<CNewGameOptionsWindow>();
    ASSERT_NE(options, nullptr) << "a new game instead";

    // Gone from the file; the rest kept.
    testsupport::ReadStatsAgain();
    EXPECT_EQ(GetStats().GetCurrentRoundSetStats()->m_SuspendedGame.Get(), nullptr);
    EXPECT_EQ(GetStats().GetCurrentRoundSetStats()->m_CareerTotals.m_PointsScored, 4321);
    options->Close();
    selection->Close();
    Step();
  }

  // The game as play left it still resumes.
  auto* kept = new CSuspendedGameStats;
  kept->CopyFrom(played);
  GetStats().GetCurrentRoundSetStats()->m_SuspendedGame.Reset(kept);
  CSelectPlayerWindow* selection = OpenSelection();
  Click(selection->GetPlayerButton(GetStats().GetCurrentPlayerIndex()));
  EXPECT_NE(Front<CResumeGameWindow>(), nullptr);
}

// Points scored by play, through a suspension in the second round and its
// resume, down to the game over: the number the scoreboard shows last is
// the one of the message, of the high-score row and of the file.
TEST_F(PlayerScreensTest, ThePointsOfAPlayedGameAreTheScoreboardsEverywhere) {
  StartFromTheScreens(1);
  CPlayfield& playfield = m_App->GetPlayfield();
  ASSERT_TRUE(PlayUntilScoreAbove(0)) << "no brick broken in round 1";
  playfield.AdvanceToNextRound();
  ASSERT_TRUE(StepUntilBallHeld());
  const int32_t roundStart = GetGameShell().GetCurrentGame().pointsScored;
  const std::string shownAtRoundStart = ScoreboardPoints();
  ASSERT_TRUE(PlayUntilScoreAbove(roundStart)) << "no brick broken in round 2";

  // Suspended with more points than at the round's start, resumed with
  // those of the start, on the scoreboard as in the record. (A player
  // suspends from the pause window; a tutorial page is closed first.)
  ASSERT_TRUE(CloseTutorialPages());
  playfield.SuspendGame();
  m_App->GoToMainMenu();
  Click(OpenSelection()->GetPlayerButton(GetStats().GetCurrentPlayerIndex()));
  auto* prompt = Front<CResumeGameWindow>();
  ASSERT_NE(prompt, nullptr);
  Click(prompt->GetResumeButton());
  Step();
  ASSERT_EQ(m_App->GetState(), CGameApplication::kPlaying);
  EXPECT_EQ(GetGameShell().GetCurrentGame().pointsScored, roundStart);
  EXPECT_EQ(ScoreboardPoints(), shownAtRoundStart);
  ASSERT_TRUE(PlayUntilScoreAbove(roundStart)) << "no brick broken after the resume";

  // Every ball lost with the typed code, each on its way down (one going up
  // comes back from the bottom edge); the scoreboard read at each step
  // until the game is over.
  std::string shown = ScoreboardPoints();
  auto playing = [this] { return m_App->GetState() == CGameApplication::kPlaying; };
  auto stepAndRead = [&] {
    Step();
    if (playing()) shown = ScoreboardPoints();
  };
  for (int drops = 0; playing() && drops < 20; ++drops) {
    ASSERT_TRUE(CloseTutorialPages());
    ClickInPlay();
    for (int i = 0; i < 600 && playing(); ++i) {
      const CSprite* ball = playfield.m_BallList.GetHead();
      if (ball && ball->m_Velocity.y > 0.0f) break;
      stepAndRead();
    }
    for (char c : std::string("DropMyOrb")) {
      GetKeyboard().PutCharacter(static_cast<unsigned char>(c));
      stepAndRead();
    }
    for (int i = 0; i < 120 && playing(); ++i) stepAndRead();
  }
  ASSERT_EQ(m_App->GetState(), CGameApplication::kBetween) << "no game over after 20 dropped balls";
  ASSERT_FALSE(GetGameShell().GetCurrentGame().usedCheat);
  EXPECT_EQ(ScoreboardPoints(), shown) << "the scoreboard changed with the game over";

  auto* window = Front<CStatisticsWindow>();
  ASSERT_NE(window, nullptr);
  CHighScoresPage* page = window->GetHighScoresPage(window->GetTabs()->GetSelection());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->GetMessage(), nullptr);
  EXPECT_EQ(std::string(page->GetMessage()->GetText()),
            "Your score of " + shown + " ranks number 1 in the high scores list and is your personal best.");
  CString row;
  page->GetList()->GetRowText(row, page->GetList()->GetSelectedRow());
  const std::string cells = row.GetText();
  const size_t first = cells.find('\t');
  ASSERT_NE(first, std::string::npos) << cells;
  EXPECT_EQ(cells.substr(first + 1, cells.find('\t', first + 1) - first - 1), shown) << cells;

  // The game over's save, written in the background, has landed.
  FinishStatsSaves();
  CStats saved;
  saved.ResetToDefaults();
  ASSERT_TRUE(LoadStatsFile(saved, "Stats.dat"));
  CPlayerStatsForRoundSet* record = saved.GetPlayer(saved.GetCurrentPlayerIndex())->GetRoundSetStats(saved.GetRoundSet());
  ASSERT_EQ(record->m_AllGamesPlayed.GetCount(), 1u);
  CString listed;
  listed.FormatWithCommas(record->m_AllGamesPlayed[0].Get()->m_PointsScored);
  EXPECT_EQ(std::string(listed.GetText()), shown);
  EXPECT_EQ(record->m_CareerTotals.m_PointsScored, record->m_AllGamesPlayed[0].Get()->m_PointsScored);
}

}  // namespace
}  // namespace gameapp
