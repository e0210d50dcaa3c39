/*
 * Draws run-length coded frames, stored as several separate streams, onto 8-, 16-, 24- or 32-bit
 * targets. 8-bit sources are split into five bands, and the opacity level decides which are drawn
 * and with which tables; 16- and 24-bit sources have an opaque layer and a translucent one with
 * its own alpha plane. Each entry point picks span tables by opacity and tests whether the source
 * rectangle spans the full width, which allows decoding without clipping. DrawStream then walks
 * the rows for the general case, while 16 onto 16 bits at full opacity first tries a plan and then
 * the written-out rows.
 */
#include "blit/rle_drawing/rle_decoders.h"

#include <cstddef>
#include <cstring>

#include "blit/rle_drawing/rle_plan.h"
#include "blit/rle_drawing/rle_row_decoder.h"
#include "blit/rle_drawing/rle_rows16.h"
#include "blit/spans/span16.h"
#include "blit/spans/span16_mmx.h"
#include "blit/spans/span24.h"
#include "blit/spans/span8.h"
#include "blit/spans/span_convert.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/frame/frame_interface.h"
#include "platform/simd.h"

namespace {

// Only the horizontal extent matters, because each row is entered through its own offset and rows
// above or below are simply not visited. Runs can cross a cut only at the left or right edge.
bool IsWholeWidth(const CFrameInterface& source, const Rect* sourceRect) {
  return sourceRect->left == 0 && sourceRect->right == source.GetWidth();
}

// Draws every row of one stream (and, for translucent tables, its alpha
// plane) with one table pair.
template <uint32_t PayloadBytes, uint32_t TargetBytes, bool Clip, typename CopyTable, typename FillTable>
void DrawStream(const StreamView& stream, const StreamView& plane, const CopyTable& copy, const FillTable& fill,
                CFrameInterface& target, const Rect* sourceRect, const Rect* targetRect) {
  // The type of the copy table tells the layers apart at compile time, so the opaque layer carries
  // no alpha code at all.
  constexpr bool kAlpha = std::is_same_v<CopyTable, SpanAlphaCopyTable>;
  if (!stream) return;
  // Translucent codes cannot be drawn without their alphas, so a missing plane skips the whole
  // layer.
  if (kAlpha && !plane) return;
  // Points at column 0 of the target row, not at the rectangle's left edge; the horizontal
  // position is carried by x0 and the clip bounds.
  uint8_t* row = target.GetPixels() + static_cast<ptrdiff_t>(target.GetRowOffsets()[targetRect->top]) * TargetBytes;
  const ptrdiff_t step = static_cast<ptrdiff_t>(target.GetPitch()) * TargetBytes;
  // The target column where source column 0 lands. With target left 100 and source left 30 it is
  // 70, so source column 30 falls on 100. It may be negative when the left part of the source is
  // cut off.
  const int32_t x0 = targetRect->left - sourceRect->left;
  // The source rectangle sets the number of rows. The target pointer moves in the loop header, so
  // a skipped row still advances it and later rows stay in place.
  for (int32_t y = sourceRect->top; y < sourceRect->bottom; ++y, row += step) {
    RleRowBytes bytes;
    bytes.codes = stream.Row(y);
    // A row without codes leaves its target row as it was.
    if (!bytes.codes) continue;
    // This is the end of the whole stream, not of this row, so it bounds reading but does not tell
    // where the row stops.
    bytes.codesEnd = stream.end;
    if constexpr (kAlpha) {
      bytes.alphas = plane.Row(y);
      if (!bytes.alphas) continue;
      bytes.alphasEnd = plane.end;
    }
    DecodeRleRowWith<PayloadBytes, TargetBytes, Clip>(bytes, copy, fill, row, x0, targetRect->left,
                                                      targetRect->right);
  }
}

// ---- 8-bit bands ----

StreamView Band8(const CFrameInterface& source, int32_t band) {
  // The band number is not the stream number: bands 1 to 4 read streams 4 down to 1. The order
  // matters because DrawBands8 adds the level to the band to pick the tables.
  switch (band) {
    case 0: return ViewOf(source.GetPixels(), source.GetRowOffsets());
    case 1: return ViewOf(source.GetStream4(), source.GetStream4RowOffsets());
    case 2: return ViewOf(source.GetStream3(), source.GetStream3RowOffsets());
    case 3: return ViewOf(source.GetStream2(), source.GetStream2RowOffsets());
    default: return ViewOf(source.GetStream1(), source.GetStream1RowOffsets());
  }
}

// Draws the bands that remain at the given level. Clip may be false only when the source rectangle
// spans the full width.
template <uint32_t TargetBytes, bool Clip>
void DrawBands8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                int32_t level) {
  // Negative levels count as 0; without this, band + level would index before the start of the
  // table pairs.
  if (level < 0) level = 0;
  // Each level drops one band from the end: level 0 draws bands 0 to 4, level 2 draws 0 to 2, and
  // level 5 or more draws nothing. The same limit keeps the index below within 0 to 4.
  for (int32_t band = 0; band + level <= 4; ++band) {
    const StreamView stream = Band8(source, band);
    if constexpr (TargetBytes == 1) {
      // A higher level moves each remaining band on to a later pair: at level 2, band 0 uses pair
      // 2 and band 2 uses pair 4.
      const Span8BandPair& pair = kSpan8BandPairs[band + level];
      DrawStream<1, 1, Clip>(stream, StreamView{}, *pair.copy, *pair.fill, target, sourceRect, targetRect);
    } else {
      // Onto 16 bits all bands share one pair of tables, so here the level only removes bands and
      // does not change how the others look.
      DrawStream<1, 2, Clip>(stream, StreamView{}, Span8To16Copy, Span8To16Fill, target, sourceRect, targetRect);
    }
  }
}

