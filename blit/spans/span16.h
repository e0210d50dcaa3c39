// The 16-bit span tables: runs of 5-6-5 pixels.
//
// Model
// - Span16Copy copies 2n bytes (its slots 2, 4, 6 and 8 are Span8Copy's
//   slots 4, 8, 12 and 16); Span16Fill writes the value's low 16 bits n
//   times.
// - The six blend tables apply Blend565 (graphics/colour/blend565.h) to each
//   pixel, left to right, with the weight e:
//     AlphaCopy          alphas[i]           AlphaFill          alpha
//     OpacityCopy/Fill   O = CurrentOpacityRow[255]
//     AlphaOpacityCopy   CurrentOpacityRow[alphas[i]]
//     AlphaOpacityFill   CurrentOpacityRow[alpha]
//   (CurrentOpacityRow: graphics/blit_types/blend_tables.h; the caller sets
//   it before handing out runs.) A fill value's upper 16 bits and an alpha's
//   upper 24 bits are ignored. Every target pixel of the run is read once
//   and written once; nothing outside the run is touched.
// - No pointer needs any alignment.
//
// Threads: main thread only (CurrentOpacityRow is process-wide).
#pragma once

#include "blit/spans/span_table.h"

extern const SpanCopyTable Span16Copy;
extern const SpanFillTable Span16Fill;
extern const SpanAlphaCopyTable Span16AlphaCopy;
extern const SpanAlphaFillTable Span16AlphaFill;
extern const SpanCopyTable Span16OpacityCopy;
extern const SpanFillTable Span16OpacityFill;
extern const SpanAlphaCopyTable Span16AlphaOpacityCopy;
extern const SpanAlphaFillTable Span16AlphaOpacityFill;
