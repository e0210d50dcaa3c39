#include "shell/stats/statistics_answers.h"

#include <ctime>
#include <limits>

#include "app/application/game_base.h"
#include "bricks/brick_catalogs.h"
#include "platform/filesystem/fs.h"
#include "shell/stats/statistics_window.h"
#include "shell/stats/stats.h"
#include "shell/stats/suspended_game_check.h"
#include "ui/root_window/screen_window.h"

namespace {

CPlayerStatsForRoundSet* Record() { return GetStats().GetCurrentRoundSetStats(); }

// The record of a round set for the current player; null without one.
CPlayerStatsForRoundSet* RecordOf(int32_t roundSetIndex) {
  CPlayerStats* player = GetStats().GetCurrentPlayer();
  return player ? player->GetRoundSetStats(roundSetIndex) : nullptr;
}

// Today as a long date ("Tuesday, March 14, 1995").
CString LongDateToday() {
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
  platform::FileTimeToUnix(platform::GetCurrentFileTime(), &seconds, &nanoseconds);
  const std::time_t when = static_cast<std::time_t>(seconds);
  char text[128] = {};
  if (const std::tm* local = std::localtime(&when)) std::strftime(text, sizeof(text), "%A, %B %d, %Y", local);
  return CString(text);
}

}  // namespace

// ---- The record of play ----

GameInProgressStats& CStatisticsAnswers::GetCurrentGame() { return GetStats().GetGameInProgress(); }

void CStatisticsAnswers::ResetCurrentGame() { GetStats().ResetCurrentGame(); }

int64_t CStatisticsAnswers::GetTimeNow() { return static_cast<int64_t>(platform::GetCurrentFileTime()); }

// ---- The suspended game ----

void CStatisticsAnswers::UpdateWorkingSuspendedGame(uint32_t ballsLeft) {
  CStats& stats = GetStats();
  stats.StoreGameInProgress();
  CSuspendedGameStats* snapshot = stats.GetSuspendedGame();
  snapshot->CopyFrom(*stats.GetCurrentGame());
  snapshot->m_BallsLeft = static_cast<int32_t>(ballsLeft);
}

void CStatisticsAnswers::SuspendGame(int32_t endingRoundNumber, uint32_t lives) {
  CStats& stats = GetStats();
  CSuspendedGameStats* snapshot = stats.GetSuspendedGame();
  snapshot->m_EndingRoundNumber = endingRoundNumber;
  snapshot->m_EndTime = GetTimeNow();
  CPlayerStatsForRoundSet* record = Record();
  if (!record) return;
  auto* stored = new CSuspendedGameStats;
  stored->ResetToDefaults();
  stored->CopyFrom(*snapshot);
  // Balls gained during the round are not kept: the round restarts.
  const auto snapshotBalls = static_cast<uint32_t>(snapshot->m_BallsLeft);
  stored->m_BallsLeft = static_cast<int32_t>(lives < snapshotBalls ? lives : snapshotBalls);
  record->m_SuspendedGame.Reset(stored);
  // The pause window opens the main menu next and says a failure over it.
  ::SaveStats(SaveFailureNotice::kCallerTells);
}

bool CStatisticsAnswers::TakeUpSuspendedGame(int32_t* endingRoundNumber, uint32_t* difficulty, uint32_t* ballsLeft) {
  CPlayerStatsForRoundSet* record = Record();
  const CSuspendedGameStats* stored = record ? record->m_SuspendedGame.Get() : nullptr;
  if (!stored) return false;
  // The player's choice checked it; whoever else takes one up never
  // resumes values play could not have left.
  if (!FindImpossibleSuspendedValue(*stored,
                                    LimitsOfCurrentRoundSet(stored->m_StartingRoundNumber, stored->m_EndingRoundNumber))
           .IsEmpty())
    return false;
  CStats& stats = GetStats();
  stats.GetCurrentGame()->CopyFrom(*stored);
  stats.TakeUpGameInProgress();
  if (endingRoundNumber) *endingRoundNumber = stored->m_EndingRoundNumber;
  if (difficulty) *difficulty = static_cast<uint32_t>(stored->m_LevelOfDifficulty);
  if (ballsLeft) *ballsLeft = static_cast<uint32_t>(stored->m_BallsLeft);
  return true;
}

void CStatisticsAnswers::DeleteSuspendedGame() {
  if (CPlayerStatsForRoundSet* record = Record()) record->m_SuspendedGame.Reset();
  ::SaveStats();
}

// ---- The player and the round set's records ----

int32_t CStatisticsAnswers::GetRingsFound(int32_t round) {
  CPlayerStatsForRoundSet* record = Record();
  return record ? record->GetRingsFound(round) : 0;
}

void CStatisticsAnswers::RecordRingsFound(int32_t round, int32_t count) {
  if (CPlayerStatsForRoundSet* record = Record()) record->RecordRingsFound(round, count);
}

int32_t CStatisticsAnswers::GetPlayerShipArt() {
  CPlayerStats* player = GetStats().GetCurrentPlayer();
  return player ? player->m_ShipArt : 0;
}

uint32_t CStatisticsAnswers::GetLastSelectedDifficulty() {
  CPlayerStats* player = GetStats().GetCurrentPlayer();
  return player ? static_cast<uint32_t>(player->m_LastSelectedDifficulty) : 1;
}

bool CStatisticsAnswers::HasCompletedRound(int32_t round) {
  CPlayerStatsForRoundSet* record = Record();
  return record && record->HasCompletedRound(round);
}

