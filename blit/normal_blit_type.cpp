/*
 * Draws a rectangle of plain 8-, 16-, 24- or 32-bit pixels onto a plain target, converting the
 * depth on the way. NormalBlitType registers one routine per pair of depths; each routine calls
 * TakeOpaquePath first, checks any lookup table it needs, then hands a row function to ForEachRow
 * or, for the opaque 16-bit copy, to CopyRows. Row functions see only raw bytes and a width, so
 * table sizes and row addresses must be settled before they run. CurrentOpacityRow and
 * CurrentBlitTable are globals written here, so two blits must not run at once.
 */
#include "blit/normal_blit_type.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "blit/rle_drawing/rle_decoders.h"
#include "blit/spans/pixel_access.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/blend565.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "platform/host/cpu.h"
#include "platform/simd.h"

namespace {

// ---- Walking the rows ----

// Calls row(target row, source row, width) for every row of the target
// rectangle; each frame steps by its own pitch.
template <int32_t SourceBytes, int32_t TargetBytes, typename Row>
inline void ForEachRow(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                       const Rect* targetRect, Row&& row) {
  // Row offsets and left are in pixels, so their sum is scaled to bytes: a row offset of 640 and
  // left 10 at 2 bytes a pixel start at byte 1300.
  const uint8_t* s =
      source.GetPixels() + static_cast<ptrdiff_t>(source.GetRowOffsets()[sourceRect->top] + sourceRect->left) * SourceBytes;
  uint8_t* t =
      target.GetPixels() + static_cast<ptrdiff_t>(target.GetRowOffsets()[targetRect->top] + targetRect->left) * TargetBytes;
  // Pitches are in pixels too. The signed 64-bit-capable type keeps the step usable in pointer
  // arithmetic whatever its sign.
  const ptrdiff_t sourceStep = static_cast<ptrdiff_t>(source.GetPitch()) * SourceBytes;
  const ptrdiff_t targetStep = static_cast<ptrdiff_t>(target.GetPitch()) * TargetBytes;
  // Width and row count come from the target rectangle alone; the source rectangle gives only its
  // top left corner, so it must cover at least as many pixels. The width must not be negative,
  // since the cast would turn it into a huge count.
  const auto width = static_cast<uint32_t>(targetRect->Width());
  for (int32_t y = targetRect->top; y < targetRect->bottom; ++y, s += sourceStep, t += targetStep)
    row(t, s, width);
}

// Opacity 1.0: true. Otherwise the blending path's CurrentOpacityRow is set.
inline bool TakeOpaquePath(const BlitType* blitType) {
  if (blitType->IsOpaque()) return true;
  // The mask keeps the row index within 0 to 255. The row stays set after the blit, and routines
  // that draw alike at any opacity still call this function for that side effect.
  CurrentOpacityRow = ScaledProductTable[blitType->GetAlpha() & 0xFF];
  return false;
}

// A table's data when it holds at least `size` bytes, else null.
inline const uint8_t* TableOfSize(const Palette& palette, uint32_t size) {
  // The row loops index without bounds checks, so this one test has to cover the largest index
  // they can form. Callers treat null as "draw nothing".
  return palette.GetSize() >= size ? palette.GetTable() : nullptr;
}

// ---- Rows ----

PLATFORM_VECTOR_CLONES void Row8Mix(uint8_t* t, const uint8_t* s, uint32_t width, const uint8_t* table) {
  // The source picks the column and the old target pixel the row: s = 3 on t = 2 reads entry 515.
  // The largest index is 255 + 256 x 255 = 65535, hence the 65536 bytes asked for by the caller.
  for (size_t i = 0; i < width; ++i) t[i] = table[s[i] + 256u * t[i]];
}

// The target advances two bytes for each source byte, and Store16 takes a byte address, so the row
// pointer stays a byte pointer.
PLATFORM_VECTOR_CLONES void Row8To16(uint8_t* t, const uint8_t* s, uint32_t width) {
  for (size_t i = 0; i < width; ++i) Store16(t + 2 * i, static_cast<uint16_t>(PaletteTo565Table[s[i]]));
}

// Palette entries are three bytes each, so s = 10 reads bytes 30 to 32 and s = 255 ends at byte
// 767. That is why the caller demands 768 bytes. Alpha only widens the target step and adds the
// constant fourth byte.
template <bool Alpha>
void Row8ToWide(uint8_t* t, const uint8_t* s, uint32_t width, const uint8_t* entries) {
  constexpr uint32_t step = Alpha ? 4 : 3;
  for (size_t i = 0; i < width; ++i) {
    const uint8_t* entry = entries + 3u * s[i];
    t[step * i] = entry[0];
    t[step * i + 1] = entry[1];
    t[step * i + 2] = entry[2];
    if constexpr (Alpha) t[step * i + 3] = 255;
  }
}

// A 16-bit pixel is itself the index, so the table needs one byte for each of the 65536 values.
PLATFORM_VECTOR_CLONES void Row16To8(uint8_t* t, const uint8_t* s, uint32_t width, const uint8_t* table) {
  for (size_t i = 0; i < width; ++i) t[i] = table[Load16(s + 2 * i)];
}

// Each target pixel is read before it is overwritten, as it is one half of the blend; the weight
// is the same for the whole row.
PLATFORM_VECTOR_CLONES void Row16Blend(uint8_t* t, const uint8_t* s, uint32_t width, uint32_t weight) {
  for (size_t i = 0; i < width; ++i) Store16(t + 2 * i, Blend565(Load16(s + 2 * i), Load16(t + 2 * i), weight));
}

// Blue sits in the low 5 bits, green in the middle 6 and red in the top 5, while the target stores
// blue first. Red needs no mask: a 16-bit value shifted right by 11 is at most 31.
template <bool Alpha>
PLATFORM_VECTOR_CLONES void Row16ToWide(uint8_t* t, const uint8_t* s, uint32_t width) {
  constexpr uint32_t step = Alpha ? 4 : 3;
  for (size_t i = 0; i < width; ++i) {
    const uint32_t v = Load16(s + 2 * i);
    t[step * i] = static_cast<uint8_t>(Expand5Table[v & 31]);
    t[step * i + 1] = static_cast<uint8_t>(Expand6Table[(v >> 5) & 63]);
    t[step * i + 2] = static_cast<uint8_t>(Expand5Table[v >> 11]);
    if constexpr (Alpha) t[step * i + 3] = 255;
  }
}

// round(c x 31 / 255) and round(c x 63 / 255); no value falls on a half.
constexpr uint32_t Round5(uint32_t c) { return (c * 62 + 255) / 510; }
// Adding 255 before dividing by 510 is adding one half to c x 63 / 255 in whole numbers. For c =
// 128 it gives 16383 / 510 = 32 (exact value 31.6), and for c = 255 it gives 63, so the result
// fits its 6 bits; Round5 likewise ends at 31.
constexpr uint32_t Round6(uint32_t c) { return (c * 126 + 255) / 510; }

// SourceBytes is only the distance between pixels; the first three bytes are read as blue, green,
// red. White gives 31, 63 and 31, which pack to 0xFFFF with no field running into the next.
template <uint32_t SourceBytes>
PLATFORM_VECTOR_CLONES void RowTo565(uint8_t* t, const uint8_t* s, uint32_t width) {
  for (size_t i = 0; i < width; ++i) {
    const uint8_t* p = s + SourceBytes * i;
    Store16(t + 2 * i, static_cast<uint16_t>(Round5(p[2]) << 11 | Round6(p[1]) << 5 | Round5(p[0])));
  }
}

// Looks up each pixel by its colour rounded to 5 bits a channel, at most index 32767. With
// fillFrom the table is also written, so entries found in one row serve the following rows.
void Row24To8(uint8_t* t, const uint8_t* s, uint32_t width, uint8_t* table, Palette* fillFrom) {
  for (size_t i = 0; i < width; ++i) {
    const uint8_t* p = s + 3 * i;
    const uint32_t index = Round5(p[2]) << 10 | Round5(p[1]) << 5 | Round5(p[0]);
    uint8_t value = table[index];
    // Zero means "not known yet" only when there is a palette to ask; otherwise it is written to
    // the target like any other value. The search uses the full 8-bit colour of the first pixel to
    // reach this entry, and later colours that round to the same index reuse that answer.
    if (value == 0 && fillFrom) table[index] = value = fillFrom->FindNearest(p[2], p[1], p[0], 1, 255);
    t[i] = value;
  }
}

// Source and target share the channel order, so nothing is converted; only the step between target
// pixels differs.
template <bool Alpha>
PLATFORM_VECTOR_CLONES void Row24ToWide(uint8_t* t, const uint8_t* s, uint32_t width) {
  constexpr uint32_t step = Alpha ? 4 : 3;
  for (size_t i = 0; i < width; ++i) {
    t[step * i] = s[3 * i];
    t[step * i + 1] = s[3 * i + 1];
    t[step * i + 2] = s[3 * i + 2];
    if constexpr (Alpha) t[step * i + 3] = 255;
  }
}

// Low bits are dropped, not rounded: red 255, green 130, blue 7 become 0xF800, 0x0400 and 0,
// together 0xFC00. The source alpha is not read, so a clear pixel overwrites the target as well.
PLATFORM_VECTOR_CLONES void Row32To16Truncating(uint8_t* t, const uint8_t* s, uint32_t width) {
  for (size_t i = 0; i < width; ++i) {
    const uint8_t* p = s + 4 * i;
    Store16(t + 2 * i, static_cast<uint16_t>((p[2] & 0xF8u) << 8 | (p[1] & 0xFCu) << 3 | p[0] >> 3));
  }
}

// t + trunc((s - t) x w / 255).
inline int32_t MoveChannel255(int32_t s, int32_t t, int32_t w) { return t + (s - t) * w / 255; }

// Expands the 5-6-5 target pixel to 8 bits a channel, moves it towards the source by the source's
// alpha and packs it again. PackTables is a template argument so that the choice of packing costs
// nothing per pixel.
template <bool PackTables>
PLATFORM_VECTOR_CLONES void Row32To16Blending(uint8_t* t, const uint8_t* s, uint32_t width) {
  for (size_t i = 0; i < width; ++i) {
    const uint8_t* p = s + 4 * i;
    const uint32_t d = Load16(t + 2 * i);
    // The weight runs from 0 to 254, never 255: alpha 255 gives 65025 / 256 = 254 and alpha 1
    // gives 0. A fully opaque white channel over black therefore ends at 254, not 255.
    const int32_t w = p[3] * 255 / 256;
    const auto blue = static_cast<uint32_t>(MoveChannel255(p[0], Expand5Table[d & 31], w));
    const auto green = static_cast<uint32_t>(MoveChannel255(p[1], Expand6Table[(d >> 5) & 63], w));
    const auto red = static_cast<uint32_t>(MoveChannel255(p[2], Expand5Table[d >> 11], w));
    // A moved channel stays between its old and its source value, so it remains a valid index from
    // 0 to 255 for these tables.
    const uint32_t packed = PackTables ? Red565Table[red] + Green565Table[green] + Level5Table[blue]
                                       : PackColor565BeforeTables(red, green, blue);
    Store16(t + 2 * i, static_cast<uint16_t>(packed));
  }
}

// 32-bit source pixels by their alpha onto 3- or 4-byte targets (the fourth
// target byte is kept). The weight of each pixel is worked out first: 0
// keeps the target, 255 copies the source (the move by 255/255 lands on it
// exactly), anything between moves by w / 255.
inline int32_t OpaqueWeight(int32_t a) { return a >= 253 ? 255 : a; }
// The two limits test different values: 5 is compared with the pixel's own alpha, 250 with the
// weight after the opacity row was applied. Alpha 5 thus keeps the target whatever the row holds,
// and a row value of 251 copies the source.
inline int32_t FadedWeight(int32_t a, const int32_t* row) {
  const int32_t w = row[a];
  return a <= 5 ? 0 : (w > 250 ? 255 : w);
}

// TargetBytes is only the step between target pixels. With Opaque set, the row pointer is not read
// and may be null; otherwise it needs an entry for every alpha from 0 to 255.
template <uint32_t TargetBytes, bool Opaque>
PLATFORM_VECTOR_CLONES void Row32ByAlpha(uint8_t* t, const uint8_t* s, uint32_t width, const int32_t* row) {
  for (size_t i = 0; i < width; ++i) {
    const uint8_t* p = s + 4 * i;
    uint8_t* q = t + TargetBytes * i;
    const int32_t w = Opaque ? OpaqueWeight(p[3]) : FadedWeight(p[3], row);
    // Stopping at k = 3 is what preserves a fourth target byte. With weight 128, 200 over 100
    // gives 100 + 50 = 150, and 100 over 200 gives 200 - 50 = 150, as the division truncates
    // towards zero both ways.
    for (size_t k = 0; k < 3; ++k) q[k] = static_cast<uint8_t>(MoveChannel255(p[k], q[k], w));
  }
}

// The length is in bytes, so callers multiply the width by the pixel size. As with any memcpy, the
// two rows must not overlap.
void CopyRow(uint8_t* t, const uint8_t* s, uint32_t bytes) { std::memcpy(t, s, bytes); }

// n bytes (n >= 1) from s to t: rows of up to 256 bytes (a sprite's) by a
// few fixed-size moves inline, the last one ending at the row's end
// (overlapped bytes are written twice with the same value), longer rows by
// memcpy, the fastest for them.
inline void CopyRowBytes(uint8_t* t, const uint8_t* s, size_t n) {
  // The size travels as a type, not a value, so each memcpy has a constant length that the
  // compiler can turn into plain loads and stores.
  auto move = [](uint8_t* to, const uint8_t* from, auto size) { std::memcpy(to, from, decltype(size)::value); };
  using C32 = std::integral_constant<size_t, 32>;
  using C16 = std::integral_constant<size_t, 16>;
  using C8 = std::integral_constant<size_t, 8>;
  using C4 = std::integral_constant<size_t, 4>;
  using C2 = std::integral_constant<size_t, 2>;
  if (n > 256) {
    std::memcpy(t, s, n);
  } else if (n > 64) {
    // Whole 32-byte moves from the start, then the last 32 bytes.
    size_t i = 0;
    // The strict comparison leaves 1 to 32 bytes for the closing move. For n = 100 the loop covers
    // bytes 0 to 95 and the last move 68 to 99; for n = 96 it stops at 64 and the last move fits
    // exactly.
    for (; i + 32 < n; i += 32) move(t + i, s + i, C32{});
    move(t + n - 32, s + n - 32, C32{});
  } else if (n > 32) {
    // For 33 to 64 bytes two moves are enough: with n = 40 they cover 0 to 31 and 8 to 39. The
    // branches below repeat this with halved sizes, and each lower limit keeps n - size from going
    // below zero.
    move(t, s, C32{});
    move(t + n - 32, s + n - 32, C32{});
  } else if (n > 16) {
    move(t, s, C16{});
    move(t + n - 16, s + n - 16, C16{});
  } else if (n > 8) {
    move(t, s, C8{});
    move(t + n - 8, s + n - 8, C8{});
  } else if (n >= 4) {
    // This branch takes 4 to 8 bytes, so n = 4 writes the same four bytes twice and n = 5 overlaps
    // by three.
    move(t, s, C4{});
    move(t + n - 4, s + n - 4, C4{});
  } else if (n >= 2) {
    move(t, s, C2{});
    move(t + n - 2, s + n - 2, C2{});
  } else {
    *t = *s;
  }
}

// The first byte of a rectangle's top row in a frame and the frame's pitch
// in bytes (an in-memory frame is read directly, without asking).
struct RowWalk {
  uint8_t* first;
  ptrdiff_t step;
};
// Both branches compute the same address and step, in bytes; they differ only in the object asked
// for pixels, row offsets and pitch. A null plan keeper selects the general interface.
inline RowWalk WalkOf(CFrameInterface& frame, const Rect* rect, int32_t bytes) {
  if (const CFrame* memory = frame.GetPlanKeeper())
    return {memory->GetPixels() + static_cast<ptrdiff_t>(memory->GetRowOffsets()[rect->top] + rect->left) * bytes,
            static_cast<ptrdiff_t>(memory->GetPitch()) * bytes};
  return {frame.GetPixels() + static_cast<ptrdiff_t>(frame.GetRowOffsets()[rect->top] + rect->left) * bytes,
          static_cast<ptrdiff_t>(frame.GetPitch()) * bytes};
}

// The plain copy of every row of the rectangle (pixels of `Bytes` bytes).
template <int32_t Bytes>
PLATFORM_VECTOR_CLONES void CopyRows(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                                     const Rect* targetRect) {
  const RowWalk from = WalkOf(source, sourceRect, Bytes), to = WalkOf(target, targetRect, Bytes);
  // Must be at least one pixel's worth, because CopyRowBytes needs n >= 1 and would still move a
  // byte for an empty row.
  const auto bytes = static_cast<size_t>(targetRect->Width()) * Bytes;
  const uint8_t* s = from.first;
  uint8_t* t = to.first;
  const int32_t rows = targetRect->bottom - targetRect->top;
  // Whole rows of two frames without padding lie end to end: one move.
  if (from.step == to.step && static_cast<size_t>(to.step) == bytes && rows > 1) {
    // Reached only when both pitches equal the rectangle's width, so no bytes outside it are
    // touched. 480 rows of 640 two-byte pixels become one move of 614400 bytes.
    std::memcpy(t, s, bytes * static_cast<size_t>(rows));
    return;
  }
  for (int32_t y = targetRect->top; y < targetRect->bottom; ++y, s += from.step, t += to.step)
    CopyRowBytes(t, s, bytes);
}

}  // namespace

