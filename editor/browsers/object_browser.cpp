/*
 * Browses a catalog through a folder list and a grid of preview cells, either to pick an item for
 * a callback or to open its property window. A registry entry or catalog leads to a folder tree,
 * which SetList gives to both the folder list and the grid; SelectFolder and OnFolderChosen then
 * fill the grid with the folder's cells. OnEvent routes the controls' reports to these steps, to
 * the saved settings and to Activate. The folder list, the grid and m_Tree all refer to the same
 * tree nodes, so ShowNewItem detaches the views before it rebuilds the tree.
 */
#include "editor/browsers/object_browser.h"

#include <algorithm>

#include "app/input/modifier_keys.h"
#include "editor/browsers/browser_previews.h"
#include "editor/browsers/image_browser.h"
#include "editor/property_window/property_window.h"
#include "foundation/files/listings/folder_tree.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"
#include "objects/catalogs/virtual_array_list.h"
#include "platform/clock/time.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

using modifierkeys::AltHeld;
using modifierkeys::CtrlHeld;

constexpr int kLeftButtonMask = 1;
// Placement at offsets from the parent's top-left corner.
// Widths of the chooser and the folder list, in fifths of the font height.
constexpr int32_t kListWidth = 60;

CString Glyph(char16_t ch) {
  const char16_t text[2] = {ch, 0};
  CString out;
  out.AssignWide(text);
  return out;
}

}  // namespace

// ---- The folders-only view of a folder tree ----

class CObjectBrowser::CFolderOnlyModel : public CListModel {
 public:
  // The model borrows the tree and passes its elements through unchanged, so an element selected
  // in the folder list can be used on m_Tree directly.
  explicit CFolderOnlyModel(CVirtualArrayFolderTree* tree) : m_Tree(tree) {}

  ListElement GetRoot() const override { return m_Tree->GetRoot(); }
  ListElement GetParent(ListElement element) override { return m_Tree->GetParent(element); }
  CString& GetName(CString& out, ListElement element) override { return m_Tree->GetName(out, element); }
  CString& GetText(CString& out, ListElement element) override { return m_Tree->GetText(out, element); }
  CString& GetPath(CString& out, ListElement element) override { return m_Tree->GetPath(out, element); }
  uint32_t GetChildCount(ListElement element) override {
    // Only subfolders are counted, which is what hides the items: a folder with 2 subfolders and
    // 30 items reports 2 children. IsItem is asked first because only a folder element has a node
    // to look up.
    return m_Tree->IsItem(element) ? 0 : CVirtualArrayFolderTree::NodeOf(element)->subFolders.GetCount();
  }
  ListElement GetChild(ListElement parent, uint32_t index) override {
    if (m_Tree->IsItem(parent)) return kNoListElement;
    const auto& folders = CVirtualArrayFolderTree::NodeOf(parent)->subFolders;
    // An index past the last subfolder gives no element, in step with the count above.
    return index < folders.GetCount() ? CVirtualArrayFolderTree::ElementOf(folders[index]) : kNoListElement;
  }

 private:
  CVirtualArrayFolderTree* m_Tree;
};

// ---- The split bar ----

class CObjectBrowser::CSplitBar : public CJWindow {
 public:
  explicit CSplitBar(CObjectBrowser* browser) : CJWindow(browser, "Split Bar"), m_Browser(browser) {
    SetSize(kSplitBarSize, kSplitBarSize);
  }

  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override {
    if ((buttonMask & kLeftButtonMask) == 0) return false;
    // On the first call of a drag the left button is not yet among the captured ones. That call
    // only checks that the point is on the bar and notes the grab; later calls move the bar.
    const bool starting = (m_CapturedButtons & kLeftButtonMask) == 0;
    if (starting) {
      if (!m_VisibleRect.Contains(point.x, point.y)) return false;
      // Remembers how far into the bar it was grabbed, so that the bar does not jump to put its
      // left edge under the pointer.
      m_GrabX = point.x - m_AbsoluteRect.left;
    }
    if (cursor != nullptr) *cursor = GetCursorFrame(kSplitCursorDrag);
    if (!starting) {
      const int32_t browserLeft = m_Browser->GetAbsoluteRect().left;
      // Converts the pointer to a position inside the browser: with the browser at 100, a grab 3
      // pixels in and the pointer at 353, x is 250. The inner max keeps the upper bound from
      // dropping below the lower one in a narrow browser, which std::clamp does not allow.
      const int32_t x = std::clamp(point.x - m_GrabX - browserLeft, kSplitBarLimit,
                                   std::max(kSplitBarLimit, m_Browser->GetWidth() - kSplitBarLimit));
      if (x != m_Rect.left) {
        MoveTo(x, m_Rect.top);
        // Reports real moves only; the browser answers code 1 by saving the position and laying
        // out the controls around it.
        Notify(1);
      }
    }
    return true;
  }

