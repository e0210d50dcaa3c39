#include "editor/level_editor/snap_index.h"

#include <algorithm>
#include <cmath>

#include "bricks/base/brick_base.h"
#include "foundation/math/fast_math.h"
#include "game/collision/polygon2d.h"
#include "game/sprites/sprite.h"
#include "game/sprites/sprite_list.h"

namespace {

// Boxes beyond this distance from the origin are loose for good (their
// rounded points no longer fit an int, or a sum is not a number).
constexpr float kFar = 1.0e9f;
// A box over more cells than this is loose (a huge polygon would otherwise
// be listed in cell after cell); a query over more cells than this tests
// every entry's box instead.
constexpr int64_t kMaxCellsOfABox = 64;
constexpr int64_t kMaxCellsOfAQuery = 4096;
// The grid is made again once more entries than this are loose (and more
// than an eighth of them).
constexpr size_t kMaxLoose = 256;

int64_t FloorDivide(int64_t value, int64_t by) {
  const int64_t quotient = value / by;
  return quotient * by > value ? quotient - 1 : quotient;
}

bool SameBounds(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Meets(const CSnapIndex::Entry& e, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return e.far || (e.left <= right && left <= e.right && e.top <= bottom && top <= e.bottom);
}

}  // namespace

void CSnapIndex::Clear() {
  m_List = nullptr;
  m_Head = nullptr;
  m_Entries.clear();
  m_IsLoose.clear();
  m_Loose.clear();
  m_Columns = m_Rows = 0;
  m_CellStart.clear();
  m_CellEntries.clear();
}

bool CSnapIndex::IsInStepWith(const CSpriteList& list) const { return m_List == &list && m_Head == list.GetHead(); }

int64_t CSnapIndex::ColumnOf(int64_t x) const { return FloorDivide(x - m_GridLeft, m_CellSize); }
int64_t CSnapIndex::RowOf(int64_t y) const { return FloorDivide(y - m_GridTop, m_CellSize); }

void CSnapIndex::PlaceBox(Entry& entry) {
  // The placed points are the rounded sums of the position and the
  // polygon's points, which its bounds hold, so they lie between the floor
  // of the low sums and the ceiling of the high ones.
  const Rect& b = entry.gridBounds;
  const float left = entry.position.x + static_cast<float>(b.left);
  const float right = entry.position.x + static_cast<float>(b.right);
  const float top = entry.position.y + static_cast<float>(b.top);
  const float bottom = entry.position.y + static_cast<float>(b.bottom);
  entry.far = !(std::fabs(left) < kFar && std::fabs(right) < kFar && std::fabs(top) < kFar && std::fabs(bottom) < kFar);
  if (entry.far) return;
  entry.left = FloorToInt(left);
  entry.top = FloorToInt(top);
  entry.right = CeilToInt(right);
  entry.bottom = CeilToInt(bottom);
}

bool CSnapIndex::MakeEntry(CSprite* sprite, CBrickBase* brick, Entry& entry) {
  if (!brick) return false;
  const Polygon2D* grid = brick->GetGridPolygon();
  if (!grid || grid->GetCount() == 0) return false;
  entry.sprite = sprite;
  entry.behaviour = sprite->GetAI();
  entry.brick = brick;
  entry.grid = grid;
  entry.position = sprite->m_Position;
  entry.gridBounds = grid->GetBounds();
  PlaceBox(entry);
  return true;
}

void CSnapIndex::Build(CSpriteList& list) {
  Clear();
  m_List = &list;
  m_Head = list.GetHead();
  Entry entry;
  for (CSprite* sprite = list.GetHead(); sprite; sprite = sprite->m_Next)
    if (MakeEntry(sprite, GetBrickOfSprite(sprite), entry)) m_Entries.push_back(entry);
  MakeGrid();
}

void CSnapIndex::MakeGrid() {
  const size_t count = m_Entries.size();
  m_IsLoose.assign(count, 0);
  m_Loose.clear();
  m_Columns = m_Rows = 0;
  int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (const Entry& e : m_Entries) {
    if (e.far) continue;
    left = std::min(left, e.left);
    top = std::min(top, e.top);
    right = std::max(right, e.right);
    bottom = std::max(bottom, e.bottom);
  }
  if (left <= right) {
    // Cells of at least 64 pixels, no more than a few per entry.
    const int64_t cellLimit = 4 * static_cast<int64_t>(count) + 4096;
    m_CellSize = kCellSize;
    while (((right - left) / m_CellSize + 1) * ((bottom - top) / m_CellSize + 1) > cellLimit) m_CellSize *= 2;
    m_GridLeft = left;
    m_GridTop = top;
    m_Columns = (right - left) / m_CellSize + 1;
    m_Rows = (bottom - top) / m_CellSize + 1;
  }
  // Counted, then listed: each cell's entries in list order.
  m_CellStart.assign(static_cast<size_t>(m_Columns * m_Rows + 1), 0);
  auto forEachCell = [this](const Entry& e, auto visit) {
    for (int64_t row = RowOf(e.top); row <= RowOf(e.bottom); ++row)
      for (int64_t column = ColumnOf(e.left); column <= ColumnOf(e.right); ++column)
        visit(static_cast<size_t>(row * m_Columns + column));
  };
  for (uint32_t i = 0; i < count; ++i) {
    const Entry& e = m_Entries[i];
    if (e.far || (ColumnOf(e.right) - ColumnOf(e.left) + 1) * (RowOf(e.bottom) - RowOf(e.top) + 1) > kMaxCellsOfABox) {
      MakeLoose(i);
      continue;
    }
    forEachCell(e, [this](size_t cell) { ++m_CellStart[cell + 1]; });
  }
  for (size_t cell = 1; cell < m_CellStart.size(); ++cell) m_CellStart[cell] += m_CellStart[cell - 1];
  m_CellEntries.resize(m_CellStart.back());
  std::vector<uint32_t> next(m_CellStart.begin(), m_CellStart.end() - 1);
  for (uint32_t i = 0; i < count; ++i) {
    if (m_IsLoose[i]) continue;
    forEachCell(m_Entries[i], [&](size_t cell) { m_CellEntries[next[cell]++] = i; });
  }
}

void CSnapIndex::MakeLoose(uint32_t index) {
  if (m_IsLoose[index]) return;
  m_IsLoose[index] = 1;
  m_Loose.push_back(index);
}

void CSnapIndex::Sync(CSpriteList& list) {
  if (!IsBuilt() || m_List != &list) {
    Build(list);
    return;
  }
  // Walk the list beside the entries. The sprites are new after a rebuild,
  // the bricks on them are not: a sprite whose behaviour is the entry's
  // brick is that brick again.
  m_Moved.clear();
  const size_t count = m_Entries.size();
  uint32_t at = 0;
  for (CSprite* sprite = list.GetHead(); sprite; sprite = sprite->m_Next) {
    CSpriteAI* behaviour = sprite->GetAI();
    if (!behaviour) continue;
    if (at >= count) {
      // Added at the end.
      Entry entry;
      if (!MakeEntry(sprite, GetBrickOfSprite(sprite), entry)) continue;
      m_Entries.push_back(entry);
      m_IsLoose.push_back(0);
      MakeLoose(at++);
      continue;
    }
    Entry& entry = m_Entries[at];
    CBrickBase* brick = behaviour == entry.behaviour ? entry.brick : GetBrickOfSprite(sprite);
    if (!brick) continue;
    const Polygon2D* grid = brick->GetGridPolygon();
    if (!grid || grid->GetCount() == 0) continue;
    if (entry.brick != brick) {
      Build(list);
      return;
    }
    entry.sprite = sprite;
    if (!(entry.position == sprite->m_Position) || entry.grid != grid ||
        !SameBounds(entry.gridBounds, grid->GetBounds()))
      m_Moved.push_back(at);
    ++at;
  }
  if (at < count) {
    // Removed from the end: their listings in the cells are passed over
    // (an index past the end, or loose when it is taken again).
    m_Entries.resize(at);
    m_IsLoose.resize(at);
    m_Loose.erase(std::remove_if(m_Loose.begin(), m_Loose.end(), [at](uint32_t i) { return i >= at; }), m_Loose.end());
  }
  m_Head = list.GetHead();
  for (uint32_t index : m_Moved) {
    Entry& entry = m_Entries[index];
    entry.position = entry.sprite->m_Position;
    entry.grid = entry.brick->GetGridPolygon();
    entry.gridBounds = entry.grid->GetBounds();
    PlaceBox(entry);
    MakeLoose(index);
  }
  if (m_Loose.size() > std::max(kMaxLoose, m_Entries.size() / 8)) MakeGrid();
}

void CSnapIndex::Query(int64_t left, int64_t top, int64_t right, int64_t bottom, std::vector<uint32_t>& out) const {
  out.clear();
  const uint32_t count = GetCount();
  if (m_Columns > 0) {
    const int64_t c0 = std::max<int64_t>(0, ColumnOf(left)), c1 = std::min(m_Columns - 1, ColumnOf(right));
    const int64_t r0 = std::max<int64_t>(0, RowOf(top)), r1 = std::min(m_Rows - 1, RowOf(bottom));
    if (c0 <= c1 && r0 <= r1) {
      if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMaxCellsOfAQuery) {
        for (uint32_t i = 0; i < count; ++i)
          if (Meets(m_Entries[i], left, top, right, bottom)) out.push_back(i);
        return;
      }
      for (int64_t row = r0; row <= r1; ++row) {
        const size_t first = static_cast<size_t>(row * m_Columns);
        for (uint32_t at = m_CellStart[first + c0]; at < m_CellStart[first + c1 + 1]; ++at) {
          const uint32_t i = m_CellEntries[at];
          if (i < count && !m_IsLoose[i] && Meets(m_Entries[i], left, top, right, bottom)) out.push_back(i);
        }
      }
    }
  }
  for (uint32_t i : m_Loose)
    if (Meets(m_Entries[i], left, top, right, bottom)) out.push_back(i);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}
