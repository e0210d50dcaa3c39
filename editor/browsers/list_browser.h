// CListBrowser: the "List Browser" of the editor: the items of any
// registered catalog as a list or a folder tree, to open an item's
// property window or to create a new item file.
//
// Model
// - A frame window (close button, "T" toggle, resize grip) holding, from
//   the top: the catalog chooser (a combo box over the catalog registry),
//   the item list (15 rows, as wide as the chooser) and a centred row of
//   "Edit" and "New".
// - Filling: the chooser's registry entry gives the catalog; a catalog
//   with a folder tree shows the tree, any other the flat list of its
//   items. "Edit" is enabled exactly when the catalog holds objects; "New"
//   exactly when the catalog describes new item files (its new-asset
//   record, owned by the browser).
// - The chosen catalog is kept in the placement file under the window's
//   name as "Selected List" (the catalog's name, at most 100 characters);
//   a name the registry does not hold chooses the first catalog. The
//   window's position and size are kept there too.
// - "Edit", Enter that no control takes and a double click on an item
//   open a property window for the item's object (history continued) on
//   the browser's parent; folders and catalogs without objects open
//   nothing.
// - "New" opens the save dialog (modal, centred) in the selected folder,
//   or the folder of the selected item; once the file is made the list is
//   filled again and the new item selected with a change report.
// - Resizing: the chooser and the list follow the width, the list keeps
//   its gap to the bottom, the buttons stay a centred row at theirs.
//   Escape closes the window.
//
// The shared part (the chooser's setting, filling an item list, the
// selected item, the property window) serves the asset dependency browser
// as well.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/frames/frame_window.h"

class CJButton;
class CJComboBox;
class CJListBox;
class CNewAssetFileInfo;
class CVirtualArray;

// ---- What both catalog windows share ----
namespace catalogwindows {

// Longest catalog name "Selected List" keeps.
inline constexpr int kSelectedListLength = 100;
inline constexpr const char* kSelectedListKey = "Selected List";

// The registry index named by "Selected List" in the section; 0 when the
// setting is missing or names no registered catalog.
int32_t ReadSelectedList(const char* section);
// Writes the catalog's registry name as "Selected List" (cut to 100
// characters); nothing without a placement file.
void WriteSelectedList(const char* section, int32_t registryIndex);
// The catalog of a registry entry; null for an index outside the registry.
CVirtualArray* CatalogAt(int32_t registryIndex);
// Shows the catalog in the list: its folder tree when it has one, else its
// items as a flat list; none empties the list. The selection is cleared.
void FillItemList(CJListBox* list, CVirtualArray* catalog);
// The index of the item selected in the list; -1 when nothing or a folder
// is selected.
int32_t SelectedItem(CJListBox* list, CVirtualArray* catalog);
// A property window for the item's object on the window's parent (history
// continued); nothing for a catalog without objects or an item without
// one.
void EditItem(CJWindow* window, CVirtualArray* catalog, int32_t item);

}  // namespace catalogwindows

class CListBrowser : public CJFrameWindow {
 public:
  static constexpr const char* kWindowName = "List Browser";
  static constexpr uint32_t kItemRows = 15;
  // Width of the chooser (and so of the list) when the window is built.
  static constexpr int32_t kChooserWidth = 300;

  // ---- Construction ----
  // The whole window, unattached; Open attaches it.
  explicit CListBrowser(CJWindow* parent);
  ~CListBrowser() override;
  // A browser added on top of the parent, at the placement and size kept
  // from last time (at (20, 20) the first time), shown, its item list
  // focused.
  static CListBrowser* Open(CJWindow* parent);

  // ---- The catalog and its items ----
  // The registry index of the catalog shown, and the catalog (none when
  // the registry is empty).
  int32_t GetCatalogIndex() const { return m_CatalogIndex; }
  CVirtualArray* GetCatalog() const { return m_Catalog; }
  // What choosing a catalog in the chooser does: the setting written, the
  // list filled.
  void ChooseCatalog(int32_t registryIndex);
  // The selected item's index; -1 for none or a folder.
  int32_t GetSelectedItem() const;

  // ---- Actions ----
  // The property window of the selected item (see Model).
  void EditSelected();
  // The save dialog for a new item file (see Model); nothing when the
  // catalog describes none.
  void CreateNew();

  // ---- Parts ----
  CJComboBox* GetChooser() const { return m_Chooser; }
  CJListBox* GetItemList() const { return m_ItemList; }
  CJButton* GetEditButton() const { return m_Edit; }
  CJButton* GetNewButton() const { return m_New; }
  CNewAssetFileInfo* GetNewAssetInfo() const { return m_NewAssetInfo.get(); }

  // ---- Overrides of the frame window ----
  // The chooser's change, the buttons, the list's double click; the rest
  // to the frame window.
  void OnEvent(CJWindow* source, int code) override;
  // The focused control first; then Enter edits and Escape closes.
  bool OnKey(int key) override;
  // Lays the controls out again once the window is built.
  void SetRect(const Rect& rect) override;

 private:
  // Fills the list from the shown catalog; with newInfo the new-asset
  // record is made anew from the catalog.
  void Fill(bool newInfo);
  // The controls placed for the current size.
  void Layout();
  // The save dialog's callback: the item for the new file, selected.
  void CreateItemForNewFile();

  CJComboBox* m_Chooser = nullptr;
  CJListBox* m_ItemList = nullptr;
  CJButton* m_Edit = nullptr;
  CJButton* m_New = nullptr;
  int32_t m_CatalogIndex = 0;
  CVirtualArray* m_Catalog = nullptr;
  std::unique_ptr<CNewAssetFileInfo> m_NewAssetInfo;
  // Window height minus the top of "Edit", and minus the list's bottom.
  int32_t m_ButtonGap = 0;
  int32_t m_ListGap = 0;
  bool m_Built = false;
};
