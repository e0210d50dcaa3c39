// The balls' plug-ins: for each plug-in a ball image (large and small) in
// its own colours and an overlay that plays around the ball (flames, rail
// sparks, acid drips, laser lens, bomb fuse, charge arcs, converter rings);
// the bomb's idle and charged overlays and its detonation; the acid's
// dissolve mask (a ragged hole that grows, white with soft alpha) and its
// bubbling overlay; the starfish that clings to a brick and to a ball.
#include <cmath>
#include <string>

#include "tools/make-art/art_set.h"
#include "tools/make-art/kit.h"

namespace art {

namespace {

struct PlugIn {
  const char* name;
  Colour base, sheen, glow;
  const char* look;
};

const PlugIn kPlugIns[] = {
    {"Fire", Rgb(250, 140, 40), Rgb(255, 240, 120), Rgb(255, 110, 20), "a ball of fire with licking flames"},
    {"Rail", Rgb(150, 170, 200), Rgb(120, 255, 255), Rgb(60, 230, 255), "a chrome ball trailing cyan sparks"},
    {"Acid", Rgb(120, 220, 60), Rgb(230, 255, 120), Rgb(110, 255, 60), "a green acid ball dripping"},
    {"Laser", Rgb(200, 60, 80), Rgb(255, 160, 200), Rgb(255, 50, 90), "a red lens ball with a turning beam ring"},
    {"Bomb", Rgb(60, 60, 70), Rgb(255, 190, 90), Rgb(255, 140, 40), "a black bomb ball with a lit fuse"},
    {"Charger", Rgb(230, 210, 60), Rgb(255, 255, 200), Rgb(250, 240, 90), "a yellow ball crackling with arcs"},
    {"Converter", Rgb(170, 90, 230), Rgb(240, 200, 255), Rgb(200, 120, 255), "a violet ball inside turning rings"},
};

// Flames round a centre: tongues that lick outward and flicker by phase.
Colour Flames(float x, float y, float c, float r, float phase, const Colour& hot) {
  const float dx = x - c, dy = y - c;
  const float d = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
  const float n = Noise(a * 2.0f + 5.0f, phase * 6.0f, 7u);
  const float reach = r * (1.25f + 0.45f * n + 0.25f * std::sin(5.0f * a + phase * 2.0f * kPi));
  const float f = Clamp01((reach - d) / (reach - r * 0.8f));
  if (f <= 0.0f || d < r * 0.7f) return {0, 0, 0, 0};
  return WithAlpha(Mix(hot, Rgb(255, 250, 200), f * f), f * 0.85f);
}

// The overlay of a plug-in: drawn centred on the ball, 40 x 40.
Image Overlay(const PlugIn& p, int index, int i, int n) {
  const float t = Frac(i, n), c = 20.0f;
  Image image(40, 40);
  image.Paint([&](float x, float y) -> Colour {
    Colour out = GlowAt(x, y, c, c, 17.0f, p.glow, 0.45f);
    switch (index) {
      case 0:  // fire
        out = Layer(out, Flames(x, y, c, 11.0f, t, p.glow));
        break;
      case 1: {  // rail: sparks round the rim
        for (int k = 0; k < 5; ++k) {
          const float a = t * 2.0f * kPi + static_cast<float>(k) * 2.0f * kPi / 5.0f;
          out = Layer(out, WithAlpha(p.sheen, Cover(Star(x, y, c + std::cos(a) * 14.0f, c + std::sin(a) * 14.0f, 3.0f, 0.8f, 4, a))));
        }
        break;
      }
      case 2: {  // acid: drops running down
        for (int k = 0; k < 3; ++k) {
          const float dx = -7.0f + 7.0f * static_cast<float>(k), fall = std::fmod(t + 0.33f * static_cast<float>(k), 1.0f);
          out = Layer(out, WithAlpha(p.base, (1.0f - fall) * Cover(Capsule(x, y, c + dx, c + 8.0f + fall * 8.0f, c + dx, c + 10.0f + fall * 9.0f, 1.6f))));
        }
        break;
      }
      case 3:  // laser: a turning dashed ring
        if (std::fmod(std::atan2(y - c, x - c) + kPi + t * kPi, kPi / 3.0f) < kPi / 6.0f)
          out = Layer(out, WithAlpha(p.sheen, Cover(Ring(x, y, c, c, 15.0f, 1.2f))));
        break;
      case 4: {  // bomb: a fuse spark
        const float sx = c + 9.0f, sy = c - 10.0f;
        out = Layer(out, GlowAt(x, y, sx, sy, 5.0f + 2.0f * static_cast<float>(i % 2), Rgb(255, 230, 120), 1.3f));
        out = Layer(out, WithAlpha(Rgb(255, 255, 220), Cover(Star(x, y, sx, sy, 4.0f, 1.0f, 4, t * kPi))));
        break;
      }
      case 5: {  // charger: two arcs that jump about
        for (int k = 0; k < 2; ++k) {
          const float a = Hash(i, k, 21u) * 2.0f * kPi;
          float d = 1e9f;
          float px = c + std::cos(a) * 11.0f, py = c + std::sin(a) * 11.0f;
          for (int s = 1; s <= 3; ++s) {
            const float r = 11.0f + 2.5f * static_cast<float>(s), j = (Hash(i, k * 7 + s, 22u) - 0.5f) * 0.7f;
            const float qx = c + std::cos(a + j) * r, qy = c + std::sin(a + j) * r;
            d = std::min(d, Capsule(x, y, px, py, qx, qy, 0.6f));
            px = qx, py = qy;
          }
          out = Layer(out, WithAlpha(Rgb(255, 255, 220), Cover(d)));
        }
        break;
      }
      default: {  // converter: two tilted rings turning
        for (int k = 0; k < 2; ++k) {
          float u, v;
          Unturn(x, y, c, c, t * kPi + static_cast<float>(k) * kPi / 2.0f, &u, &v);
          out = Layer(out, WithAlpha(p.sheen, 0.8f * Cover(Ring(u, v * 2.4f, 0.0f, 0.0f, 15.0f, 1.8f))));
        }
        break;
      }
    }
    return out;
  });
  return image;
}

// The starfish: five soft arms that curl by `wiggle`, orange with dots.
Image Starfish(float size, float wiggle, float turn) {
  const auto side = static_cast<int32_t>(std::ceil(size * 2.0f + 4.0f));
  const float c = static_cast<float>(side) * 0.5f;
  Image image(side, side);
  image.Paint([&](float x, float y) -> Colour {
    float u, v;
    Unturn(x, y, c, c, turn, &u, &v);
    const float a = std::atan2(v, u), r = std::sqrt(u * u + v * v);
    const float arm = std::cos(5.0f * (a + wiggle * 0.12f * std::sin(r * 0.5f)));
    const float reach = size * (0.42f + 0.58f * std::pow(0.5f + 0.5f * arm, 1.6f));
    const float fill = Soft(r - reach, 1.4f);
    if (fill <= 0.0f) return {0, 0, 0, 0};
    Colour col = Mix(Rgb(255, 140, 70), Rgb(200, 60, 40), Clamp01(r / size));
    col = Mix(col, Rgb(255, 220, 160), 0.6f * Cover(Disc(std::fmod(u + 40.0f, 3.5f), std::fmod(v + 40.0f, 3.5f), 1.75f, 1.75f, 0.6f)) * Clamp01(reach - r - 1.0f));
    col = Mix(col, Rgb(255, 250, 220), 0.35f * Clamp01(1.0f - (u + v + size) / size));
    return WithAlpha(col, fill);
  });
  return image;
}

}  // namespace

void AddBallPlugIns(ArtSet& set) {
  for (int k = 0; k < 7; ++k) {
    const PlugIn p = kPlugIns[k];
    const std::string name = std::string("Balls/") + p.name;
    set.AddSequence(name + " Ball", 8, std::string(p.look) + ", radius 11",
                    [=](int i, int n) { return Orb(11.0f, 1.5f, p.base, p.sheen, Frac(i, n)); });
    set.AddSequence(name + " Ball Small", 8, std::string(p.look) + ", radius 3.6",
                    [=](int i, int n) { return Orb(3.6f, 1.2f, p.base, p.sheen, Frac(i, n)); });
    set.AddSequence(name + " Overlay", 6, std::string("around ") + p.look, [=](int i, int n) { return Overlay(p, k, i, n); });
  }
  // The bomb ball's states.
  set.AddSequence("Balls/Bomb Idle Overlay", 4, "a dim orange ring round an uncharged bomb ball", [](int i, int n) {
    Image image(36, 36);
    image.Paint([&](float x, float y) { return WithAlpha(Rgb(200, 110, 40), (0.35f + 0.15f * std::sin(Frac(i, n) * 2.0f * kPi)) * Cover(Ring(x, y, 18.0f, 18.0f, 14.0f, 1.5f))); });
    return image;
  });
  set.AddSequence("Balls/Bomb Charged Overlay", 6, "a bright pulsing orange glow round a charged bomb ball", [](int i, int n) {
    Image image(44, 44);
    const float p = 0.5f + 0.5f * std::sin(Frac(i, n) * 2.0f * kPi);
    image.Paint([&](float x, float y) {
      return Layer(GlowAt(x, y, 22.0f, 22.0f, 20.0f, Rgb(255, 150, 40), 0.6f + 0.4f * p),
                   WithAlpha(Rgb(255, 230, 150), Cover(Ring(x, y, 22.0f, 22.0f, 14.0f + 2.0f * p, 1.2f))));
    });
    return image;
  });
  set.AddSequence("Balls/Bomb Detonate", 10, "a bomb going off: a white flash, an orange fireball, rolling smoke", [](int i, int n) {
    const float t = Frac(i, n);
    Image image(112, 112);
    image.Paint([&](float x, float y) -> Colour {
      const float dx = x - 56.0f, dy = y - 56.0f, r = std::sqrt(dx * dx + dy * dy);
      const float edge = 12.0f + 42.0f * std::sqrt(t) + 6.0f * Noise(dx * 0.12f, dy * 0.12f, 31u);
      const float fill = Soft(r - edge, 6.0f);
      if (fill <= 0.0f) return {0, 0, 0, 0};
      const float heat = Clamp01(1.0f - t * 1.3f) * Clamp01(1.0f - r / edge * 0.6f);
      Colour c = Mix(Rgb(70, 60, 60), Rgb(255, 130, 30), Clamp01(heat * 1.6f));
      c = Mix(c, Rgb(255, 250, 220), Clamp01(heat * heat * 1.8f));
      return WithAlpha(c, fill * Clamp01(1.2f - t) * (0.6f + 0.4f * Noise(dx * 0.2f, dy * 0.2f + t * 4.0f, 32u)));
    });
    return image;
  });

  // The acid's dissolve: a mask whose opaque part shrinks from a ragged
  // hole, and bubbles that play over what is left.
  // The mask is placed centred where the ball struck and must cover the
  // whole brick from any point of it: 96 x 64.
  set.AddSequence("Balls/Acid Dissolve Mask", 16, "white with a ragged hole that grows from the middle until nothing is left",
                  [](int i, int n) {
                    const float t = Frac(i, n - 1);
                    Image image(96, 64);
                    image.Paint([&](float x, float y) -> Colour {
                      const float dx = x - 48.0f, dy = y - 32.0f;
                      const float hole = (3.0f + 60.0f * t) * (0.75f + 0.5f * Noise(dx * 0.15f, dy * 0.15f, 41u));
                      return WithAlpha(Colour{1, 1, 1, 1}, Soft(hole - std::sqrt(dx * dx + dy * dy), 5.0f));
                    });
                    return image;
                  });
  set.AddSequence("Balls/Acid Dissolve Overlay", 16, "green acid bubbling and fizzing round the hole", [](int i, int n) {
    const float t = Frac(i, n - 1);
    Image image(96, 64);
    image.Paint([&](float x, float y) -> Colour {
      const float dx = x - 48.0f, dy = y - 32.0f, r = std::sqrt(dx * dx + dy * dy);
      const float front = 3.0f + 60.0f * t;
      Colour c = WithAlpha(Rgb(120, 230, 60), 0.55f * Soft(std::fabs(r - front) - 3.0f, 4.0f));
      for (int k = 0; k < 9; ++k) {
        const float a = Hash(k, i / 2, 43u) * 2.0f * kPi, rr = front + (Hash(k, i / 2, 44u) - 0.5f) * 8.0f;
        const float bx = 48.0f + std::cos(a) * rr, by = 32.0f + std::sin(a) * rr, br = 1.2f + 2.0f * Hash(k, 1, 45u);
        c = Layer(c, WithAlpha(Rgb(200, 255, 140), Cover(Ring(x, y, bx, by, br, 0.6f))));
      }
      return c;
    });
    return image;
  });

  // The starfish: on a brick, on a ball, on a small ball.
  set.AddSequence("Starfish1", 8, "an orange starfish curling its arms", [](int i, int n) {
    return Starfish(12.0f, std::sin(Frac(i, n) * 2.0f * kPi), 0.0f);
  });
  set.AddSequence("Starfish Ball Overlay", 8, "a starfish hugging the ball and turning with it", [](int i, int n) {
    return Starfish(14.0f, std::sin(Frac(i, n) * 2.0f * kPi), Frac(i, n) * 2.0f * kPi / 5.0f);
  });
  set.AddSequence("Starfish overlay small", 8, "a tiny starfish on the small ball", [](int i, int n) {
    return Starfish(6.0f, std::sin(Frac(i, n) * 2.0f * kPi), Frac(i, n) * 2.0f * kPi / 5.0f);
  });
}

}  // namespace art
