/*
 * Draws a brick through an animated mask by composing it off screen and blending the result onto
 * the target. DissolveRoutine passes each blit to Compose, which picks the two frames from the
 * elapsed time, finds where brick and mask overlap, and has ComposeRle16 or ComposeAtDepth fill a
 * colour frame and a coverage frame of that size. The coverage then serves as alpha for the final
 * blend. The work frames share the overlap's coordinates, so hot spots and offsets mean the same
 * in each, and they must be zeroed before drawing because the coverage steps leave uncovered
 * pixels untouched.
 */
#include "blit/dissolve_blit_type.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "blit/blit_context.h"
#include "blit/rle_drawing/rle_stream_walk.h"
#include "blit/spans/span16.h"
#include "blit/spans/span_table.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"

namespace {

// ---- Span families of the coverage copy ----

// Pixels of the opaque layer: fully covered.
struct CoverFullCopy {
  template <uint32_t N>
  static void Run(uint8_t* target, const uint8_t*, uint32_t count) {
    std::memset(target, 255, SpanCount<N>(count));
  }
};
struct CoverFullFill {
  template <uint32_t N>
  static void Run(uint8_t* target, uint32_t, uint32_t count) {
    std::memset(target, 255, SpanCount<N>(count));
  }
};
// Pixels of the translucent layer: covered by their alpha bytes.
struct CoverAlphaCopy {
  template <uint32_t N>
  static void Run(uint8_t* target, const uint8_t*, const uint8_t* alphas, uint32_t count) {
    std::memcpy(target, alphas, SpanCount<N>(count));
  }
};
struct CoverAlphaFill {
  template <uint32_t N>
  static void Run(uint8_t* target, uint32_t, uint32_t alpha, uint32_t count) {
    std::memset(target, static_cast<int>(alpha), SpanCount<N>(count));
  }
};

constexpr SpanCopyTable kCoverFullCopy = MakeSpanTable<CoverFullCopy, SpanCopyRoutine>();
constexpr SpanFillTable kCoverFullFill = MakeSpanTable<CoverFullFill, SpanFillRoutine>();
constexpr SpanAlphaCopyTable kCoverAlphaCopy = MakeSpanTable<CoverAlphaCopy, SpanAlphaCopyRoutine>();
constexpr SpanAlphaFillTable kCoverAlphaFill = MakeSpanTable<CoverAlphaFill, SpanAlphaFillRoutine>();

// ---- Work routines ----

void WorkCopy16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                BlitType*) {
  // The translucent layer's pixels are copied like the opaque ones: the
  // alpha comes from the coverage frame later.
  WalkRleStream<2, 2>(source, RleStreamOf(source, 0), {}, Span16Copy, Span16Fill, target, sourceRect, targetRect);
  // The empty argument stands where WorkCoverage16To8 passes its alpha plane, so translucent
  // pixels arrive here at full colour.
  WalkRleStream<2, 2>(source, RleStreamOf(source, 4), {}, Span16Copy, Span16Fill, target, sourceRect, targetRect);
}

// The two passes write only the pixels held by their own layer. Gaps keep what the target had, so
// the target has to be zeroed first for them to count as uncovered.
void WorkCoverage16To8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                       BlitType*) {
  WalkRleStream<2, 1>(source, RleStreamOf(source, 0), {}, kCoverFullCopy, kCoverFullFill, target, sourceRect,
                      targetRect);
  WalkRleStream<2, 1>(source, RleStreamOf(source, 4), RleStreamOf(source, 3), kCoverAlphaCopy, kCoverAlphaFill, target,
                      sourceRect, targetRect);
}

