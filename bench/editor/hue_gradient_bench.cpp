// The colour picker's 256 x 128 hue gradient, filled again on every move of
// its lightness slider: the row writer against one HSLToRGB and PlotPixel
// per pixel, at 32 and 16 bits. Each row-writer benchmark checks its bytes
// once against the per-pixel fill before it is timed.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/support/ratios.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "ui/controls/colour_picker.h"

namespace {

constexpr int32_t kWidth = 256, kHeight = 128;
constexpr float kLightness = 0.375f;

void RowWriter(benchmark::State& state, int32_t depth) {
  InitColorTables("Palettes", "GamePalette");
  CFrame rows, pixels;
  rows.Create(kWidth, kHeight, depth);
  pixels.Create(kWidth, kHeight, depth);
  FillHueGradient(rows, kLightness);
  FillHueGradientByPixel(pixels, kLightness);
  if (std::memcmp(rows.GetPixels(), pixels.GetPixels(), static_cast<size_t>(kWidth) * kHeight * depth / 8) != 0) {
    state.SkipWithError("pixels differ from the per-pixel fill");
    return;
  }
  for (auto _ : state) {
    FillHueGradient(rows, kLightness);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void ByPixel(benchmark::State& state, int32_t depth) {
  InitColorTables("Palettes", "GamePalette");
  CFrame pixels;
  pixels.Create(kWidth, kHeight, depth);
  for (auto _ : state) {
    FillHueGradientByPixel(pixels, kLightness);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_HueGradientRows32(benchmark::State& state) { RowWriter(state, 32); }
void BM_HueGradientByPixel32(benchmark::State& state) { ByPixel(state, 32); }
void BM_HueGradientRows16(benchmark::State& state) { RowWriter(state, 16); }
void BM_HueGradientByPixel16(benchmark::State& state) { ByPixel(state, 16); }

BENCHMARK(BM_HueGradientRows32);
BENCHMARK(BM_HueGradientByPixel32);
BENCHMARK(BM_HueGradientRows16);
BENCHMARK(BM_HueGradientByPixel16);
BENCH_RATIO(BM_HueGradientRows32, BM_HueGradientByPixel32);
BENCH_RATIO(BM_HueGradientRows16, BM_HueGradientByPixel16);

}  // namespace
