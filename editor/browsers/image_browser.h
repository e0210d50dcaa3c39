// CImageBrowser: the scrolling grid of thumbnails inside the object browser,
// one cell per folder or item of the browsed catalog, each an asset preview
// above the item's name; and CImageBrowserCell, one such cell.
//
// Model
// - A cell's preview bounds (all zero when the preview has none) are
//   widened on both sides to at least 80 pixels, then grown by 2 on every
//   side: that is the cell's width and the preview's part of its height;
//   below it the name (the item name after its last "/" or "\"), wrapped
//   to the cell's width in the browser's font ("Small Gold", else the
//   window's), one point size per line. Previews 1000 pixels wide or more
//   (the plain preview of a catalog without a preview factory) make rows
//   of names, one per line.
// - Layout places the cells left to right from the margin, wrapping before
//   a cell that would pass the right margin; the cells of a row share the
//   row's bottom line (each gets the extra height it lacks, drawn above its
//   preview). The scroll extent follows the content.
// - Items not loaded when added show the "Not Loaded" preview and load
//   paced: the first 1500 ms after it was listed, each next one after twice
//   the time the last load took (at most 10 s). The selected cell loads
//   first, then the one under the mouse, then the first in order. Selecting
//   a cell loads it at once. Due times are compared by wrap-safe
//   difference, so loading goes on when the 32-bit tick count wraps.
// - Selection: a left or right press selects the cell under it (none over
//   empty space) and the arrow keys move it; a change reports event 1 to
//   the parent. A double click on the selection, Enter, or the context
//   menu's "Open" report event 0 (activation). Keys at the ends change
//   nothing and report nothing.
// - The right press opens the context menu: "Open", "Brows Asset
//   Dependencies" (both only with a selection; the latter through the
//   opener the dependency browser installs) and, when the catalog describes
//   new files, "Create new <kind>", which asks for the file in the save
//   dialog, starting in the current folder; once made, the object browser
//   shows the new item (NewItemCreated).
// - Cells, their previews and the new-asset record are owned; the catalog
//   and the folder tree are not and must outlive the browser's use of them.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/lists/list_model.h"
#include "foundation/text/string.h"
#include "graphics/colour/color.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "ui/window/window.h"

class CAssetPreview;
class CFont;
class CNewAssetFileInfo;
class CVirtualArray;
class CVirtualArrayFolderTree;

class CImageBrowserCell {
 public:
  // The cell of a preview (owned) with the name shown below it. An item's
  // cell keeps its item index; a folder's keeps its folder element.
  CImageBrowserCell(CAssetPreview* preview, const CString& name, CFont* font, bool notLoaded, int32_t itemIndex,
                    ListElement folder);
  ~CImageBrowserCell();
  CImageBrowserCell(const CImageBrowserCell&) = delete;
  CImageBrowserCell& operator=(const CImageBrowserCell&) = delete;

  CAssetPreview* GetPreview() const { return m_Preview.get(); }
  bool IsNotLoaded() const { return m_NotLoaded; }
  bool IsFolder() const { return m_Folder != kNoListElement; }
  // -1 for a folder's cell.
  int32_t GetItemIndex() const { return m_ItemIndex; }
  ListElement GetFolder() const { return m_Folder; }
  const CString& GetName() const { return m_Name; }
  int32_t GetWidth() const { return m_Width; }
  int32_t GetHeight() const { return m_Height; }
  int32_t GetOffsetX() const { return m_OffsetX; }
  int32_t GetOffsetY() const { return m_OffsetY; }
  int32_t GetLineCount() const { return m_Lines; }
  int32_t GetExtraHeight() const { return m_ExtraHeight; }
  const Rect& GetRect() const { return m_Rect; }

 private:
  friend class CImageBrowser;

  std::unique_ptr<CAssetPreview> m_Preview;
  bool m_NotLoaded;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  int32_t m_OffsetX = 0;
  int32_t m_OffsetY = 0;
  int32_t m_Lines = 0;
  int32_t m_ExtraHeight = 0;
  Rect m_Rect;
  int32_t m_ItemIndex;
  ListElement m_Folder;
  CString m_Name;
};

class CImageBrowser : public CJWindow {
 public:
  static constexpr int kActivatedEvent = 0;
  static constexpr int kSelectionChangedEvent = 1;
  // Cells are at least this wide, and grow by the border on every side.
  static constexpr int32_t kMinimumCellWidth = 80;
  static constexpr int32_t kCellBorder = 2;
  // Previews this wide or wider make name rows.
  static constexpr int32_t kNameRowWidth = 1000;
  // The first load after a listing, and the longest pause between loads.
  static constexpr uint32_t kFirstLoadDelayMs = 1500;
  static constexpr uint32_t kLongestLoadPauseMs = 10000;
  static constexpr const char* kFontName = "Small Gold";
  // Opens the asset dependency browser for the catalog's item on top of
  // the object browser's parent; installed by that browser.
  using DependencyBrowserOpener = void (*)(CJWindow* parent, CVirtualArray* catalog, int32_t index);
  static void SetDependencyBrowserOpener(DependencyBrowserOpener opener);

