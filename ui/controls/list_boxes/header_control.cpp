/*
 * Keeps a strip of columns laid out, draws it and turns mouse input into width and sort changes.
 * The width functions store a width first and let LayoutColumns derive the left edges from it, so
 * drawing and hit tests read finished positions. OnDrag decides at the press whether the mouse has
 * an edge or a title and keeps that choice in m_ResizingColumn or m_Pressing until the button is
 * released or capture is lost. Outcomes leave in two ways, as an event to the parent and through
 * an optional callback, both sent after the new state is stored.
 */
#include "ui/controls/list_boxes/header_control.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/callback_kinds.h"

namespace {

// Cursor table entries: the edge can be dragged, and is being dragged.
constexpr int kCanResizeCursor = 7;
constexpr int kResizingCursor = 8;
constexpr int kDefaultCursor = 0;

// A press this close to a column's last pixel column grabs its edge.
constexpr int32_t kEdgeReach = 4;

constexpr int kLeftButtonMask = 1;

// Part of the saved key, so changing this text makes widths stored under the old keys unreachable.
const char kWidthKeySuffix[] = " Column Width";

}  // namespace

HeaderColumn::HeaderColumn() = default;
HeaderColumn::~HeaderColumn() = default;

CJHeader::CJHeader(CJWindow* parent) : CJWindow(parent, "~CJHeader") {
  CFont* font = GetFont();
  SetRectXYWH(0, 0, 100, (font != nullptr ? font->GetPointSize() : 0) + 1);
}

CJHeader::~CJHeader() = default;

// ---- Columns ----

int CJHeader::AddColumn(const char* title, int32_t width, CFont* font, int32_t justification, int32_t sortKind,
                        int32_t descending) {
  auto column = std::make_unique<HeaderColumn>();
  // The new column starts where the previous one ends: after a column at 50 that is 80 wide, it
  // starts at 130. The stretch to a total width is not applied here but at the next LayoutColumns.
  if (!m_Columns.empty()) column->left = m_Columns.back()->left + m_Columns.back()->width;
  column->width = width;
  const int32_t headerWidth = GetWidth();
  // A header without width would divide by zero, so the share is then 0. A column of 25 in a
  // header of 100 gets 0.25.
  column->share = headerWidth != 0 ? static_cast<float>(width) / static_cast<float>(headerWidth) : 0.0f;
  column->title = CString(title != nullptr ? title : "");
  column->font = font != nullptr ? font : GetFont();
  column->justification = justification;
  column->sortKind = sortKind;
  column->descending = descending;
  m_Columns.push_back(std::move(column));
  return GetColumnCount() - 1;
}

// With a total of 200 and widths 50, 60 and 90, asking 180 for the first column with the limit
// gives 200 - 4 - 60 = 136. LayoutColumns then puts the last column at 196 with the remaining 4
// pixels. Without the limit the width is stored as given.
void CJHeader::SetColumnWidth(int column, int32_t width, bool limit) {
  if (column < 0 || column >= GetColumnCount()) return;
  if (limit) {
    width = std::max(width, kMinimumColumnWidth);
    const int last = GetColumnCount() - 1;
    if (m_TotalWidth != 0 && last > 0 && column != last) {
      // The others before the last one keep their widths; this column gets
      // what is left of the total beyond 4 pixels for the last one.
      int32_t others = 0;
      for (int i = 0; i < last; ++i)
        if (i != column) others += m_Columns[i]->width;
      width = std::min(width, m_TotalWidth - kMinimumColumnWidth - others);
    }
  }
  m_Columns[column]->width = width;
  // Laid out before anyone is told, so that a listener asking for lefts and widths gets the new
  // ones.
  LayoutColumns();
  Notify(kWidthChangedEvent);
  if (m_ResizeCallback) m_ResizeCallback->Invoke();
}