void WorkMinimum8(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                  BlitType*) {
  // Size comes from the target rectangle alone, so the source rectangle must be at least as large.
  // A brick coverage of 200 under a mask coverage of 90 becomes 90, and a mask byte of 0 removes
  // the pixel.
  const int32_t width = targetRect->Width();
  for (int32_t y = 0; y < targetRect->Height(); ++y) {
    const uint8_t* s = source.GetPixels() + source.GetRowOffsets()[sourceRect->top + y] + sourceRect->left;
    uint8_t* t = target.GetPixels() + target.GetRowOffsets()[targetRect->top + y] + targetRect->left;
    for (int32_t x = 0; x < width; ++x)
      if (s[x] < t[x]) t[x] = s[x];
  }
}

// Moves each field of d towards s by its weight, rounding down, so the result stays between the
// two and cannot spill into the next field. With a = 128 the 5-bit weight is 16, and 31 over 0
// gives (31 x 16) >> 5 = 15. An alpha below 4 has both weights at 0 and leaves d as it was.
inline uint16_t Blend565(uint32_t s, uint32_t d, uint32_t a) {
  const int32_t a5 = static_cast<int32_t>(a >> 3);
  const int32_t a6 = static_cast<int32_t>(a >> 2);
  const auto field = [](uint32_t sv, uint32_t dv, int32_t shift, int32_t mask, int32_t weight, int32_t bits) {
    const int32_t sf = static_cast<int32_t>(sv >> shift) & mask;
    const int32_t df = static_cast<int32_t>(dv >> shift) & mask;
    return static_cast<uint32_t>(df + (((sf - df) * weight) >> bits)) << shift;
  };
  return static_cast<uint16_t>(field(s, d, 0, 31, a5, 5) | field(s, d, 5, 63, a6, 6) | field(s, d, 11, 31, a5, 5));
}

// The source's alpha plane is stream 4, one byte per pixel on the source's
// own row offsets; a source without one draws nothing.
void WorkBlend16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                 BlitType*) {
  const uint8_t* plane = source.GetStream4();
  if (!plane) return;
  const int32_t width = targetRect->Width();
  for (int32_t y = 0; y < targetRect->Height(); ++y) {
    // Counted in pixels, not bytes, so that one index serves both the 16-bit colours and the
    // byte-wide alpha plane.
    const int32_t sourceRow = source.GetRowOffsets()[sourceRect->top + y] + sourceRect->left;
    const auto* s = reinterpret_cast<const uint16_t*>(source.GetPixels()) + sourceRow;
    const uint8_t* a = plane + sourceRow;
    auto* t = reinterpret_cast<uint16_t*>(target.GetPixels()) + target.GetRowOffsets()[targetRect->top + y] +
              targetRect->left;
    for (int32_t x = 0; x < width; ++x)
      if (a[x]) t[x] = Blend565(s[x], t[x], a[x]);
  }
}

// The target's depth decides what a blit with this type yields: colours on a 16-bit frame,
// coverage on an 8-bit one. ComposeRle16 and DrawCoverage rely on this when they pass the same
// type.
class WorkCopyType : public BlitType {
 public:
  WorkCopyType() {
    AddRoutine(16, kFrameKindRle16, 16, 0, WorkCopy16);
    AddRoutine(16, kFrameKindRle16, 8, 0, WorkCoverage16To8);
  }
};
class WorkMinimumType : public BlitType {
 public:
  WorkMinimumType() { AddRoutine(8, 0, 8, 0, WorkMinimum8); }
};
// Compose calls WorkBlend16 directly with rectangles it has already clipped, and passes this type
// only to fill the last parameter.
class WorkBlendType : public BlitType {
 public:
  WorkBlendType() { AddRoutine(16, 0, 16, 0, WorkBlend16); }
};

// ---- Helpers of the composition ----

CSequence* SequenceAt(int32_t index) {
  // Null stands for a missing sequence; IsTimed and DissolveFrameAt both accept it, so their
  // callers need no check of their own.
  if (index < 0) return nullptr;
  CSequenceCatalog& catalog = GetSequenceList();
  if (static_cast<uint32_t>(index) >= catalog.GetCount()) return nullptr;
  return catalog.GetItem(static_cast<uint32_t>(index));
}

