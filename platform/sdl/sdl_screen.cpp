// The SDL back-end's screen: the picture reaches the window by the cheapest
// road the desktop offers, and only what changed since the last present
// travels.
//
// Roads, chosen when the screen opens:
//   - Texture: an accelerated renderer (a real GPU) gets one streaming
//     texture in the picture's format; changed tiles are uploaded into it
//     and it is copied with nearest-pixel scaling onto the window's logical
//     size (1:1 in a window of the picture's size).
//   - Window surface: without an accelerated renderer (SDL's software
//     renderer, or an OpenGL renderer that a software rasteriser such as
//     llvmpipe draws) the renderer is dropped and the changed tiles are
//     converted straight into the window's own pixels (SDL_GetWindowSurface,
//     X11's shared-memory image, never SDL's texture framebuffer); only
//     their rectangles are sent. At the picture's size the copy is 1:1;
//     otherwise (full screen) the picture is scaled to fit by nearest pixel,
//     centred between black bars, as the renderer's logical size would.
//   A machine without a graphics device (MayHaveGraphicsDevice) takes the
//   window surface road without trying a renderer: making an OpenGL one
//   only to find the software rasteriser behind it loads the OpenGL
//   libraries and the rasteriser's compiler, most of the processor time of
//   a start before its first picture. A renderer driver named in
//   SDL_RENDER_DRIVER (other than "software") or indirect OpenGL
//   (LIBGL_ALWAYS_INDIRECT) is still tried.
// Changed tiles: each present compares the picture with a copy of the last
// one, in tiles of 32 x 32 pixels, and keeps the copy up to date. The first
// present after an open, a palette change, a new window surface (after a
// resize or a switch of mode) and an exposed window send everything. A
// present that changes nothing sends nothing. On the window surface road
// the comparing and the copy are split by bands of tile rows between the
// calling thread and a second one (SplitWork): the top bands here, the
// rest there, each on rows of its own (the surface rows a band shows are
// its own too, the map being monotonic); SDL is called here alone.
// Pointer: the renderer maps window positions to the picture's by its
// logical size; on the surface road the same mapping goes through the
// picture's place on the surface. In full screen the pointer is confined
// to the picture while the window has the focus.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/host/background_work.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_parts.h"
#include "platform/simd.h"

