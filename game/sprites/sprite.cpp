#include "game/sprites/sprite.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <typeinfo>

#include "foundation/math/fast_math.h"
#include "game/gameplay_context.h"
#include "game/sprites/behaviours/sprite_ai.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "game/sprites/sprite_list.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "platform/simd.h"

// The overlap test's two work surfaces; they only grow.
struct SpriteScratchFrames {
  CFrame frames[2];
};

namespace {

BlitType* BlitTypeAt(RegisteredBlitType index) { return GetBlitTypeList().GetValue(index); }

CFrame& ScratchFrame(int which) {
  CGameplayContext& context = CGameplayContext::Current();
  return context.Use(context.m_Sprites.scratchFrames).frames[which];
}

// The scratch frame holds at least width x height pixels of the depth, and
// that area is cleared.
void PrepareScratch(CFrame& scratch, int32_t width, int32_t height, int32_t depth) {
  if (scratch.GetBitDepth() != depth || !scratch.GetPixels()) {
    scratch.Create(width, height, depth);
  } else if (scratch.GetWidth() < width || scratch.GetHeight() < height) {
    scratch.Create(std::max(width, scratch.GetWidth()), std::max(height, scratch.GetHeight()), depth);
  }
  Rect area{0, 0, width, height};
  scratch.ClearRect(&area);
}

// Whether some pixel of the two rows is opaque in both (n pixels). Written
// without an early exit so that the compiler can vectorise each row.
template <class Pixel>
bool RowsShareOpaque(const uint8_t* a, const uint8_t* b, int32_t n) {
  const auto* pa = reinterpret_cast<const Pixel*>(a);
  const auto* pb = reinterpret_cast<const Pixel*>(b);
  uint32_t any = 0;
  for (int32_t i = 0; i < n; ++i) any |= static_cast<uint32_t>((pa[i] != 0) & (pb[i] != 0));
  return any != 0;
}

bool RowsShareOpaque24(const uint8_t* a, const uint8_t* b, int32_t n) {
  uint32_t any = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t ca = a[3 * i] | a[3 * i + 1] | a[3 * i + 2];
    const uint32_t cb = b[3 * i] | b[3 * i + 1] | b[3 * i + 2];
    any |= static_cast<uint32_t>((ca != 0) & (cb != 0));
  }
  return any != 0;
}

// Compares the width x height areas of the two scratch frames row by row.
bool ScratchAreasShareOpaque(const CFrame& a, const CFrame& b, int32_t width, int32_t height) {
  const int32_t bytes = a.GetBytesPerPixel();
  const int32_t pitchA = a.GetPitch() * bytes;
  const int32_t pitchB = b.GetPitch() * bytes;
  const uint8_t* rowA = a.GetPixels();
  const uint8_t* rowB = b.GetPixels();
  for (int32_t y = 0; y < height; ++y, rowA += pitchA, rowB += pitchB) {
    bool hit = false;
    switch (bytes) {
      case 1: hit = RowsShareOpaque<uint8_t>(rowA, rowB, width); break;
      case 2: hit = RowsShareOpaque<uint16_t>(rowA, rowB, width); break;
      case 3: hit = RowsShareOpaque24(rowA, rowB, width); break;
      case 4: hit = RowsShareOpaque<uint32_t>(rowA, rowB, width); break;
      default: return false;
    }
    if (hit) return true;
  }
  return false;
}

// Draws the part `area` (in playfield pixels) of the frame placed at `at`
// into the scratch frame's origin.
void DrawIntoScratch(CFrame& scratch, CFrame& frame, SIntPoint at, const Rect& area) {
  Rect source = area;
  source.Offset(-at.x, -at.y);
  Rect target{0, 0, area.Width(), area.Height()};
  scratch.Blit(frame, &source, &target, BlitTypeAt(kBlitTypeTransparentMask));
}

// A frame whose pixels the overlap test may read in place: plain pixels of
// the display depth at 8 or 16 bits, which "Transparent Mask" would copy
// into the scratch frame unchanged (value 0 transparent, any other drawn).
bool ReadableInPlace(const OverlapMasks& overlap, const CFrame& frame, int32_t depth) {
  return overlap.readsInPlace && frame.GetPixels() && frame.GetRowOffsets() && !IsRunLengthKind(frame.GetFormatFlags()) &&
         frame.GetBitDepth() == depth && (depth == 8 || depth == 16);
}

// Whether some pixel of the two rows of n pixels is opaque in both.
// 16-bit rows are tested sixteen pixels at a time (GCC/Clang vector types;
// the last group ends at the row's end and may test pixels again, which
// changes no answer); shorter rows eight, four or two at a time from both
// ends, the same way.
template <class Pixel>
inline bool RowPairHits(const Pixel* a, const Pixel* b, int32_t n) {
  uint32_t any = 0;
  for (int32_t i = 0; i < n; ++i) any |= static_cast<uint32_t>((a[i] != 0) & (b[i] != 0));
  return any != 0;
}