  const CSequence* GetCursor(SPoint point) override { return GetCursorFrame(kSplitCursorHover); }

 private:
  CObjectBrowser* m_Browser;
  int32_t m_GrabX = 0;
};

// ---- Construction ----

CObjectBrowser::CObjectBrowser(CJWindow* parent, const char* name, bool chooser, const char* actionText,
                               CCallback* callback, CVirtualArrayList* catalog)
    : CBrowserFrame(parent, name), m_Callback(callback) {
  // 1. The frame.
  SetRectXYWH(kLeft, kTop, kWidth, kHeight);
  const int32_t m = GetMargin();
  m_ColumnLeft = m;
  m_ColumnTop = GetTopInset() + m;

  // 2. The chooser and the folder list at the top left.
  if (chooser) {
    m_Chooser = new CJComboBox(this, &CVirtualArrayRegistry::GetInstance(), kListWidth, nullptr);
    AddChild(m_Chooser, placecodes::kAt, nullptr, m_ColumnLeft, m_ColumnTop, kPlacePixels | kPlaceNoGrow);
  }
  // The list starts without a source, because the tree is chosen only in the last step; SetList
  // then supplies the model.
  m_FolderList = new CJListBox(this, static_cast<CListTreeSource*>(nullptr), nullptr, kListWidth, 1);
  const int32_t listTop = m_Chooser != nullptr ? m_ColumnTop + m_Chooser->GetHeight() + m : m_ColumnTop;
  AddChild(m_FolderList, placecodes::kAt, nullptr, m_ColumnLeft, listTop, kPlacePixels | kPlaceNoGrow);

  // 3. The title bar's controls.
  m_AutoLoad = new CJCheckBox(this, kAutoLoadKey);
  // The position (0, 0) is provisional for both title bar controls: LayOutControls moves them
  // beside the transparency toggle.
  AddChild(m_AutoLoad, placecodes::kAt, nullptr, 0, 0, kPlacePixels | kPlaceNoGrow);
  m_LoadNow = new CJButton(this, "Load Now");
  AddChild(m_LoadNow, placecodes::kAt, nullptr, 0, 0, kPlacePixels | kPlaceNoGrow);

  // 4. The split bar, the tree toggle and the grid.
  m_SplitBar = new CSplitBar(this);
  AddChild(m_SplitBar, placecodes::kAt, nullptr, kSplitBarDefault, m_ColumnTop, kPlacePixels | kPlaceNoGrow);
  m_TreeToggle = new CJButton(this, "<");
  m_TreeToggle->SetWidth(kSplitBarSize);
  AddChild(m_TreeToggle, placecodes::kAt, nullptr, kSplitBarDefault, m_ColumnTop, kPlacePixels | kPlaceNoGrow);
  m_Grid = new CImageBrowser(this);
  m_Grid->SetScrollExtent(0, 2001);
  AddChild(m_Grid, placecodes::kAt, nullptr, kSplitBarDefault + kSplitBarSize, m_ColumnTop, kPlacePixels | kPlaceNoGrow);

  // 5. The status row.
  if (actionText != nullptr) {
    // The text and the button are made together or not at all. The button starts disabled because
    // no item is selected yet, and OnGridSelectionChanged enables it.
    m_StatusText = new CJStaticText(this, "");
    AddChild(m_StatusText, placecodes::kAt, nullptr, 0, 0, kPlacePixels | kPlaceNoGrow);
    m_ActionButton = new CJButton(this, actionText);
    m_ActionButton->SetEnabled(false);
    AddChild(m_ActionButton, placecodes::kAt, nullptr, 0, 0, kPlacePixels | kPlaceNoGrow);
  }

  // 6. The saved placement and settings.
  RestorePlacement(name, true);
  m_SplitBar->SetX(ReadSetting(SettingId::kSplitBar, kSplitBarDefault));
  m_PopupTree = ReadSetting(SettingId::kPopupTree, 0) != 0;
  const bool autoLoad = ReadSetting(SettingId::kAutoLoad, 1) != 0;
  m_AutoLoad->SetChecked(autoLoad);
  m_Grid->SetAutoLoad(autoLoad);
  m_TreeToggle->SetText(Glyph(m_PopupTree ? kPopupGlyph : kBesideGlyph));
  FinishBuilding();

  // 7. The catalog.
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  // A given catalog is looked up in the registry, and with none given the first entry is used. The
  // result is -1 for a catalog that is not registered, which is then shown directly with the plain
  // preview, and for an empty registry, which leaves the browser without a tree.
  int32_t entryIndex = catalog != nullptr ? registry.IndexOf(catalog) : (registry.GetCount() > 0 ? 0 : -1);
  if (catalog != nullptr && entryIndex < 0) {
    SetList(catalog->GetFolderTree(), nullptr);
  } else if (entryIndex >= 0) {
    if (m_Chooser != nullptr) m_Chooser->SelectItem(static_cast<ListElement>(entryIndex), true);
    // Called directly, so that the entry is shown in a browser without a chooser too.
    ShowRegistryEntry(entryIndex);
  }
  BringChildToFront(m_Grid);
}

