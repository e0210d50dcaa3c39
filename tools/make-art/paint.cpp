#include "tools/make-art/paint.h"

#include <cstring>

#include "graphics/frame/frame.h"

namespace art {

namespace {

// The 5 by 7 dot face, codes 32 to 126: five column bytes per character,
// bit 0 the top row.
constexpr uint8_t kFace[95][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00},
    {0x14, 0x7F, 0x14, 0x7F, 0x14}, {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62},
    {0x36, 0x49, 0x55, 0x22, 0x50}, {0x00, 0x05, 0x03, 0x00, 0x00}, {0x00, 0x1C, 0x22, 0x41, 0x00},
    {0x00, 0x41, 0x22, 0x1C, 0x00}, {0x08, 0x2A, 0x1C, 0x2A, 0x08}, {0x08, 0x08, 0x3E, 0x08, 0x08},
    {0x00, 0x50, 0x30, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x60, 0x60, 0x00, 0x00},
    {0x20, 0x10, 0x08, 0x04, 0x02}, {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00},
    {0x42, 0x61, 0x51, 0x49, 0x46}, {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10},
    {0x27, 0x45, 0x45, 0x45, 0x39}, {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03},
    {0x36, 0x49, 0x49, 0x49, 0x36}, {0x06, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x36, 0x36, 0x00, 0x00},
    {0x00, 0x56, 0x36, 0x00, 0x00}, {0x00, 0x08, 0x14, 0x22, 0x41}, {0x14, 0x14, 0x14, 0x14, 0x14},
    {0x41, 0x22, 0x14, 0x08, 0x00}, {0x02, 0x01, 0x51, 0x09, 0x06}, {0x32, 0x49, 0x79, 0x41, 0x3E},
    {0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x22, 0x1C}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x01, 0x01},
    {0x3E, 0x41, 0x41, 0x51, 0x32}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
    {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
    {0x7F, 0x02, 0x04, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
    {0x46, 0x49, 0x49, 0x49, 0x31}, {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
    {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x7F, 0x20, 0x18, 0x20, 0x7F}, {0x63, 0x14, 0x08, 0x14, 0x63},
    {0x03, 0x04, 0x78, 0x04, 0x03}, {0x61, 0x51, 0x49, 0x45, 0x43}, {0x00, 0x7F, 0x41, 0x41, 0x00},
    {0x02, 0x04, 0x08, 0x10, 0x20}, {0x00, 0x41, 0x41, 0x7F, 0x00}, {0x04, 0x02, 0x01, 0x02, 0x04},
    {0x40, 0x40, 0x40, 0x40, 0x40}, {0x00, 0x01, 0x02, 0x04, 0x00}, {0x20, 0x54, 0x54, 0x54, 0x78},
    {0x7F, 0x48, 0x44, 0x44, 0x38}, {0x38, 0x44, 0x44, 0x44, 0x20}, {0x38, 0x44, 0x44, 0x48, 0x7F},
    {0x38, 0x54, 0x54, 0x54, 0x18}, {0x08, 0x7E, 0x09, 0x01, 0x02}, {0x08, 0x14, 0x54, 0x54, 0x3C},
    {0x7F, 0x08, 0x04, 0x04, 0x78}, {0x00, 0x44, 0x7D, 0x40, 0x00}, {0x20, 0x40, 0x44, 0x3D, 0x00},
    {0x00, 0x7F, 0x10, 0x28, 0x44}, {0x00, 0x41, 0x7F, 0x40, 0x00}, {0x7C, 0x04, 0x18, 0x04, 0x78},
    {0x7C, 0x08, 0x04, 0x04, 0x78}, {0x38, 0x44, 0x44, 0x44, 0x38}, {0x7C, 0x14, 0x14, 0x14, 0x08},
    {0x08, 0x14, 0x14, 0x18, 0x7C}, {0x7C, 0x08, 0x04, 0x04, 0x08}, {0x48, 0x54, 0x54, 0x54, 0x20},
    {0x04, 0x3F, 0x44, 0x40, 0x20}, {0x3C, 0x40, 0x40, 0x20, 0x7C}, {0x1C, 0x20, 0x40, 0x20, 0x1C},
    {0x3C, 0x40, 0x30, 0x40, 0x3C}, {0x44, 0x28, 0x10, 0x28, 0x44}, {0x0C, 0x50, 0x50, 0x50, 0x3C},
    {0x44, 0x64, 0x54, 0x4C, 0x44}, {0x00, 0x08, 0x36, 0x41, 0x00}, {0x00, 0x00, 0x7F, 0x00, 0x00},
    {0x00, 0x41, 0x36, 0x08, 0x00}, {0x02, 0x01, 0x02, 0x04, 0x02},
};

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  const float t = len2 > 0.0f ? Clamp01((px * dx + py * dy) / len2) : 0.0f;
  return Length(px - dx * t, py - dy * t);
}

uint32_t Mix32(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

}  // namespace

// ---- Distances ----

float Disc(float x, float y, float cx, float cy, float r) { return Length(x - cx, y - cy) - r; }

float RoundBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
  radius = std::min(radius, std::min(halfW, halfH));
  const float qx = std::fabs(x - cx) - halfW + radius, qy = std::fabs(y - cy) - halfH + radius;
  return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
  return SegmentDistance(x, y, ax, ay, bx, by) - r;
}

float Polygon(float x, float y, const std::vector<float>& points) {
  const size_t n = points.size() / 2;
  float best = 1e9f;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const float xi = points[2 * i], yi = points[2 * i + 1], xj = points[2 * j], yj = points[2 * j + 1];
    best = std::min(best, SegmentDistance(x, y, xi, yi, xj, yj));
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside ? -best : best;
}

float Hash(int32_t x, int32_t y, uint32_t seed) {
  const uint32_t h = Mix32(static_cast<uint32_t>(x) * 0x9E3779B1u ^ Mix32(static_cast<uint32_t>(y) + seed * 0x85EBCA77u));
  return static_cast<float>(h >> 8) / 16777216.0f;
}

float Noise(float x, float y, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  const float tx = SmoothStep(0.0f, 1.0f, x - fx), ty = SmoothStep(0.0f, 1.0f, y - fy);
  const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
  const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
}

// ---- Pictures ----

Image::Image(int32_t width, int32_t height)
    : m_width(width), m_height(height), m_px(static_cast<size_t>(width) * height * 4, 0.0f) {}

void Image::Over(int32_t x, int32_t y, const Colour& c, float coverage) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  const float a = Clamp01(c.a * coverage);
  if (a <= 0.0f) return;
  float* p = &m_px[(static_cast<size_t>(y) * m_width + x) * 4];
  const float keep = 1.0f - a;
  p[0] = c.r * a + p[0] * keep;
  p[1] = c.g * a + p[1] * keep;
  p[2] = c.b * a + p[2] * keep;
  p[3] = a + p[3] * keep;
}

