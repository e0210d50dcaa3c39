// Passive controls: the text label CJStaticText and the separator line
// CJSeparator.
//
// Model
// - A label holds one line, several lines at "\n", or a text word-wrapped to
//   a width. With auto-size on (the default) every new text lays it out: a
//   wrapped or multi-line label takes the size of its text plus the bevel,
//   a single-line label grows to its text but never shrinks (SetFont
//   shrinks it, by laying out from size 0). A height limit caps the height
//   after a layout.
// - The label draws its own text (justified 0 left, 1 centre, 2 right; the
//   window's text drawing for one line, with its accelerator underline and
//   faded look); its theme's label painter only exists.
// - A label cut off by its width shows its whole text as a tooltip placed
//   exactly over the text, followed by its own tooltip text on a line of
//   its own.
// - A label before a tab stop that takes no automatic accelerator itself
//   asks for one, so its letter reaches that field.
// - A separator is a line when it is one pixel thin, else a soft sunken
//   bevel. A requested width or height of 0 stretches it to the parent's
//   width or height less 2, at 1 from its edge, on every SetRect.
// - Nothing is reported.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "ui/window/window.h"

class CLabelPainter;

class CJStaticText : public CJWindow {
 public:
  // One line advance + 2 x bevel + 2 high, then the text set (laid out).
  CJStaticText(CJWindow* parent, const char* text);
  CJStaticText(CJWindow* parent, const CString& text);
  // Deletes the painter.
  ~CJStaticText() override;

  // ---- Operations of the label ----
  // 0 left, 1 centre, 2 right.
  virtual void SetTextJustification(int justification) { m_Justification = justification; }
  // The window's SetText without a new layout.
  virtual void SetTextOnly(const CString& text) { CJWindow::SetText(text); }
  // The window's SetFont without a new layout.
  virtual void SetFontOnly(CFont* font) { CJWindow::SetFont(font); }

  // ---- Overrides of the window ----
  // The text (see Model), then the children.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // A different text is stored; with auto-size on the label is laid out.
  void SetText(const CString& text) override;
  // Size 0 by 0, then laid out again, so the label may shrink.
  void SetFont(CFont* font) override;
  bool UpdateToolTip(SPoint point) override;
  // True when the next sibling is a tab stop that wants no accelerator of
  // its own; false when asked again from inside the question.
  bool WantsAutoAccelerator() override;

  // ---- Setup ----
  // Wrap width in pixels including the border (-1 none) and height limit
  // (-1 none); lays the text out again.
  void SetWrapSize(int32_t wrapWidth, int32_t heightLimit);
  // Extra tooltip text, its display mode, and placement 1 = exactly over
  // the label's text.
  void SetToolTip(const char* text, int mode, int placement);
  void SetAutoSize(bool on) { m_AutoSize = on; }
  // Passed to the font's word wrapping unchanged: first line's left and
  // right margins, the following lines' justification, left and right
  // margins.
  void SetLayoutInsets(const int32_t (&insets)[5]);

  bool IsMultiLine() const { return m_MultiLine != 0; }
  int GetTextJustification() const { return m_Justification; }
  CLabelPainter* GetPainter() const { return m_Painter; }

 private:
  void Initialise();
  // Sizes the label to its text (see Model).
  void Layout();
  // The wrap width less the border, the width the font lays out for.
  int32_t LayoutWidth() const;

  CString m_ToolTipText;
  int32_t m_ToolTipMode = 1;
  int32_t m_ToolTipPlacement = 0;
  uint8_t m_MultiLine = 0;
  uint8_t m_AutoSize = 1;
  int32_t m_WrapWidth = -1;
  int32_t m_HeightLimit = -1;
  int32_t m_Justification = 0;
  int32_t m_Insets[5] = {};
  CLabelPainter* m_Painter = nullptr;
  bool m_InAcceleratorQuery = false;
};

class CJSeparator : public CJWindow {
 public:
  // Both non-zero: at (0, 0) with that size; a 0 stretches (see Model).
  CJSeparator(CJWindow* parent, int32_t width, int32_t height);

  void Draw(COffsetClippedProxyFrame* frame) override;
  // The rectangle with the stretch rule applied.
  void SetRect(const Rect& rect) override;

 private:
  int32_t m_RequestedWidth;
  int32_t m_RequestedHeight;
};

// Whether the rectangles share at least one pixel.
bool RectsOverlap(const Rect& a, const Rect& b);
