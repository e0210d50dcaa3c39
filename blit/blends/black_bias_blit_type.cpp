/*
 * Blends 8-bit pixels through a 256 x 256 lookup table and 16-bit pixels by an opacity weight, and
 * registers these routines beside the shared ones. The run-length path picks a pair of span tables
 * for each layer, and their routines find the lookup table in the global CurrentBlitTable, because
 * the span signatures have no room for it. That pointer is set before drawing and cleared
 * afterwards, whereas CurrentOpacityRow stays set after a blit. Neither global is guarded, so two
 * blits must not run at once.
 */
#include "blit/blends/black_bias_blit_type.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "blit/normal_blit_type.h"
#include "blit/rle_drawing/rle_decoders.h"
#include "blit/rle_drawing/rle_stream_walk.h"
#include "blit/spans/pixel_access.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/blend565.h"
#include "graphics/colour/palette.h"
#include "graphics/frame/frame_interface.h"
#include "platform/host/cpu.h"
#include "platform/simd.h"

// Entries are byte offsets added directly to the table pointer, not row numbers: selecting row 3
// would take 768. An entry above 65280 could carry the lookup past the end of the 65536-byte
// table.
const int32_t LayerRowTable[4][256] = {};

namespace {

// Layer 0 reads row s of the table; layers 1 to 4 read the row their
// LayerRowTable gives for s.
template <int32_t Layer>
inline uint32_t LayerRow(uint32_t s) {
  // The largest index is 256 * 255 + 255 = 65535, the last byte of the table.
  if constexpr (Layer == 0) return 256u * s;
  else return static_cast<uint32_t>(LayerRowTable[Layer - 1][s]);
}

template <int32_t Layer>
void LayerCopy(uint8_t* target, const uint8_t* source, uint32_t count) {
  // The pointer is read once into a local: a store through a byte pointer may alias the global,
  // which would otherwise have to be read again for each pixel.
  const uint8_t* table = CurrentBlitTable;
  for (uint32_t i = 0; i < count; ++i) target[i] = table[LayerRow<Layer>(source[i]) + target[i]];
}

template <int32_t Layer>
void LayerFill(uint8_t* target, uint32_t value, uint32_t count) {
  // One value covers the whole run, so its row is found once. On layer 0 a value of 3 selects
  // offset 768, and a target pixel of 5 becomes the byte at 773.
  const uint8_t* row = CurrentBlitTable + LayerRow<Layer>(value & 0xFF);
  for (uint32_t i = 0; i < count; ++i) target[i] = row[target[i]];
}

template <typename Routine, Routine R, size_t... Slots>
constexpr SpanTable<Routine> Uniform(std::index_sequence<Slots...>) {
  return SpanTable<Routine>{{((void)Slots, R)...}};
}
template <typename Routine, Routine R>
constexpr SpanTable<Routine> UniformTable() {
  return Uniform<Routine, R>(std::make_index_sequence<kSpanSlots>{});
}

// Despite its name, groups counts pixels, not groups of four. The caller passes a multiple of four
// and blends the rest of the row itself.
PLATFORM_VECTOR_CLONES void Row16Grouped(uint8_t* t, const uint8_t* s, uint32_t groups, uint32_t weight) {
  for (size_t i = 0; i < groups; ++i)
    Store16(t + 2 * i, Blend565Grouped(Load16(s + 2 * i), Load16(t + 2 * i), weight));
}

}  // namespace

// The array index is the layer number, so the order here and in the fill tables below must follow
// the template arguments.
const SpanCopyTable BlendTableCopySpans[5] = {
    UniformTable<SpanCopyRoutine, &LayerCopy<0>>(), UniformTable<SpanCopyRoutine, &LayerCopy<1>>(),
    UniformTable<SpanCopyRoutine, &LayerCopy<2>>(), UniformTable<SpanCopyRoutine, &LayerCopy<3>>(),
    UniformTable<SpanCopyRoutine, &LayerCopy<4>>()};
const SpanFillTable BlendTableFillSpans[5] = {
    UniformTable<SpanFillRoutine, &LayerFill<0>>(), UniformTable<SpanFillRoutine, &LayerFill<1>>(),
    UniformTable<SpanFillRoutine, &LayerFill<2>>(), UniformTable<SpanFillRoutine, &LayerFill<3>>(),
    UniformTable<SpanFillRoutine, &LayerFill<4>>()};

// The returned pointer is the palette's own table, so it is good only while that palette keeps it.
const uint8_t* BlendTableOf(BlitType* blitType) {
  const Palette* palette = blitType->GetPalette();
  return palette && palette->GetKind() == 4 && palette->GetTable() ? palette->GetTable() : nullptr;
}

void BlitRleBlendLayers8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                         const Rect* targetRect, const uint8_t* table, int32_t level) {
  if (!table) return;
  // A negative level would let band run past 4, reading beyond kSlots and giving a negative layer
  // index.
  if (level < 0) level = 0;
  CurrentBlitTable = table;
  // Streams in falling opacity: main, 4, 3, 2, 1.
  constexpr int32_t kSlots[5] = {0, 4, 3, 2, 1};
  // A higher level starts at a later layer and leaves out the last streams. At level 2 the main
  // stream goes to layer 2, stream 4 to layer 3 and stream 3 to layer 4, while streams 2 and 1 are
  // skipped; at level 5 the loop does not run.
  for (int32_t band = 0; band + level <= 4; ++band) {
    const int32_t layer = band + level;
    WalkRleStream<1, 1>(source, RleStreamOf(source, kSlots[band]), RleStreamRef{}, BlendTableCopySpans[layer],
                        BlendTableFillSpans[layer], target, sourceRect, targetRect);
  }
  // The table belongs to a palette, so the global must not keep pointing at it once the blit is
  // over.
  CurrentBlitTable = nullptr;
}

