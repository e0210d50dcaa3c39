// The painter behind make-art: float pictures, shapes given by their signed
// distance, soft edges, and lettering in a 5 by 7 dot face.
//
// Model
//   - An Image holds premultiplied red, green, blue and alpha as floats
//     (0..1), rows top down. Painting lays a colour over what is there
//     ("over"), weighted by the coverage of the shape at each pixel centre
//     (x + 0.5, y + 0.5).
//   - Shapes are signed distance functions: negative inside, positive
//     outside, in pixels. Cover() turns a distance into a one-pixel
//     anti-aliased edge; Soft() into an edge `width` pixels wide (the soft
//     alpha rims of balls and glows).
//   - Pictures go to the game as 32-bit TGA files whose colours are
//     premultiplied (blended with black), which the frame loader's
//     un-premultiply step undoes: ToFrame() rounds each channel to a byte.
//   - Everything is deterministic: noise comes from a seeded hash, never from
//     the clock, and the same calls give the same bytes on every run.
//
// Threads: an Image belongs to one thread; the lettering tables are
// constant.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

class CFrame;

namespace art {

constexpr float kPi = 3.14159265358979f;

// A straight (not premultiplied) colour.
struct Colour {
  float r = 0, g = 0, b = 0, a = 1;
};

// A colour from 0..255 channels.
inline Colour Rgb(int r, int g, int b, float a = 1.0f) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}
inline float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Colour Mix(const Colour& a, const Colour& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline Colour WithAlpha(Colour c, float a) {
  c.a = a;
  return c;
}
inline Colour Scaled(Colour c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline float SmoothStep(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

// ---- Distances ----
// A one-pixel anti-aliased edge: 1 well inside, 0 outside.
inline float Cover(float d) { return Clamp01(0.5f - d); }
// An edge `width` pixels wide, centred on the outline.
inline float Soft(float d, float width) { return Clamp01(0.5f - d / width); }

float Disc(float x, float y, float cx, float cy, float r);
float RoundBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
float Capsule(float x, float y, float ax, float ay, float bx, float by, float r);
// A closed polygon (x0, y0, x1, y1, ...), even-odd inside.
float Polygon(float x, float y, const std::vector<float>& points);

// Deterministic value noise in 0..1 over the plane, smooth at scale 1.
float Noise(float x, float y, uint32_t seed);
// A hash of integers into 0..1.
float Hash(int32_t x, int32_t y, uint32_t seed);

// ---- Pictures ----
class Image {
 public:
  Image() = default;
  Image(int32_t width, int32_t height);

  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }

  // Lays `c` over the pixel with its alpha times `coverage`.
  void Over(int32_t x, int32_t y, const Colour& c, float coverage = 1.0f);
  // For every pixel of the rectangle (whole picture by default), shade(x, y)
  // answers the colour to lay over it at the pixel centre; an alpha of 0
  // leaves the pixel alone.
  template <typename Shade>
  void Paint(Shade shade) {
    Paint(0, 0, m_width, m_height, shade);
  }
  template <typename Shade>
  void Paint(int32_t left, int32_t top, int32_t right, int32_t bottom, Shade shade) {
    left = std::max(0, left), top = std::max(0, top);
    right = std::min(m_width, right), bottom = std::min(m_height, bottom);
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x) {
        const Colour c = shade(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        if (c.a > 0.0f) Over(x, y, c);
      }
  }
  // Fills the whole picture with one colour, replacing what is there.
  void Fill(const Colour& c);
  // Lays another picture over this one with its top-left at (x, y).
  void Draw(const Image& other, int32_t x, int32_t y, float opacity = 1.0f);
  // Premultiplied channels of a pixel (transparent outside).
  void Get(int32_t x, int32_t y, float out[4]) const;
  float AlphaAt(int32_t x, int32_t y) const;
  // Sets a pixel outright (straight colour), without blending.
  void Set(int32_t x, int32_t y, const Colour& c);
  // A glow: every pixel's alpha spread over `radius` pixels in `c`, laid
  // under the picture.
  void GlowUnder(float radius, const Colour& c, float strength = 1.0f);
  // The picture as a plain 32-bit frame: blue, green, red, alpha bytes,
  // colours premultiplied.
  void ToFrame(CFrame& frame) const;

 private:
  int32_t m_width = 0, m_height = 0;
  std::vector<float> m_px;  // premultiplied r, g, b, a
};

// ---- Lettering ----
// Text in the 5 by 7 dot face (codes 32 to 126; others draw as blanks).
// Each dot is a square `dot` pixels wide with rounded corners; diagonal
// neighbours are joined, so strokes read smooth at any size. Characters are
// proportional: their inked columns and one dot of space.
struct Lettering {
  float dot = 4.0f;        // pixels per dot
  float rounding = 0.35f;  // corner radius, as a part of the dot
  float weight = 0.0f;     // pixels added to every stroke's half width
  float spacing = 1.0f;    // dots between characters

  // Width of a text in pixels (no trailing space); height is 7 dots.
  float Width(const std::string& text) const;
  float Height() const { return 7.0f * dot; }
  // The inked columns of a character: first and count (count 0: none).
  static void Columns(uint8_t code, int32_t* first, int32_t* count);
  // Whether dot (column, row) of a character is inked.
  static bool Dot(uint8_t code, int32_t column, int32_t row);
  // Signed distance from the strokes of one character placed with its
  // first inked column at (left, top).
  float CharDistance(uint8_t code, float x, float y, float left, float top) const;
  // Signed distance from the strokes of a text placed at (left, top).
  float Distance(const std::string& text, float x, float y, float left, float top) const;
};

}  // namespace art