template <>
inline bool RowPairHits<uint16_t>(const uint16_t* a, const uint16_t* b, int32_t n) {
  using U16x16 = uint16_t __attribute__((vector_size(32)));
  using U16x8 = uint16_t __attribute__((vector_size(16)));
  using U64x4 = uint64_t __attribute__((vector_size(32)));
  using U64x2 = uint64_t __attribute__((vector_size(16)));
  if (n >= 16) {
    for (int32_t i = 0;; i += 16) {
      const int32_t at = i + 16 <= n ? i : n - 16;
      U16x16 va, vb;
      std::memcpy(&va, a + at, 32);
      std::memcpy(&vb, b + at, 32);
      // Copied, not bit_cast: a function returning a 32-byte vector has an
      // ABI of its own without AVX, which GCC warns about.
      const auto both = (va != 0) & (vb != 0);
      U64x4 words;
      std::memcpy(&words, &both, sizeof words);
      if ((words[0] | words[1] | words[2] | words[3]) != 0) return true;
      if (at + 16 >= n) return false;
    }
  }
  if (n >= 8) {
    U16x8 va, vb, wa, wb;
    std::memcpy(&va, a, 16);
    std::memcpy(&vb, b, 16);
    std::memcpy(&wa, a + n - 8, 16);
    std::memcpy(&wb, b + n - 8, 16);
    const auto words = std::bit_cast<U64x2>(((va != 0) & (vb != 0)) | ((wa != 0) & (wb != 0)));
    return (words[0] | words[1]) != 0;
  }
  if (n >= 2) {
    // Two or four pixels from each end (overlapping in the middle).
    const size_t bytes = n >= 4 ? 8 : 4;
    uint64_t a0 = 0, b0 = 0, a1 = 0, b1 = 0;
    std::memcpy(&a0, a, bytes);
    std::memcpy(&b0, b, bytes);
    std::memcpy(&a1, a + n - bytes / 2, bytes);
    std::memcpy(&b1, b + n - bytes / 2, bytes);
    // A lane is not 0 exactly when its low 15 bits plus 0x7FFF carry into
    // bit 15, or bit 15 is set.
    auto nonZero = [](uint64_t v) {
      constexpr uint64_t kLow = 0x7FFF7FFF7FFF7FFFull, kTop = 0x8000800080008000ull;
      return (((v & kLow) + kLow) | v) & kTop;
    };
    return ((nonZero(a0) & nonZero(b0)) | (nonZero(a1) & nonZero(b1))) != 0;
  }
  return n == 1 && a[0] != 0 && b[0] != 0;
}

// The scratch comparison without the scratch frames: both frames' rows of
// the area read where they lie (a frame placed at `at`; the area in
// playfield pixels). The frames' layout is read once, and each row pair is
// tested whole (RowsShareOpaque) until one hits.
template <class Pixel>
PLATFORM_VECTOR_CLONES bool FramesShareOpaqueOf(const CFrame& a, SIntPoint atA, const CFrame& b, SIntPoint atB,
                                                const Rect& area) {
  const int32_t width = area.Width();
  const int32_t xa = area.left - atA.x - a.GetXOffset(), ya = area.top - atA.y - a.GetYOffset();
  const int32_t xb = area.left - atB.x - b.GetXOffset(), yb = area.top - atB.y - b.GetYOffset();
  const auto* pixelsA = reinterpret_cast<const Pixel*>(a.GetPixels()) + xa;
  const auto* pixelsB = reinterpret_cast<const Pixel*>(b.GetPixels()) + xb;
  const int32_t* rowsA = a.GetRowOffsets() + ya;
  const int32_t* rowsB = b.GetRowOffsets() + yb;
  for (int32_t y = 0; y < area.Height(); ++y)
    if (RowPairHits(pixelsA + rowsA[y], pixelsB + rowsB[y], width)) return true;
  return false;
}

bool FramesShareOpaque(const CFrame& a, SIntPoint atA, const CFrame& b, SIntPoint atB, const Rect& area) {
  return a.GetBytesPerPixel() == 1 ? FramesShareOpaqueOf<uint8_t>(a, atA, b, atB, area)
                                   : FramesShareOpaqueOf<uint16_t>(a, atA, b, atB, area);
}

// ---- Opacity masks ----
// Inside an overlap pass (COverlapPass) each frame that reaches the pixel
// stage is turned once into a 1-bit mask: bit x of a row is set where the
// frame's pixel is opaque as the display-depth scratch comparison sees it.
// Plain frames that may be read in place are masked from their pixels, all
// others from their drawing into a scratch frame with "Transparent Mask".
// Every row carries one extra zero word, so 64 bits may be read from any
// bit of the row. The masks of a pass are kept until it ends or forgets
// them (after a callback, which might have changed pixels). A mask is
// known by the frame's storage serial: pixels written into the frame's
// buffer are not seen until the pass forgets its masks, but a frame made
// or re-created since never finds the mask of what was there before.

bool MaskMatches(const OpacityMask& mask, const CFrame& frame, int32_t depth) {
  return mask.serial == frame.GetStorageSerial() && mask.depth == depth;
}

// The overlap passes' state, a plain member of the gameplay context: the
// pair test reaches it without a lookup. The tests of a pass ask for it
// once and hand it down.
OverlapMasks& Masks() { return CGameplayContext::Current().m_OverlapMasks; }

// Sets bit x of `bits` for every opaque pixel of the row (n pixels).
template <class Pixel>
void MaskRow(const uint8_t* row, int32_t n, uint64_t* bits) {
  const auto* p = reinterpret_cast<const Pixel*>(row);
  for (int32_t x0 = 0; x0 < n; x0 += 64) {
    const int32_t end = std::min(n - x0, 64);
    uint64_t word = 0;
    for (int32_t i = 0; i < end; ++i) word |= static_cast<uint64_t>(p[x0 + i] != 0) << i;
    bits[x0 >> 6] = word;
  }
}

#if PLATFORM_HAS_SSE2
// The same bits sixteen pixels at a time: a compare with zero, packed to a
// byte a pixel, and the bytes' top bits gathered. `bits` starts cleared.
template <>
void MaskRow<uint16_t>(const uint8_t* row, int32_t n, uint64_t* bits) {
  const __m128i zero = _mm_setzero_si128();
  int32_t x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * x));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * x + 16));
    const __m128i clear = _mm_packs_epi16(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero));
    const auto opaque = static_cast<uint64_t>(static_cast<uint16_t>(~_mm_movemask_epi8(clear)));
    bits[x >> 6] |= opaque << (x & 63);
  }
  const auto* p = reinterpret_cast<const uint16_t*>(row);
  for (; x < n; ++x) bits[x >> 6] |= static_cast<uint64_t>(p[x] != 0) << (x & 63);
}

