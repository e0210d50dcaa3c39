/*
 * Draws frames onto 16-bit targets while brightening them, darkening them or converting them to
 * 5-5-5. Each pixel rule is a small type with a one-pixel form, a four-lane form and a blend; the
 * row loops, span tables and 16-bit routines are templates over it. SetLevel turns a level into
 * channel offsets. Plain blits hand these to the rows by value, while run-length blits leave them
 * in the current context, where the spans fetch them, so they must be stored before a stream is
 * decoded. The same holds for CurrentOpacityRow when a type is not opaque.
 */
#include "blit/brightness/brightness_blit_types.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "blit/blit_context.h"
#include "blit/normal_blit_type.h"
#include "blit/rle_drawing/rle_row_decoder.h"
#include "blit/spans/pixel_access.h"
#include "blit/spans/span_table.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/blend565.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame_interface.h"
#include "platform/host/cpu.h"
#include "platform/simd.h"

// ---- The pixel rules ----

namespace {

// Each 5-bit channel of a 5-5-5 pixel moved by `step` and held to 0..31.
inline uint16_t Shift555(uint32_t p, int32_t step) {
  auto channel = [step](uint32_t c) {
    // The sum is signed so that a negative step can fall below 0 and be held there: 3 - 5 gives 0,
    // and 29 + 5 gives 31.
    const int32_t v = static_cast<int32_t>(c) + step;
    return static_cast<uint32_t>(v < 0 ? 0 : v > 31 ? 31 : v);
  };
  return static_cast<uint16_t>(channel((p >> 10) & 31) << 10 | channel((p >> 5) & 31) << 5 | channel(p & 31));
}

// Written in 16-bit quantities so that loops over them vectorise in 16-bit
// lanes. The row loops use these forms, always inlined: a call per pixel
// would cost many times the rule itself.
[[gnu::always_inline]] inline uint16_t InlineBright565(uint32_t p, const BrightnessOffsets& o) {
  const auto rb = static_cast<uint16_t>(o.redBlue), g = static_cast<uint16_t>(o.green);
  const auto v = static_cast<uint16_t>(p);
  // With offsets from SetLevel the sums stay far below 65536 (at most 31 + 31 and 63 + 63), so
  // they cannot wrap before the clamp. At level 40 the offsets are 5 and 10, and a pixel of 16,
  // 32, 16 becomes 21, 42, 21.
  auto r = static_cast<uint16_t>((v >> 11) + rb);
  auto gg = static_cast<uint16_t>(((v >> 5) & 63) + g);
  auto b = static_cast<uint16_t>((v & 31) + rb);
  r = r > 31 ? 31 : r;
  gg = gg > 63 ? 63 : gg;
  b = b > 31 ? 31 : b;
  return static_cast<uint16_t>(r << 11 | gg << 5 | b);
}

[[gnu::always_inline]] inline uint16_t InlineDark565(uint32_t p, const BrightnessOffsets& o) {
  const auto rb = static_cast<uint16_t>(o.redBlue), g = static_cast<uint16_t>(o.green);
  const auto v = static_cast<uint16_t>(p);
  const auto r = static_cast<uint16_t>(v >> 11), gg = static_cast<uint16_t>((v >> 5) & 63),
             b = static_cast<uint16_t>(v & 31);
  // Comparing before subtracting keeps a negative difference out of the packed pixel, where it
  // would spill into the neighbouring channels.
  return static_cast<uint16_t>((r > rb ? r - rb : 0) << 11 | (gg > g ? gg - g : 0) << 5 | (b > rb ? b - rb : 0));
}

}  // namespace

uint16_t Bright565(uint32_t p, const BrightnessOffsets& o) { return InlineBright565(p, o); }

uint16_t Dark565(uint32_t p, const BrightnessOffsets& o) { return InlineDark565(p, o); }

