// The routine look-up of a blit type, the first step of every blit.
//
// BM_FindRoutineCachedPair asks for the same format pair over and over, as
// the game does when it draws 16-bit run-length frames onto the 16-bit
// screen: it must cost a key comparison, not a search. Its peer
// BM_KeyCompare is that comparison written out by hand (two format words
// read, masked, combined and compared, the stored routine answered), so the
// ratio shows what the blit type adds (two virtual calls for the format
// words). BM_FindRoutineAlternatingPairs alternates two pairs, so every
// look-up scans a table of 24 entries; its ratio against the cached look-up
// shows what the cache saves.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/ratios.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/frame/frame.h"

namespace {

void Routine(CFrameInterface&, const Rect*, CFrameInterface&, const Rect*, BlitType*) {}

// A type with a table as long as the real ones: every depth pair, plain and
// run-length sources.
class TableBlitType : public BlitType {
 public:
  TableBlitType() {
    for (int32_t compression : {0, 2, 4})
      for (int32_t source : {8, 16})
        for (int32_t target : {8, 16, 24, 32}) AddRoutine(source, compression, target, 0, &Routine);
  }
  ~TableBlitType() override = default;
};

CFrame& MakeFrame(CFrame& frame, uint32_t flags) {
  frame.SetFormatFlags(flags);
  frame.SetSize(64, 64);
  return frame;
}

void BM_FindRoutineCachedPair(benchmark::State& state) {
  TableBlitType type;
  CFrame source, target;
  MakeFrame(source, kFrame16Bit | kFrameKindRle16);
  MakeFrame(target, kFrame16Bit);
  CFrameInterface& s = source;
  CFrameInterface& t = target;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&s);
    benchmark::DoNotOptimize(&t);
    benchmark::DoNotOptimize(type.FindRoutine(s, t));
  }
}
BENCHMARK(BM_FindRoutineCachedPair);

struct HandCache {
  uint32_t key;
  BlitRoutine routine;
};

void BM_KeyCompare(benchmark::State& state) {
  uint32_t sourceFlags = kFrame16Bit | kFrameKindRle16;
  uint32_t targetFlags = kFrame16Bit;
  HandCache cache{((sourceFlags & kFrameFormatKeyMask) << 16) + (targetFlags & kFrameFormatKeyMask), &Routine};
  for (auto _ : state) {
    benchmark::DoNotOptimize(sourceFlags);
    benchmark::DoNotOptimize(targetFlags);
    const uint32_t key = ((sourceFlags & kFrameFormatKeyMask) << 16) + (targetFlags & kFrameFormatKeyMask);
    BlitRoutine answer = key == cache.key ? cache.routine : nullptr;
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_KeyCompare);

void BM_FindRoutineAlternatingPairs(benchmark::State& state) {
  TableBlitType type;
  CFrame rle, plain, target;
  MakeFrame(rle, kFrame16Bit | kFrameKindRle16);
  MakeFrame(plain, kFrame16Bit);
  MakeFrame(target, kFrame32Bit);
  CFrameInterface* sources[2] = {&rle, &plain};
  uint32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(type.FindRoutine(*sources[i++ & 1], target));
  }
}
BENCHMARK(BM_FindRoutineAlternatingPairs);

}  // namespace

BENCH_RATIO(BM_FindRoutineCachedPair, BM_KeyCompare);
BENCH_RATIO(BM_FindRoutineCachedPair, BM_FindRoutineAlternatingPairs);
