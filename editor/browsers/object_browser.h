// CObjectBrowser: the editor's frame window for finding an item of any
// registered catalog: the catalog's folders as a tree on the left, the
// thumbnails of the chosen folder (CImageBrowser) on the right, a split bar
// between them; optionally a chooser of the catalog at the top left and an
// action button (such as "Select") with the selected item's name beside it.
//
// Model
// - A browser frame (browser_frame.h), built 600 x 400 at (20, 20) with
//   the close button, the transparency toggle and the resize control;
//   "Auto Load" and "Load Now" sit in the
//   title bar left of the toggle. The placement (with the size) is restored
//   from the placement file under the window's name, which also keeps
//   "Split Bar Pos" (x of the split bar, default 130), "Popup Tree" (0 or 1,
//   default 0) and "Auto Load" (0 or 1, default 1); each is written when the
//   user changes it.
// - The folder list shows the catalog's folder tree with folders only,
//   the root as its one top row. Choosing a folder fills the grid: its
//   folder cells ("Parent Folder" unless at the root, then its
//   sub-folders), then a cell per item. When the user chooses the folder in
//   the list with Ctrl held the new cells are appended to those shown; with
//   Alt held there are no folder cells and the items of every sub-folder
//   follow, depth first. The browser's own choices (the first folder, the
//   folder of a selected item, Backspace, an opened folder cell) take no
//   heed of the keys.
// - Two layouts: the folder list beside the grid, as wide as the split
//   bar's x (the bar drags between 20 and the window width - 20); or the
//   "popup" tree, one row high above the grid, which then takes the whole
//   width. The tree toggle (U+25C4 beside, U+25BC popup) switches them.
// - Activation (the action button, a double click or Enter in the grid,
//   "Open") of a folder cell opens that folder; of an item: with a callback
//   the callback runs and the browser closes, otherwise the item's object
//   gets a property window. The action button is enabled exactly while an
//   item (not a folder) is selected; the status text shows its name.
// - Backspace goes to the parent folder (nothing at the root); Escape
//   closes the window. Every change of size lays the window out.
// - A catalog without a folder tree of its own is shown through a flat
//   tree the browser builds (one folder, every item). The catalog and its
//   tree are not owned; the callback is.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "editor/browsers/browser_frame.h"
#include "foundation/lists/list_model.h"
#include "foundation/system/setting_ranges.h"
#include "objects/catalogs/virtual_array_registry.h"

class CCallback;
class CImageBrowser;
class CJButton;
class CJCheckBox;
class CJComboBox;
class CJListBox;
class CJStaticText;
class CVirtualArray;
class CVirtualArrayFolderTree;
class CVirtualArrayList;

class CObjectBrowser : public CBrowserFrame {
 public:
  // The size it is built at (at kLeft, kTop).
  static constexpr int32_t kWidth = 600;
  static constexpr int32_t kHeight = 400;
  // The split bar: its size, its default x and how near the window's
  // edges it may be dragged.
  static constexpr int32_t kSplitBarSize = 8;
  static constexpr int32_t kSplitBarDefault = 130;
  static constexpr int32_t kSplitBarLimit = 20;
  // Cursor table entries of the split bar: hovered and dragged.
  static constexpr int kSplitCursorHover = 7;
  static constexpr int kSplitCursorDrag = 8;
  // Keys of the placement file.
  static constexpr const char* kSplitBarKey = "Split Bar Pos";
  static constexpr const char* kPopupTreeKey = "Popup Tree";
  static constexpr const char* kAutoLoadKey = "Auto Load";
  // The tree toggle's texts: beside the grid and popup.
  static constexpr char16_t kBesideGlyph = 0x25C4;
  static constexpr char16_t kPopupGlyph = 0x25BC;

  // ---- Construction ----
  // The window named `name` (see the Model). With `chooser` the catalog
  // chooser is shown; with an action text the status text and the action
  // button, which runs `callback` (owned; may be none). The catalog is the
  // given one, else the first registered catalog.
  CObjectBrowser(CJWindow* parent, const char* name, bool chooser, const char* actionText, CCallback* callback,
                 CVirtualArrayList* catalog);
  ~CObjectBrowser() override;

