// The full-screen pictures and the large signs: the company logo, the
// splash picture, the two win screens, "Game Over" and the folder icons of
// the image browser. The slides are 800 x 600, the screen's size, with calm
// areas left for the texts their overlays draw.
#include <cmath>

#include "tools/make-art/art_set.h"

namespace art {

namespace {

// Paints the full-screen slides, the game over sign and the folder icons pixel by pixel, then
// registers their painters with the art set. Each slide is built from back to front: a sky or
// black fill first, then scenery, lettering and, on the win screens, the panel, so the order of
// calls decides what covers what. The helpers draw straight into the image they are given. Their
// shapes are mostly signed distances, negative inside and positive outside, which Cover turns into
// edge coverage. Random-looking detail comes from Hash and Noise with fixed seeds, and the
// painters share only constants.
constexpr int32_t kSlideWidth = 800, kSlideHeight = 600;

// A night sky from `top` to `bottom` with stars of two sizes.
void Sky(Image& image, const Colour& top, const Colour& bottom, uint32_t seed) {
  const float h = static_cast<float>(image.Height());
  image.Paint([&](float x, float y) -> Colour {
    const float t = y / h;
    Colour c = Mix(top, bottom, t);
    // Soft clouds of colour.
    const float cloud = Noise(x / 90.0f, y / 70.0f, seed) * 0.6f + Noise(x / 35.0f, y / 30.0f, seed + 1) * 0.4f;
    // The 0.55 threshold leaves most of the gradient bare and tints only the peaks of the noise. A
    // cloud value of 0.75 gives 0.2 * 0.9, an 18 percent tint.
    c = Mix(c, Rgb(70, 40, 120), Clamp01(cloud - 0.55f) * 0.9f);
    return c;
  });
  // Stars: one in 500 pixels, brighter ones rarer.
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      // The offsets 17 and 18 keep the star draws apart from the cloud seeds, and use one draw for
      // position and another for brightness, so that a star's brightness does not depend on the
      // value that placed it.
      const float h1 = Hash(x, y, seed + 17);
      if (h1 < 0.002f) {
        const float b = Hash(x, y, seed + 18);
        image.Over(x, y, Rgb(255, 255, 255), 0.35f + 0.65f * b);
        // Only stars above 0.85 get the four-armed sparkle; their centre then has an opacity above
        // 0.35 + 0.65 * 0.85, about 0.90, against 0.35 for each arm.
        if (b > 0.85f) {
          for (int k = -1; k <= 1; k += 2) {
            image.Over(x + k, y, Rgb(200, 220, 255), 0.35f);
            image.Over(x, y + k, Rgb(200, 220, 255), 0.35f);
          }
        }
      }
    }
}

// A title in the dot face: a vertical gradient from `top` to `bottom`, a
// white rim, a dark outline and a glow.
void Title(Image& image, const Lettering& face, const std::string& text, float centreX, float topY, const Colour& top,
           const Colour& bottom, const Colour& glow) {
  const float width = face.Width(text), height = face.Height();
  // Rounding down puts the text's left edge on a whole pixel. The top is used as given, and the
  // callers here pass whole numbers.
  const float left = std::floor(centreX - width * 0.5f);
  // The letters go on a separate layer because GlowUnder needs their shape alone; on the finished
  // picture it would have the background to work from as well.
  Image layer(image.Width(), image.Height());
  // The margin widens the painted box beyond the text for the outline, which reaches 3 pixels
  // outside the strokes. With a dot of 9 it is 26 pixels.
  const auto margin = static_cast<int32_t>(face.dot * 2.0f + 8.0f);
  layer.Paint(static_cast<int32_t>(left) - margin, static_cast<int32_t>(topY) - margin,
              static_cast<int32_t>(left + width) + margin, static_cast<int32_t>(topY + height) + margin,
              [&](float x, float y) -> Colour {
                const float d = face.Distance(text, x, y, left, topY);
                // The distance d splits each stroke into zones: the gradient deeper than 1.6
                // pixels, white from there to the edge, dark up to 3 pixels outside. The dark mix
                // must come after the white one, since both cover the area outside the edge and
                // the later one wins.
                const float outer = Cover(d - 3.0f);
                if (outer <= 0.0f) return {0, 0, 0, 0};
                const float t = Clamp01((y - topY) / height);
                Colour c = Mix(top, bottom, t);
                // A shine across the upper half of the strokes.
                c = Mix(c, Colour{1, 1, 1, 1}, 0.35f * Clamp01(1.0f - std::fabs(t - 0.25f) * 5.0f));
                c = Mix(Rgb(255, 255, 255), c, Cover(d + 1.6f));   // white rim inside the edge
                c = Mix(Rgb(16, 10, 30), c, Cover(d));             // dark outline outside it
                return WithAlpha(c, outer);
              });
  layer.GlowUnder(face.dot * 2.5f, glow, 1.6f);
  image.Draw(layer, 0, 0);
}

// A rounded, bevelled brick.
void Brick(Image& image, float left, float top, float w, float h, const Colour& colour) {
  const float cx = left + w * 0.5f, cy = top + h * 0.5f;
  image.Paint(static_cast<int32_t>(left) - 1, static_cast<int32_t>(top) - 1, static_cast<int32_t>(left + w) + 2,
              static_cast<int32_t>(top + h) + 2, [&](float x, float y) -> Colour {
                const float d = RoundBox(x, y, cx, cy, w * 0.5f, h * 0.5f, 3.0f);
                if (Cover(d) <= 0.0f) return {0, 0, 0, 0};
                // Depth runs from 0 at the edge to 1 at 4 pixels inside, so the bevel is 4 pixels
                // wide and the face within it is flat.
                const float depth = Clamp01(-d / 4.0f);
                // Light from above: the top bevel is bright, the bottom dark.
                const float slope = (y - cy) / (h * 0.5f);
                // Slope matters only by its sign: bevel pixels above the centre line turn towards
                // white and those below towards black. Halfway in, at depth 0.5, the mix is 0.5 *
                // 0.45, about 0.23.
                Colour c = Scaled(colour, 0.75f + 0.25f * depth);
                if (depth < 1.0f) c = Mix(c, slope < 0 ? Colour{1, 1, 1, 1} : Rgb(0, 0, 0), (1.0f - depth) * 0.45f);
                c = Mix(c, Colour{1, 1, 1, 1}, 0.25f * Clamp01(1.0f - std::fabs(y - (top + h * 0.3f)) / 2.0f));
                return WithAlpha(c, Cover(d));
              });
}

// A translucent panel for overlay texts.
void Panel(Image& image, float left, float top, float right, float bottom) {
  const float cx = (left + right) * 0.5f, cy = (top + bottom) * 0.5f;
  image.Paint([&](float x, float y) -> Colour {
    const float d = RoundBox(x, y, cx, cy, (right - left) * 0.5f, (bottom - top) * 0.5f, 14.0f);
    if (Cover(d) <= 0.0f) return {0, 0, 0, 0};
    const float border = Cover(std::fabs(d + 2.0f) - 1.0f);
    return WithAlpha(Mix(Rgb(8, 10, 30), Rgb(120, 170, 255), border), Cover(d) * (0.62f + 0.38f * border));
  });
}

// A burst of sparks.
void Firework(Image& image, float cx, float cy, float radius, const Colour& colour, uint32_t seed) {
  const int rays = 22;
  image.Paint(static_cast<int32_t>(cx - radius) - 4, static_cast<int32_t>(cy - radius) - 4,
              static_cast<int32_t>(cx + radius) + 4, static_cast<int32_t>(cy + radius) + 4,
              [&](float x, float y) -> Colour {
                float best = 0.0f;
                for (int i = 0; i < rays; ++i) {
                  // Each ray may shift by up to half a step, which makes the burst uneven while
                  // neighbouring rays stay at least half a step apart, about 8 degrees with 22
                  // rays.
                  const float a = 2.0f * kPi * (static_cast<float>(i) + Hash(i, 0, seed) * 0.5f) / rays;
                  const float len = radius * (0.65f + 0.35f * Hash(i, 1, seed));
                  const float ex = cx + std::cos(a) * len, ey = cy + std::sin(a) * len;
                  // A ray starts at 35 percent of its length, leaving a gap around the central
                  // flash.
                  const float sx = cx + std::cos(a) * len * 0.35f, sy = cy + std::sin(a) * len * 0.35f;
                  const float d = Capsule(x, y, sx, sy, ex, ey, 0.6f);
                  // The pixel's projection on the ray, 0 at the inner end and 1 at the tip, makes
                  // the ray brighten outwards from 0.3 to 1. The divisor is the squared ray
                  // length, so the radius must not be zero.
                  const float along = Clamp01(((x - sx) * (ex - sx) + (y - sy) * (ey - sy)) /
                                              ((ex - sx) * (ex - sx) + (ey - sy) * (ey - sy)));
                  // Taking the maximum instead of a sum keeps the brightness from piling up where
                  // rays, tips and flash overlap.
                  best = std::max(best, Soft(d, 2.0f) * (0.3f + 0.7f * along));
                  best = std::max(best, Soft(Disc(x, y, ex, ey, 1.6f), 2.0f));
                }
                // The flash at the heart of the burst.
                best = std::max(best, Soft(Disc(x, y, cx, cy, radius * 0.08f), radius * 0.3f) * 0.8f);
                return WithAlpha(Mix(colour, Colour{1, 1, 1, 1}, best * 0.4f), best);
              });
}

// A golden ring seen from the front: a torus lit from the upper left.
void GoldRing(Image& image, float cx, float cy, float radius, float thickness) {
  image.Paint(static_cast<int32_t>(cx - radius - thickness) - 2, static_cast<int32_t>(cy - radius - thickness) - 2,
              static_cast<int32_t>(cx + radius + thickness) + 2, static_cast<int32_t>(cy + radius + thickness) + 2,
              [&](float x, float y) -> Colour {
                const float r = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                const float d = std::fabs(r - radius) - thickness;
                if (Cover(d) <= 0.0f) return {0, 0, 0, 0};
                // The tube's normal across its width, and around the ring.
                const float across = Clamp01((r - radius) / thickness * 0.5f + 0.5f);
                // The lower bound on r prevents a division by zero at the exact centre.
                const float nx = (x - cx) / std::max(r, 0.001f), ny = (y - cy) / std::max(r, 0.001f);
                // From -1 at the tube's inner edge to 1 at its outer edge. The clamp on across
                // also keeps 1 - s * s from going negative in the soft edge pixels, where the
                // square root would give NaN.
                const float s = (across - 0.5f) * 2.0f;
                // Multiplying by s turns the normal round on the inner half of the tube, so the
                // lower right of the ring is lit on its inside. At the upper left outer edge, with
                // a normal of (-0.6, -0.8) and s = 1, light is 0.5 + 0.5 = 1; on the crest, s = 0,
                // it is 0.9 all the way round.
                const float light = Clamp01(0.5f - 0.5f * (nx * 0.6f + ny * 0.8f) * s + 0.4f * std::sqrt(1.0f - s * s));
                Colour c = Mix(Rgb(120, 70, 10), Rgb(255, 210, 80), light);
                c = Mix(c, Colour{1, 1, 1, 1}, std::pow(light, 8.0f) * 0.8f);
                return WithAlpha(c, Cover(d));
              });
}

// Splash picks from these with % 6, so that number must change together with the list.
const Colour kBrickColours[] = {Rgb(230, 70, 70), Rgb(240, 150, 50), Rgb(240, 220, 70),
                                Rgb(90, 200, 90),  Rgb(70, 160, 240), Rgb(160, 100, 230)};

Image CompanyLogo() {
  Image image(kSlideWidth, kSlideHeight);
  image.Fill(Rgb(0, 0, 0));
  // The emblem: a ring crossed by a stroke, in teal, with a soft glow.
  Image emblem(kSlideWidth, kSlideHeight);
  const float cx = 400.0f, cy = 220.0f;
  // The box must hold both shapes: the ring reaches 91 pixels from (400, 220), and the stroke's
  // round end reaches x 504 and y 324.
  emblem.Paint(250, 80, 550, 360, [&](float x, float y) -> Colour {
    // The absolute distance to a circle of radius 78, less 13, leaves a band from radius 65 to 91.
    const float ring = std::fabs(Disc(x, y, cx, cy, 78.0f)) - 13.0f;
    const float tail = Capsule(x, y, cx + 30.0f, cy + 30.0f, cx + 92.0f, cy + 92.0f, 12.0f);
    const float d = std::min(ring, tail);
    if (Cover(d) <= 0.0f) return {0, 0, 0, 0};
    const float t = Clamp01((y - (cy - 90.0f)) / 200.0f);
    Colour c = Mix(Rgb(120, 255, 230), Rgb(20, 120, 170), t);
    c = Mix(Rgb(240, 255, 255), c, Cover(d + 2.5f));
    return WithAlpha(c, Cover(d));
  });
  emblem.GlowUnder(18.0f, Rgb(40, 200, 200), 0.9f);
  image.Draw(emblem, 0, 0);
  Lettering big;
  big.dot = 9.0f;
  Title(image, big, "QUILLMORA", 400.0f, 350.0f, Rgb(230, 250, 255), Rgb(80, 180, 210), Rgb(20, 120, 160));
  Lettering small;
  small.dot = 4.0f;
  small.spacing = 2.0f;
  Title(image, small, "ENTERTAINMENT", 400.0f, 436.0f, Rgb(200, 220, 230), Rgb(120, 150, 170), Rgb(10, 60, 80));
  return image;
}

Image Splash() {
  Image image(kSlideWidth, kSlideHeight);
  Sky(image, Rgb(6, 8, 28), Rgb(30, 16, 60), 11u);
  // A wall of bricks in the top band, with gaps knocked out of it.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 13; ++col) {
      // Leaves out roughly 22 of 100 cells. The grid spans x 24 to 774 and ends at y 298, just
      // above the text area.
      if (Hash(col, row, 5u) < 0.22f) continue;
      Brick(image, 24.0f + static_cast<float>(col) * 58.0f, 206.0f + static_cast<float>(row) * 24.0f, 54.0f, 20.0f,
            kBrickColours[(row + col / 3) % 6]);
    }
  Lettering big;
  big.dot = 12.0f;
  Title(image, big, "CASKWEL", 400.0f, 40.0f, Rgb(255, 240, 150), Rgb(255, 110, 40), Rgb(255, 80, 20));
  Lettering second;
  second.dot = 6.0f;
  second.spacing = 1.6f;
  Title(image, second, "TESSALINE", 400.0f, 148.0f, Rgb(200, 240, 255), Rgb(90, 150, 255), Rgb(40, 90, 255));
  // The ship at the bottom sends a ball up with a fading trail.
  const Image ship = DrawShip(0.35f);
  // Twice the ship's 76 x 44, matching the 0.5 used for sampling below, so each ship pixel becomes
  // a 2 x 2 block.
  Image shipLarge(152, 88);
  shipLarge.Paint([&](float x, float y) -> Colour {
    float p[4];
    ship.Get(static_cast<int32_t>(x * 0.5f), static_cast<int32_t>(y * 0.5f), p);
    if (p[3] <= 0.0f) return {0, 0, 0, 0};
    // Get delivers colours multiplied by their alpha while Paint takes them plain, hence the
    // division; the test above keeps it from dividing by zero.
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
  });
  image.Draw(shipLarge, 330, 470);
  // The texts of the generic win overlays go between the wall and the ship
  // (y 310 to 450): the ball's trail stays below them.
  for (int i = 0; i < 12; ++i) {
    const float t = static_cast<float>(i) / 11.0f;
    // The path runs from (430, 478) by the ship to (600, 450). Copies are drawn in that order, so
    // later ones lie on top; their opacity grows from 0.12 to about 0.39, and the last, drawn
    // solid, is the ball itself.
    const float bx = 430.0f + 170.0f * t, by = 478.0f - 20.0f * t - 8.0f * t * t;
    const Image ball = DrawBall(4.0f + 7.0f * t, 2.0f, t);
    image.Draw(ball, static_cast<int32_t>(bx) - ball.Width() / 2, static_cast<int32_t>(by) - ball.Height() / 2,
               i == 11 ? 1.0f : 0.12f + 0.3f * t);
  }
  return image;
}