// The mask drops green's lowest bit, and the shift moves red and the upper five green bits down
// one place; blue stays put. 0xFFFF becomes 0x7FFF, with the top bit clear.
uint16_t To555(uint32_t p) { return static_cast<uint16_t>((p & 0xFFC0) >> 1 | (p & 0x1F)); }

uint16_t Bright555(uint32_t p, const BrightnessOffsets& o) { return Shift555(To555(p), o.redBlue); }

uint16_t Dark555(uint32_t p, const BrightnessOffsets& o) { return Shift555(To555(p), -o.redBlue); }

namespace {

// ---- Four-lane forms ----

// A 16-bit lane add (Up) or subtract with unsigned saturation.
template <bool Up>
inline uint16_t Saturate(uint16_t a, uint16_t b) {
  if constexpr (Up) {
    const auto sum = static_cast<uint16_t>(a + b);
    // A wrapped sum is smaller than either operand: 0xF000 + 0x2800 leaves 0x1800, which is below
    // 0xF000 and so becomes 0xFFFF.
    return sum < a ? uint16_t{0xFFFF} : sum;
  } else {
    return a > b ? static_cast<uint16_t>(a - b) : uint16_t{0};
  }
}

// Bright565 (Up) or Dark565 as the lanes compute it: each channel moved to
// the top of its lane, raised or lowered with saturation, moved back.
template <bool Up>
inline uint16_t Lane565(uint32_t pixel, uint32_t redBlue11, uint32_t green10) {
  const auto p = static_cast<uint16_t>(pixel);
  const auto rb = static_cast<uint16_t>(redBlue11), g = static_cast<uint16_t>(green10);
  // Saturation fills the bits below the channel as well, so the mask is needed to cut 0xFFFF back
  // to 0xF800, which is red 31. Without it those bits would land in green and blue.
  const auto red = static_cast<uint16_t>(Saturate<Up>(p & 0xF800, rb) & 0xF800);
  // Green is shifted up by 5 so that its top bit meets the top of the lane and overflow saturates
  // at 63. The closing mask removes the low bits that saturation sets.
  const auto green = static_cast<uint16_t>((Saturate<Up>(static_cast<uint16_t>((p & 0x07E0) << 5), g) >> 5) & 0x07E0);
  const auto blue = static_cast<uint16_t>(Saturate<Up>(static_cast<uint16_t>((p & 0x001F) << 11), rb) >> 11);
  return static_cast<uint16_t>(red | green | blue);
}

// ---- Rules as types: the single pixel, the four-lane pixel, the blend ----

inline uint16_t Blend555(uint32_t s, uint32_t d, uint32_t weight) {
  // The weight keeps its top five bits: 0 to 7 count as 0, 128 as 16 (one half) and 255 as 31. The
  // divisor below is 32, so full weight still falls just short of the source.
  const int32_t a = static_cast<int32_t>((weight & 0xFF) >> 3);
  auto channel = [a](uint32_t sc, uint32_t dc) {
    const auto dv = static_cast<int32_t>(dc);
    // The shift rounds downwards, so rising and falling blends are not symmetrical: at a = 31,
    // going from 0 to 31 reaches 30, while going from 31 to 0 reaches 0.
    return static_cast<uint32_t>(dv + (((static_cast<int32_t>(sc) - dv) * a) >> 5));
  };
  return static_cast<uint16_t>(channel((s >> 10) & 31, (d >> 10) & 31) << 10 |
                               channel((s >> 5) & 31, (d >> 5) & 31) << 5 | channel(s & 31, d & 31));
}

// The base of a rule supplies the blend for its target format.
struct Target565 {
  static uint16_t Blend(uint32_t s, uint32_t d, uint32_t weight) { return Blend565(s, d, weight); }
};
// AddRoutines also tests for this base to pick the 8-bit and 24-bit routines, so a rule that
// writes 5-5-5 must derive from it.
struct Target555 {
  static uint16_t Blend(uint32_t s, uint32_t d, uint32_t weight) { return Blend555(s, d, weight); }
};

// Single takes the raw offsets; Lane takes them already shifted to the top of a 16-bit lane, by 11
// for red and blue and by 10 for green. Both forms give the same pixel for this rule.
struct BrightRule : Target565 {
  static uint16_t Single(uint32_t p, const BrightnessOffsets& o) { return InlineBright565(p, o); }
  static uint16_t Lane(uint32_t p, uint32_t rb11, uint32_t g10) { return Lane565<true>(p, rb11, g10); }
};
struct DarkRule : Target565 {
  static uint16_t Single(uint32_t p, const BrightnessOffsets& o) { return InlineDark565(p, o); }
  static uint16_t Lane(uint32_t p, uint32_t rb11, uint32_t g10) { return Lane565<false>(p, rb11, g10); }
};
// Both forms ignore the offsets, so it does not matter what a caller passes for a type without a
// level.
struct ConvertRule : Target555 {
  static uint16_t Single(uint32_t p, const BrightnessOffsets&) { return To555(p); }
  static uint16_t Lane(uint32_t p, uint32_t, uint32_t) { return To555(p); }
};
struct Bright555Rule : Target555 {
  static uint16_t Single(uint32_t p, const BrightnessOffsets& o) { return Bright555(p, o); }
  // Here the lane form moves green at six bits and converts afterwards, so it can differ from
  // Single. At level 12 a green of 33 becomes (33 + 3) >> 1 = 18 here, but (33 >> 1) + 1 = 17 in
  // Single.
  static uint16_t Lane(uint32_t p, uint32_t rb11, uint32_t g10) { return To555(Lane565<true>(p, rb11, g10)); }
};
struct Dark555Rule : Target555 {
  static uint16_t Single(uint32_t p, const BrightnessOffsets& o) { return Dark555(p, o); }
  // As in the brightening rule, green is lowered at six bits before its last bit is dropped, so
  // the result may differ from Single by rounding.
  static uint16_t Lane(uint32_t p, uint32_t rb11, uint32_t g10) { return To555(Lane565<false>(p, rb11, g10)); }
};

// ---- Rows ----

template <typename Rule>
PLATFORM_VECTOR_CLONES void RowSingle(uint8_t* t, const uint8_t* s, uint32_t width, BrightnessOffsets o) {
  // The offsets are a by-value copy, so the byte stores through t cannot alias them.
  for (size_t i = 0; i < width; ++i) Store16(t + 2 * i, Rule::Single(Load16(s + 2 * i), o));
}

// `width` a multiple of four.
template <typename Rule>
PLATFORM_VECTOR_CLONES void RowLanes(uint8_t* t, const uint8_t* s, uint32_t width, uint32_t rb11, uint32_t g10) {
  for (size_t i = 0; i < width; ++i) Store16(t + 2 * i, Rule::Lane(Load16(s + 2 * i), rb11, g10));
}

// Single pixels up to an 8-byte target address, groups of four, the rest
// single.
template <typename Rule>
void RowGrouped(uint8_t* t, const uint8_t* s, uint32_t width, BrightnessOffsets o) {
  uint32_t i = 0;
  // A target address 6 past a multiple of 8 needs one single pixel first; a row of 10 then has 9
  // left, which makes 8 in groups and 1 at the end. If t is odd no pixel ever lines up, and this
  // loop draws the whole row.
  for (; i < width && (reinterpret_cast<uintptr_t>(t + 2 * i) & 7) != 0; ++i)
    Store16(t + 2 * i, Rule::Single(Load16(s + 2 * i), o));
  // The loop above stops at width at the latest, so the difference cannot go below zero.
  const uint32_t groups = (width - i) & ~3u;
  // The shifts put the offsets where Lane565 expects them; the largest, 31 << 11 and 63 << 10,
  // still fit in 16 bits.
  RowLanes<Rule>(t + 2 * i, s + 2 * i, groups, static_cast<uint32_t>(o.redBlue) << 11,
                 static_cast<uint32_t>(o.green) << 10);
  i += groups;
  for (; i < width; ++i) Store16(t + 2 * i, Rule::Single(Load16(s + 2 * i), o));
}

// ---- Span families (the run-length routines' tables) ----

// The offsets of the type whose run-length blit is drawing (set before any
// run is handed out), read once per run.
inline const BrightnessOffsets& SpanOffsets() { return CBlitContext::Current().m_SpanOffsets; }

// The span families share one shape: a static Run<N> that takes its length from
// SpanCount<N>(count) and leaves the pixels to a row or blend helper. MakeSpanTable turns such a
// family into a table.
template <typename Rule>
struct CopySpan {
  template <uint32_t N>
  static void Run(uint8_t* t, const uint8_t* s, uint32_t count) {
    RowSingle<Rule>(t, s, SpanCount<N>(count), SpanOffsets());
  }
};
template <typename Rule>
struct GroupedCopySpan {
  template <uint32_t N>
  static void Run(uint8_t* t, const uint8_t* s, uint32_t count) {
    RowGrouped<Rule>(t, s, SpanCount<N>(count), SpanOffsets());
  }
};
template <typename Rule>
struct FillSpan {
  template <uint32_t N>
  static void Run(uint8_t* t, uint32_t value, uint32_t count) {
    // A fill repeats one colour, so the rule runs once for the run and the loop just stores the
    // result.
    const uint16_t v = Rule::Single(value & 0xFFFF, SpanOffsets());
    for (size_t i = 0; i < SpanCount<N>(count); ++i) Store16(t + 2 * i, v);
  }
};
// Blends the rule's source pixel by weight(i) (per pixel) onto the target.
template <typename Rule, typename Weight>
inline void BlendRun(uint8_t* t, const uint8_t* s, uint32_t n, Weight weight) {
  // One copy serves the whole run, which avoids looking up the current context for each pixel.
  const BrightnessOffsets o = SpanOffsets();
  // The rule is applied to the source before the blend, so the target pixel showing through keeps
  // its own brightness.
  for (size_t i = 0; i < n; ++i)
    Store16(t + 2 * i, Rule::Blend(Rule::Single(Load16(s + 2 * i), o), Load16(t + 2 * i), weight(i)));
}
template <typename Rule>
inline void BlendFill(uint8_t* t, uint32_t value, uint32_t n, uint32_t weight) {
  // The colour is converted once, but the blend has to run per pixel because the target beneath
  // varies.
  const uint16_t v = Rule::Single(value & 0xFFFF, SpanOffsets());
  for (size_t i = 0; i < n; ++i) Store16(t + 2 * i, Rule::Blend(v, Load16(t + 2 * i), weight));
}
// For an opaque type the alpha byte is the blend weight as it stands.
template <typename Rule>
struct AlphaCopySpan {
  template <uint32_t N>
  static void Run(uint8_t* t, const uint8_t* s, const uint8_t* alphas, uint32_t count) {
    BlendRun<Rule>(t, s, SpanCount<N>(count), [alphas](size_t i) { return uint32_t{alphas[i]}; });
  }
};
template <typename Rule>
struct AlphaFillSpan {
  template <uint32_t N>
  static void Run(uint8_t* t, uint32_t value, uint32_t alpha, uint32_t count) {
    BlendFill<Rule>(t, value, SpanCount<N>(count), alpha & 0xFF);
  }
};
template <typename Rule>
struct OpacityCopySpan {
  template <uint32_t N>
  static void Run(uint8_t* t, const uint8_t* s, uint32_t count) {
    // Entry 255 of the row gives back the type's own alpha, since floor(255 a / 255) = a; it is
    // the same for the whole run.
    const auto w = static_cast<uint32_t>(CurrentOpacityRow[255]);
    BlendRun<Rule>(t, s, SpanCount<N>(count), [w](size_t) { return w; });
  }
};
template <typename Rule>
struct OpacityFillSpan {
  template <uint32_t N>
  static void Run(uint8_t* t, uint32_t value, uint32_t count) {
    BlendFill<Rule>(t, value, SpanCount<N>(count), static_cast<uint32_t>(CurrentOpacityRow[255]));
  }
};
template <typename Rule>
struct AlphaOpacityCopySpan {
  template <uint32_t N>
  static void Run(uint8_t* t, const uint8_t* s, const uint8_t* alphas, uint32_t count) {
    // The row already combines both factors: alpha 128 in a type of alpha 128 gives floor(16384 /
    // 255) = 64.
    const int32_t* row = CurrentOpacityRow;
    BlendRun<Rule>(t, s, SpanCount<N>(count), [alphas, row](size_t i) { return static_cast<uint32_t>(row[alphas[i]]); });
  }
};
template <typename Rule>
struct AlphaOpacityFillSpan {
  template <uint32_t N>
  static void Run(uint8_t* t, uint32_t value, uint32_t alpha, uint32_t count) {
    // The mask keeps the index within the row's 0 to 255.
    BlendFill<Rule>(t, value, SpanCount<N>(count), static_cast<uint32_t>(CurrentOpacityRow[alpha & 0xFF]));
  }
};

// The nine tables of one rule.
template <typename Rule>
struct RuleSpans {
  static constexpr SpanCopyTable copy = MakeSpanTable<CopySpan<Rule>, SpanCopyRoutine>();
  // Among a rule's tables the grouped form exists for the opaque copy alone; fills and blends use
  // the same routines on both paths.
  static constexpr SpanCopyTable groupedCopy = MakeSpanTable<GroupedCopySpan<Rule>, SpanCopyRoutine>();
  static constexpr SpanFillTable fill = MakeSpanTable<FillSpan<Rule>, SpanFillRoutine>();
  static constexpr SpanAlphaCopyTable alphaCopy = MakeSpanTable<AlphaCopySpan<Rule>, SpanAlphaCopyRoutine>();
  static constexpr SpanAlphaFillTable alphaFill = MakeSpanTable<AlphaFillSpan<Rule>, SpanAlphaFillRoutine>();
  static constexpr SpanCopyTable opacityCopy = MakeSpanTable<OpacityCopySpan<Rule>, SpanCopyRoutine>();
  static constexpr SpanFillTable opacityFill = MakeSpanTable<OpacityFillSpan<Rule>, SpanFillRoutine>();
  static constexpr SpanAlphaCopyTable alphaOpacityCopy =
      MakeSpanTable<AlphaOpacityCopySpan<Rule>, SpanAlphaCopyRoutine>();
  static constexpr SpanAlphaFillTable alphaOpacityFill =
      MakeSpanTable<AlphaOpacityFillSpan<Rule>, SpanAlphaFillRoutine>();
};

// ---- Walking frames ----

BrightnessOffsets OffsetsOf(const BlitType* blitType, bool level) {
  // The cast is unchecked, so `level` may be true only for a type derived from LevelBlitType.
  // Otherwise default offsets are answered.
  return level ? static_cast<const LevelBlitType*>(blitType)->GetOffsets() : BrightnessOffsets{};
}

// The opacity is not applied; a routine still sets CurrentOpacityRow for a
// type that is not opaque. Answers true when opaque.
bool TakeOpaquePath(const BlitType* blitType) {
  if (blitType->IsOpaque()) return true;
  // This sets shared state that the opacity spans read later, so it has to happen before a stream
  // is drawn.
  CurrentOpacityRow = ScaledProductTable[blitType->GetAlpha() & 0xFF];
  return false;
}

template <int32_t SourceBytes, typename Row>
void ForEachRow(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                Row&& row) {
  // Row offsets and pitch count pixels, not bytes, so they are scaled by the pixel size:
  // SourceBytes for the source and 2 for the target.
  const uint8_t* s = source.GetPixels() +
                     static_cast<ptrdiff_t>(source.GetRowOffsets()[sourceRect->top] + sourceRect->left) * SourceBytes;
  uint8_t* t =
      target.GetPixels() + static_cast<ptrdiff_t>(target.GetRowOffsets()[targetRect->top] + targetRect->left) * 2;
  const ptrdiff_t sourceStep = static_cast<ptrdiff_t>(source.GetPitch()) * SourceBytes;
  const ptrdiff_t targetStep = static_cast<ptrdiff_t>(target.GetPitch()) * 2;
  const auto width = static_cast<uint32_t>(targetRect->Width());
  // The target rectangle sets the number of rows and the width, while the source rectangle gives
  // just the starting corner. Nothing is scaled or clipped here, so both rectangles must already
  // lie within their frames.
  for (int32_t y = targetRect->top; y < targetRect->bottom; ++y, s += sourceStep, t += targetStep) row(t, s, width);
}

template <typename Rule, bool Level, bool Grouped>
void Blit16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
            BlitType* blitType) {
  // The answer is ignored because plain rows are drawn the same way whether or not the type is
  // opaque.
  TakeOpaquePath(blitType);
  const BrightnessOffsets o = OffsetsOf(blitType, Level);
  ForEachRow<2>(source, sourceRect, target, targetRect, [o](uint8_t* t, const uint8_t* s, uint32_t width) {
    if constexpr (Grouped) RowGrouped<Rule>(t, s, width, o);
    else RowSingle<Rule>(t, s, width, o);
  });
}

