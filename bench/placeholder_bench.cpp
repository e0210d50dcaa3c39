// Keeps the benchmark harness building until the first real benchmark lands.
#include <benchmark/benchmark.h>

#include <cstring>

static void BM_Memcpy1K(benchmark::State& state) {
  char src[1024] = {}, dst[1024];
  for (auto _ : state) {
    std::memcpy(dst, src, sizeof dst);
    benchmark::DoNotOptimize(dst);
  }
}
BENCHMARK(BM_Memcpy1K);
