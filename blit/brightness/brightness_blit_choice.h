// Which blit type the screen uses for a "Normal" blit onto a 16-bit screen.
//
// Model
// - ChooseBrightnessBlit is a pure function of the screen's brightness factor,
//   its fade level (1.0 when not fading) and its pixel format:
//     x = brightness x fade - 1 (float); L = trunc(x x 128), and when that
//     is negative L = trunc(x x 256) instead.
//     5-6-5 screen: L >= 4 brighten at L; L <= -4 darken at -L; otherwise
//                   "Normal" stays (kNormal).
//     5-5-5 screen: L >= 8 brighten 5-5-5 at L; L <= -8 darken 5-5-5 at -L;
//                   otherwise convert to 5-5-5 (level 0).
//   Brightness 1.0 with fade 0.5 gives darken at 128; 1.02 gives "Normal";
//   1.05 gives brighten at 6. Levels beyond 255 are held by SetLevel; a
//   factor that is not a number counts as x = 0, and x is held to -2..2
//   first so that no factor overflows the integer level.
// - UseBrightnessBlit turns a choice into the type to blit with: it sets the
//   level of the chosen type (brightness_blit_types.h) and answers it, or
//   answers `normal` for kNormal.
// - Only "Normal" blits are substituted; blits with other types keep theirs
//   (the screen's decision, not made here).
//
// Threads: main thread only (UseBrightnessBlit changes a shared type's level).
#pragma once

#include <cstdint>

class BlitType;

enum class BrightnessBlitKind { kNormal, kBrighten, kDarken, kConvert555, kBrighten555, kDarken555 };

struct BrightnessBlitChoice {
  BrightnessBlitKind kind = BrightnessBlitKind::kNormal;
  int32_t level = 0;  // the level to set (0 for kNormal and kConvert555)
};

BrightnessBlitChoice ChooseBrightnessBlit(float brightness, float fadeLevel, bool is565);

BlitType* UseBrightnessBlit(const BrightnessBlitChoice& choice, BlitType* normal);
