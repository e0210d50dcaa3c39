// Proxy frames: frames that hold no pixels and pass every operation on to a
// target frame, changing some of them on the way.
//
// Model
// - CProxyFrame forwards every drawing and query operation to its target
//   with the same arguments and answers the target's result; a chain of
//   proxies therefore answers the frame at its end for GetUnderlyingFrame.
//   GetPalette is not forwarded (null, as the interface answers). The
//   target is not owned; every operation but GetInstanceSize needs one.
// - CClippedProxyFrame keeps drawing inside a clip rectangle given in the
//   target's coordinates: blits are cut with ClipRectPair (both rectangles
//   in place), clears in place with IntersectRect, fills and remaps on a
//   cut copy, lines with ClipLine / ClipLineFloat, single pixels only
//   inside the clip. Its bounds are the clip cut to the target's bounds.
// - COffsetProxyFrame moves the caller's coordinates by minus its offset:
//   the caller's point (x, y) is the target's (x - dx, y - dy). Blits and
//   clears shift the destination in place; fills, remaps, lines and pixels
//   a copy. Its bounds are the target's moved by plus the offset, and its
//   own offset is what GetXOffset / GetYOffset answer.
// - COpacityProxyFrame scales by its opacity: a blit runs with the blit
//   type's opacity multiplied and set back afterwards (the blit type object
//   is shared); fills, lines and pixels receive a copy of the colour whose
//   alpha is multiplied and rounded to nearest, ties to even.
// - COffsetClippedProxyFrame shifts, then clips to its clipped bounds (the
//   clip cut to the target's bounds). It keeps the offset and the clip in
//   an embedded offset proxy and an embedded clipped proxy, but draws
//   straight into its own target. The window toolkit draws every window
//   through one.
// - Clear, Fill and FillBytes are never clipped or shifted: through any
//   proxy they reach the whole target.
// - Rectangles passed to Blit and ClearRect may be changed in place;
//   callers pass copies when they need them again. A rectangle or line the
//   clip leaves empty makes no call and answers false (or nothing).
//
// Class records (creatable, no saved properties): "CProxyFrame" 1.0 on
// "CFrameInterface"; "CClippedProxyFrame" 0, "COffsetProxyFrame" 0,
// "COpacityProxyFrame" 1.0 and "COffsetClippedProxyFrame" 1.0 on
// "CProxyFrame".
//
// Threads: main thread only (the blit types' opacity is shared state).
#pragma once

#include <cstdint>

#include "graphics/frame/frame_interface.h"

class CProxyFrame : public CFrameInterface {
  DECLARE_CLASS_INFO(CProxyFrame)
 public:
  CProxyFrame() = default;
  explicit CProxyFrame(CFrameInterface* target) : m_Target(target) {}
  // The target is left alone.
  ~CProxyFrame() override = default;

  // The target's size plus 4 (the record's size without a target).
  int32_t GetInstanceSize() const override;

  // ---- Frame operations, all forwarded unchanged ----
  bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override;
  void ClearRect(Rect* rect) override;
  void Clear() override;
  void Fill(const Color* color) override;
  void FillBytes(uint8_t value) override;
  void FillRect(Rect* rect, const Color* color) override;
  int32_t GetBitDepth() const override;
  int32_t GetBytesPerPixel() const override;
  uint8_t* GetPixels() const override;
  uint8_t* GetPixelsForRect(Rect* rect) override;
  uint8_t* GetStream1() const override;
  uint8_t* GetStream2() const override;
  uint8_t* GetStream3() const override;
  uint8_t* GetStream4() const override;
  void GetBounds(Rect* bounds) const override;
  CFrameInterface* GetUnderlyingFrame() override;
  uint32_t GetFormatFlags() const override;
  int32_t GetHeight() const override;
  int32_t GetPitch() const override;
  int32_t GetWidthShift() const override;
  int32_t GetHeightShift() const override;
  int32_t GetXOffset() const override;
  int32_t GetYOffset() const override;
  int32_t GetWidth() const override;
  int32_t* GetRowOffsets() const override;
  int32_t* GetStream1RowOffsets() const override;
  int32_t* GetStream2RowOffsets() const override;
  int32_t* GetStream3RowOffsets() const override;
  int32_t* GetStream4RowOffsets() const override;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) override;
  void DrawLineF(float x1, float y1, float x2, float y2, const Color* color) override;
  bool GetPixel(int32_t x, int32_t y, Color* color) const override;
  uint32_t GetPixelValue(int32_t x, int32_t y) const override;
  void PlotPixel(int32_t x, int32_t y, const Color* color) override;
  bool IsPixelSet(int32_t x, int32_t y) const override;
  void RemapRect(Rect* rect, const uint8_t* table) override;

  // ---- Operations of the proxies ----
  virtual void SetTarget(CFrameInterface* target) { m_Target = target; }
  CFrameInterface* GetTarget() const { return m_Target; }

 protected:
  CFrameInterface* m_Target = nullptr;
};