void Image::Fill(const Colour& c) {
  for (size_t i = 0; i < m_px.size(); i += 4) {
    m_px[i] = c.r * c.a, m_px[i + 1] = c.g * c.a, m_px[i + 2] = c.b * c.a, m_px[i + 3] = c.a;
  }
}

void Image::Set(int32_t x, int32_t y, const Colour& c) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  float* p = &m_px[(static_cast<size_t>(y) * m_width + x) * 4];
  p[0] = c.r * c.a, p[1] = c.g * c.a, p[2] = c.b * c.a, p[3] = c.a;
}

void Image::Get(int32_t x, int32_t y, float out[4]) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    return;
  }
  std::memcpy(out, &m_px[(static_cast<size_t>(y) * m_width + x) * 4], 4 * sizeof(float));
}

float Image::AlphaAt(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0.0f;
  return m_px[(static_cast<size_t>(y) * m_width + x) * 4 + 3];
}

void Image::Draw(const Image& other, int32_t x, int32_t y, float opacity) {
  for (int32_t row = 0; row < other.m_height; ++row)
    for (int32_t col = 0; col < other.m_width; ++col) {
      const int32_t tx = x + col, ty = y + row;
      if (tx < 0 || ty < 0 || tx >= m_width || ty >= m_height) continue;
      float s[4];
      other.Get(col, row, s);
      const float a = s[3] * opacity;
      if (a <= 0.0f) continue;
      float* p = &m_px[(static_cast<size_t>(ty) * m_width + tx) * 4];
      const float keep = 1.0f - a;
      for (int k = 0; k < 3; ++k) p[k] = s[k] * opacity + p[k] * keep;
      p[3] = a + p[3] * keep;
    }
}

