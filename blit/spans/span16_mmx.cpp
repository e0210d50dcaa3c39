/*
 * Blends runs of 5-6-5 pixels by the four-lane rule, written as plain loops. Each family wraps its
 * inputs in lambdas that give the source pixel and the weight at an index, and hands them to
 * GroupedRun, which picks the grouped or the plain blend by position in the run. Cutting a run in
 * two at an index that is not a multiple of four can therefore change the pixels it draws.
 */
#include "blit/spans/span16_mmx.h"

#include <cstddef>

#include "blit/spans/pixel_access.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/blend565.h"
#include "platform/simd.h"

namespace {

// One run: pixels below the last whole group of four take the grouped rule
// with groupWeight(i), the rest the plain rule with tailWeight(i); source(i)
// gives the source pixel.
template <uint32_t N, typename Source, typename GroupWeight, typename TailWeight>
inline void GroupedRun(uint8_t* target, uint32_t count, Source source, GroupWeight groupWeight,
                       TailWeight tailWeight) {
  const size_t n = SpanCount<N>(count);
  // Clearing the low two bits rounds down to a multiple of four: n = 7 gives 4, so pixels 0 to 3
  // take the grouped blend and 4 to 6 the plain one. With n below 4 the first loop does nothing.
  const size_t grouped = n & ~size_t{3};
  for (size_t i = 0; i < grouped; ++i)
    Store16(target + 2 * i, Blend565Grouped(source(i), Load16(target + 2 * i), groupWeight(i)));
  for (size_t i = grouped; i < n; ++i)
    Store16(target + 2 * i, Blend565(source(i), Load16(target + 2 * i), tailWeight(i)));
}

struct AlphaCopyFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, const uint8_t* source, const uint8_t* alphas,
                                         uint32_t count) {
    auto pixel = [source](size_t i) { return uint32_t{Load16(source + 2 * i)}; };
    auto weight = [alphas](size_t i) { return uint32_t{alphas[i]}; };
    // The raw alpha is the weight in groups and tail alike, so one lambda is passed twice and only
    // the blend formula differs.
    GroupedRun<N>(target, count, pixel, weight, weight);
  }
};

struct AlphaFillFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, uint32_t value, uint32_t alpha, uint32_t count) {
    const uint32_t colour = value & 0xFFFF, e = alpha & 0xFF;
    auto pixel = [colour](size_t) { return colour; };
    auto weight = [e](size_t) { return e; };
    GroupedRun<N>(target, count, pixel, weight, weight);
  }
};

struct OpacityCopyFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, const uint8_t* source, uint32_t count) {
    const auto e = static_cast<uint32_t>(CurrentOpacityRow[255]);
    auto pixel = [source](size_t i) { return uint32_t{Load16(source + 2 * i)}; };
    auto weight = [e](size_t) { return e; };
    GroupedRun<N>(target, count, pixel, weight, weight);
  }
};

struct OpacityFillFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, uint32_t value, uint32_t count) {
    const uint32_t colour = value & 0xFFFF;
    const auto e = static_cast<uint32_t>(CurrentOpacityRow[255]);
    auto pixel = [colour](size_t) { return colour; };
    auto weight = [e](size_t) { return e; };
    GroupedRun<N>(target, count, pixel, weight, weight);
  }
};

struct AlphaOpacityCopyFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, const uint8_t* source, const uint8_t* alphas,
                                         uint32_t count) {
    const int32_t* row = CurrentOpacityRow;
    // Entry 255 is the opacity as a weight. The groups multiply by it, while the tail looks each
    // alpha up in the row, hence the two locals.
    const auto opacity = static_cast<uint32_t>(row[255]);
    auto pixel = [source](size_t i) { return uint32_t{Load16(source + 2 * i)}; };
    // Dividing by 256 instead of 255 can give a lower weight: alpha 255 at opacity 255 gives 65025
    // >> 8 = 254, where the row gives 255. In such a run of five pixels the first four blend at
    // 254 and the last at 255.
    auto laneWeight = [alphas, opacity](size_t i) { return (alphas[i] * opacity) >> 8; };
    auto tableWeight = [alphas, row](size_t i) { return static_cast<uint32_t>(row[alphas[i]]); };
    GroupedRun<N>(target, count, pixel, laneWeight, tableWeight);
  }
};

struct AlphaOpacityFillFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, uint32_t value, uint32_t alpha, uint32_t count) {
    const uint32_t colour = value & 0xFFFF;
    // The row supplies the weight for groups as well as tail, unlike in AlphaOpacityCopyFamily. A
    // fill and a copy of equal pixels and alphas can therefore differ inside a group.
    const auto e = static_cast<uint32_t>(CurrentOpacityRow[alpha & 0xFF]);
    auto pixel = [colour](size_t) { return colour; };
    auto weight = [e](size_t) { return e; };
    GroupedRun<N>(target, count, pixel, weight, weight);
  }
};

}  // namespace

const SpanAlphaCopyTable Span16AlphaCopyMMX = MakeSpanTable<AlphaCopyFamily, SpanAlphaCopyRoutine>();
const SpanAlphaFillTable Span16AlphaFillMMX = MakeSpanTable<AlphaFillFamily, SpanAlphaFillRoutine>();
const SpanCopyTable Span16OpacityCopyMMX = MakeSpanTable<OpacityCopyFamily, SpanCopyRoutine>();
const SpanFillTable Span16OpacityFillMMX = MakeSpanTable<OpacityFillFamily, SpanFillRoutine>();
const SpanAlphaCopyTable Span16AlphaOpacityCopyMMX = MakeSpanTable<AlphaOpacityCopyFamily, SpanAlphaCopyRoutine>();
const SpanAlphaFillTable Span16AlphaOpacityFillMMX = MakeSpanTable<AlphaOpacityFillFamily, SpanAlphaFillRoutine>();
