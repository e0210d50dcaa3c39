// CApplicationShell: the game application's answers to what gameplay asks
// of the game shell (CGameShell, game/playfield/game_shell.h).
//
// Model
// - One object, owned by the application and installed (SetGameShell) for
//   its lifetime. It answers from the application: the state, the
//   controllers, the detail level, the screen-update frame, the round title,
//   the screenshots, the main menu (its channel logo, and the next
//   background pattern when a menu round is cleared) and the between
//   state.
// - Music: a background's "Music Tracks" go to the music mixer.
// - The scoreboard's number flashes are the application's
//   CScoreBoardFlashes; the points-display multiplier is the typed codes'.
// - Tutorial pages are shown (CAnswersTutorialPages). The statistics
//   requests (the game in progress, the suspended game, the round set's
//   records, the game's end with its ranking and the statistics window) are
//   answered from "Stats.dat"'s records (CAnswersStatistics).
// - It is also the player screens' game starter (CGameStarter), installed
//   while it lives: a check point, a starting round or "Resume Play" starts
//   or resumes the game through the application.
// - The completed-game picture: "Completed Game.wav" is played by the
//   playfield; here the frame with its overlay and texts is shown as a
//   slide (3 s), the screen's picture copied into the screen-update frame
//   and saved as a numbered JPEG ("Vantorel Win Screen %02d.jpg"), and the
//   slide waits its time (a key ends it early). A frame the catalog lacks
//   is a line in the log and no picture.
// - The clock is the tick count in milliseconds.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "game/playfield/game_shell.h"
#include "shell/players/game_starter.h"
#include "shell/stats/statistics_answers.h"
#include "shell/tutorials/tutorial_pages.h"

class CGameApplication;

class CApplicationShell : public CAnswersStatistics<CAnswersTutorialPages<CIdleGameShell>>, public CGameStarter {
 public:
  explicit CApplicationShell(CGameApplication& application);
  ~CApplicationShell() override;

  // ---- Application ----
  bool IsPlaying() override;
  CPlayerController* GetPlayerController(uint32_t index) override;
  uint32_t GetBackgroundDetailLevel() override;
  void InvalidateScreen() override;
  void OnRoundStarted() override;
  void PlayBackgroundMusic(const CBackgroundDefinition& background) override;
  // The main menu's channel logo ("Main Menu Options").
  void DrawChannelLogo(CFrameInterface& target) override;
  uint32_t GetClockMilliseconds() override;
  int64_t GetTimeNow() override;

  // ---- Scoreboard ----
  int32_t GetPointsDisplayMultiplier() override;
  void StartExtraLifeAnimation() override;
  void StartSpeedChangeAnimation() override;
  void StartRingsAnimation() override;
  void StartRingsThisRoundAnimation() override;

  // ---- Windows and the screen ----
  void OpenPauseWindow() override;
  CFrame* GetScreenUpdateFrame() override;
  CString SaveScreenshot(const char* pattern, CFrame* frame) override;
  // The shell's own writer (the base's): the file and "Screenshot saved";
  // the application adds the failure line.
  CString WriteScreenshot(const char* pattern, CFrame* frame) { return CGameShell::SaveScreenshot(pattern, frame); }

  // ---- Round flow and game end ----
  void GoToMainMenu() override;
  void EnterBetweenState() override;
  // The editor's test game ended: the editor opens again (level_editor_link.h).
  void OpenLevelEditor() override;
  // In the main menu the next background pattern starts.
  void OnBackgroundRoundCleared() override;
  void ShowCompletedGamePicture(const char* frameName, const char* overlayName, CStringPairArray& texts) override;

  // ---- CGameStarter ----
  void StartNewGame(uint32_t difficulty, int32_t roundIndex) override;
  void ResumeSuspendedGame() override;

 private:
  CGameApplication& m_Application;
};