namespace platform {
namespace sdl_backend {
namespace {

constexpr int kDefaultBits = 32;
constexpr int kTile = 32;

SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
bool g_surfaceRoad = false;
int g_width = 0, g_height = 0;
ScreenFormat g_format = ScreenFormat::Rgb565;
// The picture as last presented (its rows packed), and whether the next
// present sends everything.
std::vector<uint8_t> g_previous;
bool g_sendAll = true;
// The window surface road: the next present sends the whole surface, the
// black bars around a scaled picture included (a new surface, an exposed
// window).
bool g_sendSurface = true;
// The 8-bit palette's entries as 0xAARRGGBB.
std::array<uint32_t, 256> g_lookup{};
// Scratch of one part of a present (one per thread): converted rows for
// the texture road's 8-bit uploads and for window surfaces that are not
// 32-bit XRGB, and the 16-bit picture row a scaled copy picks its pixels
// from, widened.
struct Scratch {
  std::vector<uint32_t> converted;
  std::vector<uint32_t> rowWide;
};
Scratch g_scratch[2];
// The second thread of a present on the window surface.
platform::SplitWork g_split;
// The window surface the picture was last drawn on, and the nearest-pixel
// maps from its columns and rows to the picture's.
SDL_Surface* g_surface = nullptr;
int g_surfaceW = 0, g_surfaceH = 0;
SDL_Rect g_area{};  // where the picture lands on the surface
std::vector<int> g_sourceX, g_sourceY;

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

// ---- Conversion to 0xAARRGGBB ----

// A 16-bit pixel as 0xAARRGGBB: each channel widened to 8 bits with its top
// bits repeated below, so that full intensity stays full.
template <bool k565>
inline uint32_t Widen16(uint32_t p) {
  const uint32_t r = k565 ? p >> 11 : (p >> 10) & 0x1F;
  const uint32_t g = k565 ? (p >> 5) & 0x3F : (p >> 5) & 0x1F;
  const uint32_t b = p & 0x1F;
  const uint32_t g8 = k565 ? (g << 2) | (g >> 4) : (g << 3) | (g >> 2);
  return 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | g8 << 8 | ((b << 3) | (b >> 2));
}

// `count` 16-bit pixels from `row` as 0xAARRGGBB, one after another; plain
// loops the compiler vectorises (a table lookup per pixel does not).
PLATFORM_VECTOR_CLONES void Widen565Row(const uint8_t* row, int count, uint32_t* out) {
  for (int i = 0; i < count; ++i) {
    uint16_t v;
    std::memcpy(&v, row + 2 * i, 2);
    out[i] = Widen16<true>(v);
  }
}

PLATFORM_VECTOR_CLONES void Widen555Row(const uint8_t* row, int count, uint32_t* out) {
  for (int i = 0; i < count; ++i) {
    uint16_t v;
    std::memcpy(&v, row + 2 * i, 2);
    out[i] = Widen16<false>(v);
  }
}

// One picture pixel (at `p`) as 0xAARRGGBB.
inline uint32_t Wide(const uint8_t* p) {
  switch (g_format) {
    case ScreenFormat::Rgb565:
    case ScreenFormat::Rgb555: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return g_format == ScreenFormat::Rgb565 ? Widen16<true>(v) : Widen16<false>(v);
    }
    case ScreenFormat::Bgr24: return 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
    case ScreenFormat::Bgra32: return 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
    case ScreenFormat::Indexed8: return g_lookup[p[0]];
  }
  return 0;
}

// `count` picture pixels from `row`, every one taken at the picture column
// `columns` names (a nearest-pixel map: nondecreasing, of one scale), into
// `out`. A 16-bit row is widened once over the columns it spans, then
// picked from; at 1:1 (the span is the count: a map of one scale that spans
// its count neither repeats nor skips a column) straight into `out`.
void WideRow(const uint8_t* row, const int* columns, int count, uint32_t* out, std::vector<uint32_t>& rowWide) {
  if (count <= 0) return;
  const int bytes = BytesPerScreenPixel(g_format);
  if (g_format == ScreenFormat::Rgb565 || g_format == ScreenFormat::Rgb555) {
    const auto widen = g_format == ScreenFormat::Rgb565 ? Widen565Row : Widen555Row;
    const int first = columns[0];
    const int span = columns[count - 1] - first + 1;
    if (span == count) {
      widen(row + first * 2, count, out);
      return;
    }
    rowWide.resize(static_cast<size_t>(span));
    widen(row + first * 2, span, rowWide.data());
    const uint32_t* wide = rowWide.data();
    for (int i = 0; i < count; ++i) out[i] = wide[columns[i] - first];
    return;
  }
  for (int i = 0; i < count; ++i) out[i] = Wide(row + columns[i] * bytes);
}

// ---- Changed tiles ----

// The number of bands of tile rows in the picture.
int Bands() { return (g_height + kTile - 1) / kTile; }

// Before the comparing: a copy of the picture's size, and whether this
// present sends everything (the flag is taken).
bool TakeSendAll() {
  const size_t size = static_cast<size_t>(g_width) * BytesPerScreenPixel(g_format) * g_height;
  if (g_previous.size() != size) {
    g_previous.assign(size, 0);
    g_sendAll = true;
  }
  return std::exchange(g_sendAll, false);
}

// Compares the bands [firstBand, endBand) of the picture with the last one
// and records their changed tiles as rectangles (runs of changed tiles
// along a band), bringing the copy up to date; with `all`, every band whole.
void ChangedRects(const uint8_t* pixels, int pitchBytes, bool all, int firstBand, int endBand,
                  std::vector<SDL_Rect>& rects) {
  rects.clear();
  const int bytes = BytesPerScreenPixel(g_format);
  const size_t rowBytes = static_cast<size_t>(g_width) * bytes;
  const int tilesAcross = (g_width + kTile - 1) / kTile;
  std::vector<uint8_t> changed(static_cast<size_t>(tilesAcross));
  for (int band = firstBand; band < endBand; ++band) {
    const int top = band * kTile;
    const int bottom = std::min(top + kTile, g_height);
    if (all) {
      for (int y = top; y < bottom; ++y)
        std::memcpy(g_previous.data() + rowBytes * y, pixels + static_cast<ptrdiff_t>(pitchBytes) * y, rowBytes);
      rects.push_back({0, top, g_width, bottom - top});
      continue;
    }
    std::fill(changed.begin(), changed.end(), 0);
    for (int y = top; y < bottom; ++y) {
      const uint8_t* now = pixels + static_cast<ptrdiff_t>(pitchBytes) * y;
      uint8_t* before = g_previous.data() + rowBytes * y;
      if (std::memcmp(now, before, rowBytes) == 0) continue;
      for (int t = 0; t < tilesAcross; ++t) {
        const size_t from = static_cast<size_t>(t) * kTile * bytes;
        const size_t length = std::min(rowBytes - from, static_cast<size_t>(kTile) * bytes);
        if (std::memcmp(now + from, before + from, length) != 0) {
          std::memcpy(before + from, now + from, length);
          changed[t] = 1;
        }
      }
    }
    for (int t = 0; t < tilesAcross;) {
      if (!changed[t]) {
        ++t;
        continue;
      }
      int end = t;
      while (end < tilesAcross && changed[end]) ++end;
      const int left = t * kTile;
      rects.push_back({left, top, std::min(end * kTile, g_width) - left, bottom - top});
      t = end;
    }
  }
}

// ---- The window surface road ----

// The surface of the window now, with the picture's place and the maps set
// when it is new or has a new size (then everything is sent again, over
// black bars).
SDL_Surface* CurrentSurface() {
  SDL_Window* window = GameWindow();
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) return nullptr;
  if (surface == g_surface && surface->w == g_surfaceW && surface->h == g_surfaceH) return surface;
  g_surface = surface;
  g_surfaceW = surface->w;
  g_surfaceH = surface->h;
  if (g_surfaceW == g_width && g_surfaceH == g_height) {
    g_area = {0, 0, g_width, g_height};
  } else {
    // Fitted by the smaller scale, centred: what SDL_RenderSetLogicalSize
    // does with the renderer's output.
    const float scale = std::min(static_cast<float>(g_surfaceW) / g_width, static_cast<float>(g_surfaceH) / g_height);
    const int w = std::max(1, static_cast<int>(g_width * scale));
    const int h = std::max(1, static_cast<int>(g_height * scale));
    g_area = {(g_surfaceW - w) / 2, (g_surfaceH - h) / 2, w, h};
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  }
  g_sourceX.resize(static_cast<size_t>(g_area.w));
  g_sourceY.resize(static_cast<size_t>(g_area.h));
  // Each surface pixel shows the picture pixel under its centre, as a
  // renderer's nearest-pixel scaling does.
  for (int x = 0; x < g_area.w; ++x)
    g_sourceX[x] = static_cast<int>((2 * static_cast<int64_t>(x) + 1) * g_width / (2 * static_cast<int64_t>(g_area.w)));
  for (int y = 0; y < g_area.h; ++y)
    g_sourceY[y] = static_cast<int>((2 * static_cast<int64_t>(y) + 1) * g_height / (2 * static_cast<int64_t>(g_area.h)));
  g_sendAll = true;
  g_sendSurface = true;
  return surface;
}

bool IsXrgb(const SDL_PixelFormat* format) {
  return format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 && format->Gmask == 0xFF00 &&
         format->Bmask == 0xFF;
}

// The first surface column (row) whose picture column (row) is at least
// `source`.
int FirstAtOrAfter(const std::vector<int>& map, int source) {
  return static_cast<int>(std::lower_bound(map.begin(), map.end(), source) - map.begin());
}

// One part of a present on the surface: the bands [firstBand, endBand)
// compared, their changed tiles drawn on the surface, and the surface's
// rectangles that changed added to `sent`.
void PresentBands(SDL_Surface* surface, const uint8_t* pixels, int pitchBytes, bool all, int firstBand, int endBand,
                  Scratch& scratch, std::vector<SDL_Rect>& sent) {
  std::vector<SDL_Rect> changed;
  ChangedRects(pixels, pitchBytes, all, firstBand, endBand, changed);
  const bool xrgb = IsXrgb(surface->format);
  for (const SDL_Rect& rect : changed) {
    // The surface's columns and rows that show the rectangle.
    const int x0 = FirstAtOrAfter(g_sourceX, rect.x), x1 = FirstAtOrAfter(g_sourceX, rect.x + rect.w);
    const int y0 = FirstAtOrAfter(g_sourceY, rect.y), y1 = FirstAtOrAfter(g_sourceY, rect.y + rect.h);
    if (x1 <= x0 || y1 <= y0) continue;
    const int count = x1 - x0;
    if (!xrgb) scratch.converted.resize(static_cast<size_t>(count));
    const size_t rowBytes = static_cast<size_t>(count) * surface->format->BytesPerPixel;
    const uint8_t* above = nullptr;  // the surface row just made, and the picture row it shows
    int aboveSource = -1;
    for (int y = y0; y < y1; ++y) {
      uint8_t* target = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(surface->pitch) * (g_area.y + y) +
                        static_cast<ptrdiff_t>(g_area.x + x0) * surface->format->BytesPerPixel;
      // A picture row scaled up shows on several surface rows: made once,
      // copied below.
      if (g_sourceY[y] == aboveSource) {
        std::memcpy(target, above, rowBytes);
        above = target;
        continue;
      }
      aboveSource = g_sourceY[y];
      above = target;
      const uint8_t* row = pixels + static_cast<ptrdiff_t>(pitchBytes) * g_sourceY[y];
      if (xrgb) {
        WideRow(row, g_sourceX.data() + x0, count, reinterpret_cast<uint32_t*>(target), scratch.rowWide);
      } else {
        WideRow(row, g_sourceX.data() + x0, count, scratch.converted.data(), scratch.rowWide);
        SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_ARGB8888, scratch.converted.data(), count * 4,
                          surface->format->format, target, surface->pitch);
      }
    }
    sent.push_back({g_area.x + x0, g_area.y + y0, count, y1 - y0});
  }
}

