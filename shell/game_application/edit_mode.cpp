// CGameApplication::EnterEditMode: the way from the menu or a game into the
// level editor, shared by F6 and F7, the main menu and the options dialog.
#include "app/application/game_base.h"
#include "foundation/messages/callback.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "shell/game_application/application_shell.h"
#include "shell/game_application/game_application.h"
#include "shell/game_application/level_editor_link.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"

// Looks only at the root window's first child. The main menu in front does not count, and neither
// does a missing root window.
bool CGameApplication::HasWindowBeforeTheMenu() {
  CScreenWindow* root = GetScreenWindow();
  CJWindow* front = root ? root->GetFirstChild() : nullptr;
  return front && front != GetMainMenuWindow();
}

// Returns true only from a game in progress, whether the editor opened or the question was asked.
// From any other state it opens the editor and returns false, as it does when a window is in the
// way.
bool CGameApplication::EnterEditMode() {
  if (HasWindowBeforeTheMenu()) return false;
  CScreenWindow* root = GetScreenWindow();

  if (m_State == kPlaying) {
    // The question appears only if points would be lost: a test game started from the editor, or a
    // score of 0, goes straight across.
    if (!m_Playfield->m_ReturnToEditor && m_Shell->GetCurrentGame().pointsScored != 0 && root) {
      auto* box = new CJMessageBox(root, "End Game Confirmation",
                                   "Do you really want to swith to edit mode? This will end the game in progress.",
                                   nullptr, "&Continue Playing");
      box->AddButton("&Edit", new CFunctionCallback(&OpenLevelEditorThroughLink));
      OpenWindow(box, true);
      return true;
    }
    OpenLevelEditorThroughLink();
    return true;
  }

  CloseMainMenuWindow();
  m_State = kPlaying;
  InvalidateScreen();
  m_Playfield->SetBackground(nullptr);
  // Round 0 is started first, so the editor opens over a running game and not over the menu's
  // round.
  m_Playfield->StartGame(0, m_Shell->GetLastSelectedDifficulty(), false, false, false, false);
  OpenLevelEditorThroughLink();
  return false;
}
