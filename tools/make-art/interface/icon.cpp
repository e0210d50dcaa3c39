// The desktop icon (make-art --icon): the playfield in small on a rounded
// tile, no part of the data set. Three rows of bricks across the top, the
// ball in flight and the ship below it, drawn at 128 pixels and averaged
// down for the smaller sizes so every size shows the same picture.
#include <cmath>

#include "tools/make-art/art_set.h"

namespace art {

namespace {

constexpr int32_t kDrawnSize = 128;

Image DrawLargeIcon() {
  const float s = static_cast<float>(kDrawnSize);
  Image image(kDrawnSize, kDrawnSize);
  // The tile: deep blue, lighter towards the top, with a thin light rim.
  const Colour top = Rgb(34, 58, 112), bottom = Rgb(10, 16, 40), rim = Rgb(120, 170, 255);
  image.Paint([&](float x, float y) -> Colour {
    const float d = RoundBox(x, y, s * 0.5f, s * 0.5f, s * 0.5f - 2.0f, s * 0.5f - 2.0f, 20.0f);
    const float inside = Cover(d);
    if (inside <= 0.0f) return {0, 0, 0, 0};
    Colour c = Mix(top, bottom, y / s);
    c = Mix(c, rim, Clamp01(1.0f - std::fabs(d + 1.5f) / 1.5f) * 0.8f);
    return WithAlpha(c, inside);
  });
  // Three rows of bricks, each row its own colour, with a bevel of light.
  const Colour rows[3] = {Rgb(236, 84, 72), Rgb(250, 190, 60), Rgb(80, 200, 120)};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      const float cx = 22.0f + 28.0f * static_cast<float>(col), cy = 24.0f + 14.0f * static_cast<float>(row);
      if (row == 2 && col == 1) continue;  // the brick the ball just broke
      image.Paint([&](float x, float y) -> Colour {
        const float d = RoundBox(x, y, cx, cy, 12.0f, 5.0f, 2.0f);
        const float cover = Cover(d);
        if (cover <= 0.0f) return {0, 0, 0, 0};
        const float light = Clamp01((cy - y) / 5.0f) * 0.35f;
        return WithAlpha(Mix(rows[row], Colour{1, 1, 1, 1}, light), cover);
      });
    }
  }
  // The ball with a short glowing trail, and the ship under it.
  image.Paint([&](float x, float y) -> Colour {
    const float d = Capsule(x, y, 44.0f, 88.0f, 58.0f, 70.0f, 4.0f);
    const float glow = Soft(d, 8.0f);
    return glow > 0.0f ? WithAlpha(Rgb(140, 200, 255), glow * 0.45f) : Colour{0, 0, 0, 0};
  });
  const Image ball = DrawBall(9.0f, 1.5f, 0.2f);
  image.Draw(ball, 58 - ball.Width() / 2, 68 - ball.Height() / 2);
  const Image ship = DrawShip(0.0f);
  image.Draw(ship, (kDrawnSize - ship.Width()) / 2, kDrawnSize - ship.Height() - 8);
  return image;
}

}  // namespace

Image DrawDesktopIcon(int32_t size) {
  const Image large = DrawLargeIcon();
  if (size <= 0 || size >= kDrawnSize || kDrawnSize % size != 0) return large;
  // Each pixel is the mean of the square of drawn pixels it covers
  // (premultiplied, so edges blend right).
  const int32_t step = kDrawnSize / size;
  Image small(size, size);
  const float count = static_cast<float>(step * step);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int32_t dy = 0; dy < step; ++dy)
        for (int32_t dx = 0; dx < step; ++dx) {
          float px[4];
          large.Get(x * step + dx, y * step + dy, px);
          for (int k = 0; k < 4; ++k) sum[k] += px[k];
        }
      const float a = sum[3] / count;
      if (a <= 0.0f) continue;
      small.Set(x, y, Colour{sum[0] / count / a, sum[1] / count / a, sum[2] / count / a, a});
    }
  return small;
}

}  // namespace art
