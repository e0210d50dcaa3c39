/*
 * Makes a blank glyph frame the first time a character is asked for and caches it by code for
 * later requests.
 */
#include "tests/ui/window/fixed_font.h"

#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"

namespace windowtest {
namespace {

class CFixedFont : public CFont {
 public:
  CFixedFont(int32_t height, int32_t glyphWidth) : m_GlyphWidth(glyphWidth) { SetHeightWithoutDescenders(height); }

  CFrame* GetGlyph(uint32_t code) override {
    // Codes above 255 get null before the glyph cache is touched.
    if (code > 0xFF) return nullptr;
    if (CFrame* cached = GetCachedGlyph(code)) return cached;
    auto* glyph = new CFrame;
    glyph->Create(m_GlyphWidth, 1, 32);
    glyph->FillBytes(0);
    SetGlyphEntry(code, glyph);
    return glyph;
  }

 private:
  int32_t m_GlyphWidth;
};

}  // namespace

// Defined here because delete needs the complete CFont, which the header only forward-declares.
void FontDeleter::operator()(CFont* font) const { delete font; }

FontPtr MakeFixedFont(int32_t height, int32_t glyphWidth) { return FontPtr(new CFixedFont(height, glyphWidth)); }

}  // namespace windowtest
