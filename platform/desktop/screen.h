// The screen: how the engine's picture reaches the display.
//
// Model
//   - The engine draws into a plain CPU buffer of its own (the screen frame's
//     back surface) and hands the whole buffer over once per present. The SDL
//     back-end sends on only the tiles that changed since the last present,
//     by the cheapest road the desktop offers: with an accelerated renderer
//     into one streaming texture (SDL_UpdateTexture, never SDL_LockTexture,
//     whose pixels are write-only), copied with nearest-pixel scaling onto
//     the window's logical size between black bars; without one (SDL's
//     software renderer, OpenGL on a software rasteriser) converted straight
//     into the window's own surface, 1:1 when the window is the picture's
//     size, else scaled to fit by nearest pixel between black bars. Either
//     way there is exactly one buffer.
//   - OpenScreen makes (or re-makes) the presentation for a picture of
//     width x height in a pixel format: full screen is the desktop-sized
//     scaled mode (never a real mode switch); windowed is a bordered window
//     whose client area is the picture's size. The window is shown by it.
//   - Formats: 16-bit 5-6-5 and 5-5-5, 24-bit bytes B, G, R, 32-bit bytes
//     B, G, R, A (alpha ignored), 8-bit palette indexes shown through a
//     256-entry lookup that SetScreenPalette rebuilds.
//   - ListDisplaySizes answers the sizes a mode can use: the sizes SDL lists
//     for display 0 plus 640x480, 800x600, 1024x768, 1152x864, 1280x960,
//     1280x1024 and 1600x1200, unfiltered and unsorted. Every size reaches
//     the desktop scaled, and every depth through the texture.
//   - The desktop's colour depth (GetDesktopColorBits): SDL back-end, bytes
//     per pixel of the desktop mode times 8, so the usual XRGB8888 desktop
//     answers 32 (its bits per pixel would say 24); 32 when the mode cannot be
//     read. Null back-end: 32 unless a test sets another depth.
//   - Null back-end: no window. Opens are recorded, presents are counted and
//     the last presented picture is kept (bytes, size, format, pitch), so tests
//     can read what would have been shown (platform/null/null_backend.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

enum class ScreenFormat : uint8_t { Indexed8, Rgb565, Rgb555, Bgr24, Bgra32 };

// Bytes per pixel of a format: 1, 2, 2, 3, 4.
int BytesPerScreenPixel(ScreenFormat format);

struct DisplaySize {
  int width = 0;
  int height = 0;
};

// --- Presentation -----------------------------------------------------------

// False when the window system, the window's renderer or the texture cannot
// be made (nothing is left open then). Re-opening replaces the previous
// presentation.
bool OpenScreen(int width, int height, ScreenFormat format, bool fullScreen);
void CloseScreen();
bool IsScreenOpen();
// True when the renderer draws in video memory (an accelerated renderer).
bool IsScreenAccelerated();

// The 8-bit lookup: 256 entries of blue, green, red bytes (768 bytes).
void SetScreenPalette(const uint8_t* bgrEntries);

// Shows a picture of the opened size and format; `pitchBytes` from one row to
// the next. False when no screen is open.
bool PresentScreen(const uint8_t* pixels, int pitchBytes);

// --- Modes and the desktop ----------------------------------------------------

std::vector<DisplaySize> ListDisplaySizes();
int GetDesktopColorBits();

}  // namespace platform