// ---- Layers ----

struct LayerTables {
  // The four tables for one blit, the first two for the opaque layer and the others for the
  // translucent one. They are borrowed, and all must be set, since DrawLayers dereferences each of
  // them.
  const SpanCopyTable* copy;
  const SpanFillTable* fill;
  const SpanAlphaCopyTable* alphaCopy;
  const SpanAlphaFillTable* alphaFill;
};

// Both layers of a kind-4 frame, each through its table pair.
template <uint32_t PayloadBytes, uint32_t TargetBytes>
void DrawLayers(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                const LayerTables& tables) {
  // The layers reuse the frame's stream slots: the pixels hold the opaque codes, stream 4 the
  // translucent codes and stream 3 their alphas. Any of them may be empty, which DrawStream
  // checks.
  const StreamView opaque = ViewOf(source.GetPixels(), source.GetRowOffsets());
  const StreamView translucent = ViewOf(source.GetStream4(), source.GetStream4RowOffsets());
  const StreamView plane = ViewOf(source.GetStream3(), source.GetStream3RowOffsets());
  // Clip is a template argument, so the choice is made once here and not for each run. In both
  // branches the opaque layer goes first, so that translucent pixels blend over what it has drawn.
  if (IsWholeWidth(source, sourceRect)) {
    DrawStream<PayloadBytes, TargetBytes, false>(opaque, StreamView{}, *tables.copy, *tables.fill, target, sourceRect,
                                                 targetRect);
    DrawStream<PayloadBytes, TargetBytes, false>(translucent, plane, *tables.alphaCopy, *tables.alphaFill, target,
                                                 sourceRect, targetRect);
    return;
  }
  DrawStream<PayloadBytes, TargetBytes, true>(opaque, StreamView{}, *tables.copy, *tables.fill, target, sourceRect,
                                              targetRect);
  DrawStream<PayloadBytes, TargetBytes, true>(translucent, plane, *tables.alphaCopy, *tables.alphaFill, target,
                                              sourceRect, targetRect);
}

// Every row of one layer of a 16-bit frame onto 16 bits at opacity 1.0
// through the written-out rows (rle_rows16.h); `row` is the target row of
// the source rectangle's top, `step` the target pitch in bytes.
template <bool Alpha, bool Grouped, bool Clip>
void DrawRows16(const StreamView& stream, const StreamView& plane, uint8_t* row, ptrdiff_t step,
                const Rect* sourceRect, const Rect* targetRect) {
  if (!stream) return;
  if (Alpha && !plane) return;
  const int32_t x0 = targetRect->left - sourceRect->left;
  // The bounds are the same for every row of the blit, so they are built once. For the opaque
  // layer the plane is an empty view and its pointers go unused.
  const rle_rows16::RowBounds bounds =
      rle_rows16::MakeRowBounds(stream.data, stream.end, plane.data, plane.end, targetRect->left, targetRect->right);
  for (int32_t y = sourceRect->top; y < sourceRect->bottom; ++y, row += step) {
    const uint8_t* codes = stream.Row(y);
    // As in DrawStream, the loop header moves the target on, so a missing row does not shift the
    // ones below it.
    if (!codes) continue;
    const uint8_t* alphas = nullptr;
    if constexpr (Alpha) {
      alphas = plane.Row(y);
      // A translucent row needs both its codes and its alphas; without the latter the target row
      // is kept.
      if (!alphas) continue;
    }
    rle_rows16::DrawRow<Alpha, Grouped, Clip>(bounds, codes, alphas, row, x0);
  }
}

