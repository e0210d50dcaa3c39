// CJScrollBar: the vertical or horizontal scroll bar of the toolkit. Two
// arrow buttons, a track between them and a thumb inside the track show and
// change a float value; the bar may drive the scroll offset of a target
// window. The automatic scroll bars of windows (CJWindow::UpdateScrollBars)
// are bars whose target is their own parent.
//
// Model
// - The value lies within minimum .. maximum (defaults 0 .. 1000, value 0):
//   every change is clamped, first to the maximum, then to the minimum, so
//   a maximum below the minimum leaves the value at the minimum.
// - The arrows step by the line step (default 1), clicks into the track by
//   the page step (default 10), one wheel notch by 12 line steps.
// - Layout: the arrows are squares at both ends (side = the bar's
//   thickness), the track lies between them, the thumb inside the track.
//   The thumb is L x L / (R + L) long (at least 4 pixels) for a track of
//   length L and a range R = maximum - minimum, placed by the value; with a
//   range of 0 or less it covers the whole track. All rectangles are in the
//   bar's own coordinates.
// - Pressed part: 0 none, 1 thumb, 2 first arrow (up or left), 3 second
//   arrow (down or right), 4 track before the thumb, 5 track after it; a
//   left press sets it and its release clears it. While the thumb is
//   pressed, mouse moves drag it.
// - Every change made by the user notifies the parent (event code 1) and
//   scrolls the target: a vertical bar sets the target's vertical offset,
//   a horizontal bar its horizontal offset, to the value truncated; the
//   target keeps the offset within its content. The target is not owned.
// - A bar whose target is its parent docks itself along the parent's right
//   (vertical) or bottom (horizontal) client edge whenever its rectangle is
//   set: it starts where the client area starts (the scroll offset plus the
//   parent's inset), spans the client height or width, and takes the
//   parent's content again whenever that length changes.
// - With auto-hide on, the bar hides itself while the range is below 1.
// - Nothing is reported; a bar without a target only notifies its parent.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/frame/rect.h"
#include "ui/window/window.h"

class CFrameInterface;

// The parts HitTestPart answers and a press keeps.
inline constexpr int kScrollPartNone = 0;
inline constexpr int kScrollPartThumb = 1;
inline constexpr int kScrollPartFirstArrow = 2;
inline constexpr int kScrollPartSecondArrow = 3;
inline constexpr int kScrollPartTrackBefore = 4;
inline constexpr int kScrollPartTrackAfter = 5;

// The event code a bar sends its parent when the user changed the value.
inline constexpr int kScrollBarChangedCode = 1;

class CJScrollBar : public CJWindow {
 public:
  static constexpr int kHorizontal = 0;
  static constexpr int kVertical = 1;

  // ---- Construction ----
  // A bar of the orientation (kVertical or kHorizontal), 15 x 415 or
  // 415 x 15 pixels, laid out; the parent only lends its theme.
  CJScrollBar(CJWindow* parent, int orientation);
  // Leaves its parent's automatic bars when it is one of them.
  ~CJScrollBar() override;

  // ---- Value and range ----
  // Stores the range, lays the thumb out and clamps the value into it.
  void SetRange(float minimum, float maximum);
  // Nothing when the value equals the current one; else stores it clamped,
  // lays the thumb out and, unless quiet, notifies the parent and scrolls
  // the target (also when clamping gave back the current value).
  void SetValue(float value, bool quiet);
  // value = min(value, maximum), then max(value, minimum).
  void ClampValue();
  float GetValue() const { return m_Value; }
  float GetMinimum() const { return m_Minimum; }
  float GetMaximum() const { return m_Maximum; }
  void SetLineStep(float step) { m_LineStep = step; }
  float GetLineStep() const { return m_LineStep; }
  void SetPageStep(float step) { m_PageStep = step; }
  float GetPageStep() const { return m_PageStep; }
  // The window whose scroll offset the bar drives; none = only notify.
  void SetTarget(CJWindow* target) { m_Target = target; }
  CJWindow* GetTarget() const { return m_Target; }
  void SetAutoHide(bool autoHide) { m_AutoHide = autoHide; }
  bool IsVertical() const { return m_Orientation == kVertical; }
  int GetPressedPart() const { return m_PressedPart; }
  // Pixels the thumb moves per unit of value (0 without a range).
  float GetPixelsPerUnit() const { return m_PixelsPerUnit; }
  const Rect& GetTrackRect() const { return m_Track; }
  const Rect& GetFirstArrowRect() const { return m_FirstArrow; }
  const Rect& GetSecondArrowRect() const { return m_SecondArrow; }
  const Rect& GetThumbRect() const { return m_Thumb; }

  // ---- Following a window ----
  // Takes the window's visible length and content length along the bar's
  // axis as page step and range (line step 10), keeping the window's
  // vertical offset within its content, and the window's offset as value.
  void SyncWithTarget(CJWindow* window);

  // ---- Hit tests ----
  // The part under a point in the bar's own coordinates (kScrollPart...).
  int HitTestPart(SPoint point);
  // Cuts the rectangle (in coordinates whose origin is `origin` on screen)
  // so that it no longer reaches onto the bar across the bar's long side;
  // false when they do not overlap or the rectangle cannot be cut.
  bool ExcludeFromRect(Rect* rect, SPoint origin);

  // ---- Drawing and layout ----
  // The track: its background and bevel, darkened and sunk.
  virtual void DrawTrack(CFrameInterface* frame, const Rect& rect, bool raised);
  // An arrow button with its one-character label.
  virtual void DrawArrowButton(CFrameInterface* frame, const Rect& rect, char16_t label, bool raised);
  // The thumb, raised and unlabelled.
  virtual void DrawThumb(CFrameInterface* frame, const Rect& rect);
  // Places the arrows and the track in the bar's size, then the thumb.
  virtual void Layout();
  // Places the thumb for the range and the value; with auto-hide, shows
  // or hides the bar.
  virtual void UpdateThumb();

  // ---- Window overrides ----
  void Draw(COffsetClippedProxyFrame* frame) override;
  bool OnMouseDown(int button, SPoint point) override;
  bool OnMouseUp(int button, SPoint point) override;
  bool OnMouseMove(SPoint point, SPoint delta, const CSequence** cursor) override;
  bool OnMouseWheel(int notches, SPoint point) override;
  // Lays the bar out again and, when its target is its parent, docks it.
  void SetRect(const Rect& rect) override;
  void SetSize(int32_t width, int32_t height) override;
  const CSequence* GetCursor(SPoint point) override;

 private:
  // Adds `delta` to the value; when the clamped result differs, lays the
  // thumb out, notifies the parent and scrolls the target.
  void ChangeValueBy(float delta);
  void ScrollTarget();
  // The common drawing of every part: background, bevel and label.
  void DrawPart(CFrameInterface* frame, const Rect& rect, bool raised, char16_t label);
  // Keeps the bar along its parent's client edge (target = parent).
  void DockInParent();

  Rect m_Track;
  Rect m_FirstArrow;
  Rect m_SecondArrow;
  Rect m_Thumb;
  int32_t m_Orientation = kVertical;
  float m_Minimum = 0.0f;
  float m_Maximum = 1000.0f;
  float m_Value = 0.0f;
  float m_LineStep = 1.0f;
  float m_PageStep = 10.0f;
  float m_PixelsPerUnit = 0.0f;
  int32_t m_PressedPart = kScrollPartNone;
  CJWindow* m_Target = nullptr;
  bool m_AutoHide = false;
};
