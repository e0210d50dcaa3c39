// Run-length sprites onto a 16-bit 800x600 frame against their peers.
//
// - A 32x32 soft-edged ball and a 64x32 brick with clear corners, coded as
//   the game codes them (alpha coding, then 5-6-5), drawn by "Normal" at
//   opacity 1.0 and 0.5, whole (inside the frame) and clipped (cut by the
//   frame's left edge). A 32x32 glow whose every pixel is partial (all of
//   it in the translucent layer, in runs of a whole row) is the worst case
//   for the blend.
// - Peers, same images: SDL2 blitting the ARGB8888 image with SDL_RLEACCEL
//   and blending onto an RGB565 surface (alpha-modulated to 128 for 0.5);
//   for the opaque brick also an RGB565 colour-key RLE surface; pixman OVER
//   of a8r8g8b8 onto r5g6b5 (with a solid 50 % mask for 0.5).
// - Goals (time ratios against SDL): the ball at most 0.8 whole and 1.0
//   clipped against its RLE alpha blit, the brick at most 1.0 whole and
//   clipped against its colour-key RLE blit. The glow has no goal of its
//   own; it shows the blend's own speed.
// Each engine benchmark checks its pixels once against the per-run
// reference before it is timed.
// Where the time goes at opacity 1.0: the frames draw from their drawing
// plans (blit/rle_drawing/rle_plan.h), made at the check's blit. Counted
// with callgrind, a brick blit takes about 1,900 instructions: some 400
// before its first row (clip, routine look-up, the plan's check against the
// frame), the rest its 13 strips of 84 rows in all. A ball blit takes about
// 7,000: 17 strips of one to four rows, and 52 short translucent runs
// blended two at a time in sixteen lanes. SDL's colour-key brick takes
// about 2,600.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench/support/ratios.h"
#include "blit/blit_types.h"
#include "blit/spans/span16.h"
#include "blit/spans/span16_mmx.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/rle/rle_coder.h"
#include "platform/host/cpu.h"
#include "tests/blit/rle_drawing/coded_frames.h"

