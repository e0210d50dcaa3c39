// CPauseWindow: the in-game "Pause" window. It stops the game while it is
// open and offers the options, the high scores, ending the game, suspending
// it for later, and continuing.
//
// Model
// - While it is open the scoreboard's message display blinks "Timeout";
//   below it, when the player's records of the round set hold a "Highest
//   Round Completed" not below the round being played and a best ring count
//   for that round, the line "Your historic best ring count for this round
//   is N rings." Closing the window clears the display.
// - The buttons, equally wide: "&Options", the high scores (labelled as the
//   main menu's), "&Abort Game", "&Suspend Game" (only while the game is not
//   over); "&Continue" below them is the default and the cancel button
//   (Enter and Escape), so Escape never opens a second pause window.
// - "&Abort Game" ends a game that has scored points only after a question
//   (keep playing, suspend, or end); a game without points, or one already
//   over, ends at once. "&Suspend Game" asks first. Suspending stores the
//   game in the player's statistics, returns to the main menu and says so
//   in a message box over it.
// - The window fades in over 0.1 s, centred on the screen; "&Continue"
//   fades it out over 0.1 s and then it closes.
// - One pause window exists at a time (GetPauseWindow): the opener opens
//   no second one while it lives, hidden behind the options or not.
//
// Threads: main thread only.
#pragma once

#include "ui/dialogs/dialog.h"

class CJButton;

class CPauseWindow : public CJDialog {
 public:
  static constexpr float kFadeSeconds = 0.1f;

  // `parent` is the root window; the opener opens the window without
  // centring (it centres itself).
  explicit CPauseWindow(CJWindow* parent);
  // Clears the scoreboard's message display and forgets itself as the
  // pause window.
  ~CPauseWindow() override;

  CJButton* GetOptionsButton() const { return m_Options; }
  CJButton* GetHighScoresButton() const { return m_HighScores; }
  CJButton* GetAbortButton() const { return m_Abort; }
  // None once the game is over.
  CJButton* GetSuspendButton() const { return m_Suspend; }
  CJButton* GetContinueButton() const { return m_Continue; }

  // The actions of the confirmation boxes.
  void SuspendGame();
  void EndGame();

  // The buttons' clicks; everything else goes to the frame window.
  void OnEvent(CJWindow* source, int code) override;

 private:
  void ConfirmEndGame();
  void ConfirmSuspendGame();

  CJButton* m_Options = nullptr;
  CJButton* m_HighScores = nullptr;
  CJButton* m_Abort = nullptr;
  CJButton* m_Suspend = nullptr;
  CJButton* m_Continue = nullptr;
};

// The pause window that exists (open, or hidden behind a dialog it opened);
// none when there is none.
CPauseWindow* GetPauseWindow();
