// CGameShell: what the playfield and the effects ask of the game shell (the
// game application, its scoreboard, statistics and music), which lives
// above the gameplay layer.
//
// Model
// - The shell installs one object (SetGameShell) at start-up and removes it
//   (null) at shut-down; tests install a substitute. Without one, every query
//   answers as an idle application would (not playing, detail level 2, a
//   points multiplier of 1, clock 0) and every notice is dropped, so the
//   playfield can run and draw on its own (tools, benchmarks).
// - The statistics of the game in progress are a plain record the shell
//   owns; the playfield reads and writes its fields directly, the shell
//   maps them onto its saved statistics.
// - The services of the round flow and the game's end (tutorial pages, the
//   round set's completion records, the high-score lists, the report
//   window, the main menu, the completed-game picture) have idle defaults
//   of their own: a shell that does not offer them shows nothing, records
//   nothing and ranks every game first.
// - The scoreboard's message screen is not part of this interface: the
//   shell installs the display it owns (SetGlimmerboxDisplay,
//   glimmerbox_display.h), and gameplay writes to it directly.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

class CBackgroundDefinition;
class CFrame;
class CFrameInterface;
class CGameStats;
class CPlayerController;
class CStringPairArray;

// The largest count the statistics hold ("Stats.dat" keeps signed 32-bit
// counts): a count in play stops there, as a count read from the file does.
constexpr uint32_t kMostGameCount = INT32_MAX;

// Adds one to a count of the game in progress, stopping at kMostGameCount:
// a resumed game whose counts are at the largest keeps them there instead of
// handing the statistics a count that reads back negative.
inline void CountOneMore(uint32_t& count) {
  if (count < kMostGameCount) ++count;
}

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
  int32_t endingRoundNumber = 0;    // "Ending Round Number"
  int64_t endTime = 0;              // "End Time"
  uint32_t coinsCollected = 0;      // "Coins Collected": the rings held
};

// What the completed-game picture says besides the game in progress: the
// round set's and the player's records as the statistics hold them.
struct CompletedGameSummary {
  CString roundSetName;    // the round set's display name
  CString difficultyName;  // the localized name of the game's difficulty
  CString playerName;      // the player's "Name"
  int32_t ringsFound = 0;  // the round set's total of rings found
  int32_t totalRings = 0;  // the rings the round set holds
  // The round set's "Career Totals" and "Career Best".
  int32_t careerPoints = 0;
  uint32_t careerBricksDestroyed = 0;
  uint32_t careerBallsLost = 0;
  uint32_t careerGames = 0;
  float careerSecondsPlayed = 0.0f;
  float bestSecondsPlayed = 0.0f;
  CString currentDate;  // today's date, written long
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
  // The change animations of the rings-held and the rings-this-round
  // counters. Nothing here.
  virtual void StartRingsAnimation() {}
  virtual void StartRingsThisRoundAnimation() {}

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
  // Difficulty" and "Balls Left". False, changing nothing, without one or
  // with one that holds values play could not have left.
  virtual bool TakeUpSuspendedGame(int32_t* endingRoundNumber, uint32_t* difficulty, uint32_t* ballsLeft) = 0;
  // The round set's "Suspended Game" is deleted and the statistics saved.
  virtual void DeleteSuspendedGame() = 0;

  // ---- Rings found ----
  // The player's best rings of the round (round-set index) in the current
  // round set; 0 when none is recorded.
  virtual int32_t GetRingsFound(int32_t round) {
    (void)round;
    return 0;
  }
  // Raises the stored best of the round to the count (never lowers it).
  virtual void RecordRingsFound(int32_t round, int32_t count) {
    (void)round;
    (void)count;
  }
  // Every ring of the round was found: a best of kRingsPerRound or more.
  static constexpr int32_t kRingsPerRound = 5;
  bool AllRingsFound(int32_t round) { return GetRingsFound(round) >= kRingsPerRound; }

  // ---- Windows and the screen ----
  // The in-game "Pause" window opens on the root window; the game stands
  // still behind it until the player closes it. Nothing here.
  virtual void OpenPauseWindow() {}
  // The frame that collects the screen's picture; null here.
  virtual CFrame* GetScreenUpdateFrame() { return nullptr; }
  // Writes the frame (the screen-update frame when null) as a numbered
  // file from the pattern (SaveScreenshotFile) and, when it was written,
  // shows "Screenshot saved" (font 1, 4 s, not blinking) and the file name
  // on the message screen. The file name; empty when nothing was written.
  virtual CString SaveScreenshot(const char* pattern, CFrame* frame);

  // ---- The player ----
  // The current player's "Ship Art" (a "Sequences" index; 0 for none).
  virtual int32_t GetPlayerShipArt() { return 0; }

