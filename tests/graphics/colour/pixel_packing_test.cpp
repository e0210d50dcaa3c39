#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/color.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/graphics_context.h"

namespace {

uint32_t Round(uint32_t numerator, uint32_t denominator) { return (2 * numerator + denominator) / (2 * denominator); }

// The program as it is before start-up: every case runs under a fresh
// graphics context (the program's world per case), so packing starts with
// the shift formulas; the palette and blend tables, which stay the
// process's, start empty (static storage holds zeros), whatever ran before
// it in the same process, and each case gives back the tables it found.
class PixelPacking : public ::testing::Test {
 protected:
  struct Tables {
    uint32_t palette565[256], palette555[256];
    int32_t opacity[256];
    int32_t product[256][256];
  };

  // save: the program's tables into kept; otherwise kept into the program's.
  static void Copy(Tables& kept, bool save) {
    auto move = [&](void* mine, void* program, size_t size) {
      if (save)
        std::memcpy(mine, program, size);
      else
        std::memcpy(program, mine, size);
    };
    move(kept.palette565, PaletteTo565Table, sizeof PaletteTo565Table);
    move(kept.palette555, PaletteTo555Table, sizeof PaletteTo555Table);
    move(kept.opacity, OpacityLevelTable, sizeof OpacityLevelTable);
    move(kept.product, ScaledProductTable, sizeof ScaledProductTable);
  }

  void SetUp() override {
    m_Found = std::make_unique<Tables>();
    Copy(*m_Found, true);
    const auto empty = std::make_unique<Tables>();
    std::memset(empty.get(), 0, sizeof(Tables));
    Copy(*empty, false);
  }
  void TearDown() override { Copy(*m_Found, false); }

  std::unique_ptr<Tables> m_Found;
};

}  // namespace

TEST_F(PixelPacking, ShiftFormulasBeforeTheTablesThenTheTables) {
  // A fresh context packs as before start-up.
  ASSERT_FALSE(ArePackTablesBuilt());
  EXPECT_EQ(PackColor565(4, 2, 4), 0x0821);
  EXPECT_EQ(PackColor565(3, 1, 3), 0);
  EXPECT_EQ(PackColor565(255, 255, 255), 0xFFFF);
  EXPECT_EQ(Pack555(255, 0, 0), 0x7C00);
  EXPECT_EQ(Pack555(4, 4, 4), 0x0421);
  EXPECT_EQ(Color(4, 2, 4, 255).packed, 0x0821);
  EXPECT_EQ(ColorWhite.packed, 0xFFFF);
  EXPECT_EQ(ColorBlack.packed, 0);
  EXPECT_EQ(ColorWhite.flags, kColorTrueColor);
  EXPECT_EQ(ColorBlack.alpha, 255);

  InitColorTables("Palettes", "GamePalette");
  ASSERT_TRUE(ArePackTablesBuilt());
  EXPECT_EQ(PackColor565(255, 255, 255), 0xFFFF);
  EXPECT_EQ(PackColor565(8, 4, 8), 0x0821);
  // Rounding to the nearest level differs from the shift formulas here.
  EXPECT_EQ(PackColor565(4, 2, 4), 0);
  EXPECT_EQ(Pack555(255, 0, 0), 0x7C00);
  EXPECT_EQ(Pack555(4, 4, 4), 0);
  EXPECT_EQ(Color(8, 4, 8, 255).packed, 0x0821);
}

// Whether the tables are in use belongs to the graphics context: a fresh one
// stacked over a context that switched them on packs as before start-up,
// and the one below packs with the tables again once it is current.
TEST_F(PixelPacking, AFreshContextPacksAsBeforeStartUpUntilItSwitchesTheTablesOn) {
  InitColorTables("Palettes", "GamePalette");
  {
    CGraphicsContext fresh;
    EXPECT_FALSE(ArePackTablesBuilt());
    EXPECT_EQ(PackColor565(4, 2, 4), 0x0821);
    EXPECT_EQ(Pack555(4, 4, 4), 0x0421);
    EXPECT_EQ(Color(4, 2, 4, 255).packed, 0x0821);
    InitColorTables("Palettes", "GamePalette");
    EXPECT_EQ(PackColor565(4, 2, 4), 0);
  }
  EXPECT_TRUE(ArePackTablesBuilt());
  EXPECT_EQ(PackColor565(4, 2, 4), 0);
  EXPECT_EQ(Pack555(4, 4, 4), 0);
}

