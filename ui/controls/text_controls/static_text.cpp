/*
 * Implements a text label that sizes itself to its text, a separator line and a rectangle overlap
 * test. Text, font and wrap changes lead to Layout, which picks one of three forms: wrapped to a
 * width, several lines split at newlines, or a single line. Layout records the choice between the
 * last two in m_MultiLine, and Draw and UpdateToolTip rely on it later, so it has to run after the
 * text changes. The separator works out its own rectangle from the requested size, taking the
 * parent's extent where the request is 0.
 */
#include "ui/controls/text_controls/static_text.h"

#include <algorithm>
#include <cstdint>

#include "graphics/fonts/font.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/skin_catalog.h"
#include "ui/themes/painters.h"

namespace {

// Tooltip placement exactly over the label's text.
constexpr int kToolTipOverText = 1;
constexpr int kAllSides = 15;

}  // namespace

// ---- CJStaticText ----

CJStaticText::CJStaticText(CJWindow* parent, const char* text) : CJWindow(parent, nullptr) {
  // Must come before SetText, which reads the auto-size flag and, through Layout, the wrap width
  // and height limit set here.
  Initialise();
  SetText(CString(text ? text : ""));
}

CJStaticText::CJStaticText(CJWindow* parent, const CString& text) : CJWindow(parent, nullptr) {
  Initialise();
  SetText(text);
}

void CJStaticText::Initialise() {
  m_ToolTipMode = 1;
  m_AutoSize = 1;
  m_WrapWidth = -1;
  m_HeightLimit = -1;
  m_Justification = kJustifyLeft;
  m_Painter = m_Theme->CreateLabelPainter(this);
  const int32_t s = m_BevelSize;
  const int32_t lineAdvance = m_Font ? m_Font->GetLineAdvance() : 0;
  SetSize(GetWidth(), lineAdvance + 2 * s + 2);
}

CJStaticText::~CJStaticText() {
  delete m_Painter;
  m_Painter = nullptr;
}

void CJStaticText::SetText(const CString& text) {
  // An unchanged text is not stored again, but the layout below still runs and refits a label that
  // was made narrower meanwhile.
  if (text.Compare(m_Text) != 0) CJWindow::SetText(text);
  if (m_AutoSize) Layout();
}

void CJStaticText::SetFont(CFont* font) {
  CJWindow::SetFont(font);
  // A single line only grows in Layout, so the old size is cleared first; otherwise a smaller font
  // would keep the larger box.
  SetSize(0, 0);
  Layout();
}

void CJStaticText::SetWrapSize(int32_t wrapWidth, int32_t heightLimit) {
  m_WrapWidth = wrapWidth;
  m_HeightLimit = heightLimit;
  Layout();
}

void CJStaticText::SetToolTip(const char* text, int mode, int placement) {
  m_ToolTipText = CString(text ? text : "");
  m_ToolTipMode = mode;
  m_ToolTipPlacement = placement;
}

// Does not lay out by itself: the size takes up new insets at the next Layout, so set them before
// SetWrapSize.
void CJStaticText::SetLayoutInsets(const int32_t (&insets)[5]) { std::copy(insets, insets + 5, m_Insets); }

// Takes off the border that Layout adds back: a wrap width of 100 with a bevel of 2 leaves 94 for
// the text.
int32_t CJStaticText::LayoutWidth() const { return m_WrapWidth - 2 * m_BevelSize - 2; }

void CJStaticText::Layout() {
  CFont* font = m_Font;
  if (font == nullptr) return;
  const int32_t s = m_BevelSize;
  if (m_WrapWidth != -1) {
    const int32_t width = font->GetLayoutWidth(&m_Text, LayoutWidth(), s, m_Justification, m_Insets[0], m_Insets[1],
                                               m_Insets[2], m_Insets[3], m_Insets[4]);
    const int32_t height = font->GetLayoutHeight(&m_Text, LayoutWidth(), s, m_Justification, m_Insets[0], m_Insets[1],
                                                 m_Insets[2], m_Insets[3], m_Insets[4]);
    SetSize(width + 2 * s + 2, height + 2 * s + 2);
  } else if (m_Text.IsNotEmpty() && m_Text.FindChar('\n') >= 0) {
    m_MultiLine = 1;
    // The division is whole-numbered, so a font height of 14 gives a spacing of 4.
    const int32_t spacing = 2 * (font->GetHeight() / 5);
    SetSize(font->GetMultiLineTextWidth(m_Text) + 2 * s + 2, font->GetTextHeight(m_Text, spacing) + 2 * s + 2);
  } else {
    m_MultiLine = 0;
    const int32_t needed = font->GetCStringWidth(m_Text.IsEmpty() ? "XXX" : m_Text.GetText()) + 2 * s;
    // A single line grows but never shrinks, so labels keep their place in
    // a layout as their text changes.
    if (GetClientWidth() < needed) SetSize(needed, font->GetLineAdvance() + 2 * s + 2);
  }
  // Applies to all three forms; -1 means no limit.
  if (m_HeightLimit != -1 && GetClientHeight() > m_HeightLimit) SetHeight(m_HeightLimit);
}

