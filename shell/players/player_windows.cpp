#include "shell/players/player_windows.h"

#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/drawing/sprite_window.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "shell/players/new_game_window.h"
#include "shell/shell_texts.h"
#include "shell/stats/stats.h"
#include "shell/stats/suspended_game_check.h"
#include "shell/tutorials/tutorial_records.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

constexpr int kToolTipMode = 1;
// "New Player" and "Save" stand 6/5 of a font height below what is above.
constexpr int kGapFifths = 6;

constexpr char kSelectableShips[] = "/Selectable Player Ships/";

// A sprite showing the ship art as a ship outside a game shows it (on no
// playfield).
CLayeredSprite* MakeShipSprite(int32_t shipArt) {
  auto* sprite = new CLayeredSprite;
  auto* ship = new CShipAI(sprite, nullptr, shipArt, nullptr);
  ship->Reset(sprite, false);
  return sprite;
}

// The ship of the game being played, when there is one.
CShipAI* PlayingShip() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  CSpriteList* ships = playfield ? playfield->GetList(CPlayfield::kShipList) : nullptr;
  CSprite* sprite = ships ? ships->GetHead() : nullptr;
  return sprite ? dynamic_cast<CShipAI*>(sprite->GetAI()) : nullptr;
}

}  // namespace

// ---- CSelectPlayerWindow ----

CSelectPlayerWindow::CSelectPlayerWindow(CJWindow* owner)
    : CChainedDialog(owner, GetShellText(ShellText::kPlayerSelectPlayer)) {
  AddCloseButton();
  CStats& stats = GetStats();
  if (stats.GetPlayerCount() <= kMaxPlayers) {
    for (int32_t i = 0; i < stats.GetPlayerCount(); ++i) {
      auto* button = new CJButton(this);
      // A name shows as typed: "&" in it is a character.
      button->SetAcceleratorMarks(false);
      button->SetText(stats.GetPlayer(i)->m_Name);
      button->SetWidth(kButtonWidth);
      AddChild(button, i == 0 ? placecodes::kTopLeft : placecodes::kBelowPreviousLeft, nullptr, kPlaceDefault,
               kPlaceDefault, 0);
      m_PlayerButtons.push_back(button);
    }
  } else {
    // More players than the game lets one make (a file made elsewhere): a
    // button each would reach past the screen, so the names go in a list
    // of kMaxPlayers rows that scrolls, in list order.
    for (int32_t i = 0; i < stats.GetPlayerCount(); ++i) m_PlayerNames.AddString(stats.GetPlayer(i)->m_Name, i);
    m_PlayerList = new CJListBox(this, &m_PlayerNames, nullptr, 0, 0);
    m_PlayerList->SetVisibleRows(static_cast<uint32_t>(kMaxPlayers));
    m_PlayerList->SetWidth(kButtonWidth);
    AddChild(m_PlayerList, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  }
  m_NewPlayer = new CJButton(this, GetShellText(ShellText::kPlayerNewPlayerButton).GetText());
  AddChild(m_NewPlayer, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kGapFifths, 0);
  m_NewPlayer->SetEnabled(stats.GetPlayerCount() < kMaxPlayers);

  if (CJButton* current = GetPlayerButton(stats.GetCurrentPlayerIndex())) {
    SetDefaultButton(current);
    BringChildToFront(current);
  }
  if (m_PlayerList) {
    m_PlayerList->SelectItem(static_cast<ListElement>(stats.GetCurrentPlayerIndex()), true);
    BringChildToFront(m_PlayerList);
  }
  SetCancelButton(GetCloseButton());
  SetKeyboardNavigation(true);
}

CSelectPlayerWindow::~CSelectPlayerWindow() {
  if (m_PlayerList) {
    m_PlayerList->Close();
    m_PlayerList = nullptr;
  }
}

void CSelectPlayerWindow::SelectListedPlayer() {
  const ListElement row = m_PlayerList ? m_PlayerList->GetSelectedId() : kNoListElement;
  if (row == kNoListElement || row >= m_PlayerNames.GetCount()) return;
  SelectPlayer(m_PlayerNames.GetValue(static_cast<uint32_t>(row)));
}

bool CSelectPlayerWindow::OnKey(int key) {
  // Enter on the list picks its selected player (the list itself keeps no
  // use of it).
  if (key == windowkeys::kEnter && m_PlayerList && GetFirstChild() == m_PlayerList &&
      m_PlayerList->GetSelectedId() != kNoListElement) {
    SelectListedPlayer();
    return true;
  }
  return CChainedDialog::OnKey(key);
}

CJButton* CSelectPlayerWindow::GetPlayerButton(int32_t index) const {
  if (index < 0 || index >= GetPlayerButtonCount()) return nullptr;
  return m_PlayerButtons[static_cast<size_t>(index)];
}

void CSelectPlayerWindow::SelectPlayer(int32_t index) {
  CStats& stats = GetStats();
  CPlayerStats* player = stats.GetPlayer(index);
  if (!player) return;
  stats.SetCurrentPlayer(index);
  // A suspended game play could not have left is removed here, and named in
  // front of the new game's options.
  const CString refusal = RefuseImpossibleSuspendedGame();
  if (player->GetRoundSetStats(-1)->m_SuspendedGame.Get()) {
    OpenSubDialog(new CResumeGameWindow(this), true);
  } else {
    OpenSubDialog(new CNewGameOptionsWindow(this), true);
    if (!refusal.IsEmpty()) ShowSuspendedGameRefusal(refusal);
  }
}

void CSelectPlayerWindow::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && code == 0) {
    if (source == m_NewPlayer) {
      ReplaceLater(new CPlayerDialog(this, GetShellText(ShellText::kPlayerNewPlayerTitle), nullptr));
      return;
    }
    if (source == m_PlayerList) {
      SelectListedPlayer();
      return;
    }
    for (size_t i = 0; i < m_PlayerButtons.size(); ++i) {
      if (source == m_PlayerButtons[i]) {
        SelectPlayer(static_cast<int32_t>(i));
        return;
      }
    }
  }
  CChainedDialog::OnEvent(source, code);
}