void Blit8To555(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                BlitType* blitType) {
  TakeOpaquePath(blitType);
  ForEachRow<1>(source, sourceRect, target, targetRect, [](uint8_t* t, const uint8_t* s, uint32_t width) {
    // The palette table already holds 5-5-5 colours, so one lookup finishes a pixel, and no level
    // enters into it.
    for (size_t i = 0; i < width; ++i) Store16(t + 2 * i, static_cast<uint16_t>(PaletteTo555Table[s[i]]));
  });
}

// round(c x 31 / 255); no value falls on a half.
constexpr uint32_t Round5(uint32_t c) { return (c * 62 + 255) / 510; }

PLATFORM_VECTOR_CLONES void Row24To555(uint8_t* t, const uint8_t* s, uint32_t width) {
  for (size_t i = 0; i < width; ++i) {
    const uint8_t* p = s + 3 * i;
    // Byte 2 goes to the red place, byte 1 to green and byte 0 to blue. Round5 rounds to nearest:
    // 128 gives (7936 + 255) / 510 = 16, and 255 gives 31.
    Store16(t + 2 * i, static_cast<uint16_t>(Round5(p[2]) << 10 | Round5(p[1]) << 5 | Round5(p[0])));
  }
}

void Blit24To555(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                 BlitType* blitType) {
  TakeOpaquePath(blitType);
  ForEachRow<3>(source, sourceRect, target, targetRect, Row24To555);
}

