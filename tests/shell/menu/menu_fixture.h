// The main menu and its windows, headless (window_fixture.h): a temporary
// game folder as the current folder with its own settings file, a bare
// application over the application base with the window toolkit's root
// window over an 800 x 600 16-bit frame (the application steps the controls
// capture before its own update, as the game does), a playfield with the real ball and
// ship behaviours, the scoreboard's message display, a game shell and a
// menu host that record what the windows ask of the application (going to
// the main menu opens the menu as the application does), and player 0's
// controller with the game's two buttons. In "Data":
//   - the skins "!Plain" (0) and "Vantorel" (a filled frame face);
//   - "Main Menu Options" in the skin "Vantorel", the first button at
//     (400, 300), one power-up hot spot of 30 x 20 at (700, 40) giving
//     "Zap", the channel logo's filler "Logo Filler" (20 x 10, red) and
//     overlay "Logo Overlay" (a 4 x 4 blue square);
//   - the power-ups "!None" and "Zap" (activation sound "Zap.wav");
//   - the sounds "!None.wav", "Player Error.wav", "Timeout.wav", "Zap.wav",
//     "UI/Button Action.wav" and "UI/Button Switch.wav";
//   - the sequences "!None", "Idle" and "Flash", and the brick style
//     sheets "Exit" (an exit teleporter showing "Idle", activated "Flash")
//     and "Entrance" (an entrance).
// The "Rounds" catalog is set up by the test (SetUpRounds). Windows draw
// with a font of height 10 whose glyphs are 5-pixel cells. The mouse and
// keyboard are at rest before and after every test, the mouse at (0, 0).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application/game_base.h"
#include "game/playfield/game_content.h"
#include "foundation/text/string.h"
#include "game/player_controller.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "shell/menu/menu_host.h"
#include "shell/menu/menu_patterns.h"
#include "tests/shell/window_fixture.h"

class CBrickTeleporter;
class CMainMenuWindow;

namespace menutest {

inline constexpr int32_t kScreenWidth = 800;
inline constexpr int32_t kScreenHeight = 600;
inline constexpr int32_t kFontHeight = testsupport::kBlockFontHeight;
inline constexpr float kStep = testsupport::kWindowTestStep;

// The game application's part the windows see: the base, player 0's
// controller, the capture stepped first in every update, the named events
// it was handed and the typed characters no window took.
class BareApplication : public CGameBase {
 public:
  BareApplication() : CGameBase(kGameMinimumStep, kGameStep, kGameLargestElapsed, nullptr, nullptr) {}
  bool IsMainMenuUp() override { return false; }
  void Update(float seconds) override;
  bool HandleMessage(CMessage& message) override;
  CPlayerController* GetPlayerController(int32_t index) override { return index == 0 ? controller : nullptr; }

  CPlayerController* controller = nullptr;
  std::vector<float> gammaChanges;
  std::vector<int> typedCharacters;
};

// The game shell: records what the windows ask and answers the ring
// records the test sets. Going to the main menu opens the menu as the
// application does (`openMenu`).
class CMenuShell : public CIdleGameShell {
 public:
  CPlayerController* GetPlayerController(uint32_t index) override { return index == 0 ? controller : nullptr; }
  uint32_t GetBackgroundDetailLevel() override { return detailLevel; }
  void GoToMainMenu() override;
  void SuspendGame(int32_t endingRoundNumber, uint32_t lives) override { suspensions.push_back(endingRoundNumber); }
  int32_t GetRingsFound(int32_t round) override { return round == ringRound ? rings : 0; }
  int32_t GetHighestRoundCompleted() override { return highestRoundCompleted; }

  CPlayerController* controller = nullptr;
  uint32_t detailLevel = 2;
  int32_t ringRound = -1;
  int32_t rings = 0;
  int32_t highestRoundCompleted = 0;
  int mainMenus = 0;
  std::vector<int32_t> suspensions;
  std::function<void()> openMenu;
};

// The menu host: the menu state, the pattern requests (also answered by
// real background patterns) and the detail levels chosen.
class CMenuTestHost : public CMenuHost {
 public:
  bool IsInMainMenu() override { return inMainMenu; }
  void StartMenuPattern(const char* word) override;
  void SetBackgroundDetailLevel(int32_t level) override { detailLevels.push_back(level); }
  bool EnterEditMode() override {
    ++editModeEntries;
    return false;
  }

  bool inMainMenu = true;
  std::vector<std::string> words;  // "" for a request without a word
  std::vector<int32_t> detailLevels;
  int editModeEntries = 0;
  CMenuPatterns patterns{*this};
};

class MenuTest : public testsupport::ShellWindowTest<BareApplication> {
 protected:
  MenuTest() : ShellWindowTest({kScreenWidth, kScreenHeight, 5, 0, 0}) {}
  void SetUp() override;
  void TearDown() override;

  // ---- The game folder ----
  // The "Rounds" catalog over rounds of these names (below "Resources",
  // without ".Vantorel"), each an empty layout.
  void SetUpRounds(const std::vector<std::string>& names);
  static int32_t RoundIndex(const char* name);
  // The settings file's value of a key of section "Options" ("" when
  // missing).
  static std::string Setting(const char* key);
  static void SetSetting(const char* key, const char* value);

  // ---- The playfield ----
  // A teleporter brick of the style ("Exit" or "Entrance") standing at the
  // point.
  CBrickTeleporter* AddTeleporter(const char* style, float x, float y);
  // The background round's ship: a game started on the playfield.
  void StartBackgroundGame();

  // ---- The running application ----
  // The menu of "Main Menu Options", opened centred as the application
  // opens it.
  CMainMenuWindow* OpenMenu();
  // The front window's title when it is a message box, else "".
  std::string FrontMessageTitle() const;
  // The pointer moved to a point (no button), one step.
  void MoveTo(int32_t x, int32_t y);
  std::vector<std::string> DisplayLines() const;

  std::unique_ptr<CGlimmerboxDisplay> m_Display;
  std::unique_ptr<CPlayerController> m_Controller;
  CMenuShell m_Shell;
  CMenuTestHost m_Host;
  CGameActors m_Actors;
  std::unique_ptr<CPlayfield> m_Playfield;

 private:
  CString m_SavedSettings;
};

}  // namespace menutest
