// The key commands on the real game folder: screenshots, the detail level,
// demo recording and playback, the pause and controls windows.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/input/mouse.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "platform/filesystem/fs.h"
#include "platform/host/process.h"
#include "shell/demo_recorder.h"
#include "shell/stats/statistics_window.h"
#include "shell/stats/stats.h"
#include "tests/shell/game_application/application_fixture.h"
#include "tests/support/own_entries.h"
#include "ui/root_window/screen_window.h"

namespace gameapp {
namespace {

namespace fs = std::filesystem;

class KeyCommandTest : public GameApplicationTest {
 protected:
  // The folder also holds a commercial without clips, the catalog's last.
  void SetUp() override {
    m_DelayStart = true;
    GameApplicationTest::SetUp();
    if (HasFatalFailure()) return;
    m_Game.WriteFile("Data/Resources/Zz Empty.Commercial", "CCommercial\r\n{\r\n}\r\n");
    Start();
  }
  // A game with the ball on the ship, drawn once.
  void StartGame() {
    m_App->StartNewGame(1, 0);
    ASSERT_TRUE(StepUntilBallOnShip());
    DrawFrame();
  }
  // Steps and frames, as the main loop runs them.
  void Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      Step();
      DrawFrame();
    }
  }
  bool Exists(const std::string& name) const { return fs::exists(fs::path(m_Game.path()) / name); }
  static bool IsPlayingBack() { return CDemoRecorder::GetInstance().GetState() == CDemoRecorder::kPlaying; }
  static bool IsRecording() { return CDemoRecorder::GetInstance().GetState() == CDemoRecorder::kRecording; }
};

constexpr int kF1 = 19;
constexpr int kF5 = 2;
constexpr int kF6 = 28;
constexpr int kF7 = 21;
constexpr int kF10 = 25;
constexpr int kF11 = 26;
constexpr int kEscape = 27;

}  // namespace

TEST_F(KeyCommandTest, ScreenshotsTakeTheNextFreeNumber) {
  m_Game.WriteFile("Caskwel Screen Shot 01.TGA", "someone else's");
  const uint32_t scores = Plays("Score.wav");
  EXPECT_FALSE(Key(kF10));
  EXPECT_EQ(DisplayLines(), NoBlanks("Screenshot saved Caskwel Screen Shot 00.TGA"));
  EXPECT_FALSE(Key(kF10));
  EXPECT_EQ(DisplayLines(), NoBlanks("Screenshot saved Caskwel Screen Shot 02.TGA"));
  EXPECT_FALSE(Key(kF11));
  EXPECT_EQ(DisplayLines(), NoBlanks("Screenshot saved Caskwel Screen Shot 00.jpg"));
  EXPECT_EQ(Plays("Score.wav"), scores + 3);

  EXPECT_EQ(m_Game.ReadFile("Caskwel Screen Shot 01.TGA"), "someone else's");
  // A 32-bit picture of the whole screen (the header's size and depth).
  const std::string shot = m_Game.ReadFile("Caskwel Screen Shot 00.TGA");
  ASSERT_GE(shot.size(), 18u);
  auto word = [&shot](size_t at) { return static_cast<uint8_t>(shot[at]) | static_cast<uint8_t>(shot[at + 1]) << 8; };
  CFrame& screen = m_App->GetScreenUpdateFrame();
  EXPECT_EQ(word(12), screen.GetWidth());
  EXPECT_EQ(word(14), screen.GetHeight());
  EXPECT_EQ(static_cast<uint8_t>(shot[16]), 32);
  EXPECT_TRUE(Exists("Caskwel Screen Shot 00.jpg"));
}