  // ---- Construction ----
  // Empty, named "Image Browser Window", automatic scroll bars.
  explicit CImageBrowser(CJWindow* parent);
  ~CImageBrowser() override;

  // ---- Content ----
  // The browsed catalog, its folder tree (may be none) and the record
  // that makes new items of it (owned; may be none).
  void SetCatalog(CVirtualArray* catalog, CVirtualArrayFolderTree* tree, CNewAssetFileInfo* newAssetInfo);
  CVirtualArray* GetCatalog() const { return m_Catalog; }
  CVirtualArrayFolderTree* GetFolderTree() const { return m_Tree; }
  CNewAssetFileInfo* GetNewAssetInfo() const { return m_NewAssetInfo.get(); }
  // The factory loads make real previews with.
  void SetPreviewFactory(PreviewFactory factory) { m_Factory = factory; }
  // A cell for the item: the factory's preview when the item is loaded or
  // the factory is the plain one, else "Not Loaded" with a load due 1.5 s
  // from now.
  void AddItem(PreviewFactory factory, int32_t index);
  // The current folder becomes the folder's path; a "Parent Folder" cell
  // (not at the root), then a "Large Folder" cell per sub-folder.
  void AddFolders(CVirtualArrayFolderTree* tree, ListElement folder);
  // No cells, scrolled to the top, no selection, no hover, no load due.
  void Clear();
  const CString& GetCurrentFolder() const { return m_CurrentFolder; }

  // ---- Cells ----
  int GetCellCount() const { return static_cast<int>(m_Cells.size()); }
  CImageBrowserCell* GetCell(int index) const;
  // Places the cells (see the Model) and sets the scroll extent.
  void Layout();
  bool IsLayoutDirty() const { return m_LayoutDirty; }
  // The cell under a screen point; -1 for none.
  int CellAt(SPoint point);

  // ---- Selection ----
  // Selects (-1 clears), scrolls it into view and loads it when not
  // loaded; reports nothing.
  void Select(int index);
  int GetSelected() const { return m_Selected; }
  // The selected cell, or none.
  CImageBrowserCell* GetSelectedCell() const { return GetCell(m_Selected); }
  // The selected item's name after its last "/"; empty without one.
  CString& GetSelectedName(CString& out);
  int GetHovered() const { return m_Hovered; }
  // A scroll that shows the cell: its top when above the view, its bottom
  // at the view's bottom when below.
  void ScrollIntoView(int index);

  // ---- Loading ----
  // Loads one cell not loaded (see the Model); false when none was.
  bool LoadNext();
  // Loads the cell now (nothing when loaded).
  void LoadCell(int index);
  // Every cell not loaded, one after the other.
  void LoadAll();
  bool HasCellsNotLoaded() const;
  void SetAutoLoad(bool on) { m_AutoLoad = on; }
  bool IsAutoLoad() const { return m_AutoLoad; }
  // 0 when none is due.
  uint32_t GetLoadDue() const { return m_LoadDue; }
  // A load due at the given tick (0: none).
  void SetLoadDue(uint32_t tick) { m_LoadDue = tick; }

  // ---- Context menu ----
  // The popup at the mouse, on top of the root window.
  void OpenContextMenu();
  // Its entries' actions.
  void OpenSelected();
  void BrowseDependencies();
  void CreateNewAsset();
  bool HasSelection() { return m_Selected >= 0; }
  // The save dialog accepted a name: the catalog makes the item, and the
  // object browser shows it.
  void NewFileAccepted();

  // ---- Overrides of the window ----
  // The due load, then every preview's update; then the window's.
  void Update(float seconds) override;
  void Draw(COffsetClippedProxyFrame* frame) override;
  bool OnMouseDown(int button, SPoint point) override;
  bool OnDoubleClick(int button, SPoint point, bool* alsoPress) override;
  bool OnKey(int key) override;
  // A new width lays the cells out again.
  void SetRect(const Rect& rect) override;

 private:
  // The name of an item's cell: the text after the last "/" or "\".
  CString ItemName(int32_t index) const;
  // Replaces the cell's not-loaded preview by the real one.
  void ReplaceCell(int index, CAssetPreview* preview);
  void AppendCell(std::unique_ptr<CImageBrowserCell> cell);
  // Selects as a press or key does: select, scroll, load, report 1.
  void SelectAndReport(int index);

  std::unique_ptr<CNewAssetFileInfo> m_NewAssetInfo;
  std::vector<std::unique_ptr<CImageBrowserCell>> m_Cells;
  bool m_LayoutDirty = true;
  bool m_InLayout = false;
  int m_Selected = -1;
  CVirtualArray* m_Catalog = nullptr;
  CVirtualArrayFolderTree* m_Tree = nullptr;
  uint32_t m_LoadDue = 0;
  int m_Hovered = -1;
  bool m_AutoLoad = true;
  CFont* m_BrowserFont = nullptr;
  CString m_CurrentFolder;
  PreviewFactory m_Factory = nullptr;
  int32_t m_LaidOutWidth = -1;
};
