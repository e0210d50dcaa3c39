// The ambient creatures of the backgrounds: fish that swim left or right,
// drifting plankton, tumbling debris, the flock's little fish with one
// image per heading, and the seaweed's leaf with one image per angle.
#include <cmath>

#include "tools/make-art/art_set.h"
#include "tools/make-art/kit.h"

namespace art {

namespace {

// A fish in its own frame (u forward, v across), tail beating by `beat`
// (-1..1), with or without two white bands; answers the colour with
// coverage in alpha.
Colour FishAt(float u, float v, float length, float beat, const Colour& body, const Colour& belly, bool bands) {
  const float half = length * 0.5f;
  // Body: an ellipse, a bit fuller at the front.
  const float bu = u / half, bv = v / (length * 0.24f * (1.0f + 0.15f * bu));
  const float dBody = (std::sqrt(bu * bu + bv * bv) - 1.0f) * length * 0.22f;
  // Tail: a fork behind the body that swings.
  const float tu = u + half * 0.95f, tv = v - beat * length * 0.12f * Clamp01(-tu / (length * 0.3f) + 0.5f);
  static const std::vector<float> kTail = {0.0f, 0.0f, -0.3f, -0.2f, -0.22f, 0.0f, -0.3f, 0.2f};
  const float dTail = Polygon(tu / length, tv / length, kTail) * length;
  const float d = std::min(dBody, dTail);
  const float fill = Cover(d);
  if (fill <= 0.0f) return {0, 0, 0, 0};
  Colour c = Mix(body, belly, Clamp01(0.5f + v / (length * 0.3f)));
  // Two white bands edged in dark, and an eye.
  for (const float at : {half * 0.3f, -half * 0.3f}) {
    if (!bands) break;
    const float band = std::fabs(u - at) - length * 0.045f;
    c = Mix(c, Rgb(30, 24, 30), Cover(std::fabs(band) - 0.6f) * Clamp01(-dBody));
    c = Mix(c, Rgb(250, 250, 245), Cover(band + 0.6f) * Clamp01(-dBody));
  }
  c = Mix(c, Rgb(15, 15, 25), Cover(Disc(u, v, half * 0.6f, -length * 0.05f, std::max(1.0f, length * 0.05f))));
  c = Mix(c, Rgb(20, 20, 30), Clamp01((d + 1.2f) / 1.0f) * 0.7f);
  return WithAlpha(c, fill);
}

Image Fish(bool right, float beat) {
  Image image(44, 22);
  image.Paint([&](float x, float y) {
    const float u = (right ? 1.0f : -1.0f) * (x - 22.0f);
    return FishAt(u, y - 11.0f, 38.0f, beat, Rgb(250, 150, 40), Rgb(255, 230, 190), true);
  });
  return image;
}

}  // namespace

void AddCreatures(ArtSet& set) {
  set.AddSequence("Creatures/Fish Left", 6, "an orange striped fish swimming left, its tail beating",
                  [](int i, int n) { return Fish(false, std::sin(Frac(i, n) * 2.0f * kPi)); });
  set.AddSequence("Creatures/Fish Right", 6, "an orange striped fish swimming right, its tail beating",
                  [](int i, int n) { return Fish(true, std::sin(Frac(i, n) * 2.0f * kPi)); });
  set.AddSequence("Creatures/Plankton", 4, "a pale green mote with hair-thin legs, twitching", [](int i, int n) {
    Image image(12, 12);
    image.Paint([&](float x, float y) {
      Colour c = GlowAt(x, y, 6.0f, 6.0f, 5.0f, Rgb(170, 255, 200), 0.9f);
      for (int k = 0; k < 4; ++k) {
        const float a = static_cast<float>(k) * kPi / 2.0f + 0.3f * std::sin(Frac(i, n) * 2.0f * kPi + static_cast<float>(k));
        c = Layer(c, WithAlpha(Rgb(200, 255, 220), 0.6f * Cover(Capsule(x, y, 6.0f, 6.0f, 6.0f + std::cos(a) * 5.0f, 6.0f + std::sin(a) * 5.0f, 0.35f))));
      }
      return c;
    });
    return image;
  });
  set.AddSequence("Creatures/Debris", 8, "a jagged grey rock tumbling", [](int i, int n) {
    Image image(20, 20);
    image.Paint([&](float x, float y) -> Colour {
      float u, v;
      Unturn(x, y, 10.0f, 10.0f, Frac(i, n) * 2.0f * kPi, &u, &v);
      static const std::vector<float> kRock = {-7, -3, -2, -7, 5, -5, 8, 1, 3, 7, -4, 6, -8, 2};
      const float d = Polygon(u, v, kRock);
      if (Cover(d) <= 0.0f) return {0, 0, 0, 0};
      Colour c = Mix(Rgb(170, 164, 156), Rgb(70, 66, 64), Clamp01((y - 3.0f) / 14.0f));
      c = Scaled(c, 0.8f + 0.4f * Noise(u * 0.5f + 9.0f, v * 0.5f, 71u));
      c = Mix(c, Rgb(20, 20, 24), Clamp01((d + 1.2f) / 1.0f) * 0.8f);
      return WithAlpha(c, Cover(d));
    });
    return image;
  });
  set.AddSequence("Creatures/Boid", 16, "a small silver fish of the flock, one image per heading (right first, then clockwise)",
                  [](int i, int n) {
                    Image image(22, 22);
                    const float a = 2.0f * kPi * Frac(i, n);
                    image.Paint([&](float x, float y) {
                      float u, v;
                      Unturn(x, y, 11.0f, 11.0f, a, &u, &v);
                      return FishAt(u, v, 18.0f, 0.0f, Rgb(150, 180, 210), Rgb(235, 245, 255), false);
                    });
                    return image;
                  });
  // The seaweed's segment: a leaf 10 x 18 turned from -90 to +90 degrees in
  // 15-degree steps (13 images); the chain joins segments end to end.
  set.AddSequence("Creatures/Seaweed", 13, "a green seaweed leaf, one image per angle from -90 to 90 degrees", [](int i, int n) {
    Image image(24, 24);
    const float a = (-90.0f + 180.0f * Frac(i, n - 1)) * kPi / 180.0f;
    image.Paint([&](float x, float y) -> Colour {
      float u, v;
      Unturn(x, y, 12.0f, 12.0f, a, &u, &v);
      // The leaf runs up (v negative) from the centre.
      const float w = 4.0f * std::sin(Clamp01((-v + 9.0f) / 18.0f) * kPi) + 0.8f;
      const float d = std::max(std::fabs(u) - w, std::fabs(v) - 9.0f);
      if (Cover(d) <= 0.0f) return {0, 0, 0, 0};
      Colour c = Mix(Rgb(90, 190, 90), Rgb(30, 100, 60), Clamp01(0.5f + u / 8.0f));
      c = Mix(c, Rgb(160, 230, 140), 0.5f * Cover(std::fabs(u) - 0.4f));
      return WithAlpha(c, Cover(d) * 0.95f);
    });
    return image;
  });
}

}  // namespace art
