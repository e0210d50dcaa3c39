/*
 * Copies, fills and blends runs of three-byte pixels. Each blend family's Run settles where the
 * weight comes from and leaves the work to one of three loops: one weight over source pixels, one
 * weight over a fill colour, or a weight for each pixel. The loops send each byte through
 * Blend24Byte from span24.h. The opacity families read CurrentOpacityRow as a run is drawn, so it
 * must be set by then.
 */
#include "blit/spans/span24.h"

#include <cstddef>
#include <cstring>

#include "graphics/blit_types/blend_tables.h"
#include "platform/simd.h"

namespace {

struct CopyFamily {
  template <uint32_t N>
  static void Run(uint8_t* target, const uint8_t* source, uint32_t count) {
    std::memcpy(target, source, 3 * SpanCount<N>(count));
  }
};

struct FillFamily {
  template <uint32_t N>
  static void Run(uint8_t* target, uint32_t value, uint32_t count) {
    // Splits the value once, lowest byte first: 0x00112233 is stored as 0x33, 0x22, 0x11.
    const auto b0 = static_cast<uint8_t>(value), b1 = static_cast<uint8_t>(value >> 8),
               b2 = static_cast<uint8_t>(value >> 16);
    for (size_t i = 0; i < SpanCount<N>(count); ++i) {
      target[3 * i] = b0;
      target[3 * i + 1] = b1;
      target[3 * i + 2] = b2;
    }
  }
};

// Every byte of the run by one weight.
template <uint32_t N>
inline void BlendCopyRun(uint8_t* target, const uint8_t* source, uint32_t weight, uint32_t count) {
  // With a single weight the pixel boundaries do not matter, so the loop walks the run as 3n
  // bytes: 5 pixels take 15 steps.
  for (size_t i = 0; i < 3 * SpanCount<N>(count); ++i) target[i] = Blend24Byte(source[i], target[i], weight);
}
template <uint32_t N>
inline void BlendFillRun(uint8_t* target, uint32_t value, uint32_t weight, uint32_t count) {
  // Each entry must lie in 0 to 255, because Blend24Byte works on its signed difference from the
  // target byte.
  const uint32_t c[3] = {value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF};
  for (size_t i = 0; i < SpanCount<N>(count); ++i)
    for (size_t k = 0; k < 3; ++k) target[3 * i + k] = Blend24Byte(c[k], target[3 * i + k], weight);
}
// A weight per pixel, looked up through `row` (null: the alpha itself).
template <uint32_t N>
inline void BlendAlphaRun(uint8_t* target, const uint8_t* source, const uint8_t* alphas, const int32_t* row,
                          uint32_t count) {
  for (size_t i = 0; i < SpanCount<N>(count); ++i) {
    // A weight of 0 leaves the pixel as it was. A weight of 128 moves a target byte of 100 toward
    // a source byte of 200 by 100 x 128 / 256 = 50, to 150.
    const uint32_t weight = row ? static_cast<uint32_t>(row[alphas[i]]) : alphas[i];
    // The three bytes share the weight: alphas advances by one per pixel, source and target by
    // three.
    for (size_t k = 0; k < 3; ++k) target[3 * i + k] = Blend24Byte(source[3 * i + k], target[3 * i + k], weight);
  }
}

struct AlphaCopyFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, const uint8_t* source, const uint8_t* alphas,
                                         uint32_t count) {
    BlendAlphaRun<N>(target, source, alphas, nullptr, count);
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
    // The row must be set by now, since a null pointer would make BlendAlphaRun use the raw alphas
    // and leave the opacity out.
    BlendAlphaRun<N>(target, source, alphas, CurrentOpacityRow, count);
  }
};

struct AlphaOpacityFillFamily {
  template <uint32_t N>
  PLATFORM_VECTOR_CLONES static void Run(uint8_t* target, uint32_t value, uint32_t alpha, uint32_t count) {
    // The mask keeps the index within 0 to 255, so an alpha of 0x180 is looked up as 0x80.
    BlendFillRun<N>(target, value, static_cast<uint32_t>(CurrentOpacityRow[alpha & 0xFF]), count);
  }
};

}  // namespace

// Built from its family alone, unlike Span8Copy and Span16Copy, whose short slots share
// SpanCopyBytes.
const SpanCopyTable Span24Copy = MakeSpanTable<CopyFamily, SpanCopyRoutine>();
const SpanFillTable Span24Fill = MakeSpanTable<FillFamily, SpanFillRoutine>();
const SpanAlphaCopyTable Span24AlphaCopy = MakeSpanTable<AlphaCopyFamily, SpanAlphaCopyRoutine>();
const SpanAlphaFillTable Span24AlphaFill = MakeSpanTable<AlphaFillFamily, SpanAlphaFillRoutine>();
const SpanCopyTable Span24OpacityCopy = MakeSpanTable<OpacityCopyFamily, SpanCopyRoutine>();
const SpanFillTable Span24OpacityFill = MakeSpanTable<OpacityFillFamily, SpanFillRoutine>();
const SpanAlphaCopyTable Span24AlphaOpacityCopy = MakeSpanTable<AlphaOpacityCopyFamily, SpanAlphaCopyRoutine>();
const SpanAlphaFillTable Span24AlphaOpacityFill = MakeSpanTable<AlphaOpacityFillFamily, SpanAlphaFillRoutine>();
