/*
 * Shows which objects use a chosen catalog item and what that item uses itself, and lets the user
 * walk along these links. The window is one column: users list, catalog chooser, item list, uses
 * list and Edit button. Choosing a catalog refills the item list, selecting an item runs both
 * collectors, and activating a result row jumps to the linked item, which starts the same round
 * again. The result lists read rows owned by the collectors, so ShowResults has to follow each
 * collection.
 */
#include "editor/browsers/asset_dependency_browser.h"

#include <algorithm>

#include "app/entry.h"
#include "editor/browsers/list_browser.h"
#include "foundation/lists/virtual_array.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/list_boxes/header_control.h"
#include "ui/controls/list_boxes/list_box.h"

namespace {

// Place codes: the top left of the client area; below a sibling, left
// edges aligned; below a sibling, centred across the window.
constexpr int kPlaceTopLeft = 1;
constexpr int kPlaceBelow = 7;
constexpr int kPlaceBelowCentred = 11;

constexpr int32_t kDefaultLeft = 20;
constexpr int32_t kDefaultTop = 20;
// Below these the controls keep their size when the window shrinks.
constexpr int32_t kSmallestListWidth = 10;
constexpr int32_t kSmallestChooserWidth = 30;
constexpr int32_t kSmallestListHeight = 29;

constexpr int32_t kJustifyLeft = 0;
constexpr int32_t kTextSort = 1;
// Zero-based index into kColumns; it has to move along when a column is inserted before "Path".
constexpr int kPathColumn = 3;

struct ColumnSpec {
  const char* title;
  int32_t width;
};
// The widths add up to 520. MakeHeader adds the columns in this order.
constexpr ColumnSpec kColumns[] = {{"Type", 120}, {"Name", 120}, {"Property", 90}, {"Path", 190}};

}  // namespace

// ---- Construction ----

CAssetDependencyBrowser::CAssetDependencyBrowser(CJWindow* parent)
    : CJFrameWindow(parent, kWindowName), m_Pump(&ProcessSystemEvents) {
  AddCloseButton();
  AddTransparencyToggle();
  AddResizeControl();
  MoveTo(kDefaultLeft, kDefaultTop);

  m_UsersHeader = MakeHeader();
  AddChild(m_UsersHeader, kPlaceTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_UsersList = MakeResultList(m_UsersHeader);
  AddChild(m_UsersList, kPlaceBelow, m_UsersHeader, 0, 1, kPlacePixels);

  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  // The multiplication comes before the integer division so that less is lost to rounding, and
  // std::max keeps a font height of 0 from dividing by zero.
  m_Chooser = new CJComboBox(this, &registry, kChooserWidth * 5 / std::max(1, GetFontHeight()), nullptr);
  m_Chooser->SetWidth(kChooserWidth);
  AddChild(m_Chooser, kPlaceBelow, m_UsersList, kPlaceDefault, kPlaceDefault, 0);
  // m_CatalogIndex is set before the chooser selects the entry. If the chooser reports that
  // selection, OnEvent finds the same index and does not call ChooseCatalog, which would need the
  // item list and the Edit button that are created further down.
  m_CatalogIndex = catalogwindows::ReadSelectedList(kWindowName);
  m_Chooser->SelectItem(static_cast<ListElement>(m_CatalogIndex), true);
  m_Catalog = catalogwindows::CatalogAt(m_CatalogIndex);

  // The list starts without a model; Fill gives it the catalog's items once the Edit button, which
  // Fill also touches, exists.
  m_ItemList = new CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 1000, 1);
  m_ItemList->SetVisibleRows(kItemRows);
  m_ItemList->SetSize(m_Chooser->GetWidth(), m_ItemList->GetHeight());
  AddChild(m_ItemList, kPlaceBelow, m_Chooser, kPlaceDefault, kPlaceDefault, 0);

  m_UsesHeader = MakeHeader();
  AddChild(m_UsesHeader, kPlaceBelow, m_ItemList, kPlaceDefault, kPlaceDefault, 0);
  m_UsesList = MakeResultList(m_UsesHeader);
  AddChild(m_UsesList, kPlaceBelow, m_UsesHeader, 0, 1, kPlacePixels);

  m_Edit = new CJButton(this, "Edit");
  AddChild(m_Edit, kPlaceBelowCentred, m_UsesList, kPlaceDefault, kPlaceDefault, 0);
  Fill();
  ShowResults();

  // Both gaps are distances from the window's bottom edge, measured while the controls stand where
  // AddChild put them. Layout keeps these distances: in a window 600 high, a button with its top
  // at 560 gives a gap of 40, so at a height of 700 the button moves to 660.
  m_ButtonGap = GetHeight() - m_Edit->GetRect().top;
  m_ListGap = GetHeight() - m_UsesList->GetRect().bottom;
  // Set only after all controls and both gaps exist, because SetRect calls Layout as soon as this
  // is true, and Layout uses them without a null test.
  m_Built = true;
  Layout();
}

