// "Normal" onto a 16-bit 800x600 frame against its peers.
//
// - Whole-frame copy 16 -> 16 through CFrame::Blit (clip, routine look-up,
//   the row copies) against memcpy of the same rows and SDL_BlitSurface
//   RGB565 -> RGB565.
// - A 32x32 sprite copy against the same two: the difference to the raw
//   row copies is the fixed cost per call.
// - The 16-bit opacity blend (opacity 0.5) against SDL's surface alpha
//   modulation blit and pixman's OVER with a solid 50 % mask, frame and
//   sprite sizes.
// Each engine benchmark checks its pixels once against the plain rule before
// it is timed.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/support/ratios.h"
#include "blit/blit_types.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/blend565.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"

namespace {

// Times 16-bit pixels going onto a frame by three routes: the engine's shared blit type, plain row
// copies, and SDL or pixman working directly on the same kind of buffers. Each benchmark function
// builds its own pair of seeded frames, so the contenders start from equal pixels at the same
// place. The size handed down by the BM_ wrappers is 0 for a whole frame, otherwise the side of a
// square sprite. On the engine's route the opacity must be set before the pixel check, because the
// check takes its blend weight from the type.
constexpr int32_t kFrameW = 800, kFrameH = 600, kSprite = 32;
constexpr int32_t kSpriteX = 301, kSpriteY = 207;  // an odd column: unaligned rows

// The static's initialiser runs once per process, at the first call, and sets up the tables and
// the types before it asks the list for one. Callers share the one object, so an opacity set on it
// stays until somebody sets another.
BlitType& Normal() {
  static BlitType* type = [] {
    InitColorTables("Palettes", "GamePalette");
    SetUpBlitTypes();
    return GetBlitTypeList().GetValue(kBlitTypeNormal);
  }();
  return *type;
}

void Randomise(CFrame& frame, uint32_t seed) {
  std::mt19937 random(seed);
  uint8_t* p = frame.GetPixels();
  // Counts two bytes a pixel with no gap between rows, so this suits 16-bit frames only: 800x600
  // gives 960,000 bytes.
  const size_t bytes = static_cast<size_t>(frame.GetWidth()) * frame.GetHeight() * 2;
  for (size_t i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(random());
}

struct Frames {
  CFrame source, target;
  // The two fixed seeds differ, so source and target hold different pixels, yet the same ones on
  // each run.
  explicit Frames(int32_t sourceSize) {
    source.Create(sourceSize == 0 ? kFrameW : sourceSize, sourceSize == 0 ? kFrameH : sourceSize, 16);
    target.Create(kFrameW, kFrameH, 16);
    Randomise(source, 1);
    Randomise(target, 2);
  }
  // The source's width alone tells a whole frame from a sprite. A 32-pixel sprite covers columns
  // 301 to 332 and rows 207 to 238, wholly inside the target.
  int32_t X() const { return source.GetWidth() == kFrameW ? 0 : kSpriteX; }
  int32_t Y() const { return source.GetWidth() == kFrameW ? 0 : kSpriteY; }
  // y counts from the top of the drawn area, not of the frame. For a sprite's row 0 this is pixel
  // 207 * 800 + 301 = 165,901, or byte 331,802, which is not a multiple of four.
  uint16_t* TargetRow(int32_t y) { return reinterpret_cast<uint16_t*>(target.GetPixels()) + (Y() + y) * kFrameW + X(); }
  const uint16_t* SourceRow(int32_t y) const {
    return reinterpret_cast<const uint16_t*>(source.GetPixels()) + y * source.GetWidth();
  }
  bool Draw(BlitType& type) {
    Rect s{0, 0, source.GetWidth(), source.GetHeight()};
    // Right and bottom are exclusive: a sprite's target runs from 301 to 333 across, matching the
    // source's 0 to 32.
    Rect t{X(), Y(), X() + source.GetWidth(), Y() + source.GetHeight()};
    return target.Blit(source, &s, &t, &type);
  }
};

// One blit checked against the plain rule (weight 0: copy).
bool CheckOnce(Frames& f, BlitType& type, uint32_t weight) {
  // The expected pixels must be worked out before the draw, because a blend reads the target's old
  // pixels and the draw overwrites them. Only the drawn rectangle is compared afterwards, in the
  // same row-by-row order that i steps through.
  std::vector<uint16_t> expected;
  for (int32_t y = 0; y < f.source.GetHeight(); ++y)
    for (int32_t x = 0; x < f.source.GetWidth(); ++x)
      expected.push_back(weight ? Blend565(f.SourceRow(y)[x], f.TargetRow(y)[x], weight) : f.SourceRow(y)[x]);
  f.Draw(type);
  size_t i = 0;
  for (int32_t y = 0; y < f.source.GetHeight(); ++y)
    for (int32_t x = 0; x < f.source.GetWidth(); ++x)
      if (f.TargetRow(y)[x] != expected[i++]) return false;
  return true;
}

void EngineBlit(benchmark::State& state, int32_t size, float opacity) {
  BlitType& type = Normal();
  Frames f(size);
  type.SetOpacity(opacity);
  // The exact float comparison works because the wrappers pass the literal 1.0f. Any other opacity
  // uses the type's own alpha as the weight, so the rule and the blit blend by the same amount.
  if (!CheckOnce(f, type, opacity == 1.0f ? 0 : static_cast<uint32_t>(type.GetAlpha()))) {
    state.SkipWithError("pixels differ from the plain rule");
    return;
  }
  for (auto _ : state) {
    f.Draw(type);
    // Makes the compiler treat the written pixels as observed, so the stores can't be dropped
    // between iterations.
    benchmark::ClobberMemory();
  }
  // The type outlives this benchmark, so it goes back to full opacity here.
  type.SetOpacity(1.0f);
  state.SetItemsProcessed(state.iterations() * f.source.GetWidth() * f.source.GetHeight());
}

void MemcpyRows(benchmark::State& state, int32_t size) {
  Frames f(size);
  const auto bytes = static_cast<size_t>(f.source.GetWidth()) * 2;
  for (auto _ : state) {
    // Row by row, since a sprite's 64-byte rows lie 1,600 bytes apart in the target.
    for (int32_t y = 0; y < f.source.GetHeight(); ++y) std::memcpy(f.TargetRow(y), f.SourceRow(y), bytes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * f.source.GetWidth() * f.source.GetHeight());
}

// The surface borrows the frame's pixels without copying them. The frame must outlive it, and
// SDL_FreeSurface leaves the pixels alone.
SDL_Surface* Surface(CFrame& frame) {
  return SDL_CreateRGBSurfaceWithFormatFrom(frame.GetPixels(), frame.GetWidth(), frame.GetHeight(), 16,
                                            frame.GetWidth() * 2, SDL_PIXELFORMAT_RGB565);
}

void SdlBlit(benchmark::State& state, int32_t size, bool alphaMod) {
  Frames f(size);
  SDL_Surface* source = Surface(f.source);
  SDL_Surface* target = Surface(f.target);
  if (alphaMod) {
    // The alpha modulation takes effect only in a blending mode; 128 of 255 is about 50.2 %.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(source, 128);
  } else {
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  }
  for (auto _ : state) {
    // Built anew each time because SDL_BlitSurface writes the clipped rectangle back into it. Its
    // width and height are ignored on input.
    SDL_Rect at{f.X(), f.Y(), 0, 0};
    SDL_BlitSurface(source, nullptr, target, &at);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(source);
  SDL_FreeSurface(target);
  state.SetItemsProcessed(state.iterations() * f.source.GetWidth() * f.source.GetHeight());
}

// pixman takes the stride in bytes and needs a multiple of four: 1,600 for the frame and 64 for
// the sprite both qualify. The pixels stay owned by the frame.
pixman_image_t* PixmanImage(CFrame& frame) {
  return pixman_image_create_bits(PIXMAN_r5g6b5, frame.GetWidth(), frame.GetHeight(),
                                  reinterpret_cast<uint32_t*>(frame.GetPixels()), frame.GetWidth() * 2);
}

void PixmanOver(benchmark::State& state, int32_t size) {
  Frames f(size);
  pixman_image_t* source = PixmanImage(f.source);
  pixman_image_t* target = PixmanImage(f.target);
  // Only the mask's alpha counts here. 0x8080 of 0xFFFF equals 128 / 255 exactly, the same share
  // as SDL's alpha modulation.
  const pixman_color_t half{0, 0, 0, 0x8080};
  pixman_image_t* mask = pixman_image_create_solid_fill(&half);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, mask, target, 0, 0, 0, 0, f.X(), f.Y(), f.source.GetWidth(),
                             f.source.GetHeight());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(mask);
  pixman_image_unref(source);
  pixman_image_unref(target);
  state.SetItemsProcessed(state.iterations() * f.source.GetWidth() * f.source.GetHeight());
}

// ---- Copies ----
void BM_NormalCopyFrame(benchmark::State& state) { EngineBlit(state, 0, 1.0f); }
void BM_MemcpyRowsFrame(benchmark::State& state) { MemcpyRows(state, 0); }
void BM_SdlCopyFrame(benchmark::State& state) { SdlBlit(state, 0, false); }
void BM_NormalCopySprite(benchmark::State& state) { EngineBlit(state, kSprite, 1.0f); }
void BM_MemcpyRowsSprite(benchmark::State& state) { MemcpyRows(state, kSprite); }
void BM_SdlCopySprite(benchmark::State& state) { SdlBlit(state, kSprite, false); }
BENCHMARK(BM_NormalCopyFrame);
BENCHMARK(BM_MemcpyRowsFrame);
BENCHMARK(BM_SdlCopyFrame);
BENCHMARK(BM_NormalCopySprite);
BENCHMARK(BM_MemcpyRowsSprite);
BENCHMARK(BM_SdlCopySprite);
// In each pair the engine's benchmark comes first and its peer second, both at the same size.
BENCH_RATIO(BM_NormalCopyFrame, BM_MemcpyRowsFrame);
BENCH_RATIO(BM_NormalCopyFrame, BM_SdlCopyFrame);
BENCH_RATIO(BM_NormalCopySprite, BM_MemcpyRowsSprite);
BENCH_RATIO(BM_NormalCopySprite, BM_SdlCopySprite);

// ---- Opacity blends ----
void BM_NormalOpacityFrame(benchmark::State& state) { EngineBlit(state, 0, 0.5f); }
void BM_SdlAlphaModFrame(benchmark::State& state) { SdlBlit(state, 0, true); }
void BM_PixmanOverFrame(benchmark::State& state) { PixmanOver(state, 0); }
void BM_NormalOpacitySprite(benchmark::State& state) { EngineBlit(state, kSprite, 0.5f); }
void BM_SdlAlphaModSprite(benchmark::State& state) { SdlBlit(state, kSprite, true); }
void BM_PixmanOverSprite(benchmark::State& state) { PixmanOver(state, kSprite); }
BENCHMARK(BM_NormalOpacityFrame);
BENCHMARK(BM_SdlAlphaModFrame);
BENCHMARK(BM_PixmanOverFrame);
BENCHMARK(BM_NormalOpacitySprite);
BENCHMARK(BM_SdlAlphaModSprite);
BENCHMARK(BM_PixmanOverSprite);
BENCH_RATIO(BM_NormalOpacityFrame, BM_SdlAlphaModFrame);
BENCH_RATIO(BM_NormalOpacityFrame, BM_PixmanOverFrame);
BENCH_RATIO(BM_NormalOpacitySprite, BM_SdlAlphaModSprite);
BENCH_RATIO(BM_NormalOpacitySprite, BM_PixmanOverSprite);

}  // namespace
