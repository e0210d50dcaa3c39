/*
 * Shows the elements of a source as a flat vector of rows, in which an open folder's descendants
 * follow it directly with greater depth. Rebuild fills the vector through AddChildren, which
 * filters, inserts and sorts one group of siblings and may open folders through Expand, which
 * calls AddChildren again. Row indexes shift whenever rows are inserted, erased or sorted, so
 * selections that must survive are remembered by element id and found again with FindRow. Changes
 * in the number of rows go through UpdateRowCounts, which keeps the visible count and the scroll
 * bar in step. Scrolling uses two pixel offsets, the current one and the one the list is heading
 * for.
 */
#include "ui/controls/list_boxes/list_box.h"

#include <algorithm>
#include <numeric>

#include "foundation/lists/virtual_array.h"
#include "graphics/fonts/font.h"
#include "objects/properties/item_reference_property.h"
#include "ui/callback_kinds.h"
#include "ui/controls/list_boxes/header_control.h"
#include "ui/controls/scrolling/scroll_bar.h"

namespace {

const char kWindowName[] = "~CJListBox";

// Takes 64 bits so that the difference of two ints cannot overflow before its sign is read.
int Sign(int64_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

// For "a<tab>b<tab>c", column 1 starts at 2 and ends at the tab at 3, giving "b". Column 2 has no
// closing tab and takes the rest, "c". A column beyond the last tab gives an empty string.
CString ListColumnText(const CString& text, int column) {
  int start = 0;
  for (int i = 0; i < column; ++i) {
    const int tab = text.FindChar('\t', start);
    if (tab < 0) return CString();
    start = tab + 1;
  }
  const int end = text.FindChar('\t', start);
  return text.Mid(start, end < 0 ? text.GetLength() - start : end - start);
}

CJListBox::CJListBox(CJWindow* parent, CVirtualArray* collection, CItemFilter* filter, int32_t maximumWidth,
                     int32_t sortFlag)
    : CJWindow(parent, kWindowName) {
  Construct(maximumWidth, sortFlag);
  if (collection != nullptr) {
    m_Adapter = std::make_unique<CVirtualArrayListModel>(collection);
    Rebuild(m_Adapter.get(), filter, false);
  }
  SizeToContent();
}

CJListBox::CJListBox(CJWindow* parent, CListTreeSource* source, CItemFilter* filter, int32_t maximumWidth,
                     int32_t sortFlag)
    : CJWindow(parent, kWindowName) {
  Construct(maximumWidth, sortFlag);
  if (source != nullptr) Rebuild(source, filter, false);
  SizeToContent();
}

CJListBox::~CJListBox() = default;

void CJListBox::Construct(int32_t maximumWidth, int32_t sortFlag) {
  SetOutlined(true);
  SetTabStop(true);
  m_SortFlag = sortFlag;
  // The width limit arrives in units, not pixels: 100 with a unit of 2 allows 200 pixels of
  // content.
  m_MaximumWidth = maximumWidth * Unit();
  m_RowSpacing = Unit() * 2;
}

void CJListBox::SizeToContent() {
  const int32_t u = Unit();
  // The 2 * u + 2 added to the height is what ClientHeight takes off again. With a unit of 1 and 5
  // rows of 12, the height is 64 and the client height 60, so exactly 5 rows fit.
  SetSize(std::min(GetContentWidth(), m_MaximumWidth) + 2 * u + 3,
          GetRowHeight() * static_cast<int32_t>(m_VisibleRows) + 2 * u + 2);
  // Only a finished list follows its height.
  m_AutoFit = true;
}

// ---- Content ----

void CJListBox::SetModel(CVirtualArray* collection, CItemFilter* filter) {
  // The old adapter stays alive until the rows no longer come from it.
  std::unique_ptr<CVirtualArrayListModel> old = std::move(m_Adapter);
  // Without a collection the adapter stays empty, and Rebuild then leaves a list with no source
  // and no rows.
  if (collection != nullptr) m_Adapter = std::make_unique<CVirtualArrayListModel>(collection);
  Rebuild(m_Adapter.get(), filter, false);
}

std::vector<ListRow> CJListBox::TakeRowStorage() {
  std::vector<ListRow> storage;
  storage.swap(m_Rows);
  // Clearing destroys the rows but keeps the capacity, which is what the caller is after.
  // AdoptRowStorage can take such a buffer back and save an allocation.
  storage.clear();
  m_SelectedRow = -1;
  m_Scroll = 0;
  m_TargetScroll = 0;
  m_ContentWidthKnown = false;
  UpdateRowCounts();
  return storage;
}

void CJListBox::AdoptRowStorage(std::vector<ListRow>&& storage) {
  // Only an empty list takes the buffer, and only if it is larger than its own. Rows in use are
  // never replaced, and since the buffer is cleared first, the row counts need no update.
  if (!m_Rows.empty() || storage.capacity() <= m_Rows.capacity()) return;
  storage.clear();
  m_Rows.swap(storage);
}

void CJListBox::Rebuild(CListTreeSource* source, CItemFilter* filter, bool rootRow) {
  // Read before the rows are cleared, because the id comes from the selected row.
  const ListElement remembered = GetSelectedId();
  m_Filter = filter;
  m_Source = source;
  m_TargetScroll = 0;
  m_Scroll = 0;
  // Must be -1 before rows are inserted, or InsertRow would shift a stale index along with them.
  m_SelectedRow = -1;
  m_TreeMode = false;
  m_Rows.clear();

  if (m_Source != nullptr) {
    const ListElement root = m_Source->GetRoot();
    if (rootRow) {
      ListRow row;
      row.id = root;
      // Set without asking the source, because Expand ignores a row that is not marked as having
      // children.
      row.hasChildren = 1;
      row.depth = 0;
      row.parent = kNoListElement;
      row.lineMask = 1;
      InsertRow(0, row);
      Expand(0);
    } else {
      AddChildren(root, 0, 0, 0);
      CVirtualArray* list = m_Source->GetList();
      if (list != nullptr && list->GetCount() < kOpenAllBelowCount) ExpandAll();
    }
  }

  m_ContentWidthKnown = false;
  UpdateRowCounts();
  if (remembered != kNoListElement) {
    int row = FindRow(remembered);
    // The element may sit in a folder that is still closed after the rebuild, so its ancestors are
    // opened before the second search.
    if (row < 0 && Reveal(remembered)) row = FindRow(remembered);
    // Silent, because the same element stays selected. If it cannot be found, the selection
    // remains empty, and no event is sent for that either.
    if (row >= 0) SelectRow(row, true);
  }
  UpdateScrollBar();
}

int32_t CJListBox::GetContentWidth() {
  if (m_ContentWidthKnown) return m_ContentWidth;
  m_ContentWidthKnown = true;
  CFont* font = GetFont();
  m_ContentWidth = 0;
  if (font != nullptr) {
    CString text;
    for (int i = 0; i < GetRowCount(); ++i)
      m_ContentWidth = std::max(m_ContentWidth, font->GetTextWidth(GetRowText(text, i)));
  }
  // Trees add an icon, four indents and then half of the sum. A text width of 100, an icon of 16
  // and an indent of 4 give 132, then 198.
  if (m_TreeMode) {
    m_ContentWidth += GetIconWidth() + 4 * GetIndent();
    m_ContentWidth += m_ContentWidth / 2;
  }
  return m_ContentWidth;
}

void CJListBox::AttachHeader(CJHeader* header) {
  m_Header = header;
  // The header owns the callback, and setting it replaces any sort callback it had. Attaching does
  // not sort the rows; that waits for the next click on a title.
  if (header != nullptr) header->SetSortCallback(MakeCallback(this, &CJListBox::SortAllRows));
}

// The first test is only a shortcut and checks the id it finds, so sorted, filtered or tree lists
// fall through to the scan. That scan is linear in the number of rows.
int CJListBox::FindRow(ListElement id) const {
  // A flat list in its source's order holds each element at its own row.
  if (id < m_Rows.size() && m_Rows[id].id == id) return static_cast<int>(id);
  for (int i = 0; i < GetRowCount(); ++i)
    if (m_Rows[i].id == id) return i;
  return -1;
}

void CJListBox::SortAllRows() {
  const ListElement selected = GetSelectedId();
  SortRun(0, GetRowCount());
  // SortRun moves rows without touching m_SelectedRow, so the index is looked up again from the
  // id.
  m_SelectedRow = selected != kNoListElement ? FindRow(selected) : -1;
  if (m_SelectedRow >= 0) SelectRow(m_SelectedRow, true);
}

// Inserts the children of parent from position on and returns the number of rows added, including
// those from a folder that opened by itself. The caller's mask is copied into each child row.
int CJListBox::AddChildren(ListElement parent, int32_t depth, int position, uint32_t mask) {
  const uint32_t count = m_Source->GetChildCount(parent);
  // Room for every child at once, not grown row by row (a long list
  // would touch two or three times its memory); still at least doubled, so
  // that folders opened one by one do not move the rows each time.
  if (m_Rows.capacity() < m_Rows.size() + count) m_Rows.reserve(std::max(m_Rows.size() + count, 2 * m_Rows.capacity()));
  int run = 0;
  for (uint32_t n = 0; n < count; ++n) {
    const ListElement id = m_Source->GetChild(parent, n);
    if (!m_Source->IsElementAvailable(id) || (m_Filter != nullptr && !PassesFilter(id))) continue;
    ListRow row;
    row.id = id;
    row.depth = depth;
    row.parent = parent;
    row.lineMask = mask;
    row.hasChildren = m_Source->GetChildCount(id) != 0 ? 1 : 0;
    // Placed by the number accepted so far, not by n, so children that are skipped leave no gap.
    InsertRow(position + run, row);
    ++run;
  }
  if (run == 0) return 0;
  // Sorted while the run holds siblings only. Opening a folder first would mix its descendants
  // into the run.
  SortRun(position, run);
  const int last = position + run - 1;
  // Which child is last is known only after the sort. Expand hands a folder's mask to its
  // children, so the bits of all its ancestors add up in each row.
  m_Rows[last].lineMask |= ListLineBit(depth);
  const int before = GetRowCount();
  // Chains of small folders open by themselves.
  if (run <= 2) Expand(last);
  // If 2 children were inserted and opening the last one brought 3 more rows, the answer is 5.
  return run + (GetRowCount() - before);
}

// Ids below the list's count are tested as items of the list. The others have no item behind them
// and are tested by their path.
bool CJListBox::PassesFilter(ListElement id) {
  if (m_Filter == nullptr) return true;
  CVirtualArray* list = m_Source->GetList();
  if (list == nullptr) return true;
  if (id < list->GetCount()) {
    // A leading "none" item stays whatever the filter says: it is how a
    // chooser offers no item at all.
    if (id == 0) {
      CString name;
      list->GetItemNameString(name, 0);
      if (name.FindNoCaseText("none") >= 0) return true;
    }
    return m_Filter->Accepts(*list, static_cast<uint32_t>(id));
  }
  CString path;
  return m_Filter->AcceptsName(m_Source->GetPath(path, id));
}

void CJListBox::InsertRow(int position, const ListRow& row) {
  if (static_cast<size_t>(position) == m_Rows.size()) {
    m_Rows.push_back(row);
  } else {
    m_Rows.insert(m_Rows.begin() + position, row);
  }
  // A selection at or behind the insertion point moves with its row. The value -1 never qualifies,
  // as positions start at 0.
  if (m_SelectedRow >= position) ++m_SelectedRow;
  if (row.hasChildren) m_TreeMode = true;
}

// When 2 rows are erased at position 3, a selection at 7 becomes 5, one at 4 is lost and becomes
// -1, and one at 2 stays.
void CJListBox::EraseRows(int position, int count) {
  if (count <= 0) return;
  m_Rows.erase(m_Rows.begin() + position, m_Rows.begin() + position + count);
  if (m_SelectedRow >= position + count) {
    m_SelectedRow -= count;
  } else if (m_SelectedRow >= position) {
    m_SelectedRow = -1;
  }
}

CString CJListBox::SortKey(ListElement id, int column, bool columnMode, bool numeric) {
  CString text;
  m_Source->GetText(text, id);
  if (columnMode) {
    text = ListColumnText(text, column);
    // Strips separators and units before the comparison, so "1,250 gp" is compared as "1250".
    if (numeric) text.KeepOnlyChars("0123456789.");
  }
  text.TrimLeft();
  return text;
}

void CJListBox::SortRun(int first, int count) {
  // Lists with any other sort flag keep the order in which the source delivers its children.
  if (m_SortFlag != 1 || count <= 0 || m_Source == nullptr) return;
  const int column = m_Header != nullptr ? m_Header->GetSortColumn() : 0;
  // A sort column the header does not have falls back to comparing whole texts in ascending order.
  const bool columnMode = m_Header != nullptr && column < m_Header->GetColumnCount();
  const bool numeric = columnMode && m_Header->IsNumeric(column);
  const bool descending = columnMode && m_Header->IsDescending(column) != 0;

  // Each text is read once; the rows are then put in the order of their keys.
  std::vector<CString> keys;
  keys.reserve(count);
  for (int i = 0; i < count; ++i) keys.push_back(SortKey(m_Rows[first + i].id, column, columnMode, numeric));
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  auto compare = [&](int a, int b) {
    int result;
    if (m_Compare != nullptr) {
      // The rows stay where they are until the sort is over, so a and b index both the keys and
      // the rows of this run.
      result = m_Compare(column, keys[a], keys[b], m_Source, m_Rows[first + a].id, m_Rows[first + b].id);
    } else if (numeric) {
      result = Sign(static_cast<int64_t>(keys[a].ToInt()) - keys[b].ToInt());
    } else {
      result = keys[a].Compare(keys[b]);
    }
    // Equal keys answer false in both directions, so they keep their previous relative order
    // whether ascending or descending.
    return descending ? result > 0 : result < 0;
  };
  // A merge sort: a comparison function that contradicts itself gives an
  // odd order, never a broken one.
  std::stable_sort(order.begin(), order.end(), compare);
  // Collected in a second vector, because writing straight into m_Rows would overwrite rows that
  // are still to be read.
  std::vector<ListRow> sorted;
  sorted.reserve(count);
  for (int i : order) sorted.push_back(m_Rows[first + i]);
  std::copy(sorted.begin(), sorted.end(), m_Rows.begin() + first);
}

// ---- Selection ----

ListElement CJListBox::GetSelectedId() const {
  return m_SelectedRow >= 0 && m_SelectedRow < GetRowCount() ? m_Rows[m_SelectedRow].id : kNoListElement;
}

CString& CJListBox::GetSelectedText(CString& out) { return GetRowText(out, m_SelectedRow); }

bool CJListBox::IsSelectable(int row) {
  return row >= 0 && row < GetRowCount() && m_Source != nullptr && m_Source->IsElementEnabled(m_Rows[row].id);
}

// An element that cannot be shown leaves the selection as it was, though folders opened on the way
// stay open. The row is looked up after Reveal, since opening folders shifts the indexes.
void CJListBox::SelectItem(ListElement id, bool silent) {
  if (id == kNoListElement) {
    SelectRow(-1, silent);
    return;
  }
  Reveal(id);
  const int row = FindRow(id);
  if (row >= 0) SelectRow(row, silent);
}

void CJListBox::SelectRow(int row, bool silent) {
  if (m_Rows.empty()) {
    m_SelectedRow = -1;
    return;
  }
  if (row < 0 || row >= GetRowCount()) row = -1;
  // A disabled row is refused and the old selection stays, while an index out of range clears it.
  if (row >= 0 && !IsSelectable(row)) return;
  const int previous = m_SelectedRow;
  m_SelectedRow = row;
  if (row >= 0) {
    const int32_t r = GetRowHeight();
    const int32_t top = r * row;
    // Measured from where the list is heading, so keys pressed while it
    // still glides do not lose rows.
    if (top < m_TargetScroll) {
      m_TargetScroll = top;
    } else if (top + r > m_TargetScroll + ClientHeight()) {
      // With rows of 10, a client height of 50 and a target of 0, row 7 ends at 80, so the target
      // becomes 30 and the row is the last one in view.
      m_TargetScroll = top + r - ClientHeight();
    }
    m_TargetScroll = std::clamp(m_TargetScroll, 0, GetMaximumScroll());
    // With fewer than two visible rows the list jumps to the new row instead of gliding there.
    if (m_VisibleRows < 2) m_Scroll = m_TargetScroll;
  }
  if (row != previous && !silent) Notify(kSelectionChangedEvent);
}

bool CJListBox::Reveal(ListElement id) {
  if (m_Source == nullptr || id == kNoListElement) return false;
  const ListElement root = m_Source->GetRoot();
  // Up to the first ancestor with a row, then open the way back down. The
  // walk ends at the root: without a row of its own its children are the
  // top level, and an item outside them cannot be shown.
  std::vector<ListElement> chain;
  ListElement current = id;
  // If C lies in B, B in A, and only A has a row, the chain becomes C, B. The loop below then
  // opens A, takes B from the end and opens it, which gives C its row.
  while (FindRow(current) < 0) {
    if (current == root || current == kNoListElement) return false;
    chain.push_back(current);
    current = m_Source->GetParent(current);
  }
  while (!chain.empty()) {
    const int row = FindRow(current);
    // A folder on the way that the filter hides.
    if (row < 0) return false;
    Expand(row);
    current = chain.back();
    chain.pop_back();
  }
  return FindRow(id) >= 0;
}

// ---- Opening and closing folders ----

void CJListBox::Expand(int row) {
  if (row < 0 || row >= GetRowCount()) return;
  ListRow& folder = m_Rows[row];
  if (!folder.hasChildren || folder.expanded) return;
  // Marked before the children are inserted, because the insertion can move this row to other
  // memory. A folder whose children are all filtered out also counts as open.
  folder.expanded = 1;
  // The arguments are passed by value, so they are read before the vector grows. The folder
  // reference may dangle after this call and must not be used again.
  AddChildren(folder.id, folder.depth + 1, row + 1, folder.lineMask);
  UpdateRowCounts();
}

void CJListBox::Collapse(int row) {
  if (row < 0 || row >= GetRowCount() || !m_Rows[row].expanded) return;
  m_Rows[row].expanded = 0;
  // The descendants are the rows that follow with greater depth. For depths 0, 1, 2, 1, 0, closing
  // row 0 erases the next three rows and stops at the last.
  const int32_t depth = m_Rows[row].depth;
  int end = row + 1;
  while (end < GetRowCount() && m_Rows[end].depth > depth) ++end;
  // Must be worked out before EraseRows, which sets a selection inside the range to -1.
  const bool hadSelectionInside = m_SelectedRow > row && m_SelectedRow < end;
  EraseRows(row + 1, end - row - 1);
  UpdateRowCounts();
  ClampScroll();
  // The selection was inside the closed folder: the folder takes it.
  if (hadSelectionInside) SelectRow(row, false);
}

void CJListBox::ExpandAll() {
  // Opening a folder inserts rows behind it, which the walk then reaches.
  for (int i = 0; i < GetRowCount(); ++i)
    if (m_Rows[i].hasChildren && !m_Rows[i].expanded) Expand(i);
}

void CJListBox::CollapseAll() {
  // Walks backwards because Collapse erases only rows behind i, so the indexes still to be visited
  // stay valid.
  for (int i = GetRowCount() - 1; i >= 0; --i)
    if (m_Rows[i].expanded) Collapse(i);
}

// ---- Sizes and scrolling ----

int32_t CJListBox::GetRowHeight() { return std::max<int32_t>(1, GetFontHeight() + m_RowSpacing); }

int32_t CJListBox::GetIndent() { return Unit() * 4; }

int32_t CJListBox::ClientHeight() const { return std::max<int32_t>(0, GetHeight() - 2 * Unit() - 2); }

int32_t CJListBox::ScrollBarWidth() const { return m_ScrollBar != nullptr ? m_ScrollBar->GetWidth() : 0; }

int32_t CJListBox::GetMaximumScroll() const {
  const int32_t rows = GetRowCount();
  const int32_t visible = static_cast<int32_t>(m_VisibleRows);
  // In pixels: 20 rows of 12 with 5 visible give 180. The row height is spelled out because
  // GetRowHeight is not const, and the two formulas must stay equal.
  return rows > visible ? std::max<int32_t>(1, GetFontHeight() + m_RowSpacing) * (rows - visible) : 0;
}

void CJListBox::SetVisibleRows(uint32_t rows) {
  // The number of rows that fit is kept apart from the number shown, so a list that is short now
  // can show more once rows are added.
  m_FittingRows = rows;
  m_VisibleRows = std::min<uint32_t>(rows, static_cast<uint32_t>(GetRowCount()));
  SetHeight(static_cast<int32_t>(rows) * GetRowHeight() + 2 * Unit() + 2);
  UpdateScrollBar();
}

void CJListBox::UpdateRowCounts() {
  m_VisibleRows = std::min<uint32_t>(m_FittingRows, static_cast<uint32_t>(GetRowCount()));
  UpdateScrollBar();
}

void CJListBox::ClampScroll() {
  const int32_t maximum = GetMaximumScroll();
  m_TargetScroll = std::clamp(m_TargetScroll, 0, maximum);
  m_Scroll = std::clamp(m_Scroll, 0, maximum);
}

CJScrollBar* CJListBox::CreateScrollBar() { return new CJScrollBar(this, CJScrollBar::kVertical); }

// An external bar is given its range and value here, but it is never created, moved or deleted by
// the list.
void CJListBox::SetScrollBar(CJScrollBar* bar, bool external) {
  m_ScrollBar = bar;
  m_ExternalScrollBar = external;
}

void CJListBox::UpdateScrollBar() {
  // Changing the width below can lead back here through SetRect. The flag stops that, and SetRect
  // also leaves the row counts alone while it is set.
  if (m_UpdatingBar) return;
  m_UpdatingBar = true;
  // A list showing a single row never gets a bar of its own, however many rows it has.
  const bool needed = m_VisibleRows < static_cast<uint32_t>(GetRowCount()) && GetRowCount() > 1 && m_VisibleRows > 1;
  if (needed && m_ScrollBar == nullptr && !m_ExternalScrollBar) {
    m_ScrollBar = CreateScrollBar();
    // The list gives up the bar's width and grows back round it, so the bar
    // ends up inside its right edge.
    SetMargin(0);
    SetWidth(GetWidth() - m_ScrollBar->GetWidth());
    AddChild(m_ScrollBar, 19, nullptr, kPlaceDefault, kPlaceDefault, 0);
  } else if (!needed && m_ScrollBar != nullptr && !m_ExternalScrollBar) {
    CJScrollBar* bar = m_ScrollBar;
    // Cleared before the delete, so nothing that runs during the bar's destruction can reach it
    // through the member.
    m_ScrollBar = nullptr;
    delete bar;
    // A one-row list still scrolls without a bar; the others are back in
    // range at 0.
    ClampScroll();
  }
  if (m_ScrollBar != nullptr) {
    const int32_t r = GetRowHeight();
    // The range is in pixels, so the bar's value can be used directly as a scroll offset.
    m_ScrollBar->SetRange(0.0f, static_cast<float>(GetMaximumScroll()));
    m_ScrollBar->SetLineStep(static_cast<float>(r));
    m_ScrollBar->SetPageStep(static_cast<float>(GetHeight()));
    m_ScrollBar->SetValue(static_cast<float>(m_Scroll), true);
    if (!m_ExternalScrollBar) {
      const int32_t width = m_ScrollBar->GetWidth();
      m_ScrollBar->SetRectXYWH(GetWidth() - width, 0, width, GetHeight());
    }
  }
  m_UpdatingBar = false;
}

void CJListBox::SetRect(const Rect& rect) {
  CJWindow::SetRect(rect);
  // Until SizeToContent has finished, the window's size does not decide how many rows fit.
  if (!m_AutoFit || m_UpdatingBar) return;
  // Rounds down to whole rows: a client height of 65 with rows of 12 fits 5.
  m_FittingRows = static_cast<uint32_t>(ClientHeight() / GetRowHeight());
  m_VisibleRows = std::min<uint32_t>(m_FittingRows, static_cast<uint32_t>(GetRowCount()));
  // Clamped before the bar is updated, because the bar takes its value from m_Scroll.
  ClampScroll();
  UpdateScrollBar();
}

void CJListBox::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && source == m_ScrollBar && code == kScrollBarChangedCode) {
    const int32_t value = static_cast<int32_t>(m_ScrollBar->GetValue());
    m_Scroll = value;
    // The target follows the bar as well, otherwise the list would glide back to where it was
    // heading before.
    m_TargetScroll = std::clamp(value, 0, GetMaximumScroll());
    return;
  }
  CJWindow::OnEvent(source, code);
}
