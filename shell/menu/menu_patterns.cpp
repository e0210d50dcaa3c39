/*
 * Picks and starts the rounds that play behind the main menu. StartMenuPattern fills a list of
 * round indices once, draws candidates from it at a cursor that persists between calls, and hands
 * the chosen one to StartMenuRound, which passes it to the playfield. The list is reshuffled
 * whenever the cursor reaches its end, so one order is used up before the next begins.
 */
#include "shell/menu/menu_patterns.h"

#include <utility>

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "foundation/system/random.h"
#include "foundation/text/string.h"
#include "game/playfield/playfield.h"
#include "shell/menu/menu_host.h"

namespace {

constexpr char kPatternFolder[] = "/Main Menu Brick Patterns/";
constexpr char kStartRound[] = "Main Menu Start";
constexpr uint32_t kMenuDifficulty = 1;

bool NameContains(int32_t roundIndex, const char* word) {
  CString name;
  GetBrickLayoutList().GetItemNameString(name, static_cast<uint32_t>(roundIndex));
  return name.FindNoCaseText(word) >= 0;
}

}  // namespace

void CMenuPatterns::ShuffleMenuPatterns() {
  const uint32_t count = static_cast<uint32_t>(m_Patterns.size());
  for (uint32_t i = 0; i < count; ++i) std::swap(m_Patterns[i], m_Patterns[GetRandom().GetInt(count)]);
  m_Cursor = 0;
}

void CMenuPatterns::StartMenuRound(int32_t roundIndex) {
  if (!m_Host.IsInMainMenu()) return;
  if (CPlayfield* playfield = CPlayfield::GetInstance())
    playfield->StartGame(roundIndex, kMenuDifficulty, false, false, false, true);
}

void CMenuPatterns::StartMenuPattern(const char* word) {
  if (!m_Host.IsInMainMenu()) return;
  CVirtualArrayOf<CBrickLayout>& rounds = GetBrickLayoutList();
  if (m_Patterns.empty()) {
    std::vector<int32_t>().swap(m_Patterns);
    m_Cursor = 0;
    for (uint32_t i = 0; i < rounds.GetCount(); ++i) {
      if (NameContains(static_cast<int32_t>(i), kPatternFolder)) m_Patterns.push_back(static_cast<int32_t>(i));
    }
    ShuffleMenuPatterns();
  }

  CPlayfield* playfield = CPlayfield::GetInstance();
  const int32_t shown = playfield ? playfield->m_SingleLayoutIndex : -1;
  // Twice the length covers a cursor that stands mid-list. With 5 patterns and the cursor at 3,
  // the 10 tries take the last 2 entries, then all 5 of the new order, so a matching round that is
  // not shown is found.
  const uint32_t tries = 2 * static_cast<uint32_t>(m_Patterns.size());
  for (uint32_t attempt = 0; attempt < tries; ++attempt) {
    // Read before the cursor moves, because the shuffle on wrapping reorders the list.
    const int32_t candidate = m_Patterns[m_Cursor];
    if (++m_Cursor >= m_Patterns.size()) ShuffleMenuPatterns();
    if (candidate == shown) continue;
    if (word == nullptr || NameContains(candidate, word)) {
      StartMenuRound(candidate);
      return;
    }
  }
  StartMenuRound(rounds.FindOrFail(kStartRound));
}
