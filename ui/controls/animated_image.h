// CJAnimatedImage: a window that plays a sequence in a loop, and
// CJSkinnedWindow: a plain window themed by a skin of the skin catalogue.
//
// Model
// - The animated image takes no input (it is disabled). Its position, in
//   frames, advances by the elapsed time times the sequence's frame rate
//   (frames per second over its use-every step) and wraps by the frame
//   count; the frame shown is the position rounded to the nearest frame, a
//   half to the even one. It is as large as the right and bottom edges of
//   the sequence's bounds and draws the frame at (0, 0) through the
//   sequence's blit type. Its children are neither updated nor drawn.
// - A sequence without frames keeps the position at 0 and draws nothing.
//   The sequence is not owned and must outlive the window.
// - The skinned window takes skin number n of the skin catalogue as its
//   theme; a number the catalogue does not hold leaves the default theme.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "ui/window/window.h"

class CJAnimatedImage : public CJWindow {
 public:
  CJAnimatedImage(CJWindow* parent, CSequence* sequence, const char* text);

  // Advances and wraps the position; honours a requested close.
  void Update(float seconds) override;
  // The frame at the rounded position, when the sequence has it.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // The tooltip text in mode 1 under the pointer; without one the parent's
  // answer.
  bool UpdateToolTip(SPoint point) override;

  void SetToolTip(const char* text) { m_ToolTipText = CString(text ? text : ""); }
  float GetPosition() const { return m_Position; }
  // The frame index the next draw shows.
  int32_t GetShownFrame() const;

 private:
  CSequence* m_Sequence;
  float m_Position = 0.0f;
  float m_Speed = 0.0f;
  CString m_ToolTipText;
};

class CJSkinnedWindow : public CJWindow {
 public:
  explicit CJSkinnedWindow(int32_t skin);
};
