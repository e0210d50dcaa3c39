// The 16-bit "MMX" span tables: the six blend tables of span16.h as the
// four-lane routines compute them.
//
// Model
// - A run of n pixels is split into n >> 2 groups of four (pixels 0 to
//   4q - 1) and a tail of n & 3 pixels. Group pixels follow
//   Blend565Grouped (the rounded weighted mean, graphics/colour/
//   blend565.h); tail pixels, and every pixel of a run shorter than four,
//   follow the plain Blend565. So a run of 1 to 3 pixels gives exactly the
//   pixels of the plain table, and full weight over a group lands on the
//   source while a tail pixel stops short.
// - The weights are those of the plain tables, except inside the groups of
//   Span16AlphaOpacityCopyMMX, where e = (alphas[i] x O) >> 8 (a lane
//   product, O = CurrentOpacityRow[255]) instead of CurrentOpacityRow's
//   floor(alphas[i] x O / 255); its tail uses the table.
// - Plain copies and fills have no grouped form: Span16Copy and Span16Fill
//   serve both paths.
// - These are portable C++: the grouped rule is computed exactly, four
//   pixels at a time, without processor state to clear afterwards. Which
//   tables a blit uses is chosen once, when its blit type is built, from
//   the processor record's MMX switch (platform/host/cpu.h).
//
// Threads: main thread only.
#pragma once

#include "blit/spans/span_table.h"

extern const SpanAlphaCopyTable Span16AlphaCopyMMX;
extern const SpanAlphaFillTable Span16AlphaFillMMX;
extern const SpanCopyTable Span16OpacityCopyMMX;
extern const SpanFillTable Span16OpacityFillMMX;
extern const SpanAlphaCopyTable Span16AlphaOpacityCopyMMX;
extern const SpanAlphaFillTable Span16AlphaOpacityFillMMX;
