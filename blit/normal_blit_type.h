// "Normal": the default blit type, index 0 of the registry.
//
// Model
// - Puts any plain source of 8, 16, 24 or 32 bits onto a plain target of
//   those depths (not 32 onto 8), converting pixels; the run-length sources
//   come with their decoders. A pair without an entry draws nothing.
// - Every routine tests the opacity first: exactly 1.0 takes the opaque
//   path; anything else sets CurrentOpacityRow to the alpha's row of
//   ScaledProductTable (blend_tables.h) and takes the blending path, which
//   for most pairs draws the same as the opaque one:
//     8 -> 8     copy | BlendTableA[s + 256 t] (nothing without the table)
//     8 -> 16    the displayed palette's 5-6-5 colour (PaletteTo565Table)
//     8 -> 24/32 entry s of the type's own palette, in stored order (then
//                255); CurrentBlitTable points at that palette during the
//                blit; nothing while it holds fewer than 256 entries
//     16 -> 8    PaletteLookup565 at s (nothing without a full table)
//     16 -> 16   copy | Blend565 by the type's alpha (blend565.h)
//     16 -> 24/32 the 5- and 6-bit expansions (then 255)
//     24 -> 8    PaletteLookup555 at the rounded 5-5-5 colour (nothing
//                without a full table; a lazily filled lookup is filled)
//     24 -> 16   round(c x 31 / 255) and round(g x 63 / 255), packed
//     24 -> 24   copy, at any opacity
//     24 -> 32   blue, green, red copied, alpha 255
//     32 -> 16   with the MMX switch: (r & 0xF8) << 8 | (g & 0xFC) << 3 |
//                b >> 3; without: each channel of the expanded target
//                moves by trunc((s - t) x w / 255), w = floor(a x 255 /
//                256), packed with PackColor565; opacity is not applied
//     32 -> 24   opaque: a >= 253 copies, a = 0 skips, else
//                t + trunc((s - t) x a / 255); blending: a <= 5 skips,
//                w = CurrentOpacityRow[a], w > 250 copies, else the same
//                with w
//     32 -> 32   blue, green and red as 32 -> 24 (by the source alpha and
//                the opacity); the target's fourth byte is kept, so a clear
//                source pixel leaves the target as it was. A copy of all
//                four bytes is CFrame::CopyPixelsAt, not a blit.
// - Run-length sources (rle_decoders.h): 8-bit bands onto 8 and 16 bits by
//   the opacity level; 16-bit layers onto 16 (MMX by the processor record),
//   24 and 32 bits. No 24- or 32-bit run-length source has an entry.
// - The MMX choices of 32 -> 16 and of the 16-bit layers are made once,
//   when the type is built.
//
// Threads: main thread only.
#pragma once

#include "graphics/blit_types/blit_type.h"

class NormalBlitType : public BlitType {
 public:
  // Adds the routines, choosing by the processor record's MMX switch.
  NormalBlitType();
  // The same with the MMX choice given.
  explicit NormalBlitType(bool mmxUsable);
  ~NormalBlitType() override;
};

// ---- The plain routines, for the types that share them ----
void BlitNormal8To8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                    const Rect* targetRect, BlitType* blitType);
void BlitNormal8To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType);
void BlitNormal8To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType);
void BlitNormal8To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType);
void BlitNormal16To8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType);
void BlitNormal16To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType);
void BlitNormal16To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType);
void BlitNormal16To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType);
void BlitNormal24To8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType);
void BlitNormal24To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType);
void BlitNormal24To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType);
void BlitNormal24To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType);
void BlitNormal32To16Truncating(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                                const Rect* targetRect, BlitType* blitType);
void BlitNormal32To16Blending(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                              const Rect* targetRect, BlitType* blitType);
void BlitNormal32To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType);
// The 32 -> 32 of "Normal", "Transparent Mask", "Blend Black Bias" and
// "Blend Amplify Light": blue, green and red as 32 -> 24 blends them by the
// source alpha; the target's alpha byte is kept, so clear pixels leave the
// target as it was.
void BlitAlpha32To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType);
