// CFrameInterface: the one abstract class every image surface is drawn
// through, in memory (CFrame), on the display, or through a proxy that
// clips, shifts, fades or records the calls before passing them on.
//
// Model
// - Blits, fills, lines, single pixels, palette remaps and the questions
//   about size, pixel format and pixel buffers are virtual operations, in
//   the fixed order below; a caller never knows which kind of frame it draws
//   into.
// - Points and rectangles are in frame coordinates (rect.h) unless stated.
//   Blit changes both of the caller's rectangles in place; callers pass
//   copies they do not need afterwards.
// - Format flags, depth and compression: format_flags.h. The row table has
//   one int32 entry per row: for plain pixels the offset of the row from
//   the buffer start in pixels (entry 1 is the pitch), for a run-length
//   frame the main stream's row table in bytes. Streams 1 to 4 of a
//   run-length frame have their own buffers and row tables; frames without
//   them answer null.
// - Operations on a frame without pixels do nothing and answer false, 0 or
//   null; clipping that leaves nothing draws nothing and answers false.
// - The non-virtual helpers at the end are fixed sequences of virtual
//   calls, so every frame and proxy has them without writing them again.
// - Colours are read, never changed, by the drawing operations.
// - A frame may keep a drawing plan beside its run-length streams: a form
//   of the streams a blit routine works out once and draws faster from
//   (blit/rle/rle_plan.h). Only CFrame keeps one; it owns it and drops it
//   whenever its buffers, size or format change.
//
// Class record "CFrameInterface", version 2.0, abstract, no properties.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/colour/color.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/rect.h"
#include "objects/classes/object.h"
#include "objects/properties/point_properties.h"

class BlitType;
class CFrame;
class Palette;

// What a blit routine keeps in a frame's plan slot; only its maker knows
// what it holds, and knows its own plans by the tag it gave them.
class CFrameDrawPlan {
 public:
  explicit CFrameDrawPlan(const void* maker) : m_Maker(maker) {}
  virtual ~CFrameDrawPlan() = default;
  const void* GetMaker() const { return m_Maker; }

 private:
  const void* m_Maker;
};

class CFrameInterface : public CObject {
  DECLARE_CLASS_INFO(CFrameInterface)
 public:
  CFrameInterface() = default;

  // Each frame answers its own size (the record's size plus its buffers).
  int32_t GetInstanceSize() const override = 0;

