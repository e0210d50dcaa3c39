/*
 * Builds a column of buttons and turns each click into one action: a sub-dialog, a file handed to
 * the desktop, the switch to edit mode or the closing of the dialog. The constructor fills the
 * button members through their addresses, and OnEvent later finds the clicked button by comparing
 * pointers. A handled click returns at once instead of reaching the base class, which matters most
 * once the dialog has been closed.
 */
#include "shell/options/options_dialog.h"

#include "foundation/messages/engine_messages.h"
#include "foundation/messages/message.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "game/playfield/game_shell.h"
#include "shell/credits/credits_window.h"
#include "shell/game_application/level_editor_link.h"
#include "shell/menu/menu_host.h"
#include "shell/options/controls_config_window.h"
#include "shell/options/sound_options_dialog.h"
#include "shell/options/video_settings_window.h"
#include "shell/shell_texts.h"
#include "ui/controls/button.h"

namespace {

constexpr char kManual[] = "readme.htm";
constexpr char kCreditsFile[] = "Credits.txt";

// Answers a click that could not be carried out: no controller to edit, or a manual that did not
// open.
void PlayErrorSound() {
  CPlaySoundMessage sound(CString("Player Error.wav"));
  BroadcastMessage(sound);
}

}  // namespace

COptionsDialog::COptionsDialog(CJWindow* parent) : CJDialog(parent, GetShellText(ShellText::kOptionsTitle)) {
  // Runs parallel to labels: entry i of both describes one button. A new button needs an entry in
  // each, at the same index, and a higher loop bound.
  CJButton** const column[] = {&m_Sound, &m_Video, &m_Controls, &m_Manual, &m_EditRound, &m_Credits};
  const CLocalizedString* const labels[] = {
      &GetShellText(ShellText::kOptionsSound),     &GetShellText(ShellText::kOptionsVideo),
      &GetShellText(ShellText::kOptionsControls),  &GetShellText(ShellText::kOptionsManual),
      &GetShellText(ShellText::kOptionsEditRound), &GetShellText(ShellText::kOptionsCredits)};
  for (int i = 0; i < 6; ++i) {
    *column[i] = new CJButton(this, *labels[i]);
    // The first has no sibling before it and so starts at the top left.
    AddChild(*column[i], placecodes::kBelowPreviousLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  }
  m_EditRound->SetEnabled(IsLevelEditorInstalled());
  EqualizeSizes(m_Sound, m_Credits, 0);

  m_Done = new CJButton(this, GetShellText(ShellText::kOptionsDone));
  AddChild(m_Done, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
  BringChildToFront(m_Done);
  SetDefaultButton(m_Done);
  SetCancelButton(m_Done);
}

void COptionsDialog::OnEvent(CJWindow* source, int code) {
  if (code == 0 && source != nullptr) {
    if (source == m_Sound) {
      OpenSubDialog(new CSoundOptionsDialog(this), true);
      return;
    }
    if (source == m_Video) {
      OpenSubDialog(new CVideoSettingsWindow(this), true);
      return;
    }
    if (source == m_Controls) {
      // The window opened below keeps this pointer without owning it, so the controller must
      // outlive that window.
      CPlayerController* controller = GetGameShell().GetPlayerController(0);
      if (controller == nullptr) {
        PlayErrorSound();
        return;
      }
      // Editable, like the one of F1: from the options too the player rebinds
      // the controls, not only reads them.
      OpenSubDialog(new CControlsConfigWindow(this, controller, true), true);
      return;
    }
    if (source == m_Manual) {
      if (!OpenWithShellOrSay(kManual, GetShellText(ShellText::kOptionsManualCaption).GetText())) PlayErrorSound();
      return;
    }
    if (source == m_EditRound) {
      // Must come before the close, which would otherwise bring back the window that opened this
      // dialog.
      ForgetReturnWindow();
      // The dialog is deleted by its closing: nothing of it is touched after.
      CMenuHost* host = GetMenuHost();
      TryClose();
      if (host != nullptr) host->EnterEditMode();
      return;
    }
    if (source == m_Credits) {
      OpenSubDialog(new CJCreditsDialog(this, kCreditsFile), true);
      return;
    }
    if (source == m_Done) {
      RequestClose();
      return;
    }
  }
  // Reached by codes other than 0 and by sources other than the seven buttons.
  CJDialog::OnEvent(source, code);
}