// A sequence whose frames are timed: it has frames and a positive rate.
bool IsTimed(const CSequence* sequence) {
  if (!sequence || sequence->GetFrameCount() == 0) return false;
  const float rate = sequence->GetFrameRate();
  // An infinite or NaN rate is refused here, so DissolveFrameAt never multiplies the elapsed time
  // by one.
  return std::isfinite(rate) && rate > 0.0f;
}

bool IsRle16(const CFrameInterface& frame) {
  const uint32_t flags = frame.GetFormatFlags();
  return BitDepthOfFlags(flags) == 16 && (flags & kFrameKindMask) == kFrameKindRle16;
}

// A plain zeroed frame of the area's size and the depth whose frame
// coordinates are the area's; one of the same size and depth is reused.
void PrepareWorkFrame(CFrame& frame, const Rect& area, int32_t depth) {
  // A frame is reused only if it is plain and matches in size and depth. Clearing it is essential:
  // colours or coverage from the previous draw would otherwise show through.
  if (frame.GetWidth() == area.Width() && frame.GetHeight() == area.Height() && frame.GetBitDepth() == depth &&
      frame.GetPixels() && !IsRunLengthKind(frame.GetFormatFlags()))
    frame.Clear();
  else
    frame.Create(area.Width(), area.Height(), depth);
  // Needed for a reused frame too, because an overlap of the same size may lie elsewhere. With
  // area.left = 14, column 0 stands for x = 14.
  frame.SetOffset(area.left, area.top);
}

// "Normal" where it has a routine for the pair, else "Transparent Mask".
BlitType* ColourTypeFor(const CFrameInterface& source, const CFrameInterface& target) {
  // The lookup reads the formats of both frames, so the target has to be prepared before this is
  // called.
  BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
  if (normal && normal->FindRoutine(source, target)) return normal;
  return GetBlitTypeList().GetValue(kBlitTypeTransparentMask);
}

// Every byte counts: the 16-bit pixel 0x0100 has a zero low byte and is still non-zero.
bool IsPixelNonZero(const uint8_t* pixel, int32_t bytes) {
  for (int32_t i = 0; i < bytes; ++i)
    if (pixel[i]) return true;
  return false;
}

// The coverage of a frame drawn with its hot spot at (x, y) of the
// coverage frame's coordinates.
void DrawCoverage(CFrame& coverage, CFrame& scratch, CFrameInterface& frame, int32_t x, int32_t y) {
  // Run-length frames carry their own alpha, which the work copy writes straight into the 8-bit
  // frame. Other formats have to be drawn first and then tested pixel by pixel.
  if (IsRle16(frame)) {
    coverage.BlitAt(frame, x, y, &GetDissolveWorkCopy());
    return;
  }
  const int32_t depth = frame.GetBitDepth();
  // Leaves the coverage at zero, so the later minimum makes the whole result transparent.
  if (depth == 0) return;
  Rect area;
  coverage.GetBounds(&area);
  // Giving the scratch frame the coverage's own area lets x and y be used unchanged and makes row
  // and column agree between the two.
  PrepareWorkFrame(scratch, area, depth);
  scratch.BlitAt(frame, x, y, ColourTypeFor(frame, scratch));
  const int32_t bytes = scratch.GetBytesPerPixel();
  for (int32_t row = 0; row < area.Height(); ++row) {
    // Row offsets count pixels, hence the factor; the coverage needs none at one byte per pixel.
    const uint8_t* s = scratch.GetPixels() + static_cast<ptrdiff_t>(scratch.GetRowOffsets()[row]) * bytes;
    uint8_t* c = coverage.GetPixels() + coverage.GetRowOffsets()[row];
    for (int32_t col = 0; col < area.Width(); ++col)
      if (IsPixelNonZero(s + static_cast<ptrdiff_t>(col) * bytes, bytes)) c[col] = 255;
  }
}

