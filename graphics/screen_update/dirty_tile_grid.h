// DirtyTileGrid: which 32 x 32 tiles of an area were drawn on, and where
// inside each tile.
//
// Model
// - The grid covers (0, 0, width, height) with columns = width / 32 and
//   rows = height / 32, both rounded up. Tile (column c, row r) covers
//   c x 32 .. c x 32 + 31 and r x 32 .. r x 32 + 31.
// - Each tile is a 5-byte record: a dirty flag and a box (left, top, right,
//   bottom, right and bottom exclusive, 0..32) relative to the tile's upper
//   left corner. A clean tile's box means nothing; it is overwritten when
//   the tile is next marked. A dirty tile's box only grows.
// - Marking is integer shifts and byte updates; only Resize allocates. A
//   rectangle is cut to the covered tiles first; an empty rectangle, or one
//   outside the grid, marks nothing. Lookups outside the grid answer clean.
// - Pieces: walking a grid row by row, left to right, every dirty tile
//   starts a piece (its box in grid coordinates); while the piece's last
//   box reaches the tile's right edge and the next tile is dirty, starts at
//   its left edge and has the same top and bottom, that tile joins and the
//   piece grows to its box's right edge. So one rectangle covers each run
//   of tiles whose boxes meet edge to edge: a run of whole tiles is one
//   copy, not one per tile.
// - A grid with no columns or rows holds no storage; walks over it do
//   nothing.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/frame/rect.h"

struct DirtyTile {
  uint8_t dirty;  // 1 dirty, 0 clean
  uint8_t left;   // the box, from the tile's upper left corner, 0..32
  uint8_t top;
  uint8_t right;
  uint8_t bottom;
};
static_assert(sizeof(DirtyTile) == 5);

class DirtyTileGrid {
 public:
  DirtyTileGrid() = default;
  virtual ~DirtyTileGrid() = default;
  DirtyTileGrid(const DirtyTileGrid&) = delete;
  DirtyTileGrid& operator=(const DirtyTileGrid&) = delete;

  // ---- Size ----
  // Stores the covered size and rebuilds: every tile clean.
  void Resize(int32_t width, int32_t height);
  // New tile storage for the stored size, every byte of every record 0.
  void Rebuild();
  int32_t GetWidth() const { return m_Width; }
  int32_t GetHeight() const { return m_Height; }
  uint32_t GetColumnCount() const { return m_Columns; }
  uint32_t GetRowCount() const { return m_Rows; }
  int32_t GetTileWidth() const { return m_TileWidth; }
  int32_t GetTileHeight() const { return m_TileHeight; }

  // ---- Marking ----
  // Every tile dirty with the box (0, 0, 32, 32).
  void MarkAll();
  // The rectangle (grid coordinates) is cut to the covered tiles; each tile
  // it touches becomes dirty, its box the rectangle's part in the tile
  // (a clean tile) or the union of the old box and that part (a dirty one).
  void MarkRect(const Rect* rect);
  // MarkRect of (x, y, x + 1, y + 1).
  void MarkPixel(int32_t x, int32_t y);
  // Every dirty flag 0.
  void ClearAll();

  // ---- Lookups ----
  // False outside the grid.
  bool IsDirty(int32_t column, int32_t row) const;
  // The record, or null outside the grid.
  const DirtyTile* GetTile(int32_t column, int32_t row) const;

  // ---- Grids of the same size ----
  // Flag and box of every tile from the other grid (a grid of another size
  // is resized to it first).
  void CopyFrom(const DirtyTileGrid& other);
  // Tile by tile: both dirty, the box becomes the union; only the other
  // dirty, its flag and box are copied; otherwise unchanged. Nothing when
  // the sizes differ.
  void MergeFrom(const DirtyTileGrid& other);

  // ---- Pieces ----
  // visit(const Rect& piece) for every piece of the grid, in grid
  // coordinates.
  template <class Visit>
  void ForEachPiece(Visit&& visit) const {
    ForEachPieceIn(0, 0, static_cast<int32_t>(m_Columns) - 1, static_cast<int32_t>(m_Rows) - 1,
                   static_cast<int32_t>(m_Columns), visit);
  }
  // The same within the tile columns firstColumn..lastColumn and rows
  // firstRow..lastRow (inclusive, cut to the grid); a piece joins a next
  // tile only when that tile's column is below joinLimit.
  template <class Visit>
  void ForEachPieceIn(int32_t firstColumn, int32_t firstRow, int32_t lastColumn, int32_t lastRow, int32_t joinLimit,
                      Visit&& visit) const;

 private:
  DirtyTile* TileAt(uint32_t column, uint32_t row) const { return &m_Tiles[m_RowStarts[row] + column]; }

  int32_t m_Width = 0;
  int32_t m_Height = 0;
  uint32_t m_Columns = 0;
  uint32_t m_Rows = 0;
  std::unique_ptr<int32_t[]> m_RowStarts;
  std::unique_ptr<DirtyTile[]> m_Tiles;
  int32_t m_TileWidth = 32;
  int32_t m_TileHeight = 32;
  int32_t m_WidthShift = 5;
  int32_t m_HeightShift = 5;
};

template <class Visit>
void DirtyTileGrid::ForEachPieceIn(int32_t firstColumn, int32_t firstRow, int32_t lastColumn, int32_t lastRow,
                                   int32_t joinLimit, Visit&& visit) const {
  if (!m_Tiles) return;
  if (firstColumn < 0) firstColumn = 0;
  if (firstRow < 0) firstRow = 0;
  if (lastColumn >= static_cast<int32_t>(m_Columns)) lastColumn = static_cast<int32_t>(m_Columns) - 1;
  if (lastRow >= static_cast<int32_t>(m_Rows)) lastRow = static_cast<int32_t>(m_Rows) - 1;
  for (int32_t row = firstRow; row <= lastRow; ++row) {
    const DirtyTile* line = &m_Tiles[m_RowStarts[row]];
    const int32_t y = row << m_HeightShift;
    int32_t column = firstColumn;
    while (column <= lastColumn) {
      const DirtyTile& first = line[column];
      if (!first.dirty) {
        ++column;
        continue;
      }
      const int32_t x = column << m_WidthShift;
      Rect piece{x + first.left, y + first.top, x + first.right, y + first.bottom};
      const DirtyTile* last = &first;
      int32_t next = column + 1;
      while (last->right == m_TileWidth && next <= lastColumn && next < joinLimit) {
        const DirtyTile& tile = line[next];
        if (!tile.dirty || tile.left != 0 || tile.top != last->top || tile.bottom != last->bottom) break;
        piece.right = (next << m_WidthShift) + tile.right;
        last = &tile;
        ++next;
      }
      visit(piece);
      column = next;
    }
  }
}
