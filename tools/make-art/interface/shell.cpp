// The game shell's pictures: the scoreboard's frame and its advertisements,
// the flash over a changed number, the loading indicator, the padlock of a
// locked check point, and the background behind the main menu with the
// maker's logo.
//
// The scoreboard column is x 640 to 800 of the 800 x 600 screen (the play
// area ends at 626, the foreground frames of the themes fill 626 to 640).
// "Score Board Frame" is transparent left of 640 and over the advertisement
// window (649, 16, 793, 162), which the advertisement channel paints before
// the frame; the rest of the column is a steel panel with a recessed slot for
// each label and its number, a slot for the scrolling round name and a dark
// screen for the message display (648, 418, 791, 584). The slots follow
// "UI Layout" (data/Resources/UI Layout.Object.txt).
//
// Behind the main menu: the maker's badge under the menu's logo hot spot
// (37, 544, 76 x 26), and a capsule under each power-up hot spot of "Main
// Menu Options" (data/Resources/Main Menu Options.Object.txt: the same
// rectangles, kMenuPowerUps). The channel logo drawn at "Channel Logo
// Position" (486, 519) is its filler (a small screen showing the game's
// name, the whole logo when no channel picture is installed) under its
// overlay (a bezel, clear inside).
#include <cmath>
#include <string>

#include "tools/make-art/art_set.h"
#include "tools/make-art/kit.h"

