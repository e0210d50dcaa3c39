// The rows of 16-bit layer frames onto 16-bit targets at opacity 1.0,
// written out in full: the commonest blit of the game (every opaque or
// soft-edged sprite at full opacity).
//
// Model
// - Each row gives exactly the pixels DecodeRleRowWith gives with the
//   tables it replaces (rle_row_decoder.h), clipped or whole-width:
//     opaque layer        Span16Copy / Span16Fill
//     translucent layer   Span16AlphaCopy / Span16AlphaFill (Blend565 per
//                         pixel), or with Grouped the MMX tables: the first
//                         n & ~3 pixels of a run of n by Blend565Grouped,
//                         the rest by Blend565
//   Runs are cut at the window's edges exactly as there, so a run's pixel
//   keeps the rule of its place in the cut run.
// - Where the row walk differs: no call per run. Opaque literal runs are
//   copied by a few fixed-size moves (overlapping at the run's end), repeat
//   runs filled the same way; translucent runs are blended eight pixels at a
//   time in 16-bit lanes (GCC/Clang vector types, which need no header).
//   The last group of a long run overlaps the one before it; it is worked
//   out from the untouched target before anything is stored, so an
//   overlapped pixel gets the same value twice. A run of up to eight pixels
//   is one group placed inside the window (BlendRunBy). The left clip is
//   worked off once at the start of a row; after it the row walk is the
//   whole-width one.
// - Bounds: nothing is read outside the stream's and the alpha plane's
//   buffers, and nothing outside the window [left, right) of the target row
//   is read or written. Inside the window a group of eight lanes may load
//   target pixels beside its run and store them again unchanged; every
//   other target pixel is touched only as its run's pixel. The damaged-
//   stream checks (per run) are those of DecodeRleRowWith.
// - Both blend rules stay exact: the lanes compute the integer rules of
//   graphics/colour/blend565.h, nothing is approximated.
// - The plain row decoder stays beside these rows; the tests compare the
//   two pixel for pixel, the window in a block of its own.
//
// Threads: main thread only (no state of its own).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "blit/spans/pixel_access.h"