// Both layers of a 16-bit frame onto 16 bits at opacity 1.0: the opaque
// layer as Span16Copy/Fill draw it (clipped rows are BlitRleRow16's), the
// translucent one as the alpha tables of the processor path draw it.
// Built for AVX2 too (wider moves for the long opaque runs), with the row
// walks and runs inlined into each build. The frames are asked for their
// streams and the target for its rows once per blit.
template <bool Grouped>
[[gnu::flatten]] PLATFORM_VECTOR_CLONES void DrawLayers16Opaque(CFrameInterface& source, const Rect* sourceRect,
                                                                CFrameInterface& target, const Rect* targetRect) {
  const StreamView opaque = ViewOf(source.GetPixels(), source.GetRowOffsets());
  const StreamView translucent = ViewOf(source.GetStream4(), source.GetStream4RowOffsets());
  // The plane is fetched only when there are translucent codes to use it; otherwise an empty view
  // is passed and DrawRows16 returns at once.
  const StreamView plane = translucent ? ViewOf(source.GetStream3(), source.GetStream3RowOffsets()) : StreamView{};
  // Column 0 of the top target row, in bytes at two per pixel. Both layers start from this
  // address, since DrawRows16 advances only its own copy.
  uint8_t* row = target.GetPixels() + static_cast<ptrdiff_t>(target.GetRowOffsets()[targetRect->top]) * 2;
  const ptrdiff_t step = static_cast<ptrdiff_t>(target.GetPitch()) * 2;
  if (IsWholeWidth(source, sourceRect)) {
    // Grouped is false here for the opaque layer whatever the caller chose; only the translucent
    // rows differ between the two builds.
    DrawRows16<false, false, false>(opaque, StreamView{}, row, step, sourceRect, targetRect);
    DrawRows16<true, Grouped, false>(translucent, plane, row, step, sourceRect, targetRect);
  } else {
    DrawRows16<false, false, true>(opaque, StreamView{}, row, step, sourceRect, targetRect);
    DrawRows16<true, Grouped, true>(translucent, plane, row, step, sourceRect, targetRect);
  }
}

// Opacity 1.0: true. Otherwise CurrentOpacityRow is set to the type's row.
bool TakeOpaquePath(const BlitType* blitType) {
  if (blitType->IsOpaque()) return true;
  // The mask keeps the row index within 0 to 255, and the row stays selected after the blit.
  CurrentOpacityRow = ScaledProductTable[blitType->GetAlpha() & 0xFF];
  return false;
}

// Shared body of the two 16 onto 16 routines; Mmx selects the grouped variants on the opaque and
// the blending path alike.
template <bool Mmx>
void Layers16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
              BlitType* blitType) {
  if (TakeOpaquePath(blitType)) {
    // A true result means the plan has done the drawing. Only on false are the streams decoded
    // here, so the pixels are not blended twice.
    if (!DrawRlePlan16(source, sourceRect, target, targetRect, Mmx))
      DrawLayers16Opaque<Mmx>(source, sourceRect, target, targetRect);
    return;
  }
  // At reduced opacity no plan is tried. Both layers go through opacity tables, so even the opaque
  // layer is not a plain copy here.
  const LayerTables tables{Mmx ? &Span16OpacityCopyMMX : &Span16OpacityCopy,
                           Mmx ? &Span16OpacityFillMMX : &Span16OpacityFill,
                           Mmx ? &Span16AlphaOpacityCopyMMX : &Span16AlphaOpacityCopy,
                           Mmx ? &Span16AlphaOpacityFillMMX : &Span16AlphaOpacityFill};
  DrawLayers<2, 2>(source, sourceRect, target, targetRect, tables);
}

}  // namespace

// Draws a single opaque row with clipping. targetRow must be column 0 of the target row, because
// both the bounds and the start column are counted from there. Only left and right of the target
// rectangle and left of the source are used; finding the right row is up to the caller.
void BlitRleRow16(const uint8_t* codes, const uint8_t* codesEnd, const Rect* sourceRect, uint8_t* targetRow,
                  const Rect* targetRect) {
  const rle_rows16::RowBounds bounds =
      rle_rows16::MakeRowBounds(codes, codesEnd, nullptr, nullptr, targetRect->left, targetRect->right);
  rle_rows16::DrawRow<false, false, true>(bounds, codes, nullptr, targetRow, targetRect->left - sourceRect->left);
}

