/*
 * Replaces the colours of packed pixels in place, so that run-length coding sees the reduced
 * colours. One path takes each colour from the game palette, the other truncates the channels to
 * 5-6-5 levels. Each call builds its own ErrorDiffuser for the width and feeds it the pixels in
 * storage order.
 */
#include "graphics/rle/rle_dither.h"

#include <cmath>

#include "graphics/colour/palette.h"
#include "graphics/filters/error_diffuser.h"

namespace {

constexpr float kInverse255 = 1.0f / 255.0f;

// channel x 255 rounded to nearest, ties to even.
uint8_t ToByte(float channel) {
  const float scaled = std::nearbyint(channel * 255.0f);
  // The negated test also sends NaN to 0, which must not reach the integer cast.
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? uint8_t{255} : static_cast<uint8_t>(scaled);
}

}  // namespace

void SnapToGamePaletteDithered(uint8_t* pixels, int32_t width, int32_t height) {
  Palette& palette = GetGamePalette();
  if (width <= 0 || height <= 0 || !palette.GetTable() || !PaletteLookup555.GetTable()) return;
  ErrorDiffuser diffuser(static_cast<uint32_t>(width), 0.5f, &palette, &PaletteLookup555);
  uint8_t* p = pixels;
  for (int64_t i = 0, count = static_cast<int64_t>(width) * height; i < count; ++i, p += 4) {
    const uint8_t index = diffuser.NearestPaletteIndex(p[2] * kInverse255, p[1] * kInverse255, p[0] * kInverse255);
    uint8_t red, green, blue;
    palette.GetEntry(index, &red, &green, &blue);
    p[0] = blue;
    p[1] = green;
    p[2] = red;
  }
}

void ReduceTo565LevelsDithered(uint8_t* pixels, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  ErrorDiffuser diffuser(static_cast<uint32_t>(width), 100.8f, nullptr, nullptr);
  uint8_t* p = pixels;
  for (int64_t i = 0, count = static_cast<int64_t>(width) * height; i < count; ++i, p += 4) {
    float red = p[2] * kInverse255;
    float green = p[1] * kInverse255;
    float blue = p[0] * kInverse255;
    diffuser.BeginPixel(red, green, blue);
    do {
      // Truncation takes the level below: with no error added, red byte 200 gives 24.3, so level
      // 24, and 24 / 31 is written back as 197.
      red = std::trunc(red * 31.0f) / 31.0f;
      green = std::trunc(green * 63.0f) / 63.0f;
      blue = std::trunc(blue * 31.0f) / 31.0f;
    } while (diffuser.EndPixel(red, green, blue));
    p[0] = ToByte(blue);
    p[1] = ToByte(green);
    p[2] = ToByte(red);
  }
}
