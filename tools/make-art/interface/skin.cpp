// The window skin "Vantorel": the pieces its borders are made of. Every
// window of the game is drawn with them: frame windows with the window
// border, push buttons with the button borders (normal, pressed, under the
// pointer) and list boxes with the list border.
//
// How the pieces meet (the skin file Vantorel.JWindowSkin names them):
//   - A face texture is tiled over the window from its top-left corner, so
//     it is seamless and its sides are powers of two. Faces are opaque.
//   - Four corner masks cut the face's corners round: the texture is copied
//     into each mask's visible pixels, so only their shape and alpha count.
//     A mask is a square of twice the corner radius with its hot spot in the
//     middle; the quarter that lies inside the window holds the shape.
//   - Eight rim pieces frame the face: four corners drawn at the window's
//     corners by their hot spots (the middle of each picture), and four edge
//     strips laid side by side along the edges. Every piece draws the same
//     rim, worked out from the distance to the rounded outline: a dark line
//     outside it, a lit band inside (light from the upper left) and a faint
//     glow further in. The right edge's strips are laid one pixel left of
//     their hot spot, so their picture is drawn one pixel to the right.
//   - The title gem sits on the middle of a frame window's top edge.
#include <cmath>
#include <string>

#include "tools/make-art/art_set.h"
#include "tools/make-art/kit.h"