TEST_F(PixelPacking, TablesRoundEveryLevelToTheNearest) {
  InitColorTables(nullptr, nullptr);
  for (uint32_t v = 0; v < 256; ++v) {
    SCOPED_TRACE(v);
    const uint32_t five = Round(v * 31, 255);
    const uint32_t six = Round(v * 63, 255);
    EXPECT_EQ(Level5Table[v], five);
    EXPECT_EQ(Green555Table[v], five << 5);
    EXPECT_EQ(Red555Table[v], five << 10);
    EXPECT_EQ(Red565Table[v], five << 11);
    EXPECT_EQ(Green565Table[v], six << 5);
  }
}

TEST_F(PixelPacking, ExpandTables) {
  for (int32_t v = 0; v < 32; ++v) {
    const int32_t rounded = static_cast<int32_t>(Round(v * 255, 31));
    EXPECT_EQ(Expand5Table[v], v == 11 ? 91 : rounded) << v;
  }
  EXPECT_EQ(Expand5Table[11], 91);
  for (int32_t v = 0; v < 64; ++v) EXPECT_EQ(Expand6Table[v], static_cast<int32_t>(Round(v * 255, 63))) << v;
  EXPECT_EQ(Expand6Table[63], 255);
  EXPECT_EQ(SquareTable[255], 65025u);
}

TEST_F(PixelPacking, SetFrom565PacksTheExpandedChannels) {
  // The packed value is recomputed from the expanded channels: before the
  // tables the shift formula moves the upper half of the levels up by one,
  Color color(0, 0, 0, 0);
  color.SetFrom565(16 << 11);
  EXPECT_EQ(color.red, 132);
  EXPECT_EQ(color.packed, 17 << 11);
  // while with the tables every 5-6-5 value comes back as it was.
  InitColorTables(nullptr, nullptr);
  for (uint32_t v = 0; v < 65536; ++v) {
    color.SetFrom565(static_cast<uint16_t>(v));
    ASSERT_EQ(color.packed, v);
  }
  color.SetFrom565(0xFFFF);
  EXPECT_EQ(color.red, 255);
  EXPECT_EQ(color.green, 255);
  EXPECT_EQ(color.blue, 255);
  EXPECT_EQ(color.alpha, 255);
  EXPECT_EQ(color.packed, 0xFFFF);
  color.SetFrom565(11 << 11);
  EXPECT_EQ(color.red, 91);
  EXPECT_EQ(color.red24, 91);
  EXPECT_EQ(color.green, 0);
}

TEST_F(PixelPacking, PaletteColorTablesKeepBlackEntriesVisible) {
  InitColorTables(nullptr, nullptr);
  Palette palette;
  palette.SetKind(1);
  palette.SetEntry(0, 255, 255, 255);
  palette.SetEntry(1, 0, 0, 0);
  palette.SetEntry(2, 255, 0, 0);
  palette.SetEntry(3, 0, 8, 0);
  BuildPaletteColorTables(palette);
  EXPECT_EQ(PaletteTo565Table[0], 0u);
  EXPECT_EQ(PaletteTo555Table[0], 0u);
  EXPECT_EQ(PaletteTo565Table[1], 1u);  // black taken as blue 8
  EXPECT_EQ(PaletteTo555Table[1], 1u);
  EXPECT_EQ(PaletteTo565Table[2], 0xF800u);
  EXPECT_EQ(PaletteTo555Table[2], 0x7C00u);
  EXPECT_EQ(PaletteTo565Table[3], PackColor565(0, 8, 0));

  // A palette without three-byte entries leaves the tables alone.
  Palette remap;
  remap.SetKind(2);
  BuildPaletteColorTables(remap);
  EXPECT_EQ(PaletteTo565Table[2], 0xF800u);
}

TEST_F(PixelPacking, BlendTables) {
  OpacityLevelTable[0] = 0;
  InitColorTables(nullptr, nullptr);
  const struct {
    int alpha, level;
  } levels[] = {{0, 5},   {42, 5},  {43, 4},  {85, 4},  {86, 3},  {127, 3},
                {128, 2}, {170, 2}, {171, 1}, {213, 1}, {214, 0}, {255, 0}};
  for (const auto& c : levels) EXPECT_EQ(OpacityLevelTable[c.alpha], c.level) << c.alpha;
  for (int j = 0; j < 256; ++j) EXPECT_EQ(ScaledProductTable[255][j], j);
  for (int a = 0; a < 256; ++a) EXPECT_EQ(ScaledProductTable[a][255], a);
  EXPECT_EQ(ScaledProductTable[128][100], 50);  // 12800 / 255 = 50.19
  EXPECT_EQ(ScaledProductTable[1][254], 0);

  // A level table that is already filled is left alone.
  OpacityLevelTable[0] = 9;
  InitColorTables(nullptr, nullptr);
  EXPECT_EQ(OpacityLevelTable[0], 9);
}
