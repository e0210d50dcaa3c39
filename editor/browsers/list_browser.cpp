/*
 * Shows the items of a chosen catalog and creates new item files in it. CCatalogBrowserFrame
 * supplies the catalog controls, and this class adds the "New" button and the record behind it.
 * ShowCatalog renews that record whenever it fills the list, CreateNew prepares it and opens a
 * modal save dialog on it, and the dialog's callback CreateItemForNewFile adds the item and
 * selects it.
 */
#include "editor/browsers/list_browser.h"

#include "foundation/lists/virtual_array.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/object_files/new_asset_file_info.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/dialogs/new_object_dialog.h"
#include "ui/dialogs/save_dialog.h"

namespace {

// Place codes: the top left of the client area; below a sibling, left
// edges aligned; centred.

// The folder part of an item name: the text before its last "/", empty
// without one.
CString FolderOf(const CString& name) {
  // The search runs backwards from the last character. "trees/oak" gives "trees", while "oak" and
  // "/oak" both give an empty folder, since a slash at index 0 has nothing before it.
  const int slash = name.FindChar('/', name.GetLength() - 1, false);
  return slash > 0 ? name.Left(slash) : CString();
}

}  // namespace

// ---- Construction ----

CListBrowser::CListBrowser(CJWindow* parent) : CCatalogBrowserFrame(parent, kWindowName) {
  AddCatalogControls(placecodes::kTopLeft, nullptr, kItemRows);
  AddEditButton(placecodes::kBelowGivenLeft, GetItemList());
  m_New = new CJButton(this, "New");
  AddChild(m_New, placecodes::kBelowGivenLeft, GetItemList(), kPlaceDefault, kPlaceDefault, 0);
  m_New->MoveTo(GetEditButton()->GetRect().left, GetEditButton()->GetRect().top);
  // Has to follow the creation of m_New, which ShowCatalog enables or disables.
  ShowCatalog();
  FinishColumn(GetItemList());
}

CListBrowser::~CListBrowser() = default;

CListBrowser* CListBrowser::Open(CJWindow* parent) {
  auto* browser = new CListBrowser(parent);
  browser->ShowOnTop(parent, browser->GetItemList());
  return browser;
}

// ---- The catalog ----

void CListBrowser::ShowCatalog() {
  CVirtualArray* catalog = GetCatalog();
  m_NewAssetInfo.reset(catalog != nullptr ? catalog->MakeNewAssetFileInfo() : nullptr);
  FillItems();
  m_New->SetEnabled(m_NewAssetInfo != nullptr);
}

// ---- Actions ----

void CListBrowser::CreateNew() {
  CVirtualArray* catalog = GetCatalog();
  if (!m_NewAssetInfo || catalog == nullptr) return;
  CNewAssetFileInfo& info = *m_NewAssetInfo;
  // The record is reused for each new file, so the location left by the last use is cleared; it
  // stays empty when nothing is selected.
  info.m_Location.Empty();
  const ListElement id = GetItemList()->GetSelectedId();
  const int32_t item = GetSelectedItem();
  if (item >= 0) {
    CString name;
    catalog->GetItemNameString(name, static_cast<uint32_t>(item));
    info.m_Location = FolderOf(name);
  } else if (id != kNoListElement) {
    // A selected element that is not an item is a folder, and its own path is the location.
    if (CListTreeSource* source = GetItemList()->GetSource()) source->GetPath(info.m_Location, id);
  }
  info.m_Title.AssignText("Create new ");
  info.m_Title.Append(info.m_ClassName);
  info.m_Name.Empty();
  CSaveFileDialog* dialog =
      MakeNewAssetFileDialog(this, &info, MakeCallback(this, &CListBrowser::CreateItemForNewFile));
  if (dialog != nullptr) OpenModal(dialog, placecodes::kCentred);
}

void CListBrowser::CreateItemForNewFile() {
  CVirtualArray* catalog = GetCatalog();
  if (!m_NewAssetInfo || catalog == nullptr) return;
  const int32_t index = catalog->AddItemForNewFile(m_NewAssetInfo.get());
  // A negative index means that no item was added, so the list and its selection stay as they are.
  if (index < 0) return;
  // The dialog that runs this still reads its record: the record stays.
  FillItems();
  GetItemList()->SelectItem(static_cast<ListElement>(index), false);
}

// ---- Overrides ----

void CListBrowser::OnEvent(CJWindow* source, int code) {
  if (source == m_New && code == 0) {
    CreateNew();
    return;
  }
  CCatalogBrowserFrame::OnEvent(source, code);
}

void CListBrowser::LayOutControls() {
  FitCatalogControls();
  // "Edit" and "New" side by side, centred, at their gap to the bottom.
  CJButton* edit = GetEditButton();
  const int32_t spacing = GetSpacing();
  const int32_t rowWidth = edit->GetWidth() + spacing + m_New->GetWidth();
  const int32_t top = GetEditTop();
  // In a window 300 wide, two buttons of 60 with a spacing of 8 make a row of 128, so "Edit"
  // starts at 86 and "New" at 154.
  const int32_t left = (GetWidth() - rowWidth) / 2;
  edit->MoveTo(left, top);
  m_New->MoveTo(left + edit->GetWidth() + spacing, top);
}
