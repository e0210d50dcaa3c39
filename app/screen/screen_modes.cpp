/*
 * Answers from plain numbers, without touching a display, which sizes a screen may offer, which
 * one a request gets, and what refusal text or blit type goes with a depth and brightness.
 * FilterScreenModes gives an ascending list without repeated sizes; on such a list the first fit
 * FindDisplayMode takes is also the narrowest. Nothing here keeps state between calls.
 */
#include "app/screen/screen_modes.h"

#include "blit/brightness/brightness_blit_choice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kBadMode8[] =
    "You are tring to run it 8 bit mode.  You must set your screen to 256 (8-bit), 32768 (15-bit), or 65536 "
    "(16-bit) color mode before running this application in a window.";
constexpr char kBadMode16[] =
    "You are trynig to run in 16 bit.  You must set your screen to 16 bit, 65536 colors, before running this "
    "application.";
constexpr char kBadMode24[] =
    "You are trying run in 24 bit windowed mode.  You must set your screen 24 bit, millions of colors, before "
    "running this application.";
constexpr char kBadMode32[] =
    "You are trying run in 32 bit windowed mode.  You must set your screen 24 bit, millions of colors, before "
    "running this application.";

}  // namespace

std::vector<ScreenMode> FilterScreenModes(const std::vector<ScreenMode>& found, int32_t depth) {
  std::vector<ScreenMode> kept;
  for (const ScreenMode& mode : found) {
    // The cap counts repeated sizes too and applies before the sort, so past 100 matches the later
    // entries of the found order are lost, even small ones.
    if (static_cast<int32_t>(kept.size()) >= kMaxScreenModes) break;
    if (mode.depth != depth || mode.height <= 0) continue;
    const float ratio = static_cast<float>(mode.width) / static_cast<float>(mode.height);
    // Keeps shapes near 4:3: 800 x 600 (1.333) and 1280 x 1024 (1.25) pass, 1280 x 720 (1.778)
    // does not. The height test above has ruled out a division by zero.
    if (!(ratio > 1.233333f && ratio < 1.433333f)) continue;
    if (mode.width < 640 || mode.height < 480 || mode.width > 999999 || mode.height > 999999) continue;
    kept.push_back(mode);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const ScreenMode& a, const ScreenMode& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  // unique drops only neighbours, so this relies on the sort having brought equal sizes together.
  kept.erase(std::unique(kept.begin(), kept.end(),
                         [](const ScreenMode& a, const ScreenMode& b) {
                           return a.width == b.width && a.height == b.height;
                         }),
             kept.end());
  return kept;
}

bool FindDisplayMode(const std::vector<ScreenMode>& modes, int32_t& width, int32_t& height) {
  for (const ScreenMode& mode : modes)
    if (mode.width == width && mode.height == height) return true;
  // List order decides the fit: 700 x 500 against 640 x 480, 800 x 600 and 1024 x 768 gives 800 x
  // 600.
  for (const ScreenMode& mode : modes) {
    if (mode.width >= width && mode.height >= height) {
      width = mode.width;
      height = mode.height;
      return true;
    }
  }
  width = 0;
  height = 0;
  return false;
}

const char* BadScreenModeText(int32_t requestedDepth) {
  switch (requestedDepth) {
    case 8: return kBadMode8;
    case 16: return kBadMode16;
    case 24: return kBadMode24;
    case 32: return kBadMode32;
    default: return nullptr;
  }
}

const char* WindowedDepthRefusal(int32_t requestedDepth, int32_t desktopBits) {
  if (requestedDepth == 8 && (desktopBits == 24 || desktopBits == 32)) return kBadMode8;
  return nullptr;
}

ScreenBlitChoice ChooseScreenBlit(float brightness, float fadeLevel, bool is565) {
  // The blit layer owns the rule; the screen names the kinds in its own terms.
  const BrightnessBlitChoice choice = ChooseBrightnessBlit(brightness, fadeLevel, is565);
  // A kind that gets no case here ends as Normal with level 0.
  switch (choice.kind) {
    case BrightnessBlitKind::kBrighten: return {ScreenBlitKind::Brighten565, choice.level};
    case BrightnessBlitKind::kDarken: return {ScreenBlitKind::Darken565, choice.level};
    case BrightnessBlitKind::kConvert555: return {ScreenBlitKind::Convert555, 0};
    case BrightnessBlitKind::kBrighten555: return {ScreenBlitKind::Brighten555, choice.level};
    case BrightnessBlitKind::kDarken555: return {ScreenBlitKind::Darken555, choice.level};
    case BrightnessBlitKind::kNormal: break;
  }
  return {ScreenBlitKind::Normal, 0};
}
