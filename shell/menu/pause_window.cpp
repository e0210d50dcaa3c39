/*
 * Shows the pause menu over a running game and carries out the player's choice. The constructor
 * registers the window in the shell context, writes to the scoreboard display, stacks the buttons
 * and starts the fade-in. Clicks arrive in OnEvent; aborting a scoring game and suspending go
 * through message boxes whose callbacks are EndGame and SuspendGame. Both of those request the
 * close themselves, and the destructor undoes the registration and clears the display.
 */
#include "shell/menu/pause_window.h"

#include "game/glimmerbox_display.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "shell/menu/main_menu_options.h"
#include "shell/options/options_dialog.h"
#include "shell/shell_context.h"
#include "shell/shell_texts.h"
#include "shell/stats/statistics_window.h"
#include "shell/stats/stats.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/dialogs/message_box.h"
#include "ui/window/appearance/window_fade.h"

namespace {

constexpr int kContinueGap = 6;        // fifths of the font height
constexpr int32_t kSuspendWidening = 20;  // pixels
constexpr int kTimeoutFont = 1;
constexpr int kRingLineFont = 0;
constexpr int kRingLineGap = 4;  // blank lines

// Without a playfield the game counts as not over, so callers that need the playfield still test
// it for null.
bool IsGameOver() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  return playfield != nullptr && playfield->m_GameOver != 0;
}

}  // namespace

CPauseWindow::CPauseWindow(CJWindow* parent) : CJDialog(parent, GetShellText(ShellText::kPausePause)) {
  CShellContext::Current().m_Windows.pause = this;
  AddCloseButton();

  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay()) {
    // A time of 0 never runs out: "Timeout" stays until the window goes.
    display->ShowText(GetShellText(ShellText::kPauseTimeout), kTimeoutFont, 0.0f, true);
    CPlayfield* playfield = CPlayfield::GetInstance();
    // Without a playfield the round is -1, which the test below rejects, so no record is looked
    // up.
    const int32_t round = playfield != nullptr ? playfield->m_RoundSetIndex : -1;
    CGameShell& shell = GetGameShell();
    // Rounds are compared by index: at round 4 a highest completed round of 3 shows no record,
    // while 4 or more does.
    if (round >= 0 && shell.GetHighestRoundCompleted() >= round) {
      const int32_t rings = shell.GetRingsFound(round);
      if (rings != 0) {
        for (int i = 0; i < kRingLineGap; ++i) display->AddBlankLine();
        CString count;
        count.Format("%d", rings);
        // The replacement works on this local string. The whole marker, bracketed name included,
        // is swapped for the count, so 12 rings put "12" in its place; it is not a format call.
        CString line(GetShellText(ShellText::kPauseRingRecord));
        line.ReplaceAll("%d[MostRings]", count);
        display->AddText(line, kRingLineFont);
      }
    }
  }

  m_Options = new CJButton(this, GetShellText(ShellText::kPauseOptions));
  AddChild(m_Options, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_HighScores = new CJButton(this, CMainMenuOptions::GetInstance().m_HighScores.translation);
  AddChild(m_HighScores, placecodes::kBelowPreviousLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_Abort = new CJButton(this, GetShellText(ShellText::kPauseAbort));
  AddChild(m_Abort, placecodes::kBelowPreviousLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  CJButton* last = m_Abort;
  if (!IsGameOver()) {
    m_Suspend = new CJButton(this, GetShellText(ShellText::kPauseSuspend));
    // Widened before EqualizeSizes runs, so the common size is worked out with the wider button in
    // place.
    m_Suspend->SetWidth(m_Suspend->GetWidth() + kSuspendWidening);
    AddChild(m_Suspend, placecodes::kBelowPreviousLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
    last = m_Suspend;
  }
  // The range ends at the lowest button that exists, since Suspend is missing once the game is
  // over. Continue is created afterwards and keeps its own size.
  EqualizeSizes(m_Options, last, 0);

  m_Continue = new CJButton(this, GetShellText(ShellText::kPauseContinue));
  AddChild(m_Continue, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kContinueGap, 0);
  BringChildToFront(m_Continue);
  SetDefaultButton(m_Continue);
  SetCancelButton(m_Continue);

  const int32_t screenWidth = parent != nullptr ? parent->GetWidth() : 0;
  const int32_t screenHeight = parent != nullptr ? parent->GetHeight() : 0;
  // Done after the last button is placed, when the size is final. A 300 by 200 window on an 800 by
  // 600 parent lands at 250, 200.
  MoveTo((screenWidth - GetWidth()) / 2, (screenHeight - GetHeight()) / 2);

  // The window starts invisible so that the fade-in has no opaque first frame. The fade is added
  // as a child without growing the window.
  SetOpacity(0.0f);
  AddChild(new CWindowFadeIn(kFadeSeconds), placecodes::kNone, nullptr, 0, 0, kPlaceNoGrow);
}

CPauseWindow::~CPauseWindow() {
  CPauseWindow*& current = CShellContext::Current().m_Windows.pause;
  // The slot is cleared only when it still names this window, so a later window's registration
  // survives.
  if (current == this) current = nullptr;
  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay()) display->Clear();
}

void CPauseWindow::OnEvent(CJWindow* source, int code) {
  // Code 0 is a button click. The null test also matters because m_Suspend is null once the game
  // is over and would match a null source.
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
      // No close is requested here: the fade-out child ends the window once it has run.
      AddChild(new CWindowFadeOut(kFadeSeconds), placecodes::kNone, nullptr, 0, 0, kPlaceNoGrow);
      return;
    }
  }
  CJDialog::OnEvent(source, code);
}

void CPauseWindow::ConfirmEndGame() {
  auto* box = new CJMessageBox(this, GetShellText(ShellText::kPauseEndTitle), GetShellText(ShellText::kPauseEndText),
                               nullptr, GetShellText(ShellText::kPauseKeepPlaying).GetText(), nullptr);
  box->AddButton(GetShellText(ShellText::kPauseSuspendInEndBox).GetText(),
                 MakeCallback(this, &CPauseWindow::SuspendGame));
  box->AddButton(GetShellText(ShellText::kPauseEndGame).GetText(), MakeCallback(this, &CPauseWindow::EndGame));
  OpenModal(box, placecodes::kCentred);
}

void CPauseWindow::ConfirmSuspendGame() {
  auto* box =
      new CJMessageBox(this, GetShellText(ShellText::kPauseSuspendTitle), GetShellText(ShellText::kPauseSuspendText),
                       nullptr, GetShellText(ShellText::kPauseKeepPlaying).GetText(), nullptr);
  box->AddButton(GetShellText(ShellText::kPauseSuspendInSuspendBox).GetText(),
                 MakeCallback(this, &CPauseWindow::SuspendGame));
  OpenModal(box, placecodes::kCentred);
}

// The playfield suspends the game before the window closes and the shell moves to the main menu.
// The message goes to the root window, because this window is on its way out. GetParent is read
// after RequestClose, so the window has to outlive that request.
void CPauseWindow::SuspendGame() {
  if (CPlayfield* playfield = CPlayfield::GetInstance()) playfield->SuspendGame();
  RequestClose();
  GetGameShell().GoToMainMenu();
  CJWindow* root = GetParent();
  if (root == nullptr) return;
  root->ShowMessageBox(GetShellText(ShellText::kPauseSuspendedTitle).GetText(),
                       GetShellText(ShellText::kPauseSuspendedText).GetText());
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

CPauseWindow* GetPauseWindow() { return CShellContext::Current().m_Windows.pause; }
