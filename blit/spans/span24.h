// The 24-bit span tables: runs of three-byte pixels (blue, green, red).
//
// Model
// - Span24Copy copies 3n bytes; Span24Fill writes the value's three low
//   bytes (lowest first) n times; the high byte is never written.
// - The six blend tables change each byte d of each pixel, left to right,
//   to d + trunc((s - d) x e / 256) (signed, truncated toward zero), with
//   the weight e as for the 16-bit tables (span16.h): alphas[i], alpha,
//   O = CurrentOpacityRow[255], CurrentOpacityRow[alphas[i]] or
//   CurrentOpacityRow[alpha]. The divisor is 256, so e = 255 moves the
//   target 255/256 of the way: 255 over 0 gives 254, 0 over 255 gives 1.
// - The three bytes are treated alike; no pointer needs any alignment and
//   nothing outside the run is touched.
//
// Threads: main thread only.
#pragma once

#include "blit/spans/span_table.h"

extern const SpanCopyTable Span24Copy;
extern const SpanFillTable Span24Fill;
extern const SpanAlphaCopyTable Span24AlphaCopy;
extern const SpanAlphaFillTable Span24AlphaFill;
extern const SpanCopyTable Span24OpacityCopy;
extern const SpanFillTable Span24OpacityFill;
extern const SpanAlphaCopyTable Span24AlphaOpacityCopy;
extern const SpanAlphaFillTable Span24AlphaOpacityFill;

// One byte moved the weight's share of the way toward the source.
constexpr uint8_t Blend24Byte(uint32_t source, uint32_t target, uint32_t weight) {
  const int32_t d = static_cast<int32_t>(target);
  return static_cast<uint8_t>(d + (static_cast<int32_t>(source) - d) * static_cast<int32_t>(weight) / 256);
}