namespace art {

namespace {

constexpr int32_t kScreenW = 800, kScreenH = 600;
constexpr int32_t kColumnLeft = 640;
constexpr int32_t kAdLeft = 649, kAdTop = 16, kAdW = 144, kAdH = 146;
// The label tops of the five label-and-number slots (the numbers 12 lower)
// and the round name's slot.
constexpr int32_t kSlotTops[] = {172, 208, 244, 280, 316};
constexpr int32_t kRoundNameTop = 358, kRoundNameHeight = 22;
constexpr int32_t kMessageLeft = 648, kMessageTop = 418, kMessageRight = 791, kMessageBottom = 584;

// Text in the dot face, filled with a vertical gradient and outlined dark.
void Letters(Image& image, const Lettering& face, const std::string& text, float centreX, float top,
             const Colour& upper, const Colour& lower) {
  const float width = face.Width(text), height = face.Height();
  const float left = std::floor(centreX - width * 0.5f);
  const auto margin = static_cast<int32_t>(face.dot + 3.0f);
  image.Paint(static_cast<int32_t>(left) - margin, static_cast<int32_t>(top) - margin,
              static_cast<int32_t>(left + width) + margin, static_cast<int32_t>(top + height) + margin,
              [&](float x, float y) -> Colour {
                const float d = face.Distance(text, x, y, left, top);
                const float outer = Cover(d - 1.2f);
                if (outer <= 0.0f) return {0, 0, 0, 0};
                const Colour fill = Mix(upper, lower, Clamp01((y - top) / height));
                return WithAlpha(Mix(Rgb(6, 10, 20), fill, Cover(d)), outer);
              });
}

// ---- The scoreboard ----

// A recessed slot: dark glass with a shadow along its top and a light line
// along its bottom edge.
Colour Slot(float x, float y, float left, float top, float right, float bottom) {
  const float d =
      RoundBox(x, y, (left + right) * 0.5f, (top + bottom) * 0.5f, (right - left) * 0.5f, (bottom - top) * 0.5f, 4.0f);
  if (d > 1.5f) return {0, 0, 0, 0};
  if (d > 0.0f) {
    // The lip round the slot: light below, dark above.
    const float below = Clamp01((y - (top + bottom) * 0.5f) / ((bottom - top) * 0.5f));
    return WithAlpha(Mix(Rgb(4, 10, 16), Rgb(120, 170, 190), below), 0.7f * Cover(d - 1.5f));
  }
  Colour c = Mix(Rgb(3, 10, 18), Rgb(8, 22, 32), Clamp01((y - top) / (bottom - top)));
  // Inner shadow under the top edge.
  c = Mix(c, Rgb(0, 0, 0), 0.6f * Clamp01(1.0f - (y - top) / 5.0f));
  return c;
}

Image ScoreBoardFrame() {
  Image image(kScreenW, kScreenH);
  const float adL = kAdLeft, adT = kAdTop, adR = kAdLeft + kAdW, adB = kAdTop + kAdH;
  image.Paint(kColumnLeft, 0, kScreenW, kScreenH, [&](float x, float y) -> Colour {
    // The hole for the advertisement.
    if (x > adL && x < adR && y > adT && y < adB) return {0, 0, 0, 0};
    // Brushed steel, darker toward the bottom, with a bevel at the column's
    // left edge.
    Colour c = Mix(Rgb(44, 70, 86), Rgb(18, 32, 44), y / kScreenH);
    c = Scaled(c, 0.9f + 0.1f * Noise(x * 0.8f, y * 0.05f, 401u));
    const float edge = x - kColumnLeft;
    if (edge < 3.0f) c = Mix(Rgb(150, 200, 220), c, edge / 3.0f);
    if (x > kScreenW - 3.0f) c = Mix(c, Rgb(6, 12, 18), (x - (kScreenW - 3.0f)) / 3.0f);
    // Rivets in the corners of the panel and between the slots.
    for (const float ry : {6.0f, 394.0f, 594.0f})
      for (const float rx : {646.0f, 794.0f})
        c = Layer(c, WithAlpha(Rgb(150, 190, 205), 0.8f * Cover(Disc(x, y, rx, ry, 1.8f))));
    // The bezel round the advertisement: a lit ring outside the hole.
    const float bezel =
        RoundBox(x, y, (adL + adR) * 0.5f, (adT + adB) * 0.5f, kAdW * 0.5f + 3.0f, kAdH * 0.5f + 3.0f, 5.0f);
    if (bezel < 0.0f) {
      const float ring = Clamp01(1.0f + bezel / 3.0f);
      c = Mix(Rgb(10, 20, 28), Mix(Rgb(30, 80, 100), Rgb(170, 236, 255), 1.0f - Clamp01((y - adT) / kAdH)), ring);
    }
    // The slots of the labels and numbers, the round name and the messages.
    for (const int32_t top : kSlotTops) {
      const Colour s = Slot(x, y, 650.0f, static_cast<float>(top) - 3.0f, 794.0f, static_cast<float>(top) + 31.0f);
      c = Layer(c, s);
    }
    c = Layer(c, Slot(x, y, 650.0f, kRoundNameTop, 794.0f, kRoundNameTop + kRoundNameHeight));
    c = Layer(c, Slot(x, y, kMessageLeft - 2.0f, kMessageTop - 2.0f, kMessageRight + 2.0f, kMessageBottom + 2.0f));
    // Faint scan lines on the message screen.
    if (x > kMessageLeft && x < kMessageRight && y > kMessageTop && y < kMessageBottom &&
        static_cast<int32_t>(y) % 3 == 0)
      c = Mix(c, Rgb(20, 60, 70), 0.25f);
    return c;
  });
  // The game's name on the panel between the round name and the messages.
  Lettering face;
  face.dot = 2.0f;
  face.spacing = 1.5f;
  Letters(image, face, "CASKWEL", 720.0f, 392.0f, Rgb(200, 240, 255), Rgb(60, 140, 170));
  return image;
}

// ---- Advertisements ----

// The deep blue backdrop every advertisement starts from, with a frame of
// light inside its edges.
Image AdBackdrop(const Colour& top, const Colour& bottom, uint32_t seed) {
  Image image(kAdW, kAdH);
  image.Paint([&](float x, float y) -> Colour {
    Colour c = Mix(top, bottom, y / kAdH);
    c = Mix(c, Rgb(60, 120, 200), 0.25f * Clamp01(Noise(x / 30.0f, y / 30.0f, seed) - 0.4f));
    const float edge = std::min(std::min(x, kAdW - x), std::min(y, kAdH - y));
    c = Mix(c, Rgb(140, 210, 255), 0.35f * Clamp01(1.0f - edge / 3.0f));
    return c;
  });
  return image;
}

void AdLine(Image& image, const std::string& text, float top, const Colour& upper, const Colour& lower,
            float dot = 2.0f) {
  Lettering face;
  face.dot = dot;
  face.weight = 0.2f;
  Letters(image, face, text, kAdW * 0.5f, top, upper, lower);
}

// A golden ring seen from the front.
void Ring(Image& image, float cx, float cy, float radius, float thickness) {
  image.Paint(static_cast<int32_t>(cx - radius - thickness) - 2, static_cast<int32_t>(cy - radius - thickness) - 2,
              static_cast<int32_t>(cx + radius + thickness) + 3, static_cast<int32_t>(cy + radius + thickness) + 3,
              [&](float x, float y) -> Colour {
                const float r = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                const float d = std::fabs(r - radius) - thickness;
                if (Cover(d) <= 0.0f) return {0, 0, 0, 0};
                const float s = Clamp01((r - radius) / thickness * 0.5f + 0.5f) * 2.0f - 1.0f;
                const float nx = (x - cx) / std::max(r, 0.001f), ny = (y - cy) / std::max(r, 0.001f);
                const float light = Clamp01(0.5f - 0.5f * (nx * 0.6f + ny * 0.8f) * s + 0.4f * std::sqrt(1.0f - s * s));
                Colour c = Mix(Rgb(120, 70, 10), Rgb(255, 214, 90), light);
                c = Mix(c, Colour{1, 1, 1, 1}, std::pow(light, 8.0f) * 0.8f);
                return WithAlpha(c, Cover(d));
              });
}

Image RingHuntAd() {
  Image image = AdBackdrop(Rgb(8, 20, 60), Rgb(4, 8, 28), 411u);
  AdLine(image, "FIND ALL", 10.0f, Rgb(255, 240, 170), Rgb(240, 170, 40));
  AdLine(image, "5 RINGS", 30.0f, Rgb(255, 240, 170), Rgb(240, 170, 40));
  for (int i = 0; i < 5; ++i) {
    const float a = kPi * (0.15f + 0.7f * Frac(i, 4));
    Ring(image, 72.0f - std::cos(a) * 48.0f, 104.0f - std::sin(a) * 30.0f, 9.0f, 3.0f);
  }
  AdLine(image, "IN EVERY ROUND", 128.0f, Rgb(200, 230, 255), Rgb(120, 170, 230), 1.4f);
  return image;
}

Image LevelEditorAd() {
  Image image = AdBackdrop(Rgb(30, 10, 50), Rgb(10, 4, 24), 421u);
  AdLine(image, "BUILD YOUR", 8.0f, Rgb(230, 250, 255), Rgb(120, 200, 255));
  AdLine(image, "OWN ROUNDS", 28.0f, Rgb(230, 250, 255), Rgb(120, 200, 255));
  // A half-built wall on an editor grid, with the pointer placing a brick.
  image.Paint(12, 50, 132, 116, [](float x, float y) -> Colour {
    const float gx = std::fmod(x - 12.0f, 20.0f), gy = std::fmod(y - 52.0f, 12.0f);
    return WithAlpha(Rgb(80, 120, 200), 0.35f * (Cover(std::fabs(gx) - 0.4f) + Cover(std::fabs(gy) - 0.4f)));
  });
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 6; ++col) {
      if (row * 6 + col > 17) continue;
      const float cx = 22.0f + 20.0f * static_cast<float>(col), cy = 58.0f + 12.0f * static_cast<float>(row) + 4.0f;
      const Colour base = BrickColour((row + col) % kBrickColours);
      image.Paint(static_cast<int32_t>(cx) - 11, static_cast<int32_t>(cy) - 7, static_cast<int32_t>(cx) + 11,
                  static_cast<int32_t>(cy) + 7,
                  [&](float x, float y) { return BrickFace(x, y, cx, cy, 9.5f, 5.5f, base, 2.0f); });
    }
  image.Paint(96, 90, 124, 122, [](float x, float y) -> Colour {
    const float arrow = Polygon(x, y,
                                {102.0f, 94.0f, 102.0f, 116.0f, 107.0f, 111.0f, 111.0f, 120.0f, 114.0f, 118.0f, 110.0f,
                                 110.0f, 117.0f, 110.0f});
    return WithAlpha(Mix(Colour{1, 1, 1, 1}, Rgb(10, 10, 20), Clamp01((arrow + 1.2f) / 1.0f)), Cover(arrow - 0.5f));
  });
  AdLine(image, "PRESS F6", 126.0f, Rgb(255, 240, 160), Rgb(255, 170, 60), 1.6f);
  return image;
}

Image PowerUpAd() {
  Image image = AdBackdrop(Rgb(4, 40, 50), Rgb(2, 12, 20), 431u);
  AdLine(image, "CATCH THE", 8.0f, Rgb(220, 255, 230), Rgb(90, 220, 150));
  AdLine(image, "POWER-UPS", 28.0f, Rgb(220, 255, 230), Rgb(90, 220, 150));
  // Three capsules falling toward the ship.
  const Colour colours[] = {Rgb(90, 200, 90), Rgb(240, 150, 50), Rgb(70, 160, 240)};
  const float spots[][2] = {{40.0f, 64.0f}, {74.0f, 82.0f}, {106.0f, 60.0f}};
  for (int i = 0; i < 3; ++i) {
    const float cx = spots[i][0], cy = spots[i][1];
    const Colour base = colours[i];
    image.Paint(static_cast<int32_t>(cx) - 14, static_cast<int32_t>(cy) - 10, static_cast<int32_t>(cx) + 14,
                static_cast<int32_t>(cy) + 10, [&](float x, float y) -> Colour {
                  Colour c = BrickFace(x, y, cx, cy, 11.0f, 6.0f, base, 6.0f);
                  const Colour glow = GlowAt(x, y, cx, cy, 12.0f, base, 0.5f);
                  return c.a > 0.0f ? c : glow;
                });
  }
  const Image ship = DrawShip(0.0f);
  image.Draw(ship, (kAdW - ship.Width()) / 2, 96);
  return image;
}

// ---- Small sequences ----

// The flash over a number that changed: a ring that spreads and a four-point
// sparkle that flares and fades, image i of n, 40 x 32.
Image NumberFlash(int i, int n) {
  Image image(40, 32);
  const float t = Frac(i, n - 1);
  const float cx = 20.0f, cy = 16.0f;
  image.Paint([&](float x, float y) -> Colour {
    const float ringRadius = 4.0f + 12.0f * t;
    const float ring = Soft(std::fabs(Disc(x, y, cx, cy, ringRadius)) - 0.8f, 2.0f) * (1.0f - t);
    const float star = Soft(Star(x, y, cx, cy, 6.0f + 8.0f * std::sin(kPi * t), 1.2f, 4, 0.0f), 1.5f) * (1.0f - t * t);
    const float a = std::max(ring * 0.8f, star);
    return WithAlpha(Mix(Rgb(255, 210, 90), Rgb(255, 255, 230), star), a);
  });
  return image;
}

// The loading indicator: eight dots in a ring, a bright one running round
// with a fading tail, image i of n, 40 x 40.
Image LoadingSpinner(int i, int n) {
  Image image(40, 40);
  image.Paint([&](float x, float y) -> Colour {
    Colour out{0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) {
      const float a = 2.0f * kPi * static_cast<float>(k) / 8.0f;
      const float dx = 20.0f + std::cos(a) * 13.0f, dy = 20.0f + std::sin(a) * 13.0f;
      // How far behind the head this dot is, in steps of the ring.
      const float behind = std::fmod(static_cast<float>(k) - 8.0f * Frac(i, n) + 16.0f, 8.0f);
      const float heat = Clamp01(1.0f - behind / 5.0f);
      const Colour c = Mix(Rgb(30, 70, 90), Rgb(170, 250, 255), heat);
      out = Layer(out, WithAlpha(c, Cover(Disc(x, y, dx, dy, 2.6f + 1.2f * heat))));
      out = Layer(out, GlowAt(x, y, dx, dy, 6.0f, Rgb(80, 220, 240), 0.5f * heat));
    }
    return out;
  });
  return image;
}

// A steel padlock with a gold keyhole, 30 x 38.
Image Padlock() {
  Image image(30, 38);
  image.Paint([](float x, float y) -> Colour {
    Colour out{0, 0, 0, 0};
    // The shackle: a thick arc over the body.
    const float shackle = std::max(std::fabs(Disc(x, y, 15.0f, 14.0f, 8.5f)) - 2.4f, y - 18.0f);
    const float legs =
        std::min(Capsule(x, y, 6.5f, 14.0f, 6.5f, 20.0f, 2.4f), Capsule(x, y, 23.5f, 14.0f, 23.5f, 20.0f, 2.4f));
    const float arc = std::min(shackle, legs);
    if (Cover(arc) > 0.0f) {
      Colour c = Mix(Rgb(220, 230, 240), Rgb(90, 100, 120), Clamp01((x - 8.0f) / 16.0f));
      out = WithAlpha(Mix(Rgb(20, 24, 32), c, Cover(arc + 1.0f)), Cover(arc));
    }
    const float body = RoundBox(x, y, 15.0f, 27.5f, 13.0f, 9.5f, 3.0f);
    if (Cover(body) > 0.0f) {
      Colour c = Mix(Rgb(200, 160, 60), Rgb(110, 70, 20), Clamp01((y - 18.0f) / 19.0f));
      c = Mix(c, Rgb(255, 240, 180), 0.5f * Clamp01(1.0f - std::fabs(y - 21.0f) / 2.0f));
      const float hole = std::min(Disc(x, y, 15.0f, 25.5f, 2.6f), Capsule(x, y, 15.0f, 26.0f, 15.0f, 32.0f, 1.2f));
      c = Mix(c, Rgb(20, 12, 4), Cover(hole));
      c = Mix(Rgb(40, 24, 6), c, Cover(body + 1.2f));
      out = Layer(out, WithAlpha(c, Cover(body)));
    }
    return out;
  });
  return image;
}

// ---- The main menu's background ----

// The power-up hot spots of "Main Menu Options": the power-up, the top left
// corner and the size; the capsule is drawn centred in the rectangle.
struct MenuPowerUp {
  const char* name;
  int32_t left, top, width, height;
};
constexpr MenuPowerUp kMenuPowerUps[] = {{"Split Ball", 124, 546, 44, 24}, {"Fire Ball", 172, 546, 60, 24}};

// The channel logo's size (filler and overlay alike).
constexpr int32_t kLogoW = 128, kLogoH = 56;

// The maker's badge: the teal ring emblem and the name, in the 76 x 26
// rectangle at (37, 544) where the menu's logo hot spot lies.
void MakerBadge(Image& image) {
  constexpr float kLeft = 37.0f, kTop = 544.0f, kW = 76.0f, kH = 26.0f;
  image.Paint(static_cast<int32_t>(kLeft) - 2, static_cast<int32_t>(kTop) - 2, static_cast<int32_t>(kLeft + kW) + 2,
              static_cast<int32_t>(kTop + kH) + 2, [&](float x, float y) -> Colour {
                const float plate =
                    RoundBox(x, y, kLeft + kW * 0.5f, kTop + kH * 0.5f, kW * 0.5f - 0.5f, kH * 0.5f - 0.5f, 6.0f);
                if (Cover(plate) <= 0.0f) return {0, 0, 0, 0};
                Colour c = Mix(Rgb(6, 30, 40), Rgb(2, 12, 18), (y - kTop) / kH);
                c = Mix(Rgb(90, 200, 210), c, Cover(plate + 1.2f));
                // The emblem: a ring crossed by a stroke.
                const float ring = std::fabs(Disc(x, y, kLeft + 10.0f, kTop + 12.0f, 5.5f)) - 1.4f;
                const float tail = Capsule(x, y, kLeft + 12.5f, kTop + 14.5f, kLeft + 16.5f, kTop + 18.5f, 1.4f);
                c = Mix(c, Mix(Rgb(140, 255, 235), Rgb(30, 140, 170), (y - kTop) / kH), Cover(std::min(ring, tail)));
                return WithAlpha(c, Cover(plate));
              });
  Lettering face;
  face.dot = 1.0f;
  face.weight = 0.25f;
  const std::string name = "QUILLMORA";
  const float left = std::floor(kLeft + 70.0f - face.Width(name)), top = kTop + 9.0f;
  image.Paint(static_cast<int32_t>(left) - 1, static_cast<int32_t>(top) - 1, static_cast<int32_t>(kLeft + kW) - 2,
              static_cast<int32_t>(top + face.Height()) + 1, [&](float x, float y) -> Colour {
                const float d = face.Distance(name, x, y, left, top);
                return WithAlpha(Mix(Rgb(220, 250, 255), Rgb(110, 200, 220), (y - top) / face.Height()), Cover(d));
              });
}

Image MenuBack() {
  Image image(kScreenW, kScreenH);
  image.Paint([](float x, float y) -> Colour {
    // Deep water under a night sky: navy at the top, teal lower down, with
    // slow light shafts and a glow behind the menu column on the right.
    const float depth = y / kScreenH;
    Colour c = Mix(Rgb(6, 12, 34), Rgb(6, 44, 60), SmoothStep(0.1f, 0.9f, depth));
    const float shaft =
        std::pow(0.5f + 0.5f * std::sin((x - y * 0.45f) * 0.012f + 2.0f * Noise(x * 0.003f, 0.0f, 501u)), 8.0f);
    c = Mix(c, Rgb(90, 190, 210), 0.16f * shaft * (1.0f - depth));
    c = Layer(c, GlowAt(x, y, 700.0f, 260.0f, 260.0f, Rgb(30, 90, 130), 0.5f));
    // Drifting motes of light.
    const auto cx = static_cast<int32_t>(x) / 9, cy = static_cast<int32_t>(y) / 9;
    if (Hash(cx, cy, 502u) > 0.96f) {
      const float sx = static_cast<float>(cx * 9) + 2.0f + 5.0f * Hash(cx, cy, 503u);
      const float sy = static_cast<float>(cy * 9) + 2.0f + 5.0f * Hash(cx, cy, 504u);
      c = Layer(c, GlowAt(x, y, sx, sy, 1.2f + 1.4f * Hash(cx, cy, 505u), Rgb(170, 230, 255), 0.8f));
    }
    // A dark sea floor along the bottom.
    const float floor = 575.0f - 10.0f * Noise(x * 0.01f, 4.0f, 506u);
    if (y > floor) c = Mix(c, Rgb(4, 18, 26), Clamp01((y - floor) / 4.0f));
    return c;
  });
  MakerBadge(image);
  for (const MenuPowerUp& spot : kMenuPowerUps) {
    const Image capsule = DrawPowerUpCapsule(spot.name, 0.3f);
    image.Draw(capsule, spot.left + (spot.width - capsule.Width()) / 2, spot.top + (spot.height - capsule.Height()) / 2);
  }
  return image;
}

// The channel logo's filler: a small dark screen with faint scan lines, a
// row of bricks and the game's name.
Image ChannelFiller() {
  Image image(kLogoW, kLogoH);
  image.Paint([](float x, float y) -> Colour {
    Colour c = Mix(Rgb(8, 30, 48), Rgb(4, 12, 22), y / kLogoH);
    c = Layer(c, GlowAt(x, y, kLogoW * 0.5f, kLogoH * 0.45f, 44.0f, Rgb(40, 110, 140), 0.45f));
    if (static_cast<int32_t>(y) % 2 == 1) c = Scaled(c, 0.82f);
    return c;
  });
  for (int i = 0; i < 5; ++i) {
    const float cx = kLogoW * 0.5f + 18.0f * static_cast<float>(i - 2), cy = 17.0f;
    const Colour base = BrickColour((i * 2) % kBrickColours);
    image.Paint(static_cast<int32_t>(cx) - 9, static_cast<int32_t>(cy) - 5, static_cast<int32_t>(cx) + 9,
                static_cast<int32_t>(cy) + 5,
                [&](float x, float y) { return BrickFace(x, y, cx, cy, 7.5f, 3.5f, base, 1.5f); });
  }
  Lettering face;
  face.dot = 1.6f;
  face.spacing = 1.4f;
  Letters(image, face, "TESSALINE", kLogoW * 0.5f, 29.0f, Rgb(210, 240, 255), Rgb(90, 160, 230));
  return image;
}

// The channel logo's overlay: a steel-teal bezel with rounded corners and a
// light top edge; clear inside, where the filler (or the channel picture)
// shows.
Image ChannelOverlay() {
  Image image(kLogoW, kLogoH);
  const float cx = kLogoW * 0.5f, cy = kLogoH * 0.5f;
  image.Paint([&](float x, float y) -> Colour {
    const float outer = RoundBox(x, y, cx, cy, kLogoW * 0.5f - 0.5f, kLogoH * 0.5f - 0.5f, 8.0f);
    const float inner = RoundBox(x, y, cx, cy, kLogoW * 0.5f - 5.0f, kLogoH * 0.5f - 5.0f, 4.0f);
    const float rim = Cover(outer) * (1.0f - Cover(inner + 0.5f));
    if (rim <= 0.0f) return {0, 0, 0, 0};
    Colour c = Mix(Rgb(110, 170, 185), Rgb(20, 50, 64), Clamp01(y / kLogoH));
    // A light line along the inner edge at the bottom, a dark one at the top.
    const float lip = Cover(std::fabs(inner + 1.0f) - 0.6f);
    c = Mix(c, y > cy ? Rgb(150, 220, 230) : Rgb(4, 12, 18), 0.7f * lip);
    return WithAlpha(c, rim);
  });
  return image;
}

// The title at the head of the credits: CASKWEL over TESSALINE with a row of
// small bricks between, 300 x 84.
Image CreditsTitle() {
  Image image(300, 84);
  Lettering big;
  big.dot = 5.0f;
  big.weight = 0.4f;
  Letters(image, big, "CASKWEL", 150.0f, 4.0f, Rgb(255, 240, 150), Rgb(255, 120, 40));
  for (int i = 0; i < 8; ++i) {
    const float cx = 66.0f + 24.0f * static_cast<float>(i), cy = 50.0f;
    const Colour base = BrickColour(i % kBrickColours);
    image.Paint(static_cast<int32_t>(cx) - 12, static_cast<int32_t>(cy) - 6, static_cast<int32_t>(cx) + 12,
                static_cast<int32_t>(cy) + 6,
                [&](float x, float y) { return BrickFace(x, y, cx, cy, 10.5f, 4.5f, base, 2.0f); });
  }
  Lettering small;
  small.dot = 2.6f;
  small.spacing = 1.6f;
  Letters(image, small, "TESSALINE", 150.0f, 60.0f, Rgb(210, 240, 255), Rgb(90, 150, 255));
  return image;
}

}  // namespace