CObjectBrowser::~CObjectBrowser() {
  // The children go before the folder view and the tree they show.
  while (CJWindow* child = GetFirstChild()) {
    child->Close();
    // A child that is still attached after Close is detached and deleted here; otherwise the loop
    // would meet the same child again and never end. RemoveChild also clears the member that
    // points to it.
    if (GetFirstChild() == child) {
      RemoveChild(child);
      delete child;
    }
  }
}

// ---- Settings ----

int CObjectBrowser::ReadSetting(SettingId id, int fallback) const {
  const char* file = GetPlacementFileName();
  const char* section = GetSection();
  // Without a placement file or a section name there is nothing to read, and the caller's default
  // applies.
  if (file == nullptr || section == nullptr || *section == 0) return fallback;
  return ReadRangedInt(file, section, id, fallback);
}

void CObjectBrowser::WriteSetting(const char* key, int value) const {
  const char* file = GetPlacementFileName();
  const char* section = GetSection();
  // Under the same conditions a change is not stored and lasts only as long as this browser.
  if (file != nullptr && section != nullptr && *section != 0) WriteIniInt(file, section, key, value);
}

// ---- What is shown ----

CJWindow* CObjectBrowser::GetSplitBar() const { return m_SplitBar; }

CVirtualArray* CObjectBrowser::GetCatalog() const { return m_Grid != nullptr ? m_Grid->GetCatalog() : nullptr; }

void CObjectBrowser::ShowRegistryEntry(int32_t entryIndex) {
  CVirtualArrayRegistry::Entry* entry =
      CVirtualArrayRegistry::GetInstance().GetEntry(static_cast<uint32_t>(entryIndex));
  // An unknown entry, or one without a list, leaves the present contents in place.
  if (entry == nullptr || entry->list == nullptr) return;
  CVirtualArrayFolderTree* tree = entry->list->GetFolderTree();
  if (tree == nullptr) {
    // A list without folders: one folder holding every item.
    m_FlatTree = std::make_unique<CVirtualArrayFolderTree>(entry->list);
    tree = m_FlatTree.get();
  }
  SetList(tree, entry->previewFactory);
}