namespace {

constexpr int32_t kFrameW = 800, kFrameH = 600;
constexpr int32_t kX = 301, kY = 207;  // an odd column: unaligned rows
constexpr int32_t kClipX = -7;         // the clipped placement: seven columns cut

BlitType& Normal() {
  static BlitType* type = [] {
    InitColorTables("Palettes", "GamePalette");
    SetUpBlitTypes();
    return GetBlitTypeList().GetValue(kBlitTypeNormal);
  }();
  return *type;
}

// The 32-bit image (blue, green, red, alpha = ARGB8888 in memory).
void MakeBall(CFrame& frame) {
  frame.Create(32, 32, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const double d = std::hypot(x - 15.5, y - 15.5);
      const double a = std::clamp((15.5 - d) * 85.0, 0.0, 255.0);
      uint8_t* p = frame.GetPixels() + 4 * (y * 32 + x);
      p[0] = static_cast<uint8_t>(60 + 5 * y);
      p[1] = static_cast<uint8_t>(40 + 6 * x);
      p[2] = static_cast<uint8_t>(200 - 3 * (x + y));
      p[3] = static_cast<uint8_t>(std::lround(a));
    }
}

void MakeBrick(CFrame& frame) {
  frame.Create(64, 32, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const int32_t cx = x < 4 ? 4 - x : x > 59 ? x - 59 : 0, cy = y < 4 ? 4 - y : y > 27 ? y - 27 : 0;
      const bool clear = cx * cx + cy * cy > 16;
      uint8_t* p = frame.GetPixels() + 4 * (y * 64 + x);
      const bool edge = x < 3 || x > 60 || y < 3 || y > 28;
      p[0] = static_cast<uint8_t>(edge ? 40 : 30 + (y / 4) * 8);
      p[1] = static_cast<uint8_t>(edge ? 60 : 90 + (y / 4) * 10);
      p[2] = static_cast<uint8_t>(edge ? 120 : 200 - (y / 4) * 6);
      p[3] = clear ? 0 : 255;
    }
}

// Every pixel partial (alpha 6 to 250), brightest at the middle.
void MakeGlow(CFrame& frame) {
  frame.Create(32, 32, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const double d = std::hypot(x - 15.5, y - 15.5);
      uint8_t* p = frame.GetPixels() + 4 * (y * 32 + x);
      p[0] = static_cast<uint8_t>(90 + 4 * x);
      p[1] = static_cast<uint8_t>(220 - 3 * y);
      p[2] = static_cast<uint8_t>(250 - 2 * (x + y));
      p[3] = static_cast<uint8_t>(std::clamp(250.0 - d * 11.0, 6.0, 250.0));
    }
}

enum class Shape { kBall, kBrick, kGlow };

void MakeShape(CFrame& frame, Shape shape) {
  if (shape == Shape::kBall) MakeBall(frame);
  else if (shape == Shape::kBrick) MakeBrick(frame);
  else MakeGlow(frame);
}

struct Scene {
  CFrame image;   // 32-bit
  CFrame coded;   // 16-bit, kind 4
  CFrame target;  // 16-bit
  int32_t x;
  explicit Scene(Shape shape, bool clipped) : x(clipped ? kClipX : kX) {
    MakeShape(image, shape);
    MakeShape(coded, shape);
    EncodeRunLengthFrame(coded, kRleAlphaCoding, 16, false);
    ConvertFrameTo16Bit(coded, false);
    target.Create(kFrameW, kFrameH, 16);
    std::mt19937 random(3);
    for (int32_t i = 0; i < kFrameW * kFrameH * 2; ++i) target.GetPixels()[i] = static_cast<uint8_t>(random());
  }
  int32_t W() const { return image.GetWidth(); }
  int32_t H() const { return image.GetHeight(); }
  void Draw(BlitType& type) {
    Rect s{0, 0, W(), H()}, t{x, kY, x + W(), kY + H()};
    target.Blit(coded, &s, &t, &type);
  }
};

// The engine's pixels against the per-run reference with the tables the
// registered routine uses.
bool CheckOnce(Scene& scene, BlitType& type) {
  using namespace coded_frames;
  const bool mmx = platform::GetCPUInfo().IsMMXUsable();
  CFrame expected;
  expected.Create(kFrameW, kFrameH, 16);
  std::memcpy(expected.GetPixels(), scene.target.GetPixels(), static_cast<size_t>(kFrameW) * kFrameH * 2);
  Rect s{0, 0, scene.W(), scene.H()}, t{scene.x, kY, scene.x + scene.W(), kY + scene.H()};
  scene.target.Blit(scene.coded, &s, &t, &type);
  const CFrame& c = scene.coded;
  if (type.IsOpaque()) {
    ReferenceStream(c, c.GetPixels(), c.GetRowOffsets(), nullptr, nullptr, Span16Copy, Span16Fill, expected, s, t, 2,
                    2);
    ReferenceStream(c, c.GetStream4(), c.GetStream4RowOffsets(), c.GetStream3(), c.GetStream3RowOffsets(),
                    mmx ? Span16AlphaCopyMMX : Span16AlphaCopy, mmx ? Span16AlphaFillMMX : Span16AlphaFill, expected,
                    s, t, 2, 2);
  } else {
    CurrentOpacityRow = ScaledProductTable[type.GetAlpha()];
    ReferenceStream(c, c.GetPixels(), c.GetRowOffsets(), nullptr, nullptr,
                    mmx ? Span16OpacityCopyMMX : Span16OpacityCopy, mmx ? Span16OpacityFillMMX : Span16OpacityFill,
                    expected, s, t, 2, 2);
    ReferenceStream(c, c.GetStream4(), c.GetStream4RowOffsets(), c.GetStream3(), c.GetStream3RowOffsets(),
                    mmx ? Span16AlphaOpacityCopyMMX : Span16AlphaOpacityCopy,
                    mmx ? Span16AlphaOpacityFillMMX : Span16AlphaOpacityFill, expected, s, t, 2, 2);
  }
  return std::memcmp(expected.GetPixels(), scene.target.GetPixels(), static_cast<size_t>(kFrameW) * kFrameH * 2) == 0;
}

void Engine(benchmark::State& state, Shape shape, bool clipped, float opacity) {
  BlitType& type = Normal();
  Scene scene(shape, clipped);
  type.SetOpacity(opacity);
  if (!CheckOnce(scene, type)) {
    type.SetOpacity(1.0f);
    state.SkipWithError("pixels differ from the reference");
    return;
  }
  for (auto _ : state) {
    scene.Draw(type);
    benchmark::ClobberMemory();
  }
  type.SetOpacity(1.0f);
  state.SetItemsProcessed(state.iterations() * scene.W() * scene.H());
}

SDL_Surface* TargetSurface(CFrame& frame) {
  return SDL_CreateRGBSurfaceWithFormatFrom(frame.GetPixels(), kFrameW, kFrameH, 16, kFrameW * 2,
                                            SDL_PIXELFORMAT_RGB565);
}

// SDL: the ARGB8888 image with RLE acceleration and blending, or (colourKey)
// the image as RGB565 with colour key 0 and RLE.
void Sdl(benchmark::State& state, Shape shape, bool clipped, float opacity, bool colourKey) {
  Scene scene(shape, clipped);
  SDL_Surface* target = TargetSurface(scene.target);
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(scene.image.GetPixels(), scene.W(), scene.H(), 32,
                                                          scene.W() * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* source = image;
  SDL_Surface* converted = nullptr;
  if (colourKey) {
    converted = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB565, 0);
    // Clear pixels become the key 0.
    for (int32_t y = 0; y < scene.H(); ++y)
      for (int32_t x = 0; x < scene.W(); ++x)
        if (scene.image.GetPixels()[4 * (y * scene.W() + x) + 3] == 0)
          static_cast<uint16_t*>(converted->pixels)[y * converted->pitch / 2 + x] = 0;
    SDL_SetColorKey(converted, SDL_TRUE, 0);
    source = converted;
  } else {
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
    if (opacity != 1.0f) SDL_SetSurfaceAlphaMod(source, static_cast<uint8_t>(std::lround(opacity * 255)));
  }
  SDL_SetSurfaceRLE(source, 1);
  for (auto _ : state) {
    SDL_Rect at{scene.x, kY, 0, 0};
    SDL_BlitSurface(source, nullptr, target, &at);
    benchmark::ClobberMemory();
  }
  if (converted) SDL_FreeSurface(converted);
  SDL_FreeSurface(image);
  SDL_FreeSurface(target);
  state.SetItemsProcessed(state.iterations() * scene.W() * scene.H());
}

void Pixman(benchmark::State& state, Shape shape, bool clipped, float opacity) {
  Scene scene(shape, clipped);
  // pixman's a8r8g8b8 holds premultiplied colours.
  for (int32_t i = 0; i < scene.W() * scene.H(); ++i) {
    uint8_t* p = scene.image.GetPixels() + 4 * i;
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((p[k] * p[3] + 127) / 255);
  }
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, scene.W(), scene.H(),
                                                    reinterpret_cast<uint32_t*>(scene.image.GetPixels()),
                                                    scene.W() * 4);
  pixman_image_t* target = pixman_image_create_bits(
      PIXMAN_r5g6b5, kFrameW, kFrameH, reinterpret_cast<uint32_t*>(scene.target.GetPixels()), kFrameW * 2);
  const pixman_color_t half{0, 0, 0, static_cast<uint16_t>(opacity * 0xFFFF)};
  pixman_image_t* mask = opacity == 1.0f ? nullptr : pixman_image_create_solid_fill(&half);
  const int32_t sx = scene.x < 0 ? -scene.x : 0;
  const int32_t dx = scene.x < 0 ? 0 : scene.x;
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, mask, target, sx, 0, 0, 0, dx, kY, scene.W() - sx, scene.H());
    benchmark::ClobberMemory();
  }
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(source);
  pixman_image_unref(target);
  state.SetItemsProcessed(state.iterations() * scene.W() * scene.H());
}

