// Pixel packing: 8-bit channels into 16-bit pixels, and the fixed tables of
// the colour code.
//
// Model
// - 5-6-5 pixels hold red in bits 11-15, green in 5-10, blue in 0-4; 5-5-5
//   pixels red in 10-14, green in 5-9, blue in 0-4.
// - The pack tables turn an 8-bit level into its shifted field, rounded to
//   the nearest level: Level5Table[v] = round(v * 31 / 255), Green565Table
//   from round(v * 63 / 255). They are constants; whether packing uses them
//   belongs to the graphics context: InitColorTables switches them on for
//   the current context (the application base before its first picture
//   loads, again while resources load). Before that, PackColor565 and
//   Pack555 use shift formulas (add half a step, shift, clamp), which differ
//   from the tables for some levels: colours made before start-up (the
//   colour constants) get those, and so does everything drawn under a fresh
//   context, as in a fresh process.
// - Expand5Table, Expand6Table and SquareTable are fixed data.
// - PaletteTo565Table and PaletteTo555Table hold the packed value of each
//   entry of the displayed 256-colour palette (BuildPaletteColorTables);
//   entry 0 is 0, and a black entry other than 0 packs as blue 8.
//
// Packing with built tables is three table reads and two additions.
//
// Threads: main thread only; the switch is set at start-up.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/graphics_context.h"

class Palette;

// ---- Pack tables (used once InitColorTables switched them on) ----
// The level of v on a scale of 31 or 63 steps, as the tables compute it:
// trunc(v * c + 0.5) in single precision with c = 31/255 or 63/255, which
// rounds to the nearest level for every v.
constexpr uint32_t PackLevel5(uint32_t v) { return static_cast<uint32_t>(static_cast<float>(v) * 0.12156863f + 0.5f); }
constexpr uint32_t PackLevel6(uint32_t v) { return static_cast<uint32_t>(static_cast<float>(v) * 0.24705882f + 0.5f); }

// Each entry of a pack table: PackLevel5 or PackLevel6 of its index, shifted.
template <uint32_t (*Level)(uint32_t), uint32_t Shift>
constexpr std::array<uint32_t, 256> MakePackTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t v = 0; v < 256; ++v) table[v] = Level(v) << Shift;
  return table;
}

inline constexpr std::array<uint32_t, 256> Level5Table = MakePackTable<PackLevel5, 0>();     // round(v * 31 / 255)
inline constexpr std::array<uint32_t, 256> Green555Table = MakePackTable<PackLevel5, 5>();   // Level5Table[v] << 5
inline constexpr std::array<uint32_t, 256> Red555Table = MakePackTable<PackLevel5, 10>();    // Level5Table[v] << 10
inline constexpr std::array<uint32_t, 256> Red565Table = MakePackTable<PackLevel5, 11>();    // Level5Table[v] << 11
inline constexpr std::array<uint32_t, 256> Green565Table = MakePackTable<PackLevel6, 5>();   // round(v * 63 / 255) << 5

// Whether packing uses the tables under the current graphics context.
inline bool ArePackTablesBuilt() { return CGraphicsContext::Current().m_Colour.packTablesBuilt; }

// ---- Packing ----
// The formulas used before the tables are built.
constexpr uint16_t PackColor565BeforeTables(uint32_t red, uint32_t green, uint32_t blue) {
  const uint32_t r = (red + 4) >> 3 < 31 ? (red + 4) >> 3 : 31;
  const uint32_t g = (green + 2) >> 2 < 63 ? (green + 2) >> 2 : 63;
  const uint32_t b = (blue + 4) >> 3 < 31 ? (blue + 4) >> 3 : 31;
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}
constexpr uint16_t Pack555BeforeTables(uint32_t red, uint32_t green, uint32_t blue) {
  const uint32_t r = (red + 4) >> 3 < 31 ? (red + 4) >> 3 : 31;
  const uint32_t g = (green + 4) >> 3 < 31 ? (green + 4) >> 3 : 31;
  const uint32_t b = (blue + 4) >> 3 < 31 ? (blue + 4) >> 3 : 31;
  return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

inline uint16_t PackColor565(uint8_t red, uint8_t green, uint8_t blue) {
  if (!ArePackTablesBuilt()) return PackColor565BeforeTables(red, green, blue);
  return static_cast<uint16_t>(Red565Table[red] + Green565Table[green] + Level5Table[blue]);
}
inline uint16_t Pack555(uint8_t red, uint8_t green, uint8_t blue) {
  if (!ArePackTablesBuilt()) return Pack555BeforeTables(red, green, blue);
  return static_cast<uint16_t>(Red555Table[red] + Green555Table[green] + Level5Table[blue]);
}

// ---- Fixed tables ----
// A 5-bit channel to 8 bits: round(v * 255 / 31), but entry 11 is 91.
inline constexpr std::array<int32_t, 32> Expand5Table = {
    0,   8,   16,  25,  33,  41,  49,  58,  66,  74,  82,  91,  99,  107, 115, 123,
    132, 140, 148, 156, 165, 173, 181, 189, 197, 206, 214, 222, 230, 239, 247, 255};
// A 6-bit channel to 8 bits: round(v * 255 / 63).
inline constexpr std::array<int32_t, 64> Expand6Table = [] {
  std::array<int32_t, 64> table{};
  for (int32_t v = 0; v < 64; ++v) table[v] = (v * 255 * 2 + 63) / 126;
  return table;
}();
// i * i.
inline constexpr std::array<uint32_t, 256> SquareTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) table[i] = i * i;
  return table;
}();

// ---- Tables of the displayed palette ----
extern uint32_t PaletteTo565Table[256];
extern uint32_t PaletteTo555Table[256];

// For entries 1 to 255 of a 256-colour palette (a table of three-byte
// entries at least): the packed values of the entry's red, green and blue,
// an all-zero entry packed as blue 8 instead so that it never becomes the
// transparent value 0. Entry 0 of both tables is 0. A palette without such a
// table leaves the tables as they are. The display calls it whenever its
// palette changes.
void BuildPaletteColorTables(const Palette& palette);

// ---- Start-up ----
// Switches the pack tables on for the current graphics context, then builds
// ScaledProductTable and OpacityLevelTable (blend_tables.h;
// OpacityLevelTable only while its entry 128 is 0). The
// folder and name ("Palettes", "GamePalette") are not read.
void InitColorTables(const char* folder, const char* name);
