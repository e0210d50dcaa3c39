/*
 * Judges a stored suspended game against the round set in use and discards it when one of its
 * values cannot have come from play. RefuseImpossibleSuspendedGame drives the check: it takes the
 * current player's record, gets the limits from the round set, and has the fields tested one after
 * another until the first bad one. An empty string means "nothing wrong" throughout, so a
 * non-empty one is both the verdict and the text to show. Showing it is a separate call, left to
 * the caller.
 */
#include "shell/stats/suspended_game_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/application/game_base.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "shell/shell_texts.h"
#include "shell/stats/stats.h"
#include "ui/root_window/screen_window.h"

namespace {

// The balls a game starts with: 4 on Easy, 2 on the others.
int64_t StartingBalls(int32_t difficulty) { return difficulty == 0 ? 4 : 2; }

// `why` is copied into the result by Format, so callers may pass the text of a local CString.
CString Named(const char* name, int64_t value, const char* why) {
  CString text;
  text.Format("%s is %lld, %s", name, static_cast<long long>(value), why);
  return text;
}

}  // namespace

CString FindImpossibleSuspendedValue(const CSuspendedGameStats& game, const SuspendedGameLimits& limits) {
  if (game.m_LevelOfDifficulty < 0 || game.m_LevelOfDifficulty > 3)
    return Named("Level Of Difficulty", game.m_LevelOfDifficulty, "not a difficulty");
  // Rounds count from 0, so a set of 5 rounds accepts 0 to 4, and a roundCount of 0 refuses every
  // game.
  if (game.m_EndingRoundNumber < 0 || game.m_EndingRoundNumber >= limits.roundCount) {
    CString why;
    why.Format("outside the round set of %d rounds", limits.roundCount);
    return Named("Ending Round Number", game.m_EndingRoundNumber, why.GetText());
  }
  if (game.m_StartingRoundNumber < 0 || game.m_StartingRoundNumber > game.m_EndingRoundNumber)
    return Named("Starting Round Number", game.m_StartingRoundNumber, "not a round from the first to the ending one");
  // These must be known not to be negative before the sum below: a negative Bricks Destroyed would
  // lower the bound and put the blame on Balls Left.
  const struct {
    const char* name;
    int64_t value;
  } counts[] = {
      {"Bricks Destroyed", game.m_BricksDestroyed},
      {"Coins Collected", game.m_CoinsCollected},
      {"Balls Lost", game.m_BallsLost},
      {"Points Scored", game.m_PointsScored},
      {"Start Time", game.m_StartTime},
      {"End Time", game.m_EndTime},
      {"Balls Left", game.m_BallsLeft},
  };
  for (const auto& count : counts)
    if (count.value < 0) return Named(count.name, count.value, "below 0");
  // NaN compares false with everything, so the test against 0 alone would let it through.
  if (!std::isfinite(game.m_SecondsPlayed) || game.m_SecondsPlayed < 0.0f) {
    CString text;
    text.Format("Seconds Played is %g, not a time", static_cast<double>(game.m_SecondsPlayed));
    return text;
  }
  if (game.m_UsedCheat > 1) return Named("Used Cheat", game.m_UsedCheat, "neither 0 nor 1");
  if (game.m_GamesFinished < 0 || game.m_GamesFinished > 1)
    return Named("Games Finished", game.m_GamesFinished, "neither 0 nor 1");

  // Counted in 64 bits: every term is below 2^31.
  const int64_t roundsBegun = int64_t{game.m_EndingRoundNumber} - game.m_StartingRoundNumber + 1;
  const int64_t resets = roundsBegun + game.m_BallsLost;
  // For example, difficulty 1, rounds 0 to 2, 1 ball lost, 50 bricks, 3 coins and at most 2
  // automatic power-ups: 3 rounds begun and 4 resets give 2 + 50 + 3 + 3 * kRingsPerRound + 4 * 2.
  const int64_t most = StartingBalls(game.m_LevelOfDifficulty) + game.m_BricksDestroyed + game.m_CoinsCollected +
                       roundsBegun * CPlayerStatsForRoundSet::kRingsPerRound +
                       resets * std::max(limits.mostAutomaticPowerUps, 0);
  if (game.m_BallsLeft > most) {
    CString why;
    why.Format("more than the %lld the game could have given by round %d", static_cast<long long>(most),
               game.m_EndingRoundNumber + 1);
    return Named("Balls Left", game.m_BallsLeft, why.GetText());
  }
  return CString();
}

SuspendedGameLimits LimitsOfCurrentRoundSet(int32_t firstRound, int32_t lastRound) {
  SuspendedGameLimits limits;
  CRoundSet* set = GetCurrentRoundSet();
  // The default roundCount of 0 would fail any game, so a caller must rule out a missing set
  // before judging by these limits.
  if (!set) return limits;
  limits.roundCount = static_cast<int32_t>(std::min<uint32_t>(set->GetRoundCount(), INT32_MAX));
  // The rounds come from the stored game before they are checked, so they are clamped here: 2 to 9
  // in a set of 5 reads 2 to 4.
  const int32_t first = std::max(firstRound, 0);
  const int32_t last = std::min(lastRound, limits.roundCount - 1);
  for (int32_t round = first; round <= last; ++round)
    if (const CBrickLayout* layout = set->GetRound(static_cast<uint32_t>(round)))
      limits.mostAutomaticPowerUps =
          std::max(limits.mostAutomaticPowerUps, static_cast<int32_t>(layout->m_AutomaticPowerUps.GetCount()));
  return limits;
}

CString RefuseImpossibleSuspendedGame() {
  CPlayerStatsForRoundSet* record = GetStats().GetCurrentRoundSetStats();
  const CSuspendedGameStats* game = record ? record->m_SuspendedGame.Get() : nullptr;
  if (!game) return CString();
  // A player's set that does not read now (changed while the game runs)
  // cannot judge the game: it is kept for when the set reads again.
  if (!GetCurrentRoundSet()) return CString();
  // Only the rounds the game went through are read.
  const SuspendedGameLimits limits = LimitsOfCurrentRoundSet(game->m_StartingRoundNumber, game->m_EndingRoundNumber);
  const CString problem = FindImpossibleSuspendedValue(*game, limits);
  if (problem.IsEmpty()) return CString();
  std::fprintf(stderr, "%s: the suspended game cannot be resumed: %s; it is removed and a new game starts\n",
               kStatsFileName, problem.GetText());
  std::fflush(stderr);
  // `game` came from this holder and must not be used past here; `problem` was built beforehand.
  record->m_SuspendedGame.Reset();
  SaveStats();
  CString text = GetShellText(ShellText::kSuspendedNotResumedText);
  text.SubstituteString(problem);
  return text;
}

// Without an application or a screen window nothing is shown.
void ShowSuspendedGameRefusal(const CString& text) {
  CGameBase* application = GetApplication();
  if (CScreenWindow* root = application ? application->GetScreenWindow() : nullptr)
    root->ShowMessageBox(GetShellText(ShellText::kSuspendedNotResumedTitle).GetText(), text.GetText());
}
