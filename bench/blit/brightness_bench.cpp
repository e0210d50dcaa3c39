// The screen's brightness and fade types on a whole 16-bit 800x600 frame
// against memcpy of the same rows: brighten and darken, grouped and
// single-pixel forms, at level 128. Each engine benchmark checks its pixels
// once against the per-pixel rule before it is timed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "bench/support/ratios.h"
#include "blit/brightness/brightness_blit_types.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"

namespace {

// Measures how fast whole-frame brightness changes run, with a plain copy of the same size as the
// yardstick. One template serves all four engine variants: it sets the level, draws once, compares
// the result with the per-pixel rule and only then starts the clock. The source is never written
// after it is filled, so each iteration does the same work again.
constexpr int32_t kFrameW = 800, kFrameH = 600, kLevel = 128;

struct Frames {
  CFrame source, target;
  Frames() {
    InitColorTables("Palettes", "GamePalette");
    source.Create(kFrameW, kFrameH, 16);
    // Left unfilled, since the draw covers the whole frame and the rule reads only source pixels.
    target.Create(kFrameW, kFrameH, 16);
    std::mt19937 random(1);
    for (size_t i = 0; i < static_cast<size_t>(kFrameW) * kFrameH * 2; ++i)
      source.GetPixels()[i] = static_cast<uint8_t>(random());
  }
  const uint16_t* Pixels(const CFrame& frame) const { return reinterpret_cast<const uint16_t*>(frame.GetPixels()); }
  bool Draw(BlitType& type) {
    Rect s{0, 0, kFrameW, kFrameH}, t{0, 0, kFrameW, kFrameH};
    return target.Blit(source, &s, &t, &type);
  }
};

// Rule is the per-pixel function that belongs to Type, so the two must be changed together.
// Grouped and single-pixel forms are held to the same rule and therefore must give identical
// pixels.
template <typename Type, uint16_t (*Rule)(uint32_t, const BrightnessOffsets&)>
void EngineFrame(benchmark::State& state, bool grouped) {
  Type type(grouped);
  // Must come before the draw and the check, which both depend on the level. The type is local, so
  // the level doesn't leak into other benchmarks.
  type.SetLevel(kLevel);
  Frames f;
  f.Draw(type);
  for (size_t i = 0; i < static_cast<size_t>(kFrameW) * kFrameH; ++i)
    if (f.Pixels(f.target)[i] != Rule(f.Pixels(f.source)[i], type.GetOffsets())) {
      state.SkipWithError("pixels differ from the per-pixel rule");
      return;
    }
  for (auto _ : state) {
    f.Draw(type);
    benchmark::ClobberMemory();
  }
  // Counts pixels, 480,000 per iteration, as the memcpy benchmark does, so the rates compare
  // directly.
  state.SetItemsProcessed(state.iterations() * kFrameW * kFrameH);
}

void BM_BrightenFrameGrouped(benchmark::State& state) { EngineFrame<BrightenBlitType, Bright565>(state, true); }
void BM_BrightenFramePlain(benchmark::State& state) { EngineFrame<BrightenBlitType, Bright565>(state, false); }
void BM_DarkenFrameGrouped(benchmark::State& state) { EngineFrame<DarkenBlitType, Dark565>(state, true); }
void BM_DarkenFramePlain(benchmark::State& state) { EngineFrame<DarkenBlitType, Dark565>(state, false); }

void BM_MemcpyRowsFrame(benchmark::State& state) {
  Frames f;
  for (auto _ : state) {
    // 600 copies of 1,600 bytes each.
    for (int32_t y = 0; y < kFrameH; ++y)
      std::memcpy(f.target.GetPixels() + static_cast<size_t>(y) * kFrameW * 2,
                  f.source.GetPixels() + static_cast<size_t>(y) * kFrameW * 2, kFrameW * 2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrameW * kFrameH);
}

BENCHMARK(BM_BrightenFrameGrouped);
BENCHMARK(BM_BrightenFramePlain);
BENCHMARK(BM_DarkenFrameGrouped);
BENCHMARK(BM_DarkenFramePlain);
BENCHMARK(BM_MemcpyRowsFrame);
BENCH_RATIO(BM_BrightenFrameGrouped, BM_MemcpyRowsFrame);
BENCH_RATIO(BM_BrightenFramePlain, BM_MemcpyRowsFrame);
BENCH_RATIO(BM_DarkenFrameGrouped, BM_MemcpyRowsFrame);
BENCH_RATIO(BM_DarkenFramePlain, BM_MemcpyRowsFrame);

}  // namespace