// ---- The ball (translucent edges) ----
void BM_RleBall(benchmark::State& s) { Engine(s, Shape::kBall, false, 1.0f); }
void BM_SdlRleAlphaBall(benchmark::State& s) { Sdl(s, Shape::kBall, false, 1.0f, false); }
void BM_PixmanOverBall(benchmark::State& s) { Pixman(s, Shape::kBall, false, 1.0f); }
void BM_RleBallClipped(benchmark::State& s) { Engine(s, Shape::kBall, true, 1.0f); }
void BM_SdlRleAlphaBallClipped(benchmark::State& s) { Sdl(s, Shape::kBall, true, 1.0f, false); }
void BM_PixmanOverBallClipped(benchmark::State& s) { Pixman(s, Shape::kBall, true, 1.0f); }
void BM_RleBallHalf(benchmark::State& s) { Engine(s, Shape::kBall, false, 0.5f); }
void BM_SdlRleAlphaBallHalf(benchmark::State& s) { Sdl(s, Shape::kBall, false, 0.5f, false); }
void BM_PixmanOverBallHalf(benchmark::State& s) { Pixman(s, Shape::kBall, false, 0.5f); }
void BM_RleBallHalfClipped(benchmark::State& s) { Engine(s, Shape::kBall, true, 0.5f); }
void BM_SdlRleAlphaBallHalfClipped(benchmark::State& s) { Sdl(s, Shape::kBall, true, 0.5f, false); }
void BM_PixmanOverBallHalfClipped(benchmark::State& s) { Pixman(s, Shape::kBall, true, 0.5f); }
BENCHMARK(BM_RleBall);
BENCHMARK(BM_SdlRleAlphaBall);
BENCHMARK(BM_PixmanOverBall);
BENCHMARK(BM_RleBallClipped);
BENCHMARK(BM_SdlRleAlphaBallClipped);
BENCHMARK(BM_PixmanOverBallClipped);
BENCHMARK(BM_RleBallHalf);
BENCHMARK(BM_SdlRleAlphaBallHalf);
BENCHMARK(BM_PixmanOverBallHalf);
BENCHMARK(BM_RleBallHalfClipped);
BENCHMARK(BM_SdlRleAlphaBallHalfClipped);
BENCHMARK(BM_PixmanOverBallHalfClipped);
BENCH_RATIO(BM_RleBall, BM_SdlRleAlphaBall);
BENCH_RATIO(BM_RleBall, BM_PixmanOverBall);
BENCH_RATIO(BM_RleBallClipped, BM_SdlRleAlphaBallClipped);
BENCH_RATIO(BM_RleBallClipped, BM_PixmanOverBallClipped);
BENCH_RATIO(BM_RleBallHalf, BM_SdlRleAlphaBallHalf);
BENCH_RATIO(BM_RleBallHalf, BM_PixmanOverBallHalf);
BENCH_RATIO(BM_RleBallHalfClipped, BM_SdlRleAlphaBallHalfClipped);
BENCH_RATIO(BM_RleBallHalfClipped, BM_PixmanOverBallHalfClipped);