void Image::GlowUnder(float radius, const Colour& c, float strength) {
  // A separable box blur run twice of the alpha plane gives a soft falloff.
  const auto r = static_cast<int32_t>(std::ceil(radius / 2.0f));
  std::vector<float> alpha(static_cast<size_t>(m_width) * m_height);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = m_px[i * 4 + 3];
  std::vector<float> temp(alpha.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t y = 0; y < m_height; ++y)
      for (int32_t x = 0; x < m_width; ++x) {
        float sum = 0.0f;
        for (int32_t k = -r; k <= r; ++k) {
          const int32_t sx = x + k;
          if (sx >= 0 && sx < m_width) sum += alpha[static_cast<size_t>(y) * m_width + sx];
        }
        temp[static_cast<size_t>(y) * m_width + x] = sum / static_cast<float>(2 * r + 1);
      }
    for (int32_t y = 0; y < m_height; ++y)
      for (int32_t x = 0; x < m_width; ++x) {
        float sum = 0.0f;
        for (int32_t k = -r; k <= r; ++k) {
          const int32_t sy = y + k;
          if (sy >= 0 && sy < m_height) sum += temp[static_cast<size_t>(sy) * m_width + x];
        }
        alpha[static_cast<size_t>(y) * m_width + x] = sum / static_cast<float>(2 * r + 1);
      }
  }
  // Under: the glow shows only where the picture is not opaque.
  for (size_t i = 0; i < alpha.size(); ++i) {
    float* p = &m_px[i * 4];
    const float g = Clamp01(alpha[i] * strength) * c.a * (1.0f - p[3]);
    p[0] += c.r * g, p[1] += c.g * g, p[2] += c.b * g, p[3] += g;
  }
}

void Image::ToFrame(CFrame& frame) const {
  frame.Create(m_width, m_height, 32);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
  for (int32_t y = 0; y < m_height; ++y) {
    uint8_t* row = frame.GetPixels() + static_cast<size_t>(frame.GetRowOffsets()[y]) * 4;
    for (int32_t x = 0; x < m_width; ++x) {
      const float* p = &m_px[(static_cast<size_t>(y) * m_width + x) * 4];
      const uint8_t a = byte(p[3]);
      // A colour byte never exceeds its alpha byte: the picture stays a
      // proper premultiplied one after rounding.
      row[4 * x + 0] = std::min(byte(p[2]), a);
      row[4 * x + 1] = std::min(byte(p[1]), a);
      row[4 * x + 2] = std::min(byte(p[0]), a);
      row[4 * x + 3] = a;
    }
  }
}

// ---- Lettering ----

bool Lettering::Dot(uint8_t code, int32_t column, int32_t row) {
  if (code < 32 || code > 126 || column < 0 || column > 4 || row < 0 || row > 6) return false;
  return (kFace[code - 32][column] >> row) & 1;
}