void CJHeader::LayoutColumns() {
  int32_t left = 0;
  for (auto& column : m_Columns) {
    column->left = left;
    left += column->width;
  }
  if (m_TotalWidth != 0 && !m_Columns.empty()) {
    HeaderColumn& last = *m_Columns.back();
    // The last column may shrink as well as grow here. If it already starts at or beyond the
    // total, it keeps its own width, since the difference would be zero or negative.
    if (last.left < m_TotalWidth) last.width = m_TotalWidth - last.left;
  }
}

// The bounds check shared by the getters below, which turn a null result into 0 or false. The
// columns are held by pointer, so a record stays at its address when more columns are added.
const HeaderColumn* CJHeader::GetColumn(int column) const {
  return column >= 0 && column < GetColumnCount() ? m_Columns[column].get() : nullptr;
}

int32_t CJHeader::GetColumnWidth(int column) const {
  const HeaderColumn* c = GetColumn(column);
  return c != nullptr ? c->width : 0;
}

int32_t CJHeader::GetColumnLeft(int column) const {
  const HeaderColumn* c = GetColumn(column);
  return c != nullptr ? c->left : 0;
}

int32_t CJHeader::GetJustification(int column) const {
  const HeaderColumn* c = GetColumn(column);
  return c != nullptr ? c->justification : 0;
}

bool CJHeader::HasFixedDigits(int column) const {
  const HeaderColumn* c = GetColumn(column);
  return c != nullptr && c->fixedDigits;
}

bool CJHeader::IsNumeric(int column) const {
  const HeaderColumn* c = GetColumn(column);
  return c != nullptr && c->sortKind == 0;
}

int32_t CJHeader::IsDescending(int column) const {
  const HeaderColumn* c = GetColumn(column);
  return c != nullptr ? c->descending : 0;
}

bool CJHeader::IsResizable(int column) const {
  const HeaderColumn* c = GetColumn(column);
  return c != nullptr && c->resizable;
}

void CJHeader::SetColumnFlag(int column, bool resizable) {
  if (column >= 0 && column < GetColumnCount()) m_Columns[column]->resizable = resizable;
}

void CJHeader::SetFixedDigits(int column, bool fixed) {
  if (column >= 0 && column < GetColumnCount()) m_Columns[column]->fixedDigits = fixed;
}

void CJHeader::SetColumnImage(int column, CFrame* image) {
  if (column >= 0 && column < GetColumnCount()) {
    m_Columns[column]->image.reset(image);
  } else {
    // Ownership passes with the call even for a bad index, so the image is deleted here rather
    // than leaked.
    delete image;
  }
}

void CJHeader::SetSortCallback(CCallback* callback) {
  // Setting the callback already held must do nothing: the reset below would delete the very
  // object being passed in.
  if (callback == m_SortCallback.get()) return;
  // Emptying the pointer first means the old callback is destroyed before the new one is stored.
  m_SortCallback.reset();
  m_SortCallback.reset(callback);
}

void CJHeader::SetResizeCallback(CCallback* callback) {
  if (callback == m_ResizeCallback.get()) return;
  m_ResizeCallback.reset();
  m_ResizeCallback.reset(callback);
}

// ---- Saved widths ----

void CJHeader::SaveColumnWidths() {
  const char* file = GetPlacementFileName();
  const char* section = GetParent() != nullptr ? GetParent()->GetPlacementName() : nullptr;
  if (file == nullptr || section == nullptr) return;
  for (const auto& column : m_Columns) {
    // The key is built on a copy, so the title itself stays as it is. A column titled "Name" is
    // stored under "Name Column Width"; columns with equal titles share one key.
    CString key = column->title;
    key.Append(CString(kWidthKeySuffix));
    WriteIniInt(file, section, key.GetText(), column->width);
  }
}

