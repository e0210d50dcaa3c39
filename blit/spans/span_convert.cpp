/*
 * Draws runs whose target pixels are wider than their source pixels: 8 to 16 bits, 16 to 24 or 32,
 * and 24 to 32. Colours go through lookup tables or are copied byte by byte, and the 24-bit blends
 * reuse Blend24Byte on four-byte targets. Each routine fills all slots of its table, so its loop
 * runs on the count argument alone. The lookup tables and CurrentOpacityRow are read while a run
 * is drawn and must be ready by then.
 */
#include "blit/spans/span_convert.h"

#include <cstddef>

#include "blit/spans/pixel_access.h"
#include "blit/spans/span24.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/pixel_packing.h"
#include "platform/simd.h"

namespace {

// One routine in every slot.
template <typename Routine, Routine R, uint32_t... Slots>
constexpr SpanTable<Routine> Uniform(std::integer_sequence<uint32_t, Slots...>) {
  // A pack expansion has to name the pack, so the comma expression mentions the slot number,
  // discards it and yields R. The result is one copy of R per slot.
  return SpanTable<Routine>{{((void)Slots, R)...}};
}
template <typename Routine, Routine R>
constexpr SpanTable<Routine> UniformTable() {
  return Uniform<Routine, R>(std::make_integer_sequence<uint32_t, kSpanSlots>{});
}

// ---- 8 -> 16 ----

PLATFORM_VECTOR_CLONES void Copy8To16(uint8_t* target, const uint8_t* source, uint32_t count) {
  // Target pixels are twice as wide as source ones, so the two runs must not share a start: the
  // first store would overwrite source[1] before it is read.
  for (size_t i = 0; i < count; ++i) Store16(target + 2 * i, static_cast<uint16_t>(PaletteTo565Table[source[i]]));
}

void Fill8To16(uint8_t* target, uint32_t value, uint32_t count) {
  const auto pixel = static_cast<uint16_t>(PaletteTo565Table[value & 0xFF]);
  // Both halves hold the same pixel, so a single Store32 writes two pixels and their order does
  // not matter.
  const uint32_t pair = pixel | static_cast<uint32_t>(pixel) << 16;
  size_t i = 0;
  // With count = 5 this stores pairs at i = 0 and 2, and the line below adds the pixel at 4.
  // Adding to i, instead of subtracting from the unsigned count, keeps the test right for counts
  // of 0 and 1.
  for (; i + 2 <= count; i += 2) Store32(target + 2 * i, pair);
  if (i < count) Store16(target + 2 * i, pixel);
}

// ---- 16 -> 24 / 32 ----

template <uint32_t Step>
inline void Put565(uint8_t* q, uint32_t v) {
  // Blue comes from bits 0-4, green from 5-10 and red from 11-15: 0xF800 gives index 0 for blue
  // and green and 31 for red. Only three bytes are written, so a fourth is left to the caller.
  q[0] = static_cast<uint8_t>(Expand5Table[v & 31]);
  q[1] = static_cast<uint8_t>(Expand6Table[(v >> 5) & 63]);
  q[2] = static_cast<uint8_t>(Expand5Table[(v >> 11) & 31]);
}

template <uint32_t Step>
PLATFORM_VECTOR_CLONES void Copy16ToWide(uint8_t* target, const uint8_t* source, uint32_t count) {
  for (size_t i = 0; i < count; ++i) {
    Put565<Step>(target + Step * i, Load16(source + 2 * i));
    // Only the four-byte layout has this byte. With a Step of 3 the store would land in other
    // pixels or beyond the run.
    if constexpr (Step == 4) target[4 * i + 3] = 255;
  }
}
template <uint32_t Step>
PLATFORM_VECTOR_CLONES void Fill16ToWide(uint8_t* target, uint32_t value, uint32_t count) {
  // The colour is converted once and Step bytes of it are copied per pixel, so the 255 in pixel[3]
  // reaches four-byte targets only.
  uint8_t pixel[4];
  Put565<Step>(pixel, value & 0xFFFF);
  pixel[3] = 255;
  for (size_t i = 0; i < count; ++i)
    for (size_t k = 0; k < Step; ++k) target[Step * i + k] = pixel[k];
}
// Takes alphas only to match the routine type of its table. Each pixel is overwritten in full,
// even where its alpha is 0.
void AlphaCopy16To24(uint8_t* target, const uint8_t* source, const uint8_t*, uint32_t count) {
  Copy16ToWide<3>(target, source, count);
}
void AlphaFill16To24(uint8_t* target, uint32_t value, uint32_t, uint32_t count) {
  Fill16ToWide<3>(target, value, count);
}
// Nothing is blended here: the alpha is stored beside the colour, and a pixel with alpha 0 still
// gets its colour bytes.
PLATFORM_VECTOR_CLONES void AlphaCopy16To32(uint8_t* target, const uint8_t* source, const uint8_t* alphas,
                                            uint32_t count) {
  for (size_t i = 0; i < count; ++i) {
    Put565<4>(target + 4 * i, Load16(source + 2 * i));
    target[4 * i + 3] = alphas[i];
  }
}
void AlphaFill16To32(uint8_t* target, uint32_t value, uint32_t alpha, uint32_t count) {
  uint8_t pixel[4];
  Put565<4>(pixel, value & 0xFFFF);
  pixel[3] = static_cast<uint8_t>(alpha);
  for (size_t i = 0; i < count; ++i)
    for (size_t k = 0; k < 4; ++k) target[4 * i + k] = pixel[k];
}

// ---- 24 -> 32 ----

PLATFORM_VECTOR_CLONES void Copy24To32(uint8_t* target, const uint8_t* source, uint32_t count) {
  for (size_t i = 0; i < count; ++i) {
    target[4 * i] = source[3 * i];
    target[4 * i + 1] = source[3 * i + 1];
    target[4 * i + 2] = source[3 * i + 2];
    target[4 * i + 3] = 255;
  }
}
void Fill24To32(uint8_t* target, uint32_t value, uint32_t count) {
  // The value's top byte is replaced by 255, so 0x00112233 is stored as 0xFF112233.
  const uint32_t pixel = (value & 0xFFFFFF) | 0xFF000000u;
  for (size_t i = 0; i < count; ++i) Store32(target + 4 * i, pixel);
}

// Blue, green and red of one target pixel moved by the weight; alpha kept.
inline void Blend24Into32(uint8_t* q, const uint8_t* s, uint32_t weight) {
  for (size_t k = 0; k < 3; ++k) q[k] = Blend24Byte(s[k], q[k], weight);
}

// `Weight` picks each pixel's weight: 0 alphas[i], 1 CurrentOpacityRow[255],
// 2 CurrentOpacityRow[alphas[i]].
template <int Weight>
PLATFORM_VECTOR_CLONES void BlendCopy24To32(uint8_t* target, const uint8_t* source, const uint8_t* alphas,
                                            uint32_t count) {
  const int32_t* row = CurrentOpacityRow;
  for (size_t i = 0; i < count; ++i) {
    // Weight is a compile-time constant and only the chosen arm is evaluated. With Weight 1 alphas
    // is never read, which lets OpacityCopy24To32 pass null.
    const uint32_t weight = Weight == 0   ? alphas[i]
                            : Weight == 1 ? static_cast<uint32_t>(row[255])
                                          : static_cast<uint32_t>(row[alphas[i]]);
    // The strides differ: pixel 2 reads source bytes 6 to 8 and changes target bytes 8 to 10,
    // leaving byte 11, its alpha, alone.
    Blend24Into32(target + 4 * i, source + 3 * i, weight);
  }
}
// Expects a finished weight. The three blend fills mask the alpha or look it up first, then share
// this loop.
void BlendFill24To32(uint8_t* target, uint32_t value, uint32_t weight, uint32_t count) {
  const uint8_t c[3] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16)};
  for (size_t i = 0; i < count; ++i) Blend24Into32(target + 4 * i, c, weight);
}

