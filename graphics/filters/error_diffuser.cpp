/*
 * Carries the error of each colour choice to later pixels through one ring per channel. BeginPixel
 * takes the waiting error and steps the ring; EndPixel writes to slots relative to that step, so
 * the two must alternate, except that a retry repeats only the choice and EndPixel.
 */
#include "graphics/filters/error_diffuser.h"

#include <algorithm>
#include <cmath>

#include "graphics/colour/palette.h"

// Width 0 is raised to 1 to keep the modulo in EndPixel valid. Initialisation follows declaration
// order, so width, ring size and vectors must stay declared in that order.
ErrorDiffuser::ErrorDiffuser(uint32_t width, float resetDistance, Palette* palette, Palette* lookup)
    : m_Width(std::max<uint32_t>(width, 1)),
      m_RingSize(m_Width + 1),
      m_Red(m_RingSize, 0.0f),
      m_Green(m_RingSize, 0.0f),
      m_Blue(m_RingSize, 0.0f),
      m_ResetDistance(resetDistance),
      m_ResetDistanceSquared(resetDistance * resetDistance),
      m_Palette(palette),
      m_Lookup(lookup) {}

void ErrorDiffuser::BeginPixel(float& red, float& green, float& blue) {
  m_Input[0] = red;
  m_Input[1] = green;
  m_Input[2] = blue;
  red -= m_Red[m_RingPosition];
  green -= m_Green[m_RingPosition];
  blue -= m_Blue[m_RingPosition];
  // Cleared because EndPixel reuses this slot for the pixel below-right.
  m_Red[m_RingPosition] = m_Green[m_RingPosition] = m_Blue[m_RingPosition] = 0.0f;
  if (++m_RingPosition == m_RingSize) m_RingPosition = 0;
  if (++m_Column == m_Width) m_Column = 0;
  red = std::clamp(red, 0.0f, 1.0f);
  green = std::clamp(green, 0.0f, 1.0f);
  blue = std::clamp(blue, 0.0f, 1.0f);
  m_Wanted[0] = red;
  m_Wanted[1] = green;
  m_Wanted[2] = blue;
  m_ResetDone = false;
}

bool ErrorDiffuser::EndPixel(float& red, float& green, float& blue) {
  if (!m_ResetDone) {
    const float dr = m_Input[0] - red;
    const float dg = m_Input[1] - green;
    const float db = m_Input[2] - blue;
    // At distance 0.5, a grey of 0.2 lifted to 0.6 and chosen as 0.58 is off by 0.38 per channel;
    // the squares sum to 0.43, above 0.25. The error already taken from the ring is lost.
    if (dr * dr + dg * dg + db * db > m_ResetDistanceSquared) {
      m_ResetDone = true;
      red = m_Wanted[0] = m_Input[0];
      green = m_Wanted[1] = m_Input[1];
      blue = m_Wanted[2] = m_Input[2];
      return true;
    }
  }
  const float error[3] = {red - m_Wanted[0], green - m_Wanted[1], blue - m_Wanted[2]};
  // The column of this pixel (the counter has moved on already).
  const uint32_t column = (m_Column + m_Width - 1) % m_Width;
  // Now the next pixel's slot. At width 4, a pixel read from slot 1 has k = 2 and spreads to slots
  // 2, 4, 0 and 1.
  const uint32_t k = m_RingPosition;
  const uint32_t w = m_Width;
  auto spread = [&](uint32_t slot, float share) {
    m_Red[slot] += error[0] * share;
    m_Green[slot] += error[1] * share;
    m_Blue[slot] += error[2] * share;
  };
  spread(k, 7.0f / 16.0f);
  if (column != 0) spread((w + k - 2) % m_RingSize, 3.0f / 16.0f);
  spread((w + k - 1) % m_RingSize, 5.0f / 16.0f);
  if (column != w - 1) spread((w + k) % m_RingSize, 1.0f / 16.0f);
  return false;
}

uint8_t ErrorDiffuser::NearestPaletteIndex(float red, float green, float blue) {
  BeginPixel(red, green, blue);
  uint8_t index = 0;
  do {
    const auto r = static_cast<uint8_t>(std::nearbyint(std::clamp(red, 0.0f, 1.0f) * 255.0f));
    const auto g = static_cast<uint8_t>(std::nearbyint(std::clamp(green, 0.0f, 1.0f) * 255.0f));
    const auto b = static_cast<uint8_t>(std::nearbyint(std::clamp(blue, 0.0f, 1.0f) * 255.0f));
    // The index comes from the lookup and the colour from the palette, so both must number the
    // same colours.
    index = m_Lookup ? m_Lookup->FindNearest(r, g, b, 1, 256) : 0;
    uint8_t pr = r, pg = g, pb = b;
    if (m_Palette) m_Palette->GetEntry(index, &pr, &pg, &pb);
    red = pr / 255.0f;
    green = pg / 255.0f;
    blue = pb / 255.0f;
  } while (EndPixel(red, green, blue));
  return index;
}
