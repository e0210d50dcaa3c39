/*
 * Fills target rows from a texture whose coordinates wrap by power-of-two masks. The blit
 * templates do the row and column arithmetic, and a run function given as a template argument
 * converts n neighbouring pixels, so a new format pair needs only a new run function and an entry
 * in a constructor. The run-length target goes another way: its coded streams are walked and their
 * stored pixels overwritten in place. The three types differ in their traits and in which template
 * instances they register.
 */
#include "blit/wrap/wrap_blit_types.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "blit/blit_context.h"
#include "blit/spans/pixel_access.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame_interface.h"

namespace {

// ---- Pixel runs: n texture pixels onto n target pixels ----

template <int32_t Bytes>
void CopyRun(uint8_t* t, const uint8_t* s, int32_t n) {
  // memcpy requires that the texture and the target do not overlap.
  std::memcpy(t, s, static_cast<size_t>(n) * Bytes);
}

void Run24To32(uint8_t* t, const uint8_t* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    t[4 * i] = s[3 * i];
    t[4 * i + 1] = s[3 * i + 1];
    t[4 * i + 2] = s[3 * i + 2];
    t[4 * i + 3] = 255;
  }
}

// Blends by the source's fourth byte in signed arithmetic. With t = 200, s = 100 and a = 128 the
// step is -12800 / 255 = -50, giving 150. The division truncates towards zero, so the result stays
// between t and s and fits a byte.
void Run32To24ByAlpha(uint8_t* t, const uint8_t* s, int32_t n) {
  // The pointers advance in the loop header, so both continue statements below still move on to
  // the next pixel.
  for (int32_t i = 0; i < n; ++i, t += 3, s += 4) {
    const int32_t a = s[3];
    if (a == 0) continue;
    if (a > 252) {
      t[0] = s[0];
      t[1] = s[1];
      t[2] = s[2];
      continue;
    }
    for (int32_t k = 0; k < 3; ++k) t[k] = static_cast<uint8_t>(t[k] + (s[k] - t[k]) * a / 255);
  }
}

using RunFunction = void (*)(uint8_t*, const uint8_t*, int32_t);

// Tested before the shifts and row offsets are used; a texture that fails leaves the target
// untouched.
bool HasTexture(const CFrameInterface& texture) {
  return texture.GetPixels() && texture.GetWidth() > 0 && texture.GetHeight() > 0;
}

// Wrapping in both directions (Wrap = true) or only across (WrapBlitType,
// WrapXBlitType): each target row is filled by whole periods of the
// texture row, one run per period.
template <int32_t SourceBytes, int32_t TargetBytes, RunFunction Run, bool WrapRows>
void WrapRowsAcross(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                    BlitType*) {
  if (!HasTexture(source)) return;
  // The period comes from the log2 width, not from GetWidth: a shift of 6 makes it 64.
  const int32_t period = 1 << source.GetWidthShift();
  const int32_t hmask = (1 << source.GetHeightShift()) - 1;
  const int32_t width = targetRect->Width();
  // The mask also wraps a negative origin: left = -1 with period 64 starts at column 63.
  const int32_t startColumn = sourceRect->left & (period - 1);
  uint8_t* t = target.GetPixels() +
               static_cast<ptrdiff_t>(target.GetRowOffsets()[targetRect->top] + targetRect->left) * TargetBytes;
  const ptrdiff_t targetStep = static_cast<ptrdiff_t>(target.GetPitch()) * TargetBytes;
  for (int32_t j = 0; j < targetRect->Height(); ++j, t += targetStep) {
    int32_t row = sourceRect->top + j;
    if constexpr (WrapRows) {
      row &= hmask;
    } else if (row < 0 || row >= source.GetHeight()) {
      continue;  // unwrapped rows end with the texture
    }
    const uint8_t* s = source.GetPixels() + static_cast<ptrdiff_t>(source.GetRowOffsets()[row]) * SourceBytes;
    int32_t column = startColumn;
    uint8_t* out = t;
    // Cuts the row where the texture's period ends. Period 64, start column 60 and width 100 give
    // runs of 4, 64 and 32 pixels. Only the first run can start inside the texture, hence the
    // reset of column to 0. Since column stays below period, n is at least 1 and the loop ends.
    for (int32_t left = width; left > 0;) {
      const int32_t n = std::min(left, period - column);
      Run(out, s + static_cast<ptrdiff_t>(column) * SourceBytes, n);
      out += static_cast<ptrdiff_t>(n) * TargetBytes;
      left -= n;
      column = 0;
    }
  }
}