// ---- Run-length layer frames ----

template <bool Clip, typename CopyTable, typename FillTable>
void DrawStream(const StreamView& stream, const StreamView& plane, const CopyTable& copy, const FillTable& fill,
                CFrameInterface& target, const Rect* sourceRect, const Rect* targetRect) {
  // The type of the copy table decides whether this pass reads alphas, so one template serves both
  // the opaque and the translucent stream.
  constexpr bool kAlpha = std::is_same_v<CopyTable, SpanAlphaCopyTable>;
  // A frame may lack either stream. Translucent runs cannot be drawn without their alpha plane, so
  // the pass is then skipped.
  if (!stream || (kAlpha && !plane)) return;
  uint8_t* row = target.GetPixels() + static_cast<ptrdiff_t>(target.GetRowOffsets()[targetRect->top]) * 2;
  const ptrdiff_t step = static_cast<ptrdiff_t>(target.GetPitch()) * 2;
  // x0 is the target column where source column 0 would fall. With source left 10 and target left
  // 50 it is 40, so source pixel 10 lands on 50.
  const int32_t x0 = targetRect->left - sourceRect->left;
  for (int32_t y = sourceRect->top; y < sourceRect->bottom; ++y, row += step) {
    RleRowBytes bytes;
    bytes.codes = stream.Row(y);
    // Skipping a row still advances `row` in the loop header, so later rows keep their place.
    if (!bytes.codes) continue;
    bytes.codesEnd = stream.end;
    if constexpr (kAlpha) {
      bytes.alphas = plane.Row(y);
      if (!bytes.alphas) continue;
      bytes.alphasEnd = plane.end;
    }
    // The left and right limits are target columns, matching x0, and the end pointers set above go
    // along with the row.
    DecodeRleRowWith<2, 2, Clip>(bytes, copy, fill, row, x0, targetRect->left, targetRect->right);
  }
}

