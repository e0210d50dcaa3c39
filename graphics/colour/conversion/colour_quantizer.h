// Median-cut colour quantizer over a 64 x 64 x 64 colour histogram.
//
// Model
// - The histogram holds kHistogramCells unsigned counts; the cell of the
//   coordinates (a, b, c), each 0..63 (a byte divided by 4), is
//   a x 4096 + b x 64 + c. The caller fills it; the quantizer only reads it.
// - The quantizer cuts the occupied part of the cube into at most n boxes,
//   always splitting the box of largest error (sum of squares minus the
//   squared sums over the count) where the two parts' errors add up to the
//   least. Each box gives one colour: the mean of its cells times 4,
//   rounded, per axis (0..252).
// - Statistics are unsigned 32-bit sums, as the palette files were built
//   with; costs are computed in floating point and truncated per half.
// - Work storage lives only for one call (n boxes and a heap of n + 1
//   pointers); nothing survives between calls.
//
// Threads: any thread, one call at a time per histogram (no shared state).
#pragma once

#include <cstdint>

inline constexpr uint32_t kHistogramCells = 64 * 64 * 64;

// Inclusive bounds of a block of histogram cells.
struct HistogramBounds {
  int32_t minA = 0, minB = 0, minC = 0;
  int32_t maxA = 63, maxB = 63, maxC = 63;
};

struct HistogramBoxStats {
  uint32_t count = 0;
  uint32_t sumOfSquares = 0;
  uint32_t sumA = 0, sumB = 0, sumC = 0;
};

// The smallest bounds inside `bounds` that hold every non-empty cell of it;
// false, bounds unchanged, when the block holds no non-empty cell.
bool ShrinkHistogramBox(const uint32_t* histogram, HistogramBounds* bounds);

// Count, sum of count x (a^2 + b^2 + c^2) and the sums of count x each
// coordinate over the block, in unsigned 32-bit arithmetic.
HistogramBoxStats ComputeHistogramBoxStats(const uint32_t* histogram, const HistogramBounds& bounds);

// Up to n colours of the histogram into `output` (3 bytes each, a, b, c),
// their number into *outputCount. Answers 0, or 1 when the work storage
// cannot be had (nothing written). An empty histogram, or n < 1, gives no
// colour (count 0).
int32_t QuantizeColorHistogram(const uint32_t* histogram, int32_t n, uint8_t* output, int32_t* outputCount);
