// The power-ups' icons: a glassy capsule per power-up whose colour tells its
// kind (green good, amber neutral, red bad) with a short white label in the
// dot face, and a glint that sweeps across it as it falls. The bomb that
// falls as a bad power-up is a round black bomb with a lit fuse.
#include <cmath>
#include <string>

#include "tools/make-art/art_set.h"
#include "tools/make-art/kit.h"

namespace art {

namespace {

enum Karma { kGood, kNeutral, kBad };

struct PowerUp {
  const char* name;
  const char* label;
  Karma karma;
};

// The name serves both as the last part of the sequence path and as the key DrawPowerUpCapsule
// looks up, so renaming an entry changes both. The label sets the capsule's width.
const PowerUp kPowerUps[] = {
    {"Slow Ball", "SLOW", kGood},        {"Fast Ball", "FAST", kBad},        {"Split Ball", "x3", kGood},
    {"Extra Ball", "+1", kGood},         {"Shrink Ship", "><", kBad},        {"Expand Ship", "<>", kGood},
    {"Ball Catcher", "CATCH", kGood},    {"Normal Ship", "SHIP", kNeutral},  {"Normal Ball", "BALL", kNeutral},
    {"Small Ball", "o", kBad},           {"Big Gun", "BIG", kGood},          {"Fire Ball", "FIRE", kGood},
    {"Rail Ball", "RAIL", kGood},        {"Acid Ball", "ACID", kGood},       {"Laser Ball", "LASER", kGood},
    {"Bomb Ball", "BOMB", kGood},        {"Charger Ball", "ZAP", kGood},     {"Converter Ball", "CONV", kNeutral},
    {"Starfish Ball", "STAR", kNeutral}, {"Guns", "GUNS", kGood},            {"Stinger Missiles", "MISSILE", kGood},
    {"Ball Splitter Gun", "SPLIT", kGood}, {"Safety Bumper", "SAFE", kGood},
};

Colour KarmaColour(Karma k) {
  return k == kGood ? Rgb(50, 170, 110) : k == kBad ? Rgb(210, 60, 60) : Rgb(220, 160, 50);
}

Image Pill(const PowerUp& p, float glint) {
  Lettering letters;
  letters.dot = 1.6f;
  letters.rounding = 0.45f;
  const float textW = letters.Width(p.label);
  // Short labels share a minimum half width of 18. Beyond a text width of 20 the capsule grows
  // with 8 pixels of padding each side: a text 30 wide gives a half width of 23 and a picture 48
  // wide.
  const float halfW = std::max(18.0f, textW * 0.5f + 8.0f);
  const auto w = static_cast<int32_t>(std::ceil(2.0f * halfW + 2.0f));
  Image image(w, 20);
  const float cx = static_cast<float>(w) * 0.5f, cy = 10.0f;
  const Colour base = KarmaColour(p.karma);
  image.Paint([&](float x, float y) -> Colour {
    Colour c = BrickFace(x, y, cx, cy, halfW, 9.0f, base, 9.0f);
    // Pixels outside the capsule stop here, so the label's soft shadow cannot spill past the edge.
    if (c.a <= 0.0f) return c;
    const float left = cx - textW * 0.5f, top = cy - letters.Height() * 0.5f;
    // Sampling the lettering 0.8 pixels up and to the left puts the shadow down and to the right
    // of the white label drawn next.
    c = Layer(c, Rgb(10, 10, 20, 0.5f * Soft(letters.Distance(p.label, x - 0.8f, y - 0.8f, left, top), 1.2f)));
    c = Layer(c, WithAlpha(Rgb(255, 255, 250), Cover(letters.Distance(p.label, x, y, left, top))));
    // The glint: a slanted light band moving across.
    const float band = std::fabs((x - cx) + (y - cy) * 0.6f - (glint * 2.0f - 1.0f) * (halfW + 12.0f)) - 2.5f;
    // The band's centre travels from 12 pixels beyond one end to 12 beyond the other, -30 to 30
    // for the smallest capsule. Multiplying by c.a keeps the light from brightening the soft rim.
    c = Layer(c, WithAlpha(Colour{1, 1, 1, 1}, 0.45f * Soft(band, 3.0f) * c.a));
    return c;
  });
  return image;
}

}  // namespace

// The name must match a table entry exactly, without the "Power-Ups/" prefix; otherwise the result
// is a default-constructed image.
Image DrawPowerUpCapsule(const std::string& name, float glint) {
  for (const PowerUp& p : kPowerUps)
    if (name == p.name) return Pill(p, glint);
  return Image();
}

void AddPowerUps(ArtSet& set) {
  for (const PowerUp& p : kPowerUps) {
    // The lambda captures its own copy, so it does not depend on the loop variable. The copied
    // pointers refer to string literals, which live as long as the program.
    const PowerUp copy = p;
    set.AddSequence(std::string("Power-Ups/") + p.name, 8,
                    std::string("the ") + p.name + " power-up: a capsule labelled \"" + p.label + "\" with a glint",
                    [copy](int i, int n) { return Pill(copy, Frac(i, n)); });
  }
  set.AddSequence("Power-Ups/Bomb", 6, "the falling bomb: a black ball with a spluttering fuse", [](int i, int n) {
    Image image(30, 30);
    image.Draw(Orb(10.0f, 1.0f, Rgb(50, 50, 60), Rgb(150, 150, 180), 0.0f), 3, 6);
    image.Paint([&](float x, float y) {
      Colour c = WithAlpha(Rgb(90, 70, 50), Cover(Capsule(x, y, 19.0f, 9.0f, 23.0f, 4.0f, 1.0f)));
      // The sine swings the glow's radius between 3 and 7 pixels over one full turn, centred just
      // past the fuse's upper end.
      c = Layer(c, GlowAt(x, y, 23.5f, 3.5f, 4.0f + 2.0f * std::sin(Frac(i, n) * 2.0f * kPi) + 1.0f, Rgb(255, 200, 80), 1.4f));
      return c;
    });
    return image;
  });
}

}  // namespace art
