// Color: the one colour value every drawing call takes.
//
// Model
// - 16 bytes, no table of operations, owns nothing. It keeps the colour in
//   every form a pixel format writes, so a frame of any depth takes its form
//   without converting:
//     bytes 0-3   blue, green, red, alpha (read as one uint32: 0xAARRGGBB,
//                 the 32-bit pixel)
//     bytes 4-6   blue, green, red again (the 24-bit pixel); byte 7 reserved
//     bytes 8-9   the 5-6-5 value PackColor565(red, green, blue)
//     byte 10     the cached index into the game palette; byte 11 reserved
//     bytes 12-15 flags: kColorIndexValid (the index byte is valid),
//                 kColorTrueColor (set from true colour: its index is looked
//                 up in PaletteLookup555)
// - Every setter keeps the three forms in step; the index is computed on
//   demand (GetPaletteIndex) and cached.
// - The default constructor makes a colour from the millisecond clock.
//
// Threads: a value; the palettes it reads are main-thread state.
#pragma once

#include <cstdint>
#include <cstring>

#include "graphics/colour/pixel_packing.h"

inline constexpr uint32_t kColorIndexValid = 1;
inline constexpr uint32_t kColorTrueColor = 2;

struct Color {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t alpha = 0;
  uint8_t blue24 = 0;
  uint8_t green24 = 0;
  uint8_t red24 = 0;
  uint8_t reserved = 0;
  uint16_t packed = 0;
  uint8_t paletteIndex = 0;
  uint8_t reserved2 = 0;
  uint32_t flags = 0;

  // From four readings of the millisecond clock: blue the low byte of the
  // first, green bits 8-15 of the second, red bits 16-23 of the third, the
  // index byte the low byte of the fourth; alpha 255; flags 0.
  Color();
  // All forms set; flags kColorTrueColor.
  Color(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

  // A colour whose packed value uses the formulas before the tables exist:
  // what colour constants made before start-up hold. Flags kColorTrueColor.
  static constexpr Color Constant(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    return Color(red, green, blue, alpha, PackColor565BeforeTables(red, green, blue));
  }

  // All forms set, kColorTrueColor set, kColorIndexValid left as it was.
  void SetRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  // The same with kColorTrueColor cleared.
  void SetRGBANoTrueColorFlag(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  // Black at alpha 255: channels, copy, reserved byte, packed value and
  // index 0; flags untouched.
  void SetOpaqueBlack();
  // The game palette's entry i (black without a palette table), alpha 255;
  // index i; flags gain both bits.
  void SetFromPaletteIndex(uint8_t index);
  // The 5-6-5 value expanded through Expand5Table/Expand6Table, alpha 255;
  // packed = PackColor565 of the expanded channels; kColorTrueColor set,
  // kColorIndexValid left as it was.
  void SetFrom565(uint16_t value);
  // The game-palette index of the colour, stored with kColorIndexValid: a
  // true colour, or any colour while the game palette has no table, is
  // looked up in PaletteLookup555 (entries 0-255); otherwise the nearest
  // entry of the game palette from 1 on (entry 0 is never chosen).
  uint8_t GetPaletteIndex();

  // The first four bytes as the 32-bit pixel 0xAARRGGBB.
  uint32_t GetBGRA() const {
    uint32_t value;
    std::memcpy(&value, &blue, 4);
    return value;
  }
  bool HasValidIndex() const { return (flags & kColorIndexValid) != 0; }

 private:
  constexpr Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint16_t packedValue)
      : blue(b), green(g), red(r), alpha(a), blue24(b), green24(g), red24(r), packed(packedValue),
        flags(kColorTrueColor) {}
  void SetForms(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
};

static_assert(sizeof(Color) == 16);

inline constexpr Color ColorBlack = Color::Constant(0, 0, 0, 255);
inline constexpr Color ColorWhite = Color::Constant(255, 255, 255, 255);