template <>
void MaskRow<uint8_t>(const uint8_t* row, int32_t n, uint64_t* bits) {
  const __m128i zero = _mm_setzero_si128();
  int32_t x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const auto opaque =
        static_cast<uint64_t>(static_cast<uint16_t>(~_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, zero))));
    bits[x >> 6] |= opaque << (x & 63);
  }
  for (; x < n; ++x) bits[x >> 6] |= static_cast<uint64_t>(row[x] != 0) << (x & 63);
}
#endif

void MaskRow24(const uint8_t* row, int32_t n, uint64_t* bits) {
  for (int32_t x = 0; x < n; ++x)
    if (row[3 * x] | row[3 * x + 1] | row[3 * x + 2]) bits[x >> 6] |= uint64_t{1} << (x & 63);
}

void FillMask(OpacityMask& mask, const uint8_t* pixels, const int32_t* rowStarts, int32_t pitchBytes, int32_t bytes) {
  for (int32_t y = 0; y < mask.height; ++y) {
    const uint8_t* row = pixels + (rowStarts ? static_cast<ptrdiff_t>(rowStarts[y]) * bytes
                                             : static_cast<ptrdiff_t>(y) * pitchBytes);
    uint64_t* bits = mask.bits.data() + static_cast<size_t>(y) * static_cast<size_t>(mask.words);
    switch (bytes) {
      case 1: MaskRow<uint8_t>(row, mask.width, bits); break;
      case 2: MaskRow<uint16_t>(row, mask.width, bits); break;
      case 3: MaskRow24(row, mask.width, bits); break;
      case 4: MaskRow<uint32_t>(row, mask.width, bits); break;
      default: break;
    }
  }
}

// The pass's mask of the frame, made on first use.
[[gnu::noinline]] OpacityMask& FindOrMakeMask(OverlapMasks& overlap, CFrame& frame, int32_t depth) {
  OpacityMask* free = nullptr;
  for (const std::unique_ptr<OpacityMask>& known : overlap.masks) {
    if (known->pass != overlap.passNumber) {
      if (!free) free = known.get();
      continue;
    }
    if (MaskMatches(*known, frame, depth)) return *known;
  }
  if (!free) free = overlap.masks.emplace_back(std::make_unique<OpacityMask>()).get();
  OpacityMask& mask = *free;
  mask.serial = frame.GetStorageSerial();
  mask.width = frame.GetWidth();
  mask.height = frame.GetHeight();
  mask.depth = depth;
  mask.pass = overlap.passNumber;
  mask.words = (std::max(mask.width, 0) + 63) / 64 + 1;
  mask.bits.assign(static_cast<size_t>(mask.words) * static_cast<size_t>(std::max(mask.height, 0)), 0);
  if (mask.width <= 0 || mask.height <= 0) return mask;
  if (ReadableInPlace(overlap, frame, depth)) {
    FillMask(mask, frame.GetPixels(), frame.GetRowOffsets(), 0, frame.GetBytesPerPixel());
  } else {
    CFrame& scratch = ScratchFrame(0);
    PrepareScratch(scratch, mask.width, mask.height, depth);
    Rect whole;
    frame.GetBounds(&whole);
    DrawIntoScratch(scratch, frame, SIntPoint{0, 0}, whole);
    FillMask(mask, scratch.GetPixels(), nullptr, scratch.GetPitch() * scratch.GetBytesPerPixel(),
             scratch.GetBytesPerPixel());
  }
  return mask;
}

// A pass's frames by the low bits of their storage serial: what the pass
// last learnt of a frame of that slot. A frame made anew at a freed frame's
// address, or whose storage changed, has another serial, so it never finds
// what was learnt of what was there before. The slots are emptied whenever
// the pass number moves (a pass begins or ends, Forget), so a filled slot
// points into a mask of the current pass; and every filled slot's mask was
// made for one depth, the slot depth (a mask wanted for another empties them
// all first). A frame is thus known by one comparison of its serial, and a
// pair by one more of the display depth.
using MaskSlot = OpacityMaskSlot;

void EmptySlots(OverlapMasks& overlap) {
  for (MaskSlot& slot : overlap.slots) slot.serial = slot.plainSerial = 0;
}

// Where the frame's pixels lie (its offset and size): a plain CFrame's
// bounds.
inline Rect GeometryBounds(const CFrame& frame) {
  return Rect{frame.GetXOffset(), frame.GetYOffset(), frame.GetXOffset() + frame.GetWidth(),
              frame.GetYOffset() + frame.GetHeight()};
}
// The frame's bounds as far as its pixels reach; a plain CFrame's without
// the virtual call. Bounds wider than the pixels add only pixels that the
// scratch frames would hold cleared, so the tests never read past them.
inline Rect BoundsOf(const CFrame& frame) {
  const Rect pixels = GeometryBounds(frame);
  if (typeid(frame) == typeid(CFrame)) return pixels;
  Rect bounds;
  frame.GetBounds(&bounds);
  return Rect{std::max(bounds.left, pixels.left), std::max(bounds.top, pixels.top),
              std::min(bounds.right, pixels.right), std::min(bounds.bottom, pixels.bottom)};
}

// Whether the slot holds the frame's mask at the depth in this pass.
inline bool Holds(const OverlapMasks& overlap, const MaskSlot& slot, uint64_t serial, int32_t depth) {
  return slot.serial == serial && depth == overlap.slotDepth;
}

