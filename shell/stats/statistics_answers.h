// The game shell's answers to gameplay about the statistics: the record of
// play, the suspended game, the round set's records, the end of a game and
// its high-score ranking, and the round sets' view of the selection.
//
// Model
// - Everything here works on GetStats: the record of play is the one CStats
//   holds (GetGameInProgress), and the records are the current player's
//   for the round set in use ("Round Set"). Without a current player the
//   queries answer 0 or false and the changes do nothing.
// - The saved "Current Game" is brought up to date from the record of play
//   before it is folded in, listed, snapshot or saved here.
// - The working suspended game is a snapshot of the current game taken at
//   every round start with the balls the player then had. Suspending stores
//   a copy of it as the round set's "Suspended Game" (replacing any earlier
//   one), with the ending round, the time, and the smaller of the balls now
//   and the snapshot's; so a resumed game restarts that round with the
//   statistics of its start. Taking it up makes it the current game again;
//   deleting it consumes it. Suspending, a game over and deleting the
//   suspended game save "Stats.dat" (SaveStats, which says a failure on the
//   scoreboard). A game over saves once, as its statistics window opens:
//   the finished game folded into the totals (RecordFinishedGame) and its
//   listing (AddCurrentGameToHighScores) are written together, since a
//   save writes every player. Deleting the suspended game also says it
//   in a message box; a failed save of the game's end is said under the
//   game-over statistics window's list, and of a suspension by the pause
//   window over the main menu (DidLastStatsSaveFail).
// - CStatisticsAnswers is also the round sets' statistics
//   (CRoundSetStatistics): the selected set is "Round Set", a new set's
//   progress is the current player's record of it.
// - The game application answers CGameShell's statistics requests with
//   these: deriving its shell from CAnswersStatistics<Base> gives it every
//   statistics member of CGameShell, the time stamps, the completed-game
//   summary and the game-over statistics window, and installs the round
//   sets' statistics while the shell exists.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/rounds/round_set.h"
#include "foundation/text/string.h"
#include "game/playfield/game_shell.h"

class CGameStats;

class CStatisticsAnswers : public CRoundSetStatistics {
 public:
  // ---- The record of play ----
  GameInProgressStats& GetCurrentGame();
  void ResetCurrentGame();
  // The time stamp of "Start Time" and "End Time": now, as a file time
  // (100 ns units since 1601).
  int64_t GetTimeNow();

  // ---- The suspended game ----
  void UpdateWorkingSuspendedGame(uint32_t ballsLeft);
  void SuspendGame(int32_t endingRoundNumber, uint32_t lives);
  bool TakeUpSuspendedGame(int32_t* endingRoundNumber, uint32_t* difficulty, uint32_t* ballsLeft);
  void DeleteSuspendedGame();

  // ---- The player and the round set's records ----
  int32_t GetRingsFound(int32_t round);
  void RecordRingsFound(int32_t round, int32_t count);
  int32_t GetPlayerShipArt();
  uint32_t GetLastSelectedDifficulty();
  bool HasCompletedRound(int32_t round);
  void RaiseHighestRoundCompleted(int32_t round);
  int32_t GetHighestRoundCompleted();
  int32_t GetLastSelectedCheckPoint();
  uint32_t AddConsecutiveGameOverOnCheckPoint();

  // ---- The end of a game ----
  void RecordFinishedGame();
  uint32_t CountBetterGames(int32_t points, uint32_t difficulty);
  uint32_t CountPlayerBetterGames(int32_t points, uint32_t difficulty);
  // Lists the current game and saves; the listed copy (null without a
  // current player).
  CGameStats* AddCurrentGameToHighScores();
  CompletedGameSummary GetCompletedGameSummary();
  // The statistics window over the application's root window, on the page
  // of the difficulty with the listed game selected and the text under its
  // list; nothing without an application or root window.
  void OpenGameOverStatsWindow(uint32_t difficulty, CGameStats* recordedGame, const CString& text);

