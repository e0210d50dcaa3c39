/*
 * Answers the desktop's colour depth, from an atomic value under the null back-end and otherwise
 * from SDL's display 0.
 */
#include "platform/screen.h"

#include <SDL.h>

#include <atomic>

#include "platform/platform.h"

namespace platform {
namespace {

constexpr int kDefaultBits = 32;
std::atomic<int> g_null_bits{kDefaultBits};

}  // namespace

int GetDesktopColorBits() {
  if (IsNullBackend()) return g_null_bits;
  bool started_here = false;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return kDefaultBits;
    started_here = true;
  }
  SDL_DisplayMode mode{};
  int bits = kDefaultBits;
  // A format of no known pixel size keeps the default; RGB565 takes 2 bytes and gives 16.
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && SDL_BYTESPERPIXEL(mode.format) > 0)
    bits = SDL_BYTESPERPIXEL(mode.format) * 8;
  // Undoes only a start made here, so video that was already running stays up.
  if (started_here) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return bits;
}

void SetNullDesktopColorBits(int bits) { g_null_bits = bits; }

}  // namespace platform
