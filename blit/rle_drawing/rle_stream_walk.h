// Walking whole streams of a run-length frame through span tables of the
// caller's choice, for the blit types whose spans are their own.
//
// Model
// - WalkRleStream draws every row of the source rectangle of one stream
//   (with its alpha plane when the tables are of the alpha forms) with one
//   table pair: whole-width rows when the source rectangle spans the frame
//   (left 0, right = width), clipped rows otherwise (rle_row_decoder.h).
// - A null stream, a stream whose length word cannot hold itself, and for
//   the alpha forms a missing plane draw nothing; a row whose table entry
//   lies outside its stream is skipped. So a damaged frame never reads
//   outside its buffers.
// - The target row of source row y is the target rectangle's top plus
//   (y - source top); x0 = target left - source left.
//
// Threads: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "blit/rle_drawing/rle_row_decoder.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/frame/rect.h"

// One stream and its row table.
struct RleStreamRef {
  const uint8_t* data = nullptr;
  const int32_t* rows = nullptr;
};

// The end of a stream's bytes, or null when it is unusable.
inline const uint8_t* RleStreamEnd(const RleStreamRef& stream) {
  if (!stream.data || !stream.rows) return nullptr;
  uint32_t length;
  std::memcpy(&length, stream.data, 4);
  return length < 4 ? nullptr : stream.data + length;
}

// The row's first byte, or null when its entry lies outside the stream.
inline const uint8_t* RleStreamRow(const RleStreamRef& stream, const uint8_t* end, int32_t y) {
  const auto offset = static_cast<uint32_t>(stream.rows[y]);
  return offset < static_cast<size_t>(end - stream.data) ? stream.data + offset : nullptr;
}

inline bool IsWholeWidthSource(const CFrameInterface& source, const Rect* sourceRect) {
  return sourceRect->left == 0 && sourceRect->right == source.GetWidth();
}

template <uint32_t PayloadBytes, uint32_t TargetBytes, typename CopyTable, typename FillTable>
void WalkRleStream(const CFrameInterface& source, const RleStreamRef& stream, const RleStreamRef& plane,
                   const CopyTable& copy, const FillTable& fill, CFrameInterface& target, const Rect* sourceRect,
                   const Rect* targetRect) {
  constexpr bool kAlpha = std::is_same_v<CopyTable, SpanAlphaCopyTable>;
  const uint8_t* end = RleStreamEnd(stream);
  if (!end) return;
  const uint8_t* planeEnd = nullptr;
  if constexpr (kAlpha) {
    planeEnd = RleStreamEnd(plane);
    if (!planeEnd) return;
  }
  const bool whole = IsWholeWidthSource(source, sourceRect);
  uint8_t* row = target.GetPixels() + static_cast<ptrdiff_t>(target.GetRowOffsets()[targetRect->top]) * TargetBytes;
  const ptrdiff_t step = static_cast<ptrdiff_t>(target.GetPitch()) * TargetBytes;
  const int32_t x0 = targetRect->left - sourceRect->left;
  for (int32_t y = sourceRect->top; y < sourceRect->bottom; ++y, row += step) {
    RleRowBytes bytes;
    bytes.codes = RleStreamRow(stream, end, y);
    if (!bytes.codes) continue;
    bytes.codesEnd = end;
    if constexpr (kAlpha) {
      bytes.alphas = RleStreamRow(plane, planeEnd, y);
      if (!bytes.alphas) continue;
      bytes.alphasEnd = planeEnd;
    }
    if (whole)
      DecodeRleRowWith<PayloadBytes, TargetBytes, false>(bytes, copy, fill, row, x0, targetRect->left,
                                                         targetRect->right);
    else
      DecodeRleRowWith<PayloadBytes, TargetBytes, true>(bytes, copy, fill, row, x0, targetRect->left,
                                                        targetRect->right);
  }
}

// The streams of a frame by slot: 0 the main stream, 1 to 4 streams 1 to 4.
inline RleStreamRef RleStreamOf(const CFrameInterface& source, int32_t slot) {
  switch (slot) {
    case 0: return {source.GetPixels(), source.GetRowOffsets()};
    case 1: return {source.GetStream1(), source.GetStream1RowOffsets()};
    case 2: return {source.GetStream2(), source.GetStream2RowOffsets()};
    case 3: return {source.GetStream3(), source.GetStream3RowOffsets()};
    default: return {source.GetStream4(), source.GetStream4RowOffsets()};
  }
}