namespace art {

namespace {

const std::string kFolder = "Skin/Vantorel/";

// ---- Faces ----

// Value noise that repeats every `period` pixels (cells of `cell` pixels),
// so a texture made from it tiles without a seam.
float TiledNoise(float x, float y, int32_t cell, int32_t period, uint32_t seed) {
  const int32_t cells = period / cell;
  const float fx = x / static_cast<float>(cell), fy = y / static_cast<float>(cell);
  const auto ix = static_cast<int32_t>(std::floor(fx)), iy = static_cast<int32_t>(std::floor(fy));
  const float tx = SmoothStep(0.0f, 1.0f, fx - static_cast<float>(ix));
  const float ty = SmoothStep(0.0f, 1.0f, fy - static_cast<float>(iy));
  auto at = [&](int32_t i, int32_t j) {
    return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
  };
  return Lerp(Lerp(at(ix, iy), at(ix + 1, iy), tx), Lerp(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
}

// The window face: dark sea-blue steel with a faint diagonal brushing and a
// fine diamond pattern, 64 x 64.
Image WindowFace() {
  constexpr int32_t kSize = 64;
  Image image(kSize, kSize);
  image.Paint([&](float x, float y) -> Colour {
    const float grain = 0.6f * TiledNoise(x, y, 8, kSize, 301u) + 0.4f * TiledNoise(x, y, 4, kSize, 302u);
    Colour c = Mix(Rgb(10, 30, 44), Rgb(22, 52, 70), grain);
    // Brushing along the diagonal, a whole number of strokes per tile.
    const float brush = 0.5f + 0.5f * std::sin((x + y) * 2.0f * kPi * 8.0f / kSize);
    c = Mix(c, Rgb(30, 66, 86), 0.18f * brush * brush);
    // Diamonds of 16 pixels, drawn as thin lines.
    const float u = std::fmod(x + y, 16.0f), v = std::fmod(x - y + 64.0f, 16.0f);
    const float line = std::min(std::min(u, 16.0f - u), std::min(v, 16.0f - v));
    c = Mix(c, Rgb(40, 96, 120), 0.22f * Cover(line - 0.6f));
    return c;
  });
  return image;
}

// A button face, 32 x 32: a vertical sheen from `top` to `bottom` (the
// texture starts again at the window's top every 32 rows, more than a
// button is high) with a soft band of light across its upper part.
Image ButtonFace(const Colour& top, const Colour& bottom, float shine, uint32_t seed) {
  constexpr int32_t kSize = 32;
  Image image(kSize, kSize);
  image.Paint([&](float x, float y) -> Colour {
    const float t = y / kSize;
    Colour c = Mix(top, bottom, SmoothStep(0.0f, 1.0f, t));
    c = Mix(c, Colour{1, 1, 1, 1}, shine * Clamp01(1.0f - std::fabs(t - 0.22f) * 7.0f));
    c = Scaled(c, 0.94f + 0.06f * TiledNoise(x, y, 4, kSize, seed));
    return c;
  });
  return image;
}

// The list face: almost black blue with a faint grain, 32 x 32.
Image ListFace() {
  constexpr int32_t kSize = 32;
  Image image(kSize, kSize);
  image.Paint([&](float x, float y) -> Colour {
    return Mix(Rgb(4, 12, 20), Rgb(10, 24, 34), TiledNoise(x, y, 4, kSize, 311u));
  });
  return image;
}

// ---- Outline geometry ----

enum Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

// The signed distance (positive outside) from the window's rounded outline
// near a corner, for a point given relative to the corner's anchor (the
// window's corner point): the window lies right of and below a top-left
// anchor, left of and below a top-right one, and so on.
float CornerDistance(Corner corner, float radius, float x, float y) {
  const float qx = (corner == kTopRight || corner == kBottomRight) ? -x : x;
  const float qy = (corner == kBottomLeft || corner == kBottomRight) ? -y : y;
  const float px = radius - qx, py = radius - qy;
  const float outside = std::sqrt(std::max(px, 0.0f) * std::max(px, 0.0f) + std::max(py, 0.0f) * std::max(py, 0.0f));
  return outside + std::min(std::max(px, py), 0.0f) - radius;
}

// How strongly an outline whose outward normal is (nx, ny) faces the light
// from the upper left: 0 facing away .. 1 facing it.
float Lit(float nx, float ny) { return Clamp01(0.5f - 0.55f * (nx * 0.6f + ny * 0.8f)); }

// The look of the rim, one set of colours per border kind.
struct RimLook {
  Colour outline;      // outside the outline
  Colour shadow, lit;  // the band inside it, facing away from and toward the light
  Colour glow;         // faint, further in
  float band;          // width of the lit band in pixels
  float glowWidth;     // width of the glow beyond it
};

const RimLook kWindowRim{Rgb(2, 8, 14), Rgb(18, 60, 80), Rgb(170, 236, 255), Rgb(70, 190, 215), 2.0f, 3.0f};
const RimLook kButtonRim{Rgb(2, 8, 14), Rgb(16, 50, 66), Rgb(150, 226, 250), Rgb(70, 190, 215), 1.2f, 1.5f};

// The rim's colour at distance d from the outline (positive outside), with
// the light factor of the outline there.
Colour RimAt(const RimLook& look, float d, float light) {
  if (d > 0.0f) return WithAlpha(look.outline, 0.8f * Cover(d - 1.0f));
  if (d > -look.band) {
    const Colour band = Mix(look.shadow, look.lit, light);
    return WithAlpha(band, 0.95f);
  }
  const float fade = Clamp01(1.0f - (-d - look.band) / look.glowWidth);
  return WithAlpha(look.glow, 0.28f * fade * fade * (0.4f + 0.6f * light));
}

// A picture of w x h whose hot spot (the middle) is the anchor; shade(x, y)
// gets the pixel centre relative to the anchor.
template <typename Shade>
Image Centred(int32_t w, int32_t h, Shade shade) {
  Image image(w, h);
  const float hx = static_cast<float>(w / 2), hy = static_cast<float>(h / 2);
  image.Paint([&](float x, float y) { return shade(x - hx, y - hy); });
  return image;
}

// A corner mask of the radius: opaque inside the rounded corner.
Image CornerMask(Corner corner, float radius) {
  const auto size = static_cast<int32_t>(2.0f * radius);
  return Centred(size, size, [&](float x, float y) -> Colour {
    return WithAlpha(Colour{1, 1, 1, 1}, Cover(CornerDistance(corner, radius, x, y)));
  });
}

// A corner rim piece: the rim round the rounded corner.
Image CornerRim(Corner corner, float radius, const RimLook& look) {
  const auto size = static_cast<int32_t>(2.0f * radius);
  return Centred(size, size, [&](float x, float y) -> Colour {
    const float d = CornerDistance(corner, radius, x, y);
    if (d < -(look.band + look.glowWidth)) return {0, 0, 0, 0};
    // The outward normal, from the distance's gradient.
    const float e = 0.25f;
    float nx = CornerDistance(corner, radius, x + e, y) - CornerDistance(corner, radius, x - e, y);
    float ny = CornerDistance(corner, radius, x, y + e) - CornerDistance(corner, radius, x, y - e);
    const float n = std::sqrt(nx * nx + ny * ny);
    if (n > 0.0f) nx /= n, ny /= n;
    return RimAt(look, d, Lit(nx, ny));
  });
}

enum Edge { kTop, kBottom, kLeft, kRight };

// An edge strip: `length` pixels along the edge, `depth` across it, the
// outline through the hot spot. The right edge's strips are laid one pixel
// left of their hot spot, so their outline is drawn one pixel right.
Image EdgeRim(Edge edge, int32_t length, int32_t depth, const RimLook& look) {
  const bool across = edge == kLeft || edge == kRight;
  const int32_t w = across ? depth : length, h = across ? length : depth;
  return Centred(w, h, [&](float x, float y) -> Colour {
    switch (edge) {
      case kTop:
        return RimAt(look, -y, Lit(0.0f, -1.0f));
      case kBottom:
        return RimAt(look, y, Lit(0.0f, 1.0f));
      case kLeft:
        return RimAt(look, -x, Lit(-1.0f, 0.0f));
      case kRight:
        return RimAt(look, x - 1.0f, Lit(1.0f, 0.0f));
    }
    return {0, 0, 0, 0};
  });
}

// The title gem: a teal cabochon in a gold setting, 30 x 14, its middle on
// the top edge.
Image TitleGem() {
  return Centred(30, 14, [](float x, float y) -> Colour {
    const float setting = RoundBox(x, y, 0.0f, 0.0f, 13.5f, 5.5f, 5.0f);
    const float stone = RoundBox(x, y, 0.0f, 0.0f, 9.0f, 3.2f, 3.2f);
    Colour out{0, 0, 0, 0};
    if (Cover(setting) > 0.0f) {
      Colour gold = Mix(Rgb(255, 220, 130), Rgb(120, 80, 20), Clamp01((y + 5.0f) / 10.0f));
      gold = Mix(gold, Rgb(40, 24, 6), Clamp01((setting + 1.4f) / 1.0f));
      out = WithAlpha(gold, Cover(setting));
    }
    if (Cover(stone) > 0.0f) {
      Colour c = Mix(Rgb(120, 255, 240), Rgb(10, 90, 110), Clamp01((y + 3.0f) / 6.0f));
      c = Mix(c, Colour{1, 1, 1, 1}, Cover(Disc(x, y, -4.0f, -1.4f, 1.4f)) * 0.9f);
      out = Layer(out, WithAlpha(c, Cover(stone)));
    }
    return out;
  });
}

}  // namespace

void AddSkin(ArtSet& set) {
  set.AddFrame(kFolder + "Window Face",
               "the window face: dark sea-blue steel, diagonal brushing and fine diamonds, 64 x 64, tiles", WindowFace);
  set.AddFrame(kFolder + "List Face", "the list face: almost black blue with a faint grain, 32 x 32, tiles", ListFace);
  set.AddFrame(kFolder + "Button Face", "the button face: teal steel, lit across the top, 32 x 32, tiles",
               [] { return ButtonFace(Rgb(60, 132, 156), Rgb(18, 58, 78), 0.25f, 321u); });
  set.AddFrame(kFolder + "Button Pressed Face", "the pressed button's face: the teal steel darker, 32 x 32, tiles",
               [] { return ButtonFace(Rgb(12, 44, 60), Rgb(34, 92, 112), 0.05f, 322u); });
  set.AddFrame(kFolder + "Button Hover Face", "the face under the pointer: brighter cyan steel, 32 x 32, tiles",
               [] { return ButtonFace(Rgb(90, 180, 200), Rgb(26, 82, 104), 0.35f, 323u); });

  struct Piece {
    const char* name;
    Corner corner;
  };
  const Piece corners[] = {
      {"Top Left", kTopLeft}, {"Top Right", kTopRight}, {"Bottom Left", kBottomLeft}, {"Bottom Right", kBottomRight}};
  for (const Piece& p : corners) {
    const Corner corner = p.corner;
    set.AddFrame(kFolder + "Window Corner " + p.name,
                 std::string("the mask that rounds the window face's ") + p.name +
                     " corner (radius 12), opaque inside, 24 x 24 with the corner point in the middle",
                 [corner] { return CornerMask(corner, 12.0f); });
    set.AddFrame(kFolder + "Window Rim " + p.name,
                 std::string("the window rim round the ") + p.name + " corner: dark line, lit band, faint glow",
                 [corner] { return CornerRim(corner, 12.0f, kWindowRim); });
    set.AddFrame(kFolder + "Button Corner " + p.name,
                 std::string("the mask that rounds a button's or list's ") + p.name + " corner (radius 6), 12 x 12",
                 [corner] { return CornerMask(corner, 6.0f); });
    set.AddFrame(kFolder + "Button Rim " + p.name, std::string("the thin button rim round the ") + p.name + " corner",
                 [corner] { return CornerRim(corner, 6.0f, kButtonRim); });
  }
  struct Strip {
    const char* name;
    Edge edge;
  };
  const Strip strips[] = {{"Top", kTop}, {"Bottom", kBottom}, {"Left", kLeft}, {"Right", kRight}};
  for (const Strip& s : strips) {
    const Edge edge = s.edge;
    set.AddFrame(kFolder + "Window Rim " + s.name,
                 std::string("the window rim along the ") + s.name + " edge, a strip of 4 laid side by side",
                 [edge] { return EdgeRim(edge, 4, 12, kWindowRim); });
    set.AddFrame(kFolder + "Button Rim " + s.name,
                 std::string("the thin button rim along the ") + s.name + " edge, a strip of 4",
                 [edge] { return EdgeRim(edge, 4, 8, kButtonRim); });
  }
  set.AddFrame(kFolder + "Title Gem", "a teal cabochon in a gold setting, centred on the top edge of frame windows",
               TitleGem);
}

}  // namespace art
