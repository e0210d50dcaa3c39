// A font whose glyphs are made here instead of by a TrueType face: every
// character from '!' upwards is a 3 x 4 pattern of one colour taken from
// the bits of its code, followed by a blank column; a blank is an empty
// 4 x 4 cell. Glyphs go through the fonts' own filter chain (screen depth,
// run-length coding), so they draw with opacity as real glyphs do. The
// pictures never depend on the FreeType version, so a drawn frame can be
// compared with a stored one.
#pragma once

#include <cstdint>

#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"

namespace messagetest {

inline constexpr int32_t kGlyphWidth = 4;
inline constexpr int32_t kGlyphHeight = 4;

class CBlockFont : public CFont {
 public:
  // Glyphs of the colour (blue, green, red); the point size is the line
  // advance the display uses.
  CBlockFont(uint8_t blue, uint8_t green, uint8_t red, float pointSize) : m_Colour{blue, green, red} {
    m_PointSize = pointSize;
  }

  CFrame* GetGlyph(uint32_t code) override {
    if (code > 0xFF) return nullptr;
    if (CFrame* cached = GetCachedGlyph(code)) return cached;
    auto* glyph = new CFrame;
    glyph->Create(kGlyphWidth, kGlyphHeight, 32);
    glyph->FillBytes(0);
    if (code != ' ') {
      // Twelve pattern bits from the code; the corners always set, so no
      // glyph is empty.
      const uint32_t bits = ((code * 2654435761u) >> 20) | 0x001 | 0x004 | 0x200 | 0x800;
      for (int32_t y = 0; y < kGlyphHeight; ++y) {
        uint8_t* row = glyph->GetPixels() + glyph->GetRowOffsets()[y] * 4;
        for (int32_t x = 0; x < 3; ++x) {
          if (!(bits & (1u << (y * 3 + x)))) continue;
          row[4 * x] = m_Colour[0];
          row[4 * x + 1] = m_Colour[1];
          row[4 * x + 2] = m_Colour[2];
          row[4 * x + 3] = 255;
        }
      }
    }
    ApplyGlyphFilters(*glyph);
    SetGlyphEntry(code, glyph);
    return glyph;
  }

 private:
  uint8_t m_Colour[3];
};

}  // namespace messagetest