class CClippedProxyFrame : public CProxyFrame {
  DECLARE_CLASS_INFO(CClippedProxyFrame)
 public:
  // No target; SetTarget or SetClipRect sets the clip before use.
  CClippedProxyFrame() = default;
  // The clip becomes the target's bounds.
  explicit CClippedProxyFrame(CFrameInterface* target);

  bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override;
  // The rectangle is cut to the clip in place; nothing left, no call.
  void ClearRect(Rect* rect) override;
  void FillRect(Rect* rect, const Color* color) override;
  void RemapRect(Rect* rect, const uint8_t* table) override;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) override;
  void DrawLineF(float x1, float y1, float x2, float y2, const Color* color) override;
  void PlotPixel(int32_t x, int32_t y, const Color* color) override;
  // Outside the clip: false, the colour black at alpha 0.
  bool GetPixel(int32_t x, int32_t y, Color* color) const override;
  uint32_t GetPixelValue(int32_t x, int32_t y) const override;
  bool IsPixelSet(int32_t x, int32_t y) const override;
  // The clip cut to the target's bounds; when nothing is left, an empty
  // rectangle with right = left and bottom = top.
  void GetBounds(Rect* bounds) const override;
  // The clip's size (not cut to the target).
  int32_t GetWidth() const override { return m_Clip.Width(); }
  int32_t GetHeight() const override { return m_Clip.Height(); }

  // The target, and the clip becomes its bounds.
  void SetTarget(CFrameInterface* target) override;
  // The clip, in the target's coordinates, taken as it is.
  void SetClipRect(const Rect* rect) { m_Clip = *rect; }
  void GetClipRect(Rect* rect) const { *rect = m_Clip; }

 private:
  bool IsInside(int32_t x, int32_t y) const {
    return x >= m_Clip.left && x < m_Clip.right && y >= m_Clip.top && y < m_Clip.bottom;
  }

  Rect m_Clip;
};

class COffsetProxyFrame : public CProxyFrame {
  DECLARE_CLASS_INFO(COffsetProxyFrame)
 public:
  COffsetProxyFrame() = default;
  explicit COffsetProxyFrame(CFrameInterface* target) : CProxyFrame(target) {}

  bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override;
  void ClearRect(Rect* rect) override;
  void FillRect(Rect* rect, const Color* color) override;
  void RemapRect(Rect* rect, const uint8_t* table) override;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) override;
  void DrawLineF(float x1, float y1, float x2, float y2, const Color* color) override;
  void PlotPixel(int32_t x, int32_t y, const Color* color) override;
  bool GetPixel(int32_t x, int32_t y, Color* color) const override;
  uint32_t GetPixelValue(int32_t x, int32_t y) const override;
  bool IsPixelSet(int32_t x, int32_t y) const override;
  // The target's bounds moved by plus the offset.
  void GetBounds(Rect* bounds) const override;
  // The proxy's own offset.
  int32_t GetXOffset() const override { return m_XOffset; }
  int32_t GetYOffset() const override { return m_YOffset; }

  void SetOffset(int32_t x, int32_t y) {
    m_XOffset = x;
    m_YOffset = y;
  }

 private:
  int32_t m_XOffset = 0;
  int32_t m_YOffset = 0;
};

