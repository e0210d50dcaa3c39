// The player's ship and the parts drawn on it: the body in lean poses, the
// energy shields of every size, the two thruster flames and the small guns
// with their recoil.
#include <cmath>

#include "tools/make-art/art_set.h"

namespace art {

namespace {

// The body in ship space (centre 0, 0; y down): a hull with a glass dome
// and two swept wings, in the colours of a look. Every ship the player can
// fly has the same size and lean poses; the looks differ in outline and
// paint.
struct ShipLook {
  std::vector<float> hull, leftWing, rightWing;
  Colour wing, wingDark, stripe, hullLight, hullDark, port, glassDeep, glassLight;
};

const ShipLook kDefaultLook = {
    {-10, -7, 10, -7, 16, 3, 11, 10, -11, 10, -16, 3},
    {-13, -1, -31, 6, -31, 9, -28, 11, -11, 9},
    {13, -1, 31, 6, 31, 9, 28, 11, 11, 9},
    Rgb(210, 60, 52), Rgb(90, 20, 24), Rgb(250, 220, 120), Rgb(200, 206, 220), Rgb(70, 76, 96), Rgb(255, 170, 60),
    Rgb(40, 120, 190), Rgb(150, 230, 255)};

// The selectable ships: a broad manta in teal, and a long-winged lancer in
// gold and violet.
const ShipLook kMantaLook = {
    {-12, -6, 12, -6, 17, 4, 10, 10, -10, 10, -17, 4},
    {-14, -3, -26, -1, -34, 8, -30, 11, -12, 9},
    {14, -3, 26, -1, 34, 8, 30, 11, 12, 9},
    Rgb(40, 170, 170), Rgb(10, 60, 70), Rgb(200, 255, 240), Rgb(190, 214, 210), Rgb(50, 80, 86), Rgb(120, 240, 255),
    Rgb(20, 90, 70), Rgb(150, 255, 210)};
const ShipLook kLancerLook = {
    {-8, -9, 8, -9, 14, 2, 10, 10, -10, 10, -14, 2},
    {-11, 0, -34, 2, -36, 6, -30, 10, -10, 9},
    {11, 0, 34, 2, 36, 6, 30, 10, 10, 9},
    Rgb(150, 90, 210), Rgb(50, 20, 80), Rgb(255, 210, 90), Rgb(230, 210, 160), Rgb(100, 80, 50), Rgb(255, 120, 200),
    Rgb(90, 40, 150), Rgb(230, 190, 255)};

// A body shape with a dark outline and a metal shading from top to bottom.
Colour Metal(float d, float y, const Colour& light, const Colour& dark) {
  const float fill = Cover(d);
  if (fill <= 0.0f) return {0, 0, 0, 0};
  Colour c = Mix(light, dark, Clamp01((y + 8.0f) / 20.0f));
  // The outline: the outer 1.2 pixels darken.
  c = Mix(c, Rgb(20, 22, 30), Clamp01((d + 1.6f) / 1.2f));
  return WithAlpha(c, fill);
}

// The ship banked by `lean` (-1 full left .. 1 full right).
Image ShipPose(float lean, const ShipLook& look = kDefaultLook) {
  Image image(76, 44);
  const float cx = 38.0f, cy = 22.0f;
  const float angle = lean * 0.30f;  // radians of bank
  const float ca = std::cos(angle), sa = std::sin(angle);
  // Banking foreshortens the wing that turns away.
  image.Paint([&](float x, float y) -> Colour {
    // Into ship space: undo the rotation about the centre.
    const float px = (x - cx) * ca + (y - cy) * sa;
    const float py = -(x - cx) * sa + (y - cy) * ca;
    const float squeeze = 1.0f - 0.18f * std::fabs(lean);
    const float sx = px / squeeze;
    Colour out{0, 0, 0, 0};
    auto layer = [&out](const Colour& c) {
      if (c.a <= 0.0f) return;
      // Over, in straight colours.
      const float a = c.a + out.a * (1.0f - c.a);
      if (a <= 0.0f) return;
      out.r = (c.r * c.a + out.r * out.a * (1.0f - c.a)) / a;
      out.g = (c.g * c.a + out.g * out.a * (1.0f - c.a)) / a;
      out.b = (c.b * c.a + out.b * out.a * (1.0f - c.a)) / a;
      out.a = a;
    };
    // Wings: the one on the lowered side is lit less.
    const float leftLight = 1.0f - 0.35f * Clamp01(-lean), rightLight = 1.0f - 0.35f * Clamp01(lean);
    layer(Metal(Polygon(sx, py, look.leftWing), py, Scaled(look.wing, leftLight), look.wingDark));
    layer(Metal(Polygon(sx, py, look.rightWing), py, Scaled(look.wing, rightLight), look.wingDark));
    // Wing stripes.
    for (float side : {-1.0f, 1.0f}) {
      const float stripe = Capsule(sx, py, side * 16.0f, 4.0f, side * 27.0f, 8.0f, 0.9f);
      if (Polygon(sx, py, side < 0 ? look.leftWing : look.rightWing) < -1.0f)
        layer(WithAlpha(look.stripe, Cover(stripe)));
    }
    layer(Metal(Polygon(sx, py, look.hull), py, look.hullLight, look.hullDark));
    // Engine ports under the hull.
    for (float side : {-1.0f, 1.0f}) {
      const float port = Disc(sx, py, side * 6.5f, 9.5f, 2.6f);
      layer(WithAlpha(look.port, Cover(port)));
      layer(WithAlpha(Rgb(255, 240, 200), Cover(Disc(sx, py, side * 6.5f, 9.2f, 1.1f))));
    }
    // The dome: an ellipse of glass with a highlight that slides with the
    // bank.
    const float dx = (sx - 0.0f) / 7.5f, dy = (py + 4.0f) / 6.0f;
    const float dome = (std::sqrt(dx * dx + dy * dy) - 1.0f) * 6.0f;
    if (Cover(dome) > 0.0f) {
      const float shine = std::exp(-((dx + 0.35f + 0.3f * lean) * (dx + 0.35f + 0.3f * lean) + (dy + 0.4f) * (dy + 0.4f)) * 5.0f);
      Colour glass = Mix(look.glassDeep, look.glassLight, Clamp01(0.6f - dy * 0.5f));
      glass = Mix(glass, Colour{1, 1, 1, 1}, Clamp01(shine));
      glass = Mix(glass, Rgb(15, 30, 50), Clamp01((dome + 1.4f) / 1.0f));
      layer(WithAlpha(glass, Cover(dome)));
    }
    return out;
  });
  return image;
}

// An energy bar `width` pixels long whose ripple has moved by `phase`.
Image Shield(float width, float phase) {
  const float height = 9.0f, margin = 4.0f;
  Image image(static_cast<int32_t>(width + 2 * margin), static_cast<int32_t>(height + 2 * margin));
  const float cx = width * 0.5f + margin, cy = height * 0.5f + margin;
  image.Paint([&](float x, float y) -> Colour {
    const float d = Capsule(x, y, cx - width * 0.5f + height * 0.5f, cy, cx + width * 0.5f - height * 0.5f, cy,
                            height * 0.5f);
    const float glow = Soft(d, 5.0f) * 0.55f;
    const float body = Cover(d);
    const float along = (x - cx) / (width * 0.5f);
    const float ripple = 0.5f + 0.5f * std::sin(along * 9.0f - phase * 2.0f * kPi);
    const float across = Clamp01(1.0f - std::fabs(y - cy) / (height * 0.5f));
    Colour core = Mix(Rgb(40, 110, 255), Rgb(150, 230, 255), across * (0.6f + 0.4f * ripple));
    core = Mix(core, Colour{1, 1, 1, 1}, std::pow(across, 4.0f) * 0.8f);
    const Colour halo = Rgb(60, 140, 255);
    if (body <= 0.0f) return WithAlpha(halo, glow);
    const float a = body + glow * (1.0f - body);
    return WithAlpha(Mix(halo, core, body / a), a);
  });
  return image;
}

// A thruster flame pointing to the left (mirrored for the right one), at
// step `i` of `n`: it flares and dies away.
Image Thrust(int i, int n, bool right) {
  Image image(34, 26);
  const float t = static_cast<float>(i) / static_cast<float>(n - 1);
  const float length = 8.0f + 18.0f * std::sin(kPi * std::min(1.0f, t * 1.4f)) * (1.0f - 0.4f * t);
  const float fade = 1.0f - t * t;
  // The nozzle sits at the picture's right edge, the flame goes left and a
  // little down.
  const float nx = 28.0f, ny = 8.0f;
  const float ex = nx - length, ey = ny + length * 0.35f;
  image.Paint([&](float x, float y) -> Colour {
    const float px = right ? 34.0f - x : x;
    // Along the flame: 0 at the nozzle, 1 at the tip.
    const float vx = ex - nx, vy = ey - ny;
    const float s = Clamp01(((px - nx) * vx + (y - ny) * vy) / (vx * vx + vy * vy));
    const float radius = 4.2f * (1.0f - s) + 0.6f;
    const float d = Capsule(px, y, nx, ny, ex, ey, 0.0f) - radius;
    const float flame = Soft(d, 2.5f) * fade;
    if (flame <= 0.0f) return {0, 0, 0, 0};
    const float flicker = 0.85f + 0.15f * Noise(px * 0.5f + static_cast<float>(i) * 3.0f, y * 0.5f, 7u);
    Colour c = Mix(Rgb(255, 250, 210), Rgb(255, 150, 40), Clamp01(s * 1.6f));
    c = Mix(c, Rgb(200, 40, 20), Clamp01(s * 2.0f - 1.0f));
    return WithAlpha(c, flame * flicker);
  });
  return image;
}

// The small guns: two short barrels either side of the hull; the left one
// pushed back by `recoil` pixels with a muzzle flash of `flash` (0..1).
// Only the left gun is drawn when `leftOnly` is set.
Image Guns(float recoil, float flash, bool leftOnly) {
  Image image(76, 44);
  const float cx = 38.0f, cy = 22.0f;
  image.Paint([&](float x, float y) -> Colour {
    Colour out{0, 0, 0, 0};
    for (float side : {-1.0f, 1.0f}) {
      if (leftOnly && side > 0) continue;
      const float push = side < 0 ? recoil : 0.0f;
      const float gx = cx + side * 21.0f, top = cy - 9.0f + push;
      const float barrel = RoundBox(x, y, gx, top + 5.0f, 1.6f, 5.0f, 0.8f);
      const float mount = RoundBox(x, y, gx, cy + 1.0f, 3.5f, 2.5f, 1.2f);
      const float d = std::min(barrel, mount);
      if (Cover(d) > 0.0f) {
        Colour c = Mix(Rgb(170, 176, 190), Rgb(60, 64, 78), Clamp01((x - gx + 2.0f) / 5.0f));
        c = Mix(c, Rgb(20, 22, 30), Clamp01((d + 1.4f) / 1.0f));
        out = WithAlpha(c, Cover(d));
      }
      if (side < 0 && flash > 0.0f) {
        const float f = Soft(Disc(x, y, gx, top - 2.5f, 2.0f + 2.5f * flash), 3.0f) * flash;
        if (f > out.a) out = WithAlpha(Mix(Rgb(255, 200, 80), Rgb(255, 255, 230), flash), f);
      }
    }
    return out;
  });
  return image;
}

}  // namespace

Image DrawShip(float lean) { return ShipPose(lean); }

void AddShip(ArtSet& set) {
  set.AddSequence("Default Player Ship", 9,
                  "the ship banked from full right (first image) through upright to full left, "
                  "a red-winged hull with a glass dome",
                  [](int i, int n) { return ShipPose(1.0f - 2.0f * static_cast<float>(i) / static_cast<float>(n - 1)); });
  // The ships a player may choose in the player dialog, which offers every
  // sequence under "/Selectable Player Ships/".
  set.AddSequence("Player Parts/Selectable Player Ships/Manta", 9,
                  "a broad teal manta ship with swept-back wings and a green dome, banked from full right to full left",
                  [](int i, int n) {
                    return ShipPose(1.0f - 2.0f * static_cast<float>(i) / static_cast<float>(n - 1), kMantaLook);
                  });
  set.AddSequence("Player Parts/Selectable Player Ships/Lancer", 9,
                  "a narrow violet lancer with long straight wings and a gold hull, banked from full right to full left",
                  [](int i, int n) {
                    return ShipPose(1.0f - 2.0f * static_cast<float>(i) / static_cast<float>(n - 1), kLancerLook);
                  });
  struct ShieldSize {
    const char* name;
    float width;
  };
  for (const ShieldSize& s : {ShieldSize{"RS Small Shield", 40.0f}, ShieldSize{"RS Small Shield 2", 50.0f},
                              ShieldSize{"RS Normal Shield", 64.0f}, ShieldSize{"RS Long Shield", 88.0f},
                              ShieldSize{"RS Biggest Shield", 120.0f}}) {
    const float width = s.width;
    set.AddSequence(s.name, 8,
                    "an energy bar " + std::to_string(static_cast<int>(width)) +
                        " pixels long, blue with a white core and a ripple running along it",
                    [width](int i, int n) { return Shield(width, static_cast<float>(i) / static_cast<float>(n)); });
  }
  set.AddSequence("Player Parts/Thrust Left", 8, "a flame from the left nozzle that flares and dies away",
                  [](int i, int n) { return Thrust(i, n, false); });
  set.AddSequence("Player Parts/Thrust Right", 8, "a flame from the right nozzle that flares and dies away",
                  [](int i, int n) { return Thrust(i, n, true); });
  set.AddSequence("RS Small Guns", 1, "two short gun barrels either side of the hull",
                  [](int, int) { return Guns(0.0f, 0.0f, false); });
  set.AddSequence("RS Small Guns Recoil Left", 6, "the left gun kicking back with a muzzle flash",
                  [](int i, int n) {
                    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
                    return Guns(3.0f * (1.0f - t), std::max(0.0f, 1.0f - 2.5f * t), true);
                  });
}

}  // namespace art
