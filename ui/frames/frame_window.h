// CJFrameWindow: the movable window with a title area and a frame. Dialogs,
// message boxes, tool windows and most editor windows are frame windows.
//
// Model
// - Its look is a frame-window painter made by its theme when it is built
//   and owned by it; without a painter (a theme that makes none) the frame
//   is not drawn. The frame is drawn before the children.
// - Built with a text, it is at least the text's width + 3 wide and one
//   font height high; the bevel size is 2. The minimum size is the size it
//   has then, but at least 10 x 10.
// - The title area is font height + (font height / 5) x 4 + 2 high (0 for
//   an empty text): GetTopInset, so children placed by the place codes stay
//   below it.
// - A left drag on the window's own body moves it (while movable). With a
//   resize grip, a drag that starts on an edge band (font height / 5 x 2
//   wide, widened to a corner within font height / 5 x 6 of it) resizes by
//   those edges instead, and the window is never made smaller than its
//   minimum size: a refused part leaves the opposite edge where the drag
//   put it and moves the mouse pointer back by the refused amount, so the
//   pointer stays on the edge. Without a grip the minimum is not enforced.
// - A press inside the window is always taken, even where nothing acts, so
//   it never reaches the windows behind.
// - The optional controls (close button, transparency toggle, resize grip)
//   are children kept in the top right and bottom right corners whenever
//   the rectangle changes. The close button closes the window (TryClose);
//   the toggle flips the transparent background of the window and all its
//   descendants.
// - Active means focused. The destructor clears the root's tooltip.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "ui/frames/container_window.h"

class CFont;
class CFrameInterface;
class CFrameWindowPainter;
class CJButton;
class CJResizeGrip;
class CJToggleButton;

// Edge bits of EdgeMask and ResizeTo.
inline constexpr int kEdgeLeft = 1;
inline constexpr int kEdgeTop = 2;
inline constexpr int kEdgeRight = 4;
inline constexpr int kEdgeBottom = 8;

class CJFrameWindow : public CJContainerWindow {
 public:
  // ---- Construction ----
  // The window construction, then the frame set-up (see Model).
  CJFrameWindow(CJWindow* parent, const char* text);
  CJFrameWindow(CJWindow* parent, const CString& text);
  // Deletes the painter and clears the root's tooltip.
  ~CJFrameWindow() override;

  // ---- Optional controls; each does nothing when it exists already ----
  // "X", 13 x 13, top right, tooltip "Close".
  void AddCloseButton();
  // The grip in the bottom right corner; from then on the edges resize and
  // the minimum size holds.
  void AddResizeControl();
  // "T", 13 x 13, top right (left of the close button when there is one),
  // on while the background is transparent.
  void AddTransparencyToggle();
  CJButton* GetCloseButton() const { return m_CloseButton; }
  CJResizeGrip* GetResizeGrip() const { return m_ResizeGrip; }
  CJToggleButton* GetTransparencyToggle() const { return m_TransparencyToggle; }

  // ---- Moving and resizing ----
  void SetMovable(bool movable) { m_Movable = movable; }
  bool IsMovable() const { return m_Movable; }
  void SetMinimumSize(int32_t width, int32_t height) {
    m_MinimumWidth = width;
    m_MinimumHeight = height;
  }
  int32_t GetMinimumWidth() const { return m_MinimumWidth; }
  int32_t GetMinimumHeight() const { return m_MinimumHeight; }
  // The edges (kEdge* bits) under a point in own coordinates.
  int EdgeMask(SPoint point);
  // SetRect, and when the minimum size shortened the request: the window
  // moved so that the edges the mask moves stay where the request put the
  // opposite ones, and the mouse pointer (screen point, updated) moved back
  // by the refused amount.
  void ResizeTo(const Rect& rect, int edges, SPoint* pointer);

  // ---- Operations of frame windows ----
  // The painter's drawing of background, border and title; nothing without
  // a painter.
  virtual void DrawFrame(CFrameInterface* frame);
  // The font the title is drawn in: the painter's, else the window's.
  virtual CFont* GetTitleFont();
  CFrameWindowPainter* GetPainter() const { return m_Painter; }

  // ---- Overrides of the window ----
  // The frame, then the children.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // The children first; inside the window it is taken, and also-press set
  // when a child or a new capture took the press.
  bool OnDoubleClick(int button, SPoint point, bool* alsoPress) override;
  // The window's answer, but true anywhere inside the window.
  bool OnMouseDown(int button, SPoint point) override;
  bool OnMouseUp(int button, SPoint point) override;
  // Left button only: resizes by the edges found at the press (with a
  // grip), else moves the window when movable, else refuses.
  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override;
  // Code 0 of the close button closes the window, code 0 of the toggle
  // flips the transparent background; the rest goes to the parent.
  void OnEvent(CJWindow* source, int code) override;
  // Its own focused flag.
  bool IsActive() override { return m_Focused; }
  // Keeps the minimum size while it has a grip, then re-places the
  // controls.
  void SetRect(const Rect& rect) override;
  int32_t GetTopInset() override;
  // With a grip, the resize cursor of the edges under the point.
  const CSequence* GetCursor(SPoint point) override;
  // A control leaving the window is forgotten, so a window whose close
  // button, toggle or grip was closed goes on without it.
  void RemoveChild(CJWindow* child) override;

 private:
  void SetUp();
  // The rectangle with its right and bottom edges pushed out to the
  // minimum size while the window has a grip.
  Rect KeepMinimumSize(const Rect& rect) const;
  void PlaceControls();

  CJButton* m_CloseButton = nullptr;
  CJResizeGrip* m_ResizeGrip = nullptr;
  CJToggleButton* m_TransparencyToggle = nullptr;
  bool m_Movable = true;
  int32_t m_MinimumWidth = 10;
  int32_t m_MinimumHeight = 10;
  CFrameWindowPainter* m_Painter = nullptr;
  // Where the current resize left the mouse pointer (screen), so the next
  // step measures its movement from there even after a pointer jump.
  SPoint m_ResizePointer;
};
