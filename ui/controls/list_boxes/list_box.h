// CJListBox: the items of a tree source shown as rows: a flat list, or a
// tree whose folders open and close, drawn with connector lines and folder
// and file icons. It keeps one selected row, scrolls smoothly with a
// scroll bar of its own, sorts rows by the sort column of an attached
// header, finds rows by typed text and shows cut-off cell texts as
// tooltips.
//
// Model
// - Units: h = font height, u = h / 5, row height R = h + row spacing
//   (spacing (h / 5) x 2 by default), indent I = 4u. Row n's top in own
//   coordinates is u + 1 + R x n - scroll; the client height is
//   height - 2u - 2.
// - Rows are made from the source: the root's children at depth 0 (or one
//   row for the root itself), each sibling run sorted as it is inserted;
//   opening a folder inserts its children right below it. A run of one or
//   two rows opens its last row at once, so chains of small folders open by
//   themselves; a source whose collection holds fewer than 15 items opens
//   completely on Rebuild. Items that are not shown, or that the filter
//   refuses, get no row.
// - The selection is a row index, kept on the same row while rows are
//   inserted or removed around it; a row whose item is not selectable is
//   never selected. Selecting brings the row into view by moving the target
//   scroll; Draw moves the scroll toward the target (smooth scrolling).
//   Changes the user makes send the parent event 1 (kSelectionChangedEvent);
//   a double click on a row sends event 0 (kActivatedEvent).
// - Visible rows = min(fitting rows, row count); while the rows do not all
//   fit (and more than one row is visible) the list keeps a vertical scroll
//   bar along its right edge, as high as the list, and deletes it when no
//   longer needed; with the external-bar flag it neither makes nor deletes
//   one.
// - Sorting: by the header's sort column (text cut to that column) or the
//   whole text; numerically when the column's sort kind is numeric;
//   reversed when the column is descending; through the comparison function
//   when one is set. Equal rows keep their order. Rows are sorted run by
//   run as they are made; a click on the header sorts all rows as one run,
//   which suits flat lists (a tree's rows would leave their folders).
// - Type-ahead: typed characters within 2000 ms of each other build a
//   search text; the first leaf row starting with it, else the first leaf
//   row containing it, else any row containing it, else an item of the
//   source's collection whose name contains it, is selected. A character
//   that finds nothing is dropped again with the error sound.
// - The source, the filter and the header are not owned; the default flat
//   source over a collection and the scroll bar (a child) are.
// - Nothing is reported: rows, ids and positions that do not exist change
//   nothing.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/string.h"
#include "ui/controls/list_boxes/list_source.h"
#include "ui/window/window.h"

class CFrame;
class COffsetClippedProxyFrame;
class CItemFilter;
class CJHeader;
class CJScrollBar;
class CVirtualArray;
class CVirtualArrayListModel;

class CJListBox : public CJWindow {
 public:
  static constexpr int kActivatedEvent = 0;
  static constexpr int kSelectionChangedEvent = 1;
  // A pause this long between typed characters starts a new search.
  static constexpr uint32_t kSearchTimeoutMs = 2000;
  // A source whose collection holds fewer items opens completely.
  static constexpr uint32_t kOpenAllBelowCount = 15;

  // ---- Construction ----
  // A list over the collection (or none) through the default flat source.
  // The maximum width is in fifths of the font height. The list is sized to
  // (min(content width, maximum width) + 2u + 3) x (R x visible rows + 2u + 2).
  CJListBox(CJWindow* parent, CVirtualArray* collection, CItemFilter* filter, int32_t maximumWidth, int32_t sortFlag);
  // The same over a tree source (not owned; none shows nothing).
  CJListBox(CJWindow* parent, CListTreeSource* source, CItemFilter* filter, int32_t maximumWidth, int32_t sortFlag);
  ~CJListBox() override;

  // ---- Content ----
  // Points the default source at the collection and rebuilds.
  void SetModel(CVirtualArray* collection, CItemFilter* filter);
  // Shows the source: the rows are made anew, the selected item selected
  // again (silently) when it still has a row. With rootRow one open row is
  // made for the root itself.
  void Rebuild(CListTreeSource* source, CItemFilter* filter, bool rootRow);
  // Takes columns and sorting from the header (not owned); the header's
  // sort callback becomes the re-sorting of all rows, so the header must
  // not be used after the list is gone.
  void AttachHeader(CJHeader* header);
  CListTreeSource* GetSource() const { return m_Source; }
  const std::vector<ListRow>& GetRows() const { return m_Rows; }
  int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
  // The rows' memory handed out, the list left without rows; and memory
  // taken in for the rows of the next Rebuild when it is larger than the
  // list's and the list has no rows. A window made again and again over a
  // long list keeps the memory between its lists so, and takes no fresh
  // pages for its rows each time.
  std::vector<ListRow> TakeRowStorage();
  void AdoptRowStorage(std::vector<ListRow>&& storage);
  // The row of the id; -1 when it has none.
  int FindRow(ListElement id) const;
  // Sorts all rows as one run, keeping the selected item selected.
  void SortAllRows();