void AlphaCopy24To32(uint8_t* target, const uint8_t* source, const uint8_t* alphas, uint32_t count) {
  BlendCopy24To32<0>(target, source, alphas, count);
}
void AlphaFill24To32(uint8_t* target, uint32_t value, uint32_t alpha, uint32_t count) {
  BlendFill24To32(target, value, alpha & 0xFF, count);
}
void OpacityCopy24To32(uint8_t* target, const uint8_t* source, uint32_t count) {
  BlendCopy24To32<1>(target, source, nullptr, count);
}
void OpacityFill24To32(uint8_t* target, uint32_t value, uint32_t count) {
  BlendFill24To32(target, value, static_cast<uint32_t>(CurrentOpacityRow[255]), count);
}
void AlphaOpacityCopy24To32(uint8_t* target, const uint8_t* source, const uint8_t* alphas, uint32_t count) {
  BlendCopy24To32<2>(target, source, alphas, count);
}
void AlphaOpacityFill24To32(uint8_t* target, uint32_t value, uint32_t alpha, uint32_t count) {
  BlendFill24To32(target, value, static_cast<uint32_t>(CurrentOpacityRow[alpha & 0xFF]), count);
}

}  // namespace

// Callers must pass the true count even for short runs. A routine such as SpanCopyBytes ignores
// it, but the ones in these tables have no other source for the length.
const SpanCopyTable Span8To16Copy = UniformTable<SpanCopyRoutine, &Copy8To16>();
const SpanFillTable Span8To16Fill = UniformTable<SpanFillRoutine, &Fill8To16>();
const SpanCopyTable Span16To24Copy = UniformTable<SpanCopyRoutine, &Copy16ToWide<3>>();
const SpanFillTable Span16To24Fill = UniformTable<SpanFillRoutine, &Fill16ToWide<3>>();
const SpanAlphaCopyTable Span16To24AlphaCopy = UniformTable<SpanAlphaCopyRoutine, &AlphaCopy16To24>();
const SpanAlphaFillTable Span16To24AlphaFill = UniformTable<SpanAlphaFillRoutine, &AlphaFill16To24>();
const SpanCopyTable Span16To32Copy = UniformTable<SpanCopyRoutine, &Copy16ToWide<4>>();
const SpanFillTable Span16To32Fill = UniformTable<SpanFillRoutine, &Fill16ToWide<4>>();
const SpanAlphaCopyTable Span16To32AlphaCopy = UniformTable<SpanAlphaCopyRoutine, &AlphaCopy16To32>();
const SpanAlphaFillTable Span16To32AlphaFill = UniformTable<SpanAlphaFillRoutine, &AlphaFill16To32>();

const SpanCopyTable Span24To32Copy = UniformTable<SpanCopyRoutine, &Copy24To32>();
const SpanFillTable Span24To32Fill = UniformTable<SpanFillRoutine, &Fill24To32>();
const SpanAlphaCopyTable Span24To32AlphaCopy = UniformTable<SpanAlphaCopyRoutine, &AlphaCopy24To32>();
const SpanAlphaFillTable Span24To32AlphaFill = UniformTable<SpanAlphaFillRoutine, &AlphaFill24To32>();
const SpanCopyTable Span24To32OpacityCopy = UniformTable<SpanCopyRoutine, &OpacityCopy24To32>();
const SpanFillTable Span24To32OpacityFill = UniformTable<SpanFillRoutine, &OpacityFill24To32>();
const SpanAlphaCopyTable Span24To32AlphaOpacityCopy = UniformTable<SpanAlphaCopyRoutine, &AlphaOpacityCopy24To32>();
const SpanAlphaFillTable Span24To32AlphaOpacityFill = UniformTable<SpanAlphaFillRoutine, &AlphaOpacityFill24To32>();

void SetUpSpanTables() {}