// ---- Routines ----

void BlitNormal8To8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                    const Rect* targetRect, BlitType* blitType) {
  // Only the opaque case can be copied straight, since the mixing below has to read the target.
  if (TakeOpaquePath(blitType)) {
    ForEachRow<1, 1>(source, sourceRect, target, targetRect,
                     [](uint8_t* t, const uint8_t* s, uint32_t width) { CopyRow(t, s, width); });
    return;
  }
  // The mix depends on what BlendTableA holds at this moment; Row8Mix does not read the opacity
  // row that was just set.
  const uint8_t* table = TableOfSize(BlendTableA, 65536);
  if (!table) return;
  ForEachRow<1, 1>(source, sourceRect, target, targetRect,
                   [table](uint8_t* t, const uint8_t* s, uint32_t width) { Row8Mix(t, s, width, table); });
}

void BlitNormal8To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType) {
  // The result is ignored because both paths draw the same here; the call remains for
  // CurrentOpacityRow.
  TakeOpaquePath(blitType);
  ForEachRow<1, 2>(source, sourceRect, target, targetRect, Row8To16);
}

namespace {

// Shared body of the 8 to 24 and 8 to 32 routines. The palette comes from the blit type and is
// dereferenced at once, so a type using these routines must have one.
template <bool Alpha>
void Blit8ToWide(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                 BlitType* blitType) {
  TakeOpaquePath(blitType);
  const uint8_t* entries = TableOfSize(*blitType->GetPalette(), 768);
  if (!entries) return;
  // Set only after the size check, so the early return above cannot leave it pointing at a
  // palette. The rows themselves use the captured pointer, not this global.
  CurrentBlitTable = entries;
  ForEachRow<1, Alpha ? 4 : 3>(source, sourceRect, target, targetRect,
                               [entries](uint8_t* t, const uint8_t* s, uint32_t width) {
                                 Row8ToWide<Alpha>(t, s, width, entries);
                               });
  // Cleared so that the global does not outlive the blit with a pointer into the type's palette.
  CurrentBlitTable = nullptr;
}

}  // namespace

