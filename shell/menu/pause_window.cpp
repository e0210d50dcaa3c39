#include "shell/menu/pause_window.h"

#include "foundation/text/localization.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "shell/menu/main_menu_options.h"
#include "shell/options/options_dialog.h"
#include "shell/stats/statistics_window.h"
#include "shell/stats/stats.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/dialogs/message_box.h"
#include "ui/window/appearance/window_fade.h"

namespace {

CLocalizedString s_Pause("Pause", nullptr);
CLocalizedString s_Timeout("Timeout", nullptr);
CLocalizedString s_RingRecord("Your historic best ring count for this round is %d[MostRings] rings.", nullptr);
CLocalizedString s_Options("&Options", nullptr);
CLocalizedString s_Abort("&Abort Game", nullptr);
CLocalizedString s_Suspend("&Suspend Game", nullptr);
CLocalizedString s_Continue("&Continue", nullptr);
CLocalizedString s_EndTitle("End Game Confirmation", nullptr);
CLocalizedString s_EndText("Would you like to suspend this game so it can be continued later?", nullptr);
CLocalizedString s_KeepPlaying("Keep &Playing", nullptr);
// Each confirmation box has its own "&Suspend Game", so a translation may
// word them apart.
CLocalizedString s_SuspendInEndBox("&Suspend Game", nullptr);
CLocalizedString s_EndGame("&End Game", nullptr);
CLocalizedString s_SuspendTitle("Suspend Game Confirmation", nullptr);
CLocalizedString s_SuspendText(
    "This option will stop the game in progress and allow you to continue playing it at a later time.  When you "
    "continue later, you will have to re-start from the beginning of this round.  Your score and the number of Riz "
    "Izidada and rings will be reset to the number you had when this round began.",
    nullptr);
CLocalizedString s_SuspendInSuspendBox("&Suspend Game", nullptr);
CLocalizedString s_SuspendedTitle("Game Suspended", nullptr);
CLocalizedString s_SuspendedText(
    "Your game has been suspended.  Use the \"Play Game\" option to resume it at any time.", nullptr);

constexpr int kContinueGap = 6;        // fifths of the font height
constexpr int32_t kSuspendWidening = 20;  // pixels
constexpr int kTimeoutFont = 1;
constexpr int kRingLineFont = 0;
constexpr int kRingLineGap = 4;  // blank lines

// The pause window that exists.
CPauseWindow* g_PauseWindow = nullptr;

bool IsGameOver() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  return playfield != nullptr && playfield->m_GameOver != 0;
}

}  // namespace

