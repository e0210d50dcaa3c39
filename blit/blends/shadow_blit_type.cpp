/*
 * Darkens the target beneath a run-length frame by blending black into it, taking positions, run
 * lengths and alphas from the source but no colours. The blit routine works out one weight and
 * points the shared CurrentOpacityRow at that row of the product table; the stream walker then
 * calls the span routines, which read the weight back from there, so the row must be set before a
 * walk starts. A blit type object picks the plain or the grouped span tables once, when it is
 * built, and the static routine reaches them through the blit type passed to it.
 */
#include "blit/blends/shadow_blit_type.h"

#include <cstddef>
#include <utility>

#include "blit/rle_drawing/rle_stream_walk.h"
#include "blit/spans/pixel_access.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/blend565.h"
#include "graphics/frame/frame_interface.h"
#include "platform/host/cpu.h"

namespace {

// The groups of four a grouped span blends: pixels 0 to 4 (n >> 2) - 1.
inline uint32_t GroupedPixels(uint32_t count, bool grouped) { return grouped ? count & ~3u : 0; }

template <bool Grouped>
void ShadowSpan(uint8_t* target, uint32_t count) {
  // Entry 255 of the row is the weight itself, since floor(255 W / 255) = W. In the grouped form a
  // run of 7 blends pixels 0 to 3 in the first loop and 4 to 6 in the second; in the plain form
  // groups is 0 and the second loop takes the whole run.
  const auto weight = static_cast<uint32_t>(CurrentOpacityRow[255]);
  const uint32_t groups = GroupedPixels(count, Grouped);
  for (uint32_t i = 0; i < groups; ++i) Store16(target + 2 * i, Blend565Grouped(ShadowColor, Load16(target + 2 * i), weight));
  for (uint32_t i = groups; i < count; ++i) Store16(target + 2 * i, Blend565(ShadowColor, Load16(target + 2 * i), weight));
}

template <bool Grouped>
void ShadowCopy(uint8_t* target, const uint8_t*, uint32_t count) {
  ShadowSpan<Grouped>(target, count);
}
template <bool Grouped>
void ShadowFill(uint8_t* target, uint32_t, uint32_t count) {
  ShadowSpan<Grouped>(target, count);
}

template <bool Grouped>
void ShadowAlphaCopy(uint8_t* target, const uint8_t*, const uint8_t* alphas, uint32_t count) {
  const int32_t* row = CurrentOpacityRow;
  const auto weight = static_cast<uint32_t>(row[255]);
  const uint32_t groups = GroupedPixels(count, Grouped);
  for (uint32_t i = 0; i < groups; ++i)
    Store16(target + 2 * i, Blend565Grouped(ShadowColor, Load16(target + 2 * i), (alphas[i] * weight) >> 8));
  // The two loops round differently: at alpha 255 and W = 100 a grouped pixel gets 25500 >> 8 =
  // 99, a remaining one row[255] = 100.
  for (uint32_t i = groups; i < count; ++i)
    Store16(target + 2 * i, Blend565(ShadowColor, Load16(target + 2 * i), static_cast<uint32_t>(row[alphas[i]])));
}

template <bool Grouped>
void ShadowAlphaFill(uint8_t* target, uint32_t, uint32_t alpha, uint32_t count) {
  // One alpha covers the whole fill, so the weight is worked out once, and here the remainder uses
  // the shifted product as well.
  const uint32_t weight = ((alpha & 0xFF) * static_cast<uint32_t>(CurrentOpacityRow[255])) >> 8;
  const uint32_t groups = GroupedPixels(count, Grouped);
  for (uint32_t i = 0; i < groups; ++i) Store16(target + 2 * i, Blend565Grouped(ShadowColor, Load16(target + 2 * i), weight));
  for (uint32_t i = groups; i < count; ++i) Store16(target + 2 * i, Blend565(ShadowColor, Load16(target + 2 * i), weight));
}

template <typename Routine, Routine R, size_t... Slots>
constexpr SpanTable<Routine> Uniform(std::index_sequence<Slots...>) {
  // The comma expression drops the slot number and yields R, so the pack expands to one R per
  // slot.
  return SpanTable<Routine>{{((void)Slots, R)...}};
}
template <typename Routine, Routine R>
constexpr SpanTable<Routine> UniformTable() {
  return Uniform<Routine, R>(std::make_index_sequence<kSpanSlots>{});
}

}  // namespace

const SpanCopyTable ShadowCopySpans = UniformTable<SpanCopyRoutine, &ShadowCopy<false>>();
const SpanFillTable ShadowFillSpans = UniformTable<SpanFillRoutine, &ShadowFill<false>>();
const SpanAlphaCopyTable ShadowAlphaCopySpans = UniformTable<SpanAlphaCopyRoutine, &ShadowAlphaCopy<false>>();
const SpanAlphaFillTable ShadowAlphaFillSpans = UniformTable<SpanAlphaFillRoutine, &ShadowAlphaFill<false>>();
const SpanCopyTable ShadowCopySpansMMX = UniformTable<SpanCopyRoutine, &ShadowCopy<true>>();
const SpanFillTable ShadowFillSpansMMX = UniformTable<SpanFillRoutine, &ShadowFill<true>>();
const SpanAlphaCopyTable ShadowAlphaCopySpansMMX = UniformTable<SpanAlphaCopyRoutine, &ShadowAlphaCopy<true>>();
const SpanAlphaFillTable ShadowAlphaFillSpansMMX = UniformTable<SpanAlphaFillRoutine, &ShadowAlphaFill<true>>();

namespace {
const ShadowBlitType::Spans kPlainSpans{&ShadowCopySpans, &ShadowFillSpans, &ShadowAlphaCopySpans,
                                        &ShadowAlphaFillSpans};
const ShadowBlitType::Spans kMMXSpans{&ShadowCopySpansMMX, &ShadowFillSpansMMX, &ShadowAlphaCopySpansMMX,
                                      &ShadowAlphaFillSpansMMX};
}  // namespace

ShadowBlitType::ShadowBlitType() : ShadowBlitType(platform::GetCPUInfo().IsMMXUsable()) {}

// m_Spans points at constants with static storage, so the object neither owns nor frees them.
ShadowBlitType::ShadowBlitType(bool mmxUsable) : m_Spans(mmxUsable ? &kMMXSpans : &kPlainSpans) {
  AddRoutine(16, 4, 16, 0, &BlitRle16);
}

ShadowBlitType::~ShadowBlitType() = default;

void ShadowBlitType::BlitRle16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                               const Rect* targetRect, BlitType* blitType) {
  // Only a shadow type has shadow spans; the routine is never registered
  // elsewhere, but a stray caller draws nothing rather than guess.
  auto* shadow = dynamic_cast<ShadowBlitType*>(blitType);
  if (!shadow) return;
  // For alpha 128 the weight is floor(128 x 100 / 255) = 50.
  const int32_t weight = blitType->IsOpaque() ? kShadowWeight : ScaledProductTable[blitType->GetAlpha() & 0xFF][kShadowWeight];
  CurrentOpacityRow = ScaledProductTable[weight];
  const Spans& spans = shadow->GetSpans();
  // The opaque pass needs no alphas, hence the empty reference in place of a plane.
  WalkRleStream<2, 2>(source, RleStreamOf(source, 0), RleStreamRef{}, *spans.copy, *spans.fill, target, sourceRect,
                      targetRect);
  WalkRleStream<2, 2>(source, RleStreamOf(source, 4), RleStreamOf(source, 3), *spans.alphaCopy, *spans.alphaFill,
                      target, sourceRect, targetRect);
}
