#include "editor/browsers/list_browser.h"

#include <algorithm>
#include <cstring>

#include "editor/properties/property_window.h"
#include "foundation/files/folder_tree.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/system/settings.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/object_files/new_asset_file_info.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/dialogs/new_object_dialog.h"
#include "ui/dialogs/save_dialog.h"

namespace {

// Place codes: the top left of the client area; below a sibling, left
// edges aligned; centred.
constexpr int kPlaceTopLeft = 1;
constexpr int kPlaceBelow = 7;
constexpr int kPlaceCentred = 6;

constexpr int32_t kDefaultLeft = 20;
constexpr int32_t kDefaultTop = 20;
// Below these the controls keep their size when the window shrinks.
constexpr int32_t kSmallestListWidth = 10;
constexpr int32_t kSmallestChooserWidth = 30;
constexpr int32_t kSmallestListHeight = 29;

// The folder part of an item name: the text before its last "/", empty
// without one.
CString FolderOf(const CString& name) {
  const int slash = name.FindChar('/', name.GetLength() - 1, false);
  return slash > 0 ? name.Left(slash) : CString();
}

}  // namespace

// ---- What both catalog windows share ----

namespace catalogwindows {

int32_t ReadSelectedList(const char* section) {
  const char* file = CJWindow::GetPlacementFileName();
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  if (file == nullptr || registry.GetCount() == 0) return 0;
  char buffer[kSelectedListLength + 1] = {};
  if (const char* first = registry.GetItemName(0)) std::strncpy(buffer, first, kSelectedListLength);
  ReadIniString(file, section, kSelectedListKey, buffer, sizeof buffer);
  const int32_t index = registry.FindIndex(CString(buffer));
  return index >= 0 ? index : 0;
}

void WriteSelectedList(const char* section, int32_t registryIndex) {
  const char* file = CJWindow::GetPlacementFileName();
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  if (file == nullptr || registryIndex < 0 || static_cast<uint32_t>(registryIndex) >= registry.GetCount()) return;
  CString name;
  registry.GetItemNameString(name, static_cast<uint32_t>(registryIndex));
  if (name.GetLength() > kSelectedListLength) name = name.Left(kSelectedListLength);
  WriteIniString(file, section, kSelectedListKey, name.GetText());
}

CVirtualArray* CatalogAt(int32_t registryIndex) {
  if (registryIndex < 0) return nullptr;
  CVirtualArrayRegistry::Entry* entry = CVirtualArrayRegistry::GetInstance().GetEntry(static_cast<uint32_t>(registryIndex));
  return entry != nullptr ? entry->list : nullptr;
}

void FillItemList(CJListBox* list, CVirtualArray* catalog) {
  if (list == nullptr) return;
  // An index of the catalog shown before means nothing in this one.
  list->SelectItem(kNoListElement, true);
  if (catalog == nullptr) {
    list->SetModel(nullptr, nullptr);
  } else if (CVirtualArrayFolderTree* tree = catalog->GetFolderTree()) {
    list->Rebuild(tree, nullptr, false);
  } else {
    list->SetModel(catalog, nullptr);
  }
}

int32_t SelectedItem(CJListBox* list, CVirtualArray* catalog) {
  if (list == nullptr || catalog == nullptr) return -1;
  // Folders of a tree are no items: their ids lie beyond the item count.
  const ListElement id = list->GetSelectedId();
  if (id == kNoListElement || id >= catalog->GetCount()) return -1;
  return static_cast<int32_t>(id);
}

void EditItem(CJWindow* window, CVirtualArray* catalog, int32_t item) {
  if (window == nullptr || catalog == nullptr || item < 0 || !catalog->HoldsObjects()) return;
  const auto index = static_cast<uint32_t>(item);
  CObject* object = catalog->GetObject(index);
  if (object == nullptr) return;
  CJWindow* parent = window->GetParent() != nullptr ? window->GetParent() : window;
  CPropertyWindow::Open(parent, object, catalog->GetItemOwner(index), true);
}

}  // namespace catalogwindows

// ---- Construction ----

CListBrowser::CListBrowser(CJWindow* parent) : CJFrameWindow(parent, kWindowName) {
  AddCloseButton();
  AddTransparencyToggle();
  AddResizeControl();
  MoveTo(kDefaultLeft, kDefaultTop);

  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  m_Chooser = new CJComboBox(this, &registry, kChooserWidth * 5 / std::max(1, GetFontHeight()), nullptr);
  m_Chooser->SetWidth(kChooserWidth);
  AddChild(m_Chooser, kPlaceTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_CatalogIndex = catalogwindows::ReadSelectedList(kWindowName);
  m_Chooser->SelectItem(static_cast<ListElement>(m_CatalogIndex), true);
  m_Catalog = catalogwindows::CatalogAt(m_CatalogIndex);

  m_ItemList = new CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 1000, 1);
  m_ItemList->SetVisibleRows(kItemRows);
  m_ItemList->SetSize(m_Chooser->GetWidth(), m_ItemList->GetHeight());
  AddChild(m_ItemList, kPlaceBelow, m_Chooser, kPlaceDefault, kPlaceDefault, 0);

  m_Edit = new CJButton(this, "Edit");
  AddChild(m_Edit, kPlaceBelow, m_ItemList, kPlaceDefault, kPlaceDefault, 0);
  m_New = new CJButton(this, "New");
  AddChild(m_New, kPlaceBelow, m_ItemList, kPlaceDefault, kPlaceDefault, 0);
  m_New->MoveTo(m_Edit->GetRect().left, m_Edit->GetRect().top);
  Fill(true);

  m_ButtonGap = GetHeight() - m_Edit->GetRect().top;
  m_ListGap = GetHeight() - m_ItemList->GetRect().bottom;
  m_Built = true;
  Layout();
}

