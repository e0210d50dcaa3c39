// CGameShell: what the playfield and the effects ask of the game shell (the
// game application, its scoreboard, statistics and music), which lives
// above the gameplay layer.
//
// Model
// - The shell installs one object (SetGameShell) at start-up and removes it
//   (null) at shut-down; tests install a stand-in. Without one, every query
//   answers as an idle application would (not playing, detail level 2, a
//   points multiplier of 1, clock 0) and every notice is dropped, so the
//   playfield can run and draw on its own (tools, benchmarks).
// - The statistics of the game in progress are a plain record the shell
//   owns; the playfield reads and writes its fields directly, the shell
//   maps them onto its saved statistics.
// - The scoreboard's message screen is not part of this interface: the
//   shell installs the display it owns (SetGlimmerboxDisplay,
//   glimmerbox_display.h), and gameplay writes to it directly.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

class CBackgroundDefinition;
class CFrameInterface;
class CPlayerController;

// The fields of the current game's statistics the playfield uses.
struct GameInProgressStats {
  int32_t pointsScored = 0;         // "Points Scored"
  uint32_t levelOfDifficulty = 0;   // "Level Of Difficulty": 0..3
  int32_t startingRoundNumber = 0;  // "Starting Round Number"
  uint32_t ballsLost = 0;           // "Balls Lost"
  uint32_t bricksDestroyed = 0;     // "Bricks Destroyed"
  float secondsPlayed = 0.0f;       // "Seconds Played"
  int64_t startTime = 0;            // "Start Time", as the shell's clock gives it
  bool usedCheat = false;           // "Used Cheat"
};

class CGameShell {
 public:
  virtual ~CGameShell() = default;

  // ---- Application ----
  // A game is being played (application state 0).
  virtual bool IsPlaying() = 0;
  // The controller of player 0..2; null when there is none.
  virtual CPlayerController* GetPlayerController(uint32_t index) = 0;
  // 0..2; 2 draws shadows and animated midgrounds.
  virtual uint32_t GetBackgroundDetailLevel() = 0;
  // The whole screen is redrawn on the next picture.
  virtual void InvalidateScreen() = 0;
  // The round's title on the scoreboard is built anew.
  virtual void OnRoundStarted() = 0;
  // The main menu's channel logo, drawn when a background hides the
  // scoreboard.
  virtual void DrawChannelLogo(CFrameInterface& target) = 0;
  // The music mixer takes the background's "Music Tracks".
  virtual void PlayBackgroundMusic(const CBackgroundDefinition& background) = 0;
  // Milliseconds of the application's clock, for animated midgrounds.
  virtual uint32_t GetClockMilliseconds() = 0;
  // The time stamp of "Start Time".
  virtual int64_t GetTimeNow() = 0;

  // ---- Scoreboard ----
  // By how much the scoreboard multiplies the points it shows (normally 1).
  virtual int32_t GetPointsDisplayMultiplier() = 0;
  // The extra-life animation of the lives counter.
  virtual void StartExtraLifeAnimation() = 0;
  // The change animation of the speed counter restarts (the slow and fast
  // power-ups). Nothing here, as for a shell without a scoreboard.
  virtual void StartSpeedChangeAnimation() {}

  // ---- Tutorials ----
  // Shows the page of the "Tutorial" catalog at the index the first time
  // for the current player, again when forced, and records that it was
  // shown. Nothing here, as for a shell without tutorials.
  virtual void ShowTutorialPage(int32_t tutorialIndex, bool forced) {}

  // ---- Statistics ----
  virtual GameInProgressStats& GetCurrentGame() = 0;
  // The current game's statistics return to their defaults.
  virtual void ResetCurrentGame() = 0;
  // The working suspended-game record copies the current game and keeps
  // the given number of balls left.
  virtual void UpdateWorkingSuspendedGame(uint32_t ballsLeft) = 0;
  // The working record gets "Ending Round Number" and "End Time" (now); it
  // replaces the round set's "Suspended Game" (a new record reset to its
  // defaults, then a copy of the working one, whose "Balls Left" becomes
  // the smaller of its own and the given lives); the statistics are saved.
  virtual void SuspendGame(int32_t endingRoundNumber, uint32_t lives) = 0;
  // When the round set holds a "Suspended Game": the current game copies
  // it and the answer is true with its "Ending Round Number", "Level Of
  // Difficulty" and "Balls Left". False, changing nothing, without one.
  virtual bool TakeUpSuspendedGame(int32_t* endingRoundNumber, uint32_t* difficulty, uint32_t* ballsLeft) = 0;
  // The round set's "Suspended Game" is deleted and the statistics saved.
  virtual void DeleteSuspendedGame() = 0;
};

// Installs the shell (not owned); null removes it.
void SetGameShell(CGameShell* shell);
// The installed shell, or the idle one of the model (which keeps its own
// statistics record) when none is installed.
CGameShell& GetGameShell();
