/*
 * Ties a record's field to an item of a catalog list by index, and lets the user change that index
 * or open the item. CreateControls builds the combo box and whichever buttons the list and the
 * descriptor allow, and OnEvent sends each control's report to its handler. Picks from the list
 * and from the browser meet in OnItemChosen, while newly made items go through ReferenceNewItem.
 * The field is the sole record of the choice, so its index is read afresh through FieldIndex and
 * never cached. Row and browser can end in either order, and CBrowseSelectCommand links them so
 * that neither keeps a stale pointer.
 */
#include "editor/property_window/compound_rows/item_reference_editor.h"

#include "editor/browsers/object_browser.h"
#include "editor/property_window/property_window.h"
#include "foundation/files/listings/folder_tree.h"
#include "foundation/lists/virtual_array.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/object_files/new_asset_file_info.h"
#include "objects/properties/item_reference_property.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/dialogs/new_object_dialog.h"
#include "ui/dialogs/save_dialog.h"

namespace {


// The item list: a combo box that tells a pick from the drop-down apart
// from Enter pressed on the closed list, which both report as code 0.
class CItemChooserList : public CJComboBox {
 public:
  using CJComboBox::CJComboBox;

  bool OnKey(int key) override {
    // The drop-down is tested before the base class sees the key, since handling Enter may close
    // it and a pick would then look like Enter on the closed list. The flag holds only during the
    // base call, so the report has to be read from inside that call.
    m_EnterKey = key == windowkeys::kEnter && GetDropDown() == nullptr;
    const bool taken = CJComboBox::OnKey(key);
    m_EnterKey = false;
    return taken;
  }
  // True while the list reports Enter.
  bool IsReportingEnter() const { return m_EnterKey; }

 private:
  bool m_EnterKey = false;
};

// The folder part of a path: the text before its last "/" (none: empty).
CString FolderOf(const CString& path) {
  // The empty path is caught first because its search would start at -1. "a/b/c" finds the slash
  // at 3 and gives "a/b"; "/c" finds it at 0 and gives an empty folder, as "c" does.
  const int slash = path.IsEmpty() ? -1 : path.FindChar('/', path.GetLength() - 1, false);
  return slash > 0 ? path.Left(slash) : CString();
}

// The registry's entry of the list when it has a preview factory.
CVirtualArrayRegistry::Entry* BrowsableEntry(CVirtualArray& list) {
  // A list that is no CVirtualArrayList ends as null here. CreateControls uses the result to
  // decide on the button, and OpenBrowser asks again when it is pressed.
  auto* catalog = dynamic_cast<CVirtualArrayList*>(&list);
  if (catalog == nullptr || list.GetFolderTree() == nullptr) return nullptr;
  CVirtualArrayRegistry::Entry* entry = CVirtualArrayRegistry::GetInstance().FindEntry(catalog);
  return entry != nullptr && entry->previewFactory != nullptr ? entry : nullptr;
}

}  // namespace

// The browser's "Select": owned by the browser; whichever of the row and
// the browser goes first tells the other.
class CBrowseSelectCommand : public CCallback {
 public:
  explicit CBrowseSelectCommand(CItemReferenceEditor* row) : m_Row(row) {}
  ~CBrowseSelectCommand() override {
    if (m_Row != nullptr) m_Row->ForgetBrowser();
  }
  void Invoke() override {
    if (m_Row != nullptr) m_Row->SelectFromBrowser();
  }
  void ForgetRow() { m_Row = nullptr; }

 private:
  CItemReferenceEditor* m_Row;
};

// CreateControls passes the reopen option to the list as SetEnterNotifies, so the option has to be
// settled before the controls are made.
CItemReferenceEditor::CItemReferenceEditor(CItemReferencePropertyBase& descriptor, const CProperty* rowDescriptor,
                                           CPropertyWindow* window, void* objectData)
    : CPropertyEditor(&descriptor, rowDescriptor, window, objectData),
      m_Kind(descriptor),
      m_ReopenAfterChange(descriptor.GetChooserOption() != 0) {}

CItemReferenceEditor::~CItemReferenceEditor() {
  // A browser still open would select into a row that is gone.
  if (m_BrowseCommand != nullptr) m_BrowseCommand->ForgetRow();
  // The command is cut loose before this request because its destructor calls ForgetBrowser, which
  // must not reach a row that is being destroyed.
  if (m_Browser != nullptr) m_Browser->RequestClose();
}

CVirtualArray& CItemReferenceEditor::List() const { return m_Kind.GetList(m_ObjectData); }

