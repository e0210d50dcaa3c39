// The 16-bit alpha FillRect of a 200 x 100 rectangle (colour at alpha 128)
// against pixman's OVER of a solid colour onto r5g6b5, in the same run.
// The engine runs once with the MMX switch on (groups of four by the
// rounded rule) and once off (the plain rule); each checks its pixels once
// against the per-pixel rule before it is timed.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/support/ratios.h"
#include "graphics/colour/blend565.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "platform/host/cpu.h"

namespace {

constexpr int32_t kFrameW = 800, kFrameH = 600;
// The rectangle is 200 pixels wide, a multiple of four, so a fill in groups of four leaves no
// remainder in a row. The odd left edge puts the first pixel 602 bytes into its row, which is not
// a multiple of eight.
constexpr Rect kRect{301, 207, 501, 307};

// The colour tables are set up on the first call only, through the static's initialiser. The fixed
// seed gives each benchmark the same noisy background, so the fills start from equal pixels.
void Prepare(CFrame& frame) {
  static const bool tables = [] {
    InitColorTables("Palettes", "GamePalette");
    return true;
  }();
  (void)tables;
  frame.Create(kFrameW, kFrameH, 16);
  std::mt19937 random(3);
  for (int32_t i = 0; i < kFrameW * kFrameH * 2; ++i) frame.GetPixels()[i] = static_cast<uint8_t>(random());
}

// Assumes rows are packed, 800 pixels of two bytes with no padding. The copy avoids reading the
// byte buffer through a 16-bit pointer.
uint16_t At(const CFrame& frame, int32_t x, int32_t y) {
  uint16_t v;
  std::memcpy(&v, frame.GetPixels() + 2 * (y * kFrameW + x), 2);
  return v;
}

void EngineFill(benchmark::State& state, bool mmx) {
  platform::SetMMXUsable(mmx);
  CFrame frame;
  Prepare(frame);
  const Color colour(200, 120, 40, 128);
  std::vector<uint16_t> expected;
  // The expected values blend with the background, so they have to be taken before FillRect
  // overwrites it.
  for (int32_t y = kRect.top; y < kRect.bottom; ++y)
    for (int32_t x = kRect.left; x < kRect.right; ++x) {
      // With the switch on, the width rounded down to a multiple of four follows the grouped rule
      // and any rest the plain one. Here 200 & ~3 is 200, so the whole row is grouped; a width of
      // 203 would leave three plain pixels.
      const bool grouped = mmx && x - kRect.left < ((kRect.right - kRect.left) & ~3);
      expected.push_back(grouped ? Blend565Grouped(colour.packed, At(frame, x, y), 128)
                                 : Blend565(colour.packed, At(frame, x, y), 128));
    }
  Rect r = kRect;
  frame.FillRect(&r, &colour);
  size_t i = 0;
  for (int32_t y = kRect.top; y < kRect.bottom; ++y)
    for (int32_t x = kRect.left; x < kRect.right; ++x)
      if (At(frame, x, y) != expected[i++]) {
        state.SkipWithError("pixels differ from the per-pixel rule");
        return;
      }
  // Each pass blends over the previous result, so only the first fill, checked above, matches the
  // expected list.
  for (auto _ : state) {
    Rect rect = kRect;
    frame.FillRect(&rect, &colour);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRect.Width() * kRect.Height());
}

void BM_FillRectAlphaGrouped(benchmark::State& state) { EngineFill(state, true); }
void BM_FillRectAlphaPlain(benchmark::State& state) { EngineFill(state, false); }

void BM_PixmanOverSolid(benchmark::State& state) {
  CFrame frame;
  Prepare(frame);
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_r5g6b5, kFrameW, kFrameH,
                                                    reinterpret_cast<uint32_t*>(frame.GetPixels()), kFrameW * 2);
  // Halving matches alpha 0x80 (128 of 255): red 200 is 0xC8, widened to 0xC8C8, then halved to
  // 0x6464.
  const pixman_color_t colour{0xC8C8 / 2, 0x7878 / 2, 0x2828 / 2, 0x8080};  // premultiplied
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, target, 0, 0, 0, 0, kRect.left, kRect.top,
                             kRect.Width(), kRect.Height());
    benchmark::ClobberMemory();
  }
  // The target image only borrows the frame's pixels, so it is released while the frame still
  // exists.
  pixman_image_unref(solid);
  pixman_image_unref(target);
  state.SetItemsProcessed(state.iterations() * kRect.Width() * kRect.Height());
}

BENCHMARK(BM_FillRectAlphaGrouped);
BENCHMARK(BM_FillRectAlphaPlain);
BENCHMARK(BM_PixmanOverSolid);
BENCH_RATIO(BM_FillRectAlphaGrouped, BM_PixmanOverSolid);
BENCH_RATIO(BM_FillRectAlphaPlain, BM_PixmanOverSolid);

}  // namespace
