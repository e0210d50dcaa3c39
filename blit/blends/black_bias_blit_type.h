// "Blend Black Bias" and "Blend Test Light": indexes 2 and 3 of the
// registry, two instances of one class that behave alike.
//
// Model
// - 16-, 24- and 32-bit frames blend by the type's opacity through the
//   routines of "Normal" and "Transparent Mask"; entries, in order:
//     8 -> 8          Blit8 (below)
//     16 -> 16        Blit16MMX with the MMX switch, else BlitNormal16To16
//     32 -> 16        BlitNormal32To16Blending, on every processor
//     24 -> 24, 32 -> 24   the "Normal" routines
//     32 -> 32        BlitAlpha32To32 (by the source alpha)
//     8 rle -> 8      BlitRle8 (below)
//     16 rle -> 16    BlitRleLayers16MMX with the MMX switch, else
//                     BlitRleLayers16
//     24 rle -> 24    BlitRleLayers24
//   Any other pair (16 -> 32, 8 -> 16, ...) has no routine: nothing drawn.
// - 8-bit targets map every target pixel t through a 256 x 256 blend table
//   T held in the type's own palette: t = T[256 s + t]. Only a palette of
//   the blend-table kind (kind 4, 65536 bytes) is a table; nothing in the
//   program fills one, and without one nothing is drawn. Blit8 at opacity
//   exactly 1.0 with no table of its own takes the source frame's palette
//   when that is a blend table (a 256-colour palette is not one).
// - 8-bit run-length frames are drawn layer by layer: at opacity level L
//   the streams main, 4, 3, 2, 1 go to layers L, L + 1, ... (layers past 4
//   are not drawn); layer 0 maps through row s of T, layers 1 to 4 through
//   T[LayerRowTable k [s] + t]. LayerRowTable holds zeros, so a layer 1-4
//   pixel turns t into T[t] whatever its index. Layers are drawn in order,
//   each over all rows. CurrentBlitTable points at T for the blit.
// - Blit16MMX: opacity 1.0 copies rows; otherwise, with e = the type's
//   alpha, each row's first 4 (w >> 2) pixels follow Blend565Grouped and
//   the last w & 3 the plain Blend565 (graphics/colour/blend565.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "blit/spans/span_table.h"
#include "graphics/blit_types/blit_type.h"

class BlackBiasBlitType : public BlitType {
 public:
  // Chooses the MMX routines by the processor record's switch.
  BlackBiasBlitType();
  explicit BlackBiasBlitType(bool mmxUsable);
  ~BlackBiasBlitType() override;

  static void Blit8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                    const Rect* targetRect, BlitType* blitType);
  static void BlitRle8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                       const Rect* targetRect, BlitType* blitType);
  static void Blit16MMX(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                        const Rect* targetRect, BlitType* blitType);
};

// ---- Shared with "Blend Amplify Light" ----
// The blend table of a type: its palette's table when of the blend-table
// kind, else null.
const uint8_t* BlendTableOf(BlitType* blitType);
// Draws an 8-bit run-length frame by layers through `table` at an opacity
// level (0 to 5); nothing without a table.
void BlitRleBlendLayers8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                         const Rect* targetRect, const uint8_t* table, int32_t level);

// The layer row tables 1 to 4 (all zero) and the ten layer span tables:
// copy and fill of layers 0 to 4, every slot one routine that reads the
// count and CurrentBlitTable.
extern const int32_t LayerRowTable[4][256];
extern const SpanCopyTable BlendTableCopySpans[5];
extern const SpanFillTable BlendTableFillSpans[5];
