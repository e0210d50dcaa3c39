#include "ui/controls/tab_control.h"

#include <algorithm>

#include "app/input/modifier_keys.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/text/string.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/proxies/proxy_frame.h"

namespace {

// Unselected tabs are drawn a little faded behind the selected one.
constexpr float kUnselectedTabOpacity = 0.8f;

// Bevel sides: bit 0 left, 1 top, 2 right, 3 bottom.
constexpr int kSidesLeftTopRight = 1 | 2 | 4;
constexpr int kSidesLeftRightBottom = 1 | 4 | 8;
constexpr int kSideTop = 2;

void PlaySwitchSound() {
  CPlaySoundMessage sound(CString("UI/Button Switch.wav"));
  BroadcastMessage(sound);
}

Rect Intersection(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

}  // namespace

CJTabControl::CJTabControl(CJWindow* parent) : CJWindow(parent, "~CJTabControl") {
  SetMargin(0);
  SetTabStop(true);
  SetShowTabs(true);
}

CJTabControl::~CJTabControl() = default;

// ---- Pages ----

int CJTabControl::AddPage(CJWindow* page) {
  // The page is in the list before it is placed: growing the control to fit
  // it resizes the pages, this one included.
  m_Pages.push_back(page);
  const int index = GetPageCount() - 1;
  AddChild(page, 5, nullptr, 0, m_TabHeight, kPlacePixels);
  if (index > 0) m_Pages[index - 1]->SetVisible(false, false);
  m_Selected = index;
  if (m_ShowTabs) LayoutTabs();
  EqualizeSizes(GetFirstChild(), GetLastChild(), 0);
  return index;
}

void CJTabControl::SelectPage(int index) { SetSelection(index, true); }

void CJTabControl::SelectPageWindow(CJWindow* page) {
  const int index = IndexOf(page);
  if (index >= 0) SelectPage(index);
}

void CJTabControl::SetSelection(int index, bool quiet) {
  if (index == m_Selected || index < 0 || index >= GetPageCount()) return;
  if (!quiet) PlaySwitchSound();
  CJWindow* shown = m_Pages[index];
  shown->SetVisible(true, false);
  BringChildToFront(shown);
  if (m_Selected >= 0 && m_Selected < GetPageCount()) m_Pages[m_Selected]->SetVisible(false, false);
  m_Selected = index;
}

CJWindow* CJTabControl::FindPage(const char* text) { return FindChildByText(text); }

void CJTabControl::GrowToFitPages() {
  for (CJWindow* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    GrowToFit(child, kPlaceDefault);
}

void CJTabControl::SetShowTabs(bool show) {
  m_ShowTabs = show;
  m_TabHeight = show ? GetFontHeight() + 2 * GetBevelSize() + 2 : 0;
}

CJWindow* CJTabControl::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_Pages[index] : nullptr;
}

Rect CJTabControl::GetTabRect(int index) const {
  return index >= 0 && index < static_cast<int>(m_TabRects.size()) ? m_TabRects[index] : Rect{};
}

int CJTabControl::IndexOf(CJWindow* page) const {
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_Pages[i] == page) return i;
  return -1;
}

// ---- Layout ----

void CJTabControl::LayoutTabs() {
  const int32_t bevel = GetBevelSize();
  const int count = GetPageCount();
  m_TabOverlap = 0;
  m_TabRects.resize(count);
  int32_t x = 0;
  for (int i = 0; i < count; ++i) {
    CFont* font = m_Pages[i]->GetFont();
    const int32_t textWidth = font != nullptr ? font->GetCStringWidth(m_Pages[i]->GetText()) : 0;
    const int32_t width = textWidth + 2 * bevel + 2;
    m_TabRects[i] = Rect{x, 0, x + width, m_TabHeight};
    x += width;
  }
  if (count < 2) return;

  // Too wide: every tab moves left by its share of the excess, so the
  // overlaps are even and the last tab ends exactly at the client width.
  const int32_t available = GetClientWidth();
  const int32_t end = m_TabRects[count - 1].right;
  if (end <= available || available <= 0) return;
  const int32_t excess = end - available;
  m_TabOverlap = excess / (count - 1);
  for (int i = 1; i < count; ++i) m_TabRects[i].Offset(-(i * excess) / (count - 1), 0);
}

void CJTabControl::SetRect(const Rect& rect) {
  CJWindow::SetRect(rect);
  if (m_Pages.empty()) return;
  if (m_ShowTabs) LayoutTabs();
  const int32_t width = GetClientWidth();
  const int32_t height = GetClientHeight() - m_TabHeight;
  for (CJWindow* page : m_Pages) page->SetSize(width, height);
}