bool PresentOnSurface(const uint8_t* pixels, int pitchBytes) {
  SDL_Surface* surface = CurrentSurface();
  if (!surface) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  const bool all = TakeSendAll();
  // The top half of the bands here, the rest on the second thread.
  const int bands = Bands(), middle = (bands + 1) / 2;
  std::vector<SDL_Rect> sent[2];
  const std::function<void(int)> part = [&](int which) {
    PresentBands(surface, pixels, pitchBytes, all, which == 0 ? 0 : middle, which == 0 ? middle : bands,
                 g_scratch[which], sent[which]);
  };
  // A surface of another format goes through SDL's converter, which is
  // left to this thread.
  if (IsXrgb(surface->format)) {
    g_split.Run(part);
  } else {
    part(0);
    part(1);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  sent[0].insert(sent[0].end(), sent[1].begin(), sent[1].end());
  if (g_sendSurface) {
    g_sendSurface = false;
    return SDL_UpdateWindowSurface(GameWindow()) == 0;
  }
  if (sent[0].empty()) return true;
  return SDL_UpdateWindowSurfaceRects(GameWindow(), sent[0].data(), static_cast<int>(sent[0].size())) == 0;
}

// ---- The texture road ----

bool PresentThroughTexture(const uint8_t* pixels, int pitchBytes) {
  std::vector<SDL_Rect> changed;
  const bool all = TakeSendAll();
  ChangedRects(pixels, pitchBytes, all, 0, Bands(), changed);
  if (changed.empty()) return true;
  const int bytes = BytesPerScreenPixel(g_format);
  for (const SDL_Rect& rect : changed) {
    const uint8_t* first = pixels + static_cast<ptrdiff_t>(pitchBytes) * rect.y + static_cast<ptrdiff_t>(rect.x) * bytes;
    if (g_format == ScreenFormat::Indexed8) {
      std::vector<uint32_t>& converted = g_scratch[0].converted;
      converted.resize(static_cast<size_t>(rect.w) * rect.h);
      for (int y = 0; y < rect.h; ++y)
        for (int x = 0; x < rect.w; ++x)
          converted[static_cast<size_t>(y) * rect.w + x] = g_lookup[first[static_cast<ptrdiff_t>(pitchBytes) * y + x]];
      if (SDL_UpdateTexture(g_texture, &rect, converted.data(), rect.w * 4) != 0) return false;
    } else if (SDL_UpdateTexture(g_texture, &rect, first, pitchBytes) != 0) {
      return false;
    }
  }
  SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_renderer);
  SDL_RenderCopy(g_renderer, g_texture, nullptr, nullptr);
  SDL_RenderPresent(g_renderer);
  return true;
}