// The pass's slot of the frame holding its mask at the depth, made on
// first use. The slot may be taken over by the next frame asked for: keep
// a copy when asking for two.
[[gnu::noinline]] const MaskSlot& MakeMaskSlot(OverlapMasks& overlap, CFrame& frame, int32_t depth) {
  if (depth != overlap.slotDepth) {
    EmptySlots(overlap);
    overlap.slotDepth = depth;
  }
  const OpacityMask& mask = FindOrMakeMask(overlap, frame, depth);
  const uint64_t serial = frame.GetStorageSerial();
  MaskSlot& slot = overlap.SlotOf(serial);
  slot = MaskSlot{typeid(frame) == typeid(CFrame) ? serial : 0,
                  serial,
                  mask.bits.data(),
                  static_cast<uint16_t>(mask.words),
                  static_cast<uint16_t>(frame.GetWidth()),
                  static_cast<uint16_t>(frame.GetHeight())};
  return slot;
}

inline const MaskSlot& MaskOf(OverlapMasks& overlap, CFrame& frame, int32_t depth) {
  const MaskSlot& slot = overlap.SlotOf(frame.GetStorageSerial());
  return Holds(overlap, slot, frame.GetStorageSerial(), depth) ? slot : MakeMaskSlot(overlap, frame, depth);
}

// 64 bits of the mask row from bit `at` on (bits past the row's end are 0).
inline uint64_t BitsAt(const uint64_t* row, int32_t at) {
  const int32_t word = at >> 6, shift = at & 63;
  const unsigned __int128 pair = static_cast<unsigned __int128>(row[word + 1]) << 64 | row[word];
  return static_cast<uint64_t>(pair >> shift);
}

// The scratch comparison on two masks whose pixel (0, 0) lies at originA
// and originB: the area in playfield pixels and inside both frames'
// bounds. Bits past the area's right edge need no cutting: there one of
// the two frames has ended, and its bits read as 0.
[[gnu::always_inline]] inline bool MasksShareOpaque(const MaskSlot& a, SIntPoint originA, const MaskSlot& b,
                                                    SIntPoint originB, const Rect& area) {
  const int32_t xa = area.left - originA.x, ya = area.top - originA.y;
  const int32_t xb = area.left - originB.x, yb = area.top - originB.y;
  const uint64_t* rowA = a.bits + static_cast<ptrdiff_t>(ya) * a.words;
  const uint64_t* rowB = b.bits + static_cast<ptrdiff_t>(yb) * b.words;
  const int32_t height = area.Height();
  if ((a.words | b.words) == 2) {
    // Frames up to 64 pixels wide: one word a row (and the padding word).
    // (A >> xa) & (B >> xb) is ((A' & (B' >> d)) >> m) for the row A' of
    // the smaller shift m and B' of the other, d apart; m is 0 whenever the
    // area starts at a frame's left edge, as it does for plain frames.
    const bool aNearer = xa <= xb;
    const uint64_t* nearRow = aNearer ? rowA : rowB;
    const uint64_t* farRow = aNearer ? rowB : rowA;
    const int32_t m = aNearer ? xa : xb;
    const int32_t d = (aNearer ? xb : xa) - m;
    const uint64_t kept = ~uint64_t{0} << m;
    for (int32_t y = 0; y < height; ++y)
      if (nearRow[2 * y] & (farRow[2 * y] >> d) & kept) return true;
    return false;
  }
  const int32_t width = area.Width();
  for (int32_t y = 0; y < height; ++y, rowA += a.words, rowB += b.words)
    for (int32_t x = 0; x < width; x += 64)
      if (BitsAt(rowA, xa + x) & BitsAt(rowB, xb + x)) return true;
  return false;
}

// A frame placed in the playfield.
struct PlacedFrame {
  CFrame* frame;
  uint64_t serial;   // its storage serial
  SIntPoint origin;  // where its pixel (0, 0) lies
  Rect box;          // its bounds there
};

inline PlacedFrame Place(OverlapMasks& overlap, CFrame& frame, SIntPoint at) {
  const uint64_t serial = frame.GetStorageSerial();
  // The slot, when it is the frame's, knows whether the frame is a plain
  // CFrame (a frame keeps its class for as long as it keeps its serial).
  Rect box = overlap.SlotOf(serial).plainSerial == serial ? GeometryBounds(frame) : BoundsOf(frame);
  box.Offset(at.x, at.y);
  return PlacedFrame{&frame, serial, SIntPoint{at.x + frame.GetXOffset(), at.y + frame.GetYOffset()}, box};
}

// The part of the playfield both frames cover; empty when they do not meet.
inline Rect Shared(const PlacedFrame& a, const PlacedFrame& b) {
  return Rect{std::max(a.box.left, b.box.left), std::max(a.box.top, b.box.top),
              std::min(a.box.right, b.box.right), std::min(a.box.bottom, b.box.bottom)};
}

// PlacedShareOpaque when a mask is still to be found or made.
[[gnu::noinline]] bool MakeMasksAndShare(OverlapMasks& overlap, const PlacedFrame& a, const PlacedFrame& b,
                                         const Rect& area, int32_t depth) {
  const MaskSlot mine = MaskOf(overlap, *a.frame, depth);
  return MasksShareOpaque(mine, a.origin, MaskOf(overlap, *b.frame, depth), b.origin, area);
}

// The scratch comparison of two placed frames over the area (inside both
// boxes), from the pass's masks at the depth.
inline bool PlacedShareOpaque(OverlapMasks& overlap, const PlacedFrame& a, const PlacedFrame& b, const Rect& area,
                              int32_t depth) {
  const MaskSlot& slotA = overlap.SlotOf(a.serial);
  const MaskSlot& slotB = overlap.SlotOf(b.serial);
  if (Holds(overlap, slotA, a.serial, depth) && Holds(overlap, slotB, b.serial, depth))
    return MasksShareOpaque(slotA, a.origin, slotB, b.origin, area);
  return MakeMasksAndShare(overlap, a, b, area, depth);
}