TEST_F(KeyCommandTest, AScreenshotThatCannotBeWrittenSaysSo) {
  // A current folder that no longer exists takes no file.
  const std::string gone = m_Game / "gone";
  fs::create_directory(gone);
  ASSERT_TRUE(platform::SetCurrentFolder(gone));
  fs::remove(gone);
  const uint32_t scores = Plays("Score.wav");
  const uint32_t errors = Plays("Player Error.wav");
  Key(kF10);
  ASSERT_TRUE(platform::SetCurrentFolder(m_Game.path()));
  EXPECT_EQ(DisplayLines(), NoBlanks("Screenshot not saved"));
  EXPECT_EQ(Plays("Score.wav"), scores);
  EXPECT_EQ(Plays("Player Error.wav"), errors + 1);
}

// A demo that cannot be saved says so on the scoreboard, and the demo that
// was there before stays as it was.
TEST_F(KeyCommandTest, ADemoThatCannotBeSavedSaysSoAndKeepsTheOldOne) {
  StartGame();
  Key('!');
  Play(3);
  Key('!');
  const std::string before = m_Game.ReadFile("Demo.Demo");
  ASSERT_FALSE(before.empty());
  Key('!');
  ASSERT_TRUE(IsRecording());
  Play(5);
  platform::SimulateDiskFullAfter(3);
  Key('!');
  platform::SimulateDiskFullAfter(-1);
  EXPECT_FALSE(IsRecording());
  EXPECT_EQ(DisplayLines(), NoBlanks("Demo not saved No space left on device"));
  EXPECT_EQ(m_Game.ReadFile("Demo.Demo"), before);
}

// "Demo.Demo" as every entry that may stand at its name when a recording
// is saved, put there after the run saved its own. A demo is replaced by the
// new recording (through a link to one kept elsewhere), as every recording
// replaces the last; being another than the one this run saved, it is
// kept "as it was" beside it first, said once. Every other entry
// (a damaged file, a link to a file that is no demo, writable or
// read-only, a link to nothing, a loop, a pipe, a folder, a link to
// /proc/self/pagemap, a file past the limit) is moved aside as it was, a
// link as the same link with its target byte for byte; the scoreboard says
// once where it is kept, and the recording lands at the name. A second
// damaged file later takes the next number.
TEST_F(KeyCommandTest, ARecordingSavedOverWhatIsNoDemoKeepsThatAsideAndLands) {
  using testsupport::OwnEntryRow;
  StartGame();
  auto record = [this] {
    Key('!');
    Play(3);
    Key('!');
  };
  record();
  const std::string demo = m_Game.ReadFile("Demo.Demo");
  ASSERT_FALSE(demo.empty());
  const std::string damaged = "not a recording at all";
  for (OwnEntryRow row : testsupport::EveryOwnEntryRow()) {
    SCOPED_TRACE(std::string("\"Demo.Demo\" as ") + testsupport::OwnEntryRowName(row));
    const std::string kept = "Demo.Demo" + testsupport::OwnEntryRowAsideWord(row) + " 00";
    for (const std::string& name : {std::string("Demo.Demo"), kept, std::string("Demo.Demo damaged 00"),
                                    std::string("Demo.Demo damaged 01"), std::string("Demo.Demo as it was 00"),
                                    std::string("elsewhere")})
      fs::remove_all(m_Game / name);
    const fs::path file = m_Game / "Demo.Demo";
    testsupport::PutOwnEntry(file, row, demo, damaged, m_Game / "elsewhere", 64 * 1024 * 1024);
    if (HasFatalFailure()) return;
    const std::string before = testsupport::DescribeEntry(file);

    record();
    EXPECT_FALSE(IsRecording());
    const std::string lines = DisplayLines();
    std::error_code error;
    EXPECT_GT(fs::is_regular_file(file, error) ? fs::file_size(file, error) : 0u, 0u) << "the recording at the name";
    if (testsupport::OwnEntryRowIsKeptInPlace(row)) {
      EXPECT_EQ(lines, NoBlanks("Demo saved, what stood there kept as Demo.Demo as it was 00"));
      EXPECT_EQ(m_Game.ReadFile("Demo.Demo as it was 00"), demo);
      EXPECT_FALSE(Exists("Demo.Demo damaged 00"));
      EXPECT_EQ(fs::is_symlink(file), row == OwnEntryRow::kLinkToGood);
      continue;
    }
    EXPECT_EQ(lines, NoBlanks("Demo saved, what stood there kept as " + kept));
    EXPECT_EQ(testsupport::DescribeEntry(m_Game / kept), before);
    EXPECT_FALSE(fs::is_symlink(file));

    fs::remove_all(file);
    m_Game.WriteFile("Demo.Demo", damaged);
    record();
    const std::string next = row == OwnEntryRow::kLinkToOtherReadOnly ? "Demo.Demo damaged 00" : "Demo.Demo damaged 01";
    EXPECT_EQ(DisplayLines(), NoBlanks("Demo saved, what stood there kept as " + next));
    EXPECT_EQ(testsupport::DescribeEntry(m_Game / kept), before);
    EXPECT_EQ(m_Game.ReadFile(next), damaged);
  }
}

