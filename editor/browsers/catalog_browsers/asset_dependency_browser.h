// CAssetDependencyBrowser: the "Asset Dependency Browser" of the editor:
// for one catalog item, which items of every catalog refer to it (its
// users) and which items it refers to itself (its uses), with a walk along
// those references.
//
// Model
// - A frame window (close button, "T" toggle, resize grip) whose controls
//   stand one below the other, left-aligned: the users header and list, the
//   catalog chooser, the item list (7 rows, as wide as the chooser), the
//   uses header and list, and "Edit" centred below. Each header is 500
//   pixels wide with the columns "Type" (120), "Name" (120), "Property"
//   (90) and "Path" (the rest; its edge is not dragged); each result list
//   shows 9 rows, 500 pixels wide, in the header's columns.
// - The chooser, the item list and "Edit" are every catalog browser's
//   (browser_frame.h: a folder tree or a flat list; "Edit"
//   enabled exactly when the catalog holds objects; "Selected List" kept
//   under this window's name).
// - Selecting an item fills both result lists (dependency_collector.h):
//   the users by scanning every registered catalog, loading every object
//   and running the event pump once per catalog; the uses from the item's
//   own object (none for a catalog without objects). Selecting no item, or
//   a folder, empties both.
// - Activating a row of either result list (double click) shows its item:
//   the catalog chosen, the item selected, both result lists filled anew.
// - "Edit", Enter that no control takes and a double click on an item
//   open the item's property window as the list browser does.
// - Resizing: the lists and headers follow the width (the headers lay
//   their columns out again), the uses list keeps its gap to the bottom,
//   "Edit" stays centred at its gap. Escape closes the window.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "editor/browsers/browser_frame.h"
#include "editor/browsers/dependency_collector.h"

class CJHeader;
class CJListBox;
class CVirtualArray;

class CAssetDependencyBrowser : public CCatalogBrowserFrame {
 public:
  static constexpr const char* kWindowName = "Asset Dependency Browser";
  static constexpr int32_t kResultWidth = 500;
  static constexpr uint32_t kResultRows = 9;
  static constexpr uint32_t kItemRows = 7;

  // ---- Construction ----
  // The whole window, unattached; Open attaches it.
  explicit CAssetDependencyBrowser(CJWindow* parent);
  ~CAssetDependencyBrowser() override;
  // A browser added on top of the parent, at the placement and size kept
  // from last time (at (20, 20) the first time), shown, its item list
  // focused.
  static CAssetDependencyBrowser* Open(CJWindow* parent);
  // Open, then ShowItem.
  static CAssetDependencyBrowser* OpenOn(CJWindow* parent, int32_t registryIndex, int32_t itemIndex);
  // OpenOn for an item of a catalog given by itself (the image browser's
  // "Brows Asset Dependencies"); nothing for a list the registry does not
  // hold.
  static void OpenOnCatalogItem(CJWindow* parent, CVirtualArray* catalog, int32_t itemIndex);

  // ---- Walking ----
  // Chooses the catalog (registry index) and selects the item, so that both
  // result lists fill; a catalog outside the registry changes nothing.
  void ShowItem(int32_t registryIndex, int32_t itemIndex);
  // (Choosing a catalog, ChooseCatalog, fills the item list and sets
  // "Edit"; the result lists stay.)
  // The result lists for the selected item (see Model).
  void CollectForSelectedItem();
  // Shows the item a row of the users or uses list leads to.
  void ShowRow(CJListBox* list);
  // What runs between catalogs while the users are collected; the system's
  // event pump unless replaced (none runs nothing).
  void SetEventPump(CDependencyCollector::EventPump pump) { m_Pump = pump; }

  // ---- State ----
  const CDependencyCollector& GetUsers() const { return m_Users; }
  const CDependencyCollector& GetUses() const { return m_Uses; }

  // ---- Parts ----
  CJHeader* GetUsersHeader() const { return m_UsersHeader; }
  CJListBox* GetUsersList() const { return m_UsersList; }
  CJHeader* GetUsesHeader() const { return m_UsesHeader; }
  CJListBox* GetUsesList() const { return m_UsesList; }

  // ---- Overrides of the catalog browser ----
  // The item list's selection, the result lists' activations; the
  // headers' column changes stay inside; the rest to the catalog browser.
  void OnEvent(CJWindow* source, int code) override;

 protected:
  // The lists and headers to the width, the uses list to the height,
  // "Edit" centred.
  void LayOutControls() override;

 private:
  // A header with the four columns, and a result list attached to it.
  CJHeader* MakeHeader();
  CJListBox* MakeResultList(CJHeader* header);
  // Both result lists show their collectors' rows.
  void ShowResults();

  CJHeader* m_UsersHeader = nullptr;
  CJListBox* m_UsersList = nullptr;
  CJHeader* m_UsesHeader = nullptr;
  CJListBox* m_UsesList = nullptr;
  CDependencyCollector m_Users{CDependencyCollector::Direction::kUsers};
  CDependencyCollector m_Uses{CDependencyCollector::Direction::kUses};
  CDependencyCollector::EventPump m_Pump;
};
