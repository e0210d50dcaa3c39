/*
 * Copies, fills and mixes runs of one-byte palette indices. Mixing replaces each target byte by an
 * entry of a two-dimensional table indexed by source and target. One copy template and one fill
 * template cover the eight mixing tables, with the palette and the order of the two indices as
 * template arguments.
 */
#include "blit/spans/span8.h"

#include <cstddef>
#include <cstring>

#include "graphics/colour/palette.h"

namespace {

struct CopyFamily {
  template <uint32_t N>
  static void Run(uint8_t* target, const uint8_t* source, uint32_t count) {
    std::memcpy(target, source, SpanCount<N>(count));
  }
};

struct FillFamily {
  template <uint32_t N>
  static void Run(uint8_t* target, uint32_t value, uint32_t count) {
    std::memset(target, static_cast<uint8_t>(value), SpanCount<N>(count));
  }
};

// The data of a mixing table, or null while it holds fewer than 256 x 256
// bytes.
const uint8_t* MixingTable(const Palette& palette) {
  // The largest index the mixing loops form is 255 + 256 x 255 = 65535, so this one test covers
  // their lookups, which have no checks of their own.
  return palette.GetSize() >= 65536 ? palette.GetTable() : nullptr;
}

// The palette is a template argument because the routine's parameters have no place for it. Only
// its address is fixed; its contents are read at run time.
template <Palette* Table, bool Swap>
struct MixCopyFamily {
  template <uint32_t N>
  static void Run(uint8_t* target, const uint8_t* source, uint32_t count) {
    const uint8_t* table = MixingTable(*Table);
    if (!table) return;
    // With s = 3 and t = 5 the plain order reads entry 3 + 256 x 5 = 1283, the swapped order 5 +
    // 256 x 3 = 773.
    for (size_t i = 0; i < SpanCount<N>(count); ++i)
      target[i] = Swap ? table[target[i] + 256u * source[i]] : table[source[i] + 256u * target[i]];
  }
};

template <Palette* Table, bool Swap>
struct MixFillFamily {
  template <uint32_t N>
  static void Run(uint8_t* target, uint32_t value, uint32_t count) {
    const uint8_t* table = MixingTable(*Table);
    if (!table) return;
    // Without the mask a larger value could index past the 65,536 entries.
    const uint32_t c = value & 0xFF;
    for (size_t i = 0; i < SpanCount<N>(count); ++i)
      target[i] = Swap ? table[target[i] + 256u * c] : table[c + 256u * target[i]];
  }
};

// Span8Copy's fixed slots are the shared byte copies.
template <uint32_t... Slots>
constexpr SpanCopyTable MakeCopyTable(std::integer_sequence<uint32_t, Slots...>) {
  // The inner condition keeps long-run slots, whose middle arm is compiled but not chosen, from
  // creating further SpanCopyBytes instances.
  return SpanCopyTable{{(Slots == 0                    ? static_cast<SpanCopyRoutine>(&SpanNothing)
                         : Slots < kFirstLongRunSlot ? &SpanCopyBytes<(Slots < kFirstLongRunSlot ? Slots : 1)>
                                                     : &CopyFamily::Run<0>)...}};
}

}  // namespace

const SpanCopyTable Span8Copy = MakeCopyTable(std::make_integer_sequence<uint32_t, kSpanSlots>{});
const SpanFillTable Span8Fill = MakeSpanTable<FillFamily, SpanFillRoutine>();
const SpanCopyTable Span8BlendACopy = MakeSpanTable<MixCopyFamily<&BlendTableA, false>, SpanCopyRoutine>();
const SpanFillTable Span8BlendAFill = MakeSpanTable<MixFillFamily<&BlendTableA, false>, SpanFillRoutine>();
const SpanCopyTable Span8BlendBCopy = MakeSpanTable<MixCopyFamily<&BlendTableB, false>, SpanCopyRoutine>();
const SpanFillTable Span8BlendBFill = MakeSpanTable<MixFillFamily<&BlendTableB, false>, SpanFillRoutine>();
const SpanCopyTable Span8BlendBSwapCopy = MakeSpanTable<MixCopyFamily<&BlendTableB, true>, SpanCopyRoutine>();
const SpanFillTable Span8BlendBSwapFill = MakeSpanTable<MixFillFamily<&BlendTableB, true>, SpanFillRoutine>();
const SpanCopyTable Span8BlendASwapCopy = MakeSpanTable<MixCopyFamily<&BlendTableA, true>, SpanCopyRoutine>();
const SpanFillTable Span8BlendASwapFill = MakeSpanTable<MixFillFamily<&BlendTableA, true>, SpanFillRoutine>();
