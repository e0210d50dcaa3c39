// The high-score lists of the round set in use, kept in order between game
// overs, so that a game over ranks and lists its game without going over
// every player.
//
// Model
// - An entry (RankedGame) is one listed game of a player's record of the
//   round set: the figures a high-score row shows, copied when the entry is
//   made, the index of its player in the statistics, and the game it was
//   made from (for finding its row only; never read through).
// - Five orders are kept: every listed game, and those of each difficulty
//   (Easy to Insane). Each is in the high-score lists' order: by points, the
//   highest first (compared signed); equal points in the players' list
//   order, then in the order of the player's listed games. A game of a
//   difficulty outside Easy..Insane is in the first order only.
// - Build makes the orders from the statistics (records are looked up, never
//   made); Add puts one new listed game in its place, the last listed game of
//   its player. CStats keeps one ranking (CStats::GetRanking), built when
//   first asked for and again after a change it cannot follow (players added
//   or deleted, another round set, a load, a player's name edited).
// - An order is handed out shared (GetOrder) and never changed while anyone
//   else holds it: Add copies a shared order first. So a page of the
//   statistics window keeps what it showed, and the orders are updated in
//   place between game overs (their memory reserved ahead, so that an
//   update takes no fresh pages).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/string.h"

class CGameStats;
class CStats;

// A listed game as the high-score lists show it.
struct RankedGame {
  const CGameStats* game = nullptr;
  CString name;  // its player's
  int32_t player = 0;
  int32_t points = 0;
  int32_t difficulty = 0;
  int32_t startingRound = 0;
  int32_t endingRound = 0;
  float seconds = 0.0f;
};

using RankedGames = std::vector<RankedGame>;

class CHighScoreRanking {
 public:
  // The order of every difficulty, then one for each of Easy..Insane.
  static constexpr int32_t kDifficultyCount = 4;

  // The orders of `stats`'s listed games of the round set `roundSet` (an
  // index of the round-set catalog). Players without a record of it are
  // counted (GetPlayersWithoutRecord), not given one.
  void Build(const CStats& stats, int32_t roundSet);
  // Puts `game`, just listed as the last listed game of player `player`
  // named `name`, in its place in the orders.
  void Add(int32_t player, const CString& name, const CGameStats& game);

  // The listed games with more points than `points` at `difficulty`.
  uint32_t CountBetter(int32_t points, int32_t difficulty) const;
  // The order of `filter`: -1 every difficulty, 0..3 one; null for any
  // other filter.
  std::shared_ptr<const RankedGames> GetOrder(int32_t filter) const;

  int32_t GetRoundSet() const { return m_RoundSet; }
  int32_t GetPlayersWithoutRecord() const { return m_PlayersWithoutRecord; }
  // Noted once the missing records are made.
  void SetPlayersWithoutRecord(int32_t count) { m_PlayersWithoutRecord = count; }

 private:
  // The order of `filter` (-1..3) to change: copied first when shared.
  RankedGames& Writable(int32_t filter);

  std::shared_ptr<RankedGames> m_Orders[kDifficultyCount + 1];
  int32_t m_RoundSet = -1;
  int32_t m_PlayersWithoutRecord = 0;
};
