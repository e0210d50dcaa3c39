/*
 * Makes a glyph on the first request for its code and answers later ones from the font's cache, so
 * changed widths do not reach glyphs already cached.
 */
#include "tests/graphics/support/fixed_width_font.h"

#include <cstring>

#include "graphics/frame/frame.h"
#include "objects/classes/class_registry.h"

IMPLEMENT_CLASS_INFO(CFixedWidthFont, CFont, 1.0f)
void CFixedWidthFont::DeclareProperties(CClassInfo&) {}

CFrame* CFixedWidthFont::GetGlyph(uint32_t code) {
  // Counted before the range check and cache lookup, so refused and repeated codes count too.
  ++glyphRequests;
  if (code > 0xFFFF) return nullptr;
  if (CFrame* glyph = GetCachedGlyph(code)) return glyph;
  const auto it = widths.find(code);
  auto* glyph = new CFrame;
  glyph->Create(it != widths.end() ? it->second : charWidth, 1, 32);
  std::memset(glyph->GetPixels(), 0xFF, static_cast<size_t>(glyph->GetWidth()) * 4);
  SetGlyphEntry(code, glyph);
  SetHeightWithoutDescenders(lineHeight);
  return glyph;
}

void RegisterFixedWidthFont() { RegisterClassInfo(&CFixedWidthFont::SGetClassInfo); }