void CObjectBrowser::SetList(CVirtualArrayFolderTree* tree, PreviewFactory factory) {
  // A null factory is replaced here, so AddItemCells can use m_Factory without a test.
  m_Factory = factory != nullptr ? factory : &MakePlainItemPreview;
  if (tree != m_FlatTree.get()) m_FlatTree.reset();
  m_Tree = tree;
  if (tree == nullptr) {
    // The list lets go of the folder model before the model is freed.
    m_FolderList->Rebuild(nullptr, nullptr, false);
    m_FolderModel.reset();
    m_Grid->Clear();
    m_Grid->SetCatalog(nullptr, nullptr, nullptr);
    return;
  }
  auto model = std::make_unique<CFolderOnlyModel>(tree);
  // The list is moved to the new model while the old one still exists; the assignment below then
  // frees the old one.
  m_FolderList->Rebuild(model.get(), nullptr, true);
  m_FolderModel = std::move(model);
  m_Grid->Clear();
  CVirtualArray* catalog = tree->GetList();
  m_Grid->SetCatalog(catalog, tree, catalog != nullptr ? catalog->MakeNewAssetFileInfo() : nullptr);
  m_Grid->SetPreviewFactory(m_Factory);
  OnGridSelectionChanged();
  // Selecting the root fills the grid, so it comes last, once m_Tree, m_Factory and the grid's
  // catalog are in place.
  SelectFolder(tree->GetRoot());
}

ListElement CObjectBrowser::GetSelectedFolder() { return m_FolderList->GetSelectedId(); }

void CObjectBrowser::SelectFolder(ListElement folder) {
  if (m_Tree == nullptr || folder == kNoListElement) return;
  // Ctrl and Alt shape the user's own choices in the folder list only: a
  // browser opened with Alt+B still shows its first folder as it is.
  const bool wasChoosing = m_Choosing;
  m_Choosing = true;
  // The folder already selected is filled in directly, as selecting it again would be no change.
  // For another folder the list's change event leads to OnFolderChosen, and it has to arrive
  // before SelectItem returns, while m_Choosing is still set.
  if (folder == m_FolderList->GetSelectedId())
    OnFolderChosen();
  else
    m_FolderList->SelectItem(folder, false);
  m_Choosing = wasChoosing;
}

void CObjectBrowser::SelectItem(int32_t index) {
  // An item's element in the tree is its catalog index, so the index can be cast to ask for its
  // folder. Indexes outside the tree are ignored.
  if (m_Tree == nullptr || index < 0 || static_cast<uint32_t>(index) >= m_Tree->GetItemCount()) return;
  SelectFolder(m_Tree->GetParent(static_cast<ListElement>(index)));
  // The cell is found by item index and not by position, since folder cells are added ahead of the
  // items in the same grid.
  for (int i = 0; i < m_Grid->GetCellCount(); ++i) {
    if (m_Grid->GetCell(i)->GetItemIndex() == index) {
      m_Grid->Select(i);
      break;
    }
  }
  OnGridSelectionChanged();
}

int32_t CObjectBrowser::GetSelectedIndex() {
  CImageBrowserCell* cell = m_Grid->GetSelectedCell();
  // A selected folder cell counts as no item, so callers get -1 for it as well as for an empty
  // selection.
  return cell != nullptr && !cell->IsFolder() ? cell->GetItemIndex() : -1;
}

void CObjectBrowser::ShowNewItem(int32_t index) {
  CVirtualArray* catalog = GetCatalog();
  if (catalog == nullptr || m_Tree == nullptr) return;
  // Rebuilding the tree frees its folder nodes: the folder list and the
  // folder cells let go of them first.
  m_FolderList->Rebuild(nullptr, nullptr, false);
  m_Grid->Clear();
  // A catalog without folders is shown through the browser's own flat tree, so that one is rebuilt
  // when it exists.
  CVirtualArrayFolderTree* tree = m_FlatTree ? m_FlatTree.get() : catalog->GetFolderTree();
  if (tree == nullptr) return;
  tree->Rebuild(catalog);
  m_Tree = tree;
  m_FolderModel = std::make_unique<CFolderOnlyModel>(tree);
  m_FolderList->Rebuild(m_FolderModel.get(), nullptr, true);
  m_Grid->SetFolderTree(tree);
  // Opens the new item's folder again, which refills the grid cleared above, and selects its cell.
  SelectItem(index);
}

