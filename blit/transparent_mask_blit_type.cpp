/*
 * Draws 8-bit and 16-bit sources with pixel value 0 as the transparent key, and registers these
 * routines beside borrowed ones for other format pairs. A keyed blit first sets the shared opacity
 * row; ForEachRow then turns the two rectangles into byte pointers and hands one row at a time to
 * a row function that knows only pixels. The 8-bit sources for 24- and 32-bit targets pass through
 * Key8ToWide, which checks the palette and publishes it in CurrentBlitTable while the rows run.
 */
#include "blit/transparent_mask_blit_type.h"

#include <cstddef>

#include "blit/normal_blit_type.h"
#include "blit/rle_drawing/rle_decoders.h"
#include "blit/spans/pixel_access.h"
#include "blit/spans/span_convert.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame_interface.h"
#include "platform/host/cpu.h"
#include "platform/simd.h"

namespace {

// Calls row(target row, source row, width) for every row of the target
// rectangle; each frame steps by its own pitch.
template <int32_t SourceBytes, int32_t TargetBytes, typename Row>
inline void ForEachRow(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                       const Rect* targetRect, Row&& row) {
  // Row offsets count pixels, not bytes, so the left column is added before the sum is scaled:
  // offset 640 and left 10 at two bytes a pixel give byte 1300.
  const uint8_t* s = source.GetPixels() +
                     static_cast<ptrdiff_t>(source.GetRowOffsets()[sourceRect->top] + sourceRect->left) * SourceBytes;
  uint8_t* t = target.GetPixels() +
               static_cast<ptrdiff_t>(target.GetRowOffsets()[targetRect->top] + targetRect->left) * TargetBytes;
  const ptrdiff_t sourceStep = static_cast<ptrdiff_t>(source.GetPitch()) * SourceBytes;
  const ptrdiff_t targetStep = static_cast<ptrdiff_t>(target.GetPitch()) * TargetBytes;
  // The size comes from the target rectangle alone; the source rectangle gives only its left and
  // top. The caller must have clipped both: a negative width would turn into a huge unsigned count
  // here.
  const auto width = static_cast<uint32_t>(targetRect->Width());
  for (int32_t y = targetRect->top; y < targetRect->bottom; ++y, s += sourceStep, t += targetStep)
    row(t, s, width);
}

void SetOpacityRow(const BlitType* blitType) {
  // An opaque blit leaves CurrentOpacityRow as the previous blit set it, so the row means
  // something only while the type is not opaque.
  if (!blitType->IsOpaque()) CurrentOpacityRow = ScaledProductTable[blitType->GetAlpha() & 0xFF];
}

// The key test is a select, so the loops stay free of branches.
PLATFORM_VECTOR_CLONES void RowKey8(uint8_t* t, const uint8_t* s, uint32_t width) {
  // A keyed pixel writes the target's own value back, so all target bytes of the row are stored
  // to, even where nothing changes.
  for (size_t i = 0; i < width; ++i) t[i] = s[i] ? s[i] : t[i];
}

PLATFORM_VECTOR_CLONES void RowKey8To16(uint8_t* t, const uint8_t* s, uint32_t width) {
  for (size_t i = 0; i < width; ++i)
    if (s[i]) Store16(t + 2 * i, static_cast<uint16_t>(PaletteTo565Table[s[i]]));
}

// The entry pointer is three bytes per colour into the palette: s = 5 reads bytes 15 to 17. The
// target step is 4 with alpha and 3 without.
template <bool Alpha>
void RowKey8ToWide(uint8_t* t, const uint8_t* s, uint32_t width, const uint8_t* entries) {
  constexpr uint32_t step = Alpha ? 4 : 3;
  for (size_t i = 0; i < width; ++i) {
    // A keyed pixel skips the alpha byte as well, so a 32-bit target keeps its old alpha there.
    if (!s[i]) continue;
    const uint8_t* entry = entries + 3u * s[i];
    t[step * i] = entry[0];
    t[step * i + 1] = entry[1];
    t[step * i + 2] = entry[2];
    if constexpr (Alpha) t[step * i + 3] = 255;
  }
}

PLATFORM_VECTOR_CLONES void RowKey16(uint8_t* t, const uint8_t* s, uint32_t width) {
  for (size_t i = 0; i < width; ++i) {
    // The key is the whole 16-bit word: 0x0100 has a zero low byte but is still drawn.
    const uint16_t v = Load16(s + 2 * i);
    Store16(t + 2 * i, v ? v : Load16(t + 2 * i));
  }
}

// Splits a 5-6-5 word and widens its fields by table. For v = 0xF800 the indexes are 0, 0 and 31,
// which gives a pure red stored in the third byte.
void RowKey16To24(uint8_t* t, const uint8_t* s, uint32_t width) {
  for (size_t i = 0; i < width; ++i) {
    const uint32_t v = Load16(s + 2 * i);
    if (!v) continue;
    t[3 * i] = static_cast<uint8_t>(Expand5Table[v & 31]);
    t[3 * i + 1] = static_cast<uint8_t>(Expand6Table[(v >> 5) & 63]);
    // No mask is needed: v was loaded from 16 bits, so the shift leaves at most 31.
    t[3 * i + 2] = static_cast<uint8_t>(Expand5Table[v >> 11]);
  }
}

template <bool Alpha>
void Key8ToWide(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                BlitType* blitType) {
  SetOpacityRow(blitType);
  const Palette* palette = blitType->GetPalette();
  // 768 bytes are 256 entries of three, so the largest index, 255, reads bytes 765 to 767 and the
  // row loop needs no bounds test. Leaving here happens before CurrentBlitTable is touched.
  if (palette->GetSize() < 768 || !palette->GetTable()) return;
  const uint8_t* entries = palette->GetTable();
  CurrentBlitTable = entries;
  ForEachRow<1, Alpha ? 4 : 3>(source, sourceRect, target, targetRect,
                               [entries](uint8_t* t, const uint8_t* s, uint32_t width) {
                                 RowKey8ToWide<Alpha>(t, s, width, entries);
                               });
  // The pointer belongs to this type's palette, so it is cleared once the rows are done and does
  // not outlive the blit. The row function gets the entries by capture and does not read the
  // global.
  CurrentBlitTable = nullptr;
}

}  // namespace

