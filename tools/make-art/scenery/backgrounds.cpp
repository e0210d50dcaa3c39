// The backgrounds of three themes, each in three layers: the back image
// behind everything (the whole 800 x 600 screen, dark and quiet so bricks
// and balls stand out), an animated midground in front of the background
// creatures (four images, transparent above its band), and a foreground
// frame round the play area (left and top edges and the column between the
// play area and the scoreboard at x 626).
//   "Yellow"      under water: blue-green depths, light shafts, sand, kelp
//   "Red"         embers: a dark red cave, glowing cracks, rising heat
//   "Chrome Blue" space: a navy starfield with a nebula, a ringed planet
#include <cmath>
#include <string>

#include "tools/make-art/art_set.h"
#include "tools/make-art/kit.h"

namespace art {

namespace {

constexpr int32_t kW = 800, kH = 600;

float Fbm(float x, float y, uint32_t seed) {
  return 0.5f * Noise(x, y, seed) + 0.3f * Noise(x * 2.03f, y * 2.03f, seed + 1) + 0.2f * Noise(x * 4.1f, y * 4.1f, seed + 2);
}

struct Theme {
  const char* name;
  Colour frameLight, frameDark;  // the foreground frame's metal or stone
};

const Theme kThemes[] = {
    {"Yellow", Rgb(200, 170, 110), Rgb(90, 70, 40)},
    {"Red", Rgb(120, 80, 70), Rgb(40, 24, 22)},
    {"Chrome Blue", Rgb(190, 205, 230), Rgb(60, 70, 96)},
};

Colour WaterBack(float x, float y) {
  const float depth = y / kH;
  Colour c = Mix(Rgb(30, 110, 140), Rgb(6, 30, 58), depth);
  // Light shafts slanting down from the surface.
  const float shaft = std::pow(0.5f + 0.5f * std::sin((x + y * 0.35f) * 0.018f + 2.0f * Noise(x * 0.004f, 0.0f, 81u)), 6.0f);
  c = Mix(c, Rgb(120, 210, 220), 0.22f * shaft * (1.0f - depth));
  // Distant rocks, then sand with ripples.
  const float rocks = 470.0f - 60.0f * Fbm(x * 0.006f, 1.0f, 82u);
  if (y > rocks) c = Mix(c, Rgb(14, 44, 66), Clamp01((y - rocks) / 3.0f) * 0.8f);
  const float sand = 545.0f - 14.0f * Fbm(x * 0.01f, 3.0f, 83u);
  if (y > sand) {
    Colour s = Mix(Rgb(150, 130, 90), Rgb(90, 76, 56), Clamp01((y - sand) / 60.0f));
    s = Scaled(s, 0.85f + 0.15f * std::sin(x * 0.09f + 6.0f * Noise(x * 0.02f, y * 0.05f, 84u)));
    c = Mix(c, s, Clamp01(y - sand));
  }
  return c;
}

Colour EmberBack(float x, float y) {
  const float depth = y / kH;
  Colour c = Mix(Rgb(40, 14, 16), Rgb(70, 22, 14), depth);
  c = Mix(c, Rgb(90, 34, 30), 0.35f * Fbm(x * 0.006f, y * 0.006f, 91u));
  // Rock strata with glowing cracks toward the bottom.
  const float n = Fbm(x * 0.012f, y * 0.02f, 92u);
  const float crack = std::fabs(n - 0.5f);
  const float glow = Clamp01(1.0f - crack * 28.0f) * Clamp01((y - 300.0f) / 300.0f);
  c = Mix(c, Rgb(255, 120, 30), glow * 0.75f);
  c = Mix(c, Rgb(255, 220, 120), glow * glow * 0.4f);
  return c;
}

Colour SpaceBack(float x, float y) {
  Colour c = Mix(Rgb(8, 12, 34), Rgb(4, 6, 18), y / kH);
  const float nebula = Fbm(x * 0.004f, y * 0.005f, 101u);
  c = Mix(c, Rgb(70, 60, 150), 0.5f * SmoothStep(0.45f, 0.8f, nebula));
  c = Mix(c, Rgb(40, 120, 190), 0.35f * SmoothStep(0.55f, 0.85f, Fbm(x * 0.007f + 4.0f, y * 0.006f, 102u)));
  // Stars: one in a few cells, some brighter.
  const auto cx = static_cast<int32_t>(x) / 7, cy = static_cast<int32_t>(y) / 7;
  if (Hash(cx, cy, 103u) > 0.93f) {
    const float sx = static_cast<float>(cx * 7) + 1.0f + 5.0f * Hash(cx, cy, 104u), sy = static_cast<float>(cy * 7) + 1.0f + 5.0f * Hash(cx, cy, 105u);
    const float b = Hash(cx, cy, 106u);
    c = Layer(c, GlowAt(x, y, sx, sy, 1.0f + 1.6f * b, Mix(Rgb(180, 200, 255), Rgb(255, 240, 220), b), 1.0f));
  }
  return c;
}

Image Back(int theme) {
  Image image(kW, kH);
  image.Paint([&](float x, float y) {
    return theme == 0 ? WaterBack(x, y) : theme == 1 ? EmberBack(x, y) : SpaceBack(x, y);
  });
  return image;
}

// The midground, image i of n: kelp swaying, heat and embers rising, or a
// layer of nearer stars twinkling; transparent elsewhere.
Image Middle(int theme, int i, int n) {
  Image image(kW, kH);
  const float t = Frac(i, n), phase = t * 2.0f * kPi;
  if (theme == 0) {
    image.Paint(0, 380, kW, kH, [&](float x, float y) -> Colour {
      Colour out{0, 0, 0, 0};
      for (int k = 0; k < 9; ++k) {
        const float root = 40.0f + 90.0f * static_cast<float>(k) + 30.0f * Hash(k, 0, 111u);
        const float height = 120.0f + 90.0f * Hash(k, 1, 111u), up = 600.0f - y;
        if (up < 0.0f || up > height) continue;
        const float sway = std::sin(phase + static_cast<float>(k)) * 14.0f * (up / height) * (up / height);
        const float w = 5.0f * (1.0f - up / height) + 1.5f;
        const float d = std::fabs(x - root - sway - 4.0f * std::sin(up * 0.06f + static_cast<float>(k))) - w;
        out = Layer(out, WithAlpha(Mix(Rgb(20, 90, 60), Rgb(50, 140, 80), up / height), Cover(d) * 0.9f));
      }
      // Caustic shimmer on the sand.
      if (y > 540.0f) {
        const float ca = std::sin(x * 0.05f + phase + 3.0f * Noise(x * 0.02f, y * 0.05f + t, 112u));
        out = Layer(out, WithAlpha(Rgb(200, 240, 230), 0.18f * Clamp01(ca * ca * ca)));
      }
      return out;
    });
  } else if (theme == 1) {
    image.Paint(0, 420, kW, kH, [&](float x, float y) -> Colour {
      const float heat = Fbm(x * 0.015f, y * 0.02f + t * 2.0f, 121u);
      Colour out = WithAlpha(Rgb(255, 110, 30), 0.25f * SmoothStep(0.55f, 0.8f, heat) * Clamp01((y - 420.0f) / 180.0f));
      for (int k = 0; k < 24; ++k) {
        const float ex = 20.0f + 760.0f * Hash(k, 0, 122u) + 10.0f * std::sin(phase + static_cast<float>(k));
        const float ey = 600.0f - std::fmod(180.0f * Hash(k, 1, 122u) + t * 180.0f, 180.0f);
        out = Layer(out, GlowAt(x, y, ex, ey, 4.0f, Rgb(255, 170, 60), 1.0f));
      }
      return out;
    });
  } else {
    // A ringed planet turning slowly in the upper right of the field, dim
    // so that bricks stand out in front of it.
    const float px = 500.0f, py = 150.0f, r = 64.0f, tilt = -0.35f;
    image.Paint(380, 60, 620, 240, [&](float x, float y) -> Colour {
      float u, v;
      Unturn(x, y, px, py, tilt, &u, &v);
      // The ring: an ellipse band; its far half hides behind the planet.
      const float ring = std::fabs(std::sqrt(u * u + (v * 4.2f) * (v * 4.2f)) - r * 1.55f) - r * 0.22f;
      const float inPlanet = Disc(x, y, px, py, r);
      Colour out{0, 0, 0, 0};
      const Colour ringColour = WithAlpha(Mix(Rgb(150, 160, 200), Rgb(90, 100, 150), std::fabs(std::sin(u * 0.15f))), 0.7f * Soft(ring, 1.5f));
      if (v < 0.0f) out = ringColour;
      if (Cover(inPlanet) > 0.0f) {
        const float nx = (x - px) / r, ny = (y - py) / r;
        const float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
        const float lat = v / r, lon = std::atan2(u / r, nz + 1e-3f) + phase * 0.25f;
        const float bands = 0.5f + 0.5f * std::sin(lat * 11.0f + 1.5f * Noise(lon * 2.0f, lat * 6.0f, 141u));
        Colour c = Mix(Rgb(70, 80, 150), Rgb(150, 130, 190), bands);
        c = Scaled(c, 0.25f + 0.75f * Clamp01(-0.5f * nx - 0.6f * ny + 0.6f * nz));
        out = Layer(out, WithAlpha(c, Cover(inPlanet)));
      }
      if (v >= 0.0f) out = Layer(out, ringColour);
      return out;
    });
  }
  return image;
}

// The frame round the play area (11, 10, 626, 600): a bevelled band on the
// left, across the top, and a column from 626 to 640.
Image Front(const Theme& theme) {
  Image image(kW, kH);
  auto band = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
    const float cx = static_cast<float>(l + r) * 0.5f, cy = static_cast<float>(t + b) * 0.5f;
    const float hw = static_cast<float>(r - l) * 0.5f, hh = static_cast<float>(b - t) * 0.5f;
    image.Paint(l, t, r, b, [&](float x, float y) { return BrickFace(x, y, cx, cy, hw, hh, Mix(theme.frameLight, theme.frameDark, 0.35f), 2.0f); });
  };
  band(0, 0, 11, kH);
  band(0, 0, 640, 10);
  band(626, 0, 640, kH);
  // Rivets along the bands.
  image.Paint([&](float x, float y) -> Colour {
    const float sx = std::fmod(x, 40.0f), sy = std::fmod(y, 40.0f);
    const bool onLeft = x < 11.0f, onTop = y < 10.0f, onColumn = x >= 626.0f && x < 640.0f;
    if (!onLeft && !onTop && !onColumn) return {0, 0, 0, 0};
    const float rx = onTop && !onLeft && !onColumn ? 20.0f : (onLeft ? 5.5f - (x - sx) : 633.0f - (x - sx));
    const float d = onTop && !onLeft && !onColumn ? Disc(sx, y, rx, 5.0f, 1.8f) : Disc(sx, sy, rx, 20.0f, 1.8f);
    return WithAlpha(Mix(theme.frameLight, Colour{1, 1, 1, 1}, 0.4f), Cover(d));
  });
  return image;
}

}  // namespace

void AddBackgrounds(ArtSet& set) {
  const char* looks[] = {"under water: blue-green depths with light shafts, far rocks and rippled sand",
                         "embers: a dark red cave wall with glowing cracks toward the floor",
                         "space: a navy starfield with a violet and blue nebula"};
  const char* middles[] = {"kelp swaying on the sea floor and light shimmering on the sand",
                           "heat haze and embers rising from the floor", "a dim ringed planet turning"};
  for (int k = 0; k < 3; ++k) {
    const std::string folder = std::string("Backgrounds/") + kThemes[k].name + "/";
    const Theme theme = kThemes[k];
    set.AddFrame(folder + "Back", std::string("the back layer, ") + looks[k] + ", 800 x 600", [k] { return Back(k); });
    set.AddSequence(folder + "Middle", 4, std::string("the animated midground: ") + middles[k], [k](int i, int n) { return Middle(k, i, n); });
    set.AddFrame(folder + "Front", "the foreground: a bevelled frame round the play area with rivets", [theme] { return Front(theme); });
  }
}

}  // namespace art
