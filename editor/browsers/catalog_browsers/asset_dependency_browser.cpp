/*
 * Shows who refers to the selected item and what it refers to, and lets the user walk along those
 * links. A selection in the item list makes two collectors gather rows, which the two result lists
 * read in place as their models. Activating a result row turns it back into a catalog and item
 * index and goes through ShowItem, which selects that item and collects again. The collectors
 * belong to the window, so the lists must let go of their rows before the window's members are
 * destroyed.
 */
#include "editor/browsers/catalog_browsers/asset_dependency_browser.h"

#include "app/entry.h"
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

constexpr int32_t kJustifyLeft = 0;
constexpr int32_t kTextSort = 1;
// Index of "Path" in kColumns, counted from 0; it must follow if columns are added before it or
// reordered.
constexpr int kPathColumn = 3;

// A title has room for 11 characters and the closing zero. The order of the columns must match the
// tab-separated fields that CDependencyCollector::AddRow writes.
struct ColumnSpec {
  char title[12];
  int32_t width;
};
constexpr ColumnSpec kColumns[] = {{"Type", 120}, {"Name", 120}, {"Property", 90}, {"Path", 190}};

}  // namespace

// ---- Construction ----

CAssetDependencyBrowser::CAssetDependencyBrowser(CJWindow* parent)
    : CCatalogBrowserFrame(parent, kWindowName), m_Pump(&ProcessSystemEvents) {
  m_UsersHeader = MakeHeader();
  AddChild(m_UsersHeader, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_UsersList = MakeResultList(m_UsersHeader);
  AddChild(m_UsersList, placecodes::kBelowGivenLeft, m_UsersHeader, 0, 1, kPlacePixels);

  AddCatalogControls(placecodes::kBelowGivenLeft, m_UsersList, kItemRows);

  m_UsesHeader = MakeHeader();
  AddChild(m_UsesHeader, placecodes::kBelowGivenLeft, GetItemList(), kPlaceDefault, kPlaceDefault, 0);
  m_UsesList = MakeResultList(m_UsesHeader);
  AddChild(m_UsesList, placecodes::kBelowGivenLeft, m_UsesHeader, 0, 1, kPlacePixels);

  AddEditButton(placecodes::kBelowGivenCentred, m_UsesList);
  ShowCatalog();
  ShowResults();
  // This comes last because it triggers the first LayOutControls, which uses both headers, both
  // result lists and "Edit" without testing them for null.
  FinishColumn(m_UsesList);
}

CAssetDependencyBrowser::~CAssetDependencyBrowser() {
  // The result lists read the collectors' rows, which go before the
  // children do.
  m_UsersList->SetModel(nullptr, nullptr);
  m_UsesList->SetModel(nullptr, nullptr);
}

CAssetDependencyBrowser* CAssetDependencyBrowser::Open(CJWindow* parent) {
  auto* browser = new CAssetDependencyBrowser(parent);
  browser->ShowOnTop(parent, browser->GetItemList());
  return browser;
}

CAssetDependencyBrowser* CAssetDependencyBrowser::OpenOn(CJWindow* parent, int32_t registryIndex, int32_t itemIndex) {
  CAssetDependencyBrowser* browser = Open(parent);
  browser->ShowItem(registryIndex, itemIndex);
  return browser;
}

void CAssetDependencyBrowser::OpenOnCatalogItem(CJWindow* parent, CVirtualArray* catalog, int32_t itemIndex) {
  auto* list = dynamic_cast<CVirtualArrayList*>(catalog);
  // A null catalog or one of another class fails the cast and gives -1, so no window is opened for
  // it.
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
  if (CatalogAt(registryIndex) == nullptr) return;
  // Choosing a catalog refills the item list, so it is skipped when that catalog already shows.
  // The chooser is compared as well, because its selection can differ from the stored index.
  if (registryIndex != GetCatalogIndex() || GetChooser()->GetSelectedId() != static_cast<ListElement>(registryIndex))
    ChooseCatalog(registryIndex);
  CVirtualArray* catalog = GetCatalog();
  const bool valid = itemIndex >= 0 && catalog != nullptr && static_cast<uint32_t>(itemIndex) < catalog->GetCount();
  // An index outside the catalog selects nothing: with 5 items, 4 is the last valid index and 5
  // becomes kNoListElement, which leaves both result lists empty.
  GetItemList()->SelectItem(valid ? static_cast<ListElement>(itemIndex) : kNoListElement, true);
  CollectForSelectedItem();
}

void CAssetDependencyBrowser::CollectForSelectedItem() {
  const int32_t item = GetSelectedItem();
  if (item < 0) {
    m_Users.Clear();
    m_Uses.Clear();
    ShowResults();
    return;
  }
  CVirtualArray* catalog = GetCatalog();
  // The scan loads objects throughout the registry, so the selected item's own object is fetched
  // only after it, never held across it.
  m_Users.CollectUsers(catalog, item, m_Pump);
  // The users scan may have loaded the catalog anew: the item is asked
  // for again.
  CObject* object = catalog->HoldsObjects() ? catalog->GetObject(static_cast<uint32_t>(item)) : nullptr;
  m_Uses.CollectUses(object);
  ShowResults();
}

void CAssetDependencyBrowser::ShowResults() {
  m_UsersList->SetModel(&m_Users.GetRows(), nullptr);
  m_UsesList->SetModel(&m_Uses.GetRows(), nullptr);
}

void CAssetDependencyBrowser::ShowRow(CJListBox* list) {
  const CDependencyCollector& collector = list == m_UsersList ? m_Users : m_Uses;
  const ListElement id = list->GetSelectedId();
  if (id == kNoListElement || id >= collector.GetCount()) return;
  // The link is held as a copy: ShowItem collects anew, which clears the links this row came from.
  const CDependencyCollector::Link link = collector.GetLink(static_cast<uint32_t>(id));
  if (link.catalog < 0) return;
  ShowItem(link.catalog, link.item);
}

// ---- Overrides ----

void CAssetDependencyBrowser::OnEvent(CJWindow* source, int code) {
  // Only the selection change is taken here. A double click in the item list falls through to the
  // base class, which opens the property window.
  if (source == GetItemList() && code == CJListBox::kSelectionChangedEvent) {
    CollectForSelectedItem();
    return;
  }
  if (source == m_UsersList || source == m_UsesList) {
    if (code == CJListBox::kActivatedEvent) ShowRow(static_cast<CJListBox*>(source));
    return;
  }
  // Column changes of the headers stay inside.
  if (source == m_UsersHeader || source == m_UsesHeader) return;
  CCatalogBrowserFrame::OnEvent(source, code);
}

void CAssetDependencyBrowser::LayOutControls() {
  const int32_t width = FitCatalogControls();
  if (width > kSmallestListWidth) {
    for (CJHeader* header : {m_UsersHeader, m_UsesHeader}) {
      header->SetWidth(width);
      header->SetTotalWidth(width);
      header->LayoutColumns();
    }
    m_UsersList->SetWidth(width);
    m_UsesList->SetWidth(width);
  }
  CJButton* edit = GetEditButton();
  // The button is centred on the full window width, even when the lists are too narrow to follow:
  // a window of 540 and a button of 80 put its left edge at 230.
  edit->MoveTo((GetWidth() - edit->GetWidth()) / 2, GetEditTop());
}