void CStatisticsAnswers::RaiseHighestRoundCompleted(int32_t round) {
  if (CPlayerStatsForRoundSet* record = Record()) record->RaiseHighestRoundCompleted(round);
}

int32_t CStatisticsAnswers::GetHighestRoundCompleted() {
  CPlayerStatsForRoundSet* record = Record();
  return record ? record->m_HighestRoundCompleted : 0;
}

int32_t CStatisticsAnswers::GetLastSelectedCheckPoint() {
  CPlayerStatsForRoundSet* record = Record();
  return record ? record->m_LastSelectedCheckPoint : 0;
}

uint32_t CStatisticsAnswers::AddConsecutiveGameOverOnCheckPoint() {
  CPlayerStatsForRoundSet* record = Record();
  if (!record) return 0;
  // The run stops at the largest count a file holds rather than wrapping
  // below 0 ("Stats.dat" may hold that count already).
  int32_t& run = record->m_ConsecutiveGameOversOnSameCheckPoint;
  if (run < std::numeric_limits<int32_t>::max()) ++run;
  return static_cast<uint32_t>(run);
}

// ---- The end of a game ----

void CStatisticsAnswers::RecordFinishedGame() {
  CStats& stats = GetStats();
  stats.StoreGameInProgress();
  // Not saved yet: the game over saves once, the totals and the listing
  // together, as its window opens (OpenGameOverStatsWindow). Every save
  // writes every player, too much to do twice in one frame.
  stats.FoldInFinishedGame();
}

uint32_t CStatisticsAnswers::CountBetterGames(int32_t points, uint32_t difficulty) {
  return GetStats().CountBetterGamesOfAllPlayers(points, static_cast<int32_t>(difficulty));
}

uint32_t CStatisticsAnswers::CountPlayerBetterGames(int32_t points, uint32_t difficulty) {
  CPlayerStatsForRoundSet* record = Record();
  return record ? record->CountBetterGames(points, static_cast<int32_t>(difficulty)) : 0;
}

CGameStats* CStatisticsAnswers::AddCurrentGameToHighScores() {
  CStats& stats = GetStats();
  stats.StoreGameInProgress();
  // Saved with the totals as the game-over window opens.
  return stats.AddCurrentGameToHistory();
}

CompletedGameSummary CStatisticsAnswers::GetCompletedGameSummary() {
  CompletedGameSummary summary;
  CStats& stats = GetStats();
  if (CRoundSet* set = GetRoundSetList().GetItem(stats.GetRoundSet())) {
    set->GetDisplayName(summary.roundSetName);
    summary.totalRings = static_cast<int32_t>(set->GetMaxRings());
  }
  summary.difficultyName = GetDifficultyName(static_cast<int32_t>(stats.GetGameInProgress().levelOfDifficulty));
  if (CPlayerStats* player = stats.GetCurrentPlayer()) summary.playerName = player->m_Name;
  if (CPlayerStatsForRoundSet* record = Record()) {
    summary.ringsFound = record->GetTotalRingsFound();
    const CGameStats& totals = record->m_CareerTotals;
    summary.careerPoints = totals.m_PointsScored;
    summary.careerBricksDestroyed = static_cast<uint32_t>(totals.m_BricksDestroyed);
    summary.careerBallsLost = static_cast<uint32_t>(totals.m_BallsLost);
    summary.careerGames = static_cast<uint32_t>(totals.m_GamesFinished);
    summary.careerSecondsPlayed = totals.m_SecondsPlayed;
    summary.bestSecondsPlayed = record->m_CareerBest.m_SecondsPlayed;
  }
  summary.currentDate = LongDateToday();
  return summary;
}

void CStatisticsAnswers::OpenGameOverStatsWindow(uint32_t difficulty, CGameStats* recordedGame, const CString& text) {
  // The game over's one save: the finished game's totals and bests and its
  // listing, if any, written in the background. The window says a failure
  // known at once itself, under its list; one found later comes in a box in
  // front of it.
  const bool saveFailed = !SaveStatsInBackground(SaveFailureNotice::kCallerTells);
  CGameBase* application = GetApplication();
  CScreenWindow* root = application ? application->GetScreenWindow() : nullptr;
  if (!root) return;
  // The player reads the result under the list: a save of it that failed
  // is said there too. A later save that works writes it all.
  CString message = text;
  if (saveFailed) {
    message.AppendText("  ");
    message.Append(GetStatsNotSavedTitle());
    message.AppendText(". ");
    message.Append(GetStatsNotSavedText());
  }
  application->OpenWindow(new CStatisticsWindow(root, static_cast<int32_t>(difficulty), recordedGame, message), true);
}

// ---- CRoundSetStatistics ----

int32_t CStatisticsAnswers::GetSelectedRoundSet() { return GetStats().GetRoundSet(); }

uint32_t CStatisticsAnswers::GetHighestRoundCompleted(int32_t roundSetIndex) {
  CPlayerStatsForRoundSet* record = RecordOf(roundSetIndex);
  return record ? static_cast<uint32_t>(record->m_HighestRoundCompleted) : 0;
}

void CStatisticsAnswers::SetHighestRoundCompleted(int32_t roundSetIndex, uint32_t round) {
  if (CPlayerStatsForRoundSet* record = RecordOf(roundSetIndex))
    record->m_HighestRoundCompleted = static_cast<int32_t>(round);
}

bool CStatisticsAnswers::SaveStats() { return ::SaveStats(); }