void CJTabControl::RemoveChild(CJWindow* child) {
  const int index = IndexOf(child);
  CJWindow::RemoveChild(child);
  if (index < 0) return;
  m_Pages.erase(m_Pages.begin() + index);
  if (index < m_Selected) {
    --m_Selected;
  } else if (index == m_Selected) {
    // The shown page went: show its successor, or the new last page.
    m_Selected = -1;
    if (!m_Pages.empty()) SetSelection(std::min(index, GetPageCount() - 1), true);
    if (m_Selected < 0) m_Selected = 0;
  }
  if (m_ShowTabs) LayoutTabs();
}

// ---- Drawing ----

void CJTabControl::Draw(COffsetClippedProxyFrame* frame) {
  const int count = GetPageCount();
  if (m_ShowTabs && count > 0) {
    const int32_t bevel = GetBevelSize();
    BlitType* mask = GetBlitTypeList().GetValue(kBlitTypeTransparentMask);
    const float savedOpacity = mask != nullptr ? mask->GetOpacity() : 1.0f;
    Rect savedClip;
    frame->GetClipRect(&savedClip);

    for (int i = 0; i < count && i < static_cast<int>(m_TabRects.size()); ++i) {
      const bool selected = i == m_Selected;
      Rect tab = m_TabRects[i];
      int32_t indent = bevel;
      if (!selected) {
        tab.top += 1;
        indent = std::max(bevel - m_TabOverlap, 0);
        if (mask != nullptr) mask->SetOpacity(kUnselectedTabOpacity);
      }
      // Later tabs cover earlier ones and the selected tab covers both its
      // neighbours: an unselected tab ends where the next begins, and the
      // tab after the selected one begins where the selected one ends.
      Rect clip = tab;
      if (!selected && i + 1 < count) clip.right = std::min(clip.right, m_TabRects[i + 1].left);
      if (i == m_Selected + 1 && m_Selected >= 0) clip.left = std::max(clip.left, m_TabRects[m_Selected].right);
      clip = Intersection(clip, savedClip);
      if (!clip.IsEmpty()) {
        frame->SetClipRect(&clip);
        DrawBevelBorder(GetFont(), frame, tab, true, kSidesLeftTopRight, selected);
        m_Pages[i]->DrawText(frame, tab.left + indent + 1, tab.top + bevel + 1, kJustifyLeft);
      }
      frame->SetClipRect(&savedClip);
      if (mask != nullptr) mask->SetOpacity(savedOpacity);
    }
  }

  CJWindow::Draw(frame);

  if (m_ShowTabs) {
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    DrawBevelBorder(GetFont(), frame, Rect{0, m_TabHeight, width, height}, true, kSidesLeftRightBottom, true);
    // The top edge leaves a gap under the selected tab, which opens into
    // its page.
    const Rect selected = GetTabRect(m_Selected);
    if (m_Selected != 0 && selected.left > 0)
      DrawBevelBorder(GetFont(), frame, Rect{0, m_TabHeight, selected.left, height}, true, kSideTop, true);
    DrawBevelBorder(GetFont(), frame, Rect{selected.right, m_TabHeight, width, height}, true, kSideTop, true);
  }
}

// ---- Input ----

bool CJTabControl::OnMouseDown(int button, SPoint point) {
  const int32_t x = point.x - GetAbsoluteRect().left + GetScrollX();
  const int32_t y = point.y - GetAbsoluteRect().top + GetScrollY();
  if (m_ShowTabs && button == 0 && y < m_TabHeight) {
    // From the last tab back, so that where two overlap the later one,
    // which is drawn on top, wins.
    for (int i = static_cast<int>(m_TabRects.size()) - 1; i >= 0; --i) {
      if (m_TabRects[i].Contains(x, y)) {
        SetSelection(i, false);
        break;
      }
    }
    return true;
  }
  return CJWindow::OnMouseDown(button, point);
}

bool CJTabControl::OnKey(int key) {
  const int count = GetPageCount();
  if (m_ShowTabs && key == windowkeys::kTab && count > 0 && modifierkeys::CtrlHeld()) {
    const bool backward = modifierkeys::ShiftHeld();
    const int index = backward ? (m_Selected + count - 1) % count : (m_Selected + 1) % count;
    SetSelection(index, false);
    return true;
  }
  return CJWindow::OnKey(key);
}