void BlitNormal8To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType) {
  Blit8ToWide<false>(source, sourceRect, target, targetRect, blitType);
}

void BlitNormal8To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType) {
  Blit8ToWide<true>(source, sourceRect, target, targetRect, blitType);
}

void BlitNormal16To8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType) {
  TakeOpaquePath(blitType);
  // One byte for each possible 16-bit pixel; a shorter table draws nothing rather than some of the
  // colours.
  const uint8_t* table = TableOfSize(PaletteLookup565, 65536);
  if (!table) return;
  ForEachRow<2, 1>(source, sourceRect, target, targetRect,
                   [table](uint8_t* t, const uint8_t* s, uint32_t width) { Row16To8(t, s, width, table); });
}

void BlitNormal16To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType) {
  if (TakeOpaquePath(blitType)) {
    CopyRows<2>(source, sourceRect, target, targetRect);
    return;
  }
  // Has to come after TakeOpaquePath, which selects the row. Entry 255 is the row's value for a
  // full-strength input, so it serves as one weight for the whole rectangle.
  const auto weight = static_cast<uint32_t>(CurrentOpacityRow[255]);
  ForEachRow<2, 2>(source, sourceRect, target, targetRect,
                   [weight](uint8_t* t, const uint8_t* s, uint32_t width) { Row16Blend(t, s, width, weight); });
}

