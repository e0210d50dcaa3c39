#include "shell/stats/high_score_ranking.h"

#include <algorithm>

#include "shell/stats/stats.h"

namespace {

// Room for the orders to grow by a few game overs without new memory: a
// thirty-second more, hundreds of game overs at any count, and not an
// eighth of every stored entry held empty.
size_t RoomFor(size_t count) { return count + count / 32 + 64; }

bool IsDifficulty(int32_t level) { return level >= 0 && level < CHighScoreRanking::kDifficultyCount; }

}  // namespace

void CHighScoreRanking::Build(const CStats& stats, int32_t roundSet) {
  m_RoundSet = roundSet;
  m_PlayersWithoutRecord = 0;
  RankedGames all;
  size_t listed = 0;
  std::vector<const CPlayerStatsForRoundSet*> records(static_cast<size_t>(stats.GetPlayerCount()), nullptr);
  for (int32_t i = 0; i < stats.GetPlayerCount(); ++i) {
    const CPlayerStats* player = stats.GetPlayer(i);
    if (!player) continue;
    const CPlayerStatsForRoundSet* record = player->FindRoundSetStats(roundSet);
    if (!record) {
      ++m_PlayersWithoutRecord;
      continue;
    }
    records[static_cast<size_t>(i)] = record;
    listed += record->m_AllGamesPlayed.GetCount();
  }
  all.reserve(RoomFor(listed));
  for (int32_t i = 0; i < stats.GetPlayerCount(); ++i) {
    const CPlayerStatsForRoundSet* record = records[static_cast<size_t>(i)];
    if (!record) continue;
    const CString& name = stats.GetPlayer(i)->m_Name;
    for (uint32_t g = 0; g < record->m_AllGamesPlayed.GetCount(); ++g) {
      const CGameStats* game = record->m_AllGamesPlayed[g].Get();
      if (!game) continue;
      all.push_back(RankedGame{game, name, i, game->m_PointsScored, game->m_LevelOfDifficulty,
                               game->m_StartingRoundNumber, game->m_EndingRoundNumber, game->m_SecondsPlayed});
    }
  }
  // Made in the players' order and each player's listed order: a stable
  // sort by points keeps that order among equal points.
  std::stable_sort(all.begin(), all.end(),
                   [](const RankedGame& a, const RankedGame& b) { return a.points > b.points; });
  size_t counts[kDifficultyCount] = {};
  for (const RankedGame& entry : all)
    if (IsDifficulty(entry.difficulty)) ++counts[entry.difficulty];
  for (int32_t level = 0; level < kDifficultyCount; ++level) {
    auto order = std::make_shared<RankedGames>();
    order->reserve(RoomFor(counts[level]));
    for (const RankedGame& entry : all)
      if (entry.difficulty == level) order->push_back(entry);
    m_Orders[level + 1] = std::move(order);
  }
  m_Orders[0] = std::make_shared<RankedGames>(std::move(all));
}

RankedGames& CHighScoreRanking::Writable(int32_t filter) {
  std::shared_ptr<RankedGames>& order = m_Orders[filter + 1];
  if (!order) {
    order = std::make_shared<RankedGames>();
  } else if (order.use_count() > 1) {
    // A page shows it: the page keeps it as it is.
    auto copy = std::make_shared<RankedGames>();
    copy->reserve(RoomFor(order->size()));
    copy->assign(order->begin(), order->end());
    order = std::move(copy);
  }
  return *order;
}

void CHighScoreRanking::Add(int32_t player, const CString& name, const CGameStats& game) {
  const RankedGame entry{&game,
                         name,
                         player,
                         game.m_PointsScored,
                         game.m_LevelOfDifficulty,
                         game.m_StartingRoundNumber,
                         game.m_EndingRoundNumber,
                         game.m_SecondsPlayed};
  // After every entry with more points, and after those with as many of
  // players up to this one (the player's earlier games among them).
  const auto after = [](const RankedGame& added, const RankedGame& other) {
    return added.points > other.points || (added.points == other.points && added.player < other.player);
  };
  for (int32_t filter : {-1, entry.difficulty}) {
    if (filter != -1 && !IsDifficulty(filter)) continue;
    RankedGames& order = Writable(filter);
    order.insert(std::upper_bound(order.begin(), order.end(), entry, after), entry);
  }
}

uint32_t CHighScoreRanking::CountBetter(int32_t points, int32_t difficulty) const {
  const auto better = [points](const RankedGame& entry) { return entry.points > points; };
  if (IsDifficulty(difficulty)) {
    const RankedGames* order = m_Orders[difficulty + 1].get();
    if (!order) return 0;
    return static_cast<uint32_t>(std::partition_point(order->begin(), order->end(), better) - order->begin());
  }
  const RankedGames* all = m_Orders[0].get();
  if (!all) return 0;
  const auto end = std::partition_point(all->begin(), all->end(), better);
  return static_cast<uint32_t>(
      std::count_if(all->begin(), end, [difficulty](const RankedGame& entry) { return entry.difficulty == difficulty; }));
}

std::shared_ptr<const RankedGames> CHighScoreRanking::GetOrder(int32_t filter) const {
  if (filter < -1 || filter >= kDifficultyCount) return nullptr;
  if (!m_Orders[filter + 1]) return std::make_shared<const RankedGames>();
  return m_Orders[filter + 1];
}