void CJStaticText::Draw(COffsetClippedProxyFrame* frame) {
  const int32_t s = m_BevelSize;
  CFont* font = m_Font;
  if (font != nullptr && m_WrapWidth != -1) {
    const CFadedGlyphLook faded(!IsEnabledInParent() || IsDimmed());
    // These arguments must match the ones Layout measured with, or the lines would break
    // differently from the size computed for them.
    font->DrawJustifiedText(*frame, s, s + 1, m_Text, LayoutWidth(), s, m_Justification, m_Insets[0], m_Insets[1],
                            m_Insets[2], m_Insets[3], m_Insets[4]);
  } else {
    const int32_t w = GetWidth();
    // x is the point the text is justified against: for a width of 100 and a bevel of 2 it is 2
    // for left, 50 for centre and 97 for right.
    int32_t x = s;
    if (m_Justification == kJustifyCenter) x = w / 2;
    if (m_Justification == kJustifyRight) x = w - s - 1;
    if (m_MultiLine) {
      if (font != nullptr) {
        const CFadedGlyphLook faded(!IsEnabledInParent() || IsDimmed());
        font->DrawMultiLineText(*frame, x, s + 1, m_Text, s, m_Justification, nullptr);
      }
    } else {
      DrawText(frame, x, s + 1, m_Justification);
    }
  }
  CJWindow::Draw(frame);
}

bool CJStaticText::UpdateToolTip(SPoint point) {
  const int32_t textWidth = m_Font ? m_Font->GetCStringWidth(m_Text.GetText()) : 0;
  // Only a single line can count as cut off; its full text then leads the tip, with the label's
  // own tooltip on the next line.
  const bool cutOff = !m_MultiLine && m_WrapWidth == -1 && m_Text.IsNotEmpty() && GetWidth() < textWidth;
  CString tip;
  if (cutOff) tip = m_Text;
  if (m_ToolTipText.IsNotEmpty()) {
    if (tip.IsNotEmpty()) tip.AppendChar('\n');
    tip.Append(m_ToolTipText);
  }
  if (tip.IsEmpty()) return CJWindow::UpdateToolTip(point);

  if (!cutOff && m_ToolTipPlacement != kToolTipOverText) {
    ShowToolTip(m_ToolTipMode, tip.GetText(), -1, -1);
    return true;
  }
  const int32_t s = m_BevelSize;
  const Rect& label = m_AbsoluteRect;
  int32_t x = label.left + s;
  // The tip is placed where the text itself starts. For a label from 100 to 160 and a text 100
  // wide, centring gives 80, left of the label; right justification gives 57 with a bevel of 2,
  // which is raised to 100.
  if (m_Justification == kJustifyCenter) x = (label.left + label.right) / 2 - textWidth / 2;
  if (m_Justification == kJustifyRight) x = std::max(label.right - s - textWidth - 1, label.left);
  ShowToolTip(m_ToolTipMode, tip.GetText(), x, label.top + s + 1);
  return true;
}

bool CJStaticText::WantsAutoAccelerator() {
  // A nested call answers false, which ends the recursion between siblings that ask each other.
  if (m_InAcceleratorQuery) return false;
  CJWindow* next = m_NextSibling;
  if (next == nullptr || !next->IsTabStop()) return false;
  // The sibling's answer may come back here (a label before a label).
  m_InAcceleratorQuery = true;
  const bool fieldWantsOwn = next->WantsAutoAccelerator();
  m_InAcceleratorQuery = false;
  // The label takes an automatic accelerator only on behalf of a following tab stop that does not
  // want one itself.
  return !fieldWantsOwn;
}

// ---- CJSeparator ----

CJSeparator::CJSeparator(CJWindow* parent, int32_t width, int32_t height)
    : CJWindow(parent, nullptr), m_RequestedWidth(width), m_RequestedHeight(height) {
  SetRect(Rect{0, 0, width, height});
}

void CJSeparator::SetRect(const Rect& rect) {
  Rect placed = rect;
  // A requested 0 spans the parent less one pixel on each side: a parent 200 wide gives 1 to 199,
  // whatever rectangle was passed. Otherwise the passed left edge is kept and the requested width
  // replaces the passed one.
  if (m_RequestedWidth == 0) {
    placed.left = 1;
    placed.right = 1 + (m_Parent ? m_Parent->GetWidth() - 2 : 2);
  } else {
    placed.right = placed.left + m_RequestedWidth;
  }
  if (m_RequestedHeight == 0) {
    placed.top = 1;
    placed.bottom = 1 + (m_Parent ? m_Parent->GetHeight() - 2 : 2);
  } else {
    placed.bottom = placed.top + m_RequestedHeight;
  }
  CJWindow::SetRect(placed);
}

void CJSeparator::Draw(COffsetClippedProxyFrame* frame) {
  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  if (w == 1 || h == 1) {
    // With one dimension equal to 1, the corner-to-corner line is straight, not diagonal.
    frame->DrawLine(0, 0, w - 1, h - 1, &m_FocusColor);
  } else {
    DrawBevelBorder(m_Font, frame, Rect{0, 0, w, h}, false, kAllSides, false);
  }
  CJWindow::Draw(frame);
}

// ---- Rectangles ----

bool RectsOverlap(const Rect& a, const Rect& b) {
  // Right and bottom edges are exclusive: spans 0 to 10 and 10 to 20 only touch and do not
  // overlap, and an empty rectangle overlaps nothing.
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}
