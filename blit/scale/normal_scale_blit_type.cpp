/*
 * Stretches a source rectangle onto a target rectangle by picking one source pixel per target
 * pixel, so pixels are repeated or skipped but not mixed. One template does the walking; each blit
 * routine gives it the pixel sizes and a small function that copies or converts a pixel, and the
 * constructor registers the routines by depth. Nothing is clipped here, so both rectangles must
 * already lie inside their frames.
 */
#include "blit/scale/normal_scale_blit_type.h"

#include <algorithm>
#include <cstddef>

#include "blit/spans/pixel_access.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame_interface.h"

namespace {

// Walks the target rectangle row by row and hands each row, with its
// source row and the column walk, to pixel(target pixel, source row,
// source column).
template <int32_t SourceBytes, int32_t TargetBytes, typename Pixel>
inline void Stretch(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                    const BlitType* blitType, Pixel&& pixel) {
  const int32_t width = targetRect->Width();
  const int32_t height = targetRect->Height();
  // Must precede the step divisions, which need a nonzero target size. An empty target also leaves
  // CurrentOpacityRow alone, while an empty source returns only after it is set.
  if (width <= 0 || height <= 0) return;
  if (!blitType->IsOpaque()) CurrentOpacityRow = ScaledProductTable[blitType->GetAlpha() & 0xFF];
  const int32_t sourceWidth = sourceRect->Width(), sourceHeight = sourceRect->Height();
  if (sourceWidth <= 0 || sourceHeight <= 0) return;
  // The product is 64-bit so that it cannot overflow before the division. For 3 columns onto 5 the
  // step is 196608 / 5 = 39321, which from 0 picks columns 0, 0, 1, 1, 2.
  const auto stepX = static_cast<uint32_t>(static_cast<uint64_t>(sourceWidth) * 65536u / static_cast<uint32_t>(width));
  const auto stepY =
      static_cast<uint32_t>(static_cast<uint64_t>(sourceHeight) * 65536u / static_cast<uint32_t>(height));
  const uint32_t lastColumn = static_cast<uint32_t>(sourceWidth - 1);
  const uint32_t lastRow = static_cast<uint32_t>(sourceHeight - 1);

  const uint8_t* pixels = source.GetPixels();
  const int32_t* sourceRows = source.GetRowOffsets();
  // Row offsets and pitch count pixels, hence the scaling to bytes. Target rows simply follow the
  // pitch; source rows can repeat or jump, so each is looked up.
  uint8_t* t = target.GetPixels() +
               static_cast<ptrdiff_t>(target.GetRowOffsets()[targetRect->top] + targetRect->left) * TargetBytes;
  const ptrdiff_t targetStep = static_cast<ptrdiff_t>(target.GetPitch()) * TargetBytes;
  uint32_t accumulatorY = static_cast<uint32_t>(sourceRect->top);
  for (int32_t j = 0; j < height; ++j, t += targetStep, accumulatorY += stepY) {
    const int32_t row = sourceRect->top + static_cast<int32_t>(std::min(accumulatorY >> 16, lastRow));
    const uint8_t* s = pixels + static_cast<ptrdiff_t>(sourceRows[row] + sourceRect->left) * SourceBytes;
    // Adds only left / 65536 of a pixel, as s already points at the left column. With left 300 and
    // 1 column onto 256, the last sum is 65280 + 300 = 65580, integer part 1, which the min holds
    // to column 0.
    uint32_t accumulatorX = static_cast<uint32_t>(sourceRect->left);
    for (int32_t k = 0; k < width; ++k, accumulatorX += stepX)
      pixel(t + static_cast<ptrdiff_t>(k) * TargetBytes,
            s + static_cast<ptrdiff_t>(std::min(accumulatorX >> 16, lastColumn)) * SourceBytes);
  }
}

}  // namespace

void BlitScale8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                BlitType* blitType) {
  Stretch<1, 1>(source, sourceRect, target, targetRect, blitType, [](uint8_t* t, const uint8_t* s) { *t = *s; });
}

void BlitScale8To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                    BlitType* blitType) {
  Stretch<1, 2>(source, sourceRect, target, targetRect, blitType,
                [](uint8_t* t, const uint8_t* s) { Store16(t, static_cast<uint16_t>(PaletteTo565Table[*s])); });
}

void BlitScale16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                 BlitType* blitType) {
  Stretch<2, 2>(source, sourceRect, target, targetRect, blitType,
                [](uint8_t* t, const uint8_t* s) { Store16(t, Load16(s)); });
}

void BlitScale24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                 BlitType* blitType) {
  // Copied bytewise because a 4-byte store would spill into the next pixel.
  Stretch<3, 3>(source, sourceRect, target, targetRect, blitType, [](uint8_t* t, const uint8_t* s) {
    t[0] = s[0];
    t[1] = s[1];
    t[2] = s[2];
  });
}

void BlitScale24To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                     BlitType* blitType) {
  Stretch<3, 4>(source, sourceRect, target, targetRect, blitType, [](uint8_t* t, const uint8_t* s) {
    t[0] = s[0];
    t[1] = s[1];
    t[2] = s[2];
  });
}

// The depths given here must agree with each routine's template sizes, since the routines do not
// check the frames.
NormalScaleBlitType::NormalScaleBlitType() {
  AddRoutine(8, 0, 8, 0, BlitScale8);
  AddRoutine(8, 0, 16, 0, BlitScale8To16);
  AddRoutine(16, 0, 16, 0, BlitScale16);
  AddRoutine(24, 0, 24, 0, BlitScale24);
  AddRoutine(24, 0, 32, 0, BlitScale24To32);
}

NormalScaleBlitType::~NormalScaleBlitType() = default;
