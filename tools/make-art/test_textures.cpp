// Test textures for the wrap and tile blits: each tiles without a seam when
// laid edge to edge.
#include <cmath>

#include "tools/make-art/art_set.h"

namespace art {

// Hands the set three pictures, each painted by a callback that computes a colour from the pixel
// position alone. The main shapes repeat after a length that divides the picture's size, so the
// pattern at one edge carries on at the opposite edge of the next copy.
void AddTestTextures(ArtSet& set) {
  set.AddFrame("Textures/Test Checker", "a blue and grey checkerboard of 8-pixel squares with a thin grid, 64 x 64", [] {
    Image image(64, 64);
    image.Paint([](float x, float y) {
      const auto cx = static_cast<int32_t>(x) / 8, cy = static_cast<int32_t>(y) / 8;
      Colour c = (cx + cy) % 2 ? Rgb(70, 90, 160) : Rgb(190, 195, 205);
      if (static_cast<int32_t>(x) % 32 == 0 || static_cast<int32_t>(y) % 32 == 0) c = Rgb(250, 80, 80);
      return c;
    });
    return image;
  });
  set.AddFrame("Textures/Test Gradient", "hues that run round once across and darken and brighten down, 64 x 64", [] {
    Image image(64, 64);
    image.Paint([](float x, float y) {
      // Both angles make one full turn over 64 pixels, so column 64 would equal column 0. The
      // cosine of b moves light between 0.3 and 1.0.
      const float a = 2.0f * kPi * x / 64.0f, b = 2.0f * kPi * y / 64.0f;
      const float light = 0.65f + 0.35f * std::cos(b);
      return Colour{light * (0.5f + 0.5f * std::cos(a)), light * (0.5f + 0.5f * std::cos(a - 2.094f)),
                    light * (0.5f + 0.5f * std::cos(a + 2.094f)), 1.0f};
    });
    return image;
  });
  set.AddFrame("Textures/Test Bricks", "two courses of red bricks in grey mortar, offset by half a brick, 64 x 32", [] {
    Image image(64, 32);
    image.Paint([](float x, float y) {
      const int32_t row = static_cast<int32_t>(y) / 16;
      // Odd rows shift by half a brick: x = 20 in row 1 gives 36 mod 32 = 4.
      const float bx = std::fmod(x + (row % 2 ? 16.0f : 0.0f), 32.0f), by = std::fmod(y, 16.0f);
      const float d = RoundBox(bx, by, 16.0f, 8.0f, 14.5f, 6.5f, 1.5f);
      const float grain = Noise(x * 0.4f, y * 0.4f, 3u) * 0.25f;
      Colour brick = Scaled(Rgb(170, 60, 45), 0.85f + grain);
      if (by < 4.0f) brick = Mix(brick, Rgb(220, 120, 90), (4.0f - by) / 8.0f);
      return Mix(Rgb(150, 150, 140), brick, Cover(d));
    });
    return image;
  });
}

}  // namespace art