CListBrowser::~CListBrowser() = default;

CListBrowser* CListBrowser::Open(CJWindow* parent) {
  auto* browser = new CListBrowser(parent);
  if (parent != nullptr) parent->AddChildOnTop(browser, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  // The position is only checked against the screen once the window is
  // linked; it opens shown whatever state it was saved in.
  browser->RestorePlacement(kWindowName, true);
  browser->SetVisible(true, false);
  browser->BringChildToFront(browser->m_ItemList);
  return browser;
}

// ---- The catalog and its items ----

void CListBrowser::ChooseCatalog(int32_t registryIndex) {
  if (catalogwindows::CatalogAt(registryIndex) == nullptr) return;
  m_CatalogIndex = registryIndex;
  m_Catalog = catalogwindows::CatalogAt(registryIndex);
  if (m_Chooser->GetSelectedId() != static_cast<ListElement>(registryIndex))
    m_Chooser->SelectItem(static_cast<ListElement>(registryIndex), true);
  catalogwindows::WriteSelectedList(kWindowName, registryIndex);
  Fill(true);
}

int32_t CListBrowser::GetSelectedItem() const { return catalogwindows::SelectedItem(m_ItemList, m_Catalog); }

void CListBrowser::Fill(bool newInfo) {
  catalogwindows::FillItemList(m_ItemList, m_Catalog);
  if (newInfo) m_NewAssetInfo.reset(m_Catalog != nullptr ? m_Catalog->MakeNewAssetFileInfo() : nullptr);
  m_New->SetEnabled(m_NewAssetInfo != nullptr);
  m_Edit->SetEnabled(m_Catalog != nullptr && m_Catalog->HoldsObjects());
}

// ---- Actions ----

void CListBrowser::EditSelected() { catalogwindows::EditItem(this, m_Catalog, GetSelectedItem()); }

void CListBrowser::CreateNew() {
  if (!m_NewAssetInfo || m_Catalog == nullptr) return;
  CNewAssetFileInfo& info = *m_NewAssetInfo;
  info.m_Location.Empty();
  const ListElement id = m_ItemList->GetSelectedId();
  const int32_t item = GetSelectedItem();
  if (item >= 0) {
    CString name;
    m_Catalog->GetItemNameString(name, static_cast<uint32_t>(item));
    info.m_Location = FolderOf(name);
  } else if (id != kNoListElement) {
    if (CListTreeSource* source = m_ItemList->GetSource()) source->GetPath(info.m_Location, id);
  }
  info.m_Title.AssignText("Create new ");
  info.m_Title.Append(info.m_ClassName);
  info.m_Name.Empty();
  CSaveFileDialog* dialog =
      MakeNewAssetFileDialog(this, &info, MakeCallback(this, &CListBrowser::CreateItemForNewFile));
  if (dialog != nullptr) OpenModal(dialog, kPlaceCentred);
}

void CListBrowser::CreateItemForNewFile() {
  if (!m_NewAssetInfo || m_Catalog == nullptr) return;
  const int32_t index = m_Catalog->AddItemForNewFile(m_NewAssetInfo.get());
  if (index < 0) return;
  // The dialog that runs this still reads its record: the record stays.
  Fill(false);
  m_ItemList->SelectItem(static_cast<ListElement>(index), false);
}

// ---- Overrides ----

void CListBrowser::OnEvent(CJWindow* source, int code) {
  if (source == m_Chooser) {
    if (code == CJComboBox::kSelectionChangedEvent) {
      const ListElement id = m_Chooser->GetSelectedId();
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
  if (source == m_New && code == 0) {
    CreateNew();
    return;
  }
  CJFrameWindow::OnEvent(source, code);
}

bool CListBrowser::OnKey(int key) {
  if (CJFrameWindow::OnKey(key)) return true;
  if (key == windowkeys::kEnter) {
    EditSelected();
    return true;
  }
  if (key == windowkeys::kEscape) {
    RequestClose();
    return true;
  }
  return false;
}

void CListBrowser::SetRect(const Rect& rect) {
  CJFrameWindow::SetRect(rect);
  if (m_Built) Layout();
}

void CListBrowser::Layout() {
  const int32_t margin = GetMargin();
  const int32_t width = GetClientWidth() - 2 * margin;
  if (width > kSmallestListWidth) m_ItemList->SetWidth(width);
  if (width > kSmallestChooserWidth) m_Chooser->SetWidth(width);
  const int32_t listHeight = GetHeight() - m_ListGap - m_ItemList->GetRect().top;
  if (listHeight > kSmallestListHeight) m_ItemList->SetHeight(listHeight);

  // "Edit" and "New" side by side, centred, at their gap to the bottom.
  const int32_t spacing = GetSpacing();
  const int32_t rowWidth = m_Edit->GetWidth() + spacing + m_New->GetWidth();
  const int32_t top = GetHeight() - m_ButtonGap;
  const int32_t left = (GetWidth() - rowWidth) / 2;
  m_Edit->MoveTo(left, top);
  m_New->MoveTo(left + m_Edit->GetWidth() + spacing, top);
}
