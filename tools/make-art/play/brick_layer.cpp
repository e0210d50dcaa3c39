// The brick layer, the machine that lays a round's bricks at its start: a
// carriage that runs on a bar across the top with gear wheels at both ends,
// and an arm that reaches down to place bricks, with a gear at its
// shoulder. The arm's poses run from folded (image 0) to fully reached;
// ArmTip() answers where the gripper is in each pose, which the data
// carries beside the sequence as its per-image coordinates.
#include <cmath>

#include "tools/make-art/art_set.h"
#include "tools/make-art/kit.h"

namespace art {

namespace {

const Colour kSteel = Rgb(170, 176, 190), kDarkSteel = Rgb(70, 74, 90), kBrass = Rgb(220, 170, 70);

// A gear wheel of `teeth` teeth, outer radius r, turned by `turn` radians.
Colour GearAt(float x, float y, float cx, float cy, float r, int teeth, float turn, const Colour& metal) {
  const float dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
  const float a = std::atan2(dy, dx) - turn;
  const float tooth = std::cos(static_cast<float>(teeth) * a) > 0.0f ? r : r - 3.0f;
  const float outer = d - tooth, hole = (r * 0.25f) - d;
  const float dist = std::max(outer, hole);
  if (Cover(dist) <= 0.0f) return {0, 0, 0, 0};
  Colour c = Mix(Mix(metal, Colour{1, 1, 1, 1}, 0.3f), Scaled(metal, 0.55f), Clamp01(0.5f + (dx + dy) / (2.0f * r)));
  // Spokes: darker windows between them.
  if (d > r * 0.35f && d < r * 0.7f && std::cos(4.0f * a) < -0.3f) c = Scaled(c, 0.45f);
  c = Mix(c, Rgb(20, 20, 28), Clamp01((dist + 1.2f) / 1.0f) * 0.8f);
  return WithAlpha(c, Cover(dist));
}

Image Gear(float r, int teeth, float turn) {
  const auto side = static_cast<int32_t>(std::ceil(2.0f * r + 4.0f));
  const float c = static_cast<float>(side) * 0.5f;
  Image image(side, side);
  image.Paint([&](float x, float y) { return GearAt(x, y, c, c, r, teeth, turn, kBrass); });
  return image;
}

// The arm in pose p (0 folded .. 1 reached): a shoulder at (60, 14), an
// upper arm and a forearm, a gripper at the tip.
constexpr float kArmW = 120.0f, kArmH = 170.0f, kShoulderX = 60.0f, kShoulderY = 14.0f;

void ArmJoints(float p, float* ex, float* ey, float* tx, float* ty) {
  const float upper = 62.0f, fore = 70.0f;
  const float a1 = kPi * (0.5f + 0.35f * (1.0f - p)), a2 = kPi * (0.5f - 0.6f * (1.0f - p));
  *ex = kShoulderX + std::cos(a1) * upper, *ey = kShoulderY + std::sin(a1) * upper;
  *tx = *ex + std::cos(a2) * fore, *ty = *ey + std::sin(a2) * fore;
}

Image Arm(float p) {
  Image image(static_cast<int32_t>(kArmW), static_cast<int32_t>(kArmH));
  float ex, ey, tx, ty;
  ArmJoints(p, &ex, &ey, &tx, &ty);
  image.Paint([&](float x, float y) -> Colour {
    Colour out{0, 0, 0, 0};
    auto limb = [&](float ax, float ay, float bx, float by, float r) {
      const float d = Capsule(x, y, ax, ay, bx, by, r);
      if (Cover(d) <= 0.0f) return;
      Colour c = Mix(kSteel, kDarkSteel, Clamp01((x - std::min(ax, bx)) / 14.0f));
      c = Mix(c, Rgb(20, 20, 28), Clamp01((d + 1.2f) / 1.0f) * 0.8f);
      out = Layer(out, WithAlpha(c, Cover(d)));
    };
    limb(kShoulderX, kShoulderY, ex, ey, 5.0f);
    limb(ex, ey, tx, ty, 4.0f);
    out = Layer(out, GearAt(x, y, ex, ey, 7.0f, 8, p * 4.0f, kBrass));
    // The gripper: two jaws below the tip.
    const float jaws = std::min(Capsule(x, y, tx - 5.0f, ty, tx - 5.0f, ty + 8.0f, 1.6f), Capsule(x, y, tx + 5.0f, ty, tx + 5.0f, ty + 8.0f, 1.6f));
    out = Layer(out, WithAlpha(Mix(kBrass, Rgb(90, 60, 20), Clamp01((y - ty) / 8.0f)), Cover(std::min(jaws, Capsule(x, y, tx - 5.0f, ty, tx + 5.0f, ty, 2.0f)))));
    return out;
  });
  return image;
}

}  // namespace

// Where the gripper is in pose `index` of `count`, relative to the centre
// of the arm's picture (its hot spot).
void ArmTip(int index, int count, int32_t* x, int32_t* y) {
  float ex, ey, tx, ty;
  ArmJoints(Frac(index, count - 1), &ex, &ey, &tx, &ty);
  *x = static_cast<int32_t>(std::lround(tx - kArmW * 0.5f));
  *y = static_cast<int32_t>(std::lround(ty + 8.0f - kArmH * 0.5f));
}

void AddBrickLayer(ArtSet& set) {
  set.AddSequence("Brick Layer/Carriage", 8, "the carriage: a steel housing with a brick clamp that lowers and lets go", [](int i, int n) {
    const float t = std::sin(Frac(i, n - 1) * kPi);
    Image image(64, 56);
    image.Paint([&](float x, float y) -> Colour {
      Colour out = BrickFace(x, y, 32.0f, 12.0f, 26.0f, 10.0f, kSteel, 3.0f);
      // A lamp that glows while laying.
      out = Layer(out, GlowAt(x, y, 32.0f, 10.0f, 5.0f + 3.0f * t, Rgb(120, 230, 255), 0.6f + 0.4f * t));
      // The clamp on two rods, lowered by t.
      const float drop = 22.0f + 14.0f * t;
      const float rods = std::min(Capsule(x, y, 20.0f, 20.0f, 20.0f, drop, 1.5f), Capsule(x, y, 44.0f, 20.0f, 44.0f, drop, 1.5f));
      out = Layer(out, WithAlpha(kDarkSteel, Cover(rods)));
      out = Layer(out, BrickFace(x, y, 32.0f, drop + 2.0f, 16.0f, 3.0f, kBrass, 1.5f));
      return out;
    });
    return image;
  });
  set.AddSequence("Brick Layer/Left Gears", 8, "two brass gears meshing at the bar's left end, turning",
                  [](int i, int n) {
                    Image image(56, 40);
                    const float a = Frac(i, n) * 2.0f * kPi / 10.0f;
                    image.Paint([&](float x, float y) {
                      return Layer(GearAt(x, y, 20.0f, 20.0f, 17.0f, 10, a, kBrass), GearAt(x, y, 44.0f, 14.0f, 10.0f, 6, -a * 10.0f / 6.0f, kSteel));
                    });
                    return image;
                  });
  set.AddSequence("Brick Layer/Right Gears", 8, "two brass gears meshing at the bar's right end, turning the other way",
                  [](int i, int n) {
                    Image image(56, 40);
                    const float a = -Frac(i, n) * 2.0f * kPi / 10.0f;
                    image.Paint([&](float x, float y) {
                      return Layer(GearAt(x, y, 36.0f, 20.0f, 17.0f, 10, a, kBrass), GearAt(x, y, 12.0f, 14.0f, 10.0f, 6, -a * 10.0f / 6.0f, kSteel));
                    });
                    return image;
                  });
  set.AddSequence("Brick Layer/Bar", 1, "the bar the carriage runs on: a steel girder with bolts, 640 x 14", [](int, int) {
    Image image(640, 14);
    image.Paint([&](float x, float y) -> Colour {
      Colour c = BrickFace(x, y, 320.0f, 7.0f, 319.5f, 6.5f, kDarkSteel, 2.0f);
      const float bolt = Disc(std::fmod(x, 32.0f), y, 16.0f, 7.0f, 1.8f);
      return Layer(c, WithAlpha(kSteel, Cover(bolt) * c.a));
    });
    return image;
  });
  set.AddSequence("Brick Layer/Gear", 8, "the arm's shoulder gear, turning", [](int i, int n) { return Gear(14.0f, 9, Frac(i, n) * 2.0f * kPi / 9.0f); });
  set.AddSequence("Brick Layer/Arm", 12, "the arm from folded to fully reached down, a gripper at its tip (its coordinates mark the tip)",
                  [](int i, int n) { return Arm(Frac(i, n - 1)); });
}

}  // namespace art
