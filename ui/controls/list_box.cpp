/*
 * Turns a source of elements, or a plain collection wrapped in an adapter, into a vector of
 * visible rows, and draws, scrolls, sorts and searches those rows. Rebuild fills the vector and
 * AddChildren inserts the children of an opened folder right behind it, so a subtree is a run of
 * rows deeper than its head. Rows are addressed by index but remembered by element id, because
 * inserting, erasing and sorting move the indices. Selection from keys, mouse or search ends in
 * SelectRow, which moves the target scroll; DrawList then lets the real scroll follow it. After a
 * change in the number of rows, UpdateRowCounts must run before scroll limits are used.
 */
#include "ui/controls/list_box.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "foundation/files/disk.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/messages/engine_messages.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "objects/properties/item_reference_property.h"
#include "platform/time.h"
#include "ui/callbacks/callback.h"
#include "ui/controls/header_control.h"
#include "ui/controls/scroll_bar.h"

namespace {

const char kWindowName[] = "~CJListBox";
const char kOpenFolderIcon[] = "Folder Open Icon";
const char kClosedFolderIcon[] = "Folder Closed Icon";
const char kFileIcon[] = "File Icon";
const char kErrorSound[] = "Player Error.wav";

// The header's default space between a column edge and its text; the
// header does not tell its own.
constexpr int32_t kColumnTextMargin = 3;

constexpr int kLeftButtonMask = 1;
constexpr int kAllSides = 15;

// Tree-mode keys that are characters.
constexpr int kExpandKey = '+';
constexpr int kExpandAllKey = '*';
constexpr int kCollapseKey = '-';
constexpr int kSlashKey = '/';

// The part of a tab-separated text after the column-th tab, up to the next
// tab or the end; empty when the text has fewer columns.
CString ColumnOf(const CString& text, int column) {
  // For "a<tab>bc<tab>d" and column 1, start becomes 2 and the next tab is at 4, so two
  // characters, "bc", are returned. Column 3 of the same text runs out of tabs and gives an empty
  // string.
  int start = 0;
  for (int i = 0; i < column; ++i) {
    const int tab = text.FindChar('\t', start);
    if (tab < 0) return CString();
    start = tab + 1;
  }
  const int end = text.FindChar('\t', start);
  return text.Mid(start, end < 0 ? text.GetLength() - start : end - start);
}

// Takes 64 bits so that the difference of two 32-bit numbers can be passed without overflowing.
int Sign(int64_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

BlitType* BlitTypeAt(int index) { return GetBlitTypeList().GetValue(index); }

}  // namespace

// ---- Construction ----

CJListBox::CJListBox(CJWindow* parent, CVirtualArray* collection, CItemFilter* filter, int32_t maximumWidth,
                     int32_t sortFlag)
    : CJWindow(parent, kWindowName) {
  // Has to come before Rebuild, which sorts by m_SortFlag and derives scroll limits from
  // m_RowSpacing.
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
  // The source is kept as a plain pointer and not owned, so it must live as long as the list shows
  // its rows.
  if (source != nullptr) Rebuild(source, filter, false);
  SizeToContent();
}

CJListBox::~CJListBox() = default;

// The width limit arrives in interface units and is stored in pixels; the row spacing is two
// units, shared between the space above and below the text.
void CJListBox::Construct(int32_t maximumWidth, int32_t sortFlag) {
  SetOutlined(true);
  SetTabStop(true);
  m_SortFlag = sortFlag;
  m_MaximumWidth = maximumWidth * Unit();
  m_RowSpacing = Unit() * 2;
}

// The height is the exact inverse of ClientHeight: the rows, a margin of one unit at top and
// bottom, and two pixels of border. The auto-fit flag is set last, so until then SetRect leaves
// the row counts alone.
void CJListBox::SizeToContent() {
  const int32_t u = Unit();
  SetSize(std::min(m_ContentWidth, m_MaximumWidth) + 2 * u + 3,
          GetRowHeight() * static_cast<int32_t>(m_VisibleRows) + 2 * u + 2);
  // Only a finished list follows its height.
  m_AutoFit = true;
}

// ---- Content ----

void CJListBox::SetModel(CVirtualArray* collection, CItemFilter* filter) {
  // The old adapter stays alive until the rows no longer come from it.
  std::unique_ptr<CVirtualArrayListModel> old = std::move(m_Adapter);
  if (collection != nullptr) m_Adapter = std::make_unique<CVirtualArrayListModel>(collection);
  Rebuild(m_Adapter.get(), filter, false);
}

// Row numbers mean nothing after the rows are replaced, so the selection is carried over by
// element id and restored silently. If the id can't be shown or selected any more, the list ends
// up without a selection and no event is sent.
void CJListBox::Rebuild(CListTreeSource* source, CItemFilter* filter, bool rootRow) {
  const ListElement remembered = GetSelectedId();
  m_Filter = filter;
  m_Source = source;
  m_TargetScroll = 0;
  m_Scroll = 0;
  m_SelectedRow = -1;
  // InsertRow turns tree mode on again as soon as a row with children arrives; nothing but a
  // rebuild turns it off.
  m_TreeMode = false;
  m_Rows.clear();

  if (m_Source != nullptr) {
    const ListElement root = m_Source->GetRoot();
    // With a root row the root becomes row 0 and its children start at depth 1. Otherwise the root
    // has no row and its children are the top level at depth 0.
    if (rootRow) {
      ListRow row;
      row.id = root;
      row.hasChildren = 1;
      row.depth = 0;
      row.parent = kNoListElement;
      row.lineMask = 1;
      InsertRow(0, row);
      Expand(0);
    } else {
      AddChildren(root, 0, 0, 0);
      CVirtualArray* list = m_Source->GetList();
      // Small collections start fully open. A source without a list behind it stays closed here,
      // apart from the short chains AddChildren opens.
      if (list != nullptr && list->GetCount() < kOpenAllBelowCount) ExpandAll();
    }
  }

  CFont* font = GetFont();
  // Measured over the rows present now; a folder opened later doesn't widen the list.
  m_ContentWidth = 0;
  if (font != nullptr) {
    CString text;
    for (int i = 0; i < GetRowCount(); ++i)
      m_ContentWidth = std::max(m_ContentWidth, font->GetTextWidth(GetRowText(text, i)));
  }
  if (m_TreeMode) {
    // A tree needs room for icons and for deeper rows that aren't open yet. With text 100 wide,
    // icons of 16 and an indent of 4 this is 100 + 16 + 16 = 132, and half as much again makes
    // 198.
    m_ContentWidth += GetIconWidth() + 4 * GetIndent();
    m_ContentWidth += m_ContentWidth / 2;
  }

  UpdateRowCounts();
  if (remembered != kNoListElement) {
    int row = FindRow(remembered);
    // The item may sit in a folder that is closed after the rebuild, so its ancestors are opened
    // before giving up.
    if (row < 0 && Reveal(remembered)) row = FindRow(remembered);
    if (row >= 0) SelectRow(row, true);
  }
  UpdateScrollBar();
}

void CJListBox::AttachHeader(CJHeader* header) {
  m_Header = header;
  // The header calls back into this list whenever its sorting changes, so the list must not be
  // destroyed while the header can still call it.
  if (header != nullptr) header->SetSortCallback(MakeCallback(this, &CJListBox::SortAllRows));
}

// A linear search over the rows that exist, so an item inside a closed folder gives -1 just like
// an unknown one. Use Reveal first when the item may be hidden.
int CJListBox::FindRow(ListElement id) const {
  for (int i = 0; i < GetRowCount(); ++i)
    if (m_Rows[i].id == id) return i;
  return -1;
}

void CJListBox::SortAllRows() {
  const ListElement selected = GetSelectedId();
  SortRun(0, GetRowCount());
  // The selected item is the same one at a new index, so it is selected silently; SelectRow is
  // still needed to scroll it into view.
  m_SelectedRow = selected != kNoListElement ? FindRow(selected) : -1;
  if (m_SelectedRow >= 0) SelectRow(m_SelectedRow, true);
}

// Inserts the available children of parent as one sorted run starting at position and returns how
// many rows were added, including those of a folder that opened by itself. For a single folder
// holding three files the result is 1 + 3 = 4.
int CJListBox::AddChildren(ListElement parent, int32_t depth, int position, uint32_t mask) {
  const uint32_t count = m_Source->GetChildCount(parent);
  int run = 0;
  for (uint32_t n = 0; n < count; ++n) {
    const ListElement id = m_Source->GetChild(parent, n);
    // Folders have to pass too, so a folder the filter refuses hides everything below it.
    if (!m_Source->IsElementAvailable(id) || !PassesFilter(id)) continue;
    ListRow row;
    row.id = id;
    row.depth = depth;
    row.parent = parent;
    row.lineMask = mask;
    // Counted before filtering: a folder whose children are all refused still looks like a folder
    // and opens to nothing.
    row.hasChildren = m_Source->GetChildCount(id) != 0 ? 1 : 0;
    InsertRow(position + run, row);
    ++run;
  }
  if (run == 0) return 0;
  // Sorting must come before the next step, because the bit belongs to the row that ends up last,
  // not to the last one read.
  SortRun(position, run);
  const int last = position + run - 1;
  // Marks the row as the last of its siblings. Expand hands the mask on to the children, which
  // tells DrawRow to leave this level's vertical line out below it.
  m_Rows[last].lineMask |= ListLineBit(depth);
  // Taken after the run was inserted, so the difference below counts just the rows added by
  // opening the folder.
  const int before = GetRowCount();
  // Chains of small folders open by themselves.
  if (run <= 2) Expand(last);
  return run + (GetRowCount() - before);
}

// Ids below the collection's count are item indices and are judged as items; higher ids have no
// item, so their path is judged instead. Without a filter or a list everything passes.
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

// The row must not refer to an element of m_Rows, since it is read again after the insertion has
// moved the elements.
void CJListBox::InsertRow(int position, const ListRow& row) {
  m_Rows.insert(m_Rows.begin() + position, row);
  // Keeps the selection on its item: with row 3 selected, an insertion at 3 makes it 4 and one at
  // 4 leaves it. No selection is -1 and stays below any position.
  if (m_SelectedRow >= position) ++m_SelectedRow;
  if (row.hasChildren) m_TreeMode = true;
}

// Erasing two rows at 4 turns selection 7 into 5, drops selection 5 to -1 and leaves selection 2.
// No event is sent; a caller that wants another row selected has to see to it.
void CJListBox::EraseRows(int position, int count) {
  if (count <= 0) return;
  m_Rows.erase(m_Rows.begin() + position, m_Rows.begin() + position + count);
  if (m_SelectedRow >= position + count) {
    m_SelectedRow -= count;
  } else if (m_SelectedRow >= position) {
    m_SelectedRow = -1;
  }
}

// In column mode the key is the column's text, otherwise the whole text. Numeric keys keep just
// digits and points, so "1,250 kb" becomes "1250". Leading blanks don't count in the order.
CString CJListBox::SortKey(ListElement id, int column, bool columnMode, bool numeric) {
  CString text;
  m_Source->GetText(text, id);
  if (columnMode) {
    text = ColumnOf(text, column);
    if (numeric) text.KeepOnlyChars("0123456789.");
  }
  text.TrimLeft();
  return text;
}

// Sorts count rows from first in place, and does nothing unless the sort flag is 1. It doesn't
// move m_SelectedRow: AddChildren sorts rows it has just inserted, none of which is selected, and
// SortAllRows looks the selection up again by id.
void CJListBox::SortRun(int first, int count) {
  if (m_SortFlag != 1 || count <= 0 || m_Source == nullptr) return;
  const int column = m_Header != nullptr ? m_Header->GetSortColumn() : 0;
  // A sort column outside the header's range falls back to comparing whole texts in ascending
  // order.
  const bool columnMode = m_Header != nullptr && column < m_Header->GetColumnCount();
  const bool numeric = columnMode && m_Header->IsNumeric(column);
  const bool descending = columnMode && m_Header->IsDescending(column) != 0;

  // Each text is read once; the rows are then put in the order of their keys.
  std::vector<CString> keys;
  keys.reserve(count);
  for (int i = 0; i < count; ++i) keys.push_back(SortKey(m_Rows[first + i].id, column, columnMode, numeric));
  // The sort moves indices, not rows, so keys[a] and m_Rows[first + a] keep belonging together
  // until the order is final.
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  auto compare = [&](int a, int b) {
    int result;
    if (m_Compare != nullptr) {
      result = m_Compare(column, keys[a], keys[b], m_Source, m_Rows[first + a].id, m_Rows[first + b].id);
    } else if (numeric) {
      result = Sign(static_cast<int64_t>(keys[a].ToInt()) - keys[b].ToInt());
    } else {
      result = keys[a].Compare(keys[b]);
    }
    // The sign test is turned round instead of reversing the result, so equal rows keep their
    // previous order in both directions.
    return descending ? result > 0 : result < 0;
  };
  // A merge sort: a comparison function that contradicts itself gives an
  // odd order, never a broken one.
  std::stable_sort(order.begin(), order.end(), compare);
  // Collected in a second vector first, because writing straight into m_Rows would overwrite rows
  // still to be read.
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

// The gate for every selection: a row whose element is disabled is shown but can't be chosen.
bool CJListBox::IsSelectable(int row) {
  return row >= 0 && row < GetRowCount() && m_Source != nullptr && m_Source->IsElementEnabled(m_Rows[row].id);
}

// The none id clears the selection; an id that can't be shown leaves the selection as it was,
// though folders on the way to it may have been opened.
void CJListBox::SelectItem(ListElement id, bool silent) {
  if (id == kNoListElement) {
    SelectRow(-1, silent);
    return;
  }
  Reveal(id);
  const int row = FindRow(id);
  if (row >= 0) SelectRow(row, silent);
}

// An index out of range clears the selection, while a disabled row is refused and the old
// selection stays. In an empty list the selection is dropped without an event.
void CJListBox::SelectRow(int row, bool silent) {
  if (m_Rows.empty()) {
    m_SelectedRow = -1;
    return;
  }
  if (row < 0 || row >= GetRowCount()) row = -1;
  if (row >= 0 && !IsSelectable(row)) return;
  const int previous = m_SelectedRow;
  m_SelectedRow = row;
  if (row >= 0) {
    // Scrolls by the least amount that shows the whole row. With rows of 20, a client height of
    // 100 and a target of 0, row 7 spans 140 to 160, so the target becomes 160 - 100 = 60.
    const int32_t r = GetRowHeight();
    const int32_t top = r * row;
    // Measured from where the list is heading, so keys pressed while it
    // still glides do not lose rows.
    if (top < m_TargetScroll) {
      m_TargetScroll = top;
    } else if (top + r > m_TargetScroll + ClientHeight()) {
      m_TargetScroll = top + r - ClientHeight();
    }
    m_TargetScroll = std::clamp(m_TargetScroll, 0, GetMaximumScroll());
    // A list with one visible row jumps at once instead of gliding between items.
    if (m_VisibleRows < 2) m_Scroll = m_TargetScroll;
  }
  // Sent last, when selection and scroll target are final, so the receiver reads the new state.
  // Selecting the same row again sends nothing.
  if (row != previous && !silent) Notify(kSelectionChangedEvent);
}

// Opens whatever folders hide the item and tells whether it now has a row. It doesn't select, but
// opened folders stay open even when it fails.
bool CJListBox::Reveal(ListElement id) {
  if (m_Source == nullptr || id == kNoListElement) return false;
  const ListElement root = m_Source->GetRoot();
  // Up to the first ancestor with a row, then open the way back down. The
  // walk ends at the root: without a row of its own its children are the
  // top level, and an item outside them cannot be shown.
  std::vector<ListElement> chain;
  ListElement current = id;
  while (FindRow(current) < 0) {
    if (current == root || current == kNoListElement) return false;
    chain.push_back(current);
    current = m_Source->GetParent(current);
  }
  // The chain holds the deepest item first, so taking from its back goes downward. For c in b in a
  // with a visible, it is {c, b}: a is opened, then b, and c is left for the check at the end.
  while (!chain.empty()) {
    const int row = FindRow(current);
    // A folder on the way that the filter hides.
    if (row < 0) return false;
    Expand(row);
    current = chain.back();
    chain.pop_back();
  }
  // The item itself can still be refused by the filter, so opening its folder doesn't prove that
  // it has a row.
  return FindRow(id) >= 0;
}

// ---- Opening and closing folders ----

void CJListBox::Expand(int row) {
  // Key handling passes the selected row unchecked, so -1 must be harmless here.
  if (row < 0 || row >= GetRowCount()) return;
  ListRow& folder = m_Rows[row];
  if (!folder.hasChildren || folder.expanded) return;
  folder.expanded = 1;
  // The arguments are copied before any row is inserted. The insertion can move the vector's
  // storage, so the folder reference must not be used after this call.
  AddChildren(folder.id, folder.depth + 1, row + 1, folder.lineMask);
  UpdateRowCounts();
}

// Removes the rows behind the folder that are deeper than it. At depths 1, 2, 3, 2, 1 closing the
// first row erases the next three. The open state of inner folders goes with their rows.
void CJListBox::Collapse(int row) {
  if (row < 0 || row >= GetRowCount() || !m_Rows[row].expanded) return;
  m_Rows[row].expanded = 0;
  const int32_t depth = m_Rows[row].depth;
  int end = row + 1;
  while (end < GetRowCount() && m_Rows[end].depth > depth) ++end;
  // Has to be known before EraseRows, which resets a selection inside the range to -1.
  const bool hadSelectionInside = m_SelectedRow > row && m_SelectedRow < end;
  EraseRows(row + 1, end - row - 1);
  UpdateRowCounts();
  // Fewer rows mean a smaller maximum scroll, which depends on the row counts updated just before.
  ClampScroll();
  // The selection was inside the closed folder: the folder takes it.
  if (hadSelectionInside) SelectRow(row, false);
}

void CJListBox::ExpandAll() {
  // Opening a folder inserts rows behind it, which the walk then reaches.
  for (int i = 0; i < GetRowCount(); ++i)
    if (m_Rows[i].hasChildren && !m_Rows[i].expanded) Expand(i);
}

// Goes from the end to the front, so erased rows lie behind the index and the ones still to visit
// keep their numbers. A selection deep inside can climb one folder at a time, with an event for
// each step.
void CJListBox::CollapseAll() {
  for (int i = GetRowCount() - 1; i >= 0; --i)
    if (m_Rows[i].expanded) Collapse(i);
}

// ---- Sizes and scrolling ----

int32_t CJListBox::GetRowHeight() { return std::max<int32_t>(1, GetFontHeight() + m_RowSpacing); }

int32_t CJListBox::GetIndent() { return Unit() * 4; }

int32_t CJListBox::ClientHeight() const { return std::max<int32_t>(0, GetHeight() - 2 * Unit() - 2); }

int32_t CJListBox::ScrollBarWidth() const { return m_ScrollBar != nullptr ? m_ScrollBar->GetWidth() : 0; }

// In pixels, counting the rows that don't fit: 12 rows with 5 visible at a height of 20 give 7 x
// 20 = 140. When everything fits it is 0.
int32_t CJListBox::GetMaximumScroll() const {
  const int32_t rows = GetRowCount();
  const int32_t visible = static_cast<int32_t>(m_VisibleRows);
  return rows > visible ? std::max<int32_t>(1, GetFontHeight() + m_RowSpacing) * (rows - visible) : 0;
}

// m_FittingRows is what the height has room for, m_VisibleRows the same capped at the rows that
// exist. Five rows of 20 with a unit of 1 make a height of 104, from which SetRect gets 100 / 20 =
// 5 back.
void CJListBox::SetVisibleRows(uint32_t rows) {
  m_FittingRows = rows;
  m_VisibleRows = std::min<uint32_t>(rows, static_cast<uint32_t>(GetRowCount()));
  SetHeight(static_cast<int32_t>(rows) * GetRowHeight() + 2 * Unit() + 2);
  UpdateScrollBar();
}

// For changes in the rows while the height stays: the capacity is kept, so the visible count can
// grow again when folders are opened.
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

// A bar marked external isn't created, placed or deleted by UpdateScrollBar, but its range and
// value are still kept up to date. External with a null bar means the list runs without one.
void CJListBox::SetScrollBar(CJScrollBar* bar, bool external) {
  m_ScrollBar = bar;
  m_ExternalScrollBar = external;
}

void CJListBox::UpdateScrollBar() {
  // Adding or placing the bar can resize the list, and SetRect would then come back here. The flag
  // stops that recursion and also keeps SetRect from refitting halfway.
  if (m_UpdatingBar) return;
  m_UpdatingBar = true;
  // A list showing a single row gets no bar, however many rows it has.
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
    // Cleared before the bar is deleted, so nothing that runs during its destruction reaches it
    // through the list.
    m_ScrollBar = nullptr;
    delete bar;
    // A one-row list still scrolls without a bar; the others are back in
    // range at 0.
    ClampScroll();
  }
  if (m_ScrollBar != nullptr) {
    const int32_t r = GetRowHeight();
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

// The base call comes first because ClientHeight reads the new height. Before SizeToContent, or
// while the bar is being fitted, the row counts are left alone.
void CJListBox::SetRect(const Rect& rect) {
  CJWindow::SetRect(rect);
  if (!m_AutoFit || m_UpdatingBar) return;
  // Rounded down, so a partly visible row isn't counted. GetRowHeight is at least 1, which keeps
  // the division valid even without a font height.
  m_FittingRows = static_cast<uint32_t>(ClientHeight() / GetRowHeight());
  m_VisibleRows = std::min<uint32_t>(m_FittingRows, static_cast<uint32_t>(GetRowCount()));
  ClampScroll();
  UpdateScrollBar();
}

void CJListBox::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && source == m_ScrollBar && code == kScrollBarChangedCode) {
    const int32_t value = static_cast<int32_t>(m_ScrollBar->GetValue());
    // Both positions are set, so the list jumps along with the bar instead of gliding after it.
    m_Scroll = value;
    m_TargetScroll = std::clamp(value, 0, GetMaximumScroll());
    return;
  }
  CJWindow::OnEvent(source, code);
}

// ---- Drawing ----

void CJListBox::Draw(COffsetClippedProxyFrame* frame) { DrawList(frame, false); }

// A row out of range or a missing source gives an empty text; the reference to out comes back so
// calls can be chained.
CString& CJListBox::GetRowText(CString& out, int row) {
  out.Empty();
  if (row >= 0 && row < GetRowCount() && m_Source != nullptr) m_Source->GetText(out, m_Rows[row].id);
  return out;
}

CFrame* CJListBox::GetIcon(const char* name) {
  CFrameCatalog* catalog = GetListIconCatalog();
  if (catalog == nullptr) return nullptr;
  const int32_t index = catalog->VirtualArray_Find(name, -1);
  return index >= 0 ? catalog->GetItem(index) : nullptr;
}

// The widest of the three icons, so the text of a row doesn't shift when its folder opens or
// closes.
int32_t CJListBox::GetIconWidth() {
  int32_t width = 0;
  for (const char* name : {kOpenFolderIcon, kClosedFolderIcon, kFileIcon})
    if (CFrame* icon = GetIcon(name)) width = std::max(width, icon->GetWidth());
  return width;
}

void CJListBox::DrawIcon(COffsetClippedProxyFrame* frame, CFrame* icon, int32_t cx, int32_t cy) {
  if (icon == nullptr) return;
  const int32_t w = icon->GetWidth();
  const int32_t h = icon->GetHeight();
  Rect source{0, 0, w, h};
  // The right edge is built from the left edge plus the width, which keeps odd sizes unscaled: a
  // 15 wide icon runs from cx - 7 to cx + 8.
  Rect target{cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
  frame->Blit(*icon, &source, &target, BlitTypeAt(kBlitTypeTransparentMask));
}

void CJListBox::DrawOpenFolderIcon(COffsetClippedProxyFrame* frame, int32_t cx, int32_t cy) {
  DrawIcon(frame, GetIcon(kOpenFolderIcon), cx, cy);
}

void CJListBox::DrawClosedFolderIcon(COffsetClippedProxyFrame* frame, int32_t cx, int32_t cy) {
  DrawIcon(frame, GetIcon(kClosedFolderIcon), cx, cy);
}

void CJListBox::DrawFileIcon(COffsetClippedProxyFrame* frame, int32_t cx, int32_t cy) {
  DrawIcon(frame, GetIcon(kFileIcon), cx, cy);
}

// The vertical line stops at the middle of the row, as no sibling follows. The horizontal end is
// rounded down to an even coordinate, 37 to 36.
void CJListBox::DrawLastChildConnector(COffsetClippedProxyFrame* frame, int32_t x, int32_t y) {
  const int32_t i = GetIndent();
  const int32_t cx = x + i / 2;
  const int32_t cy = y + GetRowHeight() / 2;
  frame->DrawLine(cx, y, cx, cy, &m_LineColor);
  frame->DrawLine(cx, cy, (x + i) & ~1, cy, &m_LineColor);
}

// The vertical line starts at the middle and runs down to the next sibling, with nothing drawn
// above it.
void CJListBox::DrawFirstChildConnector(COffsetClippedProxyFrame* frame, int32_t x, int32_t y) {
  const int32_t i = GetIndent();
  const int32_t cx = x + i / 2;
  const int32_t cy = y + GetRowHeight() / 2;
  frame->DrawLine(cx, cy, cx, (y + GetRowHeight()) & ~1, &m_LineColor);
  frame->DrawLine(cx, cy, (x + i) & ~1, cy, &m_LineColor);
}

void CJListBox::DrawMiddleConnector(COffsetClippedProxyFrame* frame, int32_t x, int32_t y) {
  const int32_t i = GetIndent();
  const int32_t cx = x + i / 2;
  const int32_t cy = y + GetRowHeight() / 2;
  frame->DrawLine(cx, y, cx, (y + GetRowHeight()) & ~1, &m_LineColor);
  frame->DrawLine(cx, cy, (x + i) & ~1, cy, &m_LineColor);
}

// For a level above the row's own whose folder has more siblings further down.
void CJListBox::DrawContinuationLine(COffsetClippedProxyFrame* frame, int32_t x, int32_t y) {
  const int32_t cx = x + GetIndent() / 2;
  frame->DrawLine(cx, y, cx, y + GetRowHeight(), &m_LineColor);
}

void CJListBox::DrawSelectionBar(COffsetClippedProxyFrame* frame, int32_t y) {
  const int32_t u = Unit();
  Rect bar{u + 1, y, GetWidth() - u - 1 - ScrollBarWidth(), y + GetRowHeight()};
  frame->FillRect(&bar, &m_SelectColor);
}

// With two or more columns the header decides where each cell goes and x isn't used; otherwise the
// whole text is drawn at x, cut off at the scroll bar.
void CJListBox::DrawRowText(COffsetClippedProxyFrame* frame, int row, int32_t x, int32_t y) {
  CFont* font = GetFont();
  if (font == nullptr) return;
  CString text;
  GetRowText(text, row);
  if (m_Header != nullptr && m_Header->GetColumnCount() >= 2) {
    for (int c = 0; c < m_Header->GetColumnCount(); ++c) {
      const int32_t left = m_Header->GetColumnLeft(c);
      const int32_t width = m_Header->GetColumnWidth(c);
      // Without the frame's clip query the cell is drawn unclipped; proxies
      // and frames all answer it.
      Rect saved;
      frame->GetClipRect(&saved);
      // The column is intersected with the current clip, so a cell reaches neither into its
      // neighbour nor out of the list. The empty case leaves before the clip is changed and needs
      // no restoring.
      Rect cell{std::max(saved.left, left), saved.top, std::min(saved.right, left + width), saved.bottom};
      if (cell.IsEmpty()) continue;
      frame->SetClipRect(&cell);
      const int32_t justification = m_Header->GetJustification(c);
      // The anchor fits the justification: left edge plus margin, centre, or right edge minus
      // margin.
      int32_t cellX = left + kColumnTextMargin;
      if (justification == kJustifyCenter) {
        cellX = left + width / 2;
      } else if (justification == kJustifyRight) {
        cellX = left + width - kColumnTextMargin;
      }
      font->DrawText(*frame, cellX, y, ColumnOf(text, c), justification, m_Header->HasFixedDigits(c) ? '8' : 0);
      // Put back for each cell, because the next column intersects with the full clip, not with
      // this cell's.
      frame->SetClipRect(&saved);
    }
    return;
  }
  Rect saved;
  frame->GetClipRect(&saved);
  Rect clip = saved;
  if (m_ScrollBar != nullptr) clip.right = std::min(clip.right, m_ScrollBar->GetRect().left);
  if (clip.IsEmpty()) return;
  frame->SetClipRect(&clip);
  font->DrawText(*frame, x, y, text, kJustifyLeft, 0);
  frame->SetClipRect(&saved);
}

void CJListBox::DrawRow(COffsetClippedProxyFrame* frame, int row, int32_t y, int32_t iconWidth, int32_t indent) {
  const ListRow& r = m_Rows[row];
  const int32_t u = Unit();
  const int32_t level = r.depth + m_DepthOffset;
  // Text starts behind the border, the indent and the icon column: with a unit of 1, icons of 16,
  // an indent of 4 and level 2 this is 2 + 16 + 8 = 26. DrawList passes zero for icon and indent
  // in the edit and flat displays.
  const int32_t x = u + 1 + iconWidth + indent * level;
  if (IsSelectable(row)) {
    DrawRowText(frame, row, x, y + m_RowSpacing / 2);
  } else {
    BlitType* normal = BlitTypeAt(kBlitTypeNormal);
    BlitType* mask = BlitTypeAt(kBlitTypeTransparentMask);
    const float before = normal->GetOpacity();
    normal->SetOpacity(0.5f);
    mask->SetOpacity(0.5f);
    DrawRowText(frame, row, x, y + m_RowSpacing / 2);
    normal->SetOpacity(before);
    mask->SetOpacity(before);
  }
  if (!m_TreeMode || m_EditDisplay || m_FlatDisplay) return;

  const int32_t iconX = u + 1 + indent * level + iconWidth / 2;
  const int32_t iconY = y + GetRowHeight() / 2;
  if (!r.hasChildren) {
    if (m_OpenFolderForFiles) {
      DrawOpenFolderIcon(frame, iconX, iconY);
    } else {
      DrawFileIcon(frame, iconX, iconY);
    }
  } else if (r.expanded) {
    DrawOpenFolderIcon(frame, iconX, iconY);
  } else {
    DrawClosedFolderIcon(frame, iconX, iconY);
  }

  // A shallower row directly before means this one is the first child of its folder.
  const bool shallowerBefore = row > 0 && m_Rows[row - 1].depth < r.depth;
  // Without a depth offset the top level gets no connector and the lines of deeper levels move one
  // column left. With a unit of 1 and an indent of 4, depth 2 draws its levels 1 and 2 at 2 and 6.
  const int32_t firstLevel = m_DepthOffset == 0 ? 1 : 0;
  for (int32_t d = firstLevel; d <= r.depth; ++d) {
    const int32_t column = m_DepthOffset == 0 ? u + 1 + indent * (d - 1) : u + 1 + indent * d;
    // At the row's own depth the bit picks the shape of the connector; at a level above it says
    // that the branch has ended, so that column stays blank.
    const bool lastHere = (r.lineMask & ListLineBit(d)) != 0;
    if (d == r.depth) {
      if (lastHere) {
        DrawLastChildConnector(frame, column, y);
      } else if (m_FirstChildConnectors && shallowerBefore) {
        DrawFirstChildConnector(frame, column, y);
      } else {
        DrawMiddleConnector(frame, column, y);
      }
    } else if (!lastHere) {
      DrawContinuationLine(frame, column, y);
    }
  }
}

// Paints border, selection, search highlight and rows in that order, so the text lies on top of
// the bars. It also changes state: it expires an old search and moves the scroll one step for the
// next draw.
void CJListBox::DrawList(COffsetClippedProxyFrame* frame, bool raised) {
  BlitType* mask = BlitTypeAt(kBlitTypeTransparentMask);
  BlitType* blend = BlitTypeAt(kBlitTypeBlendBlackBias);
  const bool faded = !IsEnabledInParent() || IsDimmed();
  // These blit types come from a shared list, so the opacities must be put back at the end; a
  // return added in between would leave other drawing faded.
  if (faded) {
    mask->SetOpacity(0.4f);
    blend->SetOpacity(0.6f);
  }

  const int32_t u = Unit();
  const int32_t r = GetRowHeight();
  int32_t iconWidth = m_TreeMode ? GetIconWidth() : 0;
  int32_t indent = GetIndent();
  if (m_EditDisplay || m_FlatDisplay) {
    iconWidth = 0;
    indent = 0;
  }
  if (m_Bevel) DrawBevelBorder(GetFont(), frame, Rect{0, 0, GetWidth(), GetHeight()}, raised, kAllSides, false);

  // Rows stay inside the bevel while they scroll.
  Rect saved;
  frame->GetClipRect(&saved);
  Rect inside{std::max(saved.left, u + 1), std::max(saved.top, u + 1), std::min(saved.right, GetWidth() - u - 1),
              std::min(saved.bottom, GetHeight() - u - 1)};
  if (!inside.IsEmpty()) {
    frame->SetClipRect(&inside);
    if (m_SelectedRow >= 0 && m_SelectedRow < GetRowCount()) {
      const int32_t y = u + 1 + r * m_SelectedRow - m_Scroll;
      // A one-row display with several rows to choose from shows its row without a bar.
      if (m_VisibleRows > 1 || GetRowCount() == 1) DrawSelectionBar(frame, y);
      if (!m_SearchText.IsEmpty()) {
        // The search is also timed out here, so the highlight disappears even when no further key
        // arrives.
        if (platform::GetTickCount() - m_SearchTime > kSearchTimeoutMs) {
          ClearSearch();
        } else if (CFont* font = GetFont()) {
          CString text;
          GetRowText(text, m_SelectedRow);
          // The highlight starts after the text in front of the match. Searching "sw" in "Big
          // Sword" gives position 4, so it begins behind "Big " and covers the two letters "Sw".
          const int32_t textX = u + 1 + iconWidth + indent * (m_Rows[m_SelectedRow].depth + m_DepthOffset) +
                                font->GetTextWidth(text, m_MatchPosition);
          const int32_t matchWidth = font->GetTextWidth(text.MidFrom(m_MatchPosition), m_SearchText.GetLength());
          Rect match{textX, y, textX + matchWidth, y + r};
          frame->FillRect(&match, &m_HighlightColor);
          // The bit test makes the caret blink, 256 ticks on and 256 off.
          if (HasFocus() && m_VisibleRows == 1 && m_EditDisplay && IsEnabled() &&
              (platform::GetTickCount() & 256) != 0) {
            // The caret is taller than the row area, so the outer clip is used for this one line.
            frame->SetClipRect(&saved);
            frame->DrawLine(textX + matchWidth, 1, textX + matchWidth, GetHeight() - 2, &m_HighlightColor);
            frame->SetClipRect(&inside);
          }
        }
      }
    }

    // Partly visible rows at both ends are included. With a scroll of 30, rows of 20 and a client
    // height of 100, first is 1 and end is 149 / 20 = 7, so rows 1 to 6 are drawn.
    const int32_t first = m_Scroll / r;
    const int32_t end = std::min<int32_t>(GetRowCount(), (ClientHeight() + m_Scroll + r - 1) / r);
    for (int32_t n = std::max(0, first); n < end; ++n) DrawRow(frame, n, u + 1 + r * n - m_Scroll, iconWidth, indent);
    frame->SetClipRect(&saved);
  }

  CJWindow::Draw(frame);

  // Smooth scrolling: a row at a time from afar, then 4 pixels a draw.
  const int32_t distance = m_TargetScroll - m_Scroll;
  // From afar the scroll lands one row short of the target at once. With rows of 20, going from 0
  // to 100 shows 80, 84, 88, 92, 96 and then 100; the last 4 pixels or fewer are taken in one step
  // so it can't overshoot.
  if (std::abs(distance) > r) {
    m_Scroll = m_TargetScroll - r * Sign(distance);
  } else if (std::abs(distance) > 4) {
    m_Scroll += 4 * Sign(distance);
  } else {
    m_Scroll = m_TargetScroll;
  }
  if (m_ScrollBar != nullptr) m_ScrollBar->SetValue(static_cast<float>(m_Scroll), true);

  if (faded) {
    mask->SetOpacity(1.0f);
    blend->SetOpacity(1.0f);
  }
}

// ---- Keyboard ----

void CJListBox::ClearSearch() {
  m_SearchText.Empty();
  m_SearchTime = 0;
  m_MatchPosition = 0;
}

// Both ends are included and the sign of step gives the direction. A start already beyond the
// limit, or no enabled row on the way, gives -1.
int CJListBox::FindSelectable(int row, int step, int limit) {
  for (; step > 0 ? row <= limit : row >= limit; row += step)
    if (IsSelectable(row)) return row;
  return -1;
}

// A move by key ends the current search. Passing on the -1 of FindSelectable clears the selection.
void CJListBox::MoveTo(int row) {
  SelectRow(row, false);
  ClearSearch();
}

bool CJListBox::OnKey(int key) {
  if (CJWindow::OnKey(key)) return true;
  const int count = GetRowCount();
  const int last = count - 1;
  const int selected = m_SelectedRow;
  const int visible = static_cast<int>(m_VisibleRows);

  // In a tree these keys work on folders and don't reach the search; in a flat list the characters
  // fall through and are typed.
  if (m_TreeMode) {
    switch (key) {
      case windowkeys::kLeft:
        if (selected >= 0) {
          if (m_Rows[selected].expanded) {
            // The first press closes an open folder, the next one goes to its parent. Rows at
            // depth 0 have no parent row to go to.
            Collapse(selected);
          } else if (m_Rows[selected].depth > 0) {
            SelectItem(m_Rows[selected].parent, false);
          }
        }
        ClearSearch();
        return true;
      case windowkeys::kRight:
      case kExpandKey:
        Expand(selected);
        ClearSearch();
        return true;
      case kExpandAllKey:
        ExpandAll();
        ClearSearch();
        return true;
      case kCollapseKey:
        Collapse(selected);
        ClearSearch();
        return true;
      case kSlashKey:
        CollapseAll();
        ClearSearch();
        return true;
      default:
        break;
    }
  }

  switch (key) {
    case windowkeys::kHome:
      MoveTo(FindSelectable(0, 1, last));
      return true;
    case windowkeys::kEnd:
      MoveTo(FindSelectable(last, -1, 0));
      return true;
    case windowkeys::kUp:
      if (selected < 0) {
        MoveTo(FindSelectable(0, 1, last));
      } else if (selected > 0) {
        MoveTo(FindSelectable(selected - 1, -1, 0));
      } else {
        ClearSearch();
      }
      return true;
    case windowkeys::kDown:
      if (selected < 0) {
        MoveTo(FindSelectable(0, 1, last));
      } else if (selected < last) {
        MoveTo(FindSelectable(selected + 1, 1, last));
      } else {
        ClearSearch();
      }
      return true;
    case windowkeys::kPageUp:
      // Looks downward from the page's start, so with disabled rows there it stops at the selected
      // row at the latest. From row 12 with 5 visible it starts at 7.
      MoveTo(FindSelectable(std::max(0, selected - visible), 1, last));
      return true;
    case windowkeys::kPageDown:
      if (selected >= 0 && selected == last) {
        ClearSearch();
      } else {
        // Only rows past the selection count: when none of them can be
        // selected the selection goes.
        const int from = std::max(selected, 0) + visible;
        MoveTo(FindSelectable(std::min(from, last), -1, selected + 1));
      }
      return true;
    case windowkeys::kTab:
      if (!m_SearchText.IsEmpty()) {
        const ListElement id = GetSelectedId();
        // Goes on behind the selected item, so repeated presses walk through the matches. The key
        // counts as used even if nothing else matches; without a search text it is left to others.
        SearchCollection(id == kNoListElement ? 0u : static_cast<uint32_t>(id + 1));
        return true;
      }
      return false;
    case kSlashKey:
      if (selected >= 0) {
        CString text;
        GetRowText(text, selected);
        // Completes the text up to the next slash before the slash itself is typed. With
        // "maps/forest" selected and "ma" typed, the search becomes "maps" and TypeCharacter makes
        // it "maps/".
        const int slash =
            text.GetLength() > m_SearchText.GetLength() ? text.FindChar('/', m_SearchText.GetLength()) : -1;
        if (slash >= 0) {
          m_SearchText = text.Left(slash);
          // Renewed so that TypeCharacter doesn't discard the completed text as too old.
          m_SearchTime = platform::GetTickCount();
        }
      }
      return TypeCharacter(key);
    default:
      return TypeCharacter(key);
  }
}

// Looks through the whole collection, including items in closed folders, and compares just the
// file name part. It starts at start and wraps: with 5 items and start 3 the order is 3, 4, 0, 1,
// 2.
bool CJListBox::SearchCollection(uint32_t start) {
  CVirtualArray* list = m_Source != nullptr ? m_Source->GetList() : nullptr;
  if (list == nullptr || m_SearchText.IsEmpty()) return false;
  const uint32_t count = list->GetCount();
  if (count == 0) return false;
  if (start >= count) start = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t index = (start + k) % count;
    CString name;
    list->GetItemNameString(name, index);
    const CString fileName(GetFileNamePart(name.GetText()));
    if (fileName.FindNoCase(m_SearchText) >= 0) {
      SelectItem(static_cast<ListElement>(index), false);
      // A match may be filtered out or disabled, in which case the selection didn't move to it and
      // the search goes on.
      if (GetSelectedId() == static_cast<ListElement>(index)) return true;
    }
  }
  return false;
}

void CJListBox::PlayErrorSound() {
  CPlaySoundMessage sound{CString(kErrorSound)};
  BroadcastMessage(sound);
}

// Adds the character to the search text and selects the best match: first an item that begins with
// it, then one that contains it, then a folder, and last an item without a row. The result tells
// whether the key was used.
bool CJListBox::TypeCharacter(int ch) {
  if ((ch < 32 || ch > 126) && ch != windowkeys::kBackspace) {
    ClearSearch();
    return false;
  }
  const uint32_t now = platform::GetTickCount();
  if (now - m_SearchTime > kSearchTimeoutMs) m_SearchText.Empty();
  m_SearchTime = now;
  // Read after the timeout, so a character typed after a long pause counts as the first of a new
  // search.
  const bool wasEmpty = m_SearchText.IsEmpty();
  if (ch == windowkeys::kBackspace) {
    if (wasEmpty) return false;
    m_SearchText.Delete(m_SearchText.GetLength() - 1, 1);
  } else {
    m_SearchText.AppendChar(static_cast<char>(ch));
  }
  // The last character was deleted; the selection stays where the search had brought it.
  if (m_SearchText.IsEmpty()) {
    m_MatchPosition = 0;
    return true;
  }

  CString text;
  const int length = m_SearchText.GetLength();
  for (int i = 0; i < GetRowCount(); ++i) {
    if (m_Rows[i].hasChildren) continue;
    // Beginnings win over matches further in: "sw" prefers "Swamp" to an "Answer" higher up.
    if (GetRowText(text, i).CompareNoCaseN(m_SearchText, length) == 0 && IsSelectable(i)) {
      m_MatchPosition = 0;
      SelectRow(i, false);
      return true;
    }
  }
  // The first pass leaves folders out; the second takes them in, so a folder is chosen only when
  // no item with a row contains the text.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < GetRowCount(); ++i) {
      if (pass == 0 && m_Rows[i].hasChildren) continue;
      const int position = GetRowText(text, i).FindNoCase(m_SearchText);
      if (position >= 0 && IsSelectable(i)) {
        m_MatchPosition = position;
        SelectRow(i, false);
        return true;
      }
    }
  }
  if (SearchCollection(0)) {
    m_MatchPosition = 0;
    return true;
  }
  // A character that matches nothing is taken back, so the text typed so far stays usable. After
  // an empty search text the first character is kept and no sound is played.
  if (!wasEmpty) {
    m_SearchText.Delete(m_SearchText.GetLength() - 1, 1);
    if (m_Beep) PlayErrorSound();
  }
  return true;
}

