/*
 * Builds a colour from channels, a 5-6-5 value, a palette entry or the clock, and keeps its byte
 * copies and packed value in step. SetForms writes those forms but leaves flags and paletteIndex
 * alone, so its callers settle them. GetPaletteIndex then reads the flags to choose which palette
 * to search.
 */
#include "graphics/colour/color.h"

#include "graphics/colour/palette.h"
#include "platform/clock/time.h"

Color::Color() {
  const uint32_t first = platform::GetTickCount();
  const uint32_t second = platform::GetTickCount();
  const uint32_t third = platform::GetTickCount();
  // One step of blue is 1 ms, of green 256 ms and of red 65,536 ms, so colours made close together
  // differ mainly in blue.
  SetForms(static_cast<uint8_t>(third >> 16), static_cast<uint8_t>(second >> 8), static_cast<uint8_t>(first), 255);
  paletteIndex = static_cast<uint8_t>(platform::GetTickCount());
  flags = 0;
}

Color::Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  SetForms(r, g, b, a);
  flags = kColorTrueColor;
}

void Color::SetForms(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  blue = b;
  green = g;
  red = r;
  alpha = a;
  blue24 = b;
  green24 = g;
  red24 = r;
  packed = PackColor565(r, g, b);
}

void Color::SetRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  SetForms(r, g, b, a);
  flags |= kColorTrueColor;
}

void Color::SetRGBANoTrueColorFlag(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  SetForms(r, g, b, a);
  flags &= ~kColorTrueColor;
}

void Color::SetOpaqueBlack() {
  blue = green = red = 0;
  alpha = 255;
  blue24 = green24 = red24 = 0;
  reserved = 0;
  packed = 0;
  paletteIndex = 0;
}

void Color::SetFromPaletteIndex(uint8_t index) {
  uint8_t r = 0, g = 0, b = 0;
  GamePalette.GetEntry(index, &r, &g, &b);
  SetForms(r, g, b, 255);
  paletteIndex = index;
  // With the true-colour bit set, a later GetPaletteIndex searches PaletteLookup555 and may
  // replace this index.
  flags |= kColorIndexValid | kColorTrueColor;
}

void Color::SetFrom565(uint16_t value) {
  // A 16-bit value needs no mask after the shift by 11; 0xF81F indexes the tables with 31, 0 and
  // 31.
  SetForms(static_cast<uint8_t>(Expand5Table[value >> 11]), static_cast<uint8_t>(Expand6Table[(value >> 5) & 63]),
           static_cast<uint8_t>(Expand5Table[value & 31]), 255);
  flags |= kColorTrueColor;
}

uint8_t Color::GetPaletteIndex() {
  if ((flags & kColorTrueColor) || !GamePalette.GetTable())
    paletteIndex = PaletteLookup555.FindNearest(red, green, blue, 0, 256);
  else
    paletteIndex = GamePalette.FindNearest(red, green, blue, 1, 256);
  flags |= kColorIndexValid;
  return paletteIndex;
}