// ---- Folder selection ----

void CObjectBrowser::OnFolderChosen() {
  const ListElement folder = m_FolderList->GetSelectedId();
  if (m_Tree == nullptr || folder == kNoListElement || m_Tree->IsItem(folder)) return;
  // Ctrl keeps the cells already shown and adds to them. Alt gathers the items of the whole
  // subtree and leaves out folder cells. For a folder with 5 items and a subfolder with 3, Alt
  // gives 8 item cells, where a plain choice gives 5 beside the folder cells.
  const bool append = !m_Choosing && CtrlHeld();
  const bool deep = !m_Choosing && AltHeld();
  if (!append) m_Grid->Clear();
  if (!deep) m_Grid->AddFolders(m_Tree, folder);
  AddItemCells(folder, deep);
  // The cells are arranged once, after all of them have been added.
  m_Grid->Layout();
  OnGridSelectionChanged();
}

// Walks the children in tree order and makes a cell for each item. Subfolders are entered only
// when deep is set, and then at every level, so their items appear where the subfolder stands.
void CObjectBrowser::AddItemCells(ListElement folder, bool deep) {
  const uint32_t count = m_Tree->GetChildCount(folder);
  for (uint32_t i = 0; i < count; ++i) {
    const ListElement child = m_Tree->GetChild(folder, i);
    if (child == kNoListElement) continue;
    if (m_Tree->IsItem(child))
      m_Grid->AddItem(m_Factory, static_cast<int32_t>(child));
    else if (deep)
      AddItemCells(child, true);
  }
}

// ---- Layout ----

int32_t CObjectBrowser::GetSplitBarX() const { return m_SplitBar != nullptr ? m_SplitBar->GetRect().left : 0; }

