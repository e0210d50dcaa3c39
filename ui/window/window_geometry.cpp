// The window base's geometry and scrolling (window.h): the rectangle in
// parent coordinates with the absolute and visible rectangles of the whole
// subtree kept current, the client size, and the scroll record (offset,
// content size, the automatic bars' switch).
#include "graphics/fonts/font.h"
#include "ui/window/window.h"

// ---- Geometry ----

void CJWindow::SetRect(const Rect& rect) {
  // A caller may pass m_Rect itself to recompute the derived rectangles without moving the window;
  // the scroll setters and the child loop below do so.
  m_Rect = rect;
  // A zero extent means none is set on that axis, so the client size falls back to the window's
  // own size.
  m_ClientWidth = (m_Scroll != nullptr && m_Scroll->virtualWidth != 0) ? m_Scroll->virtualWidth : rect.Width();
  m_ClientHeight = (m_Scroll != nullptr && m_Scroll->virtualHeight != 0) ? m_Scroll->virtualHeight : rect.Height();
  if (m_Parent == nullptr) {
    m_AbsoluteRect = rect;
    m_VisibleRect = rect;
  } else {
    m_AbsoluteRect = rect;
    // Parent coordinates become absolute ones less the parent's scroll: a left of 50 under a
    // parent at 100 scrolled by 30 gives 120.
    m_AbsoluteRect.Offset(m_Parent->m_AbsoluteRect.left - m_Parent->GetScrollX(),
                          m_Parent->m_AbsoluteRect.top - m_Parent->GetScrollY());
    m_VisibleRect = m_AbsoluteRect;
    // Clipping uses the parent's already clipped rectangle, so the parent must be current before
    // its children.
    if (!IntersectRect(&m_Parent->m_VisibleRect, &m_VisibleRect) || m_VisibleRect.IsEmpty()) m_VisibleRect = Rect{};
  }
  m_VisibleClientRect = m_VisibleRect;
  // Converts back to the window's own scrolled coordinates: visible left 120, absolute left 100
  // and scroll 30 give 50.
  m_VisibleClientRect.Offset(GetScrollX() - m_AbsoluteRect.left, GetScrollY() - m_AbsoluteRect.top);
  // The bars are placed before the children follow, so they follow too.
  if (m_Scroll != nullptr && m_Scroll->automaticBars) UpdateScrollBars();
  for (CJWindow* child = m_FirstChild; child != nullptr; child = child->m_NextSibling) child->SetRect(child->m_Rect);
}

void CJWindow::SetSize(int32_t width, int32_t height) {
  SetRect(Rect{m_Rect.left, m_Rect.top, m_Rect.left + width, m_Rect.top + height});
}

void CJWindow::MoveTo(int32_t x, int32_t y) { SetRect(Rect{x, y, x + m_Rect.Width(), y + m_Rect.Height()}); }

void CJWindow::SetRectXYWH(int32_t x, int32_t y, int32_t width, int32_t height) {
  SetRect(Rect{x, y, x + width, y + height});
}

// Unlike m_ClientWidth, this ignores the virtual width. A bar takes its space as soon as it
// exists, even when hidden.
int32_t CJWindow::GetClientWidth() {
  const bool verticalBar = m_Scroll != nullptr && m_Scroll->verticalBar != nullptr;
  return m_Rect.Width() - (verticalBar ? kScrollBarSize : 0) - GetLeftInset();
}

int32_t CJWindow::GetClientHeight() {
  const bool horizontalBar = m_Scroll != nullptr && m_Scroll->horizontalBar != nullptr;
  return m_Rect.Height() - (horizontalBar ? kScrollBarSize : 0) - GetTopInset();
}

// Without a font this is 0, so Place turns font-unit offsets into 0 as well.
int32_t CJWindow::GetFontHeight() const { return m_Font != nullptr ? m_Font->GetHeight() : 0; }

// ---- Scrolling ----

CJWindow::ScrollRecord* CJWindow::GetScrollRecord() {
  if (m_Scroll == nullptr) m_Scroll = new ScrollRecord();
  return m_Scroll;
}

// Frees the record once it holds nothing but defaults. Pointers taken from GetScrollRecord may
// dangle after this call.
void CJWindow::DropEmptyScrollRecord() {
  const ScrollRecord* r = m_Scroll;
  if (r != nullptr && r->x == 0 && r->y == 0 && r->virtualWidth == 0 && r->virtualHeight == 0 && !r->automaticBars &&
      r->verticalBar == nullptr && r->horizontalBar == nullptr) {
    delete m_Scroll;
    m_Scroll = nullptr;
  }
}

void CJWindow::SetScrollExtent(int32_t width, int32_t height) {
  if (m_Scroll == nullptr && width == 0 && height == 0) return;
  ScrollRecord* record = GetScrollRecord();
  // Compared before the new values are stored, and kept in a local because the record may be freed
  // before the test.
  const bool changed = record->virtualWidth != width || record->virtualHeight != height;
  record->virtualWidth = width;
  record->virtualHeight = height;
  DropEmptyScrollRecord();
  if (changed) SetRect(m_Rect);
}

void CJWindow::SetScrollPosition(int32_t x, int32_t y) {
  ScrollRecord* record = GetScrollRecord();
  // With content 500 wide and a client width of 200, x = 400 becomes 300. Without an extent there
  // is no upper limit.
  if (record->virtualWidth != 0 && x + GetClientWidth() > record->virtualWidth)
    x = record->virtualWidth - GetClientWidth();
  if (record->virtualHeight != 0 && y + GetClientHeight() > record->virtualHeight)
    y = record->virtualHeight - GetClientHeight();
  // Comes after the upper limit, since content smaller than the client area makes that limit
  // negative.
  record->x = std::max(x, 0);
  record->y = std::max(y, 0);
  DropEmptyScrollRecord();
  SetRect(m_Rect);
}

void CJWindow::EnableScrollBars(bool on) {
  if (m_Scroll == nullptr && !on) return;
  // Switching on only sets the flag; UpdateScrollBars runs at the next SetRect.
  GetScrollRecord()->automaticBars = on;
  if (!on) {
    // A bar leaves the record as it is deleted (DetachScrollBar); the
    // record itself stays until both are gone.
    delete m_Scroll->verticalBar;
    delete m_Scroll->horizontalBar;
    m_Scroll->verticalBar = nullptr;
    m_Scroll->horizontalBar = nullptr;
  }
  DropEmptyScrollRecord();
}

void CJWindow::SetScrollX(int32_t x) {
  // An unchanged offset skips the layout of the whole subtree.
  if (x != GetScrollX()) SetScrollPosition(x, GetScrollY());
}

void CJWindow::SetScrollY(int32_t y) {
  if (y != GetScrollY()) SetScrollPosition(GetScrollX(), y);
}
