// The screen-update frame: the per-picture restore from the background and
// the copy of the changed tiles to the screen, the hot path of every
// displayed picture.
//
// BM_DirtyRectWholeFrame marks every tile of an 800 x 600 16-bit frame,
// restores it from the background (Clear) and copies it to a screen-sized
// frame (CopyChangesTo): two copies of 960,000 bytes through the tile
// pieces. Its peer BM_MemcpyWholeFrame is the same two copies as two
// memcpy calls. Goal: the ratio at most 1.5.
//
// BM_DirtyRectSprites draws 20 sprites of 32 x 32 pixels at scattered
// places each picture, with the restore and the copy, over three screen
// buffers (each copy also covers what that buffer showed last time). Its
// peer BM_MemcpySprites moves the same sprite areas row by row with memcpy
// (restore, draw, copy) without any bookkeeping.
//
// BM_MarkRect marks sprite-sized rectangles into a grid; its "allocations"
// counter must stay 0 (operator new is counted in this binary).
//
// "Normal" is the registered type when the blit layer builds one with a
// 16-bit routine; otherwise a row-copy substitute takes its place and the
// label says so.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "bench/support/ratios.h"
#include "blit/blit_types.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/screen_update/dirty_rect_frame.h"

namespace {

std::atomic<uint64_t> g_Allocations{0};

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  g_Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Out of line, so the compiler does not pair the inlined free with the
// allocation it sees.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr size_t kFrameBytes = static_cast<size_t>(kWidth) * kHeight * 2;
constexpr int32_t kSprites = 20;
constexpr int32_t kSpriteSize = 32;

void CopyRows16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                BlitType*) {
  const size_t bytes = static_cast<size_t>(targetRect->right - targetRect->left) * 2;
  const size_t sourcePitch = static_cast<size_t>(source.GetPitch()) * 2;
  const size_t targetPitch = static_cast<size_t>(target.GetPitch()) * 2;
  const uint8_t* from = source.GetPixels() + 2 * (source.GetRowOffsets()[sourceRect->top] + sourceRect->left);
  uint8_t* to = target.GetPixels() + 2 * (target.GetRowOffsets()[targetRect->top] + targetRect->left);
  for (int32_t y = targetRect->top; y < targetRect->bottom; ++y, from += sourcePitch, to += targetPitch)
    std::memcpy(to, from, bytes);
}

class RowCopyBlitType : public BlitType {
 public:
  RowCopyBlitType() { AddRoutine(16, 0, 16, 0, &CopyRows16); }
  ~RowCopyBlitType() override = default;
};

bool g_StandIn = false;

BlitType* Normal() {
  static BlitType* s_Normal = [] {
    SetUpBlitTypes();
    auto* entry = GetBlitTypeList().GetEntry(kBlitTypeNormal);
    CFrame a, b;
    a.Create(1, 1, 16);
    b.Create(1, 1, 16);
    if (!entry->value || !entry->value->FindRoutine(a, b)) {
      static RowCopyBlitType s_RowCopy;
      entry->value = &s_RowCopy;
      g_StandIn = true;
    }
    return entry->value;
  }();
  return s_Normal;
}

void Label(benchmark::State& state) {
  if (g_StandIn) state.SetLabel("substitute Normal");
}

void Fill16(CFrame& frame, uint16_t value) {
  auto* p = reinterpret_cast<uint16_t*>(frame.GetPixels());
  for (int32_t i = 0; i < frame.GetWidth() * frame.GetHeight(); ++i) p[i] = value;
}

// The screen: its first pixel reads and writes work (the copy checks it
// for black every picture).
class BenchScreen : public CFrame {
 public:
  bool GetPixel(int32_t x, int32_t y, Color* color) const override {
    uint16_t value;
    std::memcpy(&value, GetPixels() + 2 * (GetRowOffsets()[y] + x), 2);
    color->SetFrom565(value);
    return true;
  }
  void PlotPixel(int32_t x, int32_t y, const Color* color) override {
    std::memcpy(GetPixels() + 2 * (GetRowOffsets()[y] + x), &color->packed, 2);
  }
};

struct Scene {
  CDirtyRectFrame frame;
  CFrame background;
  BenchScreen screen;
  CFrame sprite;
  std::vector<Rect> places;