// Blends the colours by the coverage onto a plain target of the colours'
// depth; the rectangles are clipped and of one size.
void BlendAtDepth(const CFrame& colour, const CFrame& coverage, const Rect& sourceRect, CFrameInterface& target,
                  const Rect& targetRect) {
  const int32_t bytes = colour.GetBytesPerPixel();
  for (int32_t y = 0; y < targetRect.Height(); ++y) {
    const int32_t sourceRow = sourceRect.top + y;
    const uint8_t* a = coverage.GetPixels() + coverage.GetRowOffsets()[sourceRow] + sourceRect.left;
    const uint8_t* s =
        colour.GetPixels() + (static_cast<ptrdiff_t>(colour.GetRowOffsets()[sourceRow]) + sourceRect.left) * bytes;
    uint8_t* t = target.GetPixels() +
                 (static_cast<ptrdiff_t>(target.GetRowOffsets()[targetRect.top + y]) + targetRect.left) * bytes;
    for (int32_t x = 0; x < targetRect.Width(); ++x, s += bytes, t += bytes) {
      const uint32_t alpha = a[x];
      // Skipping zero alpha leaves the target exactly as it was outside the brick and the mask.
      if (alpha == 0) continue;
      switch (bytes) {
        case 1:
          if (alpha >= 128) *t = *s;
          break;
        case 2: {
          // Copying through locals avoids any demand on the alignment of the byte pointers.
          uint16_t sv, tv;
          std::memcpy(&sv, s, 2);
          std::memcpy(&tv, t, 2);
          tv = Blend565(sv, tv, alpha);
          std::memcpy(t, &tv, 2);
          break;
        }
        // Dividing by 255 makes full alpha reproduce the source exactly. At alpha 128, 200 over
        // 100 adds 100 x 128 / 255 = 50 and gives 150.
        default:
          // Blue, green, red; a 32-bit target keeps its own alpha byte.
          for (int32_t i = 0; i < 3; ++i)
            t[i] = static_cast<uint8_t>(t[i] + (static_cast<int32_t>(s[i]) - t[i]) * static_cast<int32_t>(alpha) / 255);
          break;
      }
    }
  }
}

// The cast holds because this routine is registered only by DissolveBlitType's constructor, so the
// type passed in is the object that owns the work frames.
void DissolveRoutine(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                     BlitType* blitType) {
  static_cast<DissolveBlitType*>(blitType)->Compose(source, sourceRect, target, targetRect);
}

}  // namespace

// ---------------------------------------------------------------------------
// Work blit types

BlitType& GetDissolveWorkCopy() {
  return CBlitContext::Current().Type<WorkCopyType>(BlitTypeSlot::kDissolveWorkCopy, [] { return new WorkCopyType; });
}

BlitType& GetDissolveWorkMinimum() {
  return CBlitContext::Current().Type<WorkMinimumType>(BlitTypeSlot::kDissolveWorkMinimum, [] { return new WorkMinimumType; });
}

BlitType& GetDissolveWorkBlend() {
  return CBlitContext::Current().Type<WorkBlendType>(BlitTypeSlot::kDissolveWorkBlend, [] { return new WorkBlendType; });
}

CFrame* DissolveFrameAt(const CSequence* sequence, float elapsed, bool* ranPast) {
  // Cleared before any return, so null, empty and untimed sequences report that they have not run
  // past.
  if (ranPast) *ranPast = false;
  if (!sequence || sequence->GetFrameCount() == 0) return nullptr;
  const uint32_t count = sequence->GetFrameCount();
  // An untimed sequence stays on its first frame, whatever the elapsed time.
  if (!IsTimed(sequence)) return sequence->GetFrame(0);
  const double product = static_cast<double>(elapsed) * sequence->GetFrameRate();
  // With 8 frames at 10 per second, 0.55 s gives 5.5 and frame 5, while 0.8 s gives 8.0, which
  // sets ranPast and holds frame 7. Testing before the cast keeps a large product from overflowing
  // the index.
  if (product >= static_cast<double>(count)) {
    if (ranPast) *ranPast = true;
    return sequence->GetFrame(count - 1);
  }
  // A negative or NaN product fails the test and gives frame 0.
  return sequence->GetFrame(product > 0.0 ? static_cast<uint32_t>(product) : 0);
}