// Every name from "Demo.Demo damaged 00" to 99 taken and a folder at the
// name: the recording is not saved and the scoreboard says why.
TEST_F(KeyCommandTest, ADemoOverAFolderWithEveryNumberTakenSaysWhyItWasNotSaved) {
  for (int number = 0; number < 100; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "Demo.Demo damaged %02d", number);
    m_Game.WriteFile(name, "kept");
  }
  m_Game.WriteFile("Demo.Demo/keep", "mine");
  StartGame();
  Key('!');
  ASSERT_TRUE(IsRecording());
  Play(5);
  Key('!');
  EXPECT_FALSE(IsRecording());
  EXPECT_EQ(DisplayLines(), NoBlanks("Demo not saved every name from \"Demo.Demo damaged 00\" to 99 is taken"));
  EXPECT_EQ(m_Game.ReadFile("Demo.Demo/keep"), "mine");
}

TEST_F(KeyCommandTest, F5StepsTheDetailLevelDownAndAround) {
  m_App->SetBackgroundDetailLevel(2);
  const uint32_t switches = Plays("Button Switch.wav");
  for (int32_t expected : {1, 0, 2, 1}) {
    EXPECT_FALSE(Key(kF5));
    EXPECT_EQ(m_App->GetBackgroundDetailLevel(), expected);
  }
  EXPECT_EQ(Plays("Button Switch.wav"), switches + 4);
}

TEST_F(KeyCommandTest, WindowKeysOpenTheirWindowsWhereTheyShould) {
  const uint32_t timeouts = Plays("Timeout.wav");
  Key(kEscape);  // nothing in the menu
  EXPECT_EQ(m_App->pauseOpens, 0);
  Key(kF1);
  EXPECT_EQ(m_App->controlsOpens, 1);
  StartGame();
  Key(kEscape);
  EXPECT_EQ(m_App->pauseOpens, 1);
  EXPECT_EQ(Plays("Timeout.wav"), timeouts + 1);
  // In a game without points the level editor's keys enter edit mode at
  // once (the editor layer, absent here, would open) and are taken.
  EXPECT_TRUE(Key(kF6));
  EXPECT_TRUE(Key(kF7));
  EXPECT_EQ(m_App->GetState(), CGameApplication::kPlaying);
}

TEST_F(KeyCommandTest, ARecordedDemoPlaysBackAndAKeyEndsIt) {
  StartGame();
  Key('!');
  ASSERT_TRUE(IsRecording());
  EXPECT_EQ(DisplayLines(), NoBlanks("Recording Demo"));
  Play(20);
  Key('!');
  EXPECT_FALSE(IsRecording());
  EXPECT_EQ(DisplayLines(), "");
  ASSERT_TRUE(Exists("Demo.Demo"));

  m_App->GoToMainMenu();
  const int closes = m_App->menuCloses;
  const int opens = m_App->menuOpens;
  Key('@');
  ASSERT_TRUE(IsPlayingBack());
  EXPECT_EQ(m_App->GetState(), CGameApplication::kPlaying);
  EXPECT_EQ(m_App->menuCloses, closes + 1);
  EXPECT_EQ(DisplayLines(), NoBlanks("Demo Mode Press any key to exit"));
  EXPECT_EQ(m_App->GetPlayfield().m_ShipList.Count(), 0u);
  Play(5);

  // Any key ends it, taken, and the menu comes back.
  EXPECT_TRUE(Key('x'));
  EXPECT_FALSE(IsPlayingBack());
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  EXPECT_EQ(m_App->menuOpens, opens + 1);
  EXPECT_EQ(DisplayLines(), "");
}

