// The SDL back-end's screen: one streaming texture, scaled onto the window.
#include <algorithm>
#include <array>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_parts.h"

namespace platform {
namespace sdl_backend {
namespace {

constexpr int kDefaultBits = 32;

SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
int g_width = 0, g_height = 0;
ScreenFormat g_format = ScreenFormat::Rgb565;
// 8-bit screens: the lookup to 0xAARRGGBB and the converted picture.
std::array<uint32_t, 256> g_lookup{};
std::vector<uint32_t> g_converted;

Uint32 TextureFormatOf(ScreenFormat format) {
  switch (format) {
    case ScreenFormat::Rgb565: return SDL_PIXELFORMAT_RGB565;
    case ScreenFormat::Rgb555: return SDL_PIXELFORMAT_RGB555;
    case ScreenFormat::Bgr24: return SDL_PIXELFORMAT_BGR24;  // bytes B, G, R in memory
    case ScreenFormat::Bgra32: return SDL_PIXELFORMAT_ARGB8888;
    case ScreenFormat::Indexed8: return SDL_PIXELFORMAT_ARGB8888;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

void Release() {
  if (SDL_Window* window = GameWindow()) SDL_SetWindowMouseRect(window, nullptr);
  if (g_texture) SDL_DestroyTexture(g_texture);
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  g_texture = nullptr;
  g_renderer = nullptr;
  g_width = g_height = 0;
}

bool Open(int width, int height, ScreenFormat format, bool fullScreen) {
  SDL_Window* window = GameWindow();
  if (!window) return false;
  Release();
  if (fullScreen) {
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  } else {
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window, 0);
    ApplyWindowedStyle(width, height);
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  g_renderer = SDL_CreateRenderer(window, -1, 0);
  if (!g_renderer) g_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!g_renderer) return false;
  SDL_RenderSetLogicalSize(g_renderer, width, height);
  g_texture = SDL_CreateTexture(g_renderer, TextureFormatOf(format), SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!g_texture) {
    Release();
    return false;
  }
  SDL_SetTextureBlendMode(g_texture, SDL_BLENDMODE_NONE);
  g_width = width;
  g_height = height;
  g_format = format;
  ShowGameWindow();
  UpdatePointerConfinement();
  return true;
}

bool Present(const uint8_t* pixels, int pitchBytes) {
  if (!g_texture) return false;
  const void* upload = pixels;
  int uploadPitch = pitchBytes;
  if (g_format == ScreenFormat::Indexed8) {
    g_converted.resize(static_cast<size_t>(g_width) * g_height);
    for (int y = 0; y < g_height; ++y) {
      const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitchBytes;
      uint32_t* out = g_converted.data() + static_cast<size_t>(y) * g_width;
      for (int x = 0; x < g_width; ++x) out[x] = g_lookup[row[x]];
    }
    upload = g_converted.data();
    uploadPitch = g_width * 4;
  }
  if (SDL_UpdateTexture(g_texture, nullptr, upload, uploadPitch) != 0) return false;
  SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_renderer);
  SDL_RenderCopy(g_renderer, g_texture, nullptr, nullptr);
  SDL_RenderPresent(g_renderer);
  return true;
}

void SetPalette(const uint8_t* bgr) {
  for (int i = 0; i < 256; ++i)
    g_lookup[i] = 0xFF000000u | static_cast<uint32_t>(bgr[i * 3 + 2]) << 16 |
                  static_cast<uint32_t>(bgr[i * 3 + 1]) << 8 | bgr[i * 3];
}

bool IsAccelerated() {
  if (!g_renderer) return false;
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(g_renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
}

std::vector<DisplaySize> Sizes() {
  std::vector<DisplaySize> sizes;
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode{};
      if (SDL_GetDisplayMode(0, i, &mode) == 0) sizes.push_back({mode.w, mode.h});
    }
  }
  AddStandardDisplaySizes(sizes);
  return sizes;
}

int DesktopColorBits() {
  bool started_here = false;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return kDefaultBits;
    started_here = true;
  }
  SDL_DisplayMode mode{};
  int bits = kDefaultBits;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && SDL_BYTESPERPIXEL(mode.format) > 0)
    bits = SDL_BYTESPERPIXEL(mode.format) * 8;
  if (started_here) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return bits;
}

}  // namespace

bool PictureSize(int* width, int* height) {
  if (!g_texture) return false;
  *width = g_width;
  *height = g_height;
  return true;
}

void UpdatePointerConfinement() {
  SDL_Window* window = GameWindow();
  if (!window) return;
  const bool fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!g_renderer || !fullScreen) {
    SDL_SetWindowMouseRect(window, nullptr);
    return;
  }
  // The picture's corners in window coordinates (the renderer letterboxes
  // the logical size into the window).
  int left = 0, top = 0, right = 0, bottom = 0;
  SDL_RenderLogicalToWindow(g_renderer, 0.0f, 0.0f, &left, &top);
  SDL_RenderLogicalToWindow(g_renderer, static_cast<float>(g_width), static_cast<float>(g_height), &right, &bottom);
  const SDL_Rect picture{left, top, std::max(1, right - left), std::max(1, bottom - top)};
  SDL_SetWindowMouseRect(window, &picture);
}

void FillScreenOps(BackendOps& ops) {
  ops.open_screen = &Open;
  ops.close_screen = &Release;
  ops.is_screen_open = [] { return g_texture != nullptr; };
  ops.is_screen_accelerated = &IsAccelerated;
  ops.set_screen_palette = &SetPalette;
  ops.present_screen = &Present;
  ops.list_display_sizes = &Sizes;
  ops.desktop_color_bits = &DesktopColorBits;
}

}  // namespace sdl_backend

std::vector<uint32_t> ReadBackScreen(int& width, int& height) {
  using namespace sdl_backend;
  width = height = 0;
  std::vector<uint32_t> pixels;
  if (!g_renderer || SDL_GetRendererOutputSize(g_renderer, &width, &height) != 0) return pixels;
  pixels.resize(static_cast<size_t>(width) * height);
  // The whole output, not the logical viewport.
  SDL_RenderSetLogicalSize(g_renderer, 0, 0);
  SDL_RenderSetViewport(g_renderer, nullptr);
  const bool read = SDL_RenderReadPixels(g_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
  SDL_RenderSetLogicalSize(g_renderer, g_width, g_height);
  if (!read) {
    pixels.clear();
    width = height = 0;
  }
  return pixels;
}

}  // namespace platform
