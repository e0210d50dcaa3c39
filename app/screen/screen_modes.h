// The screen's pure rules: which display modes a screen may use, which one a
// request gets, when a windowed depth is refused, and which blit type a
// 16-bit screen's brightness puts in place of "Normal".
//
// None of these touch the display; the screen frame (screen_frame.h) calls
// them with what the platform layer reports.
#pragma once

#include <cstdint>
#include <vector>

struct ScreenMode {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  bool operator==(const ScreenMode&) const = default;
};

// At most this many modes are kept.
inline constexpr int32_t kMaxScreenModes = 100;

// The modes of `found`, in order, whose depth is `depth`, whose width /
// height (as a float) lies strictly between 1.233333 and 1.433333, with width
// at least 640, height at least 480 and both at most 999999, until 100 are
// kept; then sorted by width, then height, and an entry with the same width
// and height as the one before it dropped.
std::vector<ScreenMode> FilterScreenModes(const std::vector<ScreenMode>& found, int32_t depth);

// The first mode of the exact size; otherwise the first at least as wide and
// as high, whose size replaces the wanted one; otherwise the size becomes
// 0 x 0. True when a mode was found.
bool FindDisplayMode(const std::vector<ScreenMode>& modes, int32_t& width, int32_t& height);

// The text of the fatal "BAD SCREEN MODE" report for a windowed screen of the
// requested depth on a desktop of `desktopBits`, or null when the depth can be
// shown. The screen presents 16, 24 and 32 bits converted for the desktop
// (into a texture or the window's surface) whatever the desktop's depth, so only an 8-bit request is measured against
// the desktop (refused at 24 and 32 bits); the other texts are kept with it.
const char* WindowedDepthRefusal(int32_t requestedDepth, int32_t desktopBits);
// The refusal text of a requested depth (8, 16, 24, 32), or null.
const char* BadScreenModeText(int32_t requestedDepth);

// ---- Brightness on 16-bit screens ----
// What a "Normal" blit onto a 16-bit screen becomes. With x = fade level x
// brightness - 1 and a = trunc(x * 128), or trunc(x * 256) when that is
// negative:
//   5-6-5 screen: a >= 4 brightens by a, a <= -4 darkens by -a, else Normal;
//   5-5-5 screen: a >= 8 brightens by a, a <= -8 darkens by -a, else the
//   plain 5-5-5 conversion.
enum class ScreenBlitKind : uint8_t { Normal, Brighten565, Darken565, Convert555, Brighten555, Darken555 };

struct ScreenBlitChoice {
  ScreenBlitKind kind = ScreenBlitKind::Normal;
  int32_t level = 0;  // the amount handed to the type's SetLevel; 0 for Normal and Convert555
  bool operator==(const ScreenBlitChoice&) const = default;
};

ScreenBlitChoice ChooseScreenBlit(float brightness, float fadeLevel, bool is565);