// ---- Choosing the road ----

// Whether an OpenGL renderer's context is drawn by a software rasteriser;
// the renderer's context is current right after it is made.
bool IsSoftwareOpenGL() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  const std::string text(reinterpret_cast<const char*>(name));
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
    if (text.find(software) != std::string::npos) return true;
  return false;
}

// An accelerated renderer for the window, or null when the desktop has none.
SDL_Renderer* AcceleratedRenderer(SDL_Window* window) {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool driverAsked = driver && *driver;
  const char* indirect = std::getenv("LIBGL_ALWAYS_INDIRECT");
  const bool indirectAsked = indirect && *indirect && std::strcmp(indirect, "0") != 0;
  if (!driverAsked && !indirectAsked && !MayHaveGraphicsDevice("/dev")) return nullptr;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) return nullptr;
  SDL_RendererInfo info{};
  bool accelerated = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  if (accelerated && info.name && std::strncmp(info.name, "opengl", 6) == 0 && IsSoftwareOpenGL()) accelerated = false;
  if (!accelerated) {
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return renderer;
}

void Release() {
  if (SDL_Window* window = GameWindow()) SDL_SetWindowMouseRect(window, nullptr);
  if (g_texture) SDL_DestroyTexture(g_texture);
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  g_texture = nullptr;
  g_renderer = nullptr;
  g_surfaceRoad = false;
  g_surface = nullptr;
  g_surfaceW = g_surfaceH = 0;
  g_width = g_height = 0;
  g_previous.clear();
  g_sendAll = true;
  g_sendSurface = true;
}

