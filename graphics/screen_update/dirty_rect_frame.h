// CDirtyRectFrame: the screen-update frame. An in-memory frame that
// remembers, in 32 x 32 tiles, where it was drawn on, so that each
// displayed picture costs only the changed area twice: once to restore it
// from a static background and once to copy it to the screen.
//
// Model
// - The owner's cycle per displayed picture: InvalidateRect where the
//   static background changed; Clear (restores the background where
//   anything was drawn since the last Clear); draw; CopyChangesTo the
//   locked screen; AdvanceBuffer after a successful flip.
// - Three kinds of grid (dirty_tile_grid.h), in the frame's coordinates
//   with the offset at (0, 0), as Create leaves it:
//     accumulated - everything drawn since the last Clear;
//     change[b]   - what changed while buffer b was current (invalidations
//                   go to every buffer);
//     previous[b] - change[b] as it was when b was last copied.
//   A buffer is a surface of the display's flip chain; when it comes back
//   it gets what changed now and what it itself received last time (a
//   sprite it showed then has since been erased).
// - Marking. PlotPixel, DrawLine, DrawLineF, FillRect, Fill, RemapRect and
//   ClearRect mark the current change grid and the accumulated grid, with
//   the rectangle as passed, before drawing. Blits (through BlitUnclipped,
//   so exactly the clipped area) and GetPixelsForRect follow the mode:
//     mode 0  draw; mark current and accumulated
//     mode 2  blit only inside the dirty pieces of the accumulated grid;
//             mark nothing
//     mode 3  draw; mark every change grid
//     mode 4  draw; mark nothing (GetPixelsForRect: accumulated only)
//     other   draw; mark nothing
//   FillBytes marks nothing.
// - Clear restores each piece of the accumulated grid, cut to the bounds
//   and to the background frame, from the background with "Normal";
//   without a background it fills the pieces with the clear colour (or
//   zeroes them when its alpha is 0). Nothing Clear draws is marked.
// - CopyChangesTo copies current change merged with current previous to
//   the target, one blit per piece. A whole copy is forced when the
//   screen's brightness factor differs from the one this buffer was last
//   filled with, or when the target's pixel (0, 0) reads black; the copy
//   leaves the marker colour (8, 8, 8) in that pixel, so a black pixel
//   there means the surface was cleared behind the frame's back.
// - The bounds override (not owned) replaces the frame's bounds, cut to
//   the frame, for every operation that clips to them.
// - Marking allocates nothing; grids are rebuilt only by Create and
//   SetBufferCount.
//
// Class record "CDirtyRectFrame", version 0, base "CFrame", creatable, no
// saved properties.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/frame/frame.h"
#include "graphics/graphics_context.h"
#include "graphics/screen_update/dirty_tile_grid.h"

class CDirtyRectFrame : public CFrame {
  DECLARE_CLASS_INFO(CDirtyRectFrame)
 public:
  // Clear colour opaque black, no background, mode 0, no bounds override,
  // three buffers.
  CDirtyRectFrame();
  ~CDirtyRectFrame() override;

  // ---- Frame operations that mark ----
  // The restore: see the model.
  void Clear() override;
  void Fill(const Color* color) override;
  void FillRect(Rect* rect, const Color* color) override;
  uint8_t* GetPixelsForRect(Rect* rect) override;
  // The override cut to the frame's bounds while one is set.
  void GetBounds(Rect* bounds) const override;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) override;
  void DrawLineF(float x1, float y1, float x2, float y2, const Color* color) override;
  void PlotPixel(int32_t x, int32_t y, const Color* color) override;
  void RemapRect(Rect* rect, const uint8_t* table) override;
  void ClearRect(Rect* rect) override;
  void BlitUnclipped(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override;

  // ---- The screen-update frame ----
  // Marks the rectangle in every change grid and in the accumulated grid.
  virtual void InvalidateRect(const Rect* rect);
  // CFrame::Create, then every grid sized to the frame; the change grids
  // and the accumulated grid whole.
  void Create(int32_t width, int32_t height, int32_t bitDepth);
  // New change and previous grids (clean) and brightness factors (1.0) for
  // `count` buffers (at least 1), current buffer 0; the accumulated and
  // scratch grids are cleared. Nothing is marked.
  void SetBufferCount(uint32_t count);
  // Null allowed; marks every change grid and the accumulated grid whole.
  void SetBackgroundFrame(CFrameInterface* frame);
  void SetClearColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  // Not owned; null restores the frame's own bounds.
  void SetBoundsOverride(const Rect* rect) { m_BoundsOverride = rect; }
  void SetMode(int32_t mode) { m_Mode = mode; }
  // Every change grid and the accumulated grid whole.
  void InvalidateAll();
  // Copies the current buffer's changes to the target (see the model).
  void CopyChangesTo(CFrameInterface& target, BlitType* blitType);
  // The next buffer, back to 0 after the last.
  void AdvanceBuffer();

  // ---- Read-back ----
  CFrameInterface* GetBackgroundFrame() const { return m_Background; }
  const Color& GetClearColor() const { return m_ClearColor; }
  int32_t GetMode() const { return m_Mode; }
  const Rect* GetBoundsOverride() const { return m_BoundsOverride; }
  uint32_t GetBufferCount() const { return m_BufferCount; }
  uint32_t GetCurrentBuffer() const { return m_CurrentBuffer; }
  const DirtyTileGrid& GetAccumulatedGrid() const { return m_Accumulated; }
  const DirtyTileGrid& GetChangeGrid(uint32_t buffer) const { return m_Changes[buffer]; }
  const DirtyTileGrid& GetPreviousGrid(uint32_t buffer) const { return m_Previous[buffer]; }
  float GetBrightnessFactor(uint32_t buffer) const { return m_Brightness[buffer]; }

 private:
  // Marks the current change grid and the accumulated grid.
  void MarkDrawn(const Rect* rect);
  // Mode 2: draws the parts of the blit that lie in dirty pieces of the
  // accumulated grid.
  void BlitIntoDirtyTiles(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType);
  // Sizes every grid to the frame (all clean).
  void ResizeGrids();

  Color m_ClearColor{0, 0, 0, 255};
  CFrameInterface* m_Background = nullptr;
  uint32_t m_CurrentBuffer = 0;
  uint32_t m_BufferCount = 0;
  std::unique_ptr<DirtyTileGrid[]> m_Changes;
  std::unique_ptr<DirtyTileGrid[]> m_Previous;
  std::unique_ptr<float[]> m_Brightness;
  DirtyTileGrid m_Accumulated;
  DirtyTileGrid m_Scratch;
  const Rect* m_BoundsOverride = nullptr;
  int32_t m_Mode = 0;
};

// ---- The screen frame's brightness ----
// The application's screen frame is above this layer. It installs a query
// that answers true, with the brightness factor (brightness setting times
// fade level), when `target` is the screen frame; without one, no target
// is the screen.
void SetScreenBrightnessQuery(ScreenBrightnessQuery query);