// ---- CPlayerDialog ----

CPlayerDialog::CPlayerDialog(CJWindow* owner, const CString& title, CPlayerStats* player)
    : CChainedDialog(owner, title), m_Player(player) {
  if (!m_Player) {
    m_Player = new CPlayerStats;
    m_Player->ResetToDefaults();
    m_Player->m_Name.Empty();
    m_OwnsPlayer = true;
    m_ReturnToSelection = true;
  }
  m_ChosenShip = m_Player->m_ShipArt;

  m_NameLabel = new CJStaticText(this, GetShellText(ShellText::kPlayerName));
  AddChild(m_NameLabel, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_NameBox = new CJEditBox(this);
  m_NameBox->SetWidth(kNameWidth);
  m_NameBox->SetText(m_Player->m_Name);
  AddChild(m_NameBox, placecodes::kRightOfPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);

  if (!m_OwnsPlayer) {
    // Its tutorial record may be made below, and reset: the next save
    // compares this player with what it wrote before.
    GetStats().NotePlayerChanged(m_Player);
    m_ResetTutorial = new CJButton(this, GetShellText(ShellText::kPlayerResetTutorial).GetText());
    m_ResetTutorial->SetToolTip(GetShellText(ShellText::kPlayerResetTutorialTip).GetText(), kToolTipMode);
    m_ResetTutorial->SetEnabled(GetTutorialHistory(*m_Player).HasEntries());
    AddChild(m_ResetTutorial, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
  }

  m_ShipView = new CSpriteWindow(this, MakeShipSprite(m_ChosenShip));
  AddChild(m_ShipView, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_NextShip = new CJButton(this, ">");
  AddChild(m_NextShip, placecodes::kRightOfGivenBottom, m_ShipView, kPlaceDefault, kPlaceDefault, 0);
  m_PreviousShip = new CJButton(this, "<");
  AddChild(m_PreviousShip, placecodes::kLeftOfGivenTop, m_ShipView, kPlaceDefault, kPlaceDefault, 0);
  m_PreviousShip->SetY(m_ShipView->GetRect().bottom - m_PreviousShip->GetHeight());
  const bool shipsToChoose = NextSelectableShip(m_ChosenShip, 1) != m_ChosenShip || IsSelectableShip(m_ChosenShip);
  m_NextShip->SetEnabled(shipsToChoose);
  m_PreviousShip->SetEnabled(shipsToChoose);

  m_Save = new CJButton(this, GetShellText(ShellText::kPlayerSave).GetText());
  AddChild(m_Save, placecodes::kBelowGivenCentred, m_ShipView, kPlaceDefault, kGapFifths, 0);
  m_Cancel = new CJButton(this, GetShellText(ShellText::kPlayerCancel).GetText());
  AddChild(m_Cancel, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  ArrangeRow(m_Save, m_Cancel, 0, false, false, -999);

  BringChildToFront(m_NameBox);
  SetDefaultButton(m_Save);
  SetCancelButton(m_Cancel);
}

CPlayerDialog::~CPlayerDialog() {
  if (m_OwnsPlayer) delete m_Player;
}

bool CPlayerDialog::IsSelectableShip(int32_t index) {
  if (index < 0) return false;
  CString name;
  GetSequenceList().GetItemNameString(name, static_cast<uint32_t>(index));
  return name.FindNoCaseText(kSelectableShips) >= 0;
}

int32_t CPlayerDialog::NextSelectableShip(int32_t from, int32_t step) {
  const auto count = static_cast<int32_t>(GetSequenceList().GetCount());
  int32_t index = from;
  // One round of the catalog at most: a catalog without a selectable ship
  // leaves the choice where it was.
  for (int32_t tried = 0; tried < count; ++tried) {
    index += step;
    if (index < 0) index = count - 1;
    if (index >= count) index = 0;
    if (IsSelectableShip(index)) return index;
  }
  return from;
}

void CPlayerDialog::CycleShip(int32_t step) {
  const int32_t next = NextSelectableShip(m_ChosenShip, step);
  if (next == m_ChosenShip && !IsSelectableShip(next)) return;
  m_ChosenShip = next;
  ShowChosenShip();
}

void CPlayerDialog::ShowChosenShip() {
  const Rect before = m_ShipView->GetRect();
  m_ShipView->SetSprite(MakeShipSprite(m_ChosenShip));
  // A ship of another size stays centred where the view was.
  m_ShipView->MoveTo(before.left + (before.Width() - m_ShipView->GetWidth()) / 2,
                     before.bottom - m_ShipView->GetHeight());
}

void CPlayerDialog::ResetTutorial() {
  CTutorialHistory& history = GetTutorialHistory(*m_Player);
  history.Clear();
  if (!m_OwnsPlayer) GetStats().NotePlayerChanged(m_Player);
  if (m_ResetTutorial) m_ResetTutorial->SetEnabled(history.HasEntries());
}

void CPlayerDialog::Save() {
  const CString name = m_NameBox->GetTextString();
  if (name.IsBlank()) {
    BringChildToFront(m_NameBox);
    ShowMessageBox(GetShellText(ShellText::kPlayerIncompletePlayer).GetText(),
                   GetShellText(ShellText::kPlayerNeedName).GetText());
    return;
  }
  m_Player->m_Name = name;
  m_Player->m_ShipArt = m_ChosenShip;
  CStats& stats = GetStats();
  // The high-score lists show the name as it was when they were ranked.
  stats.ForgetRanking();
  if (m_OwnsPlayer) {
    stats.AddPlayer(m_Player);
    m_OwnsPlayer = false;
  }
  const bool saved = SaveStats();
  if (GetGameShell().IsPlaying() && m_Player == stats.GetCurrentPlayer()) {
    if (CShipAI* ship = PlayingShip()) ship->SetShipArt(m_ChosenShip);
  }
  // A save that failed keeps the dialog under the box that says so: the
  // player reads it here and may save again (the player is kept in memory
  // either way, for the next save that works).
  if (!saved) return;
  Cancel();
}

void CPlayerDialog::Cancel() {
  if (m_ReturnToSelection) {
    ReplaceLater(new CSelectPlayerWindow(this));
  } else {
    RequestClose();
  }
}

void CPlayerDialog::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && code == 0) {
    if (source == m_NextShip || source == m_PreviousShip) {
      CycleShip(source == m_NextShip ? 1 : -1);
      return;
    }
    if (source == m_ResetTutorial) {
      ResetTutorial();
      return;
    }
    if (source == m_Save) {
      Save();
      return;
    }
    if (source == m_Cancel) {
      Cancel();
      return;
    }
  }
  CChainedDialog::OnEvent(source, code);
}