void BlitNormal16To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType) {
  TakeOpaquePath(blitType);
  ForEachRow<2, 3>(source, sourceRect, target, targetRect, Row16ToWide<false>);
}

void BlitNormal16To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType) {
  TakeOpaquePath(blitType);
  ForEachRow<2, 4>(source, sourceRect, target, targetRect, Row16ToWide<true>);
}

void BlitNormal24To8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType) {
  TakeOpaquePath(blitType);
  // 32768 is 32 x 32 x 32, one entry per rounded colour. The const is cast away because Row24To8
  // may store newly found entries in the lookup's table.
  uint8_t* table = const_cast<uint8_t*>(TableOfSize(PaletteLookup555, 32768));
  if (!table) return;
  // A lazily filled lookup (0: not known yet) learns each colour from its
  // link palette, never choosing entries 0 and 255.
  Palette* fillFrom = PaletteLookup555.GetKind() == 6 ? PaletteLookup555.GetLink() : nullptr;
  ForEachRow<3, 1>(source, sourceRect, target, targetRect,
                   [table, fillFrom](uint8_t* t, const uint8_t* s, uint32_t width) {
                     Row24To8(t, s, width, table, fillFrom);
                   });
}

void BlitNormal24To16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType) {
  TakeOpaquePath(blitType);
  ForEachRow<3, 2>(source, sourceRect, target, targetRect, RowTo565<3>);
}