  // ---- What is shown ----
  // Shows the tree's catalog with the preview factory (none: the plain
  // one): the grid is emptied and takes the catalog and its new-asset
  // record, and the tree's root is chosen in the folder list.
  void SetList(CVirtualArrayFolderTree* tree, PreviewFactory factory);
  // Chooses the item's folder in the folder list, then selects the item in
  // the grid (shown, loaded) and reports it as a selection change.
  void SelectItem(int32_t index);
  // The catalog index of the selected cell; -1 without a selection or
  // when a folder is selected.
  int32_t GetSelectedIndex();
  // Chooses the folder in the folder list and fills the grid with it, as
  // for the user's choice but without the Ctrl and Alt keys' effects.
  void SelectFolder(ListElement folder);
  // The folder chosen in the folder list; kNoListElement for none.
  ListElement GetSelectedFolder();
  // After a new item was made in the catalog: the tree is built again and
  // the item is selected and reported.
  void ShowNewItem(int32_t index);

  // ---- Layout ----
  // Layout (the browser frame's) places every control for the split bar
  // and the popup state.
  bool IsPopupTree() const { return m_PopupTree; }
  int32_t GetSplitBarX() const;

  // ---- Parts ----
  CJComboBox* GetCatalogChooser() const { return m_Chooser; }
  CJListBox* GetFolderList() const { return m_FolderList; }
  CJWindow* GetSplitBar() const;
  CImageBrowser* GetGrid() const { return m_Grid; }
  CJStaticText* GetStatusText() const { return m_StatusText; }
  CJButton* GetActionButton() const { return m_ActionButton; }
  CJButton* GetTreeToggle() const { return m_TreeToggle; }
  CJCheckBox* GetAutoLoadBox() const { return m_AutoLoad; }
  CJButton* GetLoadNowButton() const { return m_LoadNow; }
  CVirtualArray* GetCatalog() const;
  CVirtualArrayFolderTree* GetFolderTree() const { return m_Tree; }
  PreviewFactory GetPreviewFactory() const { return m_Factory; }

  // ---- Overrides of the window ----
  // "Load Now" is enabled while a cell is not loaded.
  void Update(float seconds) override;
  // The events of the folder list, grid, chooser, toggle, "Auto Load",
  // "Load Now", split bar and action button; the rest the frame window's.
  void OnEvent(CJWindow* source, int code) override;
  // A control the layout needs leaving stops the layout.
  void RemoveChild(CJWindow* child) override;

 protected:
  // Places every control for the split bar and the popup state.
  void LayOutControls() override;
  // Backspace (after the children; Escape is the frame's).
  bool OnBrowserKey(int key) override;

 private:
  class CFolderOnlyModel;
  class CSplitBar;

  // The grid filled from the folder chosen in the folder list.
  void OnFolderChosen();
  // Appends the folder's item cells; with `deep` those of every
  // sub-folder follow.
  void AddItemCells(ListElement folder, bool deep);
  void OnGridSelectionChanged();
  void Activate();
  // The catalog of a registry entry, with its factory.
  void ShowRegistryEntry(int32_t entryIndex);
  // The placement file's int under the window's section.
  int ReadSetting(SettingId id, int fallback) const;
  void WriteSetting(const char* key, int value) const;

  CJComboBox* m_Chooser = nullptr;
  CJListBox* m_FolderList = nullptr;
  CSplitBar* m_SplitBar = nullptr;
  CImageBrowser* m_Grid = nullptr;
  CJStaticText* m_StatusText = nullptr;
  CJButton* m_ActionButton = nullptr;
  std::unique_ptr<CCallback> m_Callback;
  CJButton* m_TreeToggle = nullptr;
  CJCheckBox* m_AutoLoad = nullptr;
  CJButton* m_LoadNow = nullptr;
  CVirtualArrayFolderTree* m_Tree = nullptr;
  // The tree of a catalog that has none of its own.
  std::unique_ptr<CVirtualArrayFolderTree> m_FlatTree;
  std::unique_ptr<CFolderOnlyModel> m_FolderModel;
  PreviewFactory m_Factory = nullptr;
  // Set while the browser chooses a folder itself.
  bool m_Choosing = false;
  bool m_PopupTree = false;
  int32_t m_ColumnTop = 0;
  int32_t m_ColumnLeft = 0;
};