  // ---- CRoundSetStatistics ----
  int32_t GetSelectedRoundSet() override;
  uint32_t GetHighestRoundCompleted(int32_t roundSetIndex) override;
  void SetHighestRoundCompleted(int32_t roundSetIndex, uint32_t round) override;
  bool SaveStats() override;
};

// A game shell (Base derives from CGameShell) whose statistics requests are
// answered by CStatisticsAnswers. Building one installs the round sets'
// statistics; destroying it removes them.
template <class Base>
class CAnswersStatistics : public Base {
 public:
  template <class... Args>
  explicit CAnswersStatistics(Args&&... args) : Base(static_cast<Args&&>(args)...) {
    SetRoundSetStatistics(&m_Statistics);
  }
  ~CAnswersStatistics() override {
    if (GetRoundSetStatistics() == &m_Statistics) SetRoundSetStatistics(nullptr);
  }

  int64_t GetTimeNow() override { return m_Statistics.GetTimeNow(); }
  GameInProgressStats& GetCurrentGame() override { return m_Statistics.GetCurrentGame(); }
  void ResetCurrentGame() override { m_Statistics.ResetCurrentGame(); }
  void UpdateWorkingSuspendedGame(uint32_t ballsLeft) override { m_Statistics.UpdateWorkingSuspendedGame(ballsLeft); }
  void SuspendGame(int32_t endingRoundNumber, uint32_t lives) override {
    m_Statistics.SuspendGame(endingRoundNumber, lives);
  }
  bool TakeUpSuspendedGame(int32_t* endingRoundNumber, uint32_t* difficulty, uint32_t* ballsLeft) override {
    return m_Statistics.TakeUpSuspendedGame(endingRoundNumber, difficulty, ballsLeft);
  }
  void DeleteSuspendedGame() override { m_Statistics.DeleteSuspendedGame(); }
  int32_t GetRingsFound(int32_t round) override { return m_Statistics.GetRingsFound(round); }
  void RecordRingsFound(int32_t round, int32_t count) override { m_Statistics.RecordRingsFound(round, count); }
  int32_t GetPlayerShipArt() override { return m_Statistics.GetPlayerShipArt(); }
  uint32_t GetLastSelectedDifficulty() override { return m_Statistics.GetLastSelectedDifficulty(); }
  bool HasCompletedRound(int32_t round) override { return m_Statistics.HasCompletedRound(round); }
  void RaiseHighestRoundCompleted(int32_t round) override { m_Statistics.RaiseHighestRoundCompleted(round); }
  int32_t GetHighestRoundCompleted() override { return m_Statistics.GetHighestRoundCompleted(); }
  int32_t GetLastSelectedCheckPoint() override { return m_Statistics.GetLastSelectedCheckPoint(); }
  uint32_t AddConsecutiveGameOverOnCheckPoint() override { return m_Statistics.AddConsecutiveGameOverOnCheckPoint(); }
  void RecordFinishedGame() override { m_Statistics.RecordFinishedGame(); }
  uint32_t CountBetterGames(int32_t points, uint32_t difficulty) override {
    return m_Statistics.CountBetterGames(points, difficulty);
  }
  uint32_t CountPlayerBetterGames(int32_t points, uint32_t difficulty) override {
    return m_Statistics.CountPlayerBetterGames(points, difficulty);
  }
  CGameStats* AddCurrentGameToHighScores() override { return m_Statistics.AddCurrentGameToHighScores(); }
  bool IsStandardRoundSet() override { return ::IsStandardRoundSet(); }
  CompletedGameSummary GetCompletedGameSummary() override { return m_Statistics.GetCompletedGameSummary(); }
  void OpenGameOverStatsWindow(uint32_t difficulty, CGameStats* recordedGame, const CString& text) override {
    m_Statistics.OpenGameOverStatsWindow(difficulty, recordedGame, text);
  }

 private:
  CStatisticsAnswers m_Statistics;
};
