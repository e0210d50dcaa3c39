// CJComboBox: a one-row list box showing the chosen item, with an arrow
// button beside it; the button, Up, Down or F4 (and, in the open-on-click
// form, a press on the row) opens a drop-down list of the same items below
// the box, in which the user picks one. CJComboDropList is that drop-down.
//
// Model
// - Units: h = font height, u = h / 5. The display list is a CJListBox child
//   with the edit-display (unless open-on-click) and flat-display flags,
//   neither a tab stop nor outlined; the combo's selection is its
//   selection. The arrow button (text U+25BC) sits at the right edge, as
//   high as the combo. The combo is a tab stop, outlined, margin 0.
// - Events to the parent: every event of the display list is passed on as
//   the combo's own: 1 (selection changed), 0 (item picked). The arrow
//   button's own events stay inside.
// - The drop-down is a modal list box added at the front of the topmost
//   window, under the combo (above it when it would pass the bottom, at the
//   bottom of the topmost window when there is no room above either), with
//   at most 20 rows and the selection centred. Every selection change in it
//   is copied to the display list at once, so the parent sees the value
//   follow the pointer and keys; Escape and a press outside put back the
//   item selected when it opened. A release on a leaf row, Enter or F4
//   close it and send event 0.
// - The combo owns its drop-down: deleting the combo deletes an open one.
//   A drop-down that loses the focus (another window came to the front)
//   stops taking input at once and is deleted at the topmost window's next
//   Update.
// - A combo that is not linked into a tree opens no drop-down.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/window/window.h"

class CItemFilter;
class CJButton;
class CJComboDropList;
class CVirtualArray;

class CJComboBox : public CJWindow {
 public:
  static constexpr int kPickedEvent = CJListBox::kActivatedEvent;
  static constexpr int kSelectionChangedEvent = CJListBox::kSelectionChangedEvent;

  // ---- Construction ----
  // A combo over the collection (default flat source) or over a tree source
  // (not owned). The maximum width is in fifths of the font height; the
  // filter (not owned, may be none) narrows the items. With openOnClick a
  // left press on the row opens the drop-down and the row shows no caret.
  CJComboBox(CJWindow* parent, CVirtualArray* collection, int32_t maximumWidth, CItemFilter* filter,
             bool openOnClick = false);
  CJComboBox(CJWindow* parent, CListTreeSource* source, int32_t maximumWidth, CItemFilter* filter,
             bool openOnClick = false);
  // Deletes an open drop-down.
  ~CJComboBox() override;

  // ---- Content and selection (the display list's) ----
  // Points the display list at the collection; an open drop-down is
  // rebuilt too.
  void SetModel(CVirtualArray* collection, CItemFilter* filter);
  CListTreeSource* GetModel() const;
  void SelectItem(ListElement id, bool silent);
  // kNoListElement without a selection.
  virtual ListElement GetSelectedId();
  // Empty without a selection.
  virtual CString& GetSelectedText(CString& out);
  // The display list rebuilds from its own source and filter.
  void Rebuild();
  // The display list's sort flag, and an open drop-down's.
  void SetSortFlag(int32_t sort);
  // A new button with this combo as parent and the text U+25BC.
  virtual CJButton* CreateArrowButton();

  // ---- The drop-down ----
  // Opens the drop-down over the display list's source; nothing when one
  // is open or the combo has no parent.
  void OpenDropDown();
  CJComboDropList* GetDropDown() const { return m_DropDown; }
  // The display list's selection when the drop-down opened.
  ListElement GetIdAtOpening() const { return m_IdAtOpening; }

  // ---- Flags and parts ----
  void SetEnterNotifies(bool on) { m_EnterNotifies = on; }
  int32_t GetMaximumWidth() const { return m_MaximumWidth; }
  CJListBox* GetDisplayList() const { return m_Display; }
  CJButton* GetArrowButton() const { return m_ArrowButton; }

  // ---- CJWindow ----
  // The display list's window text.
  void SetText(const CString& text) override;
  const char* GetText() override;
  CString GetTextString() override;
  // The arrow button at the right edge, as high as the combo; the display
  // list fills the rest.
  void SetRect(const Rect& rect) override;
  bool OnMouseDown(int button, SPoint point) override;
  // A click of the arrow button opens the drop-down.
  bool OnMouseUp(int button, SPoint point) override;
  bool OnKey(int key) override;
  // Whatever child is asked for, the display list comes to the front.
  void BringChildToFront(CJWindow* child) override;
  void OnEvent(CJWindow* source, int code) override;

 private:
  friend class CJComboDropList;

  // Builds the arrow button and the display list (over the collection or
  // the source) and lays them out.
  void Construct(bool overCollection, CVirtualArray* collection, CListTreeSource* source);
  // The drop-down is gone (or going): forget it.
  void ForgetDropDown(CJComboDropList* dropDown);
  // Deletes an open drop-down without a word to anyone.
  void DeleteDropDown();
  // Closes the drop-down and puts the display list back on the item
  // selected when it opened.
  void CancelDropDown();
  // Closes the drop-down and reports the pick (event 0).
  void PickFromDropDown();
  // Brings the combo (and so its display list) to the front of its parent.
  void TakeFocus();

  CJListBox* m_Display = nullptr;
  CJComboDropList* m_DropDown = nullptr;
  CJButton* m_ArrowButton = nullptr;
  int32_t m_MaximumWidth = 0;
  bool m_OpenOnClick = false;
  bool m_EnterNotifies = false;
  ListElement m_IdAtOpening = kNoListElement;
  // The display list keeps its filter without telling it; the drop-down
  // needs the same one.
  CItemFilter* m_Filter = nullptr;
  int32_t m_SortFlag = 1;
};

class CJComboDropList : public CJListBox {
 public:
  // Most rows a drop-down shows at once.
  static constexpr uint32_t kMaximumRows = 20;
  // Rows a tree adds beyond its first rows, so folders can open in place.
  static constexpr uint32_t kTreeExtraRows = 30;

  // ---- Construction ----
  // A modal list over the source, as many rows high as it has (see the
  // combo's Model), added at the front of the combo's topmost window under
  // (or above) the combo.
  CJComboDropList(CJComboBox* combo, CListTreeSource* source, CItemFilter* filter);
  // Tells the combo it is gone.
  ~CJComboDropList() override;

  // Opens a folder row; the list widens to the new content and stays
  // inside its parent.
  void ExpandRow(int row);
  // Puts the item's row in the middle of the list.
  void CentreSelection();

  // ---- CJListBox and CJWindow ----
  // The window texture, moving with the rows, then the list raised.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // A left press outside closes the drop-down (the selection goes back).
  bool OnMouseDown(int button, SPoint point) override;
  // A release on the selected row after a press on the rows: a folder
  // opens or closes, a leaf is picked.
  bool OnMouseUp(int button, SPoint point) override;
  // Enter and F4 pick the selected row, Escape cancels.
  bool OnKey(int key) override;
  // Losing the focus closes the drop-down, except while a row opens.
  void SetFocus(bool focused) override;
  // Events go to the combo.
  void Notify(int code) override;

 private:
  friend class CJComboBox;

  // Stops taking input and asks to be deleted at the next Update.
  void Withdraw();
  // The width of the widest row as the list box measures its content.
  int32_t MeasureContentWidth();
  void FitWidth();

  CJComboBox* m_Combo = nullptr;
  bool m_InExpand = false;
};