  // ---- The frame operations, in their fixed order ----
  // 1. Draws the source rectangle of `source` onto the target rectangle of
  //    this frame with the blit type; both rectangles in their own frame's
  //    frame coordinates, changed in place. False when nothing was drawn.
  virtual bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) = 0;
  // 2. The rectangle's pixels become all-zero bytes.
  virtual void ClearRect(Rect* rect) = 0;
  // 3. Every pixel becomes all-zero bytes (a frame may give this its own
  //    meaning, as the restore of the dirty-rectangle frame).
  virtual void Clear() = 0;
  // 4. Every pixel becomes the colour, without blending.
  virtual void Fill(const Color* color) = 0;
  // 5. Every byte of the pixel memory becomes the byte.
  virtual void FillBytes(uint8_t value) = 0;
  // 6. The rectangle becomes the colour, blended by its alpha where the
  //    format allows.
  virtual void FillRect(Rect* rect, const Color* color) = 0;
  // 7. 8, 16, 24 or 32; 0 without a depth bit.
  virtual int32_t GetBitDepth() const = 0;
  // 8. 1, 2, 3 or 4; 0 without a depth bit.
  virtual int32_t GetBytesPerPixel() const = 0;
  // 9. The pixel buffer, or the main stream of a run-length frame.
  virtual uint8_t* GetPixels() const = 0;
  // 10. The same, for a caller that will write inside the rectangle (a
  //     frame that tracks changes marks it changed).
  virtual uint8_t* GetPixelsForRect(Rect* rect) = 0;
  // 11-14. The further run-length streams.
  virtual uint8_t* GetStream1() const = 0;
  virtual uint8_t* GetStream2() const = 0;
  virtual uint8_t* GetStream3() const = 0;
  virtual uint8_t* GetStream4() const = 0;
  // 15. The bounds in frame coordinates.
  virtual void GetBounds(Rect* bounds) const = 0;
  // 16. The frame that really holds the pixels: this one here; proxies
  //     answer their target's answer.
  virtual CFrameInterface* GetUnderlyingFrame() { return this; }
  // 17. format_flags.h.
  virtual uint32_t GetFormatFlags() const = 0;
  // 18.
  virtual int32_t GetHeight() const = 0;
  // 19. Pixels from one row start to the next (entry 1 of the row table).
  virtual int32_t GetPitch() const = 0;
  // 20, 21. floor(log2(size)); 0 for sizes 0 and 1.
  virtual int32_t GetWidthShift() const = 0;
  virtual int32_t GetHeightShift() const = 0;
  // 22, 23. The upper-left offset.
  virtual int32_t GetXOffset() const = 0;
  virtual int32_t GetYOffset() const = 0;
  // 24.
  virtual int32_t GetWidth() const = 0;
  // 25. The row table.
  virtual int32_t* GetRowOffsets() const = 0;
  // 26-29. The row tables of streams 1 to 4.
  virtual int32_t* GetStream1RowOffsets() const = 0;
  virtual int32_t* GetStream2RowOffsets() const = 0;
  virtual int32_t* GetStream3RowOffsets() const = 0;
  virtual int32_t* GetStream4RowOffsets() const = 0;
  // 30. A one-pixel line, both end points drawn.
  virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) = 0;
  // 31. The same with float end points, anti-aliased.
  virtual void DrawLineF(float x1, float y1, float x2, float y2, const Color* color) = 0;
  // 32. The colour at a point; false outside the frame or without pixels,
  //     with the colour set to black at alpha 0.
  virtual bool GetPixel(int32_t x, int32_t y, Color* color) const = 0;
  // 33. The raw pixel value at a point; 0 outside.
  virtual uint32_t GetPixelValue(int32_t x, int32_t y) const = 0;
  // 34. One pixel, without blending.
  virtual void PlotPixel(int32_t x, int32_t y, const Color* color) = 0;
  // 35. True when the pixel at the point is not transparent.
  virtual bool IsPixelSet(int32_t x, int32_t y) const = 0;
  // 36. The rectangle's pixels through a 256-entry table of palette indexes.
  virtual void RemapRect(Rect* rect, const uint8_t* table) = 0;
  // 37. The palette attached to the frame; none here.
  virtual Palette* GetPalette() const { return nullptr; }
  // 38. The in-memory frame that is this frame and keeps drawing plans of
  //     its streams (a CFrame), or null (here).
  virtual CFrame* GetPlanKeeper() { return nullptr; }

  // ---- Helpers built on the operations above ----
  // Blit of the source's bounds onto those bounds moved by (x, y): the
  // source's hot spot lands on (x, y).
  bool BlitAt(CFrameInterface& source, int32_t x, int32_t y, BlitType* blitType);
  // Four DrawLine calls inside the rectangle: top, bottom, left, right edge.
  void DrawRectOutline(const Rect* rect, const Color* color);
  void DrawRectOutlineCoords(int32_t left, int32_t top, int32_t right, int32_t bottom, const Color* color);
  // The same four lines; top and left in the first colour, bottom and right
  // in the second.
  void DrawBevelOutline(const Rect* rect, const Color* first, const Color* second);
  void FillRectCoords(int32_t left, int32_t top, int32_t right, int32_t bottom, const Color* color);
  void DrawLineBetween(const SFloatPoint& from, const SFloatPoint& to, const Color* color);
  void DrawLineFCoords(float x1, float y1, float x2, float y2, const Color* color);
  // Nothing when right < left or bottom < top; otherwise RemapRect (an
  // empty rectangle is passed on).
  void RemapRectCoords(int32_t left, int32_t top, int32_t right, int32_t bottom, const uint8_t* table);
};
