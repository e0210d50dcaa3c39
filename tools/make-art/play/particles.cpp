// Particles and effects: sparks, embers, stars, brick chips, bubbles, the
// smoke puff, the gore burst of the end-of-round bonus, the underwater blue
// particles, and the bursts the playfield plays where things break. Each
// animates once from birth to fading out, with soft alpha throughout.
#include <cmath>

#include "tools/make-art/art_set.h"
#include "tools/make-art/kit.h"

namespace art {

namespace {

// A burst: a flash, a ring and `count` sparks flying out, at time t (0..1).
Image Burst(int32_t size, float t, const Colour& colour, int count, uint32_t seed) {
  Image image(size, size);
  // The reach stops 3 pixels short of the edge, so a 40-pixel picture has its centre at 20 and a
  // reach of 17. The glow, ring and spark heads all scale from it.
  const float c = static_cast<float>(size) * 0.5f, reach = c - 3.0f;
  image.Paint([&](float x, float y) -> Colour {
    // The glow widens from 0.35 to 0.75 of the reach while its strength falls with the square of
    // the time left: at t = 0.5 it is down from 1.2 to 0.3.
    Colour out = GlowAt(x, y, c, c, reach * (0.35f + 0.4f * t), colour, 1.2f * (1.0f - t) * (1.0f - t));
    out = Layer(out, WithAlpha(Mix(colour, Colour{1, 1, 1, 1}, 0.5f), (1.0f - t) * 0.7f * Cover(Ring(x, y, c, c, reach * t, 0.8f + (1.0f - t)))));
    for (int k = 0; k < count; ++k) {
      // Each spark gets an equal slice of the circle, shifted by a hash of its index and the seed.
      // Neither depends on t, so a spark keeps its direction from frame to frame. A count of zero
      // skips the loop and so the division.
      const float a = 2.0f * kPi * (static_cast<float>(k) + Hash(k, 0, seed)) / static_cast<float>(count);
      const float r = reach * t * (0.6f + 0.4f * Hash(k, 1, seed));
      // The tail trails back towards the centre and shortens from 7 pixels to 3 as t runs from 0
      // to 1.
      const float tail = 3.0f + 4.0f * (1.0f - t);
      const float sx = c + std::cos(a) * r, sy = c + std::sin(a) * r;
      const float d = Capsule(x, y, sx, sy, sx - std::cos(a) * tail, sy - std::sin(a) * tail, 0.7f);
      // Fading by 1 - t * t keeps sparks bright longer than the glow: at t = 0.5 they still have
      // 0.75 of their strength, the glow only 0.25.
      out = Layer(out, WithAlpha(Mix(colour, Colour{1, 1, 1, 1}, 0.6f), (1.0f - t * t) * Soft(d, 1.2f)));
    }
    return out;
  });
  return image;
}

// A soft dot that fades: `core` white-hot at birth, cooling to `colour`.
Image Mote(int32_t size, float t, const Colour& colour, float shrink) {
  Image image(size, size);
  const float c = static_cast<float>(size) * 0.5f;
  image.Paint([&](float x, float y) {
    // With a size of 8 and a shrink of 0.5 the radius goes from 4 to 2. A shrink of 1 or more
    // would bring it to zero or below by t = 1.
    const float r = c * (1.0f - shrink * t);
    // The mix starts at 30% colour and is complete by t = 0.35; after that only size and strength
    // change. Strength ends at 0.28, not zero.
    Colour g = GlowAt(x, y, c, c, r, Mix(Colour{1, 1, 1, 1}, colour, Clamp01(t * 2.0f + 0.3f)), 1.4f * (1.0f - t * 0.8f));
    return g;
  });
  return image;
}

// A bubble: a thin bright rim, a highlight, a faint fill.
Image Bubble(int32_t size, float wobble, const Colour& colour) {
  Image image(size, size);
  const float c = static_cast<float>(size) * 0.5f, r = c - 1.2f;
  image.Paint([&](float x, float y) {
    // Scaling the sample point squashes the shape the opposite way: a wobble of 1 makes the bubble
    // narrower and taller, a wobble of -1 wider and flatter. The margin of 1.2 pixels leaves room
    // for this: a radius of 3.8 stretches to about 4.1 of the 5 available.
    const float u = (x - c) * (1.0f + 0.08f * wobble), v = (y - c) * (1.0f - 0.08f * wobble);
    Colour out = WithAlpha(colour, 0.2f * Cover(Disc(u, v, 0, 0, r)));
    out = Layer(out, WithAlpha(Mix(colour, Colour{1, 1, 1, 1}, 0.5f), 0.8f * Soft(Ring(u, v, 0, 0, r - 0.5f, 0.4f), 1.0f)));
    return Layer(out, WithAlpha(Colour{1, 1, 1, 1}, 0.9f * Soft(Disc(u, v, -r * 0.35f, -r * 0.35f, r * 0.25f), 1.0f)));
  });
  return image;
}

}  // namespace

void AddParticles(ArtSet& set) {
  set.AddSequence("Particles/Spark", 6, "a white-hot spark cooling to orange", [](int i, int n) { return Mote(8, Frac(i, n), Rgb(255, 150, 40), 0.5f); });
  set.AddSequence("Particles/Blue Spark", 6, "a white spark cooling to blue", [](int i, int n) { return Mote(8, Frac(i, n), Rgb(80, 160, 255), 0.5f); });
  set.AddSequence("Particles/Ember", 8, "a glowing ember that dims to red", [](int i, int n) { return Mote(10, Frac(i, n), Rgb(230, 70, 30), 0.3f); });
  set.AddSequence("Particles/Star", 6, "a twinkling four-point star", [](int i, int n) {
    Image image(14, 14);
    // s is a triangle wave, 0 at both ends and 1 at t = 0.5, so the star's points grow from 2 to
    // 6.5 pixels and draw in again.
    const float t = Frac(i, n), s = 1.0f - std::fabs(t * 2.0f - 1.0f);
    image.Paint([&](float x, float y) {
      return Layer(GlowAt(x, y, 7.0f, 7.0f, 6.0f, Rgb(255, 240, 160), 0.8f * s),
                   WithAlpha(Colour{1, 1, 1, 1}, Cover(Star(x, y, 7.0f, 7.0f, 2.0f + 4.5f * s, 0.8f, 4, t * kPi / 2.0f))));
    });
    return image;
  });
  set.AddSequence("Particles/Brick Chip", 8, "a chip of brick tumbling", [](int i, int n) {
    Image image(10, 10);
    image.Paint([&](float x, float y) {
      float u, v;
      // The pixel is turned into the chip's own frame instead of turning the corners. The shading
      // below uses v, so it tumbles with the chip.
      Unturn(x, y, 5.0f, 5.0f, Frac(i, n) * 2.0f * kPi, &u, &v);
      // Four corners as x, y pairs, static so that the vector is built once and not for every
      // pixel.
      static const std::vector<float> kChip = {-3.5f, -2.0f, 2.5f, -3.0f, 3.5f, 2.0f, -1.0f, 3.0f};
      const float d = Polygon(u, v, kChip);
      return WithAlpha(Mix(Rgb(240, 230, 220), Rgb(120, 110, 110), Clamp01((v + 3.0f) / 6.0f)), Cover(d));
    });
    return image;
  });
  set.AddSequence("Particles/Bubble", 4, "a small air bubble wobbling", [](int i, int n) { return Bubble(10, std::sin(Frac(i, n) * 2.0f * kPi), Rgb(170, 220, 255)); });
  set.AddSequence("UnderwaterBlueSmall", 6, "a tiny blue glint that rises and fades", [](int i, int n) { return Mote(6, Frac(i, n), Rgb(80, 170, 255), 0.4f); });
  set.AddSequence("UnderwaterBlueParticle", 6, "a blue bubble that rises and fades", [](int i, int n) {
    Image image = Bubble(12, std::sin(Frac(i, n) * 2.0f * kPi), Rgb(90, 180, 255));
    // Bubble has no opacity of its own, so the finished picture is drawn into an empty one at
    // falling strength.
    Image faded(12, 12);
    faded.Draw(image, 0, 0, 1.0f - 0.7f * Frac(i, n));
    return faded;
  });
  set.AddSequence("Small Gore", 8, "a small burst of gold sparks and a ring, the bonus burst", [](int i, int n) {
    // Counting from i + 1 skips the moment of birth, when the ring and sparks would still have no
    // radius.
    return Burst(40, Frac(i + 1, n + 1), Rgb(255, 200, 70), 10, 51u);
  });
  set.AddSequence("Effects/Spark Burst", 6, "a white and blue burst where a ball hits", [](int i, int n) {
    return Burst(28, Frac(i + 1, n + 1), Rgb(120, 190, 255), 7, 52u);
  });
  set.AddSequence("Effects/Ship Explosion", 12, "the ship blowing up: a big orange burst with sparks", [](int i, int n) {
    return Burst(120, Frac(i + 1, n + 1), Rgb(255, 130, 40), 18, 53u);
  });
  set.AddSequence("Effects/Smoke Puff", 10, "a puff of grey smoke that swells and thins", [](int i, int n) {
    const float t = Frac(i, n);
    Image image(40, 40);
    image.Paint([&](float x, float y) -> Colour {
      const float dx = x - 20.0f, dy = y - 20.0f;
      // The square root makes the puff swell fast and then slow: by t = 0.25 it has done half of
      // its 12 pixels of growth. Sliding the noise with t makes the ragged edge churn.
      const float r = 6.0f + 12.0f * std::sqrt(t) + 3.0f * Noise(dx * 0.2f + 3.0f, dy * 0.2f + t * 2.0f, 61u);
      const float fill = Soft(std::sqrt(dx * dx + dy * dy) - r, 6.0f);
      const Colour grey = Mix(Rgb(220, 220, 226), Rgb(120, 120, 130), Clamp01((dy + r) / (2.0f * r)));
      return WithAlpha(grey, fill * 0.7f * (1.0f - t));
    });
    return image;
  });
}

}  // namespace art
