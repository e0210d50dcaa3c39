// Drawing one row of a run-length stream through a pair of span tables.
//
// Model
// - A row is read code by code (stream layout: graphics/rle/rle_coder.h):
//   skips move x, literal runs hand their payload pixels to the copy table,
//   repeat runs hand their one payload pixel (in the low bytes of the value,
//   lowest byte first) to the fill table. A run of n pixels costs one call
//   of slot n; no pixel is tested while drawing.
// - Translucent layers read one alpha-plane byte per literal pixel and one
//   per repeat run, in the stream's order, and use the alpha forms of the
//   tables (chosen by the table types).
// - Clipped rows (Clip = true) draw only the window [left, right) of the
//   target row: a run starting left of it loses its front (its payload and
//   alpha bytes are passed over), a run crossing `right` is cut there, and
//   the row ends as soon as x reaches `right`. Whole-width rows start at the
//   window's left and cut a run only when it would pass `right`, which a
//   sound stream never makes happen.
// - Damaged streams stay inside their buffers: the row stops at the first
//   code whose payload (or alpha bytes) would pass the end of its buffer,
//   and codes of no pixels (0x00, 0x40, 0x80) draw nothing but still use up
//   their bytes, so a row always ends. These are tests per run, never per
//   pixel.
// - Target x is counted in pixels and placed at x times TargetBytes.
//
// Threads: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "blit/spans/pixel_access.h"
#include "blit/spans/span_table.h"

// The bytes one row may read: its codes up to the end of the stream, and
// for a translucent row its alpha bytes up to the end of the alpha plane.
struct RleRowBytes {
  const uint8_t* codes = nullptr;
  const uint8_t* codesEnd = nullptr;
  const uint8_t* alphas = nullptr;
  const uint8_t* alphasEnd = nullptr;
};

template <uint32_t PayloadBytes>
inline uint32_t LoadRlePayload(const uint8_t* p) {
  if constexpr (PayloadBytes == 1) return p[0];
  else if constexpr (PayloadBytes == 2) return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
  else return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
}

// Draws one row; x0 is the target x of the row's first pixel.
template <uint32_t PayloadBytes, uint32_t TargetBytes, bool Clip, typename CopyTable, typename FillTable>
inline void DecodeRleRowWith(const RleRowBytes& bytes, const CopyTable& copy, const FillTable& fill,
                             uint8_t* targetRow, int32_t x0, int32_t left, int32_t right) {
  constexpr bool kAlpha = std::is_same_v<CopyTable, SpanAlphaCopyTable>;
  static_assert(kAlpha == std::is_same_v<FillTable, SpanAlphaFillTable>, "both tables of one form");
  const uint8_t* p = bytes.codes;
  const uint8_t* const end = bytes.codesEnd;
  const uint8_t* a = bytes.alphas;
  const uint8_t* const alphaEnd = bytes.alphasEnd;
  int32_t x = x0;
  while (x < right && p < end) {
    const uint32_t c = *p++;
    if (c & 0x80) {
      x += static_cast<int32_t>(c & 0x7F);
      continue;
    }
    auto n = static_cast<int32_t>(c & 0x3F);
    if (c & 0x40) {
      if (end - p < static_cast<ptrdiff_t>(n) * PayloadBytes) return;
      if constexpr (kAlpha)
        if (alphaEnd - a < n) return;
      if constexpr (Clip) {
        if (x < left) {
          const int32_t k = left - x < n ? left - x : n;
          x += k;
          n -= k;
          p += static_cast<ptrdiff_t>(k) * PayloadBytes;
          if constexpr (kAlpha) a += k;
        }
      }
      if (n > 0) {
        const int32_t m = x + n <= right ? n : right - x;
        uint8_t* t = targetRow + static_cast<ptrdiff_t>(x) * TargetBytes;
        if constexpr (kAlpha) copy[static_cast<uint32_t>(m)](t, p, a, static_cast<uint32_t>(m));
        else copy[static_cast<uint32_t>(m)](t, p, static_cast<uint32_t>(m));
        // Whatever was cut at the right edge is never read: the row ends.
        p += static_cast<ptrdiff_t>(n) * PayloadBytes;
        if constexpr (kAlpha) a += n;
        x += n;
      }
    } else {
      if (end - p < static_cast<ptrdiff_t>(PayloadBytes)) return;
      if constexpr (kAlpha)
        if (a >= alphaEnd) return;
      const uint32_t value = LoadRlePayload<PayloadBytes>(p);
      p += PayloadBytes;
      if constexpr (Clip) {
        if (x < left) {
          const int32_t k = left - x < n ? left - x : n;
          x += k;
          n -= k;
        }
      }
      if (n > 0) {
        const int32_t m = x + n <= right ? n : right - x;
        uint8_t* t = targetRow + static_cast<ptrdiff_t>(x) * TargetBytes;
        if constexpr (kAlpha) {
          fill[static_cast<uint32_t>(m)](t, value, *a, static_cast<uint32_t>(m));
        } else {
          fill[static_cast<uint32_t>(m)](t, value, static_cast<uint32_t>(m));
        }
        x += n;
      }
      if constexpr (kAlpha) ++a;
    }
  }
}

// A stream with its row table and the end of its bytes (from its length
// word); empty when the stream or its table is absent or the length word
// is too small to hold itself.
struct StreamView {
  const uint8_t* data = nullptr;
  const int32_t* rows = nullptr;
  const uint8_t* end = nullptr;

  explicit operator bool() const { return data != nullptr; }
  // The row's first byte, or null when its table entry lies outside.
  const uint8_t* Row(int32_t y) const {
    const auto offset = static_cast<uint32_t>(rows[y]);
    return offset < static_cast<size_t>(end - data) ? data + offset : nullptr;
  }
};

inline StreamView ViewOf(const uint8_t* data, const int32_t* rows) {
  StreamView view;
  if (!data || !rows) return view;
  uint32_t length;
  std::memcpy(&length, data, 4);
  if (length < 4) return view;
  view.data = data;
  view.rows = rows;
  view.end = data + length;
  return view;
}
