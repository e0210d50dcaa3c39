// The frame resampler (800x600 -> 105x80, the round thumbnail) against
// pixman's separable convolution filter (impulse reconstruction, cubic
// sampling) on the same 5-6-5 image.
//
// - Cold: a new resampler per thumbnail (taps and intermediate frame built
//   each time) against pixman creating its filter parameters and images per
//   thumbnail.
// - Cached: one resampler whose taps persist against pixman with its filter
//   set up once.
// The engine's pixels are checked once against a flat colour (which the
// filter must keep exactly) before timing.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench/support/ratios.h"
#include "blit/scale/frame_resampler.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"

namespace {

// Shrinks one shared picture to a thumbnail by two routes and times each with and without its
// set-up work. Source() builds the picture at first use and keeps it for the rest of the process,
// so both routes read the same pixels. On either side the place of one object decides what is
// measured: a FrameResampler or PixmanThumb made inside the loop pays for its set-up each time,
// one made before the loop does not.
constexpr int32_t kSourceW = 800, kSourceH = 600, kThumbW = 105, kThumbH = 80;
// pixman wants rows of whole 32-bit words.
constexpr int32_t kThumbStride = (kThumbW + 1) / 2 * 2;

// A picture-like source: smooth gradients with some noise.
CFrame& Source() {
  // Never deleted, so pixman images that point into its pixels can't outlive it.
  static CFrame* frame = [] {
    InitColorTables("Palettes", "GamePalette");
    auto* f = new CFrame;
    f->Create(kSourceW, kSourceH, 16);
    std::mt19937 random(1);
    auto* p = reinterpret_cast<uint16_t*>(f->GetPixels());
    for (int32_t y = 0; y < kSourceH; ++y)
      for (int32_t x = 0; x < kSourceW; ++x) {
        // Three bits of noise flip only the low bits of green. The gradient there reaches at most
        // 599 * 63 / 600 = 62, so the result stays within six bits and can't spill into red.
        const uint32_t noise = random() & 7;
        p[y * kSourceW + x] = static_cast<uint16_t>(((x * 31 / kSourceW) << 11) | (((y * 63 / kSourceH) ^ noise) << 5) |
                                                    ((x + y) * 31 / (kSourceW + kSourceH)));
      }
    return f;
  }();
  return *frame;
}

// A flat picture stays flat only if the weights for each output pixel add up to one and rounding
// doesn't shift the value. It says nothing about where the samples are taken, since a misplaced
// one would read the same colour.
bool CheckFlat() {
  CFrame flat, thumb;
  flat.Create(kSourceW, kSourceH, 16);
  thumb.Create(kThumbW, kThumbH, 16);
  auto* p = reinterpret_cast<uint16_t*>(flat.GetPixels());
  for (int32_t i = 0; i < kSourceW * kSourceH; ++i) p[i] = 0x7BEF;
  FrameResampler resampler;
  resampler.Resample(thumb, flat);
  const auto* t = reinterpret_cast<const uint16_t*>(thumb.GetPixels());
  for (int32_t i = 0; i < kThumbW * kThumbH; ++i)
    if (t[i] != 0x7BEF) return false;
  return true;
}

void BM_ResamplerCold(benchmark::State& state) {
  if (!CheckFlat()) {
    state.SkipWithError("resampler changed a flat colour");
    return;
  }
  CFrame& source = Source();
  CFrame thumb;
  thumb.Create(kThumbW, kThumbH, 16);
  for (auto _ : state) {
    // Declared inside the loop so that nothing is carried over from the thumbnail before.
    FrameResampler resampler;
    resampler.Resample(thumb, source);
    benchmark::DoNotOptimize(thumb.GetPixels());
  }
}

void BM_ResamplerCached(benchmark::State& state) {
  CFrame& source = Source();
  CFrame thumb;
  thumb.Create(kThumbW, kThumbH, 16);
  FrameResampler resampler;
  // An untimed first pass, so that the taps already exist when the loop starts.
  resampler.Resample(thumb, source);
  for (auto _ : state) {
    resampler.Resample(thumb, source);
    benchmark::DoNotOptimize(thumb.GetPixels());
  }
}

struct PixmanThumb {
  pixman_image_t* source = nullptr;
  pixman_image_t* target = nullptr;
  // Holds 106 pixels a row for a thumbnail 105 wide, which makes 212 bytes or 53 whole words. The
  // target image points into this buffer, so it must not be resized while the image is in use.
  std::vector<uint16_t> out = std::vector<uint16_t>(kThumbStride * kThumbH);

  PixmanThumb() {
    CFrame& frame = Source();
    source = pixman_image_create_bits(PIXMAN_r5g6b5, kSourceW, kSourceH, reinterpret_cast<uint32_t*>(frame.GetPixels()),
                                      kSourceW * 2);
    target = pixman_image_create_bits(PIXMAN_r5g6b5, kThumbW, kThumbH, reinterpret_cast<uint32_t*>(out.data()),
                                      kThumbStride * 2);
    pixman_transform_t transform;
    // The transform maps target positions back to source positions, so the factors are source over
    // target: 800 / 105 is about 7.62 and 600 / 80 is 7.5.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(static_cast<double>(kSourceW) / kThumbW),
                                pixman_double_to_fixed(static_cast<double>(kSourceH) / kThumbH));
    pixman_image_set_transform(source, &transform);
    // Near the borders the wide filter reaches past the picture. Reflection feeds it mirrored
    // pixels there; with no repeat it would mix in transparent black and darken the edges.
    pixman_image_set_repeat(source, PIXMAN_REPEAT_REFLECT);
    SetFilter();
  }
  ~PixmanThumb() {
    pixman_image_unref(source);
    pixman_image_unref(target);
  }
  // The scale factors must match those of the transform, as they set how wide the kernel spreads
  // over the source. Four subsample bits per axis give 16 sub-pixel positions each.
  void SetFilter() {
    int count = 0;
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(static_cast<double>(kSourceW) / kThumbW),
        pixman_double_to_fixed(static_cast<double>(kSourceH) / kThumbH), PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_CUBIC, PIXMAN_KERNEL_CUBIC, 4, 4);
    pixman_image_set_filter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
    // pixman_image_set_filter keeps its own copy of the parameters, so the array can go at once.
    free(params);
  }
  void Draw() { pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, kThumbW, kThumbH); }
};

void BM_PixmanCold(benchmark::State& state) {
  for (auto _ : state) {
    // The timed work runs from the constructor through the draw to the destructor.
    PixmanThumb thumb;
    thumb.Draw();
    benchmark::DoNotOptimize(thumb.out.data());
  }
}

void BM_PixmanCached(benchmark::State& state) {
  PixmanThumb thumb;
  // Drawn once before timing, like the cached resampler's first pass.
  thumb.Draw();
  for (auto _ : state) {
    thumb.Draw();
    benchmark::DoNotOptimize(thumb.out.data());
  }
}

}  // namespace

BENCHMARK(BM_ResamplerCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResamplerCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanCached)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_ResamplerCold, BM_PixmanCold);
BENCH_RATIO(BM_ResamplerCached, BM_PixmanCached);
