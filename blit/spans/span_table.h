// SpanTable: one pixel routine per run length.
//
// Model
// - A decoder that has found a run of n pixels (1 to 63) calls slot n of a
//   table: the run is copied, filled or blended by one indexed call, with no
//   per-pixel test or loop set-up in the caller.
// - Slot 0 does nothing (SpanNothing). Slots 1 to 16 hold one routine per
//   length with the count fixed at compile time (they do not read the count
//   argument); slots 17 to 63 hold one routine that reads the count. Callers
//   never pass 0 and never more than 63.
// - Every routine of a table shares one calling form; none returns a value.
//   Pointers address the first pixel's first byte; a pixel value travels in
//   a 32-bit word (8-bit tables use its low byte, 16-bit tables its low 16
//   bits, 24-bit tables its low three bytes, blue first).
// - The tables are complete constant data: every slot, the long-run slots
//   included, is set when the program is loaded, so no blit can ever find an
//   empty slot.
// - Families are written once as a struct with `template <uint32_t N>
//   static void Run(...)`: N is the fixed count, 0 the count-reading form.
//   MakeSpanTable builds the 64 slots from it.
//
// Threads: the tables are read-only; the routines keep no state.
#pragma once

#include <cstdint>
#include <utility>

// The four calling forms.
using SpanCopyRoutine = void (*)(uint8_t* target, const uint8_t* source, uint32_t count);
using SpanFillRoutine = void (*)(uint8_t* target, uint32_t value, uint32_t count);
using SpanAlphaCopyRoutine = void (*)(uint8_t* target, const uint8_t* source, const uint8_t* alphas, uint32_t count);
using SpanAlphaFillRoutine = void (*)(uint8_t* target, uint32_t value, uint32_t alpha, uint32_t count);

inline constexpr uint32_t kSpanSlots = 64;
// Slots below this hold fixed-count routines.
inline constexpr uint32_t kFirstLongRunSlot = 17;

template <typename Routine>
struct SpanTable {
  Routine slots[kSpanSlots];
  constexpr Routine operator[](uint32_t count) const { return slots[count]; }
};

using SpanCopyTable = SpanTable<SpanCopyRoutine>;
using SpanFillTable = SpanTable<SpanFillRoutine>;
using SpanAlphaCopyTable = SpanTable<SpanAlphaCopyRoutine>;
using SpanAlphaFillTable = SpanTable<SpanAlphaFillRoutine>;

// ---- The no-op of slot 0, one per form ----
inline void SpanNothing(uint8_t*, const uint8_t*, uint32_t) {}
inline void SpanNothing(uint8_t*, uint32_t, uint32_t) {}
inline void SpanNothing(uint8_t*, const uint8_t*, const uint8_t*, uint32_t) {}
inline void SpanNothing(uint8_t*, uint32_t, uint32_t, uint32_t) {}

// ---- Building a table from a family ----
namespace span_detail {

template <typename Family, typename Routine, uint32_t Slot>
constexpr Routine SlotRoutine() {
  if constexpr (Slot == 0)
    return static_cast<Routine>(&SpanNothing);
  else if constexpr (Slot < kFirstLongRunSlot)
    return &Family::template Run<Slot>;
  else
    return &Family::template Run<0>;
}

template <typename Family, typename Routine, uint32_t... Slots>
constexpr SpanTable<Routine> MakeSpanTable(std::integer_sequence<uint32_t, Slots...>) {
  return SpanTable<Routine>{{SlotRoutine<Family, Routine, Slots>()...}};
}

}  // namespace span_detail

template <typename Family, typename Routine>
constexpr SpanTable<Routine> MakeSpanTable() {
  return span_detail::MakeSpanTable<Family, Routine>(std::make_integer_sequence<uint32_t, kSpanSlots>{});
}

// The run length a family's Run<N> works on: N, or the count for N = 0.
template <uint32_t N>
constexpr uint32_t SpanCount(uint32_t count) {
  return N ? N : count;
}
