// Run-length coding of a loaded picture, the last step of every image load.
//
// The picture is 1024 x 1024 32-bit pixels: a colour gradient under a
// disc whose edge fades over 96 pixels, so every stream gets work: opaque
// runs in the middle, soft pixels on the rim, transparent corners.
// BM_EncodeAlpha16 codes it as for a 16-bit screen (main stream and soft
// stream with its copy), BM_EncodeBands8 as for an 8-bit screen (five
// bands). Each iteration codes a fresh plain copy; only the coding is
// timed (manual time). The counter ms_per_MP is the figure to watch:
// milliseconds per megapixel.
//
// There is no peer that codes this format; BM_CopyPicture copies the same
// 4 MB with memcpy, so the ratio says how many picture copies one coding
// costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/support/ratios.h"
#include "graphics/frame/frame.h"
#include "graphics/rle/rle_coder.h"

namespace {

constexpr int32_t kSide = 1024;
constexpr double kMegapixels = kSide * kSide / 1e6;

const std::vector<uint8_t>& Picture() {
  static const std::vector<uint8_t> picture = [] {
    std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4);
    const double centre = kSide / 2.0;
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        uint8_t* p = pixels.data() + 4 * (static_cast<size_t>(y) * kSide + x);
        const double distance = std::hypot(x - centre, y - centre);
        const double edge = (500.0 - distance) / 96.0;  // 1 inside, 0 outside
        const double alpha = edge <= 0 ? 0 : edge >= 1 ? 255 : 255 * edge;
        p[0] = static_cast<uint8_t>(x / 8);
        p[1] = static_cast<uint8_t>(y / 4);
        p[2] = static_cast<uint8_t>((x + y) / 16);
        p[3] = static_cast<uint8_t>(alpha);
      }
    return pixels;
  }();
  return picture;
}

using Clock = std::chrono::steady_clock;

void Report(benchmark::State& state, double seconds) {
  state.counters["ms_per_MP"] = seconds * 1000.0 / (static_cast<double>(state.iterations()) * kMegapixels);
}

void Encode(benchmark::State& state, int32_t mode, int32_t target) {
  const std::vector<uint8_t>& picture = Picture();
  CFrame frame;
  double total = 0;
  for (auto _ : state) {
    frame.FreeStorage();
    frame.Create(kSide, kSide, 32);
    std::memcpy(frame.GetPixels(), picture.data(), picture.size());
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(EncodeRunLengthFrame(frame, mode, target, false));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  Report(state, total);
}

void BM_EncodeAlpha16(benchmark::State& state) { Encode(state, kRleAlphaCoding, 16); }
BENCHMARK(BM_EncodeAlpha16)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EncodeBands8(benchmark::State& state) { Encode(state, kRleBandCoding, 8); }
BENCHMARK(BM_EncodeBands8)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CopyPicture(benchmark::State& state) {
  const std::vector<uint8_t>& picture = Picture();
  std::vector<uint8_t> target(picture.size());
  double total = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    std::memcpy(target.data(), picture.data(), picture.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  Report(state, total);
}
BENCHMARK(BM_CopyPicture)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCH_RATIO(BM_EncodeAlpha16, BM_CopyPicture);
BENCH_RATIO(BM_EncodeBands8, BM_CopyPicture);

}  // namespace
