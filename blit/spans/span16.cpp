/*
 * Draws runs of 5-6-5 pixels and publishes the routines as tables indexed by slot. Each family
 * supplies a Run template whose N is a run length fixed at compile time, or 0 where the count
 * argument gives the length. The blend families differ in where the weight comes from, and those
 * with one weight for the whole run share two loops. CurrentOpacityRow is read while a run is
 * drawn, not when the tables are built, so it must be set before the call.
 */
#include "blit/spans/span16.h"

#include <cstddef>

#include "blit/spans/pixel_access.h"
#include "blit/spans/span8.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/blend565.h"
#include "platform/simd.h"

namespace {

// Serves only the long-run slots, as Run<0>. The families sit in an unnamed namespace because
// span16_mmx.cpp, span24.cpp and span8.cpp define different structs under some of the same names.
struct CopyFamily {
  template <uint32_t N>
  static void Run(uint8_t* target, const uint8_t* source, uint32_t count) {
    std::memcpy(target, source, 2 * SpanCount<N>(count));
  }
};

struct FillFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, uint32_t value, uint32_t count) {
    const auto pixel = static_cast<uint16_t>(value);
    for (size_t i = 0; i < SpanCount<N>(count); ++i) Store16(target + 2 * i, pixel);
  }
};

// One weight for the whole run.
template <uint32_t N>
inline void BlendCopyRun(uint8_t* target, const uint8_t* source, uint32_t weight, uint32_t count) {
  // Each target pixel is loaded before its own store, so it is blended once, from its old value.
  for (size_t i = 0; i < SpanCount<N>(count); ++i)
    Store16(target + 2 * i, Blend565(Load16(source + 2 * i), Load16(target + 2 * i), weight));
}
template <uint32_t N>
inline void BlendFillRun(uint8_t* target, uint32_t value, uint32_t weight, uint32_t count) {
  // Drops the upper half of the fill value, so 0xABCD1234 blends as 0x1234 and no stray bits enter
  // the arithmetic of Blend565.
  const uint32_t pixel = value & 0xFFFF;
  for (size_t i = 0; i < SpanCount<N>(count); ++i)
    Store16(target + 2 * i, Blend565(pixel, Load16(target + 2 * i), weight));
}

struct AlphaCopyFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, const uint8_t* source, const uint8_t* alphas,
                                         uint32_t count) {
    for (size_t i = 0; i < SpanCount<N>(count); ++i)
      Store16(target + 2 * i, Blend565(Load16(source + 2 * i), Load16(target + 2 * i), alphas[i]));
  }
};

struct AlphaFillFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, uint32_t value, uint32_t alpha, uint32_t count) {
    BlendFillRun<N>(target, value, alpha & 0xFF, count);
  }
};

struct OpacityCopyFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, const uint8_t* source, uint32_t count) {
    BlendCopyRun<N>(target, source, static_cast<uint32_t>(CurrentOpacityRow[255]), count);
  }
};

struct OpacityFillFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, uint32_t value, uint32_t count) {
    BlendFillRun<N>(target, value, static_cast<uint32_t>(CurrentOpacityRow[255]), count);
  }
};

struct AlphaOpacityCopyFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, const uint8_t* source, const uint8_t* alphas,
                                         uint32_t count) {
    // Held in a local because the byte stores below could alias the global pointer, which might
    // then have to be read again for each pixel.
    const int32_t* row = CurrentOpacityRow;
    for (size_t i = 0; i < SpanCount<N>(count); ++i)
      Store16(target + 2 * i,
              Blend565(Load16(source + 2 * i), Load16(target + 2 * i), static_cast<uint32_t>(row[alphas[i]])));
  }
};

struct AlphaOpacityFillFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, uint32_t value, uint32_t alpha, uint32_t count) {
    BlendFillRun<N>(target, value, static_cast<uint32_t>(CurrentOpacityRow[alpha & 0xFF]), count);
  }
};

// Span16Copy's fixed slots are the byte copies of 2n bytes, shared with
// Span8Copy where the counts agree.
template <uint32_t... Slots>
constexpr SpanCopyTable MakeCopyTable(std::integer_sequence<uint32_t, Slots...>) {
  // All arms are compiled for each slot, chosen or not, so the inner condition gives the long-run
  // slots size 1 instead of creating further SpanCopyBytes instances. Slot 3 becomes a fixed copy
  // of 6 bytes.
  return SpanCopyTable{{(Slots == 0                    ? static_cast<SpanCopyRoutine>(&SpanNothing)
                         : Slots < kFirstLongRunSlot ? &SpanCopyBytes<2 * (Slots < kFirstLongRunSlot ? Slots : 1)>
                                                     : &CopyFamily::Run<0>)...}};
}

}  // namespace

// These definitions rely on the include of span16.h: a const at namespace scope is local to its
// file unless an extern declaration came first.
const SpanCopyTable Span16Copy = MakeCopyTable(std::make_integer_sequence<uint32_t, kSpanSlots>{});
const SpanFillTable Span16Fill = MakeSpanTable<FillFamily, SpanFillRoutine>();
const SpanAlphaCopyTable Span16AlphaCopy = MakeSpanTable<AlphaCopyFamily, SpanAlphaCopyRoutine>();
const SpanAlphaFillTable Span16AlphaFill = MakeSpanTable<AlphaFillFamily, SpanAlphaFillRoutine>();
const SpanCopyTable Span16OpacityCopy = MakeSpanTable<OpacityCopyFamily, SpanCopyRoutine>();
const SpanFillTable Span16OpacityFill = MakeSpanTable<OpacityFillFamily, SpanFillRoutine>();
const SpanAlphaCopyTable Span16AlphaOpacityCopy = MakeSpanTable<AlphaOpacityCopyFamily, SpanAlphaCopyRoutine>();
const SpanAlphaFillTable Span16AlphaOpacityFill = MakeSpanTable<AlphaOpacityFillFamily, SpanAlphaFillRoutine>();