Image CompletedGame() {
  Image image(kSlideWidth, kSlideHeight);
  Sky(image, Rgb(10, 6, 30), Rgb(40, 10, 50), 23u);
  const Colour sparks[] = {Rgb(255, 120, 80), Rgb(120, 255, 160), Rgb(120, 170, 255), Rgb(255, 230, 90)};
  const float spots[][3] = {{120, 120, 70}, {690, 110, 80}, {90, 470, 60}, {710, 480, 65}, {400, 540, 40}};
  // The third number of a spot is the radius. The fifth burst reuses the first colour, but its own
  // seed gives it different rays.
  for (int i = 0; i < 5; ++i) Firework(image, spots[i][0], spots[i][1], spots[i][2], sparks[i % 4], 40u + i);
  Lettering big;
  big.dot = 7.0f;
  Title(image, big, "CONGRATULATIONS!", 400.0f, 40.0f, Rgb(255, 250, 180), Rgb(255, 150, 40), Rgb(255, 100, 30));
  // Painted after the fireworks, so sparks that reach into its area, as from the burst at (90,
  // 470), are dimmed behind the texts.
  Panel(image, 130.0f, 150.0f, 670.0f, 500.0f);
  return image;
}

Image CompletedRingGame() {
  Image image(kSlideWidth, kSlideHeight);
  Sky(image, Rgb(20, 10, 4), Rgb(50, 24, 10), 31u);
  // Golden rings around the panel, clear of the title.
  for (int i = 0; i < 16; ++i) {
    // The half step puts the gap evenly about the top: the two rings nearest to it, at y of about
    // 109, are skipped, while their neighbours at about 143 stay. Fourteen rings remain.
    const float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / 16.0f;
    const float x = 400.0f + std::cos(a) * 340.0f, y = 330.0f + std::sin(a) * 225.0f;
    if (y < 140.0f) continue;
    GoldRing(image, x, y, 18.0f, 6.0f);
  }
  Lettering big;
  big.dot = 7.0f;
  Title(image, big, "EVERY RING FOUND!", 400.0f, 40.0f, Rgb(255, 245, 170), Rgb(230, 150, 30), Rgb(255, 170, 40));
  Panel(image, 130.0f, 150.0f, 670.0f, 500.0f);
  return image;
}

