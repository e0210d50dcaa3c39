/*
 * Brightens 16-bit pixels by light and registers the routines of its blit type. The two 16-bit
 * run-length routines share one template, which walks the opaque stream first and the translucent
 * stream with its alpha plane second. The walks draw through span tables; those defined here hold
 * one routine in every slot, so that routine relies on its count alone. Opacity reaches the
 * blending spans through the shared CurrentOpacityRow, which is set before their walk.
 */
#include "blit/blends/amplify_light_blit_type.h"

#include <cstddef>
#include <utility>

#include "blit/blends/black_bias_blit_type.h"
#include "blit/normal_blit_type.h"
#include "blit/rle_drawing/rle_decoders.h"
#include "blit/rle_drawing/rle_stream_walk.h"
#include "blit/spans/pixel_access.h"
#include "blit/spans/span16.h"
#include "blit/spans/span16_mmx.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/frame/frame_interface.h"
#include "platform/host/cpu.h"

namespace {

// round(d (31 + s) / 31), held to 31; no value falls on a half.
constexpr uint16_t AmplifyChannel(uint32_t d, uint32_t s) {
  // Doubling the fraction and adding 31 before dividing by 62 rounds to nearest in whole numbers.
  // With d = 10 and s = 20, (1020 + 31) / 62 gives 16 for the exact 16.45; with d = 20 and s = 31
  // the quotient is 40 and is held to 31.
  const uint32_t v = (2 * d * (31 + s) + 31) / 62;
  return static_cast<uint16_t>(v < 31 ? v : 31);
}

constexpr AmplifyTables MakeAmplifyTables() {
  AmplifyTables tables{};
  for (uint32_t d = 0; d < 32; ++d)
    for (uint32_t s = 0; s < 32; ++s) {
      const uint16_t v = AmplifyChannel(d, s);
      // A value is at most 31, so the three shifted fields never overlap and Amplify565 can join
      // them with a plain OR.
      tables.red[d][s] = static_cast<uint16_t>(v << 11);
      tables.green[d][s] = static_cast<uint16_t>(v << 6);
      tables.blue[d][s] = v;
    }
  return tables;
}

// Source and alpha are ignored; the two adapters only give WhiteFill the signatures that the alpha
// span tables hold.
void WhiteFillCopy(uint8_t* target, const uint8_t*, const uint8_t*, uint32_t count) { WhiteFill(target, count); }
void WhiteFillAlpha(uint8_t* target, uint32_t, uint32_t, uint32_t count) { WhiteFill(target, count); }

template <typename Routine, Routine R, size_t... Slots>
constexpr SpanTable<Routine> Uniform(std::index_sequence<Slots...>) {
  // The comma expression drops each index and yields R, so the pack expands to one copy of R per
  // slot.
  return SpanTable<Routine>{{((void)Slots, R)...}};
}
template <typename Routine, Routine R>
constexpr SpanTable<Routine> UniformTable() {
  return Uniform<Routine, R>(std::make_index_sequence<kSpanSlots>{});
}

template <bool Mmx>
void AmplifyLayers(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                   BlitType* blitType) {
  const RleStreamRef opaque = RleStreamOf(source, 0);
  if (blitType->IsOpaque()) {
    WalkRleStream<2, 2>(source, opaque, RleStreamRef{}, AmplifyCopySpans, AmplifyFillSpans, target, sourceRect,
                        targetRect);
  } else {
    // The span signatures carry no opacity, so the row is chosen before the walk starts. The mask
    // keeps the index within 0 to 255.
    CurrentOpacityRow = ScaledProductTable[blitType->GetAlpha() & 0xFF];
    WalkRleStream<2, 2>(source, opaque, RleStreamRef{}, Mmx ? Span16OpacityCopyMMX : Span16OpacityCopy,
                        Mmx ? Span16OpacityFillMMX : Span16OpacityFill, target, sourceRect, targetRect);
  }
  WalkRleStream<2, 2>(source, RleStreamOf(source, 4), RleStreamOf(source, 3), WhiteFillCopySpans, WhiteFillSpans,
                      target, sourceRect, targetRect);
}

}  // namespace

// The builder is constexpr and takes no input, so the table is filled before any dynamic
// initialiser runs.
const AmplifyTables AmplifyTable = MakeAmplifyTables();

void AmplifyCopy(uint8_t* target, const uint8_t* source, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) Store16(target + 2 * i, Amplify565(Load16(target + 2 * i), Load16(source + 2 * i)));
}

void AmplifyFill(uint8_t* target, uint32_t colour, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) Store16(target + 2 * i, Amplify565(Load16(target + 2 * i), colour & 0xFFFF));
}

void WhiteFill(uint8_t* target, uint32_t count) {
  // Each store writes two white pixels and the line below adds an odd last one. For a count of 5,
  // two stores cover pixels 0 to 3 and the last pixel goes to byte 8; a count of 0 writes nothing.
  for (uint32_t i = 0; i < count >> 1; ++i) Store32(target + 4 * i, 0xFFFFFFFFu);
  if (count & 1) Store16(target + 2 * (count - 1), 0xFFFF);
}

const SpanCopyTable AmplifyCopySpans = UniformTable<SpanCopyRoutine, &AmplifyCopy>();
const SpanFillTable AmplifyFillSpans = UniformTable<SpanFillRoutine, &AmplifyFill>();
const SpanAlphaCopyTable WhiteFillCopySpans = UniformTable<SpanAlphaCopyRoutine, &WhiteFillCopy>();
const SpanAlphaFillTable WhiteFillSpans = UniformTable<SpanAlphaFillRoutine, &WhiteFillAlpha>();

AmplifyLightBlitType::AmplifyLightBlitType() : AmplifyLightBlitType(platform::GetCPUInfo().IsMMXUsable()) {}

AmplifyLightBlitType::AmplifyLightBlitType(bool mmxUsable) {
  AddRoutine(8, 0, 8, 0, &BlackBiasBlitType::Blit8);
  AddRoutine(16, 0, 16, 0, mmxUsable ? &BlackBiasBlitType::Blit16MMX : &BlitNormal16To16);
  AddRoutine(24, 0, 24, 0, &BlitNormal24To24);
  AddRoutine(32, 0, 24, 0, &BlitNormal32To24);
  AddRoutine(32, 0, 32, 0, &BlitAlpha32To32);
  AddRoutine(8, 2, 8, 0, &BlitRle8);
  AddRoutine(16, 4, 16, 0, mmxUsable ? &BlitRle16MMX : &BlitRle16);
  AddRoutine(24, 4, 24, 0, &BlitRleLayers24);
}

AmplifyLightBlitType::~AmplifyLightBlitType() = default;

void AmplifyLightBlitType::BlitRle8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                                    const Rect* targetRect, BlitType* blitType) {
  BlitRleBlendLayers8(source, sourceRect, target, targetRect, BlendTableOf(blitType), blitType->GetOpacityLevel());
}

void AmplifyLightBlitType::BlitRle16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                                     const Rect* targetRect, BlitType* blitType) {
  AmplifyLayers<false>(source, sourceRect, target, targetRect, blitType);
}

void AmplifyLightBlitType::BlitRle16MMX(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                                        const Rect* targetRect, BlitType* blitType) {
  AmplifyLayers<true>(source, sourceRect, target, targetRect, blitType);
}
