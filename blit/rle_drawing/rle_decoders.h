// Drawing run-length frames: the row decoders, the band and layer decoders
// and the blit routines that "Normal" and "Transparent Mask" register.
//
// Model
// - Rows drawn: the source rectangle's top to bottom. The target x of a
//   row's first pixel is x0 = target left - source left; the window is the
//   target rectangle's [left, right). Each target row starts at the
//   target's row offset of the target rectangle's top and steps by pitch.
// - Whole-width decoders are used when the source rectangle spans the
//   whole frame (left 0, right = width): no run is clipped at the left.
//   Otherwise the clipped decoders run. Both give the same pixels on the
//   columns both draw.
// - 8-bit band frames (kind 2): bands main, stream 4, 3, 2, 1 in falling
//   opacity; at opacity level L band k is drawn with the table pair k + L
//   of kSpan8BandPairs (span8.h) when k + L <= 4, else not at all. Onto 16
//   bits the kept bands are drawn opaque through Span8To16Copy/Fill.
// - 16-bit and 24-bit layer frames (kind 4): the opaque layer is the main
//   stream, the translucent layer stream 4 with its alpha plane in stream
//   3 (a stream 4 without a plane is not drawn). Tables by opacity
//   (exactly 1.0 or not; CurrentOpacityRow is set before drawing when not):
//     16 -> 16   Span16Copy/Fill + Span16AlphaCopy/Fill, or
//                Span16OpacityCopy/Fill + Span16AlphaOpacityCopy/Fill;
//                the MMX routine takes the MMX tables of the blends
//                (at opacity 1.0 drawn from the frame's drawing plan,
//                rle_plan.h, or without one by the written-out rows of
//                rle_rows16.h; both give those tables' pixels exactly)
//     16 -> 24   Span16To24Copy/Fill + Span16To24AlphaCopy/Fill (alpha
//                not read: translucent pixels land opaque), any opacity
//     16 -> 32   Span16To32Copy/Fill (alpha 255) + Span16To32AlphaCopy/
//                Fill (the pixel's alpha byte), any opacity
//     24 -> 24   the Span24 tables as for 16 -> 16
//     24 -> 32   the Span24To32 tables (span_convert.h): four-byte target
//                pixels, colour by the 24-bit rules, alpha 255 for copies
// - A null stream is a band or layer that is not drawn. A damaged stream
//   never makes a decoder read or write outside its buffers or the target
//   window (rle_row_decoder.h); a row whose table entry points outside its
//   stream is not drawn.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/frame/rect.h"

class BlitType;
class CFrameInterface;

// One row of a 16-bit stream at opacity 1.0, clipped to the target
// rectangle's [left, right), with the pixels of Span16Copy and Span16Fill
// (written out: rle_rows16.h). `codes` is
// the row's first code and `codesEnd` the end of the stream's bytes (the
// row never reads at or past it). targetRow addresses 16-bit pixels.
void BlitRleRow16(const uint8_t* codes, const uint8_t* codesEnd, const Rect* sourceRect, uint8_t* targetRow,
                  const Rect* targetRect);

// ---- Whole-frame decoders ----
// 8-bit bands onto 8 or 16 bits, clipped or whole-width, at an opacity level.
void BlitRleBands8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                   int32_t level);
void BlitRleBands8Whole(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                        const Rect* targetRect, int32_t level);
void BlitRleBands8To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                       const Rect* targetRect, int32_t level);
void BlitRleBands8To16Whole(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                            const Rect* targetRect, int32_t level);

// ---- Blit routines ----
void BlitRleNormal8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                    const Rect* targetRect, BlitType* blitType);
void BlitRleNormal8To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                        const Rect* targetRect, BlitType* blitType);
void BlitRleLayers16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType);
void BlitRleLayers16MMX(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                        const Rect* targetRect, BlitType* blitType);
void BlitRleLayers16To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                         const Rect* targetRect, BlitType* blitType);
void BlitRleLayers16To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                         const Rect* targetRect, BlitType* blitType);
void BlitRleLayers24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType);
void BlitRleLayers24To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                         const Rect* targetRect, BlitType* blitType);