bool Open(int width, int height, ScreenFormat format, bool fullScreen) {
  SDL_Window* window = GameWindow();
  if (!window) return false;
  Release();
  if (fullScreen) {
    if (!EnterFullScreen()) return false;
  } else {
    ApplyWindowedStyle(width, height);
  }
  g_width = width;
  g_height = height;
  g_format = format;
  // Asked for "software", SDL's renderer would only copy into the window
  // surface: the surface road does that directly.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool softwareAsked = driver && SDL_strcasecmp(driver, "software") == 0;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  g_renderer = softwareAsked ? nullptr : AcceleratedRenderer(window);
  if (g_renderer) {
    SDL_RenderSetLogicalSize(g_renderer, width, height);
    g_texture = SDL_CreateTexture(g_renderer, TextureFormatOf(format), SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!g_texture) {
      Release();
      return false;
    }
    SDL_SetTextureBlendMode(g_texture, SDL_BLENDMODE_NONE);
  } else {
    // The window's own pixels: X11's shared-memory image, not a texture
    // behind SDL's back.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    g_surfaceRoad = true;
    if (!CurrentSurface()) {
      Release();
      return false;
    }
  }
  ShowGameWindow();
  UpdatePointerConfinement();
  return true;
}

bool Present(const uint8_t* pixels, int pitchBytes) {
  if (g_surfaceRoad) return PresentOnSurface(pixels, pitchBytes);
  if (!g_texture) return false;
  return PresentThroughTexture(pixels, pitchBytes);
}

