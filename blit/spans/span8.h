// The 8-bit span tables: runs of palette-index pixels.
//
// Model
// - Span8Copy and Span8Fill copy or fill bytes (a fill takes the value's
//   low byte).
// - The eight mixing tables replace each target index t, left to right, by
//   one lookup in BlendTableA or BlendTableB (palette.h), 256 x 256 bytes
//   read at (first + 256 x second):
//     BlendACopy/Fill      A[s + 256 t]     BlendBCopy/Fill      B[s + 256 t]
//     BlendBSwapCopy/Fill  B[t + 256 s]     BlendASwapCopy/Fill  A[t + 256 s]
//   with s the source index or the fill value's low byte. The table is
//   looked up afresh for every run; while its palette holds no table of
//   65,536 bytes the run draws nothing.
// - The 8-bit band decoders pick one (copy, fill) pair per alpha band; the
//   pairs in order of falling opacity are Copy/Fill, BlendA, BlendB,
//   BlendBSwap, BlendASwap (kSpan8BandPairs).
//
// Threads: main thread only.
#pragma once

#include <cstring>

#include "blit/spans/span_table.h"

extern const SpanCopyTable Span8Copy;
extern const SpanFillTable Span8Fill;
extern const SpanCopyTable Span8BlendACopy;
extern const SpanFillTable Span8BlendAFill;
extern const SpanCopyTable Span8BlendBCopy;
extern const SpanFillTable Span8BlendBFill;
extern const SpanCopyTable Span8BlendBSwapCopy;
extern const SpanFillTable Span8BlendBSwapFill;
extern const SpanCopyTable Span8BlendASwapCopy;
extern const SpanFillTable Span8BlendASwapFill;

struct Span8BandPair {
  const SpanCopyTable* copy;
  const SpanFillTable* fill;
};
inline constexpr Span8BandPair kSpan8BandPairs[5] = {
    {&Span8Copy, &Span8Fill},
    {&Span8BlendACopy, &Span8BlendAFill},
    {&Span8BlendBCopy, &Span8BlendBFill},
    {&Span8BlendBSwapCopy, &Span8BlendBSwapFill},
    {&Span8BlendASwapCopy, &Span8BlendASwapFill},
};

// The byte copy behind Span8Copy's slot n and Span16Copy's slot n / 2: the
// same routine serves both tables where the byte counts agree.
template <uint32_t Bytes>
void SpanCopyBytes(uint8_t* target, const uint8_t* source, uint32_t) {
  std::memcpy(target, source, Bytes);
}