class COpacityProxyFrame : public CProxyFrame {
  DECLARE_CLASS_INFO(COpacityProxyFrame)
 public:
  COpacityProxyFrame() = default;
  explicit COpacityProxyFrame(CFrameInterface* target) : CProxyFrame(target) {}

  // The blit type's opacity times this opacity for the call, then set back.
  bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override;
  // These receive a copy of the colour with its alpha scaled.
  void Fill(const Color* color) override;
  void FillRect(Rect* rect, const Color* color) override;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) override;
  void DrawLineF(float x1, float y1, float x2, float y2, const Color* color) override;
  void PlotPixel(int32_t x, int32_t y, const Color* color) override;

  // 1.0 leaves everything unchanged, 0.0 makes it invisible.
  void SetOpacity(float opacity) { m_Opacity = opacity; }
  float GetOpacity() const { return m_Opacity; }

 private:
  // The colour with alpha = alpha x opacity, rounded to nearest (ties to
  // even) and held to 0..255.
  Color Scaled(const Color* color) const;

  float m_Opacity = 1.0f;
};

class COffsetClippedProxyFrame : public CProxyFrame {
  DECLARE_CLASS_INFO(COffsetClippedProxyFrame)
 public:
  COffsetClippedProxyFrame() : COffsetClippedProxyFrame(nullptr) {}
  // Wires the embedded proxies: offset -> clipped -> target, the clip the
  // target's bounds.
  explicit COffsetClippedProxyFrame(CFrameInterface* target);
  COffsetClippedProxyFrame(const COffsetClippedProxyFrame&) = delete;
  COffsetClippedProxyFrame& operator=(const COffsetClippedProxyFrame&) = delete;

  // Each shifts by minus the offset, then clips to the clipped bounds.
  bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override;
  void ClearRect(Rect* rect) override;
  void FillRect(Rect* rect, const Color* color) override;
  void RemapRect(Rect* rect, const uint8_t* table) override;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) override;
  void DrawLineF(float x1, float y1, float x2, float y2, const Color* color) override;
  void PlotPixel(int32_t x, int32_t y, const Color* color) override;
  bool GetPixel(int32_t x, int32_t y, Color* color) const override;
  uint32_t GetPixelValue(int32_t x, int32_t y) const override;
  bool IsPixelSet(int32_t x, int32_t y) const override;
  // The clipped bounds moved by plus the offset.
  void GetBounds(Rect* bounds) const override;
  // The clip's size.
  int32_t GetWidth() const override { return m_Clipped.GetWidth(); }
  int32_t GetHeight() const override { return m_Clipped.GetHeight(); }
  // The target's offset plus the proxy's own.
  int32_t GetXOffset() const override;
  int32_t GetYOffset() const override;

  // Re-wires the embedded proxies; the clip becomes the new target's bounds.
  void SetTarget(CFrameInterface* target) override;
  void SetOffset(int32_t x, int32_t y) { m_Offset.SetOffset(x, y); }
  // The proxy's own offset (without the target's).
  void GetOffset(int32_t* x, int32_t* y) const {
    *x = m_Offset.GetXOffset();
    *y = m_Offset.GetYOffset();
  }
  // The rectangle in the caller's coordinates: the clip becomes it moved by
  // minus the current offset.
  void SetClipRect(const Rect* rect);
  // The clip in the caller's coordinates at the current offset. To put a
  // saved state back, set the offset first, then the clip.
  void GetClipRect(Rect* rect) const;

 private:
  // The clip cut to the target's bounds, in the target's coordinates.
  void GetClippedBounds(Rect* bounds) const { m_Clipped.GetBounds(bounds); }
  // The caller's point moved into the target's coordinates and tested
  // against the clipped bounds.
  bool MapPoint(int32_t* x, int32_t* y) const;

  COffsetProxyFrame m_Offset;
  CClippedProxyFrame m_Clipped;
};
