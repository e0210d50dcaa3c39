#include "graphics/screen_update/dirty_tile_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Box {
  int left, top, right, bottom;
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

// The dirty flag and box of a tile, or a box of -1s for a clean one.
Box TileBox(const DirtyTileGrid& grid, int column, int row) {
  const DirtyTile* tile = grid.GetTile(column, row);
  if (!tile || !tile->dirty) return {-1, -1, -1, -1};
  return {tile->left, tile->top, tile->right, tile->bottom};
}

int DirtyCount(const DirtyTileGrid& grid) {
  int count = 0;
  for (uint32_t r = 0; r < grid.GetRowCount(); ++r)
    for (uint32_t c = 0; c < grid.GetColumnCount(); ++c)
      count += grid.IsDirty(static_cast<int>(c), static_cast<int>(r));
  return count;
}

std::vector<Rect> Pieces(const DirtyTileGrid& grid) {
  std::vector<Rect> pieces;
  grid.ForEachPiece([&](const Rect& piece) { pieces.push_back(piece); });
  return pieces;
}

std::string Text(const std::vector<Rect>& rects) {
  std::string text;
  for (const Rect& r : rects)
    text += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
            std::to_string(r.bottom) + ")";
  return text;
}

void Mark(DirtyTileGrid& grid, Rect rect) { grid.MarkRect(&rect); }

}  // namespace

TEST(DirtyTileGridTest, SizesRoundUpToWholeTiles) {
  DirtyTileGrid grid;
  grid.Resize(800, 600);
  EXPECT_EQ(grid.GetColumnCount(), 25u);
  EXPECT_EQ(grid.GetRowCount(), 19u);
  EXPECT_EQ(grid.GetTileWidth(), 32);
  EXPECT_EQ(DirtyCount(grid), 0);
  grid.MarkAll();
  EXPECT_EQ(DirtyCount(grid), 25 * 19);
  EXPECT_EQ(TileBox(grid, 24, 18), (Box{0, 0, 32, 32}));
  EXPECT_EQ(grid.GetTile(25, 0), nullptr);
  EXPECT_EQ(grid.GetTile(0, -1), nullptr);
  EXPECT_FALSE(grid.IsDirty(-1, 0));
  grid.ClearAll();
  EXPECT_EQ(DirtyCount(grid), 0);

  grid.Resize(33, 1);
  EXPECT_EQ(grid.GetColumnCount(), 2u);
  EXPECT_EQ(grid.GetRowCount(), 1u);

  // No tiles: everything is a no-op.
  grid.Resize(0, 600);
  EXPECT_EQ(grid.GetColumnCount(), 0u);
  grid.MarkAll();
  Mark(grid, {0, 0, 10, 10});
  EXPECT_TRUE(Pieces(grid).empty());
  EXPECT_EQ(grid.GetTile(0, 0), nullptr);
}

TEST(DirtyTileGridTest, MarkingGrowsTheBoxesOfTheTilesItTouches) {
  DirtyTileGrid grid;
  grid.Resize(800, 600);
  Mark(grid, {5, 5, 6, 6});
  EXPECT_EQ(TileBox(grid, 0, 0), (Box{5, 5, 6, 6}));
  Mark(grid, {40, 0, 70, 10});
  EXPECT_EQ(TileBox(grid, 0, 0), (Box{5, 5, 6, 6}));
  EXPECT_EQ(TileBox(grid, 1, 0), (Box{8, 0, 32, 10}));
  EXPECT_EQ(TileBox(grid, 2, 0), (Box{0, 0, 6, 10}));
  EXPECT_EQ(DirtyCount(grid), 3);
  // A dirty tile's box becomes the union.
  Mark(grid, {1, 20, 3, 22});
  EXPECT_EQ(TileBox(grid, 0, 0), (Box{1, 5, 6, 22}));
  grid.MarkPixel(31, 31);
  EXPECT_EQ(TileBox(grid, 0, 0), (Box{1, 5, 32, 32}));
  // A clean tile forgets its old box.
  grid.ClearAll();
  Mark(grid, {10, 10, 12, 12});
  EXPECT_EQ(TileBox(grid, 0, 0), (Box{10, 10, 12, 12}));

  struct Case {
    Rect rect;
    std::vector<std::pair<int, int>> tiles;  // the dirty tiles afterwards
  };
  const std::vector<Case> cases{
      {{0, 0, 64, 32}, {{0, 0}, {1, 0}}},                    // right = 64 ends in column 1
      {{63, 63, 65, 65}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},  // a corner of four tiles
      {{-100, -100, 1, 1}, {{0, 0}}},                        // cut to the grid
      {{790, 590, 900, 900}, {{24, 18}}},                    // past the far edges
      {{800, 0, 900, 10}, {}},                               // right of the covered tiles
      {{-10, -10, 0, 0}, {}},                                // above and left
      {{5, 5, 5, 10}, {}},                                   // empty inside the grid
      {{10, 10, 5, 20}, {}},                                 // right below left
  };
  for (const Case& c : cases) {
    grid.ClearAll();
    grid.MarkRect(&c.rect);
    std::vector<std::pair<int, int>> dirty;
    for (int r = 0; r < 19; ++r)
      for (int col = 0; col < 25; ++col)
        if (grid.IsDirty(col, r)) dirty.emplace_back(col, r);
    EXPECT_EQ(dirty, c.tiles) << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
  }
  grid.ClearAll();
  Mark(grid, {790, 590, 900, 900});
  EXPECT_EQ(TileBox(grid, 24, 18), (Box{22, 14, 32, 32}));
}