CAssetDependencyBrowser::~CAssetDependencyBrowser() {
  // The result lists read the collectors' rows, which go before the
  // children do.
  m_UsersList->SetModel(nullptr, nullptr);
  m_UsesList->SetModel(nullptr, nullptr);
}

CAssetDependencyBrowser* CAssetDependencyBrowser::Open(CJWindow* parent) {
  auto* browser = new CAssetDependencyBrowser(parent);
  if (parent != nullptr) parent->AddChildOnTop(browser, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  // The position is only checked against the screen once the window is
  // linked; it opens shown whatever state it was saved in.
  browser->RestorePlacement(kWindowName, true);
  browser->SetVisible(true, false);
  browser->BringChildToFront(browser->m_ItemList);
  return browser;
}

CAssetDependencyBrowser* CAssetDependencyBrowser::OpenOn(CJWindow* parent, int32_t registryIndex, int32_t itemIndex) {
  CAssetDependencyBrowser* browser = Open(parent);
  browser->ShowItem(registryIndex, itemIndex);
  return browser;
}

void CAssetDependencyBrowser::OpenOnCatalogItem(CJWindow* parent, CVirtualArray* catalog, int32_t itemIndex) {
  auto* list = dynamic_cast<CVirtualArrayList*>(catalog);
  // A null catalog, or one that is not a CVirtualArrayList, ends as -1 here, as the cast then
  // gives null; no window is opened for it.
  const int32_t registryIndex = list != nullptr ? CVirtualArrayRegistry::GetInstance().IndexOf(list) : -1;
  if (registryIndex >= 0) OpenOn(parent, registryIndex, itemIndex);
}

CJHeader* CAssetDependencyBrowser::MakeHeader() {
  auto* header = new CJHeader(this);
  header->SetSize(kResultWidth, header->GetHeight());
  header->SetTotalWidth(kResultWidth);
  for (const ColumnSpec& column : kColumns)
    header->AddColumn(column.title, column.width, nullptr, kJustifyLeft, kTextSort, 0);
  header->SetColumnFlag(kPathColumn, false);
  header->LayoutColumns();
  return header;
}

CJListBox* CAssetDependencyBrowser::MakeResultList(CJHeader* header) {
  auto* list = new CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 1000, 1);
  list->AttachHeader(header);
  list->SetVisibleRows(kResultRows);
  list->SetSize(kResultWidth, list->GetHeight());
  return list;
}

// ---- Walking ----

void CAssetDependencyBrowser::ShowItem(int32_t registryIndex, int32_t itemIndex) {
  // An index without a catalog leaves the current catalog, item and results untouched.
  if (catalogwindows::CatalogAt(registryIndex) == nullptr) return;
  // The chooser's own selection is compared as well, so a chooser that shows something other than
  // m_CatalogIndex is brought back in step.
  if (registryIndex != m_CatalogIndex || m_Chooser->GetSelectedId() != static_cast<ListElement>(registryIndex))
    ChooseCatalog(registryIndex);
  // An item index outside the catalog is turned into "no selection"; CollectForSelectedItem then
  // empties both result lists instead of keeping those of the previous item.
  const bool valid = itemIndex >= 0 && m_Catalog != nullptr && static_cast<uint32_t>(itemIndex) < m_Catalog->GetCount();
  m_ItemList->SelectItem(valid ? static_cast<ListElement>(itemIndex) : kNoListElement, true);
  CollectForSelectedItem();
}

void CAssetDependencyBrowser::ChooseCatalog(int32_t registryIndex) {
  if (catalogwindows::CatalogAt(registryIndex) == nullptr) return;
  // The index is stored before the chooser is changed, so a selection event coming back from
  // SelectItem matches it in OnEvent and does not lead in here a second time.
  m_CatalogIndex = registryIndex;
  m_Catalog = catalogwindows::CatalogAt(registryIndex);
  if (m_Chooser->GetSelectedId() != static_cast<ListElement>(registryIndex))
    m_Chooser->SelectItem(static_cast<ListElement>(registryIndex), true);
  catalogwindows::WriteSelectedList(kWindowName, registryIndex);
  Fill();
}

void CAssetDependencyBrowser::Fill() {
  catalogwindows::FillItemList(m_ItemList, m_Catalog);
  m_Edit->SetEnabled(m_Catalog != nullptr && m_Catalog->HoldsObjects());
}

int32_t CAssetDependencyBrowser::GetSelectedItem() const {
  return catalogwindows::SelectedItem(m_ItemList, m_Catalog);
}

void CAssetDependencyBrowser::CollectForSelectedItem() {
  const int32_t item = GetSelectedItem();
  // With no item selected both collectors are emptied, and the lists still get their models again
  // so that they do not go on showing the old rows.
  if (item < 0) {
    m_Users.Clear();
    m_Uses.Clear();
    ShowResults();
    return;
  }
  // The pump was built around ProcessSystemEvents and is handed to the users scan only; the uses
  // are collected from a single object.
  m_Users.CollectUsers(m_Catalog, item, m_Pump);
  // The users scan may have loaded the catalog anew: the item is asked
  // for again.
  CObject* object = m_Catalog->HoldsObjects() ? m_Catalog->GetObject(static_cast<uint32_t>(item)) : nullptr;
  // The object is null when the catalog holds no objects.
  m_Uses.CollectUses(object);
  ShowResults();
}