template <bool Clip>
void DrawLayers(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                const SpanCopyTable& copy, const SpanFillTable& fill, const SpanAlphaCopyTable& alphaCopy,
                const SpanAlphaFillTable& alphaFill) {
  const StreamView opaque = ViewOf(source.GetPixels(), source.GetRowOffsets());
  const StreamView translucent = ViewOf(source.GetStream4(), source.GetStream4RowOffsets());
  const StreamView plane = ViewOf(source.GetStream3(), source.GetStream3RowOffsets());
  // The opaque pass goes first, so translucent pixels blend over what it has drawn. It never reads
  // a plane, so an empty view will do.
  DrawStream<Clip>(opaque, StreamView{}, copy, fill, target, sourceRect, targetRect);
  DrawStream<Clip>(translucent, plane, alphaCopy, alphaFill, target, sourceRect, targetRect);
}

template <typename Rule, bool Level, bool Grouped>
void BlitRle16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
               BlitType* blitType) {
  using Spans = RuleSpans<Rule>;
  // This is stored on each blit, even for a type without a level, so offsets left by an earlier
  // type cannot reach these spans.
  CBlitContext::Current().m_SpanOffsets = OffsetsOf(blitType, Level);
  // When the source rectangle covers the frame's full width no run can cross its sides, so the
  // decoder without clipping is used. Top and bottom need no clipping because DrawStream visits
  // just the rows of the rectangle.
  const bool whole = sourceRect->left == 0 && sourceRect->right == source.GetWidth();
  auto draw = [&](const SpanCopyTable& copy, const SpanFillTable& fill, const SpanAlphaCopyTable& alphaCopy,
                  const SpanAlphaFillTable& alphaFill) {
    if (whole) DrawLayers<false>(source, sourceRect, target, targetRect, copy, fill, alphaCopy, alphaFill);
    else DrawLayers<true>(source, sourceRect, target, targetRect, copy, fill, alphaCopy, alphaFill);
  };
  // TakeOpaquePath both chooses the tables and, for the other branch, sets the opacity row that
  // its spans read. Grouping matters in the opaque branch alone.
  if (TakeOpaquePath(blitType))
    draw(Grouped ? Spans::groupedCopy : Spans::copy, Spans::fill, Spans::alphaCopy, Spans::alphaFill);
  else
    draw(Spans::opacityCopy, Spans::opacityFill, Spans::alphaOpacityCopy, Spans::alphaOpacityFill);
}

