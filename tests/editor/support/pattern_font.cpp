/*
 * Builds a font whose glyphs come from arithmetic on the character code, so a code gives the same
 * pattern on each run. GetGlyph makes a glyph at its first request, filters it and stores it, and
 * later requests are answered from that cache.
 */
#include "tests/editor/support/pattern_font.h"

#include <cstdint>

#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"

namespace editortest {
namespace {

constexpr int32_t kHeight = 10;
constexpr int32_t kCellWidth = 6;
constexpr int32_t kPatternWidth = 5;
constexpr int32_t kPatternHeight = 8;

class CPatternFont : public CFont {
 public:
  CPatternFont() {
    SetHeightWithoutDescenders(kHeight);
    m_PointSize = static_cast<float>(kHeight);
  }

  CFrame* GetGlyph(uint32_t code) override {
    if (code > 0xFF) return nullptr;
    if (CFrame* cached = GetCachedGlyph(code)) return cached;
    auto* glyph = new CFrame;
    glyph->Create(kCellWidth, kPatternHeight, 32);
    glyph->FillBytes(0);
    if (code > ' ') {
      // Forty pattern bits from the code; the four corners always set, so
      // every glyph shows.
      uint64_t bits = (static_cast<uint64_t>(code) * 0x9E3779B97F4A7C15ull) >> 20;
      // Bit y * 5 + x stands for pixel (x, y), so the corners are bits 0, 4, 35 and 39.
      bits |= 1ull | (1ull << 4) | (1ull << 35) | (1ull << 39);
      for (int32_t y = 0; y < kPatternHeight; ++y) {
        // Row offsets count pixels, and each pixel takes 4 bytes.
        uint8_t* row = glyph->GetPixels() + glyph->GetRowOffsets()[y] * 4;
        for (int32_t x = 0; x < kPatternWidth; ++x) {
          if (!(bits & (1ull << (y * kPatternWidth + x)))) continue;
          for (int channel = 0; channel < 4; ++channel) row[4 * x + channel] = 255;
        }
      }
    }
    ApplyGlyphFilters(*glyph);
    SetGlyphEntry(code, glyph);
    return glyph;
  }
};

}  // namespace

// The header only declares CFont, so the delete stands here, where the type is complete.
void PatternFontDeleter::operator()(CFont* font) const { delete font; }

PatternFontPtr MakePatternFont() { return PatternFontPtr(new CPatternFont); }

}  // namespace editortest
