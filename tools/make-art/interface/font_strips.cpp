// The glyph strips of the bitmap fonts, in the dot face: "Small Blue"
// (small light-blue letters with a dark outline), "Glimmerbox" (glowing
// amber letters) and "OCR Monospaced Numbers" (white digits in cells of
// one width).
//
// A proportional strip is one row of glyphs with markers: column 0 marks the
// top of the glyphs (row 0) and their base line; below the glyphs, a marker
// pixel in the strip's bottom row ends each glyph, and the column of a
// marker is the first (blank) column of the next glyph. A fixed-width strip
// is a row of equal cells without markers.
#include <cmath>

#include "tools/make-art/art_set.h"

namespace art {

namespace {

struct StripStyle {
  float dot;           // pixels per dot of the face
  int32_t pad;         // clear pixels around each glyph's ink
  Colour top, bottom;  // the letters' gradient
  Colour outline;      // alpha 0: none
  Colour glow;         // alpha 0: none
};

// The ink of one character at (left, top), onto `image`.
void Ink(Image& image, const Lettering& face, uint8_t code, float left, float top, const StripStyle& style) {
  const float height = face.Height();
  const int32_t x0 = static_cast<int32_t>(left) - style.pad, x1 = static_cast<int32_t>(left + 6.0f * face.dot) + style.pad;
  const int32_t y0 = static_cast<int32_t>(top) - style.pad, y1 = static_cast<int32_t>(top + height) + style.pad;
  image.Paint(x0, y0, x1, y1, [&](float x, float y) -> Colour {
    const float d = face.CharDistance(code, x, y, left, top);
    const float outline = style.outline.a > 0.0f ? Cover(d - 1.0f) : 0.0f;
    const float fill = Cover(d);
    if (fill <= 0.0f && outline <= 0.0f) return {0, 0, 0, 0};
    const Colour c = Mix(style.top, style.bottom, Clamp01((y - top) / height));
    if (style.outline.a <= 0.0f) return WithAlpha(c, fill);
    return WithAlpha(Mix(style.outline, c, fill), std::max(fill, outline));
  });
}

// A proportional strip of the codes first..last.
Image ProportionalStrip(int first, int last, const StripStyle& style) {
  Lettering face;
  face.dot = style.dot;
  const auto inkHeight = static_cast<int32_t>(std::ceil(face.Height()));
  const int32_t glyphRows = inkHeight + 2 * style.pad;
  const int32_t height = glyphRows + 1;
  // Widths first: each glyph is its ink, the padding either side and one
  // column of space.
  std::vector<int32_t> widths;
  for (int code = first; code <= last; ++code) {
    int32_t col, count;
    Lettering::Columns(static_cast<uint8_t>(code), &col, &count);
    widths.push_back(static_cast<int32_t>(std::ceil(static_cast<float>(count) * face.dot)) + 2 * style.pad + 1);
  }
  int32_t width = 1;
  for (int32_t w : widths) width += w;
  width += 1;
  Image glyphs(width, height);
  int32_t start = 1;
  for (int code = first; code <= last; ++code) {
    Ink(glyphs, face, static_cast<uint8_t>(code), static_cast<float>(start + style.pad + 1),
        static_cast<float>(style.pad), style);
    start += widths[static_cast<size_t>(code - first)];
  }
  if (style.glow.a > 0.0f) glyphs.GlowUnder(static_cast<float>(style.pad) * 1.5f, style.glow, 1.4f);
  // The glow must not reach the marker column or the marker row.
  Image strip(width, height);
  for (int32_t y = 0; y < glyphRows; ++y)
    for (int32_t x = 1; x < width; ++x) {
      float p[4];
      glyphs.Get(x, y, p);
      if (p[3] > 0.0f) strip.Set(x, y, {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]});
    }
  const Colour marker = Rgb(255, 0, 255);
  strip.Set(0, 0, marker);
  strip.Set(0, style.pad + inkHeight, marker);
  start = 1;
  for (int32_t w : widths) {
    start += w;
    strip.Set(start, height - 1, marker);
  }
  return strip;
}

// A fixed-width strip of the codes first..last, `cell` pixels per code.
Image FixedStrip(int first, int last, int32_t cell, const StripStyle& style) {
  Lettering face;
  face.dot = style.dot;
  const int32_t height = static_cast<int32_t>(std::ceil(face.Height())) + 2 * style.pad;
  Image strip(cell * (last - first + 1), height);
  for (int code = first; code <= last; ++code) {
    int32_t col, count;
    Lettering::Columns(static_cast<uint8_t>(code), &col, &count);
    const float ink = static_cast<float>(count) * face.dot;
    const float left = static_cast<float>((code - first) * cell) + std::floor((static_cast<float>(cell) - ink) * 0.5f);
    Ink(strip, face, static_cast<uint8_t>(code), left, static_cast<float>(style.pad), style);
  }
  return strip;
}

}  // namespace

void AddFontStrips(ArtSet& set) {
  set.AddFrame("Fonts/Small Blue", "light-blue letters 10 pixels high with a dark outline, codes 32 to 126, with markers",
               [] {
                 return ProportionalStrip(32, 126, {1.45f, 1, Rgb(200, 235, 255), Rgb(70, 150, 255), Rgb(5, 15, 50),
                                                    Colour{0, 0, 0, 0}});
               });
  set.AddFrame("Fonts/Glimmerbox", "glowing amber letters 14 pixels high, codes 32 to 126, with markers", [] {
    return ProportionalStrip(32, 126, {2.0f, 3, Rgb(255, 250, 200), Rgb(255, 160, 30), Rgb(60, 20, 0),
                                       Rgb(255, 120, 0, 0.8f)});
  });
  set.AddFrame("Fonts/OCR Monospaced Numbers", "white digits and , - . / : in cells 14 pixels wide", [] {
    return FixedStrip(44, 58, 14, {2.0f, 2, Rgb(255, 255, 255), Rgb(170, 220, 255), Rgb(0, 10, 30),
                                   Colour{0, 0, 0, 0}});
  });
}

}  // namespace art
