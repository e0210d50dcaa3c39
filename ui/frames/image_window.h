// CWindowedBrowsableImage: a window that shows one asset preview (a frame,
// a playing sequence, any catalog item whose catalog makes previews) and
// shows a caption as its tooltip.
//
// Model
// - The window owns its preview: SetPreview deletes the one it replaces and
//   the destructor deletes the last. Without a preview nothing is drawn.
// - Taking a preview sizes the window to it: the window becomes the
//   preview's bounds and the reference point (the point the preview is
//   drawn at) the bounds' origin, so the whole preview fits exactly. A
//   preview that knows no size (bounds right or bottom below -9998, or left
//   untouched by GetBounds) gets a 300 x 300 window with the reference point
//   in its middle.
// - The reference point in window coordinates: the fixed position when one
//   is set; otherwise, on each axis, half the room the window has beyond the
//   bounds when centring on that axis (halved toward zero), plus the offset.
//   Both axes centre when the window is built.
// - The background colour is transparent black when built: nothing is
//   filled behind the preview until a caller gives the colour an alpha.
// - Drawing leaves the blit types "Normal" and "Transparent Mask" at full
//   opacity, whatever the preview did to them.
// - A browsable image is a leaf: its children are neither drawn nor updated,
//   and a close request on it is never acted on (its owner closes it).
// - A press goes to the children first, then to the preview (at the point
//   relative to the reference point); a left press neither takes is reported
//   to the parent as event 0 while click notifies is set (it is when built).
//   An empty window reports left presses the same way.
// - With a caption the tooltip over the window is the caption in the
//   caption's tooltip mode; without one the parent answers the tooltip.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "graphics/frame/rect.h"
#include "ui/window/window.h"

class CAssetPreview;
class CVirtualArrayList;

class CWindowedBrowsableImage : public CJWindow {
 public:
  // ---- Construction ----
  // An empty window (see Model).
  explicit CWindowedBrowsableImage(CJWindow* parent);
  // The same, showing the preview that the catalog's preview factory makes
  // of item `index` (called with the catalog's folder tree). A catalog that
  // is not in the registry of lists, has no factory, or whose factory makes
  // nothing leaves the window empty.
  CWindowedBrowsableImage(CJWindow* parent, CVirtualArrayList* catalog, int32_t index);
  // Deletes the preview.
  ~CWindowedBrowsableImage() override;

  // ---- The preview ----
  // Deletes the current preview and takes this one (none: the window stays
  // as it is, empty); sizes the window to it (see Model).
  void SetPreview(CAssetPreview* preview);
  CAssetPreview* GetPreview() const { return m_Preview; }
  // Where the preview is drawn, in window coordinates.
  SPoint GetReferencePoint() const;

  // ---- Placement of the preview ----
  void SetOffset(int32_t x, int32_t y) {
    m_OffsetX = x;
    m_OffsetY = y;
  }
  int32_t GetOffsetX() const { return m_OffsetX; }
  int32_t GetOffsetY() const { return m_OffsetY; }
  void SetCentring(bool horizontally, bool vertically) {
    m_CentreHorizontally = horizontally;
    m_CentreVertically = vertically;
  }
  // Puts the reference point at (x, y) whatever the size and the offset.
  void SetFixedPosition(int32_t x, int32_t y) {
    m_FixedX = x;
    m_FixedY = y;
    m_Fixed = true;
  }
  // Back to the centring and the offset.
  void ClearFixedPosition() { m_Fixed = false; }

  // ---- Caption and presses ----
  // The tooltip text and its tooltip mode (an empty text: no tooltip of its
  // own).
  void SetCaption(const char* text, int mode);
  int GetCaptionMode() const { return m_CaptionMode; }
  // Whether left presses the preview does not take are reported to the
  // parent (event 0).
  void SetClickNotifies(bool notifies) { m_ClickNotifies = notifies; }

  // ---- Overrides of the window ----
  // Advances the preview only.
  void Update(float seconds) override;
  // The background when it has an alpha, then the preview; no children.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // The children, then the preview, then the report to the parent.
  bool OnMouseDown(int button, SPoint point) override;
  // The caption at the mouse, else the parent's answer.
  bool UpdateToolTip(SPoint point) override;

 private:
  CAssetPreview* m_Preview = nullptr;
  Rect m_Bounds;
  int32_t m_OffsetX = 0;
  int32_t m_OffsetY = 0;
  CString m_Caption;
  int m_CaptionMode = 0;
  bool m_CentreVertically = true;
  bool m_CentreHorizontally = true;
  int32_t m_FixedX = 0;
  int32_t m_FixedY = 0;
  bool m_Fixed = false;
  bool m_ClickNotifies = true;
};