CPauseWindow::CPauseWindow(CJWindow* parent) : CJDialog(parent, s_Pause) {
  g_PauseWindow = this;
  AddCloseButton();

  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay()) {
    // A time of 0 never runs out: "Timeout" stays until the window goes.
    display->ShowText(s_Timeout, kTimeoutFont, 0.0f, true);
    CPlayfield* playfield = CPlayfield::GetInstance();
    const int32_t round = playfield != nullptr ? playfield->m_RoundSetIndex : -1;
    CGameShell& shell = GetGameShell();
    if (round >= 0 && shell.GetHighestRoundCompleted() >= round) {
      const int32_t rings = shell.GetRingsFound(round);
      if (rings != 0) {
        for (int i = 0; i < kRingLineGap; ++i) display->AddBlankLine();
        CString count;
        count.Format("%d", rings);
        CString line(s_RingRecord);
        line.ReplaceAll("%d[MostRings]", count);
        display->AddText(line, kRingLineFont);
      }
    }
  }

  m_Options = new CJButton(this, s_Options);
  AddChild(m_Options, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_HighScores = new CJButton(this, CMainMenuOptions::GetInstance().m_HighScores.translation);
  AddChild(m_HighScores, placecodes::kBelowPreviousLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_Abort = new CJButton(this, s_Abort);
  AddChild(m_Abort, placecodes::kBelowPreviousLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  CJButton* last = m_Abort;
  if (!IsGameOver()) {
    m_Suspend = new CJButton(this, s_Suspend);
    m_Suspend->SetWidth(m_Suspend->GetWidth() + kSuspendWidening);
    AddChild(m_Suspend, placecodes::kBelowPreviousLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
    last = m_Suspend;
  }
  EqualizeSizes(m_Options, last, 0);

  m_Continue = new CJButton(this, s_Continue);
  AddChild(m_Continue, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kContinueGap, 0);
  BringChildToFront(m_Continue);
  SetDefaultButton(m_Continue);
  SetCancelButton(m_Continue);

  const int32_t screenWidth = parent != nullptr ? parent->GetWidth() : 0;
  const int32_t screenHeight = parent != nullptr ? parent->GetHeight() : 0;
  MoveTo((screenWidth - GetWidth()) / 2, (screenHeight - GetHeight()) / 2);

  SetOpacity(0.0f);
  AddChild(new CWindowFadeIn(kFadeSeconds), placecodes::kNone, nullptr, 0, 0, kPlaceNoGrow);
}

CPauseWindow::~CPauseWindow() {
  if (g_PauseWindow == this) g_PauseWindow = nullptr;
  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay()) display->Clear();
}

void CPauseWindow::OnEvent(CJWindow* source, int code) {
  if (code == 0 && source != nullptr) {
    if (source == m_Options) {
      OpenSubDialog(new COptionsDialog(GetParent()), true);
      return;
    }
    if (source == m_HighScores) {
      OpenSubDialog(new CStatisticsWindow(this, -1, nullptr, CString()), true);
    }
    if (source == m_Abort) {
      if (GetGameShell().GetCurrentGame().pointsScored != 0 && !IsGameOver()) {
        ConfirmEndGame();
      } else {
        EndGame();
      }
      return;
    }
    if (source == m_Suspend) {
      ConfirmSuspendGame();
      return;
    }
    if (source == m_Continue) {
      AddChild(new CWindowFadeOut(kFadeSeconds), placecodes::kNone, nullptr, 0, 0, kPlaceNoGrow);
      return;
    }
  }
  CJDialog::OnEvent(source, code);
}

void CPauseWindow::ConfirmEndGame() {
  auto* box = new CJMessageBox(this, s_EndTitle, s_EndText, nullptr, s_KeepPlaying.GetText(), nullptr);
  box->AddButton(s_SuspendInEndBox.GetText(), MakeCallback(this, &CPauseWindow::SuspendGame));
  box->AddButton(s_EndGame.GetText(), MakeCallback(this, &CPauseWindow::EndGame));
  OpenModal(box, placecodes::kCentred);
}

void CPauseWindow::ConfirmSuspendGame() {
  auto* box = new CJMessageBox(this, s_SuspendTitle, s_SuspendText, nullptr, s_KeepPlaying.GetText(), nullptr);
  box->AddButton(s_SuspendInSuspendBox.GetText(), MakeCallback(this, &CPauseWindow::SuspendGame));
  OpenModal(box, placecodes::kCentred);
}

void CPauseWindow::SuspendGame() {
  if (CPlayfield* playfield = CPlayfield::GetInstance()) playfield->SuspendGame();
  RequestClose();
  GetGameShell().GoToMainMenu();
  CJWindow* root = GetParent();
  if (root == nullptr) return;
  root->ShowMessageBox(s_SuspendedTitle.GetText(), s_SuspendedText.GetText());
  // The suspension's save said nothing itself: a box then would be hidden
  // by the main menu. The player reads it in front.
  if (DidLastStatsSaveFail()) root->ShowMessageBox(GetStatsNotSavedTitle().GetText(), GetStatsNotSavedText().GetText());
}

void CPauseWindow::EndGame() {
  RequestClose();
  // A game already over has begun its end; beginning it again would show
  // its report a second time.
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (playfield != nullptr && !IsGameOver()) playfield->BeginGameOver(false);
}

CPauseWindow* GetPauseWindow() { return g_PauseWindow; }