void CObjectBrowser::LayOutControls() {
  const int32_t m = GetMargin();
  const int32_t clientHeight = GetHeight() - GetTopInset();
  const int32_t h = clientHeight - 2 * m;
  // The column ends one margin above the window's lower edge: with height 400, top inset 20 and
  // margin 5, the column starts at 25, h is 370 and bottom is 395.
  const int32_t bottom = m_ColumnTop + h;
  const int32_t splitX = GetSplitBarX();
  const int32_t chooserHeight = m_Chooser != nullptr ? m_Chooser->GetHeight() : 0;
  int32_t gridLeft = 0;
  int32_t gridTop = m_ColumnTop;

  // Beside mode: the chooser and the folder list fill the column left of the split bar, and the
  // grid starts right after the bar. Sizes are held to at least 1, however small the window gets.
  if (!m_PopupTree) {
    const int32_t width = std::max(1, splitX - m_ColumnLeft);
    if (m_Chooser != nullptr) m_Chooser->SetRectXYWH(m_ColumnLeft, m_ColumnTop, width, chooserHeight);
    const int32_t listTop = m_Chooser != nullptr ? m_ColumnTop + chooserHeight + m : m_ColumnTop;
    m_FolderList->SetVisible(true, false);
    m_FolderList->SetRectXYWH(m_ColumnLeft, listTop, width, std::max(1, bottom - listTop));
    const int32_t toggleHeight = m_TreeToggle->GetHeight();
    m_TreeToggle->SetRectXYWH(splitX, m_ColumnTop, kSplitBarSize, toggleHeight);
    m_SplitBar->SetVisible(true, false);
    // The toggle sits at the head of the split bar's column, so the bar starts below it and takes
    // the remaining height.
    m_SplitBar->SetRectXYWH(splitX, m_ColumnTop + toggleHeight, kSplitBarSize,
                            std::max(1, bottom - m_ColumnTop - toggleHeight));
    gridLeft = splitX + kSplitBarSize;
  } else {
    // Popup mode: the chooser, the folder list and the toggle share one row, the split bar is
    // hidden and the grid takes the full width below.
    int32_t left = m_ColumnLeft;
    if (m_Chooser != nullptr) {
      m_Chooser->SetRectXYWH(m_ColumnLeft, m_ColumnTop, m_Chooser->GetWidth(), chooserHeight);
      left = m_Chooser->GetRect().right + m;
    }
    const int32_t toggleSide = m_TreeToggle->GetHeight();
    // The list takes what the row leaves over: with window width 600, margin 5, left 170 and a
    // toggle of 20, it is 405 wide and the toggle ends at 595, one margin from the edge.
    const int32_t listWidth = std::max(1, GetWidth() - m - left - toggleSide);
    m_FolderList->SetRectXYWH(left, m_ColumnTop, listWidth, toggleSide);
    m_TreeToggle->SetRectXYWH(left + listWidth, m_ColumnTop, toggleSide, toggleSide);
    m_SplitBar->SetVisible(false, false);
    gridLeft = m_ColumnLeft;
    // The taller of the toggle and the chooser sets the row's height, so the grid overlaps
    // neither.
    gridTop = m_ColumnTop + std::max(toggleSide, chooserHeight) + m;
  }

  int32_t gridHeight = bottom - gridTop;
  // The status row and the gap above it come out of the grid's height.
  if (m_StatusText != nullptr) gridHeight -= m_StatusText->GetHeight() + m;
  const int32_t gridWidth = std::max(1, GetWidth() - m - gridLeft);
  m_Grid->SetRectXYWH(gridLeft, gridTop, gridWidth, std::max(1, gridHeight));
  if (m_StatusText != nullptr && m_ActionButton != nullptr) {
    // Measured from the grid as placed, because its height may have been raised to the minimum of
    // 1.
    const int32_t statusTop = m_Grid->GetRect().bottom + m;
    const int32_t statusWidth = std::max(1, gridWidth - m_ActionButton->GetWidth() - m);
    m_StatusText->SetRectXYWH(gridLeft, statusTop, statusWidth, m_StatusText->GetHeight());
    m_ActionButton->MoveTo(gridLeft + statusWidth + m, statusTop);
  }
  m_Grid->Layout();

  // The title bar: left of the transparency toggle.
  if (CJWindow* toggle = GetTransparencyToggle()) {
    const Rect t = toggle->GetRect();
    // The title bar is filled from right to left. "Load Now" has to be placed first, since the
    // check box is positioned from its new left edge.
    m_LoadNow->SetRectXYWH(t.left - m - m_LoadNow->GetWidth(), t.top, m_LoadNow->GetWidth(), t.Height());
    m_AutoLoad->SetRectXYWH(m_LoadNow->GetRect().left - m - m_AutoLoad->GetWidth(), t.top, m_AutoLoad->GetWidth(),
                            t.Height());
  }
}

void CObjectBrowser::RemoveChild(CJWindow* child) {
  if (child == m_Chooser) m_Chooser = nullptr;
  if (child == m_FolderList) m_FolderList = nullptr;
  if (child == m_SplitBar) m_SplitBar = nullptr;
  if (child == m_Grid) m_Grid = nullptr;
  if (child == m_StatusText) m_StatusText = nullptr;
  if (child == m_ActionButton) m_ActionButton = nullptr;
  if (child == m_TreeToggle) m_TreeToggle = nullptr;
  if (child == m_AutoLoad) m_AutoLoad = nullptr;
  if (child == m_LoadNow) m_LoadNow = nullptr;
  // LayOutControls uses these controls without testing them, so layout stops as soon as one is
  // gone. The chooser and the status row are tested there and may be missing.
  if (m_FolderList == nullptr || m_Grid == nullptr || m_SplitBar == nullptr || m_TreeToggle == nullptr ||
      m_AutoLoad == nullptr || m_LoadNow == nullptr)
    StopLayout();
  CBrowserFrame::RemoveChild(child);
}

// ---- Events ----

void CObjectBrowser::OnGridSelectionChanged() {
  // The grid may already have been removed while the window is being taken down.
  if (m_Grid == nullptr) return;
  CImageBrowserCell* cell = m_Grid->GetSelectedCell();
  const bool item = cell != nullptr && !cell->IsFolder();
  if (m_StatusText != nullptr) {
    CString name;
    // The name stays empty for a folder or no selection, which clears the text of the last item.
    if (item) m_Grid->GetSelectedName(name);
    m_StatusText->SetText(name);
  }
  if (m_ActionButton != nullptr) m_ActionButton->SetEnabled(item);
}

