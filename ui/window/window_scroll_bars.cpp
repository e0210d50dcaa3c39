// The automatic scroll bars of the window base: which bars a window's size
// and content call for, where they sit and what range they show.
#include <cstdint>

#include "ui/controls/scrolling/scroll_bar.h"
#include "ui/window/window.h"

namespace {

// Flags of the bars' AddChild: their parent never grows to fit them.
constexpr int kBarAddFlags = kPlaceNoGrow | kPlaceGrowNoMargin;

// A bar is kept from windows too small to hold it with its arrows: the
// smallest width across it and length along it, without and with the
// other bar.
constexpr int32_t kMinimumAcross = kScrollBarSize;
constexpr int32_t kMinimumAlong = 3 * kScrollBarSize;

}  // namespace

void CJWindow::DetachScrollBar(CJWindow* bar) {
  if (m_Scroll == nullptr || bar == nullptr) return;
  if (m_Scroll->verticalBar == bar) m_Scroll->verticalBar = nullptr;
  if (m_Scroll->horizontalBar == bar) m_Scroll->horizontalBar = nullptr;
}

void CJWindow::UpdateScrollBars() {
  // Bars exist only while they are automatic; without the flag moving an
  // offset below could drop the record out from under this routine.
  if (m_Scroll == nullptr || !m_Scroll->automaticBars) return;
  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  const int32_t vw = m_Scroll->virtualWidth;
  const int32_t vh = m_Scroll->virtualHeight;

  // A vertical bar is also needed when the content only fits the height
  // until a horizontal bar takes its 15 pixels.
  const bool needVertical = h < vh || (h < vh + kScrollBarSize && w < vw);
  const bool needHorizontal = w < vw + (needVertical ? kScrollBarSize : 0);
  const bool showVertical = needVertical && w > kMinimumAcross * (needHorizontal ? 2 : 1) &&
                            h > kMinimumAlong + (needHorizontal ? kScrollBarSize : 0);
  const bool showHorizontal = needHorizontal && h > kMinimumAcross * (needVertical ? 2 : 1) &&
                              w > kMinimumAlong + (needVertical ? kScrollBarSize : 0);

  // The record is read anew after every call below: making, attaching or
  // deleting a bar and moving the offset all lay the window out again,
  // which comes back here.
  if (!showVertical && m_Scroll->verticalBar != nullptr) {
    delete m_Scroll->verticalBar;
    m_Scroll->verticalBar = nullptr;
    SetScrollY(0);
  }
  if (!showHorizontal && m_Scroll->horizontalBar != nullptr) {
    delete m_Scroll->horizontalBar;
    m_Scroll->horizontalBar = nullptr;
    SetScrollX(0);
  }
  // New bars are made and linked first and attached after, so each takes
  // its page and range from the client area that both bars leave.
  CJScrollBar* newBars[2] = {};
  if (showVertical && m_Scroll->verticalBar == nullptr) {
    newBars[0] = new CJScrollBar(this, CJScrollBar::kVertical);
    m_Scroll->verticalBar = newBars[0];
  }
  if (showHorizontal && m_Scroll->horizontalBar == nullptr) {
    newBars[1] = new CJScrollBar(this, CJScrollBar::kHorizontal);
    m_Scroll->horizontalBar = newBars[1];
  }
  for (CJScrollBar* bar : newBars)
    if (bar != nullptr) AddChild(bar, 0, nullptr, 0, 0, kBarAddFlags);
  for (CJScrollBar* bar : newBars) {
    if (bar == nullptr) continue;
    bar->SetTarget(this);
    bar->SyncWithTarget(this);
  }

  const bool hasVertical = m_Scroll->verticalBar != nullptr;
  const bool hasHorizontal = m_Scroll->horizontalBar != nullptr;
  const int32_t sx = m_Scroll->x;
  const int32_t sy = m_Scroll->y;
  if (hasVertical) {
    const Rect rect{sx + w - kScrollBarSize, sy + GetTopInset(), sx + w, sy + h - (hasHorizontal ? kScrollBarSize : 0)};
    if (m_Scroll->verticalBar->GetRect() != rect) m_Scroll->verticalBar->SetRect(rect);
  }
  if (m_Scroll->horizontalBar != nullptr) {
    const Rect rect{sx + GetLeftInset(), sy + h - kScrollBarSize, sx + w - (hasVertical ? kScrollBarSize : 0), sy + h};
    if (m_Scroll->horizontalBar->GetRect() != rect) m_Scroll->horizontalBar->SetRect(rect);
  }

  // The range is the part of the content that does not fit beside the
  // other bar; the value is the window's offset. An offset past the new
  // range (the window grew, the content shrank) is clamped by the bar,
  // which then scrolls the window back within its content.
  if (auto* bar = static_cast<CJScrollBar*>(m_Scroll->verticalBar)) {
    const int32_t hidden = vh + GetTopInset() + (m_Scroll->horizontalBar ? kScrollBarSize : 0) - h;
    bar->SetRange(bar->GetMinimum(), static_cast<float>(hidden));
    bar->SetValue(static_cast<float>(m_Scroll->y), false);
  }
  if (auto* bar = static_cast<CJScrollBar*>(m_Scroll->horizontalBar)) {
    const int32_t hidden = vw + GetLeftInset() + (m_Scroll->verticalBar ? kScrollBarSize : 0) - w;
    bar->SetRange(bar->GetMinimum(), static_cast<float>(hidden));
    bar->SetValue(static_cast<float>(m_Scroll->x), false);
  }
}