  // ---- Selection ----
  // Reveals the item's row and selects it; kNoListElement clears. An item
  // that cannot be revealed leaves the selection as it is.
  void SelectItem(ListElement id, bool silent);
  void SelectId(ListElement id, bool silent) { SelectItem(id, silent); }
  // Selects a row (-1 clears); refused for a row whose item is not
  // selectable. Brings the row into view; unless silent, a change sends
  // the parent event 1.
  void SelectRow(int row, bool silent);
  int GetSelectedRow() const { return m_SelectedRow; }
  // kNoListElement without a selection.
  ListElement GetSelectedId() const;
  // The selected row's text; empty without one.
  CString& GetSelectedText(CString& out);
  // Opens the closed folders above the item until it has a row; false when
  // no ancestor of it has a row.
  bool Reveal(ListElement id);

  // ---- Opening and closing folders ----
  // Opens a closed folder row: its children are inserted below it.
  void Expand(int row);
  // Closes an open row: the rows below it that descend from it go.
  void Collapse(int row);
  // Opens every folder, again and again, until all are open.
  void ExpandAll();
  void CollapseAll();

  // ---- Sizes ----
  // Fitting and visible rows become n (visible at most the row count); the
  // height becomes n x R + 2u + 2.
  void SetVisibleRows(uint32_t rows);
  uint32_t GetVisibleRows() const { return m_VisibleRows; }
  uint32_t GetFittingRows() const { return m_FittingRows; }
  // R (at least 1), the row spacing and I.
  virtual int32_t GetRowHeight();
  virtual int32_t GetRowSpacing() { return m_RowSpacing; }
  virtual int32_t GetIndent();
  void SetRowSpacing(int32_t spacing) { m_RowSpacing = spacing; }
  // The widest row text (tree rows with room for icons and indents),
  // measured when first asked after the rows changed: a long list shows
  // without the text of every row being made.
  int32_t GetContentWidth();
  int32_t GetMaximumWidth() const { return m_MaximumWidth; }

  // ---- Scrolling ----
  int32_t GetScroll() const { return m_Scroll; }
  int32_t GetTargetScroll() const { return m_TargetScroll; }
  // R x (rows - visible rows) while the rows do not all show, else 0.
  int32_t GetMaximumScroll() const;
  // A new vertical bar with this list as its parent.
  virtual CJScrollBar* CreateScrollBar();
  CJScrollBar* GetScrollBar() const { return m_ScrollBar; }
  // A bar the owner manages (external = true: the list never makes or
  // deletes one).
  void SetScrollBar(CJScrollBar* bar, bool external);
  // Makes or deletes the bar as needed and gives it range, steps, value and
  // place.
  void UpdateScrollBar();

  // ---- Drawing ----
  // Everything the list draws; Draw calls it with raised false.
  virtual void DrawList(COffsetClippedProxyFrame* frame, bool raised);
  // One row whose top is y, in tree mode with its icon.
  virtual void DrawRow(COffsetClippedProxyFrame* frame, int row, int32_t y, int32_t iconWidth, int32_t indent);
  // The row's text at (x, y): split into the header's columns when it has
  // two or more, else left-justified and cut at the scroll bar.
  virtual void DrawRowText(COffsetClippedProxyFrame* frame, int row, int32_t x, int32_t y);
  // The source's text of the row; empty for a row that does not exist.
  virtual CString& GetRowText(CString& out, int row);
  // Connector shapes in the column starting at x of a row whose top is y.
  virtual void DrawLastChildConnector(COffsetClippedProxyFrame* frame, int32_t x, int32_t y);
  virtual void DrawFirstChildConnector(COffsetClippedProxyFrame* frame, int32_t x, int32_t y);
  virtual void DrawMiddleConnector(COffsetClippedProxyFrame* frame, int32_t x, int32_t y);
  virtual void DrawContinuationLine(COffsetClippedProxyFrame* frame, int32_t x, int32_t y);
  // The bar behind the selected row whose top is y.
  virtual void DrawSelectionBar(COffsetClippedProxyFrame* frame, int32_t y);
  // Icons centred on (cx, cy), from the list-icon catalog; nothing when
  // missing.
  virtual void DrawOpenFolderIcon(COffsetClippedProxyFrame* frame, int32_t cx, int32_t cy);
  virtual void DrawClosedFolderIcon(COffsetClippedProxyFrame* frame, int32_t cx, int32_t cy);
  virtual void DrawFileIcon(COffsetClippedProxyFrame* frame, int32_t cx, int32_t cy);
  // The widest of the three icons; 0 when none is found.
  virtual int32_t GetIconWidth();