void CObjectBrowser::Activate() {
  CImageBrowserCell* cell = m_Grid->GetSelectedCell();
  if (cell == nullptr) return;
  if (cell->IsFolder()) {
    // Opening the folder clears the grid, so the cell must not be used after this call.
    SelectFolder(cell->GetFolder());
    return;
  }
  if (m_Callback) {
    // The callback runs before the close request, while the selection can still be read from the
    // browser. A browser with a callback opens no property window.
    m_Callback->Invoke();
    RequestClose();
    return;
  }
  CVirtualArray* catalog = GetCatalog();
  if (catalog == nullptr || !catalog->HoldsObjects()) return;
  if (CObject* object = catalog->GetObject(static_cast<uint32_t>(cell->GetItemIndex())))
    CPropertyWindow::Open(GetParent() != nullptr ? GetParent() : this, object, object, true);
}

void CObjectBrowser::OnEvent(CJWindow* source, int code) {
  // Null goes to the base class before any comparison, as the chooser and the action button are
  // null in browsers built without them.
  if (source == nullptr) {
    CBrowserFrame::OnEvent(source, code);
    return;
  }
  if (source == m_FolderList && code == 1) {
    OnFolderChosen();
  } else if (source == m_Grid && code == CImageBrowser::kSelectionChangedEvent) {
    OnGridSelectionChanged();
  } else if (source == m_Chooser && code == 1) {
    const ListElement id = m_Chooser->GetSelectedId();
    if (id != kNoListElement) ShowRegistryEntry(static_cast<int32_t>(id));
  } else if (source == m_TreeToggle && code == 0) {
    m_PopupTree = !m_PopupTree;
    WriteSetting(kPopupTreeKey, m_PopupTree ? 1 : 0);
    m_TreeToggle->SetText(Glyph(m_PopupTree ? kPopupGlyph : kBesideGlyph));
    // The new mode takes effect only here, as both arrangements are computed in LayOutControls.
    Layout();
  } else if (source == m_AutoLoad && code == 0) {
    const bool on = m_AutoLoad->IsChecked();
    WriteSetting(kAutoLoadKey, on ? 1 : 0);
    m_Grid->SetAutoLoad(on);
    // Switching off withdraws a load that is due; switching on makes one due at once, but only if
    // some cell still needs it.
    if (!on)
      m_Grid->SetLoadDue(0);
    else if (m_Grid->HasCellsNotLoaded())
      m_Grid->SetLoadDue(platform::GetTickCount());
  } else if (source == m_LoadNow && code == 0) {
    m_Grid->LoadAll();
  } else if (source == m_SplitBar && code == 1) {
    WriteSetting(kSplitBarKey, GetSplitBarX());
    // The bar has already moved itself, and the layout brings the folder column and the grid into
    // line with it.
    Layout();
  } else if ((source == m_ActionButton && code == 0) || (source == m_Grid && code == CImageBrowser::kActivatedEvent)) {
    // The action button is enabled for items only, so a folder is opened through the grid's own
    // activation event.
    Activate();
  } else {
    CBrowserFrame::OnEvent(source, code);
  }
}

bool CObjectBrowser::OnBrowserKey(int key) {
  if (key != windowkeys::kBackspace) return false;
  const ListElement folder = m_FolderList->GetSelectedId();
  // Backspace goes up one folder and stops at the root. The key counts as handled even when there
  // is nowhere to go.
  if (m_Tree != nullptr && folder != kNoListElement && folder != m_Tree->GetRoot())
    SelectFolder(m_Tree->GetParent(folder));
  return true;
}

void CObjectBrowser::Update(float seconds) {
  // The button is brought up to date on each update instead of by an event, so it follows cells
  // that are added or loaded in between. Both members are tested because either control may have
  // been removed.
  if (m_LoadNow != nullptr && m_Grid != nullptr) m_LoadNow->SetEnabled(m_Grid->HasCellsNotLoaded());
  CBrowserFrame::Update(seconds);
}
