/*
 * Converts colours between RGB and HSL in single precision, without any stored state. RGBToHSL
 * derives everything from the largest and smallest channel. HSLToRGB turns lightness and
 * saturation back into two levels, m1 and m2, and lets HueToChannel pick or blend between them for
 * each channel, with the hue shifted by 120 degrees either way.
 */
#include "graphics/colour/conversion/hsl.h"

#include <algorithm>

void RGBToHSL(float red, float green, float blue, float& hue, float& saturation, float& lightness) {
  const float max = std::max(red, std::max(green, blue));
  const float min = std::min(red, std::min(green, blue));
  lightness = (max + min) / 2.0f;
  // Greys leave here, so d is never 0 in the divisions below.
  if (max == min) {
    hue = 0.0f;
    saturation = 0.0f;
    return;
  }
  const float d = max - min;
  saturation = lightness <= 0.5f ? d / (max + min) : d / (2.0f - max - min);
  if (red == max)
    hue = (green - blue) / d;
  else if (green == max)
    hue = (blue - red) / d + 2.0f;
  else
    hue = (red - green) / d + 4.0f;
  hue *= 60.0f;
  // Red 1, green 0, blue 0.5 gives -0.5 x 60 = -30, which becomes 330.
  if (hue < 0.0f) hue += 360.0f;
}

float HueToChannel(float m1, float m2, float hue) {
  constexpr float kSixtieth = 0.016666668f;
  if (hue > 360.0f)
    hue -= 360.0f;
  else if (hue < 0.0f)
    hue += 360.0f;
  if (hue < 60.0f) return m1 + (m2 - m1) * hue * kSixtieth;
  if (hue < 180.0f) return m2;
  if (hue < 240.0f) return m1 + (m2 - m1) * (240.0f - hue) * kSixtieth;
  return m1;
}

void HSLToRGB(float hue, float saturation, float lightness, float& red, float& green, float& blue) {
  const float m2 =
      lightness <= 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
  if (saturation == 0.0f) {
    red = green = blue = lightness;
    return;
  }
  const float m1 = 2.0f * lightness - m2;
  red = HueToChannel(m1, m2, hue + 120.0f);
  green = HueToChannel(m1, m2, hue);
  blue = HueToChannel(m1, m2, hue - 120.0f);
}