// ---- Mouse ----

int CJListBox::RowAt(SPoint point) {
  const int32_t offset = m_Scroll + point.y + GetScrollY() - Unit() - GetAbsoluteRect().top;
  // Rounded toward minus infinity: a point above the rows is no row 0.
  const int32_t r = GetRowHeight();
  // A point below the last row gives an index past the end, so callers must check against the row
  // count.
  return offset < 0 ? -1 : offset / r;
}

bool CJListBox::OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) {
  if ((buttonMask & kLeftButtonMask) == 0) return false;
  // A one-row list (a combo's display) keeps its row under a moving pointer.
  if (m_VisibleRows < 2 && m_SelectedRow >= 0) return true;
  const int row = RowAt(point);
  // A press outside the rows keeps the selection but is still taken.
  if (row >= 0 && row < GetRowCount()) SelectRow(row, false);
  return true;
}

bool CJListBox::OnDoubleClick(int button, SPoint point, bool* alsoPress) {
  if (CJWindow::OnDoubleClick(button, point, alsoPress)) return true;
  if (button != 0) return false;
  const int row = RowAt(point);
  if (row < 0 || row >= GetRowCount()) return false;
  // A folder is opened or closed first and the activation event follows, for folders as well as
  // items.
  if (m_Rows[row].hasChildren) {
    if (m_Rows[row].expanded) {
      Collapse(row);
    } else {
      Expand(row);
    }
  }
  Notify(kActivatedEvent);
  return true;
}

