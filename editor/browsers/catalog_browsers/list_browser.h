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
// The chooser, the item list, "Edit" and the catalog's setting are what
// every catalog browser has (browser_frame.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "editor/browsers/browser_frame.h"

class CJButton;
class CNewAssetFileInfo;

class CListBrowser : public CCatalogBrowserFrame {
 public:
  static constexpr const char* kWindowName = "List Browser";
  static constexpr uint32_t kItemRows = 15;

  // ---- Construction ----
  // The whole window, unattached; Open attaches it.
  explicit CListBrowser(CJWindow* parent);
  ~CListBrowser() override;
  // A browser added on top of the parent, at the placement and size kept
  // from last time (at (20, 20) the first time), shown, its item list
  // focused.
  static CListBrowser* Open(CJWindow* parent);

  // ---- Actions ----
  // The save dialog for a new item file (see Model); nothing when the
  // catalog describes none.
  void CreateNew();

  // ---- Parts ----
  CJButton* GetNewButton() const { return m_New; }
  CNewAssetFileInfo* GetNewAssetInfo() const { return m_NewAssetInfo.get(); }

  // ---- Overrides of the catalog browser ----
  // "New"; the rest to the catalog browser.
  void OnEvent(CJWindow* source, int code) override;

 protected:
  // The list filled, the new-asset record made anew from the catalog and
  // "New" set.
  void ShowCatalog() override;
  // The list and the chooser to the width, the buttons a centred row.
  void LayOutControls() override;

 private:
  // The save dialog's callback: the item for the new file, selected.
  void CreateItemForNewFile();

  CJButton* m_New = nullptr;
  std::unique_ptr<CNewAssetFileInfo> m_NewAssetInfo;
};
