/*
 * Paints the building blocks of the game's pictures: bricks, cracks, balls, glows, stars and
 * arrows. Most of the work is done per point: a signed distance, negative inside a shape, becomes
 * a coverage, and the coverage becomes the alpha of a shaded colour. Some functions return just
 * that distance or colour for a caller's own paint routine, while others run the painting over a
 * whole image. Cracks go onto an image that already holds its brick, because they read its alpha.
 * Nothing is kept between calls except constant tables.
 */
#include "tools/make-art/kit.h"

namespace art {

// Colours carry straight alpha, so the weighted sum is divided by the resulting alpha. With both
// alphas at 0.5 the result has alpha 0.75, and the top colour counts for 0.5 / 0.75, two thirds of
// it.
Colour Layer(const Colour& under, const Colour& top) {
  if (top.a <= 0.0f) return under;
  const float a = top.a + under.a * (1.0f - top.a);
  if (a <= 0.0f) return {0, 0, 0, 0};
  return {(top.r * top.a + under.r * under.a * (1.0f - top.a)) / a,
          (top.g * top.a + under.g * under.a * (1.0f - top.a)) / a,
          (top.b * top.a + under.b * under.a * (1.0f - top.a)) / a, a};
}

Colour BrickFace(float x, float y, float cx, float cy, float hw, float hh, const Colour& base, float radius) {
  const float d = RoundBox(x, y, cx, cy, hw, hh, radius);
  const float fill = Cover(d);
  if (fill <= 0.0f) return {0, 0, 0, 0};
  const float ty = Clamp01((y - (cy - hh)) / (2.0f * hh));
  Colour c = Mix(Scaled(base, 1.12f), Scaled(base, 0.62f), ty);
  // The bevel: a band 3 pixels wide inside the edge, lit on the upper left.
  const float inside = -d;
  if (inside < 3.0f) {
    const float nx = (x - cx) / hw, ny = (y - cy) / hh;
    // The middle of the top edge (nx 0, ny -1) gives 1.4, clamped to 1 for full light; the middle
    // of the right edge gives -0.1, clamped to 0 for full shadow.
    const float light = Clamp01(0.5f - 0.6f * nx - 0.9f * ny);
    const float band = 1.0f - inside / 3.0f;
    c = Mix(c, Mix(Scaled(base, 0.45f), Mix(base, Colour{1, 1, 1, 1}, 0.55f), light), band * 0.85f);
  }
  // Gloss: a soft highlight over the upper half of the face.
  const float gloss = Cover(RoundBox(x, y, cx, cy - hh * 0.45f, hw - 5.0f, hh * 0.28f, hh * 0.28f));
  c = Mix(c, Colour{1, 1, 1, 1}, 0.22f * gloss * (1.0f - ty));
  // A dark outline over the outer pixel.
  c = Mix(c, Rgb(16, 14, 24), Clamp01((d + 1.3f) / 1.0f) * 0.9f);
  return WithAlpha(c, fill);
}

Image PlainBrick(const Colour& base) {
  Image image(kBrickW, kBrickH);
  // The box runs from 0.5 to 39.5 across and 0.5 to 23.5 down. These numbers are written out, so
  // they must change together with kBrickW and kBrickH.
  image.Paint([&](float x, float y) { return BrickFace(x, y, 20.0f, 12.0f, 19.5f, 11.5f, base); });
  return image;
}

void Crack(Image& image, float amount, uint32_t seed) {
  // Without this exit an undamaged brick would still get two cracks, the minimum below.
  if (amount <= 0.0f) return;
  // Cracks are lines from a hit point, as many as the damage asks.
  const int lines = 2 + static_cast<int>(amount * 5.0f);
  const float hx = 10.0f + 20.0f * Hash(1, 0, seed), hy = 8.0f + 8.0f * Hash(2, 0, seed);
  std::vector<float> seg;
  for (int i = 0; i < lines; ++i) {
    const float a = 2.0f * kPi * (static_cast<float>(i) + Hash(i, 3, seed) * 0.7f) / static_cast<float>(lines);
    const float len = (8.0f + 14.0f * Hash(i, 4, seed)) * (0.5f + 0.5f * amount);
    const float mx = hx + std::cos(a + 0.4f) * len * 0.5f, my = hy + std::sin(a + 0.4f) * len * 0.3f;
    // Each crack is two segments of four floats, bent at a middle point turned 0.4 radians off its
    // direction; the loop below steps by 4 for that reason.
    seg.insert(seg.end(), {hx, hy, mx, my, mx, my, hx + std::cos(a) * len, hy + std::sin(a) * len * 0.6f});
  }
  image.Paint([&](float x, float y) -> Colour {
    // Keeps the cracks within the brick's own outline, so the brick must be painted first.
    if (image.AlphaAt(static_cast<int32_t>(x), static_cast<int32_t>(y)) < 0.5f) return {0, 0, 0, 0};
    float d = 1e9f;
    for (size_t k = 0; k + 3 < seg.size(); k += 4) d = std::min(d, Capsule(x, y, seg[k], seg[k + 1], seg[k + 2], seg[k + 3], 0.45f));
    const float dark = Cover(d) * 0.85f;
    // A faint light edge centred one pixel outside the dark line makes the crack look cut in.
    const float lit = Cover(std::fabs(d - 1.0f) - 0.4f) * 0.25f;
    if (dark > 0.0f) return Rgb(20, 16, 22, dark);
    return Colour{1, 1, 1, lit};
  });
}

Image Orb(float radius, float margin, const Colour& base, const Colour& sheen, float turn) {
  const auto size = static_cast<int32_t>(std::ceil(2.0f * (radius + margin)));
  Image image(size, size);
  const float c = static_cast<float>(size) * 0.5f;
  const float lx = -0.48f, ly = -0.58f, lz = 0.66f;
  image.Paint([&](float x, float y) -> Colour {
    const float rim = Soft(Disc(x, y, c, c, radius), 1.6f);
    if (rim <= 0.0f) return {0, 0, 0, 0};
    const float nx = (x - c) / radius, ny = (y - c) / radius;
    // Pixels on the soft rim can lie just beyond the radius; the min keeps the square root from
    // going negative there.
    const float nz = std::sqrt(1.0f - std::min(1.0f, nx * nx + ny * ny));
    const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    // The z part of the light reflected about the normal, which is how directly it reaches a
    // viewer looking straight on.
    const float rz = 2.0f * (nx * lx + ny * ly + nz * lz) * nz - lz;
    const float specular = std::pow(std::max(0.0f, rz), 24.0f);
    // One whole turn shifts the longitude by a third of a circle, exactly one period of the
    // three-fold bands, so frames with turn from 0 to 1 loop without a jump.
    const float longitude = std::atan2(nx, nz + 1e-4f) + turn * 2.0f * kPi / 3.0f;
    const float band = 0.5f + 0.5f * std::cos(3.0f * longitude);
    Colour col = Mix(Scaled(base, 0.25f + 0.75f * diffuse), sheen, 0.25f * band * (0.3f + 0.7f * nz));
    // A second, weaker sheen on the lower right, opposite the main light.
    col = Mix(col, sheen, Clamp01(std::pow(std::max(0.0f, 0.55f * nx + 0.55f * ny), 3.0f) * 0.6f));
    col = Mix(col, Colour{1, 1, 1, 1}, Clamp01(specular * 1.2f));
    return WithAlpha(col, rim);
  });
  return image;
}

// Fades with the square of the distance left to the radius: halfway out f is 0.25, so the alpha is
// a quarter of the strength times the colour's own. The centre is also whitened, by up to 0.6.
Colour GlowAt(float x, float y, float cx, float cy, float radius, const Colour& c, float strength) {
  const float r = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / radius;
  if (r >= 1.0f) return {0, 0, 0, 0};
  const float f = (1.0f - r) * (1.0f - r);
  return WithAlpha(Mix(c, Colour{1, 1, 1, 1}, f * f * 0.6f), Clamp01(f * strength) * c.a);
}

float Star(float x, float y, float cx, float cy, float r1, float r2, int points, float turn) {
  // Folded into one half point: the angle from the nearest outer tip, then
  // the distance from the edge between that tip and the next inner corner.
  const float sector = kPi / static_cast<float>(points);
  const float dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy);
  // Angles count from the first tip, which points up when turn is 0, since y grows downward.
  float a = std::atan2(dy, dx) - (turn - kPi / 2.0f);
  a = std::fmod(a, 2.0f * sector);
  // fmod keeps the sign of its first argument, so negative angles are lifted into range before the
  // fold. With 5 points the sector is 36 degrees, and 50 degrees past a tip folds to 22.
  if (a < 0.0f) a += 2.0f * sector;
  if (a > sector) a = 2.0f * sector - a;
  const float px = r * std::cos(a), py = r * std::sin(a);
  const float ox = r1, oy = 0.0f, ix = r2 * std::cos(sector), iy = r2 * std::sin(sector);
  const float ex = ix - ox, ey = iy - oy;
  const float t = Clamp01(((px - ox) * ex + (py - oy) * ey) / (ex * ex + ey * ey));
  const float qx = px - ox - ex * t, qy = py - oy - ey * t;
  const float d = std::sqrt(qx * qx + qy * qy);
  // Inside: on the centre's side of the edge.
  const float side = ex * (py - oy) - ey * (px - ox);
  return side > 0.0f ? -d : d;
}

