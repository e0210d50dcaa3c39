// The shell's screens before and after a game, headless (window_fixture.h):
// a temporary game folder as the current folder (no "Stats.dat" until a test writes one), a
// bare application over the application base with the window toolkit's
// root window over an 800 x 600 16-bit frame (or another size), the real statistics answers in
// a game shell that records what the screens ask of the application, a
// game starter that records the starts, a playfield, and the scoreboard's
// message display. In "Data":
//   - sequences "!None", "Default Player Ship", the selectable ships
//     "Ships/Selectable Player Ships/Arrow" and ".../Bolt", a ship that is
//     not selectable ("Ships/Retired/Old"), "Locked Checkpoint" and "Coin";
//   - the frame "Large Folder" (the thumbnail of a round without one);
//   - the round "Template" (a new player's set copies it);
//   - power-ups "!None" (weight 10, neutral), "Big Ball" (30, good),
//     "Fast Ball" (20, bad), "Multi Ball" (10, good) and "Shrink" (30,
//     bad);
//   - the sounds "!None.wav", "Player Error.wav" and "UI/Button
//     Action.wav".
// The standard round set is made by the test (MakeStandardSet), always as
// the first set of the catalog. Windows draw with a font of height 10
// whose glyphs are 6-pixel cells. The mouse and keyboard are at rest before
// and after every test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/application/game_base.h"
#include "foundation/text/string.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "shell/players/game_starter.h"
#include "shell/stats/statistics_answers.h"
#include "shell/stats/stats.h"
#include "tests/shell/window_fixture.h"

class CJMessageBox;
class CRoundSetUserMade;

namespace screentest {

inline constexpr int32_t kScreenWidth = 800;
inline constexpr int32_t kScreenHeight = 600;
inline constexpr int32_t kFontHeight = testsupport::kBlockFontHeight;
inline constexpr float kStep = testsupport::kWindowTestStep;

class BareApplication : public CGameBase {
 public:
  BareApplication() : CGameBase(kGameMinimumStep, kGameStep, kGameLargestElapsed, nullptr, nullptr) {}
  bool IsMainMenuUp() override { return false; }
  // The named notices of the windows, in order.
  bool HandleMessage(CMessage& message) override;
  std::vector<std::string> notices;
};

// The application's part of the game shell: idle, counting what is asked.
class CRecordingShell : public CIdleGameShell {
 public:
  bool IsPlaying() override { return playing; }
  void InvalidateScreen() override { ++invalidations; }
  void GoToMainMenu() override { ++mainMenus; }
  void EnterBetweenState() override { ++betweenStates; }

  bool playing = false;
  int invalidations = 0;
  int mainMenus = 0;
  int betweenStates = 0;
};
using CTestShell = CAnswersStatistics<CRecordingShell>;

class CRecordingStarter : public CGameStarter {
 public:
  struct Start {
    uint32_t difficulty;
    int32_t round;
  };
  void StartNewGame(uint32_t difficulty, int32_t roundIndex) override { starts.push_back({difficulty, roundIndex}); }
  void ResumeSuspendedGame() override { ++resumes; }

  std::vector<Start> starts;
  int resumes = 0;
};

class ScreensTest : public testsupport::ShellWindowTest<BareApplication> {
 protected:
  ScreensTest() : ScreensTest(kScreenWidth, kScreenHeight) {}
  // A screen of another size.
  ScreensTest(int32_t width, int32_t height) : ShellWindowTest({width, height, 6, 0, 0}) {}
  void SetUp() override;
  void TearDown() override;

  // ---- The game folder ----
  // The standard set, first in the round-set catalog, with rounds named
  // "Round 1", "Round 2", ...; the first round's "Note 1" as given. The
  // statistics are read again, so "Round Set" names it.
  CRoundSetUserMade* MakeStandardSet(uint32_t rounds, const char* firstNote = "");
  // A user-made set of that many rounds appended to the catalog; its index.
  int32_t AddRoundSet(const char* name, uint32_t rounds);
  static int32_t SequenceIndex(const char* name);

  // ---- Players ----
  // A new player added as CStats::AddPlayer does (before the guest, current).
  static CPlayerStats* AddPlayer(const char* name);
  // The current player's record of the round set in use.
  static CPlayerStatsForRoundSet& Record();

  // ---- The running application ----
  // The front window when it is a message box; its title and text (line
  // ends as blanks), empty without one.
  CJMessageBox* FrontMessageBox() const;
  std::string MessageText() const;
  // A double click (a click, then a press with a double click and a
  // release, one step each) at the middle of the window's visible part or
  // at a screen point.
  void DoubleClick(CJWindow* window);
  void DoubleClickAt(int32_t x, int32_t y);
  void TypeText(const char* text);
  // The lines of the scoreboard's message display.
  std::vector<std::string> DisplayLines() const;

  std::unique_ptr<CGlimmerboxDisplay> m_Display;
  std::unique_ptr<CTestShell> m_Shell;
  CRecordingStarter m_Starter;
  std::unique_ptr<CPlayfield> m_Playfield;
};

}  // namespace screentest
