/*
 * Keeps one dirty flag and box per tile in a flat array, row after row, with a table of row
 * starts. Marking cuts a rectangle to the grid, then splits it into one box per touched tile;
 * copying and merging work on the same records tile by tile. An absent tile array stands for an
 * empty grid, and the methods test for it before touching a record.
 */
#include "graphics/screen_update/dirty_tile_grid.h"

#include <algorithm>
#include <cstring>

namespace {

uint8_t HoldToTile(int32_t value, int32_t size) { return static_cast<uint8_t>(std::clamp(value, 0, size)); }

}  // namespace

void DirtyTileGrid::Resize(int32_t width, int32_t height) {
  m_Width = std::max(width, 0);
  m_Height = std::max(height, 0);
  Rebuild();
}

void DirtyTileGrid::Rebuild() {
  m_TileWidth = 1 << m_WidthShift;
  m_TileHeight = 1 << m_HeightShift;
  // Rounds up to whole tiles: a width of 800 gives 25 columns, 801 gives 26.
  m_Columns = static_cast<uint32_t>((m_Width + m_TileWidth - 1) >> m_WidthShift);
  m_Rows = static_cast<uint32_t>((m_Height + m_TileHeight - 1) >> m_HeightShift);
  m_RowStarts.reset();
  m_Tiles.reset();
  if (m_Rows > 0) {
    m_RowStarts = std::make_unique<int32_t[]>(m_Rows);
    for (uint32_t row = 0; row < m_Rows; ++row) m_RowStarts[row] = static_cast<int32_t>(row * m_Columns);
  }
  if (m_Rows > 0 && m_Columns > 0) m_Tiles = std::make_unique<DirtyTile[]>(static_cast<size_t>(m_Rows) * m_Columns);
}

void DirtyTileGrid::MarkAll() {
  if (!m_Tiles) return;
  // Edge tiles get the full box too, even where they hang over the grid's width or height, so
  // users of the pieces must cut them.
  const DirtyTile whole{1, 0, 0, static_cast<uint8_t>(m_TileWidth), static_cast<uint8_t>(m_TileHeight)};
  std::fill_n(m_Tiles.get(), static_cast<size_t>(m_Rows) * m_Columns, whole);
}

void DirtyTileGrid::MarkRect(const Rect* rect) {
  if (!m_Tiles) return;
  // A local copy is cut, so the caller's rectangle stays unchanged. The limit is the tiles'
  // extent, not the stored size: for width 801 it is 832.
  Rect r = *rect;
  const Rect covered{0, 0, static_cast<int32_t>(m_Columns) << m_WidthShift,
                     static_cast<int32_t>(m_Rows) << m_HeightShift};
  // An empty rectangle marks nothing, also when it lies inside the grid
  // (IntersectRect leaves such a rectangle as it is).
  if (!IntersectRect(&covered, &r) || r.IsEmpty()) return;
  // Bottom and right are exclusive, hence the - 1: a right edge of 64 ends in column 1, not 2.
  const int32_t lastRow = (r.bottom - 1) >> m_HeightShift;
  const int32_t lastColumn = (r.right - 1) >> m_WidthShift;
  for (int32_t row = r.top >> m_HeightShift; row <= lastRow; ++row) {
    const int32_t y = row << m_HeightShift;
    const int32_t top = r.top - y;
    const int32_t bottom = r.bottom - y;
    DirtyTile* line = &m_Tiles[m_RowStarts[row]];
    for (int32_t column = r.left >> m_WidthShift; column <= lastColumn; ++column) {
      const int32_t x = column << m_WidthShift;
      int32_t left = r.left - x;
      int32_t right = r.right - x;
      int32_t boxTop = top;
      int32_t boxBottom = bottom;
      DirtyTile& tile = line[column];
      if (tile.dirty) {
        left = std::min<int32_t>(tile.left, left);
        boxTop = std::min<int32_t>(tile.top, boxTop);
        right = std::max<int32_t>(tile.right, right);
        boxBottom = std::max<int32_t>(tile.bottom, boxBottom);
      }
      // Offsets may lie outside the tile until they are held here. For x from 20 to 70, tile 0
      // gets 20..32, tile 1 turns -12..38 into 0..32, and tile 2 gets 0..6.
      tile.left = HoldToTile(left, m_TileWidth);
      tile.top = HoldToTile(boxTop, m_TileHeight);
      tile.right = HoldToTile(right, m_TileWidth);
      tile.bottom = HoldToTile(boxBottom, m_TileHeight);
      tile.dirty = 1;
    }
  }
}

void DirtyTileGrid::MarkPixel(int32_t x, int32_t y) {
  // At INT32_MAX the exclusive edge x + 1 or y + 1 would overflow.
  if (x == INT32_MAX || y == INT32_MAX) return;
  const Rect pixel{x, y, x + 1, y + 1};
  MarkRect(&pixel);
}

void DirtyTileGrid::ClearAll() {
  if (!m_Tiles) return;
  const size_t count = static_cast<size_t>(m_Rows) * m_Columns;
  // The boxes keep their old values, so a box may be read only after its flag.
  for (size_t i = 0; i < count; ++i) m_Tiles[i].dirty = 0;
}

bool DirtyTileGrid::IsDirty(int32_t column, int32_t row) const {
  const DirtyTile* tile = GetTile(column, row);
  return tile && tile->dirty;
}

const DirtyTile* DirtyTileGrid::GetTile(int32_t column, int32_t row) const {
  if (!m_Tiles || column < 0 || row < 0 || static_cast<uint32_t>(column) >= m_Columns ||
      static_cast<uint32_t>(row) >= m_Rows)
    return nullptr;
  return TileAt(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
}

void DirtyTileGrid::CopyFrom(const DirtyTileGrid& other) {
  // Compares tile counts, not pixel sizes: grids 801 and 830 wide both have 26 columns, so the
  // records are copied and this grid keeps its own width.
  if (other.m_Columns != m_Columns || other.m_Rows != m_Rows) Resize(other.m_Width, other.m_Height);
  if (!m_Tiles) return;
  std::memcpy(m_Tiles.get(), other.m_Tiles.get(), static_cast<size_t>(m_Rows) * m_Columns * sizeof(DirtyTile));
}

void DirtyTileGrid::MergeFrom(const DirtyTileGrid& other) {
  if (!m_Tiles || other.m_Columns != m_Columns || other.m_Rows != m_Rows) return;
  const size_t count = static_cast<size_t>(m_Rows) * m_Columns;
  for (size_t i = 0; i < count; ++i) {
    const DirtyTile& from = other.m_Tiles[i];
    // A clean tile may still hold an old box, which would wrongly widen the union.
    if (!from.dirty) continue;
    DirtyTile& to = m_Tiles[i];
    if (to.dirty) {
      // The union is one box, so it also covers the gap between two marks: 0..4 and 28..32 become
      // 0..32.
      to.left = std::min(to.left, from.left);
      to.top = std::min(to.top, from.top);
      to.right = std::max(to.right, from.right);
      to.bottom = std::max(to.bottom, from.bottom);
    } else {
      to = from;
    }
  }
}