// The result may be negative or past the end of the list. Callers test the sign before casting to
// unsigned, since -1 would become 4294967295.
int32_t CItemReferenceEditor::FieldIndex() const { return m_Kind.Index(m_ObjectData); }

// ---- Controls ----

void CItemReferenceEditor::CreateControls(bool enabled) {
  m_Enabled = enabled;
  CJWindow* page = GetCategoryPage();
  CVirtualArray& list = List();
  if (CVirtualArrayFolderTree* tree = list.GetFolderTree())
    m_ItemList = new CItemChooserList(page, tree, kListWidth, m_Kind.GetFilter());
  else
    m_ItemList = new CItemChooserList(page, &list, kListWidth, m_Kind.GetFilter());
  if (m_Kind.GetEditorWidth() != -1) m_ItemList->SetWidth(m_Kind.GetEditorWidth());
  m_ItemList->SetEnabled(enabled);
  m_ItemList->SetEnterNotifies(m_ReopenAfterChange);
  propertyrows::AddRight(page, m_ItemList);
  Refresh();

  // This button does not follow the enabled flag: it opens a window on the item and leaves the
  // field as it is.
  if (list.HoldsObjects() && m_Kind.HasEditButton()) {
    m_EditButton = new CJButton(page, kEditText);
    propertyrows::AddRight(page, m_EditButton);
  }
  if (list.HasItemCommand()) {
    m_ActionButton = new CJButton(page, list.GetItemCommandName());
    propertyrows::AddRight(page, m_ActionButton);
  }
  if (BrowsableEntry(list) != nullptr) {
    m_BrowseButton = new CJButton(page, kBrowseText);
    m_BrowseButton->SetEnabled(enabled);
    propertyrows::AddRight(page, m_BrowseButton);
  }
  if (m_Kind.HasCreateButton()) {
    // A list may return null here, and then there is no button. Otherwise the row owns the info
    // and reuses the same object for each new-file dialog.
    m_NewAssetInfo.reset(list.MakeNewAssetFileInfo());
    if (m_NewAssetInfo) {
      m_InfoNewButton = new CJButton(page, kNewText);
      m_InfoNewButton->SetEnabled(enabled);
      propertyrows::AddRight(page, m_InfoNewButton);
    }
  }
  if (list.CanCreateItems()) {
    m_ListNewButton = new CJButton(page, kNewText);
    m_ListNewButton->SetEnabled(enabled && list.IsItemCreationAllowed());
    propertyrows::AddRight(page, m_ListNewButton);
  }
}

void CItemReferenceEditor::SetEnabled(bool enabled) {
  m_Enabled = enabled;
  if (m_ItemList) m_ItemList->SetEnabled(enabled);
  if (m_BrowseButton) m_BrowseButton->SetEnabled(enabled);
}

void CItemReferenceEditor::Refresh() {
  if (m_ItemList == nullptr) return;
  const int32_t index = FieldIndex();
  // With 10 items, index 9 is selected, while -1 and 10 both clear the selection.
  const bool valid = index >= 0 && static_cast<uint32_t>(index) < List().GetCount();
  m_ItemList->SelectItem(valid ? static_cast<ListElement>(index) : kNoListElement, true);
}

// ---- Events ----

bool CItemReferenceEditor::OnEvent(CJWindow* source, int code) {
  // Buttons that were not made are null members, so a null source would match the first of them in
  // the tests below.
  if (source == nullptr) return false;
  if (source == m_ItemList) {
    if (code == 1) {
      OnItemChosen();
    } else if (code == 0 && m_ReopenAfterChange && static_cast<CItemChooserList*>(m_ItemList)->IsReportingEnter()) {
      ReopenWindow();
    }
    return true;
  }
  if (code != 0) return false;

  CVirtualArray& list = List();
  const int32_t index = FieldIndex();
  const bool valid = index >= 0 && static_cast<uint32_t>(index) < list.GetCount();
  if (source == m_EditButton) {
    if (valid)
      m_Window->OpenFor(list.GetObject(static_cast<uint32_t>(index)), list.GetItemOwner(static_cast<uint32_t>(index)));
    return true;
  }
  if (source == m_ActionButton) {
    if (valid) list.RunItemCommand(static_cast<uint32_t>(index));
    return true;
  }
  if (source == m_BrowseButton) {
    OpenBrowser();
    return true;
  }
  if (source == m_InfoNewButton) {
    OpenNewFileDialog();
    return true;
  }
  if (source == m_ListNewButton) {
    // Permission is asked again because it may have changed since the button was enabled. A
    // negative result from CreateItem leaves the field alone.
    if (list.IsItemCreationAllowed()) {
      const int32_t made = list.CreateItem();
      if (made >= 0) ReferenceNewItem(made);
    }
    return true;
  }
  return false;
}