void Lettering::Columns(uint8_t code, int32_t* first, int32_t* count) {
  if (code == ' ' || code < 32 || code > 126) {
    *first = 0, *count = 3;
    return;
  }
  int32_t lo = 5, hi = -1;
  for (int32_t c = 0; c < 5; ++c)
    if (kFace[code - 32][c]) lo = std::min(lo, c), hi = std::max(hi, c);
  if (hi < 0) {
    *first = 0, *count = 3;
    return;
  }
  *first = lo, *count = hi - lo + 1;
}

float Lettering::Width(const std::string& text) const {
  float width = 0.0f;
  for (size_t i = 0; i < text.size(); ++i) {
    int32_t first, count;
    Columns(static_cast<uint8_t>(text[i]), &first, &count);
    width += static_cast<float>(count) * dot;
    if (i + 1 < text.size()) width += spacing * dot;
  }
  return width;
}

float Lettering::CharDistance(uint8_t code, float x, float y, float left, float top) const {
  int32_t first, count;
  Columns(code, &first, &count);
  const float half = dot * 0.5f;
  const float radius = rounding * dot;
  // Outside: the distance to the nearest inked dot (rounded squares) or
  // diagonal join. Inside: the distance to the nearest blank dot, so the
  // strokes read as one shape with their edges only where the ink ends.
  float outside = 1e9f, joins = 1e9f;
  const auto col0 = static_cast<int32_t>(std::floor((x - left) / dot)) + first;
  const auto row0 = static_cast<int32_t>(std::floor((y - top) / dot));
  auto centreX = [&](int32_t c) { return left + (static_cast<float>(c - first) + 0.5f) * dot; };
  auto centreY = [&](int32_t r) { return top + (static_cast<float>(r) + 0.5f) * dot; };
  for (int32_t r = row0 - 2; r <= row0 + 2; ++r)
    for (int32_t c = col0 - 2; c <= col0 + 2; ++c) {
      if (!Dot(code, c, r)) continue;
      // Only the corners that stick out are rounded: a corner with an
      // inked neighbour beside, above or below it stays square, so straight
      // edges stay straight.
      const float qx = x - centreX(c), qy = y - centreY(r);
      const int32_t sx = qx < 0.0f ? -1 : 1, sy = qy < 0.0f ? -1 : 1;
      const bool convex = !Dot(code, c + sx, r) && !Dot(code, c, r + sy) && !Dot(code, c + sx, r + sy);
      outside = std::min(outside, RoundBox(x, y, centreX(c), centreY(r), half, half, convex ? radius : 0.0f));
      // Diagonal joins where the two dots meet only at a corner.
      for (int32_t dy : {-1, 1}) {
        if (Dot(code, c + 1, r + dy) && !Dot(code, c + 1, r) && !Dot(code, c, r + dy))
          joins = std::min(joins, Capsule(x, y, centreX(c), centreY(r), centreX(c + 1), centreY(r + dy), half * 0.92f));
      }
    }
  float d = std::min(outside, joins);
  if (outside <= 0.0f) {
    float blank = 1e9f;
    for (int32_t r = row0 - 2; r <= row0 + 2; ++r)
      for (int32_t c = col0 - 2; c <= col0 + 2; ++c) {
        if (Dot(code, c, r)) continue;
        blank = std::min(blank, RoundBox(x, y, centreX(c), centreY(r), half, half, 0.0f));
      }
    d = std::min(-blank, joins);
  }
  return d - weight;
}

float Lettering::Distance(const std::string& text, float x, float y, float left, float top) const {
  float best = 1e9f;
  float cx = left;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<uint8_t>(text[i]);
    int32_t first, count;
    Columns(code, &first, &count);
    const float w = static_cast<float>(count) * dot;
    if (code != ' ' && x > cx - 2.5f * dot && x < cx + w + 2.5f * dot)
      best = std::min(best, CharDistance(code, x, y, cx, top));
    cx += w + spacing * dot;
  }
  return best;
}

}  // namespace art
