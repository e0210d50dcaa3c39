/*
 * Gives browser windows their common behaviour in two layers. CBrowserFrame handles the title
 * controls, saved placement, Escape and laying out again after a size change; CCatalogBrowserFrame
 * adds a catalog chooser, an item list and an Edit button. A browser adds its controls first and
 * then calls FinishColumn, which measures the gaps and switches the layout on; before that, size
 * changes do not move controls. Choosing a catalog updates the index and pointer together, saves
 * the catalog's name and then shows it.
 */
#include "editor/browsers/browser_frame.h"

#include <algorithm>
#include <cstring>

#include "editor/property_window/property_window.h"
#include "foundation/files/listings/folder_tree.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/system/settings.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/list_boxes/list_box.h"

// ---- Every browser's frame ----

CBrowserFrame::CBrowserFrame(CJWindow* parent, const char* name) : CJFrameWindow(parent, name), m_Section(name) {
  AddCloseButton();
  AddTransparencyToggle();
  AddResizeControl();
  MoveTo(kLeft, kTop);
}

// ---- Layout ----

void CBrowserFrame::Layout() {
  // Does nothing until FinishBuilding has run, so it may be called while controls are still being
  // created.
  if (m_Built) LayOutControls();
}

void CBrowserFrame::FinishBuilding() {
  // Size changes during construction were skipped, so the layout is run once here to catch up with
  // them.
  m_Built = true;
  LayOutControls();
}

void CBrowserFrame::ShowOnTop(CJWindow* parent, CJWindow* focus) {
  // Without a parent the window is not linked to one, but its placement is still restored and it
  // is shown.
  if (parent != nullptr) parent->AddChildOnTop(this, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  // The position is only checked against the screen once the window is
  // linked; it opens shown whatever state it was saved in.
  RestorePlacement(GetSection(), true);
  SetVisible(true, false);
  if (focus != nullptr) BringChildToFront(focus);
}

// ---- Overrides ----

bool CBrowserFrame::OnKey(int key) {
  if (CJFrameWindow::OnKey(key)) return true;
  // The browser's own keys come before Escape, so a browser that returns true for Escape in
  // OnBrowserKey keeps the window open.
  if (OnBrowserKey(key)) return true;
  if (key == windowkeys::kEscape) {
    RequestClose();
    return true;
  }
  return false;
}

void CBrowserFrame::SetRect(const Rect& rect) {
  // The old size has to be read before the frame takes the new rectangle, or the comparison below
  // would never see a change.
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  CJFrameWindow::SetRect(rect);
  // The controls stand relative to the window: a move leaves them right,
  // and a grid laid out on every step of a drag would be slow.
  if (m_Built && (GetWidth() != width || GetHeight() != height)) LayOutControls();
}

namespace {

// The place code of the item list: below a sibling, left edges aligned.

// The registry index "Selected List" names in the section; 0 when the
// setting is missing or names no registered catalog.
int32_t ReadSelectedList(const char* section) {
  const char* file = CJWindow::GetPlacementFileName();
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  if (file == nullptr || registry.GetCount() == 0) return 0;
  // The buffer is one longer than the longest name and filled with zeros, because strncpy writes
  // no terminator when the name fills the whole length. It is loaded with the first catalog's
  // name, which serves as the default for the setting.
  char buffer[CCatalogBrowserFrame::kSelectedListLength + 1] = {};
  if (const char* first = registry.GetItemName(0))
    std::strncpy(buffer, first, CCatalogBrowserFrame::kSelectedListLength);
  ReadIniString(file, section, CCatalogBrowserFrame::kSelectedListKey, buffer, sizeof buffer);
  // The setting holds a name and not an index, so the choice still finds its catalog when the
  // registration order changes.
  const int32_t index = registry.FindIndex(CString(buffer));
  return index >= 0 ? index : 0;
}

// The catalog's registry name as "Selected List" (cut to its longest);
// nothing without a placement file.
void WriteSelectedList(const char* section, int32_t registryIndex) {
  const char* file = CJWindow::GetPlacementFileName();
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  // The negative test stands before the cast, which would turn -1 into 4294967295.
  if (file == nullptr || registryIndex < 0 || static_cast<uint32_t>(registryIndex) >= registry.GetCount()) return;
  CString name;
  registry.GetItemNameString(name, static_cast<uint32_t>(registryIndex));
  // The cut keeps the stored name within the buffer that ReadSelectedList provides.
  if (name.GetLength() > CCatalogBrowserFrame::kSelectedListLength)
    name = name.Left(CCatalogBrowserFrame::kSelectedListLength);
  WriteIniString(file, section, CCatalogBrowserFrame::kSelectedListKey, name.GetText());
}

}  // namespace

// ---- The catalog browsers' frame ----

CCatalogBrowserFrame::CCatalogBrowserFrame(CJWindow* parent, const char* name) : CBrowserFrame(parent, name) {}

// Gives null for a negative index and for one without a registry entry, so callers can use it as
// the validity test for an index.
CVirtualArray* CCatalogBrowserFrame::CatalogAt(int32_t registryIndex) {
  if (registryIndex < 0) return nullptr;
  CVirtualArrayRegistry::Entry* entry =
      CVirtualArrayRegistry::GetInstance().GetEntry(static_cast<uint32_t>(registryIndex));
  return entry != nullptr ? entry->list : nullptr;
}

void CCatalogBrowserFrame::AddCatalogControls(int place, CJWindow* sibling, uint32_t rows) {
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  // std::max prevents a division by zero when the font height is 0.
  m_Chooser = new CJComboBox(this, &registry, kChooserWidth * 5 / std::max(1, GetFontHeight()), nullptr);
  m_Chooser->SetWidth(kChooserWidth);
  AddChild(m_Chooser, place, sibling, kPlaceDefault, kPlaceDefault, 0);
  // The index is set before the chooser selects it, so an event from that selection is seen as no
  // change in OnEvent; the item list does not exist yet at this point.
  m_CatalogIndex = ReadSelectedList(GetSection());
  m_Chooser->SelectItem(static_cast<ListElement>(m_CatalogIndex), true);
  m_Catalog = CatalogAt(m_CatalogIndex);

  // The list has no model until FillItems runs.
  m_ItemList = new CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 1000, 1);
  m_ItemList->SetVisibleRows(rows);
  m_ItemList->SetSize(m_Chooser->GetWidth(), m_ItemList->GetHeight());
  AddChild(m_ItemList, placecodes::kBelowGivenLeft, m_Chooser, kPlaceDefault, kPlaceDefault, 0);
}