void AddShellArt(ArtSet& set) {
  set.AddFrame("Score Board Frame",
               "the scoreboard column (x 640 to 800): steel with slots for the labels, the round name and the "
               "messages, a bezel round the advertisement window; transparent over the play area and the window",
               ScoreBoardFrame);
  set.AddFrame("Advertisements/Ring Hunt Advertisement",
               "FIND ALL 5 RINGS IN EVERY ROUND over five golden rings, 144 x 146", RingHuntAd);
  set.AddFrame("Advertisements/Level Editor Advertisement",
               "BUILD YOUR OWN ROUNDS: bricks on an editor grid, the pointer placing one; PRESS F6, 144 x 146",
               LevelEditorAd);
  set.AddFrame("Advertisements/Power-Up Advertisement",
               "CATCH THE POWER-UPS: three glowing capsules falling toward the ship, 144 x 146", PowerUpAd);
  set.AddSequence("Number Changed Effect", 8,
                  "a golden ring spreading and a four-point sparkle flaring over a changed number, 40 x 32",
                  NumberFlash);
  set.AddSequence("Loading Feedback", 12, "eight dots in a ring, a bright one running round with a fading tail",
                  LoadingSpinner);
  set.AddSequence("Locked Checkpoint", 1, "a steel padlock with a gold body and keyhole, 30 x 38",
                  [](int, int) { return Padlock(); });
  set.AddFrame("Credits/Title", "CASKWEL over a row of small bricks over TESSALINE, the head of the credits, 300 x 84",
               CreditsTitle);
  set.AddFrame("Backgrounds/Main Menu/Back",
               "behind the main menu: deep water under a night sky with light shafts and motes, the maker's badge "
               "(teal ring emblem, QUILLMORA) at (37, 544), the Split Ball and Fire Ball capsules beside it under "
               "the menu's power-up hot spots, 800 x 600",
               MenuBack);
  set.AddFrame("Backgrounds/Main Menu/Channel Logo Filler",
               "the channel logo without a channel picture: a small dark screen with scan lines, five bricks and "
               "TESSALINE, 128 x 56",
               ChannelFiller);
  set.AddFrame("Backgrounds/Main Menu/Channel Logo Overlay",
               "the bezel over the channel logo: steel teal with rounded corners, clear inside, 128 x 56",
               ChannelOverlay);
}

}  // namespace art
