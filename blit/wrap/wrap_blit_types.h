// The texture-wrapping blit types: WrapBlitType, WrapXBlitType and
// WrapYBlitType (unregistered; callers name them directly).
//
// Model
// - The source is a texture whose width and height are taken as 2^ws and
//   2^hs (its log2 sizes, GetWidthShift and GetHeightShift): coordinates
//   wrap by the masks wmask = 2^ws - 1 and hmask = 2^hs - 1, so a texture
//   that is not a power of two in size shows only its first 2^ws columns
//   and 2^hs rows. The source rectangle gives only the texture origin (its
//   left and top); the target rectangle is covered completely.
// - WrapBlitType: target pixel (l + i, t + j) = texture pixel
//   ((left + i) & wmask, (top + j) & hmask). Entries: 8 -> 8, 16 -> 16,
//   24 -> 24 (copies), 24 -> 32 (blue, green, red, alpha 255), and
//   16 -> 16 run-length (WrapIntoRle16).
// - WrapIntoRle16 ignores the target rectangle: every row r of the 16-bit
//   run-length target takes texture row (top + r) & hmask; its main
//   stream's codes are walked from column `left` (skips advance, each
//   literal pixel becomes the texture pixel of its column, a repeat run's
//   one pixel the texture pixel of its first column), then stream 4's the
//   same way. Codes, run lengths and the alpha plane stay as they are. A
//   damaged stream ends its row's walk at the stream's end.
// - WrapXBlitType: as WrapBlitType without its run-length entry, with
//   texture row top + j unwrapped; rows outside the texture are not drawn.
// - WrapYBlitType: texture row (top + j) & hmask, columns from 0 unwrapped,
//   at most the texture's width of them. Entries 8 -> 8, 16 -> 16,
//   24 -> 24 (copies) and 32 -> 24: alpha above 252 copies blue, green,
//   red, alpha 0 leaves the target, any other moves each target byte by
//   trunc((s - t) x alpha / 255).
// - All three read source rectangles past their texture (the frame does not
//   cut them to the source); a run-length texture finds no routine, and the
//   frame reports it for WrapBlitType.
// - A texture without pixels draws nothing.
//
// Threads: main thread only.
#pragma once

#include "graphics/blit_types/blit_type.h"

class WrapBlitType : public BlitType {
 public:
  WrapBlitType();
  ~WrapBlitType() override;
};

class WrapXBlitType : public BlitType {
 public:
  WrapXBlitType();
  ~WrapXBlitType() override;
};

class WrapYBlitType : public BlitType {
 public:
  WrapYBlitType();
  ~WrapYBlitType() override;
};

// The current blit context's instance of each, built on first use.
WrapBlitType* GetWrapBlitType();
WrapXBlitType* GetWrapXBlitType();
WrapYBlitType* GetWrapYBlitType();

void WrapIntoRle16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                   BlitType* blitType);
