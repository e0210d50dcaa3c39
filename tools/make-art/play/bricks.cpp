// The bricks: a bevelled face per brick type in the seven brick colours, the
// damage images of the three-hit brick, the breaking animations, and the
// state images of the other bricks (on and off, magnet states, the rail
// moving, the splitter splitting, the switch, teleporter ends, the coin)
// and the images only the editor shows (path polygon, marker, trapped
// ball). Every brick is 40 x 24; icons on a face are light with a soft
// shadow so they read on any colour.
#include <cmath>
#include <string>

#include "tools/make-art/art_set.h"
#include "tools/make-art/kit.h"

namespace art {

namespace {

// Paints brick pictures pixel by pixel from signed distances and registers them in an ArtSet under
// catalog names. Shapes are negative inside, so min joins them, max intersects them, and the
// absolute value less a half width leaves an outline; Cover and Soft then turn a distance into
// opacity. IconBrick, Shatter, Coin and Swirl build whole pictures for AddBricks, which pairs each
// name and image count with a painter called with image index and count. These two constants are
// the centre of the 40 x 24 face, shared by most icons, so icon coordinates are absolute pixels in
// that picture.
constexpr float kCx = 20.0f, kCy = 12.0f;

// A brick face in `base` with an icon (a distance function) laid on it in
// `ink`, with a soft dark shadow one pixel down right.
template <typename Icon>
Image IconBrick(const Colour& base, const Colour& ink, Icon icon) {
  Image image(kBrickW, kBrickH);
  image.Paint([&](float x, float y) -> Colour {
    // Half extents of 19.5 and 11.5 around 20, 12 leave half a pixel clear at each side of the
    // picture for the smoothed edge.
    Colour c = BrickFace(x, y, kCx, kCy, 19.5f, 11.5f, base);
    // Stopping here keeps an icon or its shadow from spilling past the rounded corners, because
    // nothing is layered where the face is clear.
    if (c.a <= 0.0f) return c;
    // Asking the icon about the point one pixel up and left moves its shape one pixel down and
    // right. Icons are therefore also called with coordinates slightly outside the picture, and
    // those using fmod must cope with that.
    const float shadow = Soft(icon(x - 1.0f, y - 1.0f), 1.5f) * 0.45f;
    c = Layer(c, Rgb(10, 8, 16, shadow));
    // The ink goes on after the shadow, so the shadow shows only where it sticks out from under
    // the icon.
    c = Layer(c, WithAlpha(ink, Cover(icon(x, y))));
    return c;
  });
  return image;
}

// Breaking: the face splits into four shards that fly apart, turn and fade.
Image Shatter(const Colour& base, int i, int n) {
  // Dividing by n rather than n - 1 keeps t below 1. With six images the last has t = 5/6, where
  // the shards still have 1 - 25/36, about 0.31, of their opacity.
  const float t = Frac(i, n);
  // Larger than a brick by 12 pixels left and right and 10 above and below, to give the shards
  // room. The brick's centre becomes 32, 22.
  Image image(64, 44);
  image.Paint([&](float x, float y) -> Colour {
    Colour out{0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
      // The low bit of k picks left or right and the next bit top or bottom, so 0 to 3 run top
      // left, top right, bottom left, bottom right.
      const float sx = k % 2 ? 1.0f : -1.0f, sy = k / 2 ? 1.0f : -1.0f;
      // At t = 0 the centres lie 10 and 6 pixels from the middle, so the four shards tile the
      // whole brick. The squared term is added to every shard whatever its side, which pulls them
      // all downward like gravity.
      const float px = 32.0f + sx * (10.0f + 18.0f * t), py = 22.0f + sy * (6.0f + 12.0f * t) + 10.0f * t * t;
      float u, v;
      // The product of the two signs makes diagonal shards turn the same way and neighbours turn
      // opposite ways. Unturn takes the picture point back into the shard's own upright frame, so
      // the face can be drawn without rotation.
      Unturn(x, y, px, py, sx * sy * t * 2.2f, &u, &v);
      // Unturn measures from the shard's centre; adding 10 and 6 moves that centre to the point
      // BrickFace is given.
      Colour shard = BrickFace(u + 10.0f, v + 6.0f, 10.0f, 6.0f, 9.5f, 5.5f, base, 2.0f);
      shard.a *= 1.0f - t * t;
      out = Layer(out, shard);
    }
    // The flash lies over the shards, starts at radius 26 and shrinks and dims as they part. Its
    // colour is the brick's own, moved 60 percent towards white.
    out = Layer(out, GlowAt(x, y, 32.0f, 22.0f, 22.0f * (1.0f - t) + 4.0f, Mix(base, Colour{1, 1, 1, 1}, 0.6f), 0.7f * (1.0f - t)));
    return out;
  });
  return image;
}

// Draws the coin seen at an angle by narrowing a circle sideways. A turn of 0 to 1 is only half a
// revolution, but both faces look the same, so the sequence closes on itself.
Image Coin(float turn, float shine) {
  Image image(28, 28);
  // The lower bound keeps the division below away from zero and leaves a sliver when the coin is
  // edge on. At turn 0.5 the cosine is 0, so the 11-pixel radius becomes about 1.3 pixels wide.
  const float squeeze = std::max(0.12f, std::fabs(std::cos(turn * kPi)));
  image.Paint([&](float x, float y) -> Colour {
    const float u = (x - 14.0f) / squeeze, v = y - 14.0f;
    const float d = std::sqrt(u * u + v * v) - 11.0f;
    // The distance was measured in the widened space; multiplying by squeeze brings it back to
    // picture pixels across the narrow direction, so the side edges stay about equally soft at
    // every angle.
    const float fill = Soft(d * squeeze, 1.3f);
    if (fill <= 0.0f) return {0, 0, 0, 0};
    // A gold ring: a raised rim and a hole with a gem in it.
    const float r = std::sqrt(u * u + v * v);
    Colour c = Mix(Rgb(255, 226, 120), Rgb(176, 110, 20), Clamp01((v + 11.0f) / 22.0f));
    // Three zones by radius: the bright rim from 8 to 11, this darker groove from 5 to 8, and the
    // gem within 5.
    if (r < 8.0f && r > 5.0f) c = Scaled(c, 0.8f);
    if (r <= 5.0f) c = Mix(Rgb(120, 230, 255), Rgb(30, 90, 200), Clamp01((v + 5.0f) / 10.0f));
    // The streak uses x and y, not the squeezed u and v, so the glint keeps its place while the
    // coin turns beneath it.
    c = Mix(c, Colour{1, 1, 1, 1}, shine * Cover(Capsule(x, y, 8.0f, 20.0f, 20.0f, 8.0f, 1.2f)));
    return WithAlpha(c, fill);
  });
  return image;
}

// Paints a three-armed spiral on a dark face, blending from a to b along the arms. A phase running
// from 0 to 1 adds one full period to the sine, so the animation loops without a jump.
Image Swirl(const Colour& a, const Colour& b, float phase, bool inward) {
  Image image(kBrickW, kBrickH);
  image.Paint([&](float x, float y) -> Colour {
    Colour c = BrickFace(x, y, kCx, kCy, 19.5f, 11.5f, Rgb(40, 40, 60));
    if (c.a <= 0.0f) return c;
    // Stretching y by 1.6 makes the 12-pixel half height count as 19.2, close to the half width of
    // 20, so the swirl becomes an oval that fills the brick.
    const float dx = x - kCx, dy = (y - kCy) * 1.6f;
    const float r = std::sqrt(dx * dx + dy * dy), ang = std::atan2(dy, dx);
    // The factor 3 gives three arms and also keeps the pattern continuous where atan2 jumps by a
    // full circle. The sign mirrors the arms and reverses the way they turn; phase moves the
    // pattern by a third of a turn per loop.
    const float spiral = 0.5f + 0.5f * std::sin(3.0f * ang + (inward ? 1.0f : -1.0f) * (r * 0.5f - phase * 2.0f * kPi));
    // Fades the spiral out around radius 16, before it reaches the brick's edge, so the dark face
    // remains as a border.
    const float inner = Soft(r - 16.0f, 6.0f);
    c = Layer(c, WithAlpha(Mix(a, b, spiral), inner * (0.55f + 0.45f * spiral)));
    // The glow comes last and covers the middle, where the arms crowd together too tightly to be
    // drawn cleanly.
    c = Layer(c, GlowAt(x, y, kCx, kCy, 7.0f, Colour{1, 1, 1, 1}, 0.9f));
    return c;
  });
  return image;
}

}  // namespace

// Registers every brick sequence. The painters capture by copy, so they depend on no loop variable
// or local that has gone by the time they are called. Looping animations use Frac(i, n), which
// leaves out the end value equal to the start; one-way ones mostly use n - 1 or i + 1 to reach or
// shift the end.
void AddBricks(ArtSet& set) {
  for (int k = 0; k < kBrickColours; ++k) {
    const std::string name = BrickColourName(k);
    const Colour base = BrickColour(k);
    set.AddSequence("Bricks/" + name, 1, "a bevelled " + name + " brick, 40 x 24",
                    [=](int, int) { return PlainBrick(base); });
    set.AddSequence("Bricks/" + name + " Destroyed", 6, "a " + name + " brick breaking into four turning shards",
                    [=](int i, int n) { return Shatter(base, i, n); });
  }
  // The three-hit brick: steel, then its hit images as the cracks grow.
  const Colour steel = Rgb(126, 150, 176);
  set.AddSequence("Bricks/Three Hit", 1, "a steel brick with rivets", [=](int, int) {
    return IconBrick(steel, Rgb(220, 228, 240), [](float x, float y) {
      // Starts farther away than any rivet, so the first min takes over; the loops then join four
      // discs placed symmetrically about the brick's centre.
      float d = 1e9f;
      for (float rx : {6.0f, 34.0f})
        for (float ry : {6.0f, 18.0f}) d = std::min(d, Disc(x, y, rx, ry, 1.6f));
      return d;
    });
  });
  const char* hits[] = {"Bricks/Three Hit Hit", "Bricks/Three Hit Hit A", "Bricks/Three Hit Hit B"};
  for (int h = 0; h < 3; ++h)
    set.AddSequence(hits[h], 1, "the steel brick cracked after a hit (variation " + std::to_string(h) + ")", [=](int, int) {
      Image image = PlainBrick(Scaled(steel, 0.92f));
      // The three pictures get 0.35, 0.65 and 0.95 as the second argument and 11, 12 and 13 as the
      // third, so they differ in more than one respect.
      Crack(image, 0.35f + 0.3f * static_cast<float>(h), 11u + static_cast<uint32_t>(h));
      return image;
    });
  set.AddSequence("Bricks/Three Hit Destroyed", 6, "the steel brick breaking", [=](int i, int n) { return Shatter(steel, i, n); });

  // Indestructible: dark gold with bolts; edges of the half-indestructible ones.
  const Colour gold = Rgb(176, 140, 60);
  // Two six-pointed stars, each 11 pixels from the centre. It captures nothing, so the painter
  // below can hold its own copy.
  auto bolts = [](float x, float y) {
    return std::min(Star(x, y, 9.0f, 12.0f, 4.0f, 1.8f, 6, 0.0f), Star(x, y, 31.0f, 12.0f, 4.0f, 1.8f, 6, 0.0f));
  };
  set.AddSequence("Bricks/Indestructible", 1, "a gold brick with two bolt heads that nothing breaks",
                  [=](int, int) { return IconBrick(gold, Rgb(255, 240, 190), bolts); });
  for (int side = 0; side < 2; ++side)
    set.AddSequence(side ? "Bricks/Indestructible Bottom" : "Bricks/Indestructible Top", 1,
                    std::string("a blue brick with a gold, unbreakable ") + (side ? "bottom" : "top") + " edge", [=](int, int) {
                      Image image = PlainBrick(BrickColour(4));
                      image.Paint([&](float x, float y) -> Colour {
                        // Depth into an 8-pixel strip, counted from its inner border: 0 at y = 8
                        // for the top or y = 16 for the bottom, rising to 8 at the brick's outer
                        // edge, and negative outside the strip.
                        const float edge = side ? y - 16.0f : 8.0f - y;
                        // The alpha test reads the blue brick already in the image, so the gold
                        // follows its rounded corners. Both tests rely on Paint laying its colour
                        // over the existing pixels, where a clear result changes nothing.
                        if (edge < 0.0f || image.AlphaAt(static_cast<int32_t>(x), static_cast<int32_t>(y)) <= 0.0f)
                          return {0, 0, 0, 0};
                        // The gold is lightest at the inner border and deepens outward, and the
                        // strip fades in over its first pixel. For the top edge at y = 5, edge is
                        // 3, so the mix is 0.625 towards the light tone at opacity 0.9.
                        return WithAlpha(Mix(gold, Rgb(255, 236, 160), Clamp01(1.0f - edge / 8.0f)), Clamp01(edge) * 0.9f);
                      });
                      return image;
                    });
  set.AddSequence("Bricks/Ball Deflector", 1, "a rounded cyan bumper with a bright ring",
                  [](int, int) {
                    return IconBrick(Rgb(60, 190, 200), Rgb(230, 255, 255),
                                     [](float x, float y) { return Ring(x, y, kCx, kCy, 6.0f, 1.3f); });
                  });
  set.AddSequence("Bricks/Obstacle", 1, "a dark slate block with hatching", [](int, int) {
    return IconBrick(Rgb(70, 74, 88), Rgb(120, 126, 140), [](float x, float y) {
      // Repeats every 8 along x + y, which gives diagonal stripes. Adding 40, a multiple of 8,
      // leaves the pattern alone but keeps fmod's argument positive when the shadow asks about
      // points just outside the picture.
      const float s = std::fmod(x + y + 40.0f, 8.0f);
      return std::fabs(s - 4.0f) - 1.0f;
    });
  });
  set.AddSequence("Bricks/Ion Sphere", 8, "a glowing violet energy sphere that pulses", [](int i, int n) {
    // Swings once between 0 and 1 per loop, so the glow's radius breathes between 14 and 16
    // pixels.
    const float p = 0.5f + 0.5f * std::sin(Frac(i, n) * 2.0f * kPi);
    Image image(32, 32);
    image.Paint([&](float x, float y) { return GlowAt(x, y, 16.0f, 16.0f, 14.0f + 2.0f * p, Rgb(190, 110, 255), 1.2f); });
    image.Draw(Orb(7.0f, 1.0f, Rgb(170, 120, 255), Rgb(255, 220, 255), Frac(i, n)), 8, 8);
    return image;
  });
  set.AddSequence("Bricks/Coin", 12, "a spinning gold ring with a blue gem", [](int i, int n) { return Coin(Frac(i, n), 0.5f); });
  set.AddSequence("Bricks/Coin Pickup", 6, "the ring's pickup: a golden flash and spreading sparkles", [](int i, int n) {
    // Shifting both numbers by one makes t run from 1/7 to 6/7, so the first image already shows
    // movement and the last has not yet faded to nothing.
    const float t = Frac(i + 1, n + 1);
    Image image(40, 40);
    image.Paint([&](float x, float y) -> Colour {
      // The central flash shrinks while the ring grows from about radius 6 to 16, and both dim
      // with the same 1 - t.
      Colour c = GlowAt(x, y, 20.0f, 20.0f, 18.0f * (1.0f - t) + 2.0f, Rgb(255, 220, 110), 1.0f - t);
      c = Layer(c, WithAlpha(Rgb(255, 250, 200), Cover(Ring(x, y, 20.0f, 20.0f, 4.0f + 14.0f * t, 1.0f)) * (1.0f - t)));
      for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k) * kPi / 3.0f;
        c = Layer(c, WithAlpha(Rgb(255, 255, 230), (1.0f - t) * Cover(Star(x, y, 20.0f + std::cos(a) * 15.0f * t, 20.0f + std::sin(a) * 15.0f * t, 3.0f, 0.9f, 4, 0.0f))));
      }
      return c;
    });
    return image;
  });

  // Factories and ball releasers.
  set.AddSequence("Bricks/Factory", 1, "a green machine brick with a hatch", [](int, int) {
    return IconBrick(Rgb(80, 150, 96), Rgb(200, 255, 210), [](float x, float y) { return Ring(x, y, kCx, kCy, 5.0f, 1.0f) ; });
  });
  set.AddSequence("Bricks/Factory Generate", 6, "the factory's hatch opening and a light flashing", [](int i, int n) {
    // Half a sine wave over the images: the hatch is small at both ends and widest in the middle,
    // so the animation begins and ends on the same picture.
    const float t = std::sin(Frac(i, n - 1) * kPi);
    return IconBrick(Rgb(80, 150, 96), Mix(Rgb(200, 255, 210), Rgb(255, 255, 160), t),
                     [=](float x, float y) { return Disc(x, y, kCx, kCy, 2.0f + 5.0f * t); });
  });
  set.AddSequence("Bricks/Factory Shutdown", 1, "the factory dark, its hatch shut", [](int, int) {
    return IconBrick(Rgb(60, 86, 66), Rgb(110, 130, 112), [](float x, float y) { return Capsule(x, y, 14.0f, 12.0f, 26.0f, 12.0f, 1.2f); });
  });
  set.AddSequence("Bricks/Ball Factory", 6, "a steel brick with a ball in a glowing cradle", [](int i, int n) {
    Image image = IconBrick(Rgb(96, 104, 126), Rgb(120, 200, 255), [](float x, float y) { return Ring(x, y, kCx, kCy, 8.0f, 0.8f); });
    image.Paint([&](float x, float y) { return GlowAt(x, y, kCx, kCy, 10.0f, Rgb(90, 170, 255), 0.4f + 0.3f * std::sin(Frac(i, n) * 2.0f * kPi)); });
    // DrawBall's picture is 2 x (6 + 1) = 14 pixels wide, so placing it at 13, 5 puts its centre
    // on 20, 12. A changed radius or margin needs a new offset.
    image.Draw(DrawBall(6.0f, 1.0f, Frac(i, n)), 13, 5);
    return image;
  });
  set.AddSequence("Bricks/Floating Ball", 8, "a ball held in a soft blue bubble", [](int i, int n) {
    Image image(32, 32);
    image.Paint([&](float x, float y) -> Colour {
      // Doubling the angle gives the rim two bright and two dim arcs that travel round once per
      // two loops of the pattern's phase. The whole multiple also hides the jump of atan2 at the
      // left side.
      const float w = 0.6f + 0.4f * std::sin(Frac(i, n) * 2.0f * kPi + std::atan2(y - 16.0f, x - 16.0f) * 2.0f);
      Colour c = WithAlpha(Rgb(120, 200, 255), 0.18f * Cover(Disc(x, y, 16.0f, 16.0f, 14.0f)));
      return Layer(c, WithAlpha(Rgb(200, 240, 255), w * Cover(Ring(x, y, 16.0f, 16.0f, 14.0f, 0.8f))));
    });
    // An 18-pixel ball picture at 7, 7 is centred on the bubble's 16, 16.
    image.Draw(DrawBall(8.0f, 1.0f, Frac(i, n)), 7, 7);
    return image;
  });

  // Area effects: exploder, detonator on and off, concussion wave, change area.
  set.AddSequence("Bricks/Exploder", 1, "a red brick with a black bomb mark",
                  [](int, int) { return IconBrick(Rgb(200, 60, 40), Rgb(30, 20, 20), [](float x, float y) { return std::min(Disc(x, y, 19.0f, 13.0f, 5.5f), Capsule(x, y, 22.0f, 8.0f, 25.0f, 5.0f, 1.0f)); }); });
  set.AddSequence("Bricks/Exploder Activated", 6, "the exploder glowing hot before it goes off", [](int i, int n) {
    const float t = Frac(i, n - 1);
    // The heat rises while odd images burn brighter than even ones. Over six images the mix is 0,
    // 0.2, 0.24, 0.6, 0.48 and 1, so it flickers and ends at full heat.
    return IconBrick(Mix(Rgb(200, 60, 40), Rgb(255, 220, 120), t * (0.6f + 0.4f * static_cast<float>(i % 2))), Rgb(30, 20, 20),
                     [](float x, float y) { return Disc(x, y, 19.0f, 13.0f, 5.5f); });
  });
  for (int on = 0; on < 2; ++on)
    set.AddSequence(on ? "Bricks/Detonator On" : "Bricks/Detonator Off", on ? 4 : 1,
                    on ? "the detonator switched on: a red lamp blinking" : "the detonator switched off: a dark lamp", [=](int i, int) {
                      // Odd images take the deep red and even ones the pale tone; the glow below
                      // follows the same parity, so lamp and glow change together. The off state
                      // has a single image and no glow.
                      const Colour lamp = on ? (i % 2 ? Rgb(255, 80, 60) : Rgb(255, 190, 150)) : Rgb(90, 40, 40);
                      Image image = IconBrick(Rgb(110, 110, 120), lamp, [](float x, float y) { return Disc(x, y, kCx, kCy, 5.0f); });
                      if (on) image.Paint([&](float x, float y) { return GlowAt(x, y, kCx, kCy, 11.0f, lamp, i % 2 ? 0.9f : 0.5f); });
                      return image;
                    });
  set.AddSequence("Bricks/Concussion", 1, "an orange brick with rings that push outward", [](int, int) {
    return IconBrick(Rgb(230, 130, 50), Rgb(255, 240, 200), [](float x, float y) {
      return std::min(Ring(x, y, kCx, kCy, 3.0f, 1.0f), Ring(x, y, kCx, kCy, 7.5f, 0.9f));
    });
  });
  set.AddSequence("Bricks/Change Area", 1, "a teal brick with two turning arrows", [](int, int) {
    return IconBrick(Rgb(50, 160, 150), Rgb(230, 255, 250), [](float x, float y) {
      // The arrows point opposite ways and sit at equal offsets either side of 20, 12, which
      // suggests a rotation.
      return std::min(Arrow(x, y, 14.0f, 9.0f, 1.0f, 0.0f, 6.0f), Arrow(x, y, 26.0f, 15.0f, -1.0f, 0.0f, 6.0f));
    });
  });

  // Nudges and magnets.
  const struct {
    const char* name;
    // The direction the arrow points, as a unit step. The picture's y grows downward, so up is -1.
    float dx, dy;
  } nudges[] = {{"Up", 0, -1}, {"Down", 0, 1}, {"Left", -1, 0}, {"Right", 1, 0}};
  for (const auto& nudge : nudges) {
    const float dx = nudge.dx, dy = nudge.dy;
    set.AddSequence(std::string("Bricks/Nudge ") + nudge.name, 1, std::string("a lime brick with an arrow ") + nudge.name,
                    [=](int, int) {
                      return IconBrick(Rgb(140, 196, 70), Rgb(250, 255, 230),
                                       [=](float x, float y) { return Arrow(x, y, kCx, kCy, dx, dy, 8.0f); });
                    });
  }
  auto magnet = [](float x, float y) {
    const float u = Ring(x, y, kCx, kCy + 1.0f, 6.0f, 2.0f);
    return y > kCy + 1.0f ? std::max(u, -(y - kCy - 6.5f)) : u;
  };
  set.AddSequence("Bricks/Magnet", 1, "a magnet brick at rest", [=](int, int) { return IconBrick(Rgb(120, 120, 140), Rgb(230, 60, 60), magnet); });
  for (int repel = 0; repel < 2; ++repel)
    set.AddSequence(repel ? "Bricks/Magnet Repelling" : "Bricks/Magnet Attracting", 6,
                    repel ? "the magnet pushing: orange rings running out" : "the magnet pulling: blue rings running in",
                    [=](int i, int n) {
                      const Colour wave = repel ? Rgb(255, 160, 60) : Rgb(90, 170, 255);
                      Image image = IconBrick(Rgb(120, 120, 140), Rgb(230, 60, 60), magnet);
                      // The same ring is played forwards for repelling and backwards for
                      // attracting. Attracting starts at t = 1, where the ring is widest and fully
                      // transparent, and ends at 1/6, small and clear to see.
                      const float t = repel ? Frac(i, n) : 1.0f - Frac(i, n);
                      image.Paint([&](float x, float y) -> Colour {
                        if (image.AlphaAt(static_cast<int32_t>(x), static_cast<int32_t>(y)) <= 0.0f) return {0, 0, 0, 0};
                        const float r = 4.0f + 14.0f * t;
                        // Scaling y about the centre flattens the ring to an oval: at its largest,
                        // radius 18, it reaches only 18 / 1.6 = 11.25 pixels up and down and so
                        // fits the brick's height.
                        return WithAlpha(wave, 0.8f * (1.0f - t) * Cover(Ring(x, (y - kCy) * 1.6f + kCy, kCx, kCy, r, 1.0f)));
                      });
                      return image;
                    });

  // Power-up brick and the editor-only images.
  set.AddSequence("Bricks/Power-Up", 8, "a glass brick with a turning star inside", [](int i, int n) {
    // One loop turns the star by a fifth of a circle, the angle between two points, so the image
    // after the last would match the first.
    return IconBrick(Rgb(90, 90, 170), Rgb(255, 230, 120),
                     [=](float x, float y) { return Star(x, y, kCx, kCy, 8.0f, 3.5f, 5, Frac(i, n) * 2.0f * kPi / 5.0f); });
  });
  // Draws the see-through editor look: no brick face, only a dashed outline, a faint fill and a
  // white icon. The icon parameter is generic because every lambda passed in has its own type.
  auto editorFrame = [](const Colour& ink, auto icon) {
    Image image(kBrickW, kBrickH);
    image.Paint([&](float x, float y) -> Colour {
      const float box = std::fabs(RoundBox(x, y, kCx, kCy, 18.5f, 10.5f, 3.0f)) - 0.6f;
      // Along x + y, 3.5 of every 6 units are full strength and the rest drop to a quarter, so the
      // gaps stay faintly visible.
      const float dash = std::fmod(x + y, 6.0f) < 3.5f ? 1.0f : 0.25f;
      Colour c = WithAlpha(ink, Cover(box) * dash);
      c = Layer(c, WithAlpha(ink, 0.15f * Cover(RoundBox(x, y, kCx, kCy, 18.5f, 10.5f, 3.0f))));
      return Layer(c, WithAlpha(Colour{1, 1, 1, 1}, Cover(icon(x, y))));
    });
    return image;
  };
  set.AddSequence("Bricks/Path Polygon", 1, "editor only: a dashed green box with a path of dots", [=](int, int) {
    return editorFrame(Rgb(80, 230, 120), [](float x, float y) {
      return std::min({Disc(x, y, 9.0f, 16.0f, 2.0f), Disc(x, y, 20.0f, 8.0f, 2.0f), Disc(x, y, 31.0f, 16.0f, 2.0f),
                       Capsule(x, y, 9.0f, 16.0f, 20.0f, 8.0f, 0.6f), Capsule(x, y, 20.0f, 8.0f, 31.0f, 16.0f, 0.6f)});
    });
  });
  set.AddSequence("Bricks/Position Marker", 1, "editor only: a dashed yellow box with cross hairs", [=](int, int) {
    return editorFrame(Rgb(250, 220, 80), [](float x, float y) {
      return std::min({Capsule(x, y, kCx - 7.0f, kCy, kCx + 7.0f, kCy, 0.7f), Capsule(x, y, kCx, kCy - 7.0f, kCx, kCy + 7.0f, 0.7f),
                       Ring(x, y, kCx, kCy, 4.0f, 0.7f)});
    });
  });
  set.AddSequence("Bricks/Trapped Ball", 1, "a ball behind glass bars, waiting to be freed", [](int, int) {
    // An icon that is far away everywhere covers no pixel, which leaves the bare face; the ink
    // colour has no effect here.
    Image image = IconBrick(Rgb(70, 110, 150), Rgb(200, 230, 255), [](float, float) { return 1e9f; });
    image.Draw(DrawBall(7.0f, 1.0f, 0.0f), 12, 4);
    // Painted after the ball, so the bars cross in front of it.
    image.Paint([&](float x, float y) -> Colour {
      // Bars 1.6 pixels wide repeat every 8 pixels, centred at x = 10, 18, 26 and 34. The one that
      // would fall at x = 2 is cut off by the box test below.
      const float bar = std::fabs(std::fmod(x + 2.0f, 8.0f) - 4.0f) - 0.8f;
      if (RoundBox(x, y, kCx, kCy, 17.0f, 9.0f, 2.0f) > 0.0f) return {0, 0, 0, 0};
      return WithAlpha(Rgb(220, 235, 255), 0.7f * Cover(bar));
    });
    return image;
  });
  set.AddSequence("Bricks/Trapped Ball Editor", 1, "editor only: the trapped ball's place, a dashed cyan box with a ball",
                  [=](int, int) { return editorFrame(Rgb(90, 220, 255), [](float x, float y) { return Ring(x, y, kCx, kCy, 6.0f, 1.2f); }); });
  set.AddSequence("Bricks/Floating Ball Editor", 1,
                  "editor only: the floating ball's palette button, the ball in its bubble at brick size",
                  [](int, int) {
                    Image image(kBrickW, kBrickH);
                    image.Paint([](float x, float y) -> Colour {
                      const Colour c = WithAlpha(Rgb(120, 200, 255), 0.18f * Cover(Disc(x, y, kCx, kCy, 11.0f)));
                      return Layer(c, WithAlpha(Rgb(200, 240, 255), Cover(Ring(x, y, kCx, kCy, 11.0f, 0.8f))));
                    });
                    image.Draw(DrawBall(6.0f, 1.0f, 0.0f), 13, 5);
                    return image;
                  });

  // Rail brick and shredder.
  auto rail = [](float shift) {
    // The icon joins two rails with a row of ties; shift moves only the ties, so the rails stand
    // still while the ties run by.
    return IconBrick(Rgb(150, 120, 90), Rgb(60, 44, 30), [=](float x, float y) {
      const float rails = std::min(std::fabs(y - 7.0f), std::fabs(y - 17.0f)) - 0.8f;
      // The max keeps the 2-pixel-wide repeating stripes only between y = 5 and 19, just past both
      // rails. The added 40 keeps fmod's argument positive and, as a multiple of 8, does not move
      // the ties.
      const float ties = std::max(std::fabs(std::fmod(x + shift + 40.0f, 8.0f) - 4.0f) - 1.0f, std::fabs(y - 12.0f) - 7.0f);
      return std::min(rails, ties);
    });
  };
  set.AddSequence("Bricks/Rail", 1, "a wooden brick with rails and ties", [=](int, int) { return rail(0.0f); });
  // Four images shift the ties by 0, 2, 4 and 6 pixels. A shift of 8 would equal the tie spacing
  // and look like 0, so the loop closes; changing the spacing means changing this factor too.
  set.AddSequence("Bricks/Rail Moving", 4, "the rail brick moving: its ties run by", [=](int i, int n) { return rail(8.0f * Frac(i, n)); });
  set.AddSequence("Bricks/Shredder", 4, "a dark brick with turning saw teeth", [](int i, int n) {
    return IconBrick(Rgb(60, 60, 70), Rgb(220, 220, 230), [=](float x, float y) {
      // Each loop turns the eight-pointed wheels by an eighth of a circle, one tooth, so it
      // repeats smoothly. The opposite signs make the two wheels turn against each other.
      return std::min(Star(x, y, 12.0f, 12.0f, 7.0f, 4.0f, 8, Frac(i, n) * kPi / 4.0f),
                      Star(x, y, 28.0f, 12.0f, 7.0f, 4.0f, 8, -Frac(i, n) * kPi / 4.0f));
    });
  });

  // Speed changer, splitter.
  set.AddSequence("Bricks/Speed Changer", 6, "a swirl of yellow and white that turns", [](int i, int n) {
    return Swirl(Rgb(255, 220, 80), Rgb(255, 255, 255), Frac(i, n), false);
  });
  set.AddSequence("Bricks/Splitter", 1, "a pink brick split by a bright seam", [](int, int) {
    return IconBrick(Rgb(220, 90, 160), Rgb(255, 230, 245), [](float x, float y) { return Capsule(x, y, kCx, 3.0f, kCx, 21.0f, 1.0f); });
  });
  set.AddSequence("Bricks/Splitter Splitting", 6, "the splitter's halves sliding apart with light between", [](int i, int n) {
    // Counts from i + 1 so the first image is already parting and the last reaches t = 1, fully
    // apart.
    const float t = Frac(i + 1, n);
    Image image(56, kBrickH);
    image.Paint([&](float x, float y) -> Colour {
      Colour c = GlowAt(x, y, 28.0f, 12.0f, 6.0f + 10.0f * t, Rgb(255, 200, 240), 1.0f - t * 0.5f);
      const float gap = 8.0f * t;
      // At t = 0 the halves would sit side by side as a 40-pixel brick centred in the 56-pixel
      // picture. At t = 1 the left half's centre is at 10 and its edge at 0.5, so a wider gap
      // would need a wider picture.
      c = Layer(c, BrickFace(x, y, 18.0f - gap, 12.0f, 9.5f, 11.5f, Rgb(220, 90, 160), 3.0f));
      c = Layer(c, BrickFace(x, y, 38.0f + gap, 12.0f, 9.5f, 11.5f, Rgb(220, 90, 160), 3.0f));
      // Applied after layering, so glow and halves fade together, down to 0.3 opacity in the last
      // image.
      c.a *= 1.0f - t * t * 0.7f;
      return c;
    });
    return image;
  });

  // Switch and teleporter.
  for (int on = 0; on < 2; ++on)
    set.AddSequence(on ? "Bricks/Switch On" : "Bricks/Switch Off", 1, on ? "a switch with its lever up and a green lamp" : "a switch with its lever down and a red lamp",
                    [=](int, int) {
                      return IconBrick(Rgb(90, 100, 120), on ? Rgb(120, 255, 140) : Rgb(255, 100, 90), [=](float x, float y) {
                        // The lever pivots at 14, 16 in both states and only its far end moves;
                        // lamp and lever share one ink colour because IconBrick takes a single
                        // icon.
                        return std::min(Disc(x, y, 30.0f, 12.0f, 3.0f), Capsule(x, y, 14.0f, 16.0f, on ? 18.0f : 10.0f, on ? 6.0f : 7.0f, 1.6f));
                      });
                    });
  set.AddSequence("Bricks/Switch Switching", 5, "the switch's lever swinging over", [](int i, int n) {
    // The lever's angle runs from 135 to 45 degrees, passing upright halfway. Its end goes from
    // about 6.9, 8.9 through 14, 6 to 21.1, 8.9; the sine is subtracted below because y grows
    // downward. The same t blends the lamp from red to green.
    const float t = Frac(i, n - 1), a = kPi * (0.75f - 0.5f * t);
    return IconBrick(Rgb(90, 100, 120), Mix(Rgb(255, 100, 90), Rgb(120, 255, 140), t), [=](float x, float y) {
      return std::min(Disc(x, y, 30.0f, 12.0f, 3.0f), Capsule(x, y, 14.0f, 16.0f, 14.0f + std::cos(a) * 10.0f, 16.0f - std::sin(a) * 10.0f, 1.6f));
    });
  });
  for (int exit = 0; exit < 2; ++exit)
    set.AddSequence(exit ? "Bricks/Teleporter Exit" : "Bricks/Teleporter Entrance", 8,
                    exit ? "a teleporter exit: an orange swirl turning outward" : "a teleporter entrance: a blue swirl turning inward",
                    [=](int i, int n) {
                      // Apart from the colours, the two swirls differ in the flag, which mirrors
                      // the spiral, so they can be told apart by shape and turning direction too.
                      return exit ? Swirl(Rgb(255, 150, 50), Rgb(255, 240, 180), Frac(i, n), false)
                                  : Swirl(Rgb(60, 140, 255), Rgb(200, 240, 255), Frac(i, n), true);
                    });

  // The starfish goal and its starfish.
  set.AddSequence("Bricks/Starfish Goal", 1, "a sandy brick with a starfish-shaped hollow", [](int, int) {
    // The absolute value leaves only a 1.6-pixel line along the star's outline, so the sandy face
    // shows through inside it.
    return IconBrick(Rgb(210, 180, 120), Rgb(120, 90, 50), [](float x, float y) { return std::fabs(Star(x, y, kCx, kCy, 9.0f, 4.0f, 5, 0.0f)) - 0.8f; });
  });
}

}  // namespace art
