// CSnapIndex: where the grid polygons of the playfield's brick sprites
// stand, on a uniform grid of cells, so that a snapping drag looks only at
// the bricks near the selection instead of every brick of the round.
//
// Model
// - One entry per brick sprite of the brick list that the snap scan would
//   look at (its first behaviour is a brick with a non-empty grid polygon),
//   in list order: the sprite, the brick, the grid polygon, the sprite's
//   position and the polygon's bounds when the entry was made, and the box
//   (whole pixels) that holds every grid point placed at that position.
// - The cells cover the entries' boxes when the grid was made (a cell side
//   of 64 pixels, doubled while the cells would outnumber the entries
//   many times); each lists the entries whose box it meets, in one array.
// - Loose entries are looked at by every query, their boxes tested one by
//   one: boxes far out (past a billion pixels, or not a number) or over
//   many cells, and the entries that moved or were added since the grid was
//   made. Their cells' old listings are passed over. Once many are loose
//   the grid is made again.
// - Sync brings the index in step with the list after the playfield was
//   rebuilt: entries whose brick, position and polygon are unchanged stay
//   as they are (a drag moves a few bricks of many), moved ones become
//   loose, bricks added at the end or removed from it are added or
//   dropped, and a list whose bricks differ otherwise is indexed anew.
//   Between syncs the index trusts that the brick sprites stand still and
//   the grid polygons keep their bounds: in the editor the playfield does
//   not play, and it is rebuilt after every edit.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math/vector2.h"
#include "graphics/frame/rect.h"

class CBrickBase;
class CSprite;
class CSpriteAI;
class CSpriteList;
class Polygon2D;

class CSnapIndex {
 public:
  struct Entry {
    CSprite* sprite = nullptr;
    CSpriteAI* behaviour = nullptr;
    CBrickBase* brick = nullptr;
    const Polygon2D* grid = nullptr;
    Vector2F position;
    Rect gridBounds;
    // Inclusive box of the placed grid points.
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool far = false;
  };

  bool IsBuilt() const { return m_List != nullptr; }
  // Forgets everything; the next Sync indexes the list anew.
  void Clear();
  // Indexes the list, or brings the index in step with it (see the model).
  void Sync(CSpriteList& list);
  // Whether the list looks like the one last synced (same list, same first
  // sprite); a list rebuilt behind the index's back fails this.
  bool IsInStepWith(const CSpriteList& list) const;

  // The entries whose box meets the inclusive box, as indices in list order.
  void Query(int64_t left, int64_t top, int64_t right, int64_t bottom, std::vector<uint32_t>& out) const;
  const Entry& Get(uint32_t index) const { return m_Entries[index]; }
  uint32_t GetCount() const { return static_cast<uint32_t>(m_Entries.size()); }

  // Pixels a cell side, at least.
  static constexpr int64_t kCellSize = 64;

 private:
  void Build(CSpriteList& list);
  // Makes an entry for a sprite the snap scan looks at; false for others.
  static bool MakeEntry(CSprite* sprite, CBrickBase* brick, Entry& entry);
  // Places the entry's box from its position and bounds.
  static void PlaceBox(Entry& entry);
  // Makes the cells anew from the entries; none is loose but the far ones.
  void MakeGrid();
  void MakeLoose(uint32_t index);
  int64_t ColumnOf(int64_t x) const;
  int64_t RowOf(int64_t y) const;

  const CSpriteList* m_List = nullptr;
  const CSprite* m_Head = nullptr;
  std::vector<Entry> m_Entries;
  std::vector<uint8_t> m_IsLoose;
  std::vector<uint32_t> m_Loose;
  // Sync's list of the entries that moved, kept between calls for its room.
  std::vector<uint32_t> m_Moved;
  // The grid: the top-left corner of cell (0, 0), the cell side, the
  // columns and rows; cell c lists m_CellEntries[m_CellStart[c] ..
  // m_CellStart[c + 1]).
  int64_t m_GridLeft = 0, m_GridTop = 0, m_CellSize = kCellSize;
  int64_t m_Columns = 0, m_Rows = 0;
  std::vector<uint32_t> m_CellStart;
  std::vector<uint32_t> m_CellEntries;
};