void BlitNormal24To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType) {
  TakeOpaquePath(blitType);
  // The row function is given a width in pixels, so it is multiplied by three here to get bytes.
  ForEachRow<3, 3>(source, sourceRect, target, targetRect,
                   [](uint8_t* t, const uint8_t* s, uint32_t width) { CopyRow(t, s, 3 * width); });
}

void BlitNormal24To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType) {
  TakeOpaquePath(blitType);
  ForEachRow<3, 4>(source, sourceRect, target, targetRect, Row24ToWide<true>);
}

void BlitNormal32To16Truncating(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                                const Rect* targetRect, BlitType* blitType) {
  // Neither the opacity nor the source alpha has any effect on the pixels drawn by this routine.
  TakeOpaquePath(blitType);
  ForEachRow<4, 2>(source, sourceRect, target, targetRect, Row32To16Truncating);
}

void BlitNormal32To16Blending(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                              const Rect* targetRect, BlitType* blitType) {
  TakeOpaquePath(blitType);
  // Asked once per blit, so the row loop carries no test. Until the tables exist the packing is
  // done by PackColor565BeforeTables.
  if (ArePackTablesBuilt())
    ForEachRow<4, 2>(source, sourceRect, target, targetRect, Row32To16Blending<true>);
  else
    ForEachRow<4, 2>(source, sourceRect, target, targetRect, Row32To16Blending<false>);
}