  explicit Scene(uint32_t buffers) {
    background.Create(kWidth, kHeight, 16);
    Fill16(background, 0x39E7);
    screen.Create(kWidth, kHeight, 16);
    sprite.Create(kSpriteSize, kSpriteSize, 16);
    Fill16(sprite, 0xF800);
    frame.Create(kWidth, kHeight, 16);
    frame.SetBackgroundFrame(&background);
    frame.SetBufferCount(buffers);
    uint32_t seed = 12345;
    for (int32_t i = 0; i < kSprites; ++i) {
      seed = seed * 1103515245u + 12345u;
      const auto x = static_cast<int32_t>((seed >> 8) % (kWidth - kSpriteSize));
      seed = seed * 1103515245u + 12345u;
      const auto y = static_cast<int32_t>((seed >> 8) % (kHeight - kSpriteSize));
      places.push_back({x, y, x + kSpriteSize, y + kSpriteSize});
    }
  }
};

void BM_DirtyRectWholeFrame(benchmark::State& state) {
  BlitType* normal = Normal();
  Scene scene(1);
  for (auto _ : state) {
    scene.frame.InvalidateAll();
    scene.frame.Clear();
    scene.frame.CopyChangesTo(scene.screen, normal);
    benchmark::DoNotOptimize(scene.screen.GetPixels());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(kFrameBytes));
  Label(state);
}
BENCHMARK(BM_DirtyRectWholeFrame);

void BM_MemcpyWholeFrame(benchmark::State& state) {
  Scene scene(1);
  for (auto _ : state) {
    std::memcpy(scene.frame.GetPixels(), scene.background.GetPixels(), kFrameBytes);
    std::memcpy(scene.screen.GetPixels(), scene.frame.GetPixels(), kFrameBytes);
    benchmark::DoNotOptimize(scene.screen.GetPixels());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(kFrameBytes));
}
BENCHMARK(BM_MemcpyWholeFrame);
BENCH_RATIO(BM_DirtyRectWholeFrame, BM_MemcpyWholeFrame);

void BM_DirtyRectSprites(benchmark::State& state) {
  BlitType* normal = Normal();
  Scene scene(3);
  for (auto _ : state) {
    scene.frame.Clear();
    for (const Rect& place : scene.places) scene.frame.BlitAt(scene.sprite, place.left, place.top, normal);
    scene.frame.CopyChangesTo(scene.screen, normal);
    scene.frame.AdvanceBuffer();
    benchmark::DoNotOptimize(scene.screen.GetPixels());
    benchmark::ClobberMemory();
  }
  Label(state);
}
BENCHMARK(BM_DirtyRectSprites);

void BM_MemcpySprites(benchmark::State& state) {
  Scene scene(3);
  uint8_t* frame = scene.frame.GetPixels();
  const uint8_t* background = scene.background.GetPixels();
  const uint8_t* sprite = scene.sprite.GetPixels();
  uint8_t* screen = scene.screen.GetPixels();
  constexpr size_t kRow = kSpriteSize * 2;
  for (auto _ : state) {
    for (const Rect& place : scene.places)
      for (int32_t y = 0; y < kSpriteSize; ++y) {
        const size_t at = (static_cast<size_t>(place.top + y) * kWidth + place.left) * 2;
        std::memcpy(frame + at, background + at, kRow);
      }
    for (const Rect& place : scene.places)
      for (int32_t y = 0; y < kSpriteSize; ++y) {
        const size_t at = (static_cast<size_t>(place.top + y) * kWidth + place.left) * 2;
        std::memcpy(frame + at, sprite + y * kRow, kRow);
      }
    for (const Rect& place : scene.places)
      for (int32_t y = 0; y < kSpriteSize; ++y) {
        const size_t at = (static_cast<size_t>(place.top + y) * kWidth + place.left) * 2;
        std::memcpy(screen + at, frame + at, kRow);
      }
    benchmark::DoNotOptimize(screen);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpySprites);
BENCH_RATIO(BM_DirtyRectSprites, BM_MemcpySprites);

void BM_MarkRect(benchmark::State& state) {
  DirtyTileGrid grid;
  grid.Resize(kWidth, kHeight);
  Scene scene(1);
  const uint64_t before = g_Allocations.load();
  for (auto _ : state) {
    for (const Rect& place : scene.places) grid.MarkRect(&place);
    benchmark::DoNotOptimize(grid.GetTile(0, 0));
    grid.ClearAll();
  }
  const uint64_t allocations = g_Allocations.load() - before;
  state.counters["allocations"] = static_cast<double>(allocations);
  if (allocations != 0) state.SkipWithError("marking allocated memory");
}
BENCHMARK(BM_MarkRect);

}  // namespace
