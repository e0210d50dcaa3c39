// "Blit As Shadow": index 4 of the registry. Draws a 16-bit run-length
// frame as a shadow: only the frame's shape counts, never its colours.
//
// Model
// - One entry: 16-bit run-length (kind 4) onto 16-bit plain, BlitRle16.
// - Every target pixel under an opaque pixel (the main stream) moves toward
//   the shadow colour, black, by the shadow weight W = 100 of 255; under a
//   translucent pixel (stream 4 with its alpha plane in stream 3) by a part
//   of W in proportion to the pixel's alpha:
//     opaque copy and fill   e = W
//     translucent copy       e = floor(alpha W / 255)
//     translucent fill       e = (alpha W) >> 8
//   through Blend565 with the shadow colour as source. The MMX spans blend
//   each run's groups of four by Blend565Grouped, with e = (alpha W) >> 8
//   for translucent copies, and the rest by the plain rule.
//   So a white pixel under an opaque shadow pixel becomes red 19, green 38,
//   blue 19 with the plain spans, and black stays black.
// - The weight is handed to the spans through CurrentOpacityRow: the blit
//   points it at row W of ScaledProductTable (e = row[255] or row[alpha]).
// - Drawn at an opacity other than 1.0 the shadow weight is scaled by the
//   opacity: W = floor(100 a / 255) for the type's alpha a, with the same
//   spans. The type's opacity is never changed by a blit.
// - Whole-width walkers when the source rectangle spans the frame, clipped
//   ones otherwise; both give the same pixels (rle_stream_walk.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "blit/spans/span_table.h"
#include "graphics/blit_types/blit_type.h"

class ShadowBlitType : public BlitType {
 public:
  // Chooses the MMX spans by the processor record's switch.
  ShadowBlitType();
  explicit ShadowBlitType(bool mmxUsable);
  ~ShadowBlitType() override;

  static void BlitRle16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                        const Rect* targetRect, BlitType* blitType);

  // The spans of the path chosen when the type was built.
  struct Spans {
    const SpanCopyTable* copy;
    const SpanFillTable* fill;
    const SpanAlphaCopyTable* alphaCopy;
    const SpanAlphaFillTable* alphaFill;
  };
  const Spans& GetSpans() const { return *m_Spans; }

 private:
  const Spans* m_Spans;
};

// The shadow colour (5-6-5, black) and the weight of an opaque shadow pixel.
inline constexpr uint16_t ShadowColor = 0;
inline constexpr int32_t kShadowWeight = 100;

// ---- The span tables, every slot one routine that reads the count ----
extern const SpanCopyTable ShadowCopySpans;
extern const SpanFillTable ShadowFillSpans;
extern const SpanAlphaCopyTable ShadowAlphaCopySpans;
extern const SpanAlphaFillTable ShadowAlphaFillSpans;
extern const SpanCopyTable ShadowCopySpansMMX;
extern const SpanFillTable ShadowFillSpansMMX;
extern const SpanAlphaCopyTable ShadowAlphaCopySpansMMX;
extern const SpanAlphaFillTable ShadowAlphaFillSpansMMX;
