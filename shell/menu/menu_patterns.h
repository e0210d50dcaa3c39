// CMenuPatterns: the brick patterns that play behind the main menu. The game
// application owns one and answers the menu's pattern requests with it.
//
// Model
// - The pattern list holds the indices of the "Rounds" catalog whose names
//   contain "/Main Menu Brick Patterns/" (letter case ignored), in a
//   shuffled order, and a cursor into it. It is filled on the first request
//   that finds it empty and shuffled again each time the cursor wraps.
// - A request takes up to twice the list's length of entries at the
//   cursor: the round already shown (the playfield's single-layout index)
//   is passed over, and with a word only a round whose name contains the
//   word (letter case ignored) is taken. The round taken starts as the
//   menu's background; when none is taken (no patterns, the only pattern
//   is shown, no name matches) "Main Menu Start" starts instead.
// - Rounds start only while the menu is up (CMenuHost::IsInMainMenu) and a
//   playfield exists: a single layout, difficulty 1, which scores nothing.
// - Shuffling swaps each element in turn with one at a random index
//   (GetRandom).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CMenuHost;

class CMenuPatterns {
 public:
  // The host answers whether the menu is up (not owned).
  explicit CMenuPatterns(CMenuHost& host) : m_Host(host) {}

  // Shuffles the list; the cursor goes back to 0.
  void ShuffleMenuPatterns();
  // In the main menu: the playfield starts the round of the "Rounds" index
  // as a single layout at difficulty 1.
  void StartMenuRound(int32_t roundIndex);
  // The request of the model; nothing outside the main menu. A missing
  // "Main Menu Start" is the catalog's not-found report.
  void StartMenuPattern(const char* word);

  const std::vector<int32_t>& GetPatterns() const { return m_Patterns; }
  uint32_t GetCursor() const { return m_Cursor; }

 private:
  CMenuHost& m_Host;
  std::vector<int32_t> m_Patterns;
  uint32_t m_Cursor = 0;
};