  // ---- Flags ----
  void SetSortFlag(int32_t sort) { m_SortFlag = sort; }
  void SetFilter(CItemFilter* filter) { m_Filter = filter; }
  void SetEditDisplay(bool on) { m_EditDisplay = on; }
  void SetFlatDisplay(bool on) { m_FlatDisplay = on; }
  void SetAutoFit(bool on) { m_AutoFit = on; }
  bool IsTreeMode() const { return m_TreeMode; }
  void SetDepthOffset(int32_t offset) { m_DepthOffset = offset; }
  void SetFirstChildConnectors(bool on) { m_FirstChildConnectors = on; }
  void SetOpenFolderForFiles(bool on) { m_OpenFolderForFiles = on; }
  void SetCompareFunction(ListCompareFunction compare) { m_Compare = compare; }
  void SetToolTips(bool on) { m_ToolTips = on; }
  void SetBevel(bool on) { m_Bevel = on; }
  void SetBeep(bool on) { m_Beep = on; }
  void SetDimmed(bool on) { m_Dimmed = on; }

  // ---- Type-ahead ----
  const CString& GetSearchText() const { return m_SearchText; }
  int32_t GetMatchPosition() const { return m_MatchPosition; }
  // One typed character (see Model); false when not taken.
  bool TypeCharacter(int ch);

  // ---- CJWindow ----
  void Draw(COffsetClippedProxyFrame* frame) override;
  bool IsDimmed() override { return m_Dimmed; }
  bool OnKey(int key) override;
  // A press (and moves while held) selects the row under the pointer.
  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override;
  bool OnDoubleClick(int button, SPoint point, bool* alsoPress) override;
  bool OnMouseWheel(int notches, SPoint point) override;
  // The bar's moves scroll the list; everything else goes to the parent.
  void OnEvent(CJWindow* source, int code) override;
  // With the auto-fit flag, fitting and visible rows follow the height.
  void SetRect(const Rect& rect) override;
  // The item's description, or the whole text of a cut-off cell.
  bool UpdateToolTip(SPoint point) override;

 private:
  void Construct(int32_t maximumWidth, int32_t sortFlag);
  // Sizes a new list from its content.
  void SizeToContent();
  int32_t Unit() const { return GetFontHeight() / 5; }
  int32_t ClientHeight() const;
  int32_t ScrollBarWidth() const;
  // The row under a screen point; may lie outside the rows.
  int RowAt(SPoint point);
  // Inserts the shown children of `parent`; answers the rows inserted,
  // those of folders opened on the way included.
  int AddChildren(ListElement parent, int32_t depth, int position, uint32_t mask);
  bool PassesFilter(ListElement id);
  void InsertRow(int position, const ListRow& row);
  void EraseRows(int position, int count);
  void SortRun(int first, int count);
  // The row's text reduced to what sorting compares.
  CString SortKey(ListElement id, int column, bool columnMode, bool numeric);
  // Visible rows from the fitting rows, then the bar.
  void UpdateRowCounts();
  void ClampScroll();
  bool IsSelectable(int row);
  // The next selectable row from `row` in steps of `step`, up to and
  // including `limit`; -1 when none.
  int FindSelectable(int row, int step, int limit);
  // A move of the keyboard: selects the row (-1 clears) and ends the search.
  void MoveTo(int row);
  void ClearSearch();
  // Searches the collection's item names (folder part dropped) for the
  // search text from index `start`, wrapping once; reveals and selects it.
  bool SearchCollection(uint32_t start);
  void PlayErrorSound();
  CFrame* GetIcon(const char* name);
  void DrawIcon(COffsetClippedProxyFrame* frame, CFrame* icon, int32_t cx, int32_t cy);

  std::vector<ListRow> m_Rows;
  int m_SelectedRow = -1;
  int32_t m_Scroll = 0;
  int32_t m_TargetScroll = 0;
  uint32_t m_VisibleRows = 1;
  uint32_t m_FittingRows = 1;
  int32_t m_SortFlag = 1;
  std::unique_ptr<CVirtualArrayListModel> m_Adapter;
  CListTreeSource* m_Source = nullptr;
  int32_t m_ContentWidth = 0;
  bool m_ContentWidthKnown = true;
  CItemFilter* m_Filter = nullptr;
  CString m_SearchText;
  uint32_t m_SearchTime = 0;
  int32_t m_MatchPosition = 0;
  int32_t m_MaximumWidth = 0;
  bool m_EditDisplay = false;
  bool m_FlatDisplay = false;
  bool m_AutoFit = false;
  bool m_TreeMode = false;
  int32_t m_DepthOffset = 0;
  int32_t m_RowSpacing = 0;
  bool m_FirstChildConnectors = false;
  bool m_OpenFolderForFiles = false;
  ListCompareFunction m_Compare = nullptr;
  CJHeader* m_Header = nullptr;
  CJScrollBar* m_ScrollBar = nullptr;
  bool m_ToolTips = true;
  bool m_Bevel = true;
  bool m_Beep = true;
  bool m_Dimmed = false;
  bool m_ExternalScrollBar = false;
  // Set while the bar is being made, so the list's own resizing does not
  // come back into it.
  bool m_UpdatingBar = false;
};
