#include "ui/controls/list_boxes/combo_box.h"

#include <algorithm>

#include "blit/wrap/tile_blit_type.h"
#include "foundation/lists/virtual_array.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/controls/button.h"
#include "ui/controls/scrolling/scroll_bar.h"

namespace {

const char kWindowName[] = "~CJComboBox";
// A source whose collection holds fewer items opens completely, so its
// drop-down needs no room for folders opening later.
constexpr uint32_t kSmallCollection = 15;
// The drop-down's maximum width, in fifths of the font height: as wide as
// its content.
constexpr int32_t kUnlimitedWidth = 999999;

}  // namespace

// ---- CJComboBox ----

CJComboBox::CJComboBox(CJWindow* parent, CVirtualArray* collection, int32_t maximumWidth, CItemFilter* filter,
                       bool openOnClick)
    : CJWindow(parent, kWindowName), m_OpenOnClick(openOnClick) {
  m_MaximumWidth = maximumWidth * (GetFontHeight() / 5);
  m_Filter = filter;
  Construct(true, collection, nullptr);
}

CJComboBox::CJComboBox(CJWindow* parent, CListTreeSource* source, int32_t maximumWidth, CItemFilter* filter,
                       bool openOnClick)
    : CJWindow(parent, kWindowName), m_OpenOnClick(openOnClick) {
  m_MaximumWidth = maximumWidth * (GetFontHeight() / 5);
  m_Filter = filter;
  Construct(false, nullptr, source);
}

CJComboBox::~CJComboBox() { DeleteDropDown(); }