void BlitKey8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
              BlitType* blitType) {
  SetOpacityRow(blitType);
  ForEachRow<1, 1>(source, sourceRect, target, targetRect, RowKey8);
}

void BlitKey8To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                  BlitType* blitType) {
  SetOpacityRow(blitType);
  ForEachRow<1, 2>(source, sourceRect, target, targetRect, RowKey8To16);
}

void BlitKey8To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                  BlitType* blitType) {
  Key8ToWide<false>(source, sourceRect, target, targetRect, blitType);
}

void BlitKey8To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                  BlitType* blitType) {
  Key8ToWide<true>(source, sourceRect, target, targetRect, blitType);
}

void BlitKey16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
               BlitType* blitType) {
  SetOpacityRow(blitType);
  ForEachRow<2, 2>(source, sourceRect, target, targetRect, RowKey16);
}

void BlitKey16To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                   const Rect* targetRect, BlitType* blitType) {
  SetOpacityRow(blitType);
  ForEachRow<2, 3>(source, sourceRect, target, targetRect, RowKey16To24);
}

TransparentMaskBlitType::TransparentMaskBlitType()
    : TransparentMaskBlitType(platform::GetCPUInfo().IsMMXUsable()) {}

// The four numbers of an entry are source depth, source kind, target depth and target kind; kind 0
// is a plain frame.
TransparentMaskBlitType::TransparentMaskBlitType(bool mmxUsable) {
  SetUpSpanTables();
  AddRoutine(8, 0, 8, 0, BlitKey8);
  AddRoutine(8, 0, 16, 0, BlitKey8To16);
  AddRoutine(8, 0, 24, 0, BlitKey8To24);
  AddRoutine(8, 0, 32, 0, BlitKey8To32);
  AddRoutine(16, 0, 16, 0, BlitKey16);
  AddRoutine(16, 0, 24, 0, BlitKey16To24);
  AddRoutine(16, 0, 32, 0, BlitNormal16To32);
  AddRoutine(24, 0, 24, 0, BlitNormal24To24);
  AddRoutine(24, 0, 32, 0, BlitNormal24To32);
  AddRoutine(32, 0, 24, 0, BlitNormal32To24);
  AddRoutine(32, 0, 32, 0, BlitAlpha32To32);
  AddRoutine(8, 2, 8, 0, BlitRleNormal8);
  AddRoutine(8, 2, 16, 0, BlitRleNormal8To16);
  // This is the one pair whose routine depends on the processor; the other entries are the same
  // for both values of mmxUsable.
  AddRoutine(16, 4, 16, 0, mmxUsable ? BlitRleLayers16MMX : BlitRleLayers16);
  AddRoutine(16, 4, 32, 0, BlitRleLayers16To32);
  AddRoutine(24, 4, 24, 0, BlitRleLayers24);
  AddRoutine(24, 4, 32, 0, BlitRleLayers24To32);
}

TransparentMaskBlitType::~TransparentMaskBlitType() = default;