// Has to run before FinishColumn and before the first FillItems, since both use m_Edit without a
// null test.
void CCatalogBrowserFrame::AddEditButton(int place, CJWindow* sibling) {
  m_Edit = new CJButton(this, "Edit");
  AddChild(m_Edit, place, sibling, kPlaceDefault, kPlaceDefault, 0);
}

void CCatalogBrowserFrame::FinishColumn(CJWindow* stretched) {
  // The stretched control is the one that grows and shrinks with the window's height. It and both
  // gaps must be set before FinishBuilding, whose layout may already read them. With a height of
  // 500, a control ending at 440 gives a list gap of 60.
  m_Stretched = stretched;
  m_ButtonGap = GetHeight() - m_Edit->GetRect().top;
  m_ListGap = GetHeight() - stretched->GetRect().bottom;
  FinishBuilding();
}

// ---- The catalog and its items ----

void CCatalogBrowserFrame::ChooseCatalog(int32_t registryIndex) {
  CVirtualArray* catalog = CatalogAt(registryIndex);
  // The catalog is looked up before any member changes, so an index without a catalog leaves the
  // present choice and the saved setting as they are.
  if (catalog == nullptr) return;
  m_CatalogIndex = registryIndex;
  m_Catalog = catalog;
  // Skipped when the user made the choice in the chooser itself; needed when the call comes from
  // code. The index is already stored, so an event from this selection ends in OnEvent.
  if (m_Chooser->GetSelectedId() != static_cast<ListElement>(registryIndex))
    m_Chooser->SelectItem(static_cast<ListElement>(registryIndex), true);
  WriteSelectedList(GetSection(), registryIndex);
  ShowCatalog();
}

