// The conversion span tables: runs that change the pixel format on the way.
//
// Model
// - Each table holds one routine in all 64 slots (slot 0 included): the
//   count is always read. Pixel layouts: 5-6-5 (red in bits 11-15, blue in
//   0-4), 24-bit blue, green, red, 32-bit blue, green, red, alpha; e5 and
//   e6 are Expand5Table and Expand6Table (pixel_packing.h).
//     Span8To16Copy/Fill      PaletteTo565Table of the index (a fill takes
//                             the value's low byte)
//     Span16To24Copy/Fill     e5(blue), e6(green), e5(red)
//     Span16To24AlphaCopy/Fill  the same; the alphas are not read
//     Span16To32Copy/Fill     e5(blue), e6(green), e5(red), 255
//     Span16To32AlphaCopy/Fill  the same with the pixel's alpha byte
// - The 24 -> 32 tables draw 24-bit run-length layers onto 32-bit targets:
//   the 24-bit rules of span24.h applied to four-byte target pixels.
//     Span24To32Copy/Fill     blue, green, red, 255
//     the six blend tables    blue, green and red as the 24-bit table of
//                             the same name; the target's alpha byte kept
// - The tables are complete constant data when the program is loaded.
//   SetUpSpanTables is the start-up step that completes every shared and
//   conversion table; with the tables built at load time it has nothing
//   left to do and is kept for the start-up sequence that calls it.
//
// Threads: main thread only (the blend tables read CurrentOpacityRow).
#pragma once

#include "blit/spans/span_table.h"

extern const SpanCopyTable Span8To16Copy;
extern const SpanFillTable Span8To16Fill;
extern const SpanCopyTable Span16To24Copy;
extern const SpanFillTable Span16To24Fill;
extern const SpanAlphaCopyTable Span16To24AlphaCopy;
extern const SpanAlphaFillTable Span16To24AlphaFill;
extern const SpanCopyTable Span16To32Copy;
extern const SpanFillTable Span16To32Fill;
extern const SpanAlphaCopyTable Span16To32AlphaCopy;
extern const SpanAlphaFillTable Span16To32AlphaFill;

extern const SpanCopyTable Span24To32Copy;
extern const SpanFillTable Span24To32Fill;
extern const SpanAlphaCopyTable Span24To32AlphaCopy;
extern const SpanAlphaFillTable Span24To32AlphaFill;
extern const SpanCopyTable Span24To32OpacityCopy;
extern const SpanFillTable Span24To32OpacityFill;
extern const SpanAlphaCopyTable Span24To32AlphaOpacityCopy;
extern const SpanAlphaFillTable Span24To32AlphaOpacityFill;

// Start-up step of the span tables; nothing to do (see above).
void SetUpSpanTables();