void CJComboBox::Construct(bool overCollection, CVirtualArray* collection, CListTreeSource* source) {
  SetMargin(0);
  SetTabStop(true);
  SetOutlined(true);

  CJButton* button = CreateArrowButton();
  button->SetTabStop(false);
  button->SetOutlined(false);

  // The display list's limit is given in fifths of the font height as well;
  // without a font a fifth counts as one pixel.
  const int32_t unit = std::max(1, GetFontHeight() / 5);
  const int32_t displayMaximum = std::max(0, m_MaximumWidth - button->GetWidth()) / unit;
  CJListBox* display = overCollection ? new CJListBox(this, collection, m_Filter, displayMaximum, 1)
                                      : new CJListBox(this, source, m_Filter, displayMaximum, 1);
  display->SetTabStop(false);
  display->SetOutlined(false);
  display->SetEditDisplay(!m_OpenOnClick);
  display->SetFlatDisplay(true);

  // The layout in SetRect waits until both parts are linked.
  m_Display = display;
  m_ArrowButton = button;
  AddChild(display, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  AddChild(button, 13, display, -1, 0, 0);

  const int32_t u = GetFontHeight() / 5;
  display->SetWidth(std::min(display->GetContentWidth(), display->GetMaximumWidth()) + 2 * u + 3);
  button->Place(13, display, -1, 0, 0);
  CJWindow::BringChildToFront(display);
}

CJButton* CJComboBox::CreateArrowButton() {
  CString arrow;
  arrow.AssignWide(u"\u25BC");
  return new CJButton(this, arrow);
}

// ---- Content and selection ----

void CJComboBox::SetModel(CVirtualArray* collection, CItemFilter* filter) {
  m_Filter = filter;
  m_Display->SetModel(collection, filter);
  // The display list's old source is gone: the drop-down must not read it.
  if (m_DropDown != nullptr) m_DropDown->Rebuild(m_Display->GetSource(), filter, false);
}

CListTreeSource* CJComboBox::GetModel() const { return m_Display->GetSource(); }

void CJComboBox::SelectItem(ListElement id, bool silent) { m_Display->SelectItem(id, silent); }

ListElement CJComboBox::GetSelectedId() { return m_Display->GetSelectedId(); }

CString& CJComboBox::GetSelectedText(CString& out) { return m_Display->GetSelectedText(out); }

void CJComboBox::Rebuild() { m_Display->Rebuild(m_Display->GetSource(), m_Filter, false); }

void CJComboBox::SetSortFlag(int32_t sort) {
  m_SortFlag = sort;
  m_Display->SetSortFlag(sort);
  if (m_DropDown != nullptr) m_DropDown->SetSortFlag(sort);
}

// ---- The drop-down ----

void CJComboBox::OpenDropDown() {
  // Without a tree the drop-down would become the combo's own child.
  if (m_DropDown != nullptr || m_Parent == nullptr) return;
  m_IdAtOpening = m_Display->GetSelectedId();
  CListTreeSource* source = m_Display->GetSource();
  CJComboDropList* dropDown = new CJComboDropList(this, source, m_Filter);
  m_DropDown = dropDown;
  dropDown->SetSortFlag(m_SortFlag);
  dropDown->Rebuild(source, m_Filter, false);
  if (m_IdAtOpening != kNoListElement) {
    dropDown->SelectItem(m_IdAtOpening, true);
    // Revealing may have opened folders.
    if (dropDown->IsTreeMode()) dropDown->FitWidth();
  }
  dropDown->CentreSelection();
}

void CJComboBox::ForgetDropDown(CJComboDropList* dropDown) {
  if (m_DropDown == dropDown) m_DropDown = nullptr;
}

void CJComboBox::DeleteDropDown() {
  CJComboDropList* dropDown = m_DropDown;
  if (dropDown == nullptr) return;
  m_DropDown = nullptr;
  dropDown->m_Combo = nullptr;
  delete dropDown;
}

void CJComboBox::CancelDropDown() {
  DeleteDropDown();
  // kNoListElement clears: a combo that showed nothing shows nothing again.
  m_Display->SelectItem(m_IdAtOpening, false);
  TakeFocus();
}

void CJComboBox::PickFromDropDown() {
  const ListElement picked = m_DropDown != nullptr ? m_DropDown->GetSelectedId() : kNoListElement;
  DeleteDropDown();
  // Normally already shown; a pick of the row selected at opening sent no
  // change on the way.
  if (picked != kNoListElement) m_Display->SelectItem(picked, false);
  TakeFocus();
  Notify(kPickedEvent);
}

void CJComboBox::TakeFocus() {
  if (m_Parent != nullptr) m_Parent->BringChildToFront(this);
}

// ---- CJWindow ----

void CJComboBox::SetText(const CString& text) {
  if (m_Display != nullptr) {
    m_Display->SetText(text);
  } else {
    CJWindow::SetText(text);
  }
}

const char* CJComboBox::GetText() { return m_Display != nullptr ? m_Display->GetText() : CJWindow::GetText(); }

CString CJComboBox::GetTextString() {
  return m_Display != nullptr ? m_Display->GetTextString() : CJWindow::GetTextString();
}

void CJComboBox::SetRect(const Rect& rect) {
  CJWindow::SetRect(rect);
  if (m_Display == nullptr || m_ArrowButton == nullptr) return;
  if (m_Display->GetParent() != this || m_ArrowButton->GetParent() != this) return;
  const int32_t buttonWidth = m_ArrowButton->GetWidth();
  // One pixel of overlap: the list's bevel and the button's share a line.
  const int32_t displayWidth = GetWidth() - buttonWidth + 1;
  if (displayWidth > 4 && displayWidth != m_Display->GetWidth()) {
    const int32_t u = GetFontHeight() / 5;
    m_Display->SetSize(displayWidth, m_Display->GetRowHeight() + 2 * u + 2);
  }
  m_ArrowButton->SetRectXYWH(GetWidth() - buttonWidth, 0, buttonWidth, GetHeight());
}

bool CJComboBox::OnMouseDown(int button, SPoint point) {
  if (m_OpenOnClick && button == 0 && m_Display->IsVisible() &&
      m_Display->GetVisibleRect().Contains(point.x, point.y)) {
    OpenDropDown();
    return true;
  }
  return CJWindow::OnMouseDown(button, point);
}

bool CJComboBox::OnMouseUp(int button, SPoint point) {
  const bool taken = CJWindow::OnMouseUp(button, point);
  if (m_ArrowButton->TakeClicked()) {
    OpenDropDown();
    return true;
  }
  return taken;
}

bool CJComboBox::OnKey(int key) {
  if (m_DropDown == nullptr) {
    switch (key) {
      case windowkeys::kUp:
      case windowkeys::kDown:
        OpenDropDown();
        // Without a drop-down (no tree) the display list steps instead.
        if (m_DropDown == nullptr) break;
        m_DropDown->OnKey(key);
        return true;
      case windowkeys::kF4:
        OpenDropDown();
        return true;
      case windowkeys::kEnter:
        if (!m_EnterNotifies) break;
        Notify(kPickedEvent);
        return true;
      default:
        break;
    }
  } else if (key == windowkeys::kEnter) {
    DeleteDropDown();
    CJWindow::BringChildToFront(m_Display);
    return true;
  }
  return CJWindow::OnKey(key);
}

void CJComboBox::BringChildToFront(CJWindow* child) {
  // Pressing the arrow button must leave the keys with the display list.
  CJWindow::BringChildToFront(m_Display != nullptr && m_Display->GetParent() == this ? m_Display : child);
}

void CJComboBox::OnEvent(CJWindow* source, int code) {
  if (source == nullptr) {
    CJWindow::OnEvent(source, code);
    return;
  }
  if (source == m_ArrowButton) return;
  if (source == m_DropDown) {
    // The display list reports the change as its own.
    m_Display->SelectItem(m_DropDown->GetSelectedId(), false);
    return;
  }
  if (source == m_Display) {
    Notify(code);
    return;
  }
  CJWindow::OnEvent(source, code);
}

// ---- CJComboDropList ----

CJComboDropList::CJComboDropList(CJComboBox* combo, CListTreeSource* source, CItemFilter* filter)
    : CJListBox(combo, source, filter, kUnlimitedWidth, 1), m_Combo(combo) {
  SetTransparent(false);
  SetModal(true);

  uint32_t rows = static_cast<uint32_t>(GetRowCount());
  if (IsTreeMode()) {
    CVirtualArray* list = source != nullptr ? source->GetList() : nullptr;
    // Room for the folders the user opens.
    if (list == nullptr || list->GetCount() >= kSmallCollection) rows += kTreeExtraRows;
  }
  SetVisibleRows(std::min(rows, kMaximumRows));

  CJWindow* top = combo->GetRoot();
  top->AddChild(this, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  const Rect& comboRect = combo->GetAbsoluteRect();
  const Rect& topRect = top->GetAbsoluteRect();
  const int32_t x = comboRect.left - topRect.left;
  int32_t y = comboRect.bottom - topRect.top;
  if (y + GetHeight() > top->GetHeight()) {
    y = comboRect.top - topRect.top - GetHeight();
    if (y < 0) y = top->GetHeight() - GetHeight();
  }
  CJWindow::MoveTo(x, y);
  top->BringChildToFront(this);
}

CJComboDropList::~CJComboDropList() {
  if (m_Combo != nullptr) m_Combo->ForgetDropDown(this);
}

void CJComboDropList::ExpandRow(int row) {
  m_InExpand = true;
  Expand(row);
  m_InExpand = false;
  FitWidth();
}

void CJComboDropList::CentreSelection() {
  const int32_t visible = static_cast<int32_t>(GetVisibleRows());
  const int32_t count = GetRowCount();
  const int32_t first = std::max(0, GetSelectedRow() - visible / 2);
  const int32_t scroll = GetRowHeight() * (count < visible + first ? count - visible : first);
  const int32_t target = std::clamp(scroll, 0, GetMaximumScroll());
  // The list takes a scroll position only from its bar. Without a bar every
  // row shows and the scroll is 0 already.
  CJScrollBar* bar = GetScrollBar();
  if (bar == nullptr) return;
  bar->SetValue(static_cast<float>(target), true);
  CJListBox::OnEvent(bar, kScrollBarChangedCode);
}

int32_t CJComboDropList::MeasureContentWidth() {
  CFont* font = GetFont();
  int32_t width = 0;
  if (font != nullptr) {
    CString text;
    for (int i = 0; i < GetRowCount(); ++i) width = std::max(width, font->GetTextWidth(GetRowText(text, i)));
  }
  if (IsTreeMode()) {
    width += GetIconWidth() + 4 * GetIndent();
    width += width / 2;
  }
  return width;
}

void CJComboDropList::FitWidth() {
  const int32_t u = GetFontHeight() / 5;
  const int32_t bar = GetScrollBar() != nullptr ? GetScrollBar()->GetWidth() : 0;
  SetWidth(std::min(MeasureContentWidth(), GetMaximumWidth()) + 2 * u + 3 + bar);
  CJWindow* parent = GetParent();
  if (parent != nullptr && GetRect().right > parent->GetWidth()) SetX(parent->GetWidth() - GetWidth());
}

void CJComboDropList::Draw(COffsetClippedProxyFrame* frame) {
  if (!IsTransparent()) {
    if (CFrame* texture = GetWindowTexture()) {
      const int32_t width = GetWidth();
      const int32_t height = GetHeight();
      const int32_t scroll = GetScroll();
      // The texture moves with the rows.
      Rect source{0, scroll, width, height + scroll};
      Rect target{0, 0, width, height};
      frame->Blit(*texture, &source, &target, GetTileBlitType());
    }
  }
  DrawList(frame, true);
}

bool CJComboDropList::OnMouseDown(int button, SPoint point) {
  if (m_Combo != nullptr && button == 0 && !GetVisibleRect().Contains(point.x, point.y)) {
    m_Combo->CancelDropDown();
    return true;
  }
  return CJListBox::OnMouseDown(button, point);
}

bool CJComboDropList::OnMouseUp(int button, SPoint point) {
  // Only a press the rows took (the list captured it) picks: a press on the
  // scroll bar does not.
  const bool pressedOnRows = button == 0 && (GetCapturedButtons() & 1) != 0;
  const bool taken = CJListBox::OnMouseUp(button, point);
  if (m_Combo == nullptr || !pressedOnRows || !GetVisibleRect().Contains(point.x, point.y)) return taken;

  const int row = GetSelectedRow();
  if (row < 0) return taken;
  // The row under the pointer, as the list finds it for presses.
  const int32_t offset = GetScroll() + point.y + GetScrollY() - GetFontHeight() / 5 - GetAbsoluteRect().top;
  if (offset < 0 || offset / GetRowHeight() != row) return taken;

  const ListRow& selected = GetRows()[row];
  if (selected.hasChildren) {
    if (selected.expanded) {
      Collapse(row);
      FitWidth();
    } else {
      ExpandRow(row);
    }
    return true;
  }
  m_Combo->PickFromDropDown();
  return true;
}

bool CJComboDropList::OnKey(int key) {
  if (m_Combo == nullptr) return CJListBox::OnKey(key);
  if ((key == windowkeys::kEnter || key == windowkeys::kF4) && GetSelectedRow() >= 0) {
    m_Combo->PickFromDropDown();
    return true;
  }
  if (key == windowkeys::kEscape) {
    m_Combo->CancelDropDown();
    return true;
  }
  const int rowsBefore = GetRowCount();
  m_InExpand = true;
  const bool taken = CJListBox::OnKey(key);
  m_InExpand = false;
  // Tree keys open and close folders.
  if (GetRowCount() != rowsBefore) FitWidth();
  return taken;
}

void CJComboDropList::SetFocus(bool focused) {
  const bool lost = HasFocus() && !focused;
  CJListBox::SetFocus(focused);
  if (lost && !m_InExpand && m_Combo != nullptr) Withdraw();
}

void CJComboDropList::Withdraw() {
  // Deleting here would pull the window out of a sibling walk that is
  // still running (focus moves happen inside BringChildToFront), so it only
  // steps out of the way now.
  SetModal(false);
  SetVisible(false, false);
  m_Combo->ForgetDropDown(this);
  m_Combo = nullptr;
  RequestClose();
}

void CJComboDropList::Notify(int code) {
  if (m_Combo != nullptr) m_Combo->OnEvent(this, code);
}
