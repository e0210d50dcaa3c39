// Shots and the ship's accessories: laser bolts with one image per
// direction, stinger missiles with one image per heading, the guns' bolts,
// the guns and the missile launcher in the ship's nine lean poses (full
// right first, as the ship's own sequence) and the bomb charger the ship
// wears.
#include <cmath>
#include <string>

#include "tools/make-art/art_set.h"
#include "tools/make-art/kit.h"

namespace art {

namespace {

constexpr int kDirections = 16;

// The heading of image i of n: image 0 points up, then clockwise.
float Heading(int i, int n) { return -kPi / 2.0f + 2.0f * kPi * Frac(i, n); }

// The heading of missile image i of n as the missile picks its image from
// its heading: image 0 points along +x, then clockwise on screen (y grows
// downwards), image n / 4 points down.
float MissileHeading(int i, int n) { return 2.0f * kPi * Frac(i, n); }

// A bolt of light along `angle`: a white core in a coloured glow.
Image Bolt(float angle, float length, const Colour& colour) {
  const int32_t side = static_cast<int32_t>(std::ceil(length + 10.0f));
  const float c = static_cast<float>(side) * 0.5f, h = length * 0.5f;
  const float dx = std::cos(angle) * h, dy = std::sin(angle) * h;
  Image image(side, side);
  image.Paint([&](float x, float y) {
    const float d = Capsule(x, y, c - dx, c - dy, c + dx, c + dy, 0.0f);
    const Colour glow = WithAlpha(colour, Clamp01(1.0f - d / 4.0f) * 0.8f);
    return Layer(glow, WithAlpha(Mix(colour, Colour{1, 1, 1, 1}, 0.8f), Cover(d - 1.0f)));
  });
  return image;
}

// A stinger missile pointing along `angle`: a slim white body, red fins,
// and a flame behind.
Image Missile(float angle, float flicker) {
  Image image(28, 28);
  image.Paint([&](float x, float y) -> Colour {
    // Missile space: u forward, v across.
    float u, v;
    Unturn(x, y, 14.0f, 14.0f, angle, &u, &v);
    Colour out{0, 0, 0, 0};
    const float flame = Capsule(u, v, -7.0f, 0.0f, -10.0f - 3.0f * flicker, 0.0f, 1.8f);
    out = Layer(out, WithAlpha(Mix(Rgb(255, 120, 30), Rgb(255, 240, 160), Clamp01(-(u + 7.0f) / -5.0f)), Soft(flame, 2.0f) * 0.9f));
    static const std::vector<float> kFins = {-7.0f, -5.0f, -3.0f, -1.5f, -3.0f, 1.5f, -7.0f, 5.0f};
    const float fins = Polygon(u, v, kFins);
    out = Layer(out, WithAlpha(Rgb(210, 50, 50), Cover(fins)));
    const float body = Capsule(u, v, -6.0f, 0.0f, 6.0f, 0.0f, 2.0f);
    Colour metal = Mix(Rgb(245, 245, 250), Rgb(140, 145, 160), Clamp01((v + 2.0f) / 4.0f));
    if (u > 3.5f) metal = Rgb(220, 60, 60);
    metal = Mix(metal, Rgb(20, 20, 30), Clamp01(body + 1.0f) * 0.8f);
    return Layer(out, WithAlpha(metal, Cover(body)));
  });
  return image;
}

// A gun barrel on the ship at lean `lean`: `place` -1 left wing, 1 right
// wing, 0 on top. The picture is the ship's size (76 x 44) so the parts line
// up with its hot spot.
Image Gun(float lean, int place, bool launcher) {
  Image image(76, 44);
  const float angle = lean * 0.30f, squeeze = 1.0f - 0.18f * std::fabs(lean);
  const float ca = std::cos(angle), sa = std::sin(angle);
  image.Paint([&](float x, float y) -> Colour {
    const float px = (x - 38.0f) * ca + (y - 22.0f) * sa, py = -(x - 38.0f) * sa + (y - 22.0f) * ca;
    const float sx = px / squeeze;
    const float gx = place == 0 ? 0.0f : static_cast<float>(place) * 24.0f;
    float d;
    if (launcher) {
      d = std::min(RoundBox(sx, py, gx - 4.5f, -6.0f, 2.5f, 6.0f, 1.5f), RoundBox(sx, py, gx + 4.5f, -6.0f, 2.5f, 6.0f, 1.5f));
    } else {
      d = std::min(RoundBox(sx, py, gx, place == 0 ? -12.0f : -4.0f, 2.0f, 7.0f, 1.0f), RoundBox(sx, py, gx, place == 0 ? -6.0f : 2.0f, 4.0f, 3.0f, 1.5f));
    }
    if (Cover(d) <= 0.0f) return {0, 0, 0, 0};
    Colour c = Mix(Rgb(200, 206, 220), Rgb(70, 76, 92), Clamp01((sx - gx + 3.0f) / 7.0f));
    if (launcher && py < -10.0f) c = Rgb(220, 60, 60);
    c = Mix(c, Rgb(20, 22, 30), Clamp01((d + 1.4f) / 1.0f));
    return WithAlpha(c, Cover(d));
  });
  return image;
}

}  // namespace

void AddShots(ArtSet& set) {
  set.AddSequence("Shots/Laser", kDirections, "a red laser bolt, one image per direction (up first, then clockwise)",
                  [](int i, int n) { return Bolt(Heading(i, n), 16.0f, Rgb(255, 60, 90)); });
  set.AddSequence("Shots/Ball Laser", kDirections, "a short pink bolt from the laser ball, one image per direction",
                  [](int i, int n) { return Bolt(Heading(i, n), 10.0f, Rgb(255, 120, 220)); });
  set.AddSequence("Shots/Gun Shot", 4, "a yellow bolt from the ship's guns, flickering", [](int i, int) {
    return Bolt(-kPi / 2.0f, 9.0f + static_cast<float>(i % 2) * 2.0f, Rgb(255, 220, 90));
  });
  set.AddSequence("Shots/Splitter Shot", 4, "a green ring from the ball splitter gun, spinning", [](int i, int n) {
    Image image(18, 18);
    image.Paint([&](float x, float y) {
      float u, v;
      Unturn(x, y, 9.0f, 9.0f, Frac(i, n) * kPi, &u, &v);
      return Layer(GlowAt(x, y, 9.0f, 9.0f, 9.0f, Rgb(100, 255, 140), 0.7f),
                   WithAlpha(Rgb(220, 255, 230), Cover(Ring(u, v * 1.6f, 0, 0, 5.0f, 1.0f))));
    });
    return image;
  });
  set.AddSequence("Shots/Stinger Missile", kDirections,
                  "a homing missile with red fins and a flame, one image per heading (right first, then clockwise)",
                  [](int i, int n) { return Missile(MissileHeading(i, n), static_cast<float>(i % 3) / 2.0f); });
  auto lean = [](int i, int n) { return 1.0f - 2.0f * Frac(i, n - 1); };
  set.AddSequence("Player Parts/Left Gun", 9, "a gun on the ship's left wing, in the ship's nine lean poses",
                  [=](int i, int n) { return Gun(lean(i, n), -1, false); });
  set.AddSequence("Player Parts/Right Gun", 9, "a gun on the ship's right wing, in the ship's nine lean poses",
                  [=](int i, int n) { return Gun(lean(i, n), 1, false); });
  set.AddSequence("Player Parts/Top Gun", 9, "a long gun on top of the hull, in the ship's nine lean poses",
                  [=](int i, int n) { return Gun(lean(i, n), 0, false); });
  set.AddSequence("Player Parts/Stinger Launcher", 9, "twin missile tubes on the hull, in the ship's nine lean poses",
                  [=](int i, int n) { return Gun(lean(i, n), 0, true); });
  set.AddSequence("Player Parts/Bomb Charger", 6, "an orange charging coil glowing on the ship's dome", [](int i, int n) {
    Image image(30, 20);
    const float p = 0.5f + 0.5f * std::sin(Frac(i, n) * 2.0f * kPi);
    image.Paint([&](float x, float y) {
      Colour c = GlowAt(x, y, 15.0f, 10.0f, 12.0f, Rgb(255, 140, 40), 0.4f + 0.5f * p);
      for (int k = 0; k < 3; ++k) c = Layer(c, WithAlpha(Rgb(255, 220, 150), Cover(Ring(x, (y - 10.0f) * 2.0f + 10.0f, 8.0f + 7.0f * static_cast<float>(k), 10.0f, 2.5f, 0.6f))));
      return c;
    });
    return image;
  });
}

}  // namespace art