namespace rle_rows16 {

// ---- Lanes ----
// Eight 16-bit pixels (or weights) and their 8-bit alpha bytes.
using U16x8 = uint16_t __attribute__((vector_size(16)));
using U16x16 = uint16_t __attribute__((vector_size(32)));
using I16x8 = int16_t __attribute__((vector_size(16)));
using U8x16 = uint8_t __attribute__((vector_size(16)));
using U64x2 = uint64_t __attribute__((vector_size(16)));

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void Store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

inline U16x8 Splat16(uint32_t v) {
  const auto x = static_cast<uint16_t>(v);
  return U16x8{x, x, x, x, x, x, x, x};
}

inline U16x8 FromHalves(uint64_t lo, uint64_t hi) { return std::bit_cast<U16x8>(U64x2{lo, hi}); }

// Eight whole pixels at p.
inline U16x8 LoadPixels8(const uint8_t* p) {
  U16x8 v;
  std::memcpy(&v, p, 16);
  return v;
}
inline void StorePixels8(uint8_t* p, U16x8 v) { std::memcpy(p, &v, 16); }

// The first m (1 to 8) pixels at p in lanes 0..m-1, reading only their
// 2m bytes (two overlapping moves; overlapped bytes agree).
inline U16x8 LoadPixels(const uint8_t* p, uint32_t m) {
  if (m >= 4) {
    const uint64_t lo = Load64(p);
    const uint64_t hi = m > 4 ? Load64(p + 2 * m - 8) >> (16 * (8 - m)) : 0;
    return FromHalves(lo, hi);
  }
  if (m >= 2) return FromHalves(Load32(p) | static_cast<uint64_t>(Load32(p + 2 * m - 4)) << (16 * (m - 2)), 0);
  return FromHalves(Load16(p), 0);
}

// Stores lanes 0..m-1 (m 1 to 8) at p, writing only their 2m bytes.
inline void StorePixels(uint8_t* p, U16x8 v, uint32_t m) {
  const auto h = std::bit_cast<U64x2>(v);
  if (m >= 4) {
    Store64(p, h[0]);
    if (m > 4) {
      const unsigned __int128 all = static_cast<unsigned __int128>(h[1]) << 64 | h[0];
      Store64(p + 2 * m - 8, static_cast<uint64_t>(all >> (16 * (m - 4))));
    }
  } else if (m >= 2) {
    Store32(p, static_cast<uint32_t>(h[0]));
    Store32(p + 2 * m - 4, static_cast<uint32_t>(h[0] >> (16 * (m - 2))));
  } else {
    Store16(p, static_cast<uint16_t>(h[0]));
  }
}

// Eight alpha bytes (in the low half of `bytes`) as eight 16-bit lanes:
// interleaved with zeros, one unpack.
inline U16x8 WidenAlphas(U8x16 bytes) {
  return std::bit_cast<U16x8>(
      __builtin_shufflevector(bytes, U8x16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}
inline U16x8 WidenAlphas(uint64_t bytes) { return WidenAlphas(std::bit_cast<U8x16>(U64x2{bytes, 0})); }
inline U16x8 LoadAlphas8(const uint8_t* a) { return WidenAlphas(Load64(a)); }

// The first m (1 to 8) alpha bytes at a, reading only those bytes.
inline U16x8 LoadAlphas(const uint8_t* a, uint32_t m) {
  uint64_t v;
  if (m >= 4) v = Load32(a) | static_cast<uint64_t>(Load32(a + m - 4)) << (8 * (m - 4));
  else if (m >= 2) v = Load16(a) | static_cast<uint64_t>(Load16(a + m - 2)) << (8 * (m - 2));
  else v = a[0];
  return WidenAlphas(v);
}

// ---- The two blends, lane by lane ----
// Both rules in one form, per channel of k bits (k = 5 for red and blue
// with a = e >> 3, k = 6 for green with a = e >> 2):
//   W = s a + d (2^k - a - g) + g 2^(k-1),   result (W + ((W >> k) & g)) >> k
// with g = 0 for Blend565 (W >> k is d + floor((s - d) a / 2^k): the
// floor of the signed step, as the rule wants) and g = 1 (all ones in the
// lane) for Blend565Grouped (its rounded mean; its green, computed at bit 4
// there, is the same number). W stays below 2^12, so 16-bit lanes hold it.
// `grouped` holds 0xFFFF in the lanes of the grouped rule.
// Lane constants as vectors, so they are loaded once rather than built
// from scalars at each use.
inline constexpr U16x8 k5Bits{31, 31, 31, 31, 31, 31, 31, 31};
inline constexpr U16x8 k6Bits{63, 63, 63, 63, 63, 63, 63, 63};
inline constexpr U16x8 k32{32, 32, 32, 32, 32, 32, 32, 32};
inline constexpr U16x8 k64{64, 64, 64, 64, 64, 64, 64, 64};
inline constexpr U16x8 k16{16, 16, 16, 16, 16, 16, 16, 16};

inline U16x8 BlendLanes(U16x8 s, U16x8 d, U16x8 e, U16x8 grouped) {
  const U16x8 a5 = e >> 3, a6 = e >> 2;
  const U16x8 b5 = (k32 - a5) + grouped, b6 = (k64 - a6) + grouped;
  const U16x8 c5 = grouped & k16, c6 = grouped & k32;
  const U16x8 red = (s >> 11) * a5 + (d >> 11) * b5 + c5;
  const U16x8 green = ((s >> 5) & k6Bits) * a6 + ((d >> 5) & k6Bits) * b6 + c6;
  const U16x8 blue = (s & k5Bits) * a5 + (d & k5Bits) * b5 + c5;
  const U16x8 r = (red + ((red >> 5) & grouped)) >> 5;
  const U16x8 g = (green + ((green >> 6) & grouped)) >> 6;
  const U16x8 b = (blue + ((blue >> 5) & grouped)) >> 5;
  return (r << 11) | (g << 5) | b;
}

// BlendLanes over sixteen lanes (two groups of eight: two runs blended at
// once), the same arithmetic lane by lane. These helpers of sixteen lanes
// are always inlined: a 32-byte vector passed between functions built for
// different processors (the AVX2 clones and the baseline) would cross two
// calling conventions (which GCC's -Wpsabi notes for each of them). They
// take their vectors by reference: a 32-byte vector parameter draws GCC's
// note on the changed passing ABI, which the pragma does not hold back.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
[[gnu::always_inline]] inline U16x16 BlendLanes16(const U16x16& s, const U16x16& d, const U16x16& e,
                                                  const U16x16& grouped) {
  constexpr U16x16 k5 = U16x16{} + 31, k6 = U16x16{} + 63, k16x = U16x16{} + 16, k32x = U16x16{} + 32,
                   k64x = U16x16{} + 64;
  const U16x16 a5 = e >> 3, a6 = e >> 2;
  const U16x16 b5 = (k32x - a5) + grouped, b6 = (k64x - a6) + grouped;
  const U16x16 c5 = grouped & k16x, c6 = grouped & k32x;
  const U16x16 red = (s >> 11) * a5 + (d >> 11) * b5 + c5;
  const U16x16 green = ((s >> 5) & k6) * a6 + ((d >> 5) & k6) * b6 + c6;
  const U16x16 blue = (s & k5) * a5 + (d & k5) * b5 + c5;
  const U16x16 r = (red + ((red >> 5) & grouped)) >> 5;
  const U16x16 g = (green + ((green >> 6) & grouped)) >> 6;
  const U16x16 b = (blue + ((blue >> 5) & grouped)) >> 5;
  return (r << 11) | (g << 5) | b;
}

// Two groups of eight lanes as one of sixteen, and its halves.
[[gnu::always_inline]] inline U16x16 Join(U16x8 low, U16x8 high) {
  return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}
[[gnu::always_inline]] inline U16x8 LowHalf(const U16x16& v) {
  return __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7);
}
[[gnu::always_inline]] inline U16x8 HighHalf(const U16x16& v) {
  return __builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15);
}
#pragma GCC diagnostic pop

// Blend565 alone, as the rule states it (d + ((s - d) a >> k), signed
// lanes, arithmetic shifts), with the channels taken out by shifts: no
// constants to load.
inline U16x8 BlendPlain(U16x8 s, U16x8 d, U16x8 e) {
  const auto a5 = std::bit_cast<I16x8>(e >> 3), a6 = std::bit_cast<I16x8>(e >> 2);
  const auto sr = std::bit_cast<I16x8>(s >> 11), dr = std::bit_cast<I16x8>(d >> 11);
  const auto sg = std::bit_cast<I16x8>((s << 5) >> 10), dg = std::bit_cast<I16x8>((d << 5) >> 10);
  const auto sb = std::bit_cast<I16x8>((s << 11) >> 11), db = std::bit_cast<I16x8>((d << 11) >> 11);
  const auto r = std::bit_cast<U16x8>(dr + (((sr - dr) * a5) >> 5));
  const auto g = std::bit_cast<U16x8>(dg + (((sg - dg) * a6) >> 6));
  const auto b = std::bit_cast<U16x8>(db + (((sb - db) * a5) >> 5));
  return (r << 11) | (g << 5) | b;
}

inline constexpr I16x8 kLane{0, 1, 2, 3, 4, 5, 6, 7};

// 0xFFFF in the lanes l with l < limit (limit from -32768 to 32767).
inline U16x8 LanesBelow(int32_t limit) {
  const auto l = static_cast<int16_t>(limit);
  return std::bit_cast<U16x8>(kLane < I16x8{l, l, l, l, l, l, l, l});
}

// ---- Runs ----
// 2m bytes from p to t (m >= 1, at most 63 pixels): fixed-size moves, the
// last one ending at the run's end (overlapped bytes are written twice with
// the same value). Straight-line code per size class, no loop: a run is at
// most 126 bytes, four 32-byte moves.
inline void CopyRun(uint8_t* t, const uint8_t* p, uint32_t m) {
  const size_t n = 2 * static_cast<size_t>(m);
  if (n <= 16) {
    if (n >= 8) {
      const uint64_t head = Load64(p), tail = Load64(p + n - 8);
      Store64(t, head);
      Store64(t + n - 8, tail);
    } else if (n >= 4) {
      const uint32_t head = Load32(p), tail = Load32(p + n - 4);
      Store32(t, head);
      Store32(t + n - 4, tail);
    } else {
      Store16(t, Load16(p));
    }
  } else if (n <= 32) {
    std::memcpy(t, p, 16);
    std::memcpy(t + n - 16, p + n - 16, 16);
  } else if (n <= 64) {
    std::memcpy(t, p, 32);
    std::memcpy(t + n - 32, p + n - 32, 32);
  } else {
    std::memcpy(t, p, 32);
    std::memcpy(t + 32, p + 32, 32);
    std::memcpy(t + n - 64, p + n - 64, 32);
    std::memcpy(t + n - 32, p + n - 32, 32);
  }
}

// m (1 to 63) copies of one pixel at t: 32-byte stores (two 16-byte ones
// without AVX2), the last one ending at the run's end; no loop.
inline void FillRun(uint8_t* t, uint32_t value, uint32_t m) {
  const size_t n = 2 * static_cast<size_t>(m);
  const U16x8 v = Splat16(value);
  if (n <= 16) {
    StorePixels(t, v, m);
  } else if (n <= 32) {
    StorePixels8(t, v);
    StorePixels8(t + n - 16, v);
  } else {
    const U16x16 w = __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    std::memcpy(t, &w, 32);
    if (n > 64) {
      std::memcpy(t + 32, &w, 32);
      std::memcpy(t + n - 64, &w, 32);
    }
    std::memcpy(t + n - 32, &w, 32);
  }
}

// What a translucent run blends in: its payload (literal runs) or colour
// (repeat runs), and its alpha bytes or alpha.
struct BlendSource {
  const uint8_t* pixels;  // null for a repeat run
  const uint8_t* alphas;
  uint32_t colour;
  uint32_t alpha;
};

// The buffers a row may read, and the window it may touch; made by
// MakeRowBounds.
struct RowBounds {
  const uint8_t* codesEnd;
  const uint8_t* alphasEnd;
  // A group of eight lanes may read the payload at p and the alpha bytes at
  // a when groupCodesLow <= p <= groupCodesHigh and groupAlphasLow <= a <=
  // groupAlphasHigh (addresses as integers): then up to seven pixels before
  // the run and eight from its start lie inside the buffers.
  uintptr_t groupCodesLow, groupCodesHigh, groupAlphasLow, groupAlphasHigh;
  // A group placed at its run's start reads only from the run on: it may
  // when p <= groupCodesEnd and a <= groupAlphasEnd (sixteen payload bytes
  // and eight alpha bytes before the buffers' ends).
  uintptr_t groupCodesEnd, groupAlphasEnd;
  int32_t left;
  int32_t right;
};

inline RowBounds MakeRowBounds(const uint8_t* codesBegin, const uint8_t* codesEnd, const uint8_t* alphasBegin,
                               const uint8_t* alphasEnd, int32_t left, int32_t right) {
  // An empty range (low above high) admits no address.
  constexpr uintptr_t kNone = ~uintptr_t{0};
  RowBounds bounds{codesEnd, alphasEnd, kNone, 0, kNone, 0, 0, 0, left, right};
  const auto codesLength = static_cast<uintptr_t>(codesEnd - codesBegin);
  if (codesLength >= 16) bounds.groupCodesEnd = reinterpret_cast<uintptr_t>(codesEnd) - 16;
  if (alphasBegin && alphasEnd - alphasBegin >= 8) bounds.groupAlphasEnd = reinterpret_cast<uintptr_t>(alphasEnd) - 8;
  if (codesLength >= 30) {
    bounds.groupCodesLow = reinterpret_cast<uintptr_t>(codesBegin) + 14;
    bounds.groupCodesHigh = reinterpret_cast<uintptr_t>(codesEnd) - 16;
  }
  if (alphasBegin && static_cast<uintptr_t>(alphasEnd - alphasBegin) >= 15) {
    bounds.groupAlphasLow = reinterpret_cast<uintptr_t>(alphasBegin) + 7;
    bounds.groupAlphasHigh = reinterpret_cast<uintptr_t>(alphasEnd) - 8;
  }
  return bounds;
}

// How a run's pixels are blended: all by Blend565, all by Blend565Grouped,
// or the first `grouped` by the grouped rule and the rest by the plain one.
enum class RunRule { kPlain, kGrouped, kMixed };

// The lanes of the group whose lane 0 is the run's pixel `first`.
template <RunRule Rule>
inline U16x8 BlendGroup(U16x8 s, U16x8 d, U16x8 e, int32_t first, int32_t grouped) {
  if constexpr (Rule == RunRule::kPlain) return BlendPlain(s, d, e);
  else if constexpr (Rule == RunRule::kGrouped) return BlendLanes(s, d, e, ~U16x8{});
  else return BlendLanes(s, d, e, LanesBelow(grouped - first));
}

// Blends the m (>= 1) pixels of a run at target x of `row`.
// A run of up to eight pixels takes one group of eight lanes placed at the
// run's start, or, where that would pass the window's right edge (or, near
// a buffer's end, read past it), ending at that edge; the lanes outside the run store the target's own pixels
// again, unchanged. The group needs a window of eight pixels and room for
// it in the payload and alpha buffers (RowBounds); otherwise the run's
// exact bytes are loaded and stored.
template <bool Literal, RunRule Rule>
inline void BlendRunBy(uint8_t* row, int32_t x, uint32_t m, const BlendSource& source, const RowBounds& bounds) {
  const auto n = static_cast<int32_t>(m);
  const auto grouped = static_cast<int32_t>(m & ~3u);
  uint8_t* t = row + 2 * static_cast<ptrdiff_t>(x);
  const U16x8 colourLanes = Splat16(source.colour), alphaLanes = Splat16(source.alpha & 0xFF);
  if (m <= 8) {
    // The common placement, at the run's start with the window's right edge
    // eight pixels or more away: the loads start at the run's own bytes, so
    // only the buffers' ends bound them, and no lane before the run is kept.
    if (x + 8 <= bounds.right && x >= bounds.left &&
        (!Literal || (reinterpret_cast<uintptr_t>(source.pixels) <= bounds.groupCodesEnd &&
                      reinterpret_cast<uintptr_t>(source.alphas) <= bounds.groupAlphasEnd))) {
      const U16x8 d = LoadPixels8(t);
      const U16x8 s = Literal ? LoadPixels8(source.pixels) : colourLanes;
      const U16x8 e = Literal ? LoadAlphas8(source.alphas) : alphaLanes;
      const U16x8 keep = LanesBelow(n);
      StorePixels8(t, (BlendGroup<Rule>(s, d, e, 0, grouped) & keep) | (d & ~keep));
      return;
    }
    const int32_t at = x + 8 <= bounds.right ? x : bounds.right - 8;
    const int32_t shift = x - at;
    if (at >= bounds.left &&
        (!Literal || (reinterpret_cast<uintptr_t>(source.pixels) - bounds.groupCodesLow <=
                          bounds.groupCodesHigh - bounds.groupCodesLow &&
                      reinterpret_cast<uintptr_t>(source.alphas) - bounds.groupAlphasLow <=
                          bounds.groupAlphasHigh - bounds.groupAlphasLow))) {
      uint8_t* group = t - 2 * shift;
      const U16x8 d = LoadPixels8(group);
      const U16x8 s = Literal ? LoadPixels8(source.pixels - 2 * shift) : colourLanes;
      const U16x8 e = Literal ? LoadAlphas8(source.alphas - shift) : alphaLanes;
      const U16x8 keep = LanesBelow(shift + n) & ~LanesBelow(shift);
      StorePixels8(group, (BlendGroup<Rule>(s, d, e, -shift, grouped) & keep) | (d & ~keep));
      return;
    }
    const U16x8 s = Literal ? LoadPixels(source.pixels, m) : colourLanes;
    const U16x8 e = Literal ? LoadAlphas(source.alphas, m) : alphaLanes;
    StorePixels(t, BlendGroup<Rule>(s, LoadPixels(t, m), e, 0, grouped), m);
    return;
  }
  // The last group first, from the untouched target: the groups before it
  // may overlap it.
  const int32_t lastFirst = n - 8;
  const U16x8 last = BlendGroup<Rule>(Literal ? LoadPixels8(source.pixels + 2 * lastFirst) : colourLanes,
                                      LoadPixels8(t + 2 * lastFirst),
                                      Literal ? LoadAlphas8(source.alphas + lastFirst) : alphaLanes, lastFirst,
                                      grouped);
  for (int32_t i = 0; i < lastFirst; i += 8) {
    const U16x8 s = Literal ? LoadPixels8(source.pixels + 2 * i) : colourLanes;
    const U16x8 e = Literal ? LoadAlphas8(source.alphas + i) : alphaLanes;
    StorePixels8(t + 2 * i, BlendGroup<Rule>(s, LoadPixels8(t + 2 * i), e, i, grouped));
  }
  StorePixels8(t + 2 * lastFirst, last);
}

// Blends a run by its rule; on the grouped path a run of one rule
// throughout takes the form with that rule fixed.
template <bool Grouped, bool Literal>
inline void BlendRun(uint8_t* row, int32_t x, uint32_t m, const BlendSource& source, const RowBounds& bounds) {
  if (!Grouped || m < 4) BlendRunBy<Literal, RunRule::kPlain>(row, x, m, source, bounds);
  else if ((m & 3) == 0) BlendRunBy<Literal, RunRule::kGrouped>(row, x, m, source, bounds);
  else BlendRunBy<Literal, RunRule::kMixed>(row, x, m, source, bounds);
}

// ---- Rows ----
// One row of the opaque (Alpha false) or translucent (Alpha true) layer
// from its first code (and alpha byte); x0 is the target x of the row's
// first pixel. The clipped form works off the codes left of the window
// first; both then walk the rest as the whole-width form does.
template <bool Alpha, bool Grouped, bool Clip>
inline void DrawRow(const RowBounds& bounds, const uint8_t* codes, const uint8_t* alphas, uint8_t* row, int32_t x0) {
  const uint8_t* p = codes;
  const uint8_t* const end = bounds.codesEnd;
  const uint8_t* a = alphas;
  const uint8_t* const alphaEnd = bounds.alphasEnd;
  const int32_t left = bounds.left, right = bounds.right;
  int32_t x = x0;
  if constexpr (Clip) {
    if (right <= left) return;
    // Codes wholly or partly left of the window: their bytes are passed
    // over, and the part of a run inside the window is drawn.
    while (x < left) {
      if (p >= end) return;
      const uint32_t c = *p++;
      if (c & 0x80) {
        x += static_cast<int32_t>(c & 0x7F);
        continue;
      }
      const auto n = static_cast<int32_t>(c & 0x3F);
      const int32_t k = left - x < n ? left - x : n;
      const auto m = static_cast<uint32_t>(x + n <= right ? n - k : right - left);
      if (c & 0x40) {
        if (end - p < 2 * static_cast<ptrdiff_t>(n)) return;
        if constexpr (Alpha) {
          if (alphaEnd - a < n) return;
          if (n > k) BlendRun<Grouped, true>(row, left, m, BlendSource{p + 2 * k, a + k, 0, 0}, bounds);
          a += n;
        } else {
          if (n > k) CopyRun(row + 2 * static_cast<ptrdiff_t>(left), p + 2 * k, m);
        }
        p += 2 * static_cast<ptrdiff_t>(n);
      } else {
        if (end - p < 2) return;
        if constexpr (Alpha) {
          if (a >= alphaEnd) return;
          if (n > k) BlendRun<Grouped, false>(row, left, m, BlendSource{nullptr, nullptr, Load16(p), *a}, bounds);
          ++a;
        } else {
          if (n > k) FillRun(row + 2 * static_cast<ptrdiff_t>(left), Load16(p), m);
        }
        p += 2;
      }
      x += n;
    }
  }
  while (x < right && p < end) {
    const uint32_t c = *p++;
    if (c & 0x80) {
      x += static_cast<int32_t>(c & 0x7F);
      continue;
    }
    const auto n = static_cast<int32_t>(c & 0x3F);
    const auto m = static_cast<uint32_t>(x + n <= right ? n : right - x);
    if (c & 0x40) {
      if (end - p < 2 * static_cast<ptrdiff_t>(n)) return;
      if constexpr (Alpha) {
        if (alphaEnd - a < n) return;
        if (m > 0) BlendRun<Grouped, true>(row, x, m, BlendSource{p, a, 0, 0}, bounds);
        a += n;
      } else {
        if (m > 0) CopyRun(row + 2 * static_cast<ptrdiff_t>(x), p, m);
      }
      p += 2 * static_cast<ptrdiff_t>(n);
    } else {
      if (end - p < 2) return;
      if constexpr (Alpha) {
        if (a >= alphaEnd) return;
        if (m > 0) BlendRun<Grouped, false>(row, x, m, BlendSource{nullptr, nullptr, Load16(p), *a}, bounds);
        ++a;
      } else {
        if (m > 0) FillRun(row + 2 * static_cast<ptrdiff_t>(x), Load16(p), m);
      }
      p += 2;
    }
    x += n;
  }
}

}  // namespace rle_rows16