// Rows wrapped, columns from 0 without wrapping (WrapYBlitType).
template <int32_t SourceBytes, int32_t TargetBytes, RunFunction Run>
void WrapRowsOnly(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                  BlitType*) {
  if (!HasTexture(source)) return;
  const int32_t hmask = (1 << source.GetHeightShift()) - 1;
  // A target wider than the texture keeps its old pixels to the right of it. The source
  // rectangle's left is not used here.
  const int32_t width = std::min(targetRect->Width(), source.GetWidth());
  uint8_t* t = target.GetPixels() +
               static_cast<ptrdiff_t>(target.GetRowOffsets()[targetRect->top] + targetRect->left) * TargetBytes;
  const ptrdiff_t targetStep = static_cast<ptrdiff_t>(target.GetPitch()) * TargetBytes;
  for (int32_t j = 0; j < targetRect->Height(); ++j, t += targetStep) {
    const int32_t row = (sourceRect->top + j) & hmask;
    Run(t, source.GetPixels() + static_cast<ptrdiff_t>(source.GetRowOffsets()[row]) * SourceBytes, width);
  }
}

// Walks one row of a 16-bit stream from its row offset, giving every
// stored pixel the texture pixel of its column. Stops at the frame width
// or at the end of the stream's bytes.
void PaintStreamRow(uint8_t* stream, int32_t rowOffset, int32_t frameWidth, const uint8_t* textureRow, int32_t column,
                    int32_t wmask) {
  uint32_t length;
  // The stream's first four bytes hold its length, counted from the start of the stream, those
  // four bytes included, since positions are compared with it directly. memcpy avoids any demand
  // on alignment.
  std::memcpy(&length, stream, 4);
  // An offset below 4 would point into the length itself. Testing this first also removes negative
  // offsets before the cast to unsigned.
  if (rowOffset < 4 || static_cast<uint32_t>(rowOffset) >= length) return;
  uint32_t at = static_cast<uint32_t>(rowOffset);
  const auto texel = [&](int32_t x) { return Load16(textureRow + 2 * (x & wmask)); };
  // The position moves by at least one byte per turn, so runs of length 0 cannot keep the loop
  // going for ever.
  for (int32_t covered = 0; covered < frameWidth && at < length;) {
    const uint8_t code = stream[at++];
    int32_t n;
    // The top bit marks a skip, which has no stored pixels: 0x85 moves the column on by 5 and
    // consumes only the code byte.
    if (code & 0x80) {
      n = code & 0x7F;
    } else if (code & 0x40) {
      n = code & 0x3F;
      // The whole literal run must lie inside the stream before any of it is written. Code 0x43
      // has three pixels and needs six bytes after the code.
      if (at + 2u * static_cast<uint32_t>(n) > length) return;
      for (int32_t i = 0; i < n; ++i) Store16(stream + at + 2 * i, texel(column + i));
      at += 2u * static_cast<uint32_t>(n);
    } else {
      // With both top bits clear the code is a repeat count up to 63, followed by one pixel. That
      // single pixel can take only one texel, so the run shows the colour of its first column
      // throughout.
      n = code;
      if (at + 2 > length) return;
      Store16(stream + at, texel(column));
      at += 2;
    }
    column += n;
    covered += n;
  }
}

}  // namespace