void CItemReferenceEditor::OnItemChosen() {
  const ListElement id = m_ItemList->GetSelectedId();
  // Folders of a tree are no items: their ids lie beyond the item count.
  if (id == kNoListElement || id >= List().GetCount()) return;
  const auto index = static_cast<int32_t>(id);
  if (index == FieldIndex()) return;
  // The field is written first, so the list hears of the choice when the record already holds it.
  m_Kind.Store(m_ObjectData, index);
  List().OnItemChosen(index);
}

void CItemReferenceEditor::ReferenceNewItem(int32_t index) {
  m_Kind.Store(m_ObjectData, index);
  CVirtualArray& list = List();
  // Only a list that holds objects is asked for one. A null object leads to the reopened window
  // instead.
  CObject* object = list.HoldsObjects() ? list.GetObject(static_cast<uint32_t>(index)) : nullptr;
  if (object != nullptr)
    m_Window->OpenFor(object, list.GetItemOwner(static_cast<uint32_t>(index)));
  else
    ReopenWindow();
}

// ---- A new file ----

void CItemReferenceEditor::OpenNewFileDialog() {
  if (!m_NewAssetInfo || m_Window == nullptr) return;
  CNewAssetFileInfo& info = *m_NewAssetInfo;
  // The dialog starts in the folder of the list's current entry.
  const ListElement id = m_ItemList->GetSelectedId();
  CVirtualArray& list = List();
  CVirtualArrayFolderTree* tree = list.GetFolderTree();
  // Location and name are cleared because the info still carries the values of the previous
  // dialog.
  info.m_Location.Empty();
  // With 40 items, id 12 named "Walls/Stone" starts the dialog in "Walls". Id 41 is a folder,
  // whose path the tree supplies.
  if (id != kNoListElement && id < list.GetCount()) {
    CString name;
    list.GetItemNameString(name, static_cast<uint32_t>(id));
    info.m_Location = FolderOf(name);
  } else if (id != kNoListElement && tree != nullptr) {
    tree->GetPath(info.m_Location, id);
  }
  info.m_Title.AssignText("Create new ");
  info.m_Title.Append(info.m_ClassName);
  info.m_Name.Empty();
  // The dialog works on the row's own info, which CreateItemForNewFile then passes to the list.
  CSaveFileDialog* dialog =
      MakeNewAssetFileDialog(m_Window, &info, MakeCallback(this, &CItemReferenceEditor::CreateItemForNewFile));
  m_Window->OpenModal(dialog, placecodes::kCentred);
}

void CItemReferenceEditor::CreateItemForNewFile() {
  if (!m_NewAssetInfo) return;
  const int32_t index = List().AddItemForNewFile(m_NewAssetInfo.get());
  if (index >= 0) ReferenceNewItem(index);
}

// ---- Browsing ----

void CItemReferenceEditor::OpenBrowser() {
  CVirtualArray& list = List();
  CVirtualArrayRegistry::Entry* entry = BrowsableEntry(list);
  CJWindow* root = m_Window != nullptr ? m_Window->GetScreenWindow() : nullptr;
  // One browser at a time: a second would overwrite m_Browser and m_BrowseCommand, and the first
  // could no longer be told when the row goes.
  if (entry == nullptr || root == nullptr || m_Browser != nullptr) return;
  CString title;
  title.Format("%s Browser", entry->listName.GetText());
  m_BrowseCommand = new CBrowseSelectCommand(this);
  m_Browser = new CObjectBrowser(root, title.GetText(), false, "Select", m_BrowseCommand, entry->list);
  root->OpenModal(m_Browser, 0);
  const int32_t index = FieldIndex();
  if (index >= 0 && static_cast<uint32_t>(index) < list.GetCount()) m_Browser->SelectItem(index);
}

void CItemReferenceEditor::SelectFromBrowser() {
  if (m_Browser == nullptr || m_ItemList == nullptr) return;
  const int32_t index = m_Browser->GetSelectedIndex();
  if (index < 0) return;
  // OnItemChosen reads its index from the combo box, so the browser's item is selected there
  // first. The pick then passes the same checks as one made in the list.
  m_ItemList->SelectItem(static_cast<ListElement>(index), true);
  OnItemChosen();
}

// Clearing both pointers lets "Browse" open a new browser and keeps the row's destructor away from
// the old one.
void CItemReferenceEditor::ForgetBrowser() {
  m_Browser = nullptr;
  m_BrowseCommand = nullptr;
}