void CAssetDependencyBrowser::ShowResults() {
  // The models are set again even though the row containers are the same, because their content
  // has just been replaced.
  m_UsersList->SetModel(&m_Users.GetRows(), nullptr);
  m_UsesList->SetModel(&m_Uses.GetRows(), nullptr);
}

void CAssetDependencyBrowser::ShowRow(CJListBox* list) {
  // Any list other than the users list is taken for the uses list, so callers must pass one of the
  // two.
  const CDependencyCollector& collector = list == m_UsersList ? m_Users : m_Uses;
  const ListElement id = list->GetSelectedId();
  // The id of a selected row doubles as the index of its link, so a collector's rows and links
  // have to stay in the same order.
  if (id == kNoListElement || id >= collector.GetCount()) return;
  // The link is copied, not referenced: ShowItem refills the collectors while its result is still
  // being worked on.
  const CDependencyCollector::Link link = collector.GetLink(static_cast<uint32_t>(id));
  // A negative catalog index marks a row that has no catalog item to jump to.
  if (link.catalog < 0) return;
  ShowItem(link.catalog, link.item);
}

// ---- Overrides ----

void CAssetDependencyBrowser::OnEvent(CJWindow* source, int code) {
  if (source == m_Chooser) {
    if (code == CJComboBox::kSelectionChangedEvent) {
      const ListElement id = m_Chooser->GetSelectedId();
      // Only a real change of catalog goes on; the echo of a selection made by ChooseCatalog or
      // the constructor stops at this comparison.
      if (id != kNoListElement && static_cast<int32_t>(id) != m_CatalogIndex) ChooseCatalog(static_cast<int32_t>(id));
    }
    return;
  }
  if (source == m_ItemList) {
    if (code == CJListBox::kSelectionChangedEvent) CollectForSelectedItem();
    // Activating an item edits it, while activating a row in a result list walks to that row's
    // item.
    if (code == CJListBox::kActivatedEvent) catalogwindows::EditItem(this, m_Catalog, GetSelectedItem());
    return;
  }
  if (source == m_UsersList || source == m_UsesList) {
    if (code == CJListBox::kActivatedEvent) ShowRow(static_cast<CJListBox*>(source));
    return;
  }
  if (source == m_Edit && code == 0) {
    catalogwindows::EditItem(this, m_Catalog, GetSelectedItem());
    return;
  }
  // Column changes of the headers stay inside.
  if (source == m_UsersHeader || source == m_UsesHeader) return;
  CJFrameWindow::OnEvent(source, code);
}

bool CAssetDependencyBrowser::OnKey(int key) {
  // The frame gets the key first, so Enter and Escape act here only when it has not used them.
  if (CJFrameWindow::OnKey(key)) return true;
  if (key == windowkeys::kEnter) {
    catalogwindows::EditItem(this, m_Catalog, GetSelectedItem());
    return true;
  }
  if (key == windowkeys::kEscape) {
    RequestClose();
    return true;
  }
  return false;
}

void CAssetDependencyBrowser::SetRect(const Rect& rect) {
  // The frame takes the new rectangle first, because Layout reads the resulting window and client
  // sizes.
  CJFrameWindow::SetRect(rect);
  if (m_Built) Layout();
}

void CAssetDependencyBrowser::Layout() {
  const int32_t margin = GetMargin();
  // The margin is taken off on both sides: a client width of 540 with a margin of 10 leaves 520.
  const int32_t width = GetClientWidth() - 2 * margin;
  if (width > kSmallestListWidth) {
    m_ItemList->SetWidth(width);
    for (CJHeader* header : {m_UsersHeader, m_UsesHeader}) {
      header->SetWidth(width);
      header->SetTotalWidth(width);
      header->LayoutColumns();
    }
    m_UsersList->SetWidth(width);
    m_UsesList->SetWidth(width);
  }
  if (width > kSmallestChooserWidth) m_Chooser->SetWidth(width);
  // The uses list alone takes up a change in height. With a height of 600, a list gap of 70 and
  // the list's top at 400 it gets 130; at a height of 490 the result is 20, which is not above 29,
  // so the list keeps its last height.
  const int32_t listHeight = GetHeight() - m_ListGap - m_UsesList->GetRect().top;
  if (listHeight > kSmallestListHeight) m_UsesList->SetHeight(listHeight);
  // Centred across the whole window and held at its measured distance from the bottom edge: a
  // button 80 wide in a window 520 wide starts at 220.
  m_Edit->MoveTo((GetWidth() - m_Edit->GetWidth()) / 2, GetHeight() - m_ButtonGap);
}
