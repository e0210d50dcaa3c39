// The small-block pools against malloc/free on the same mix of sizes.
//
// Each thread keeps a window of live blocks and, per iteration, frees one and
// allocates another of the next size in a fixed mix (mostly array storage of
// 8 to 200 bytes, some up to 500, a few past the pool limit). The /threads:2
// runs put a second thread on the same allocator, as the music timer does;
// the pool then pays for its mutex, malloc for nothing (per-thread caches).
// The ratio printed at the end sets BM_Pool against BM_Malloc of the same
// thread count: below 1 the pool gains, above 1 it loses.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/support/ratios.h"
#include "foundation/memory/small_block.h"

namespace {

constexpr int kWindow = 64;
constexpr int kMix = 1024;

const std::vector<size_t>& SizeMix() {
  static const std::vector<size_t> mix = [] {
    std::vector<size_t> sizes;
    uint32_t x = 2463534242u;
    for (int i = 0; i < kMix; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      uint32_t pick = x % 100;
      if (pick < 70) sizes.push_back(8 * (1 + x / 100 % 25));       // 8..200
      else if (pick < 95) sizes.push_back(4 * (1 + x / 100 % 125));  // 4..500
      else sizes.push_back(501 + x / 100 % 1500);                    // the C heap
    }
    return sizes;
  }();
  return mix;
}

struct Live {
  void* block;
  size_t size;
};

template <class Alloc, class Free>
void Churn(benchmark::State& state, Alloc alloc, Free release) {
  const std::vector<size_t>& mix = SizeMix();
  Live window[kWindow];
  int next = static_cast<int>(state.thread_index()) * 97;
  for (Live& l : window) {
    l.size = mix[next++ % kMix];
    l.block = alloc(l.size);
  }
  int slot = 0;
  for (auto _ : state) {
    Live& l = window[slot];
    release(l.block, l.size);
    l.size = mix[next++ % kMix];
    l.block = alloc(l.size);
    static_cast<unsigned char*>(l.block)[0] = 1;  // touch it, as a caller would
    benchmark::DoNotOptimize(l.block);
    slot = (slot * 5 + 1) % kWindow;  // not strictly LIFO nor FIFO
  }
  for (Live& l : window) release(l.block, l.size);
  state.SetItemsProcessed(state.iterations());
}

void BM_Pool(benchmark::State& state) {
  CSmallBlockAllocator& pool = CSmallBlockAllocator::GetInstance();
  Churn(
      state, [&](size_t n) { return pool.Allocate(n); }, [&](void* p, size_t n) { pool.Free(p, n); });
}

void BM_Malloc(benchmark::State& state) {
  Churn(
      state, [](size_t n) { return std::malloc(n); }, [](void* p, size_t) { std::free(p); });
}

}  // namespace

BENCHMARK(BM_Pool)->Threads(1)->Threads(2)->UseRealTime();
BENCHMARK(BM_Malloc)->Threads(1)->Threads(2)->UseRealTime();
BENCH_RATIO(BM_Pool, BM_Malloc);