namespace {

// Shared body of 32 to 24 and 32 to 32. The opacity decides which weight rule the rows are built
// with, not whether they blend: even at full opacity the source alpha is applied.
template <uint32_t TargetBytes>
void Blit32ByAlpha(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                   BlitType* blitType) {
  if (TakeOpaquePath(blitType)) {
    ForEachRow<4, TargetBytes>(source, sourceRect, target, targetRect,
                               [](uint8_t* t, const uint8_t* s, uint32_t width) {
                                 Row32ByAlpha<TargetBytes, true>(t, s, width, nullptr);
                               });
    return;
  }
  // Copied to a local after TakeOpaquePath has set it, so that the rows work from a fixed pointer
  // instead of rereading the global.
  const int32_t* row = CurrentOpacityRow;
  ForEachRow<4, TargetBytes>(source, sourceRect, target, targetRect,
                             [row](uint8_t* t, const uint8_t* s, uint32_t width) {
                               Row32ByAlpha<TargetBytes, false>(t, s, width, row);
                             });
}

}  // namespace

void BlitNormal32To24(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                      const Rect* targetRect, BlitType* blitType) {
  Blit32ByAlpha<3>(source, sourceRect, target, targetRect, blitType);
}

void BlitAlpha32To32(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                     const Rect* targetRect, BlitType* blitType) {
  Blit32ByAlpha<4>(source, sourceRect, target, targetRect, blitType);
}