// The entries of one rule, in their order: 8, 16, 24 and run-length 16.
template <typename Rule, bool Level>
void AddRoutines(BlitType& type, bool mmxUsable) {
  // The rule's base class tells the target format, so no separate flag can disagree with the rule.
  constexpr bool k555 = std::is_base_of_v<Target555, Rule>;
  // The 8-bit and 24-bit entries depend on the target format alone; the rule and its level act in
  // the two 16-bit entries.
  type.AddRoutine(8, 0, 16, 0, k555 ? Blit8To555 : BlitNormal8To16);
  type.AddRoutine(16, 0, 16, 0, mmxUsable ? Blit16<Rule, Level, true> : Blit16<Rule, Level, false>);
  type.AddRoutine(24, 0, 16, 0, k555 ? Blit24To555 : BlitNormal24To16);
  type.AddRoutine(16, 4, 16, 0, mmxUsable ? BlitRle16<Rule, Level, true> : BlitRle16<Rule, Level, false>);
}

}  // namespace

// ---- The types ----

LevelBlitType::~LevelBlitType() = default;

void LevelBlitType::SetLevel(int32_t level) {
  if (level < 0) level = 0;
  if (level > 254) level = 255;
  // Levels are held to 0 to 255, and the offsets are refreshed with them, so the two always agree.
  // Level 128 gives green 32 and red and blue 16; levels 4 to 7 move green alone, by 1, because 7
  // >> 3 is 0.
  m_Level = level;
  m_Offsets.green = level >> 2;
  m_Offsets.redBlue = level >> 3;
}