BlackBiasBlitType::BlackBiasBlitType() : BlackBiasBlitType(platform::GetCPUInfo().IsMMXUsable()) {}

BlackBiasBlitType::BlackBiasBlitType(bool mmxUsable) {
  AddRoutine(8, 0, 8, 0, &Blit8);
  AddRoutine(16, 0, 16, 0, mmxUsable ? &Blit16MMX : &BlitNormal16To16);
  AddRoutine(32, 0, 16, 0, &BlitNormal32To16Blending);
  AddRoutine(24, 0, 24, 0, &BlitNormal24To24);
  AddRoutine(32, 0, 24, 0, &BlitNormal32To24);
  AddRoutine(32, 0, 32, 0, &BlitAlpha32To32);
  AddRoutine(8, 2, 8, 0, &BlitRle8);
  AddRoutine(16, 4, 16, 0, mmxUsable ? &BlitRleLayers16MMX : &BlitRleLayers16);
  AddRoutine(24, 4, 24, 0, &BlitRleLayers24);
}

BlackBiasBlitType::~BlackBiasBlitType() = default;

void BlackBiasBlitType::Blit8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                              const Rect* targetRect, BlitType* blitType) {
  const uint8_t* table = BlendTableOf(blitType);
  if (!blitType->IsOpaque()) {
    CurrentOpacityRow = ScaledProductTable[blitType->GetAlpha() & 0xFF];
  } else if (!table) {
    // A source palette serves only when it is a blend table.
    const Palette* palette = source.GetPalette();
    if (palette && palette->GetKind() == 4 && palette->GetTable()) table = palette->GetTable();
  }
  if (!table) return;
  CurrentBlitTable = table;
  const uint8_t* s = source.GetPixels() + source.GetRowOffsets()[sourceRect->top] + sourceRect->left;
  uint8_t* t = target.GetPixels() + target.GetRowOffsets()[targetRect->top] + targetRect->left;
  // The size comes from the target rectangle alone; the source rectangle gives only the starting
  // corner. There is no scaling or clipping here, so both rectangles must already lie inside their
  // frames, and a negative width would turn into a huge count.
  const auto width = static_cast<size_t>(targetRect->Width());
  for (int32_t y = targetRect->top; y < targetRect->bottom; ++y, s += source.GetPitch(), t += target.GetPitch())
    for (size_t i = 0; i < width; ++i) t[i] = table[256u * s[i] + t[i]];
  CurrentBlitTable = nullptr;
}

void BlackBiasBlitType::BlitRle8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                                 const Rect* targetRect, BlitType* blitType) {
  BlitRleBlendLayers8(source, sourceRect, target, targetRect, BlendTableOf(blitType), blitType->GetOpacityLevel());
}

void BlackBiasBlitType::Blit16MMX(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                                  const Rect* targetRect, BlitType* blitType) {
  // Row offsets and pitch count pixels, hence the factor of 2 to reach bytes.
  const uint8_t* s = source.GetPixels() + static_cast<ptrdiff_t>(source.GetRowOffsets()[sourceRect->top] + sourceRect->left) * 2;
  uint8_t* t = target.GetPixels() + static_cast<ptrdiff_t>(target.GetRowOffsets()[targetRect->top] + targetRect->left) * 2;
  const ptrdiff_t sourceStep = static_cast<ptrdiff_t>(source.GetPitch()) * 2;
  const ptrdiff_t targetStep = static_cast<ptrdiff_t>(target.GetPitch()) * 2;
  const auto width = static_cast<uint32_t>(targetRect->Width());
  if (blitType->IsOpaque()) {
    // memmove allows the source and target bytes of a row to overlap.
    for (int32_t y = targetRect->top; y < targetRect->bottom; ++y, s += sourceStep, t += targetStep)
      std::memmove(t, s, 2u * width);
    return;
  }
  CurrentOpacityRow = ScaledProductTable[blitType->GetAlpha() & 0xFF];
  // Entry 255 of the opacity row is the single weight for the whole blit, used by both the grouped
  // and the plain blend.
  const auto weight = static_cast<uint32_t>(CurrentOpacityRow[255]);
  // Clearing the low two bits rounds down to a multiple of four. A width of 10 gives 8 grouped
  // pixels and leaves pixels 8 and 9 to the plain blend; a width below 4 uses the plain blend
  // alone.
  const uint32_t grouped = width & ~3u;
  for (int32_t y = targetRect->top; y < targetRect->bottom; ++y, s += sourceStep, t += targetStep) {
    Row16Grouped(t, s, grouped, weight);
    for (uint32_t i = grouped; i < width; ++i) Store16(t + 2 * i, Blend565(Load16(s + 2 * i), Load16(t + 2 * i), weight));
  }
}
