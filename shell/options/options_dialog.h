// COptionsDialog: the "Options" dialog, the hub of the game's settings. A
// column of six buttons of equal width opens the sound, video and controls
// windows, the user manual, the level editor and the credits; "&Done"
// closes it.
//
// Model
// - The opener shows the dialog as a sub-dialog, so the opener hides while
//   it is open and comes back when it closes; the sound, video, controls
//   and credits windows are sub-dialogs of it in the same way.
// - "&Done" is the default and the cancel button: Enter and Escape close
//   the dialog as its click does.
// - "&User Manual" asks the desktop to open "readme.htm" (beside the game)
//   as a file; when that fails the error sound plays and the dialog stays.
// - "Configure &Controls" edits player 0's controller; without one the
//   error sound plays.
// - "Edit Round (&F6&)" is enabled when a level editor is installed
//   (level_editor_link.h); its click forgets the windows the dialog would
//   return to, closes the dialog and asks the menu host to enter edit mode.
//
// Threads: main thread only.
#pragma once

#include "ui/dialogs/dialog.h"

class CJButton;

class COptionsDialog : public CJDialog {
 public:
  // The parent lends its theme; the opener opens the dialog.
  explicit COptionsDialog(CJWindow* parent);

  CJButton* GetSoundButton() const { return m_Sound; }
  CJButton* GetVideoButton() const { return m_Video; }
  CJButton* GetControlsButton() const { return m_Controls; }
  CJButton* GetManualButton() const { return m_Manual; }
  CJButton* GetEditRoundButton() const { return m_EditRound; }
  CJButton* GetCreditsButton() const { return m_Credits; }
  CJButton* GetDoneButton() const { return m_Done; }

  // The buttons' clicks; everything else goes to the frame window.
  void OnEvent(CJWindow* source, int code) override;

 private:
  CJButton* m_Sound = nullptr;
  CJButton* m_Video = nullptr;
  CJButton* m_Controls = nullptr;
  CJButton* m_Manual = nullptr;
  CJButton* m_EditRound = nullptr;
  CJButton* m_Credits = nullptr;
  CJButton* m_Done = nullptr;
};