BrightenBlitType::BrightenBlitType(bool mmxUsable) { AddRoutines<BrightRule, true>(*this, mmxUsable); }
BrightenBlitType::~BrightenBlitType() = default;

DarkenBlitType::DarkenBlitType(bool mmxUsable) { AddRoutines<DarkRule, true>(*this, mmxUsable); }
DarkenBlitType::~DarkenBlitType() = default;

// Level is false here, so OffsetsOf never casts this type to LevelBlitType.
Convert555BlitType::Convert555BlitType(bool mmxUsable) { AddRoutines<ConvertRule, false>(*this, mmxUsable); }
Convert555BlitType::~Convert555BlitType() = default;

Brighten555BlitType::Brighten555BlitType(bool mmxUsable) { AddRoutines<Bright555Rule, true>(*this, mmxUsable); }
Brighten555BlitType::~Brighten555BlitType() = default;

Darken555BlitType::Darken555BlitType(bool mmxUsable) { AddRoutines<Dark555Rule, true>(*this, mmxUsable); }
Darken555BlitType::~Darken555BlitType() = default;

// The object is shared by its context's callers, so a level set on it stays until the next
// SetLevel.
BrightenBlitType& GetBrightenBlitType() {
  return CBlitContext::Current().Type<BrightenBlitType>(BlitTypeSlot::kBrighten,
                                         [] { return new BrightenBlitType(platform::GetCPUInfo().IsMMXUsable()); });
}
DarkenBlitType& GetDarkenBlitType() {
  return CBlitContext::Current().Type<DarkenBlitType>(BlitTypeSlot::kDarken,
                                         [] { return new DarkenBlitType(platform::GetCPUInfo().IsMMXUsable()); });
}
Convert555BlitType& GetConvert555BlitType() {
  return CBlitContext::Current().Type<Convert555BlitType>(BlitTypeSlot::kConvert555,
                                         [] { return new Convert555BlitType(platform::GetCPUInfo().IsMMXUsable()); });
}
Brighten555BlitType& GetBrighten555BlitType() {
  return CBlitContext::Current().Type<Brighten555BlitType>(BlitTypeSlot::kBrighten555,
                                         [] { return new Brighten555BlitType(platform::GetCPUInfo().IsMMXUsable()); });
}
// The processor switch is read inside the lambda, so it is consulted when the object is built and
// not on later calls.
Darken555BlitType& GetDarken555BlitType() {
  return CBlitContext::Current().Type<Darken555BlitType>(BlitTypeSlot::kDarken555,
                                         [] { return new Darken555BlitType(platform::GetCPUInfo().IsMMXUsable()); });
}