void CJHeader::LoadColumnWidths() {
  const char* file = GetPlacementFileName();
  const char* section = GetParent() != nullptr ? GetParent()->GetPlacementName() : nullptr;
  if (file != nullptr && section != nullptr) {
    for (auto& column : m_Columns) {
      CString key = column->title;
      key.Append(CString(kWidthKeySuffix));
      column->width = ReadRangedInt(file, section, SettingId::kColumnWidth, column->width, key.GetText());
    }
  }
  // Runs even when nothing was read, so the lefts always match the widths afterwards. Loading
  // sends no event and does not run the resize callback.
  LayoutColumns();
}

// ---- Drawing ----

void CJHeader::Draw(COffsetClippedProxyFrame* frame) {
  const int32_t height = GetHeight();
  const int32_t width = GetWidth();
  if (!m_Columns.empty()) {
    CFont* firstFont = m_Columns.front()->font;
    // One text height serves the whole strip, taken from the first column's font. A header 20 high
    // with a font 12 high puts the titles at y 4.
    const int32_t y = (height - (firstFont != nullptr ? firstFont->GetHeight() : 0)) / 2;
    BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
    Rect savedClip;
    frame->GetClipRect(&savedClip);

    for (const auto& column : m_Columns) {
      if (column->image) {
        // Centred with signed halves, so an image larger than its cell
        // overhangs it evenly, and clipped to the column.
        CFrame& image = *column->image;
        const int32_t imageWidth = image.GetWidth();
        const int32_t imageHeight = image.GetHeight();
        // A column at 100 that is 20 wide with an image of 30 gives 100 + (20 - 30) / 2 = 95, so 5
        // pixels hang over on each side before clipping.
        const int32_t x = column->left + (column->width - imageWidth) / 2;
        const int32_t top = (height - imageHeight) / 2;
        Rect clip{std::max(savedClip.left, column->left), savedClip.top,
                  std::min(savedClip.right, column->left + column->width), savedClip.bottom};
        if (!clip.IsEmpty()) {
          frame->SetClipRect(&clip);
          Rect source{0, 0, imageWidth, imageHeight};
          Rect target{x, top, x + imageWidth, top + imageHeight};
          frame->Blit(image, &source, &target, normal);
          // The caller's clip comes back after each column, because the separator line and the
          // next column must not be cut to this one.
          frame->SetClipRect(&savedClip);
        }
      } else if (column->font != nullptr) {
        Rect clip{std::max(savedClip.left, column->left), savedClip.top,
                  std::min(savedClip.right, column->left + column->width), savedClip.bottom};
        if (!clip.IsEmpty()) {
          frame->SetClipRect(&clip);
          // x is the anchor that goes with the justification passed to DrawText: the left margin,
          // the middle of the column or the right margin.
          int32_t x = column->left + m_TextMargin;
          if (column->justification == kJustifyCenter) {
            x = column->left + column->width / 2;
          } else if (column->justification == kJustifyRight) {
            x = column->left + column->width - m_TextMargin;
          }
          column->font->DrawText(*frame, x, y, column->title, column->justification, 0);
          frame->SetClipRect(&savedClip);
        }
      }
      if (column->resizable) {
        // The same pixel column that EdgeAt measures from, so the visible line is what the mouse
        // grabs.
        const int32_t x = column->left + column->width - 1;
        frame->DrawLine(x, 0, x, height - 1, &m_ColumnLineColor);
      }
    }
  }
  frame->DrawLine(0, height - 1, width - 1, height - 1, &m_ColumnLineColor);
}

// ---- Mouse ----

int32_t CJHeader::LocalX(SPoint point) const { return point.x - GetAbsoluteRect().left + GetScrollX(); }

// A column at 0 that is 50 wide has its edge at 49, so x from 46 to 52 hits it. Where two edges
// lie close together, the left one wins.
int CJHeader::EdgeAt(int32_t x) const {
  for (int i = 0; i < GetColumnCount(); ++i) {
    const HeaderColumn& column = *m_Columns[i];
    if (column.resizable && std::abs(x - (column.left + column.width - 1)) < kEdgeReach) return i;
  }
  return -1;
}