void WrapIntoRle16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect*, BlitType*) {
  if (!HasTexture(source)) return;
  const int32_t wmask = (1 << source.GetWidthShift()) - 1;
  const int32_t hmask = (1 << source.GetHeightShift()) - 1;
  const int32_t width = target.GetWidth();
  struct Layer {
    uint8_t* stream;
    const int32_t* rows;
  };
  // The two streams have row tables of their own; a layer that lacks either its stream or its
  // table is skipped and the other is still painted.
  const Layer layers[2] = {{target.GetPixels(), target.GetRowOffsets()},
                           {target.GetStream4(), target.GetStream4RowOffsets()}};
  for (const Layer& layer : layers) {
    if (!layer.stream || !layer.rows) continue;
    for (int32_t r = 0; r < target.GetHeight(); ++r) {
      const int32_t row = (sourceRect->top + r) & hmask;
      const uint8_t* textureRow = source.GetPixels() + static_cast<ptrdiff_t>(source.GetRowOffsets()[row]) * 2;
      // Starts at sourceRect->left for the frame's column 0. The column may be negative or past
      // the texture, because PaintStreamRow masks it for each texel.
      PaintStreamRow(layer.stream, layer.rows[r], width, textureRow, sourceRect->left, wmask);
    }
  }
}

WrapBlitType::WrapBlitType() {
  SetTraits(kBlitSourceUnbounded | kBlitWrapsTexture);
  AddRoutine(8, 0, 8, 0, WrapRowsAcross<1, 1, CopyRun<1>, true>);
  AddRoutine(16, 0, 16, 0, WrapRowsAcross<2, 2, CopyRun<2>, true>);
  AddRoutine(24, 0, 24, 0, WrapRowsAcross<3, 3, CopyRun<3>, true>);
  AddRoutine(24, 0, 32, 0, WrapRowsAcross<3, 4, Run24To32, true>);
  AddRoutine(16, 0, 16, kFrameKindRle16, WrapIntoRle16);
}

WrapBlitType::~WrapBlitType() = default;

// The false argument selects the variant that skips rows outside the texture; a skipped row still
// advances the target pointer, so later rows keep their places.
WrapXBlitType::WrapXBlitType() {
  SetTraits(kBlitSourceUnbounded);
  AddRoutine(8, 0, 8, 0, WrapRowsAcross<1, 1, CopyRun<1>, false>);
  AddRoutine(16, 0, 16, 0, WrapRowsAcross<2, 2, CopyRun<2>, false>);
  AddRoutine(24, 0, 24, 0, WrapRowsAcross<3, 3, CopyRun<3>, false>);
  AddRoutine(24, 0, 32, 0, WrapRowsAcross<3, 4, Run24To32, false>);
}

WrapXBlitType::~WrapXBlitType() = default;

WrapYBlitType::WrapYBlitType() {
  SetTraits(kBlitSourceUnbounded);
  AddRoutine(8, 0, 8, 0, WrapRowsOnly<1, 1, CopyRun<1>>);
  AddRoutine(16, 0, 16, 0, WrapRowsOnly<2, 2, CopyRun<2>>);
  AddRoutine(24, 0, 24, 0, WrapRowsOnly<3, 3, CopyRun<3>>);
  // Keyed by what the routine reads: four-byte pixels blended by their
  // alpha onto three-byte ones.
  AddRoutine(32, 0, 24, 0, WrapRowsOnly<4, 3, Run32To24ByAlpha>);
}

WrapYBlitType::~WrapYBlitType() = default;

WrapBlitType* GetWrapBlitType() {
  return &CBlitContext::Current().Type<WrapBlitType>(BlitTypeSlot::kWrap, [] { return new WrapBlitType; });
}

WrapXBlitType* GetWrapXBlitType() {
  return &CBlitContext::Current().Type<WrapXBlitType>(BlitTypeSlot::kWrapX, [] { return new WrapXBlitType; });
}

WrapYBlitType* GetWrapYBlitType() {
  return &CBlitContext::Current().Type<WrapYBlitType>(BlitTypeSlot::kWrapY, [] { return new WrapYBlitType; });
}