// The overlap test inside a pass on the sprites' colliding layers, from
// the masks; the same answer as the layer-by-layer test.
[[gnu::noinline]] bool LayersShareOpaque(OverlapMasks& overlap, const CSprite::CollidingLayer* own, uint32_t ownCount,
                                         SIntPoint ownAt, const CSprite::CollidingLayer* others, uint32_t otherCount,
                                         SIntPoint otherAt) {
  auto place = [&overlap](const CSprite::CollidingLayer& layer, SIntPoint spriteAt) {
    return Place(overlap, *layer.frame, SIntPoint{spriteAt.x + layer.offset.x, spriteAt.y + layer.offset.y});
  };
  PlacedFrame placed[CSprite::kOverlapLayerRoom];
  for (uint32_t i = 0; i < ownCount; ++i) placed[i] = place(own[i], ownAt);
  int32_t depth = 0;  // asked for at the first pixel stage
  for (uint32_t j = 0; j < otherCount; ++j) {
    const PlacedFrame theirs = place(others[j], otherAt);
    for (uint32_t i = 0; i < ownCount; ++i) {
      const Rect area = Shared(placed[i], theirs);
      if (area.IsEmpty()) continue;
      if (depth == 0) depth = GetScreenBitDepth();
      if (PlacedShareOpaque(overlap, placed[i], theirs, area, depth)) return true;
    }
  }
  return false;
}

// OneLayerEachShareOpaque when the slots cannot answer at once.
[[gnu::noinline]] bool OneLayerEachFromLayers(OverlapMasks& overlap, CFrame& a, int32_t ax, int32_t ay, CFrame& b,
                                              int32_t bx, int32_t by) {
  const CSprite::CollidingLayer own{&a, SIntPoint{0, 0}};
  const CSprite::CollidingLayer other{&b, SIntPoint{0, 0}};
  return LayersShareOpaque(overlap, &own, 1, SIntPoint{ax, ay}, &other, 1, SIntPoint{bx, by});
}

// LayersShareOpaque for sprites of one colliding layer each, the common
// pair (each frame given with where its sprite places it, layer offset
// included): when the pass has met both frames, they are plain CFrames
// (their bounds are their offsets and the sizes the slots hold) and the
// display depth is the slots', the masks answer at once.
inline bool OneLayerEachShareOpaque(OverlapMasks& overlap, CFrame& a, int32_t ax, int32_t ay, CFrame& b, int32_t bx,
                                    int32_t by) {
  const uint64_t serialA = a.GetStorageSerial();
  const uint64_t serialB = b.GetStorageSerial();
  const MaskSlot& slotA = overlap.SlotOf(serialA);
  const MaskSlot& slotB = overlap.SlotOf(serialB);
  if (!((slotA.plainSerial == serialA) & (slotB.plainSerial == serialB) & (GetScreenBitDepth() == overlap.slotDepth)))
    return OneLayerEachFromLayers(overlap, a, ax, ay, b, bx, by);
  // Where each frame's pixel (0, 0) lies, and how far B's lies from A's.
  const SIntPoint originA{ax + a.GetXOffset(), ay + a.GetYOffset()};
  const SIntPoint originB{bx + b.GetXOffset(), by + b.GetYOffset()};
  if ((slotA.words | slotB.words) != 2) {
    const Rect area{std::max(originA.x, originB.x), std::max(originA.y, originB.y),
                    std::min(originA.x + slotA.width, originB.x + slotB.width),
                    std::min(originA.y + slotA.height, originB.y + slotB.height)};
    return !area.IsEmpty() && MasksShareOpaque(slotA, originA, slotB, originB, area);
  }
  // Both up to 64 pixels wide, one word a row (and the padding word). Row
  // r of A meets row r + dy of B. Of the two frames, the one placed
  // further right (the near one) is shifted by nothing, the other right by
  // the distance between them; they meet when that is below the other's
  // width.
  const int32_t dx = originA.x - originB.x;
  const int32_t dy = originA.y - originB.y;
  const bool bNear = dx < 0;
  const int32_t distance = bNear ? -dx : dx;
  if (distance >= (bNear ? slotA.width : slotB.width)) return false;
  const int32_t first = std::max(0, -dy);  // A's first shared row
  const int32_t count = std::min<int32_t>(slotA.height, slotB.height - dy) - first;
  if (count <= 0) return false;
  const uint64_t* rowA = slotA.bits + 2 * static_cast<ptrdiff_t>(first);
  const uint64_t* rowB = slotB.bits + 2 * static_cast<ptrdiff_t>(first + dy);
  const uint64_t* nearRow = bNear ? rowB : rowA;
  const uint64_t* farRow = bNear ? rowA : rowB;
  for (int32_t i = 0; i < count; ++i)
    if (nearRow[2 * i] & (farRow[2 * i] >> distance)) return true;
  return false;
}

