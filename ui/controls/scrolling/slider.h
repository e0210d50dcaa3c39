// CJSlider: a horizontal slider with an integer position.
//
// Model
// - Positions run 0 to range - 1; the thumb, one line advance + 1 wide and
//   as high as the slider, moves over the client width less its own width.
//   A slider of range 1 or less keeps its thumb at the left edge.
// - SetPosition stores any position unclamped; every change not asked to be
//   quiet sends the parent event code 1. The user's changes (drag, keys,
//   wheel) are clamped to the range and always notify.
// - A left press anywhere starts a drag: the thumb's centre follows the
//   pointer. Home and End go to the ends, Left and Right move by the step
//   (stopping at the ends), the wheel acts as Right (forward) or Left.
// - A step of 0 at construction becomes (range + 10) / 20, at least 1.
// - Drawn as a sunken track with a two-tone groove and a raised thumb; a
//   disabled or dimmed slider draws with its glyph types and bevel shades
//   at reduced strength, and both come back afterwards.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "ui/window/window.h"

class CJSlider : public CJWindow {
 public:
  // A tab stop with an outline, at position 0; sized by its text
  // ("~CJSlider", never drawn) and the font.
  CJSlider(CJWindow* parent, int32_t range, int32_t step);

  // ---- Position ----
  // Stored unclamped; a change notifies the parent (code 1) unless quiet.
  virtual void SetPosition(int32_t position, bool quiet);
  virtual int32_t GetPosition() { return m_Position; }

  // ---- Overrides of the window ----
  void Draw(COffsetClippedProxyFrame* frame) override;
  bool IsDimmed() override { return m_Dimmed != 0; }
  // The outline around the thumb grown by 1, in parent coordinates.
  void DrawFocusRect(CFrameInterface* frame, const Color* color) override;
  // The left button: the position under the pointer.
  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override;
  bool OnMouseWheel(int notches, SPoint point) override;
  bool OnKey(int key) override;
  // "Can Move X Cursor" over the thumb, "Set X Cursor" elsewhere inside.
  const CSequence* GetCursor(SPoint point) override;

  // ---- State ----
  void SetDimmed(bool on) { m_Dimmed = on ? 1 : 0; }
  int32_t GetRange() const { return m_Range; }
  int32_t GetStep() const { return m_Step; }
  // The thumb in own coordinates.
  Rect GetThumbRect();

 private:
  // Home, End, Left or Right applied to the position; false for other keys.
  bool StepByKey(int key);
  int32_t LineAdvance() const;

  uint8_t m_Dimmed = 0;
  int32_t m_Position = 0;
  int32_t m_Range = 0;
  int32_t m_Step = 1;
};