// ---- The brick (opaque) ----
void BM_RleBrick(benchmark::State& s) { Engine(s, Shape::kBrick, false, 1.0f); }
void BM_SdlColourKeyRleBrick(benchmark::State& s) { Sdl(s, Shape::kBrick, false, 1.0f, true); }
void BM_SdlRleAlphaBrick(benchmark::State& s) { Sdl(s, Shape::kBrick, false, 1.0f, false); }
void BM_PixmanOverBrick(benchmark::State& s) { Pixman(s, Shape::kBrick, false, 1.0f); }
void BM_RleBrickClipped(benchmark::State& s) { Engine(s, Shape::kBrick, true, 1.0f); }
void BM_SdlColourKeyRleBrickClipped(benchmark::State& s) { Sdl(s, Shape::kBrick, true, 1.0f, true); }
void BM_RleBrickHalf(benchmark::State& s) { Engine(s, Shape::kBrick, false, 0.5f); }
void BM_SdlRleAlphaBrickHalf(benchmark::State& s) { Sdl(s, Shape::kBrick, false, 0.5f, false); }
void BM_PixmanOverBrickHalf(benchmark::State& s) { Pixman(s, Shape::kBrick, false, 0.5f); }
void BM_RleBrickHalfClipped(benchmark::State& s) { Engine(s, Shape::kBrick, true, 0.5f); }
void BM_SdlRleAlphaBrickHalfClipped(benchmark::State& s) { Sdl(s, Shape::kBrick, true, 0.5f, false); }
BENCHMARK(BM_RleBrick);
BENCHMARK(BM_SdlColourKeyRleBrick);
BENCHMARK(BM_SdlRleAlphaBrick);
BENCHMARK(BM_PixmanOverBrick);
BENCHMARK(BM_RleBrickClipped);
BENCHMARK(BM_SdlColourKeyRleBrickClipped);
BENCHMARK(BM_RleBrickHalf);
BENCHMARK(BM_SdlRleAlphaBrickHalf);
BENCHMARK(BM_PixmanOverBrickHalf);
BENCHMARK(BM_RleBrickHalfClipped);
BENCHMARK(BM_SdlRleAlphaBrickHalfClipped);
BENCH_RATIO(BM_RleBrick, BM_SdlColourKeyRleBrick);
BENCH_RATIO(BM_RleBrick, BM_SdlRleAlphaBrick);
BENCH_RATIO(BM_RleBrick, BM_PixmanOverBrick);
BENCH_RATIO(BM_RleBrickClipped, BM_SdlColourKeyRleBrickClipped);
BENCH_RATIO(BM_RleBrickHalf, BM_SdlRleAlphaBrickHalf);
BENCH_RATIO(BM_RleBrickHalf, BM_PixmanOverBrickHalf);
BENCH_RATIO(BM_RleBrickHalfClipped, BM_SdlRleAlphaBrickHalfClipped);