// ---- The type ----

NormalBlitType::NormalBlitType() : NormalBlitType(platform::GetCPUInfo().IsMMXUsable()) {}

// In each entry the first two numbers describe the source and the next two the target, as depth
// and kind. Kind 0 goes with the plain routines here, 2 with the 8-bit bands and 4 with the 16-bit
// layers.
NormalBlitType::NormalBlitType(bool mmxUsable) {
  AddRoutine(8, 0, 8, 0, BlitNormal8To8);
  AddRoutine(8, 0, 16, 0, BlitNormal8To16);
  AddRoutine(8, 0, 24, 0, BlitNormal8To24);
  AddRoutine(8, 0, 32, 0, BlitNormal8To32);
  AddRoutine(16, 0, 8, 0, BlitNormal16To8);
  AddRoutine(16, 0, 16, 0, BlitNormal16To16);
  AddRoutine(16, 0, 24, 0, BlitNormal16To24);
  AddRoutine(16, 0, 32, 0, BlitNormal16To32);
  AddRoutine(24, 0, 8, 0, BlitNormal24To8);
  AddRoutine(24, 0, 16, 0, BlitNormal24To16);
  AddRoutine(24, 0, 24, 0, BlitNormal24To24);
  AddRoutine(24, 0, 32, 0, BlitNormal24To32);
  // The two choices differ visibly: the truncating routine ignores source alpha, the blending one
  // applies it. The choice is fixed for the life of the object.
  AddRoutine(32, 0, 16, 0, mmxUsable ? BlitNormal32To16Truncating : BlitNormal32To16Blending);
  AddRoutine(32, 0, 24, 0, BlitNormal32To24);
  AddRoutine(32, 0, 32, 0, BlitAlpha32To32);
  AddRoutine(8, 2, 8, 0, BlitRleNormal8);
  AddRoutine(8, 2, 16, 0, BlitRleNormal8To16);
  AddRoutine(16, 4, 16, 0, mmxUsable ? BlitRleLayers16MMX : BlitRleLayers16);
  AddRoutine(16, 4, 24, 0, BlitRleLayers16To24);
  AddRoutine(16, 4, 32, 0, BlitRleLayers16To32);
}

NormalBlitType::~NormalBlitType() = default;
