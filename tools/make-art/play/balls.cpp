// The balls: steel spheres lit from the upper left with a blue sheen, a
// band pattern that turns from image to image (the spin), and a soft alpha
// rim that blends them into any background.
#include <cmath>

#include "tools/make-art/art_set.h"

namespace art {

namespace {

// A sphere of `radius` pixels in a picture with `margin` clear pixels
// around it, turned by `turn` (0..1) about its vertical axis.
Image Sphere(float radius, float margin, float turn, const Colour& base, const Colour& sheen) {
  const auto size = static_cast<int32_t>(std::ceil(2.0f * (radius + margin)));
  Image image(size, size);
  const float c = static_cast<float>(size) * 0.5f;
  // Light from the upper left and a little in front.
  const float lx = -0.48f, ly = -0.58f, lz = 0.66f;
  image.Paint([&](float x, float y) -> Colour {
    const float d = Disc(x, y, c, c, radius);
    const float rim = Soft(d, 1.6f);
    if (rim <= 0.0f) return {0, 0, 0, 0};
    const float nx = (x - c) / radius, ny = (y - c) / radius;
    const float nn = std::min(1.0f, nx * nx + ny * ny);
    const float nz = std::sqrt(1.0f - nn);
    const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    // Reflection of the light about the normal, seen from the front.
    const float rz = 2.0f * (nx * lx + ny * ly + nz * lz) * nz - lz;
    const float specular = std::pow(std::max(0.0f, rz), 28.0f);
    // Bands of longitude that move with the turn.
    const float longitude = std::atan2(nx, nz + 1e-4f) + turn * 2.0f * kPi / 3.0f;
    const float band = 0.5f + 0.5f * std::cos(3.0f * longitude);
    Colour col = Mix(Scaled(base, 0.22f + 0.78f * diffuse), sheen, 0.18f * band * (0.3f + 0.7f * nz));
    // A bright rim light from below right.
    const float back = std::pow(std::max(0.0f, 0.55f * nx + 0.55f * ny), 3.0f) * 0.5f;
    col = Mix(col, sheen, Clamp01(back));
    col = Mix(col, Colour{1, 1, 1, 1}, Clamp01(specular * 1.2f));
    return WithAlpha(col, rim);
  });
  return image;
}

}  // namespace

Image DrawBall(float radius, float margin, float turn) {
  return Sphere(radius, margin, turn, Rgb(196, 206, 222), Rgb(90, 170, 255));
}

void AddBalls(ArtSet& set) {
  const Colour steel = Rgb(196, 206, 222), blue = Rgb(90, 170, 255);
  set.AddSequence("Ball", 8, "a steel ball of radius 11 with a turning blue band and a soft rim",
                  [=](int i, int n) { return Sphere(11.0f, 1.5f, static_cast<float>(i) / static_cast<float>(n), steel, blue); });
  set.AddSequence("Small Ball", 8, "a steel ball of radius 3.5 with a turning blue band and a soft rim",
                  [=](int i, int n) { return Sphere(3.6f, 1.2f, static_cast<float>(i) / static_cast<float>(n), steel, blue); });
}

}  // namespace art