void CCatalogBrowserFrame::FillItems() {
  // An index of the catalog shown before means nothing in this one.
  m_ItemList->SelectItem(kNoListElement, true);
  // Three cases: no catalog empties the list, a catalog with a folder tree is shown as that tree,
  // and any other is shown as a flat list.
  if (m_Catalog == nullptr) {
    m_ItemList->SetModel(nullptr, nullptr);
  } else if (CVirtualArrayFolderTree* tree = m_Catalog->GetFolderTree()) {
    m_ItemList->Rebuild(tree, nullptr, false);
  } else {
    m_ItemList->SetModel(m_Catalog, nullptr);
  }
  m_Edit->SetEnabled(m_Catalog != nullptr && m_Catalog->HoldsObjects());
}

int32_t CCatalogBrowserFrame::GetSelectedItem() const {
  // The null test of the list lets this be called before AddCatalogControls; -1 stands for "no
  // item" throughout.
  if (m_ItemList == nullptr || m_Catalog == nullptr) return -1;
  // Folders of a tree are no items: their ids lie beyond the item count.
  const ListElement id = m_ItemList->GetSelectedId();
  if (id == kNoListElement || id >= m_Catalog->GetCount()) return -1;
  return static_cast<int32_t>(id);
}

void CCatalogBrowserFrame::EditSelected() {
  const int32_t item = GetSelectedItem();
  // Enter and a double use of the list reach this point without the Edit button, so its enabled
  // state is no protection and the conditions are tested again.
  if (m_Catalog == nullptr || item < 0 || !m_Catalog->HoldsObjects()) return;
  const auto index = static_cast<uint32_t>(item);
  CObject* object = m_Catalog->GetObject(index);
  if (object == nullptr) return;
  // The property window is opened on the browser's parent where there is one, and on the browser
  // itself otherwise.
  CPropertyWindow::Open(GetParent() != nullptr ? GetParent() : this, object, m_Catalog->GetItemOwner(index), true);
}

// ---- Layout ----

int32_t CCatalogBrowserFrame::FitCatalogControls() {
  const int32_t width = GetClientWidth() - 2 * GetMargin();
  if (width > kSmallestListWidth) m_ItemList->SetWidth(width);
  if (width > kSmallestChooserWidth) m_Chooser->SetWidth(width);
  // The height runs from the control's top down to the measured gap: a window height of 500, a gap
  // of 60 and a top at 300 give 140. A result at or below kSmallestListHeight is ignored, so the
  // control keeps its last height.
  const int32_t listHeight = GetHeight() - m_ListGap - m_Stretched->GetRect().top;
  if (listHeight > kSmallestListHeight) m_Stretched->SetHeight(listHeight);
  // The width inside the margins is returned even when it was too small to be applied here, so the
  // caller has to check it before sizing its own controls.
  return width;
}

// ---- Overrides ----

void CCatalogBrowserFrame::OnEvent(CJWindow* source, int code) {
  if (source == m_Chooser) {
    if (code == CJComboBox::kSelectionChangedEvent) {
      const ListElement id = m_Chooser->GetSelectedId();
      // Ignores an empty selection and the catalog already shown, which also stops the echo from
      // ChooseCatalog.
      if (id != kNoListElement && static_cast<int32_t>(id) != m_CatalogIndex) ChooseCatalog(static_cast<int32_t>(id));
    }
    return;
  }
  if (source == m_ItemList) {
    if (code == CJListBox::kActivatedEvent) EditSelected();
    return;
  }
  if (source == m_Edit && code == 0) {
    EditSelected();
    return;
  }
  CBrowserFrame::OnEvent(source, code);
}

bool CCatalogBrowserFrame::OnBrowserKey(int key) {
  if (key != windowkeys::kEnter) return false;
  EditSelected();
  // Enter counts as used even when no item could be edited, so it is not offered any further.
  return true;
}
