/*
 * Passes screen calls to the back-end, turning away non-positive picture sizes and null pixels
 * first, and adds two helpers: a format's bytes per pixel and a fixed list of display sizes. No
 * presentation state is held here.
 */
#include "platform/desktop/screen.h"

#include <iterator>

#include "platform/backend.h"

namespace platform {
namespace {

constexpr DisplaySize kStandardSizes[] = {{640, 480},  {800, 600},  {1024, 768}, {1152, 864},
                                          {1280, 960}, {1280, 1024}, {1600, 1200}};

}  // namespace

int BytesPerScreenPixel(ScreenFormat format) {
  switch (format) {
    case ScreenFormat::Indexed8: return 1;
    case ScreenFormat::Rgb565:
    case ScreenFormat::Rgb555: return 2;
    case ScreenFormat::Bgr24: return 3;
    case ScreenFormat::Bgra32: return 4;
  }
  // Reached only by a value outside the enumerators. Leaving out a default label lets compilers
  // warn when a new format has no case.
  return 4;
}

void AddStandardDisplaySizes(std::vector<DisplaySize>& sizes) {
  // Appends without looking for duplicates: a list already holding 640x480 then holds it twice.
  sizes.insert(sizes.end(), std::begin(kStandardSizes), std::end(kStandardSizes));
}

bool OpenScreen(int width, int height, ScreenFormat format, bool fullScreen) {
  if (width <= 0 || height <= 0) return false;
  return Ops().open_screen(width, height, format, fullScreen);
}

void CloseScreen() { Ops().close_screen(); }
bool IsScreenOpen() { return Ops().is_screen_open(); }
bool IsScreenAccelerated() { return Ops().is_screen_accelerated(); }
void SetScreenPalette(const uint8_t* bgrEntries) { Ops().set_screen_palette(bgrEntries); }

bool PresentScreen(const uint8_t* pixels, int pitchBytes) {
  if (!pixels) return false;
  return Ops().present_screen(pixels, pitchBytes);
}

std::vector<DisplaySize> ListDisplaySizes() { return Ops().list_display_sizes(); }
int GetDesktopColorBits() { return Ops().desktop_color_bits(); }

}  // namespace platform