Image GameOver() {
  Lettering face;
  face.dot = 8.0f;
  face.weight = 0.6f;
  const std::string text = "GAME OVER";
  // The 40 gives a 20-pixel border on each side, equal to the 8 * 2.5 that Title passes to
  // GlowUnder; a larger dot needs a wider border.
  const auto width = static_cast<int32_t>(face.Width(text)) + 40;
  const auto height = static_cast<int32_t>(face.Height()) + 40;
  Image image(width, height);
  Title(image, face, text, static_cast<float>(width) * 0.5f, 20.0f, Rgb(255, 220, 120), Rgb(220, 30, 30),
        Rgb(255, 40, 20));
  return image;
}

// A folder icon; with `up`, an arrow on its front points up (the parent).
Image Folder(bool up) {
  Image image(100, 76);
  image.Paint([&](float x, float y) -> Colour {
    const float tab = RoundBox(x, y, 28.0f, 14.0f, 20.0f, 8.0f, 4.0f);
    const float back = RoundBox(x, y, 50.0f, 40.0f, 44.0f, 28.0f, 5.0f);
    const float front = Polygon(x, y, {10.0f, 30.0f, 96.0f, 30.0f, 90.0f, 70.0f, 6.0f, 70.0f});
    Colour out{0, 0, 0, 0};
    const float d1 = std::min(tab, back);
    // Subtracting 1 grows the outline by a pixel, and the colour darkens from 1.5 pixels inside
    // the edge outwards, which draws the dark contour.
    if (Cover(d1 - 1.0f) > 0.0f) {
      Colour c = Mix(Rgb(200, 150, 40), Rgb(60, 40, 10), Clamp01((d1 + 1.5f) / 1.0f));
      out = WithAlpha(c, Cover(d1 - 1.0f));
    }
    if (Cover(front - 1.0f) > 0.0f) {
      Colour c = Mix(Rgb(255, 215, 100), Rgb(225, 165, 50), Clamp01((y - 30.0f) / 40.0f));
      c = Mix(c, Rgb(90, 60, 10), Clamp01((front + 1.5f) / 1.0f));
      if (up) {
        // The shaft ends at y 46, inside the head whose base is at 48, so the two join without a
        // gap.
        const float arrow = std::min(Capsule(x, y, 51.0f, 64.0f, 51.0f, 46.0f, 3.5f),
                                     Polygon(x, y, {51.0f, 34.0f, 64.0f, 48.0f, 38.0f, 48.0f}));
        c = Mix(c, Rgb(70, 110, 200), Cover(arrow));
      }
      const float a = Cover(front - 1.0f);
      // The front is laid over the back here by hand. Half coverage over an opaque back gives 0.5
      // + 1 * 0.5 = 1, so no transparent seam shows along the front's edge.
      out = {Lerp(out.r, c.r, a), Lerp(out.g, c.g, a), Lerp(out.b, c.b, a), a + out.a * (1.0f - a)};
    }
    return out;
  });
  return image;
}

}  // namespace

// Hands over functions rather than finished images. Folder needs its flag, so lambdas bind it; the
// other painters take no arguments and go in directly.
void AddSlides(ArtSet& set) {
  set.AddFrame("CompanyLogo", "the company's teal ring emblem over QUILLMORA ENTERTAINMENT on black, 800 x 600",
               CompanyLogo);
  set.AddFrame("Splash",
               "the title CASKWEL TESSALINE over a brick wall in a night sky, the ship launching a ball; "
               "room for texts between the wall and the ship",
               Splash);
  set.AddFrame("Completed Game", "CONGRATULATIONS! with fireworks around a panel for the game's summary", CompletedGame);
  set.AddFrame("Completed Ring Game", "EVERY RING FOUND! in a circle of golden rings around a panel for the summary",
               CompletedRingGame);
  set.AddFrame("Game Over", "GAME OVER in glowing red and gold letters", GameOver);
  set.AddFrame("Large Folder", "a yellow folder, the image browser's sign for a folder", [] { return Folder(false); });
  set.AddFrame("Parent Folder", "a yellow folder with a blue arrow up, the sign for the parent folder",
               [] { return Folder(true); });
}

}  // namespace art