// The overlap test one layer pair at a time: outside a pass, and inside
// one for sprites with more colliding layers than the pass makes room for.
[[gnu::noinline]] bool OverlapsLayerByLayer(OverlapMasks& overlap, CSprite& self, CSprite& other) {
  int32_t depth = 0;  // asked for at the first pixel stage
  const uint32_t otherLayers = other.GetLayerCount();
  const uint32_t ownLayers = self.GetLayerCount();
  for (uint32_t j = 0; j < otherLayers; ++j) {
    CFrame* otherFrame = other.GetLayerFrame(j);
    if (!otherFrame || !other.LayerHasFlags(j, CSprite::kLayerCollides)) continue;
    const SIntPoint otherOffset = other.GetLayerOffset(j);
    const SIntPoint otherAt{other.m_IntPosition.x + otherOffset.x, other.m_IntPosition.y + otherOffset.y};
    Rect otherBounds = BoundsOf(*otherFrame);
    otherBounds.Offset(otherAt.x, otherAt.y);
    for (uint32_t i = 0; i < ownLayers; ++i) {
      CFrame* frame = self.GetLayerFrame(i);
      if (!frame || !self.LayerHasFlags(i, CSprite::kLayerCollides)) continue;
      const SIntPoint offset = self.GetLayerOffset(i);
      const SIntPoint at{self.m_IntPosition.x + offset.x, self.m_IntPosition.y + offset.y};
      Rect area = BoundsOf(*frame);
      area.Offset(at.x, at.y);
      area.left = std::max(area.left, otherBounds.left);
      area.top = std::max(area.top, otherBounds.top);
      area.right = std::min(area.right, otherBounds.right);
      area.bottom = std::min(area.bottom, otherBounds.bottom);
      if (area.IsEmpty()) continue;
      if (depth == 0) depth = GetScreenBitDepth();
      if (overlap.maskPass) {
        if (PlacedShareOpaque(overlap, Place(overlap, *frame, at), Place(overlap, *otherFrame, otherAt), area, depth))
          return true;
        continue;
      }
      if (ReadableInPlace(overlap, *frame, depth) && ReadableInPlace(overlap, *otherFrame, depth)) {
        if (FramesShareOpaque(*frame, at, *otherFrame, otherAt, area)) return true;
        continue;
      }
      CFrame& scratchA = ScratchFrame(0);
      CFrame& scratchB = ScratchFrame(1);
      PrepareScratch(scratchA, area.Width(), area.Height(), depth);
      PrepareScratch(scratchB, area.Width(), area.Height(), depth);
      DrawIntoScratch(scratchA, *frame, at, area);
      DrawIntoScratch(scratchB, *otherFrame, otherAt, area);
      if (ScratchAreasShareOpaque(scratchA, scratchB, area.Width(), area.Height())) return true;
    }
  }
  return false;
}

// Moves the pass number on: the masks made so far are stale, the slots empty.
void NextPassNumber(OverlapMasks& overlap) {
  ++overlap.passNumber;
  EmptySlots(overlap);
  overlap.maskPass = overlap.passDepth > 0 && overlap.readsInPlace;
}

bool LivingVisibleSolid(const CSprite& sprite) {
  return (sprite.m_Flags & (CSprite::kVisible | CSprite::kSolid | CSprite::kDead)) ==
         (CSprite::kVisible | CSprite::kSolid);
}

// Both sprites LivingVisibleSolid, in one test of their flags.
bool BothLivingVisibleSolid(const CSprite& a, const CSprite& b) {
  constexpr uint32_t kTested = CSprite::kVisible | CSprite::kSolid | CSprite::kDead;
  constexpr uint32_t kWanted = CSprite::kVisible | CSprite::kSolid;
  return (((a.m_Flags ^ kWanted) | (b.m_Flags ^ kWanted)) & kTested) == 0;
}

// The overlap test inside a pass for sprites that have no colliding layer
// or several: their lists of layers, from the masks; sprites with more
// layers than fit are tested layer by layer.
[[gnu::noinline]] bool ListedLayersShareOpaque(OverlapMasks& overlap, CSprite& self, CSprite& other) {
  constexpr uint32_t kRoom = CSprite::kOverlapLayerRoom;
  CSprite::CollidingLayer others[kRoom];
  const uint32_t otherCount = other.GetCollidingLayers(others, kRoom);
  if (otherCount == 0) return false;
  CSprite::CollidingLayer own[kRoom];
  const uint32_t ownCount = self.GetCollidingLayers(own, kRoom);
  if (otherCount <= kRoom && ownCount <= kRoom)
    return LayersShareOpaque(overlap, own, ownCount, self.m_IntPosition, others, otherCount, other.m_IntPosition);
  return OverlapsLayerByLayer(overlap, self, other);
}

}  // namespace

// ---------------------------------------------------------------------------

CSprite::CSprite() : m_BlitType(BlitTypeAt(kBlitTypeTransparentMask)) {}

CSprite::~CSprite() { delete m_AI; }

// ---- Drawing ----

void CSprite::Draw(CFrameInterface& target) {
  if (!(m_Flags & kVisible)) return;
  if (CFrame* frame = GetCurrentFrame()) {
    CMessageStream* stream = GetDrawStreamRecording();
    if (stream && !(m_Flags & kNotRecorded))
      WriteSpriteDrawRecord(*stream, *m_Sequence, m_IntPosition.x, m_IntPosition.y, m_FrameIndex);
    target.BlitAt(*frame, m_IntPosition.x, m_IntPosition.y, m_BlitType);
  }
  if (m_AI) m_AI->DrawAfter(this, target);
}

void CSprite::DrawShadow(CFrameInterface& target) {
  if (!(m_Flags & kVisible) || (m_Flags & kNoShadow)) return;
  if (CFrame* frame = GetCurrentFrame()) {
    const SIntPoint shadow = CGameplayContext::Current().m_Sprites.shadowOffset;
    target.BlitAt(*frame, m_IntPosition.x + shadow.x, m_IntPosition.y + shadow.y, BlitTypeAt(kBlitTypeBlitAsShadow));
  }
  if (m_AI) m_AI->DrawShadowAfter(this, target);
}

void CSprite::DrawOverlay(CFrameInterface& target) {
  if (m_AI) m_AI->DrawOverlay(this, target);
}

CFrame* CSprite::GetVisibleFrame(CFrameInterface*) { return (m_Flags & kVisible) ? GetCurrentFrame() : nullptr; }

// ---- Motion ----

void CSprite::Move() {
  if (m_Lifetime != 0) {
    ++m_Age;
    if (m_Age > m_Lifetime) {
      m_Flags |= kDead;
      return;
    }
  }
  if (m_AI) m_AI->Update(this, 0);
  if (m_Flags & kFrozen) return;
  m_Velocity.x += m_Acceleration.x;
  m_Velocity.y += m_Acceleration.y;
  m_Velocity.x *= m_Damping;
  m_Velocity.y *= m_Damping;
  m_Position.x += m_Velocity.x;
  m_Position.y += m_Velocity.y;
  RefreshIntPosition();
}

