// Palette: 256-colour palettes, remap tables, inverse lookups and blend
// tables, all one type distinguished by its kind.
//
// Model
// - A palette owns one byte table (or none) whose size its kind fixes:
//     kind 0  no table
//     kind 1  768 bytes: 256 entries of blue, green, red
//     kind 2  256 bytes: a remap table, a new palette index per index
//     kind 3  1024 bytes: 256 entries of four bytes
//     kind 4  65536 bytes: a 256 x 256 blend table
//     kind 5  32768 bytes: the nearest palette index of every 5-5-5 colour
//     kind 6  32768 bytes: the same, filled on demand from the link palette
//             (0 = not known yet)
//     kind 7  65536 bytes: the nearest palette index of every 5-6-5 colour
//   Other kinds have no table. A new table holds the identity (byte i is
//   i mod 256).
// - The link is the palette a kind-6 lookup searches; its owner sets it.
// - Entry access and searches never reach outside the table: an entry the
//   table does not hold reads as black and is not written; search ranges
//   are cut to 0..256.
// - The process-wide palettes are plain objects, empty until their owners
//   fill them (nothing in the game fills them: with them empty, palette
//   lookups answer 0): GamePalette (kind 1, the colours of 8-bit frames),
//   PaletteLookup555 (kind 5 or 6), PaletteLookup565 (kind 7), BlendTableA
//   and BlendTableB (kind 4, the 8-bit blend spans).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

class Palette {
 public:
  constexpr Palette() = default;
  ~Palette() { Free(); }
  Palette(const Palette&) = delete;
  Palette& operator=(const Palette&) = delete;

  // Bytes of the table of a kind (0 for kinds without one).
  static constexpr uint32_t GetTableSize(int32_t kind) {
    constexpr uint32_t sizes[8] = {0, 768, 256, 1024, 65536, 32768, 32768, 65536};
    return kind >= 0 && kind < 8 ? sizes[kind] : 0;
  }

  uint8_t* GetTable() const { return m_Table; }
  int32_t GetKind() const { return m_Kind; }
  uint32_t GetSize() const { return m_Table ? GetTableSize(m_Kind) : 0; }
  Palette* GetLink() const { return m_Link; }
  void SetLink(Palette* link) { m_Link = link; }

  // Frees the table when the kind changes or is 0, stores the kind, and
  // gives a palette without a table an identity table of the kind's size.
  void SetKind(int32_t kind);
  // Nothing when the source has no table or is this palette. Otherwise this
  // palette takes the source's kind (a table of another kind is freed, a
  // missing one made) and a copy of its table bytes. The link is not copied.
  void CopyFrom(const Palette& source);
  // The table freed; kind 0.
  void Free();

  // Entry i of a table of three-byte entries: bytes 3i + 2, 3i + 1, 3i are
  // red, green, blue.
  void SetEntry(uint32_t index, uint8_t red, uint8_t green, uint8_t blue);
  // False, with black, when the table does not hold the entry.
  bool GetEntry(uint32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) const;

  // The index of the colour nearest to (red, green, blue), by kind:
  // - 1: the entries first to end - 1 by the weighted cost
  //   59 dg^2 + 30 dr^2 + 11 db^2; the lowest index wins a tie, a cost of 0
  //   ends the search; 0 when the range is empty;
  // - 5: table[Pack555]; 7: table[PackColor565];
  // - 6: table[Pack555], filled on a 0 from the link palette's entries
  //   1 to 254 (0 without a link);
  // - any other kind: 0.
  uint8_t FindNearest(uint8_t red, uint8_t green, uint8_t blue, int32_t first, int32_t end);

  // Makes this palette kind 1, all black but entry 255 white, with `count`
  // colours of the 64 x 64 x 64 histogram (colour_quantizer.h; cells of
  // blue, green, red) from entry `first` on. False, the palette unchanged,
  // for an empty histogram, a range outside 0..255 or no work storage.
  bool BuildFromHistogram(const uint32_t* histogram, int32_t first, int32_t count);

  // Makes this palette a kind-2 remap table: identity, except for the
  // entries first to end - 1 when factor is not 128, which become the entry
  // of `search` (the source when null) in searchFirst..searchEnd - 1 nearest
  // to the source entry with its lightness scaled by factor / 128 (hue and
  // saturation kept).
  void BuildLightnessRemap(Palette& source, int32_t factor, int32_t first, int32_t end, int32_t searchFirst,
                           int32_t searchEnd, Palette* search);

 private:
  uint8_t* m_Table = nullptr;
  int32_t m_Kind = 0;
  Palette* m_Link = nullptr;
};

// ---- The process-wide palettes ----
extern Palette GamePalette;
extern Palette PaletteLookup555;
extern Palette PaletteLookup565;
extern Palette BlendTableA;
extern Palette BlendTableB;

Palette& GetGamePalette();
