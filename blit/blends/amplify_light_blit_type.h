// "Blend Amplify Light": index 6 of the registry. Draws light onto 16-bit
// targets.
//
// Model
// - A 16-bit run-length frame (kind 4) at opacity exactly 1.0 brightens
//   every target pixel under an opaque source pixel channel by channel:
//   v(d, s) = min(31, round(d (31 + s) / 31)) for the target channel d and
//   the source channel s (red, blue, and the top five bits of green; the
//   result's lowest green bit is 0). A source of 0 keeps the target (but
//   its low green bit), a target of 0 stays 0, and a full source at most
//   doubles the target. Three tables of 32 x 32 answers (red at bit 11,
//   green at bit 6, blue at bit 0) make it three lookups per pixel.
// - At any other opacity the opaque pixels blend by the opacity as
//   "Normal" blends them (Span16OpacityCopy/Fill, or their MMX tables).
// - Every target pixel under a translucent source pixel (stream 4, walked
//   with its alpha plane in stream 3) becomes white, 0xFFFF, at any
//   opacity.
// - Entries, in order: 8 -> 8 BlackBiasBlitType::Blit8; 16 -> 16 Blit16MMX
//   with the MMX switch, else BlitNormal16To16; 24 -> 24 and 32 -> 24 the
//   "Normal" routines, 32 -> 32 BlitAlpha32To32 (by the source alpha); 8 rle -> 8 BlitRle8 (the layered blend of
//   "Blend Black Bias" through this type's own blend table: nothing while
//   it has none); 16 rle -> 16 BlitRle16 (MMX or plain form); 24 rle -> 24
//   BlitRleLayers24. No entry for 32 -> 16.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "blit/spans/span_table.h"
#include "graphics/blit_types/blit_type.h"

class AmplifyLightBlitType : public BlitType {
 public:
  // Chooses the MMX routines by the processor record's switch.
  AmplifyLightBlitType();
  explicit AmplifyLightBlitType(bool mmxUsable);
  ~AmplifyLightBlitType() override;

  static void BlitRle8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                       const Rect* targetRect, BlitType* blitType);
  static void BlitRle16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                        const Rect* targetRect, BlitType* blitType);
  static void BlitRle16MMX(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                           const Rect* targetRect, BlitType* blitType);
};

// The amplify tables: [target channel][source channel], already shifted
// into place (red << 11, green << 6, blue).
struct AmplifyTables {
  uint16_t red[32][32];
  uint16_t green[32][32];
  uint16_t blue[32][32];
};
extern const AmplifyTables AmplifyTable;

// One target pixel amplified by a source pixel.
inline uint16_t Amplify565(uint32_t target, uint32_t source) {
  return static_cast<uint16_t>(AmplifyTable.red[(target >> 11) & 31][(source >> 11) & 31] |
                               AmplifyTable.green[(target >> 6) & 31][(source >> 6) & 31] |
                               AmplifyTable.blue[target & 31][source & 31]);
}

// ---- Spans ----
void AmplifyCopy(uint8_t* target, const uint8_t* source, uint32_t count);
void AmplifyFill(uint8_t* target, uint32_t colour, uint32_t count);
void WhiteFill(uint8_t* target, uint32_t count);
extern const SpanCopyTable AmplifyCopySpans;
extern const SpanFillTable AmplifyFillSpans;
extern const SpanAlphaCopyTable WhiteFillCopySpans;
extern const SpanAlphaFillTable WhiteFillSpans;
