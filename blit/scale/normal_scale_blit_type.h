// "Normal Scale": the registered stretching blit type, index 5.
//
// Model
// - Stretches or shrinks the whole source rectangle onto the whole target
//   rectangle (the two may differ in size), taking for every target pixel
//   the nearest-below source pixel in 16.16 fixed point: step =
//   floor(source size x 65536 / target size) per axis; the accumulators
//   start at the source rectangle's left and top (as 16.16 values) and the
//   source column or row is the edge plus the accumulator's integer part.
// - Entries (source depth, kind -> target depth):
//     8, 0 -> 8     the index
//     8, 0 -> 16    the displayed palette's 5-6-5 colour (PaletteTo565Table)
//     16, 0 -> 16   the pixel
//     24, 0 -> 24   the three bytes
//     24, 0 -> 32   blue, green, red; the target's alpha byte is kept
//   Other pairs find no routine.
// - The opacity does not change the result; a type whose opacity is not
//   1.0 still sets CurrentOpacityRow, as every routine does.
// - A source column or row never passes the source rectangle's last one
//   (where the accumulators' start would carry it one further).
// - An empty target rectangle draws nothing.
//
// Threads: main thread only.
#pragma once

#include "graphics/blit_types/blit_type.h"

class NormalScaleBlitType : public BlitType {
 public:
  NormalScaleBlitType();
  ~NormalScaleBlitType() override;
  bool IsUnscaled() const override { return false; }
};

void BlitScale8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                BlitType* blitType);
void BlitScale8To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                    BlitType* blitType);
void BlitScale16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                 BlitType* blitType);
void BlitScale24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                 BlitType* blitType);
void BlitScale24To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                     BlitType* blitType);