void CSprite::GetCollisionMotion(CollisionMotion* motion) {
  motion->SetMotion(m_Position - GetPreviousPosition());
  motion->velocity = m_Velocity;
  motion->bounceFactor = 1.0f;
  motion->bounceThreshold = 0.1f;
  motion->friction = 0.0f;
  motion->stopSpeed = 0.1f;
}

void CSprite::SetVelocityFromCollision(const CollisionResult& result) { m_Velocity = result.velocity; }

bool CSprite::CanPassThrough(CSprite* other, const CollisionMotion& motion) {
  if (!(m_Flags & kSolid)) return true;
  return m_AI ? m_AI->CanPassThrough(this, other, motion) : false;
}

void CSprite::GetBounds(Rect* out) {
  if (CFrame* frame = GetCurrentFrame()) {
    frame->GetBounds(out);
  } else {
    *out = Rect{};
  }
}

Vector2F CSprite::GetPreviousPosition() const { return m_Position; }

void CSprite::SetPreviousPosition(Vector2F) {}

// ---- Tests between sprites ----

void CSprite::CheckDeterminism() {
  if (CGameplayContext::Current().m_Sprites.check) {
    CheckDeterminismFloat(m_FramePosition);
    CheckDeterminismFloat(m_Velocity.x);
    CheckDeterminismFloat(m_Velocity.y);
    CheckDeterminismFloat(m_Acceleration.x);
    CheckDeterminismFloat(m_Acceleration.y);
    CheckDeterminismFloat(m_Position.x);
    CheckDeterminismFloat(m_Position.y);
    CheckDeterminismValue(static_cast<uint32_t>(m_IntPosition.x));
    CheckDeterminismValue(static_cast<uint32_t>(m_IntPosition.y));
    CheckDeterminismFloat(m_Damping);
    CheckDeterminismFloat(m_AnglePerFrame);
    CheckDeterminismValue(m_Flags);
    CheckDeterminismValue(m_Lifetime);
    CheckDeterminismValue(m_Age);
  }
  if (m_AI) m_AI->CheckDeterminism();
}

bool CSprite::IsNear(const CSprite& other) const {
  if (!LivingVisibleSolid(*this) || !LivingVisibleSolid(other)) return false;
  const float h = CGameplayContext::Current().m_Sprites.ballRadius;
  return m_Position.x + h >= other.m_Position.x - 16.0f && m_Position.x - h <= other.m_Position.x + 16.0f &&
         m_Position.y + h >= other.m_Position.y - 9.0f && m_Position.y - h <= other.m_Position.y + 9.0f;
}

bool CSprite::OverlapsPixels(CSprite& other) {
  if (!BothLivingVisibleSolid(*this, other)) return false;
  OverlapMasks& overlap = Masks();
  if (overlap.maskPass) {
    // Inside a pass: each sprite's colliding layers in one call, then the
    // masks; first the common pair of one layer each, in registers.
    const CollidingLayer theirs = other.GetOnlyCollidingLayer();
    if (theirs.frame) {
      const CollidingLayer mine = GetOnlyCollidingLayer();
      if (mine.frame)
        return OneLayerEachShareOpaque(overlap, *mine.frame, m_IntPosition.x + mine.offset.x,
                                       m_IntPosition.y + mine.offset.y, *theirs.frame,
                                       other.m_IntPosition.x + theirs.offset.x,
                                       other.m_IntPosition.y + theirs.offset.y);
    }
    return ListedLayersShareOpaque(overlap, *this, other);
  }
  return OverlapsLayerByLayer(overlap, *this, other);
}

Polygon2D* CSprite::GetCollisionPolygon() { return m_AI ? m_AI->GetCollisionPolygon(this) : nullptr; }

// ---- Layers ----

CFrame* CSprite::GetLayerFrame(uint32_t) { return GetCurrentFrame(); }

CFrame* CSprite::GetCurrentFrame() {
  // A negative index reads as one past any sequence.
  return m_Sequence ? m_Sequence->GetFrame(static_cast<uint32_t>(m_FrameIndex)) : nullptr;
}

uint32_t CSprite::GetLayerCount() const { return 1; }

uint32_t CSprite::GetCollidingLayers(CollidingLayer* out, uint32_t room) {
  if ((m_Flags & kLayerCollides) != kLayerCollides) return 0;
  CFrame* frame = GetCurrentFrame();
  if (!frame) return 0;
  if (room > 0) out[0] = CollidingLayer{frame, SIntPoint{0, 0}};
  return 1;
}

CSprite::CollidingLayer CSprite::GetOnlyCollidingLayer() {
  CFrame* frame = (m_Flags & kLayerCollides) == kLayerCollides ? GetCurrentFrame() : nullptr;
  return CollidingLayer{frame, SIntPoint{0, 0}};
}

SIntPoint CSprite::GetLayerOffset(uint32_t) const { return SIntPoint{0, 0}; }

bool CSprite::LayerHasFlags(uint32_t, uint32_t mask) const { return (m_Flags & mask) == mask; }

void CSprite::SetVisible(bool visible) {
  if (visible) {
    m_Flags |= kVisible;
  } else {
    m_Flags &= ~kVisible;
  }
}

void CSprite::SetNoShadow(bool noShadow) {
  if (noShadow) {
    m_Flags |= kNoShadow;
  } else {
    m_Flags &= ~kNoShadow;
  }
}

// ---- Set-up ----

void CSprite::SetSequence(CSequence* sequence) {
  m_Sequence = sequence;
  const uint32_t count = sequence ? sequence->GetFrameCount() : 0;
  m_AnglePerFrame = count ? 6.2831855f / static_cast<float>(count) : 0.0f;
}