TEST(DirtyTileGridTest, PiecesJoinTilesThatMeetEdgeToEdge) {
  DirtyTileGrid grid;
  grid.Resize(160, 64);
  struct Case {
    std::vector<Rect> marks;
    const char* pieces;
  };
  const std::vector<Case> cases{
      {{{0, 0, 64, 32}}, "(0,0,64,32)"},
      // Equal top, different bottom: two pieces.
      {{{0, 0, 32, 16}, {32, 0, 64, 32}}, "(0,0,32,16)(32,0,64,32)"},
      // A run that starts and ends inside tiles.
      {{{10, 4, 90, 20}}, "(10,4,90,20)"},
      // A gap at the left of the second tile breaks the run.
      {{{0, 0, 32, 32}, {33, 0, 64, 32}}, "(0,0,32,32)(33,0,64,32)"},
      // A clean tile between two dirty ones.
      {{{0, 0, 32, 32}, {64, 0, 96, 32}}, "(0,0,32,32)(64,0,96,32)"},
      // Rows are walked separately, top to bottom.
      {{{150, 40, 160, 50}, {0, 0, 160, 64}}, "(0,0,160,32)(0,32,160,64)"},
  };
  for (const Case& c : cases) {
    grid.ClearAll();
    for (const Rect& r : c.marks) grid.MarkRect(&r);
    EXPECT_EQ(Text(Pieces(grid)), c.pieces);
  }

  // Within a range, a piece stops before the range's last column.
  grid.ClearAll();
  Mark(grid, {0, 0, 160, 32});
  std::vector<Rect> pieces;
  grid.ForEachPieceIn(1, 0, 3, 0, 3, [&](const Rect& piece) { pieces.push_back(piece); });
  EXPECT_EQ(Text(pieces), "(32,0,96,32)(96,0,128,32)");
}

TEST(DirtyTileGridTest, CopyAndMergeTileByTile) {
  DirtyTileGrid a, b;
  a.Resize(96, 32);
  b.Resize(96, 32);
  Mark(a, {4, 4, 8, 8});
  Mark(b, {10, 2, 12, 20});
  Mark(b, {70, 0, 72, 2});
  a.MergeFrom(b);
  EXPECT_EQ(TileBox(a, 0, 0), (Box{4, 2, 12, 20}));
  EXPECT_EQ(TileBox(a, 1, 0), (Box{-1, -1, -1, -1}));
  EXPECT_EQ(TileBox(a, 2, 0), (Box{6, 0, 8, 2}));

  DirtyTileGrid c;
  c.Resize(96, 32);
  c.MarkAll();
  c.CopyFrom(b);
  EXPECT_EQ(TileBox(c, 0, 0), (Box{10, 2, 12, 20}));
  EXPECT_FALSE(c.IsDirty(1, 0));
  EXPECT_EQ(TileBox(c, 2, 0), (Box{6, 0, 8, 2}));

  // Grids of other sizes: a copy takes the other's size, a merge does
  // nothing.
  DirtyTileGrid other;
  other.Resize(32, 32);
  other.MarkAll();
  a.MergeFrom(other);
  EXPECT_EQ(TileBox(a, 0, 0), (Box{4, 2, 12, 20}));
  c.CopyFrom(other);
  EXPECT_EQ(c.GetColumnCount(), 1u);
  EXPECT_EQ(TileBox(c, 0, 0), (Box{0, 0, 32, 32}));
}