  // ---- Round flow and game end ----
  // The game application leaves the game for the main menu (forced).
  virtual void GoToMainMenu() {}
  // A round that does not score was cleared: in the main menu the next
  // background round starts.
  virtual void OnBackgroundRoundCleared() {}
  // A test game from the level editor returns to it: the editor opens.
  virtual void OpenLevelEditor() {}
  // The tutorial page of the name, the first time for the current player.
  virtual void ShowTutorialPageByName(const char* name) { (void)name; }
  // The player's "Last Selected Difficulty".
  virtual uint32_t GetLastSelectedDifficulty() { return 0; }
  // The round set's records: whether the round (round-set index) counts as
  // completed, and recording it as completed ("Highest Round Completed" is
  // raised, never lowered).
  virtual bool HasCompletedRound(int32_t round) {
    (void)round;
    return false;
  }
  virtual void RaiseHighestRoundCompleted(int32_t round) { (void)round; }
  // "Highest Round Completed" and "Last Selected Check Point".
  virtual int32_t GetHighestRoundCompleted() { return 0; }
  virtual int32_t GetLastSelectedCheckPoint() { return 0; }
  // "Consecutive Game Overs On Same Check Point" grows by one; the new
  // count.
  virtual uint32_t AddConsecutiveGameOverOnCheckPoint() { return 0; }
  // The finished game is added to the player's and the overall totals; the
  // statistics are saved once the game over is settled, as its statistics
  // window opens (OpenGameOverStatsWindow).
  virtual void RecordFinishedGame() {}
  // Recorded games of the round set with more points at the difficulty:
  // of all players, and of the current player.
  virtual uint32_t CountBetterGames(int32_t points, uint32_t difficulty) {
    (void)points;
    (void)difficulty;
    return 0;
  }
  virtual uint32_t CountPlayerBetterGames(int32_t points, uint32_t difficulty) {
    (void)points;
    (void)difficulty;
    return 0;
  }
  // The current game enters the player's high-score list; the recorded
  // copy (null when none is kept).
  virtual CGameStats* AddCurrentGameToHighScores() { return nullptr; }
  // Application state 2 (between games).
  virtual void EnterBetweenState() {}
  // The statistics are saved (the game over's one save) and the game-over
  // statistics window opens over the screen window with the difficulty,
  // the recorded game (may be null) and the report text.
  virtual void OpenGameOverStatsWindow(uint32_t difficulty, CGameStats* recordedGame, const CString& text) {
    (void)difficulty;
    (void)recordedGame;
    (void)text;
  }
  // The round set played is the standard one ("Vantorel Tessaline
  // Standard").
  virtual bool IsStandardRoundSet() { return false; }
  // The records the completed-game picture fills its texts from.
  virtual CompletedGameSummary GetCompletedGameSummary() { return CompletedGameSummary(); }
  // The completed-game picture: the "Frames" item with the "Frame Overlay
  // Options" item, the texts substituted, shown until a key or a mouse
  // button ends it; the screen is kept as a numbered JPEG screenshot
  // ("Vantorel Win Screen %02d.jpg").
  virtual void ShowCompletedGamePicture(const char* frameName, const char* overlayName, CStringPairArray& texts) {
    (void)frameName;
    (void)overlayName;
    (void)texts;
  }
};

// The idle application of the model: not playing, detail level 2, clock 0,
// a points multiplier of 1, no controllers, every notice dropped, no
// suspended game; it keeps its own statistics record. GetGameShell answers
// with one when no shell is installed; substitutes (tools, benchmarks, tests)
// derive from it and answer only what differs.
class CIdleGameShell : public CGameShell {
 public:
  bool IsPlaying() override { return false; }
  CPlayerController* GetPlayerController(uint32_t) override { return nullptr; }
  uint32_t GetBackgroundDetailLevel() override { return 2; }
  void InvalidateScreen() override {}
  void OnRoundStarted() override {}
  void DrawChannelLogo(CFrameInterface&) override {}
  void PlayBackgroundMusic(const CBackgroundDefinition&) override {}
  uint32_t GetClockMilliseconds() override { return 0; }
  int64_t GetTimeNow() override { return 0; }
  int32_t GetPointsDisplayMultiplier() override { return 1; }
  void StartExtraLifeAnimation() override {}
  GameInProgressStats& GetCurrentGame() override { return m_Game; }
  void ResetCurrentGame() override { m_Game = GameInProgressStats(); }
  void UpdateWorkingSuspendedGame(uint32_t) override {}
  void SuspendGame(int32_t, uint32_t) override {}
  bool TakeUpSuspendedGame(int32_t*, uint32_t*, uint32_t*) override { return false; }
  void DeleteSuspendedGame() override {}

 private:
  GameInProgressStats m_Game;
};

// Installs the shell (not owned); null removes it.
void SetGameShell(CGameShell* shell);
// The installed shell, or the idle one of the model (which keeps its own
// statistics record) when none is installed.
CGameShell& GetGameShell();
