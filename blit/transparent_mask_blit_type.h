// "Transparent Mask": index 1 of the registry, the default blit type of
// sequences and fonts.
//
// Model
// - Plain 8-bit and 16-bit sources are drawn with colour key 0: a source
//   pixel of value 0 leaves the target untouched, any other is drawn:
//     BlitKey8        t = s
//     BlitKey8To16    the displayed palette's 5-6-5 colour (PaletteTo565Table)
//     BlitKey8To24    the three bytes of entry s of the type's own palette,
//                     in stored order; CurrentBlitTable points at that
//                     palette during the blit; nothing while it holds fewer
//                     than 256 entries (nothing fills it)
//     BlitKey8To32    the same, then 255
//     BlitKey16       t = s
//     BlitKey16To24   the 5- and 6-bit expansions (blue, green, red)
//   Opacity does not change what they draw (CurrentOpacityRow is set when
//   it is not exactly 1.0).
// - Every other format pair it knows is drawn as "Normal" draws it: 16 ->
//   32, 24 -> 24, 24 -> 32, 32 -> 24, 32 -> 32 (by the source alpha,
//   keeping the target's alpha: BlitAlpha32To32); and the run-length
//   decoders (rle_decoders.h): 8-bit
//   bands onto 8 and 16, 16-bit layers onto 16 (MMX by the processor
//   record) and 32, 24-bit layers onto 24 and 32. No entry for 16-bit
//   run-length frames onto 24 bits, nor for plain sources onto 16 bits
//   other than 8 and 16, nor onto 8 bits other than 8: those draw nothing.
// - Building the type runs SetUpSpanTables (span_convert.h) first.
//
// Threads: main thread only.
#pragma once

#include "graphics/blit_types/blit_type.h"

class TransparentMaskBlitType : public BlitType {
 public:
  // Chooses the MMX routine by the processor record's switch.
  TransparentMaskBlitType();
  explicit TransparentMaskBlitType(bool mmxUsable);
  ~TransparentMaskBlitType() override;
};

void BlitKey8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
              BlitType* blitType);
void BlitKey8To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                  BlitType* blitType);
void BlitKey8To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                  BlitType* blitType);
void BlitKey8To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                  BlitType* blitType);
void BlitKey16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
               BlitType* blitType);
void BlitKey16To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                   const Rect* targetRect, BlitType* blitType);
