/*
 * Manages the byte table behind each palette kind and the operations that fill or search it.
 * SetKind and CopyFrom decide when a table is replaced, and the builders call SetKind before they
 * write. FindNearest either compares entries or reads a ready index from an inverse table, and a
 * kind-6 table remembers what its link palette answered. BuildLightnessRemap combines GetEntry,
 * the HSL conversions and FindNearest, while BuildFromHistogram takes its colours from the
 * quantizer.
 */
#include "graphics/colour/palette.h"

#include <algorithm>
#include <cstring>

#include "graphics/colour/conversion/colour_quantizer.h"
#include "graphics/colour/conversion/hsl.h"
#include "graphics/colour/pixel_packing.h"

// The constexpr constructor initialises these objects before any dynamic initialiser runs, so
// start-up code elsewhere finds them empty but valid.
Palette GamePalette;
Palette PaletteLookup555;
Palette PaletteLookup565;
Palette BlendTableA;
Palette BlendTableB;

Palette& GetGamePalette() { return GamePalette; }

namespace {

uint8_t* NewIdentityTable(uint32_t size) {
  if (size == 0) return nullptr;
  auto* table = new uint8_t[size];
  for (uint32_t i = 0; i < size; ++i) table[i] = static_cast<uint8_t>(i);
  return table;
}

}  // namespace

void Palette::Free() {
  delete[] m_Table;
  m_Table = nullptr;
  m_Kind = 0;
}

void Palette::SetKind(int32_t kind) {
  // Setting the same non-zero kind again keeps the old bytes, so a builder must overwrite whatever
  // it does not want to inherit.
  if (kind != m_Kind || kind == 0) {
    delete[] m_Table;
    m_Table = nullptr;
  }
  m_Kind = kind;
  if (!m_Table) m_Table = NewIdentityTable(GetTableSize(kind));
}

void Palette::CopyFrom(const Palette& source) {
  if (!source.m_Table || &source == this) return;
  if (source.m_Kind != m_Kind || source.m_Kind == 0) {
    delete[] m_Table;
    m_Table = nullptr;
  }
  m_Kind = source.m_Kind;
  if (!m_Table) m_Table = NewIdentityTable(GetTableSize(m_Kind));
  if (m_Table) std::memcpy(m_Table, source.m_Table, GetTableSize(m_Kind));
}

void Palette::SetEntry(uint32_t index, uint8_t red, uint8_t green, uint8_t blue) {
  // Testing the index against 256 first also keeps 3 * index from wrapping round.
  if (!m_Table || index >= 256 || 3 * index + 2 >= GetTableSize(m_Kind)) return;
  m_Table[3 * index] = blue;
  m_Table[3 * index + 1] = green;
  m_Table[3 * index + 2] = red;
}

bool Palette::GetEntry(uint32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) const {
  if (!m_Table || index >= 256 || 3 * index + 2 >= GetTableSize(m_Kind)) {
    *red = *green = *blue = 0;
    return false;
  }
  *blue = m_Table[3 * index];
  *green = m_Table[3 * index + 1];
  *red = m_Table[3 * index + 2];
  return true;
}

uint8_t Palette::FindNearest(uint8_t red, uint8_t green, uint8_t blue, int32_t first, int32_t end) {
  if (!m_Table) return 0;
  switch (m_Kind) {
    case 1: {
      first = std::max(first, 0);
      end = std::min(end, 256);
      // The largest possible cost is 100 x 255 x 255 = 6502500, so the first entry examined
      // replaces this start value.
      uint32_t best = 0xFFFFFFFF;
      int32_t winner = 0;
      for (int32_t i = first; i < end; ++i) {
        const uint8_t* entry = m_Table + 3 * i;
        // The smaller level is taken from the larger because SquareTable has no negative indices.
        const uint32_t cost = 59 * SquareTable[entry[1] > green ? entry[1] - green : green - entry[1]] +
                              30 * SquareTable[entry[2] > red ? entry[2] - red : red - entry[2]] +
                              11 * SquareTable[entry[0] > blue ? entry[0] - blue : blue - entry[0]];
        if (cost < best) {
          best = cost;
          winner = i;
          if (cost == 0) break;
        }
      }
      return static_cast<uint8_t>(winner);
    }
    case 5:
      return m_Table[Pack555(red, green, blue)];
    case 6: {
      // A reference, so the answer found below is stored in the table for the next lookup. An
      // answer of 0 leaves the cell unknown, and the link is asked again next time.
      uint8_t& cached = m_Table[Pack555(red, green, blue)];
      // A link of kind 6 would search its own cache again; only a palette
      // of entries is searched.
      if (cached == 0 && m_Link && m_Link != this && m_Link->m_Kind != 6)
        cached = m_Link->FindNearest(red, green, blue, 1, 255);
      return cached;
    }
    case 7:
      return m_Table[PackColor565(red, green, blue)];
    default:
      return 0;
  }
}

void Palette::BuildLightnessRemap(Palette& source, int32_t factor, int32_t first, int32_t end, int32_t searchFirst,
                                  int32_t searchEnd, Palette* search) {
  // The source may be this palette, whose table becomes the remap table.
  Palette copy;
  Palette* from = &source;
  if (&source == this || search == this) {
    copy.CopyFrom(source);
    from = &copy;
    if (search == this) search = &copy;
  }
  SetKind(2);
  // Written out again because a palette that was already kind 2 keeps its old remap bytes in
  // SetKind.
  for (int32_t i = 0; i < 256; ++i) m_Table[i] = static_cast<uint8_t>(i);
  if (factor == 128) return;
  Palette* searched = search ? search : from;
  first = std::max(first, 0);
  end = std::min(end, 256);
  constexpr float kInverse255 = 0.003921569f;
  for (int32_t i = first; i < end; ++i) {
    uint8_t r8, g8, b8;
    from->GetEntry(static_cast<uint32_t>(i), &r8, &g8, &b8);
    float hue, saturation, lightness;
    RGBToHSL(r8 * kInverse255, g8 * kInverse255, b8 * kInverse255, hue, saturation, lightness);
    // A factor of 64 halves the lightness. A factor above 128 can push it past 1, and level() then
    // cuts the resulting channels to 0..1.
    lightness = lightness * static_cast<float>(factor) / 128.0f;
    float r, g, b;
    HSLToRGB(hue, saturation, lightness, r, g, b);
    auto level = [](float channel) {
      if (!(channel > 0.0f)) return uint8_t{0};  // NaN included
      if (channel > 1.0f) channel = 1.0f;
      return static_cast<uint8_t>(channel * 255.0f + 0.5f);
    };
    m_Table[i] = searched->FindNearest(level(r), level(g), level(b), searchFirst, searchEnd);
  }
}

bool Palette::BuildFromHistogram(const uint32_t* histogram, int32_t first, int32_t count) {
  if (first < 0 || count < 1 || first + count > 256) return false;
  uint8_t colours[3 * 256];
  int32_t made = 0;
  // The quantizer runs into a local buffer before SetKind, so a failure cannot cost the palette
  // its old table.
  if (QuantizeColorHistogram(histogram, count, colours, &made) != 0 || made == 0) return false;
  SetKind(1);
  std::memset(m_Table, 0, 768);
  // White goes in before the colours, so a range that reaches entry 255 may replace it. If fewer
  // colours are made than asked for, the rest of the range stays black.
  SetEntry(255, 255, 255, 255);
  std::memcpy(m_Table + 3 * first, colours, 3 * static_cast<size_t>(made));
  return true;
}