TEST_F(KeyCommandTest, ShootStopsAPlaybackWithinAStep) {
  StartGame();
  Key('!');
  Play(10);
  m_App->GoToMainMenu();
  Play(2);
  // "@" while recording saves the recording first, then plays it.
  Key('@');
  EXPECT_TRUE(Exists("Demo.Demo"));
  ASSERT_TRUE(IsPlayingBack());
  Play(2);
  GetMouse().PressButtons(CMouse::kLeft);
  Step();
  GetMouse().ReleaseButtons(CMouse::kLeft);
  EXPECT_FALSE(IsPlayingBack());
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  EXPECT_EQ(m_App->pauseOpens, 0);
}

// The playback keys during a game do nothing, with a demo to play or
// without one (the commercial has no clips): the game goes on, and ended as
// the pause window ends it, it is recorded in "Stats.dat".
TEST_F(KeyCommandTest, PlaybackKeysNeverThrowAGameAway) {
  for (const bool withDemo : {false, true}) {
    SCOPED_TRACE(withDemo ? "with Demo.Demo" : "without Demo.Demo");
    StartGame();
    if (withDemo) {
      Key('!');
      Play(10);
      Key('!');
      ASSERT_TRUE(Exists("Demo.Demo"));
    }
    ASSERT_EQ(Exists("Demo.Demo"), withDemo);
    GameInProgressStats& game = GetGameShell().GetCurrentGame();
    game.pointsScored = 700;
    const int closes = m_App->menuCloses;

    // Typed as the player types them, each delivered by a step.
    Type("@#");
    Play(3);
    EXPECT_FALSE(IsPlayingBack());
    EXPECT_EQ(m_App->GetState(), CGameApplication::kPlaying);
    EXPECT_EQ(m_App->menuCloses, closes);
    EXPECT_EQ(CurrentRoundName(), "round 1 of the set");
    EXPECT_GT(m_App->GetPlayfield().m_ShipList.Count(), 0u);
    EXPECT_EQ(game.pointsScored, 700);

    // Ended as "Abort Game", "End Game" ends it: recorded and saved.
    m_App->GetPlayfield().BeginGameOver(false);
    Step(2);
    FinishStatsSaves();
    CStats saved;
    saved.ResetToDefaults();
    ASSERT_TRUE(LoadStatsFile(saved, "Stats.dat"));
    const CPlayerStatsForRoundSet* record =
        saved.GetPlayer(saved.GetCurrentPlayerIndex())->GetRoundSetStats(saved.GetRoundSet());
    EXPECT_EQ(record->m_CareerTotals.m_GamesFinished, withDemo ? 2 : 1);

    // The statistics window it opened closes to the menu.
    auto* window = dynamic_cast<CStatisticsWindow*>(m_App->GetScreenWindow()->GetFirstChild());
    ASSERT_NE(window, nullptr);
    window->TryClose();
    Play(2);
    ASSERT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  }
}

TEST_F(KeyCommandTest, PlaybacksWithNothingToPlayReturnToTheMenuAtOnce) {
  // No "Demo.Demo"; the last commercial has no clips.
  ASSERT_FALSE(Exists("Demo.Demo"));
  for (int key : {'@', '#'}) {
    SCOPED_TRACE(static_cast<char>(key));
    const int opens = m_App->menuOpens;
    EXPECT_FALSE(Key(key));
    EXPECT_FALSE(IsPlayingBack());
    EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
    EXPECT_EQ(m_App->menuOpens, opens + 1);
    EXPECT_EQ(CurrentRoundName(), "Main Menu Start");
    Step();
  }
}

}  // namespace gameapp
