// Choosing and editing players: the "Select Player" dialog, one button per
// player and "New Player", and the player dialog that makes a new player or
// edits one (name, ship, tutorial reset).
//
// Model
// - The selection lists the players of GetStats in list order, a button
//   each; more players than the 13 the game lets one make (a file made
//   elsewhere) are listed instead in a scrolling list of 13 rows, picked by
//   a double click or Enter, so the window stays on the screen. Picking one
//   makes it the current player and opens, as a sub-dialog, the "Resume
//   Game" prompt when its record of the round set in use holds a suspended
//   game, else "New Game Options". "New Player" (enabled below 13 players)
//   puts a player dialog for a new player in the selection's place; that
//   dialog ends by putting a fresh selection back, so the buttons always
//   match the list. Player names show as typed ("&" marks nothing).
// - A new player lives only inside its dialog (which owns and destroys it)
//   until "Save" adds it to GetStats before the last entry, as the current
//   player. Every "Save" writes "Stats.dat". A name with nothing but blanks,
//   tabs and line ends is refused ("Incomplete Player").
// - Ships: the items of the "Sequences" catalog whose names contain
//   "/Selectable Player Ships/" (letter case ignored). "<" and ">" step to
//   the previous or next one, wrapping round the catalog and stopping after
//   one round of it; without any such item both are disabled. Saving the
//   current player during a game changes the playing ship's art at once.
// - "Reset Tutorial" (edited players only) clears the player's record of
//   tutorial pages at once, whatever "Cancel" does later; it is enabled
//   while that record holds a page.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/lists/name_value_list.h"
#include "foundation/text/string.h"
#include "shell/players/chained_dialog.h"
#include "ui/dialogs/dialog.h"

class CJButton;
class CJEditBox;
class CJListBox;
class CJStaticText;
class CPlayerStats;
class CSpriteWindow;

// ---- Player selection ----

class CSelectPlayerWindow : public CChainedDialog {
 public:
  static constexpr int32_t kButtonWidth = 230;
  // "New Player" is enabled only below this many players.
  static constexpr int32_t kMaxPlayers = 13;

  // The owner lends its theme; the dialog is opened by the caller.
  explicit CSelectPlayerWindow(CJWindow* owner);
  // The list goes before the names it shows.
  ~CSelectPlayerWindow() override;

  // Player i becomes current; the resume prompt or the new-game options
  // open as a sub-dialog.
  void SelectPlayer(int32_t index);

  // The buttons of up to kMaxPlayers players; none with more.
  int32_t GetPlayerButtonCount() const { return static_cast<int32_t>(m_PlayerButtons.size()); }
  CJButton* GetPlayerButton(int32_t index) const;
  // The list of more than kMaxPlayers players (a row each, its value the
  // player index); none with fewer.
  CJListBox* GetPlayerList() const { return m_PlayerList; }
  CJButton* GetNewPlayerButton() const { return m_NewPlayer; }

  // "New Player", the player buttons and a double click in the list.
  void OnEvent(CJWindow* source, int code) override;
  // Enter on the list picks the selected player.
  bool OnKey(int key) override;

 private:
  // The player of the list's selected row, when there is one.
  void SelectListedPlayer();

  std::vector<CJButton*> m_PlayerButtons;
  CJListBox* m_PlayerList = nullptr;
  CNameValueList m_PlayerNames;  // the list's rows
  CJButton* m_NewPlayer = nullptr;
};

// ---- The player dialog ----

class CPlayerDialog : public CChainedDialog {
 public:
  static constexpr int32_t kNameWidth = 200;

  // `player` none makes a new player (owned by the dialog until saved), and
  // closing the dialog then opens a new selection in its place.
  CPlayerDialog(CJWindow* owner, const CString& title, CPlayerStats* player);
  // A new player that was not saved is destroyed.
  ~CPlayerDialog() override;

  // The chosen ship steps (+1 or -1) to the next selectable ship; the view
  // shows it.
  void CycleShip(int32_t step);
  // The ship index a cycle from `from` by `step` lands on; `from` when no
  // item is selectable.
  static int32_t NextSelectableShip(int32_t from, int32_t step);
  static bool IsSelectableShip(int32_t index);

  // "Save": see the model.
  void Save();
  // "Cancel", and the end of "Save".
  void Cancel();
  void ResetTutorial();

  CPlayerStats* GetPlayer() const { return m_Player; }
  bool OwnsPlayer() const { return m_OwnsPlayer; }
  int32_t GetChosenShip() const { return m_ChosenShip; }
  CJEditBox* GetNameBox() const { return m_NameBox; }
  CJButton* GetResetTutorialButton() const { return m_ResetTutorial; }
  CSpriteWindow* GetShipView() const { return m_ShipView; }
  CJButton* GetPreviousShipButton() const { return m_PreviousShip; }
  CJButton* GetNextShipButton() const { return m_NextShip; }
  CJButton* GetSaveButton() const { return m_Save; }
  CJButton* GetCancelButtonOfDialog() const { return m_Cancel; }

  void OnEvent(CJWindow* source, int code) override;

 private:
  // The view shows a ship of the chosen art, posed for display.
  void ShowChosenShip();

  CPlayerStats* m_Player = nullptr;
  bool m_OwnsPlayer = false;
  bool m_ReturnToSelection = false;
  int32_t m_ChosenShip = 0;
  CJStaticText* m_NameLabel = nullptr;
  CJEditBox* m_NameBox = nullptr;
  CJButton* m_ResetTutorial = nullptr;
  CSpriteWindow* m_ShipView = nullptr;
  CJButton* m_PreviousShip = nullptr;
  CJButton* m_NextShip = nullptr;
  CJButton* m_Save = nullptr;
  CJButton* m_Cancel = nullptr;
};