// Safe for a source rectangle cut at either side, since runs are clipped to the target rectangle's
// left and right.
void BlitRleBands8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                   int32_t level) {
  DrawBands8<1, true>(source, sourceRect, target, targetRect, level);
}
// The caller must make sure that the source rectangle spans the full source width, as
// BlitRleNormal8 does. Runs are not clipped here, so a narrower rectangle would be drawn beyond
// its edges.
void BlitRleBands8Whole(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                        const Rect* targetRect, int32_t level) {
  DrawBands8<1, false>(source, sourceRect, target, targetRect, level);
}
void BlitRleBands8To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                       const Rect* targetRect, int32_t level) {
  DrawBands8<2, true>(source, sourceRect, target, targetRect, level);
}
// The same condition holds as for BlitRleBands8Whole: the full source width, or runs would spill
// past the rectangle.
void BlitRleBands8To16Whole(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                            const Rect* targetRect, int32_t level) {
  DrawBands8<2, false>(source, sourceRect, target, targetRect, level);
}

// Works from the opacity level, not from the alpha, and does not touch CurrentOpacityRow.
void BlitRleNormal8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                    const Rect* targetRect, BlitType* blitType) {
  if (IsWholeWidth(source, sourceRect))
    BlitRleBands8Whole(source, sourceRect, target, targetRect, blitType->GetOpacityLevel());
  else
    BlitRleBands8(source, sourceRect, target, targetRect, blitType->GetOpacityLevel());
}

// With one table pair for all bands, opacity shows only as missing bands: level 1 draws bands 0 to
// 3 and leaves the pixels of band 4 untouched.
void BlitRleNormal8To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                        const Rect* targetRect, BlitType* blitType) {
  if (IsWholeWidth(source, sourceRect))
    BlitRleBands8To16Whole(source, sourceRect, target, targetRect, blitType->GetOpacityLevel());
  else
    BlitRleBands8To16(source, sourceRect, target, targetRect, blitType->GetOpacityLevel());
}

void BlitRleLayers16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType) {
  Layers16<false>(source, sourceRect, target, targetRect, blitType);
}

void BlitRleLayers16MMX(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                        const Rect* targetRect, BlitType* blitType) {
  // The grouped routines are portable code: no processor state to clear.
  Layers16<true>(source, sourceRect, target, targetRect, blitType);
}

void BlitRleLayers16To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                         const Rect* targetRect, BlitType* blitType) {
  // The result is ignored: the same tables are used at any opacity, and the call only keeps
  // CurrentOpacityRow up to date.
  TakeOpaquePath(blitType);
  const LayerTables tables{&Span16To24Copy, &Span16To24Fill, &Span16To24AlphaCopy, &Span16To24AlphaFill};
  DrawLayers<2, 3>(source, sourceRect, target, targetRect, tables);
}

void BlitRleLayers16To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                         const Rect* targetRect, BlitType* blitType) {
  TakeOpaquePath(blitType);
  // The payload stays at two bytes while the target step is four, so these tables have to convert
  // each pixel as well as place it.
  const LayerTables tables{&Span16To32Copy, &Span16To32Fill, &Span16To32AlphaCopy, &Span16To32AlphaFill};
  DrawLayers<2, 4>(source, sourceRect, target, targetRect, tables);
}

void BlitRleLayers24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType) {
  // One call both picks the tables and, below full opacity, sets CurrentOpacityRow, so it has to
  // run before any row is drawn.
  const LayerTables tables = TakeOpaquePath(blitType)
                                 ? LayerTables{&Span24Copy, &Span24Fill, &Span24AlphaCopy, &Span24AlphaFill}
                                 : LayerTables{&Span24OpacityCopy, &Span24OpacityFill, &Span24AlphaOpacityCopy,
                                               &Span24AlphaOpacityFill};
  DrawLayers<3, 3>(source, sourceRect, target, targetRect, tables);
}

// Differs from BlitRleLayers24 only in its tables and the four-byte target step; codes and alphas
// are read from the same streams.
void BlitRleLayers24To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                         const Rect* targetRect, BlitType* blitType) {
  const LayerTables tables =
      TakeOpaquePath(blitType)
          ? LayerTables{&Span24To32Copy, &Span24To32Fill, &Span24To32AlphaCopy, &Span24To32AlphaFill}
          : LayerTables{&Span24To32OpacityCopy, &Span24To32OpacityFill, &Span24To32AlphaOpacityCopy,
                        &Span24To32AlphaOpacityFill};
  DrawLayers<3, 4>(source, sourceRect, target, targetRect, tables);
}
