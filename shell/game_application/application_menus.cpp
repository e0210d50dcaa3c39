// The game application's places for the shell's windows: the main menu,
// the controls window and the pause window.
#include "shell/game_application/game_application.h"

#include "foundation/text/string.h"
#include "graphics/overlays/screen_message.h"
#include "shell/menu/main_menu_window.h"
#include "shell/menu/pause_window.h"
#include "shell/options/controls_config_window.h"
#include "ui/root_window/screen_window.h"

void CGameApplication::OpenMainMenuWindow() { OpenWindow(::OpenMainMenu(), true); }

void CGameApplication::CloseMainMenuWindow() { ::CloseMainMenu(); }

void CGameApplication::OpenControlsWindow() {
  CPlayerController* controller = GetPlayerController(0);
  CScreenWindow* root = GetScreenWindow();
  if (controller == nullptr || root == nullptr) return;
  OpenWindow(new CControlsConfigWindow(root, controller, true), true);
}

void CGameApplication::OpenPauseWindow() {
  CScreenWindow* root = GetScreenWindow();
  // The Timeout action held down, or pressed again behind the options,
  // must not stack a second pause over the first.
  if (root == nullptr || GetPauseWindow() != nullptr) return;
  OpenWindow(new CPauseWindow(root), false);
  // The on-screen message (a round's name as it starts, above all) lies in
  // the middle of the play area, where the pause window covers part of it:
  // what stuck out beside the window would read as a cut-off word until
  // the message ran out. The pause takes it away, as it replaces the
  // scoreboard display's texts with "Timeout".
  GetScreenMessage().Show(CString(), 0.0f, -1);
}

CJWindow* CGameApplication::GetMainMenuWindow() { return ::GetMainMenu(); }
