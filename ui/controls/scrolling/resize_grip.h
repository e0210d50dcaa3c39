// CJResizeGrip: the small control in the bottom right corner of a
// resizable frame window; dragging it resizes the window by its right and
// bottom edges.
//
// Model
// - A square whose side is the advance width of the fraction slash (U+2044)
//   in its font; it draws that character. Its text "Resize Control" is
//   never drawn.
// - It also holds the edge mask of the resize its frame window is running
//   (kEdge* bits, 0 when built); the frame window sets and reads it.
// - A left drag resizes the parent frame window, which keeps its minimum
//   size and puts the mouse pointer back by any refused amount, so the
//   pointer stays on the grip. Other buttons, and a grip whose parent is
//   not a frame window, start no drag.
//
// Threads: main thread only.
#pragma once

#include "ui/window/window.h"

class CJResizeGrip : public CJWindow {
 public:
  explicit CJResizeGrip(CJWindow* parent);

  void SetEdgeMask(int mask) { m_EdgeMask = mask; }
  int GetEdgeMask() const { return m_EdgeMask; }

  // ---- Overrides of the window ----
  // The fraction slash at (0, 0), left justified.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // Left button only; the cursor is "Resizing Cursor".
  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override;
  // "Can Resize Cursor".
  const CSequence* GetCursor(SPoint point) override;

 private:
  int32_t m_EdgeMask = 0;
  // Where the last step left the mouse pointer (screen).
  SPoint m_DragPointer;
};