void SetPalette(const uint8_t* bgr) {
  for (int i = 0; i < 256; ++i)
    g_lookup[i] = 0xFF000000u | static_cast<uint32_t>(bgr[i * 3 + 2]) << 16 |
                  static_cast<uint32_t>(bgr[i * 3 + 1]) << 8 | bgr[i * 3];
  g_sendAll = true;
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
}  // namespace sdl_backend

bool MayHaveGraphicsDevice(const char* devices) {
  namespace fs = std::filesystem;
  const fs::path root(devices);
  std::error_code error;
  for (const char* node : {"nvidiactl", "nvidia0", "dxg"})
    if (fs::exists(root / node, error)) return true;
  // Any node in "dri": the names differ by driver (card0, renderD128, ...).
  // A folder that cannot be listed may hold one.
  const fs::path dri = root / "dri";
  if (!fs::is_directory(dri, error)) return false;
  fs::directory_iterator entries(dri, error);
  return error || entries != fs::directory_iterator();
}

namespace sdl_backend {

void MarkScreenExposed() {
  g_sendAll = true;
  g_sendSurface = true;
}

void PresentAgain() {
  if (g_previous.empty() || (!g_texture && !g_surfaceRoad)) return;
  // The copy of the last picture is brought up to date by each present:
  // it is presented from a copy of its own.
  const std::vector<uint8_t> picture = g_previous;
  MarkScreenExposed();
  Present(picture.data(), g_width * BytesPerScreenPixel(g_format));
}

bool PictureSize(int* width, int* height) {
  if (!g_texture && !g_surfaceRoad) return false;
  *width = g_width;
  *height = g_height;
  return true;
}

void UpdatePointerConfinement() {
  SDL_Window* window = GameWindow();
  if (!window) return;
  if ((!g_renderer && !g_surfaceRoad) || !IsFullScreenWindow()) {
    SDL_SetWindowMouseRect(window, nullptr);
    return;
  }
  if (g_surfaceRoad) {
    // The picture's place on the window's surface, brought up to date.
    if (!CurrentSurface()) return;
    SDL_SetWindowMouseRect(window, &g_area);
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

void WindowToPicture(int* x, int* y) {
  if (!g_surfaceRoad || g_area.w <= 0 || g_area.h <= 0) return;
  // The picture pixel under the window pixel, as the surface shows it.
  *x = static_cast<int>(std::floor((*x - g_area.x) * static_cast<double>(g_width) / g_area.w));
  *y = static_cast<int>(std::floor((*y - g_area.y) * static_cast<double>(g_height) / g_area.h));
}

void PictureToWindow(int* x, int* y) {
  if (!g_surfaceRoad || g_width <= 0 || g_height <= 0) return;
  // The centre of the picture pixel on the surface.
  *x = g_area.x + static_cast<int>((2 * static_cast<int64_t>(*x) + 1) * g_area.w / (2 * static_cast<int64_t>(g_width)));
  *y = g_area.y + static_cast<int>((2 * static_cast<int64_t>(*y) + 1) * g_area.h / (2 * static_cast<int64_t>(g_height)));
}

void FillScreenOps(BackendOps& ops) {
  ops.open_screen = &Open;
  ops.close_screen = &Release;
  ops.is_screen_open = [] { return g_texture != nullptr || g_surfaceRoad; };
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
  if (g_surfaceRoad) {
    SDL_Window* window = GameWindow();
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return pixels;
    width = surface->w;
    height = surface->h;
    pixels.resize(static_cast<size_t>(width) * height);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const bool read = SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                                        SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!read) {
      pixels.clear();
      width = height = 0;
    }
    return pixels;
  }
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
