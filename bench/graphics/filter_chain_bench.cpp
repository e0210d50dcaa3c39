// The default load-time filter chain on a 1024 x 1024 32-bit image with a
// soft-edged disc (alpha threshold, crop, un-premultiply, dithered 16-bit
// conversion; run-length coding once the coder exists). The counter
// ms_per_MP is the time per megapixel of input. The chain has no peer: the
// figure is tracked on its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "graphics/filters/frame_filter.h"
#include "graphics/frame/frame.h"

namespace {

constexpr int32_t kSide = 1024;

void FillDisc(CFrame& frame) {
  frame.Create(kSide, kSide, 32);
  uint8_t* p = frame.GetPixels();
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x, p += 4) {
      const float d = std::hypot(x - kSide / 2.0f, y - kSide / 2.0f) / (kSide * 0.45f);
      const float a = std::fmax(0.0f, std::fmin(1.0f, (1.0f - d) * 8.0f));
      p[0] = static_cast<uint8_t>(x * a);
      p[1] = static_cast<uint8_t>(y * a * 0.25f);
      p[2] = static_cast<uint8_t>((x ^ y) * a);
      p[3] = static_cast<uint8_t>(a * 255.0f);
    }
}

void BM_DefaultChain16(benchmark::State& state) {
  SetScreenBitDepth(16);
  CFrame source;
  FillDisc(source);
  const size_t bytes = static_cast<size_t>(kSide) * kSide * 4;
  double milliseconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CFrame frame;
    frame.Create(kSide, kSide, 32);
    std::memcpy(frame.GetPixels(), source.GetPixels(), bytes);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ApplyFrameFilters(GetDefaultFrameFilters(), frame));
    benchmark::DoNotOptimize(frame.GetPixels());
    milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  const double megapixels = kSide * kSide / 1e6;
  if (state.iterations() > 0)
    state.counters["ms_per_MP"] = milliseconds / (static_cast<double>(state.iterations()) * megapixels);
}
BENCHMARK(BM_DefaultChain16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