// ---------------------------------------------------------------------------
// DissolveBlitType

DissolveBlitType::DissolveBlitType(int32_t maskSequence, int32_t overlaySequence, int32_t offsetX, int32_t offsetY)
    : m_MaskSequence(maskSequence), m_OverlaySequence(overlaySequence), m_OffsetX(offsetX), m_OffsetY(offsetY) {
  // Depth and frame kind of each source. Paired with the four target depths they give 28 entries,
  // all leading to the same routine; Compose sorts out the formats itself.
  static constexpr int32_t kSources[][2] = {{8, 0},  {8, kFrameKindRle8},   {16, 0}, {16, kFrameKindRle16},
                                            {24, 0}, {24, kFrameKindRle16}, {32, 0}};
  for (const auto& source : kSources)
    for (int32_t targetDepth : {8, 16, 24, 32}) AddRoutine(source[0], source[1], targetDepth, 0, DissolveRoutine);
}

DissolveBlitType::~DissolveBlitType() = default;

bool DissolveBlitType::UpdateDone() {
  if (m_Done) return true;
  bool timed = false;
  bool ranPast = false;
  // Time is not advanced here, so Advance has to come first. The shorter animation decides: with 8
  // mask frames and 12 overlay frames at 10 per second, the dissolve ends at 0.8 s.
  for (int32_t index : {m_OverlaySequence, m_MaskSequence}) {
    const CSequence* sequence = SequenceAt(index);
    if (!IsTimed(sequence)) continue;
    timed = true;
    bool past = false;
    DissolveFrameAt(sequence, m_Elapsed, &past);
    ranPast = ranPast || past;
  }
  if (!timed || ranPast) m_Done = 1;
  return m_Done != 0;
}

void DissolveBlitType::Compose(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                               const Rect* targetRect) {
  // The overlay may be null and is then left out, but without a mask frame there is nothing to cut
  // with and the draw ends.
  CFrame* overlay = DissolveFrameAt(SequenceAt(m_OverlaySequence), m_Elapsed, nullptr);
  CFrame* mask = DissolveFrameAt(SequenceAt(m_MaskSequence), m_Elapsed, nullptr);
  if (!mask) return;

  // The work area in the brick's drawing coordinates: where both the brick
  // and the mask lie.
  Rect area;
  source.GetBounds(&area);
  Rect maskArea;
  mask->GetBounds(&maskArea);
  maskArea.Offset(m_OffsetX, m_OffsetY);
  // The overlap is left in area, which everything below uses. A brick spanning 0..40 and a mask
  // spanning 14..46 after the offset leave 14..40, a work width of 26.
  if (area.IsEmpty() || !IntersectRect(&maskArea, &area) || area.IsEmpty()) return;

  const int32_t depth = target.GetBitDepth();
  // Only the brick and the target choose the path; the mask may have another format, since
  // DrawCoverage handles both kinds.
  const bool rle16 = IsRle16(source) && depth == 16;
  if (rle16)
    ComposeRle16(source, *mask, overlay, area);
  else
    ComposeAtDepth(source, *mask, overlay, area, depth);
  if (!m_Colour.GetPixels() || !m_Coverage.GetPixels()) return;

  // The colours land where the brick's own image would: brick x maps to
  // target x = target left - source left + (x - the image's offset).
  Rect from{0, 0, area.Width(), area.Height()};
  // With target left 100, source left 5 and image offset -20, brick x = -10 is image column 10 and
  // lands on 100 - 5 + 10 = 105.
  Rect to = area;
  to.Offset(targetRect->left - sourceRect->left - source.GetXOffset(),
            targetRect->top - sourceRect->top - source.GetYOffset());
  // The overlap was taken from the whole brick, while targetRect may show just part of it, so both
  // rectangles are trimmed together. From here on, from is in work frame columns and rows.
  if (!ClipRectPair(targetRect, &from, &to)) return;
  // The coverage is copied as one block, which counts on both work frames storing their rows back
  // to back in the same order.
  if (rle16) {
    // The colours carry the coverage as their alpha plane.
    std::memcpy(m_Colour.GetStream4(), m_Coverage.GetPixels(), static_cast<size_t>(area.Width()) * area.Height());
    WorkBlend16(m_Colour, &from, target, &to, &GetDissolveWorkBlend());
  } else {
    BlendAtDepth(m_Colour, m_Coverage, from, target, to);
  }
}