bool CJListBox::OnMouseWheel(int notches, SPoint point) {
  // Without room to scroll the wheel changes the selection instead, by one step however many
  // notches arrive.
  if (m_VisibleRows < 2) return OnKey(notches > 0 ? windowkeys::kUp : windowkeys::kDown);
  // Turning up gives positive notches and lowers the target. The visible scroll is left to
  // DrawList, so the list glides.
  m_TargetScroll = std::clamp(m_TargetScroll - GetRowHeight() * notches, 0, GetMaximumScroll());
  return true;
}

// ---- Tooltips ----

bool CJListBox::UpdateToolTip(SPoint point) {
  if (!m_ToolTips || m_Source == nullptr) return CJWindow::UpdateToolTip(point);
  // A flat display shows the selected item, so the tip belongs to that one wherever the pointer
  // is.
  const int row = m_FlatDisplay ? m_SelectedRow : RowAt(point);
  if (row < 0 || row >= GetRowCount()) return CJWindow::UpdateToolTip(point);
  const ListElement id = m_Rows[row].id;

  CVirtualArray* list = m_Source->GetList();
  // A description of the item takes precedence; the row's own text is offered only when there is
  // none and the text is cut off.
  if (list != nullptr && id < list->GetCount()) {
    const CString& description = list->GetItemDescription(static_cast<uint32_t>(id));
    if (!description.IsEmpty()) {
      ShowToolTip(1, description.GetText(), -1, 0);
      return true;
    }
  }

  CFont* font = GetFont();
  if (font == nullptr) return CJWindow::UpdateToolTip(point);
  const int32_t u = Unit();
  const int32_t localX = point.x - GetAbsoluteRect().left + GetScrollX();
  CString text;
  GetRowText(text, row);
  int32_t cellLeft = 0;
  int32_t room = GetWidth();
  if (m_Header != nullptr && m_Header->GetColumnCount() >= 2) {
    // A pointer to the right of all columns counts as being over the last one.
    int column = m_Header->GetColumnCount() - 1;
    for (int c = 0; c < m_Header->GetColumnCount(); ++c) {
      if (localX < m_Header->GetColumnLeft(c) + m_Header->GetColumnWidth(c)) {
        column = c;
        break;
      }
    }
    text = ColumnOf(text, column);
    cellLeft = m_Header->GetColumnLeft(column);
    room = m_Header->GetColumnWidth(column);
  }
  // The margins are taken off the room: in a column 100 wide with a unit of 1, text wider than 96
  // gets a tip.
  if (font->GetTextWidth(text) > room - 2 * u - 2) {
    // Converted back to the coordinates of the pointer, so the tip lies over the cell it
    // completes.
    const int32_t rowTop = GetAbsoluteRect().top - GetScrollY() + u + 1 + GetRowHeight() * row - m_Scroll;
    ShowToolTip(1, text.GetText(), GetAbsoluteRect().left - GetScrollX() + cellLeft, rowTop);
    return true;
  }
  return CJWindow::UpdateToolTip(point);
}