// With two columns of 50, x 50 still answers column 0 and x 51 answers column 1. The scan relies
// on the lefts rising from column to column.
int CJHeader::ColumnAt(int32_t x) const {
  for (int i = 0; i < GetColumnCount(); ++i) {
    const HeaderColumn& column = *m_Columns[i];
    if (column.left + column.width >= x) return i;
  }
  return -1;
}

const CSequence* CJHeader::GetCursor(SPoint point) {
  if (!m_Locked && EdgeAt(point.x + GetScrollX()) >= 0) return GetCursorFrame(kCanResizeCursor);
  return GetCursorFrame(kDefaultCursor);
}

bool CJHeader::OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) {
  if (m_Locked || (buttonMask & kLeftButtonMask) == 0) return false;
  const int32_t x = LocalX(point);

  // The press itself: the base reports it as a drag of no distance before
  // the button is captured.
  if ((GetCapturedButtons() & kLeftButtonMask) == 0) {
    // The edge is tested before the title, since its reach overlaps the titles on both sides. A
    // press near a resizable edge therefore never sorts.
    m_ResizingColumn = EdgeAt(x);
    if (m_ResizingColumn >= 0) {
      if (cursor != nullptr) *cursor = GetCursorFrame(kResizingCursor);
      return true;
    }
    m_PressedColumn = ColumnAt(x);
    // Past the last column there is no title to press.
    if (m_PressedColumn < 0) return false;
    m_Pressing = true;
    // Set at the press because a click without movement may bring no further drag before the
    // release.
    m_PressInside = true;
    return true;
  }

  if (m_ResizingColumn >= 0) {
    SetColumnWidth(m_ResizingColumn, GetColumnWidth(m_ResizingColumn) + delta.x, true);
    if (cursor != nullptr) *cursor = GetCursorFrame(kResizingCursor);
    return true;
  }
  if (m_Pressing) {
    // Judged again on every move, so dragging off the title and back onto it makes the release
    // count again.
    m_PressInside = ColumnAt(x) == m_PressedColumn;
    return true;
  }
  return false;
}

void CJHeader::EndPress() {
  m_Pressing = false;
  // Released away from the title: the press is forgotten without an event, and the sort column
  // stays.
  if (!m_PressInside) {
    m_PressedColumn = -1;
    return;
  }
  // A second click on the sort column reverses its order.
  if (m_PressedColumn == m_SortColumn) {
    HeaderColumn& column = *m_Columns[m_PressedColumn];
    // The direction belongs to the column, so changing to another column brings up that column's
    // own stored direction. As column 0 is the sort column at first, the first click on it already
    // reverses it.
    column.descending = column.descending != 0 ? 0 : 1;
  }
  m_SortColumn = m_PressedColumn;
  // The press is cleared before the event and the callback go out, so code they run finds no press
  // pending.
  m_PressedColumn = -1;
  Notify(kSortChangedEvent);
  if (m_SortCallback) m_SortCallback->Invoke();
}

bool CJHeader::OnMouseUp(int button, SPoint point) {
  // button is an index here, with 0 for the left one, unlike the bit masks in the drag functions.
  if (button == 0 && m_Pressing) EndPress();
  return CJWindow::OnMouseUp(button, point);
}

void CJHeader::OnDragEnd(SPoint point, int buttonMask) {
  // Only the resize ends here; a title press is finished by OnMouseUp.
  if ((buttonMask & kLeftButtonMask) != 0) m_ResizingColumn = -1;
}

// Losing the capture drops a press without sorting. A resize keeps the width it has reached, as
// each step was already applied.
void CJHeader::OnCaptureCancelled(int buttonMask) {
  if ((buttonMask & kLeftButtonMask) == 0) return;
  m_ResizingColumn = -1;
  m_Pressing = false;
  m_PressInside = false;
  m_PressedColumn = -1;
}