void DissolveBlitType::ComposeRle16(CFrameInterface& source, CFrame& mask, CFrame* overlay, const Rect& area) {
  PrepareWorkFrame(m_Colour, area, 16);
  // The plane is made when the colour frame has none; Compose fills it once the coverage is
  // finished.
  if (!m_Colour.GetStream4())
    m_Colour.SetBuffers(4, new uint8_t[static_cast<size_t>(area.Width()) * area.Height()], nullptr);
  // The work copy keeps translucent pixels at full colour, because their alpha is applied once, in
  // the final blend. Blending them onto the zeroed frame here would darken them as well.
  m_Colour.BlitAt(source, 0, 0, &GetDissolveWorkCopy());
  // The overlay changes colours but never coverage, so it shows only where brick and mask are both
  // covered.
  if (overlay) m_Colour.BlitAt(*overlay, m_OffsetX, m_OffsetY, GetBlitTypeList().GetValue(kBlitTypeNormal));

  PrepareWorkFrame(m_Coverage, area, 8);
  DrawCoverage(m_Coverage, m_Scratch, source, 0, 0);
  // The mask needs a frame of its own, since DrawCoverage would add its pixels to the brick's
  // instead of limiting them. The scratch frame can serve both calls because each prepares it
  // afresh.
  PrepareWorkFrame(m_MaskCoverage, area, 8);
  DrawCoverage(m_MaskCoverage, m_Scratch, mask, m_OffsetX, m_OffsetY);
  // Both frames have the same offset, so a blit at (0, 0) lines them up pixel for pixel.
  m_Coverage.BlitAt(m_MaskCoverage, 0, 0, &GetDissolveWorkMinimum());
}

void DissolveBlitType::ComposeAtDepth(CFrameInterface& source, CFrame& mask, CFrame* overlay, const Rect& area,
                                      int32_t depth) {
  if (depth == 0) return;
  PrepareWorkFrame(m_Colour, area, depth);
  // Brick and overlay may differ in format, so the blit type is looked up separately for each. The
  // brick goes first so that the overlay lands on top.
  m_Colour.BlitAt(source, 0, 0, ColourTypeFor(source, m_Colour));
  if (overlay) m_Colour.BlitAt(*overlay, m_OffsetX, m_OffsetY, ColourTypeFor(*overlay, m_Colour));

  PrepareWorkFrame(m_Coverage, area, 8);
  DrawCoverage(m_Coverage, m_Scratch, source, 0, 0);
  PrepareWorkFrame(m_MaskCoverage, area, 8);
  DrawCoverage(m_MaskCoverage, m_Scratch, mask, m_OffsetX, m_OffsetY);
  // Must follow both DrawCoverage calls: the minimum is final, and brick coverage drawn after it
  // would bring back pixels the mask had removed.
  m_Coverage.BlitAt(m_MaskCoverage, 0, 0, &GetDissolveWorkMinimum());
}