void CSprite::SetLifetime(CSpriteList* list, uint32_t ticks) {
  m_Lifetime = ticks;
  if (list) list->Add(this);
}

void CSprite::SetAccelerationFromAngle(float angle, float magnitude) {
  float sine = 0.0f;
  float cosine = 0.0f;
  FastSinCos(angle, &sine, &cosine);
  m_Acceleration = {magnitude * cosine, magnitude * sine};
}

void CSprite::SetPosition(Vector2F position) {
  m_Position = position;
  RefreshIntPosition();
}

void CSprite::RefreshIntPosition() { m_IntPosition = {RoundToInt(m_Position.x), RoundToInt(m_Position.y)}; }

float CSprite::DistanceSquaredTo(const CSprite& other) const {
  const float dx = m_Position.x - other.m_Position.x;
  const float dy = m_Position.y - other.m_Position.y;
  return dx * dx + dy * dy;
}

// ---- Behaviour chain ----

void CSprite::AttachAI(CSpriteAI* behaviour) {
  if (!behaviour) return;
  if (!m_AI) {
    m_AI = behaviour;
  } else {
    CSpriteAI* last = m_AI;
    while (last->GetNext()) last = last->GetNext();
    last->SetNext(behaviour);
  }
  behaviour->OnAttach(this);
}

CSpriteAI* CSprite::DetachAIOfClass(const CClassInfo* info) {
  CSpriteAI* previous = nullptr;
  for (CSpriteAI* ai = m_AI; ai; previous = ai, ai = ai->GetNext()) {
    if (!ai->IsKindOf(info)) continue;
    if (previous) {
      previous->SetNext(ai->GetNext());
    } else {
      m_AI = ai->GetNext();
    }
    ai->SetNext(nullptr);
    return ai;
  }
  return nullptr;
}

CSpriteAI* CSprite::FindAIOfClass(const CClassInfo* info) const {
  for (CSpriteAI* ai = m_AI; ai; ai = ai->GetNext())
    if (ai->IsKindOf(info)) return ai;
  return nullptr;
}

// ---- Editor tests ----

bool CSprite::HitTestPoint(int32_t x, int32_t y) {
  if (!(m_Flags & kVisible)) return false;
  for (uint32_t i = 0; i < GetLayerCount(); ++i) {
    CFrame* frame = GetLayerFrame(i);
    if (!frame || !LayerHasFlags(i, kLayerCollides)) continue;
    const SIntPoint offset = GetLayerOffset(i);
    if (frame->IsPixelSet(x - m_IntPosition.x - offset.x, y - m_IntPosition.y - offset.y)) return true;
  }
  return false;
}

bool CSprite::OverlapsRect(const Rect& rect) {
  if (!(m_Flags & kVisible)) return false;
  for (uint32_t i = 0; i < GetLayerCount(); ++i) {
    CFrame* frame = GetLayerFrame(i);
    if (!frame || !LayerHasFlags(i, kLayerCollides)) continue;
    const SIntPoint offset = GetLayerOffset(i);
    Rect bounds;
    frame->GetBounds(&bounds);
    bounds.Offset(m_IntPosition.x + offset.x, m_IntPosition.y + offset.y);
    if (std::max(bounds.left, rect.left) < std::min(bounds.right, rect.right) &&
        std::max(bounds.top, rect.top) < std::min(bounds.bottom, rect.bottom))
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Module-wide settings

void SetShadowOffset(SIntPoint offset) { CGameplayContext::Current().m_Sprites.shadowOffset = offset; }
SIntPoint GetShadowOffset() { return CGameplayContext::Current().m_Sprites.shadowOffset; }

COverlapPass::COverlapPass() {
  OverlapMasks& overlap = Masks();
  if (overlap.passDepth++ == 0) NextPassNumber(overlap);
}

COverlapPass::~COverlapPass() {
  OverlapMasks& overlap = Masks();
  if (--overlap.passDepth == 0) NextPassNumber(overlap);
}

void COverlapPass::Forget() { NextPassNumber(Masks()); }

void SetOverlapReadsInPlace(bool on) {
  OverlapMasks& overlap = Masks();
  overlap.readsInPlace = on;
  overlap.maskPass = overlap.passDepth > 0 && overlap.readsInPlace;
}
bool GetOverlapReadsInPlace() { return Masks().readsInPlace; }

void SetSpriteBallRadius(float radius) { CGameplayContext::Current().m_Sprites.ballRadius = radius; }
float GetSpriteBallRadius() { return CGameplayContext::Current().m_Sprites.ballRadius; }

// ---------------------------------------------------------------------------
// Determinism check

void CDeterminismCheck::StartWriting() {
  m_Values.clear();
  m_ReadIndex = 0;
  m_Writing = true;
  m_Mismatch = false;
  m_MismatchIndex = -1;
}

void CDeterminismCheck::StartComparing() {
  m_ReadIndex = 0;
  m_Writing = false;
  m_Mismatch = false;
  m_MismatchIndex = -1;
}

void CDeterminismCheck::Check(uint32_t value) {
  if (m_Writing) {
    m_Values.push_back(value);
    return;
  }
  const size_t index = m_ReadIndex++;
  if (m_Mismatch) return;
  if (index >= m_Values.size() || m_Values[index] != value) {
    m_Mismatch = true;
    m_MismatchIndex = static_cast<int64_t>(index);
  }
}

void SetDeterminismCheck(CDeterminismCheck* check) { CGameplayContext::Current().m_Sprites.check = check; }
CDeterminismCheck* GetDeterminismCheck() { return CGameplayContext::Current().m_Sprites.check; }

void CheckDeterminismValue(uint32_t value) {
  if (CDeterminismCheck* check = GetDeterminismCheck()) check->Check(value);
}

void CheckDeterminismFloat(float value) { CheckDeterminismValue(std::bit_cast<uint32_t>(value)); }
