// Shared drawings of the gameplay families: bricks, tinted spheres, glows,
// stars and rings, so that every brick, ball, shot and creature shares one
// look (lit from the upper left, soft alpha rims, a dark one-pixel outline
// on solid things, glows on energy).
//
// Model
//   - Layer() composes straight colours ("over"); the families build a
//     pixel's colour from layers and hand it to Image::Paint.
//   - Bricks are 40 x 24 pictures (the grid the editor aligns them to) with
//     a bevelled face; sizes and insets are in pixels.
//   - All functions are pure: the same arguments give the same picture.
//
// Threads: any; nothing is shared.
#pragma once

#include <cmath>
#include <vector>

#include "tools/make-art/paint.h"

namespace art {

inline constexpr int32_t kBrickW = 40, kBrickH = 24;

// `top` laid over `under`, in straight colours.
Colour Layer(const Colour& under, const Colour& top);
// Fraction i / n as a float.
inline float Frac(int i, int n) { return n > 0 ? static_cast<float>(i) / static_cast<float>(n) : 0.0f; }

// The face of a brick: a rounded box of half size (hw, hh) at (cx, cy) with
// a bevel (light top left, dark bottom right), a gloss over the upper half
// and a dark outline. Answers the colour at (x, y) with coverage in alpha.
Colour BrickFace(float x, float y, float cx, float cy, float hw, float hh, const Colour& base, float radius = 4.0f);
// A whole 40 x 24 brick in `base`.
Image PlainBrick(const Colour& base);
// Cracks across a brick (0: none .. 1: shattered), seeded; laid over.
void Crack(Image& image, float amount, uint32_t seed);

// A lit sphere of `radius` at the centre of a square picture with `margin`
// clear pixels, its bands turned by `turn` (0..1).
Image Orb(float radius, float margin, const Colour& base, const Colour& sheen, float turn);
// A soft round glow of `radius`, brightest in the middle.
Colour GlowAt(float x, float y, float cx, float cy, float radius, const Colour& c, float strength = 1.0f);
// Signed distance from a star of `points` points (outer r1, inner r2),
// turned by `turn` radians.
float Star(float x, float y, float cx, float cy, float r1, float r2, int points, float turn);
// Signed distance from a ring (circle outline) of radius r and half width w.
inline float Ring(float x, float y, float cx, float cy, float r, float w) {
  return std::fabs(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r) - w;
}
// An arrow pointing along (dx, dy) inside a box of half size s at (cx, cy).
float Arrow(float x, float y, float cx, float cy, float dx, float dy, float s);
// Point (x, y) turned by `angle` about (cx, cy), into the shape's frame.
inline void Unturn(float x, float y, float cx, float cy, float angle, float* ox, float* oy) {
  const float c = std::cos(angle), s = std::sin(angle);
  *ox = (x - cx) * c + (y - cy) * s;
  *oy = -(x - cx) * s + (y - cy) * c;
}

// ---- Palettes ----
Colour BrickColour(int index);  // the seven brick colours, index 0..6
const char* BrickColourName(int index);
inline constexpr int kBrickColours = 7;

}  // namespace art