// The direction (dx, dy) must have length 1, or the result is no longer a distance in pixels. The
// arrow reaches s ahead of and behind the centre, and its head is 1.6 s wide.
float Arrow(float x, float y, float cx, float cy, float dx, float dy, float s) {
  // In the arrow's frame: u along the direction, v across.
  static const std::vector<float> kShape = {1, 0, 0, -0.8f, 0, -0.35f, -1, -0.35f, -1, 0.35f, 0, 0.35f, 0, 0.8f};
  const float u = (x - cx) * dx + (y - cy) * dy, v = -(x - cx) * dy + (y - cy) * dx;
  // The shape is measured in units of s, so the distance is scaled back to pixels.
  return Polygon(u / s, v / s, kShape) * s;
}

// Indexes past the end wrap round to the first colour. The index must not be negative, as % would
// keep the sign. The order matches the names in BrickColourName, so change both together.
Colour BrickColour(int index) {
  static const Colour kColours[kBrickColours] = {Rgb(214, 58, 62),  Rgb(236, 136, 44), Rgb(236, 204, 64),
                                                 Rgb(84, 184, 86),  Rgb(58, 134, 226), Rgb(150, 88, 214),
                                                 Rgb(150, 156, 170)};
  return kColours[index % kBrickColours];
}

const char* BrickColourName(int index) {
  static const char* kNames[kBrickColours] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Grey"};
  return kNames[index % kBrickColours];
}

}  // namespace art