// ---- The glow (every pixel partial) ----
void BM_RleGlow(benchmark::State& s) { Engine(s, Shape::kGlow, false, 1.0f); }
void BM_SdlRleAlphaGlow(benchmark::State& s) { Sdl(s, Shape::kGlow, false, 1.0f, false); }
void BM_PixmanOverGlow(benchmark::State& s) { Pixman(s, Shape::kGlow, false, 1.0f); }
void BM_RleGlowClipped(benchmark::State& s) { Engine(s, Shape::kGlow, true, 1.0f); }
void BM_SdlRleAlphaGlowClipped(benchmark::State& s) { Sdl(s, Shape::kGlow, true, 1.0f, false); }
void BM_PixmanOverGlowClipped(benchmark::State& s) { Pixman(s, Shape::kGlow, true, 1.0f); }
BENCHMARK(BM_RleGlow);
BENCHMARK(BM_SdlRleAlphaGlow);
BENCHMARK(BM_PixmanOverGlow);
BENCHMARK(BM_RleGlowClipped);
BENCHMARK(BM_SdlRleAlphaGlowClipped);
BENCHMARK(BM_PixmanOverGlowClipped);
BENCH_RATIO(BM_RleGlow, BM_SdlRleAlphaGlow);
BENCH_RATIO(BM_RleGlow, BM_PixmanOverGlow);
BENCH_RATIO(BM_RleGlowClipped, BM_SdlRleAlphaGlowClipped);
BENCH_RATIO(BM_RleGlowClipped, BM_PixmanOverGlowClipped);

}  // namespace
