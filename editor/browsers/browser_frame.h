// The frame windows the editor's browsers are built on: CBrowserFrame
// under every browser (the object browser, the list browser and the asset
// dependency browser), and CCatalogBrowserFrame, what the two catalog
// browsers (list and asset dependency) add to it.
//
// Model of CBrowserFrame
// - Built at (20, 20) with the close button, the "T" transparency toggle
//   and the resize grip. The window's name is its text and names its
//   section of the placement file, where the browser keeps its placement
//   and its settings.
// - Layout: nothing is laid out until the browser has made its controls
//   and calls FinishBuilding; from then on every change of the window's
//   size lays them out again (LayOutControls). A move alone lays out
//   nothing: the controls stand relative to the window. A browser that
//   lost a control its layout needs stops laying out (StopLayout).
// - Keys reach the focused control and the frame window first; what they
//   leave goes to the browser's own keys (OnBrowserKey), and Escape then
//   closes the window (RequestClose, so it goes at the root's next step).
//
// Model of CCatalogBrowserFrame: a chooser of the registered catalogs, the
// item list of the chosen catalog, and "Edit", which opens the selected
// item's property window.
// - The chooser (a combo box over the catalog registry, 300 pixels wide)
//   and the item list below it, as wide, with the rows the browser asks
//   for; where the chooser stands and where "Edit" goes is the browser's.
// - The chosen catalog is kept in the placement file under the window's
//   name as "Selected List" (the catalog's name, at most 100 characters);
//   a name the registry does not hold chooses the first catalog. Choosing
//   a catalog writes the setting and shows it (ShowCatalog).
// - Filling: a catalog with a folder tree shows the tree, any other the
//   flat list of its items, none an empty list; the selection is cleared.
//   "Edit" is enabled exactly when the catalog holds objects.
// - "Edit", Enter that no control takes and a double click on an item
//   open a property window for the item's object (history continued) on
//   the browser's parent; folders and catalogs without objects open
//   nothing.
// - Resizing (FitCatalogControls): the item list and the chooser take the
//   client width less the margins while it exceeds 10 and 30 pixels; the
//   list the browser stretches keeps its gap to the bottom while its
//   height exceeds 29 pixels, and "Edit" keeps its gap (GetEditTop).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "ui/frames/frame_window.h"

class CJButton;
class CJComboBox;
class CJListBox;
class CVirtualArray;

// ---- Every browser's frame ----

class CBrowserFrame : public CJFrameWindow {
 public:
  // Where a browser opens the first time, before a placement is kept.
  static constexpr int32_t kLeft = 20;
  static constexpr int32_t kTop = 20;

  // ---- Layout ----
  // Places the controls for the window's current size; nothing until the
  // browser is built or after it stopped laying out.
  void Layout();
  bool IsBuilt() const { return m_Built; }

  // ---- Settings ----
  // The window's section of the placement file: its name.
  const char* GetSection() const { return m_Section.GetText(); }

  // ---- Overrides of the frame window ----
  // The focused control and the frame window first; then the browser's
  // own keys; then Escape closes the window. False for a key none takes.
  bool OnKey(int key) override;
  // Once built, a change of size lays the controls out again.
  void SetRect(const Rect& rect) override;

 protected:
  // ---- For the browsers ----
  // The frame named `name` (see Model), unattached and not yet built.
  CBrowserFrame(CJWindow* parent, const char* name);
  // The controls stand: laid out now and on every resize from now on.
  void FinishBuilding();
  // A control the layout needs has gone: no layout from now on.
  void StopLayout() { m_Built = false; }
  // Adds the browser on top of the parent (none: it stays unattached),
  // restores its placement with its size, shows it whatever state it was
  // saved in and focuses `focus`.
  void ShowOnTop(CJWindow* parent, CJWindow* focus);
  // Places every control for the window's size; runs only once built.
  virtual void LayOutControls() = 0;
  // The browser's own keys, after the controls and before Escape; false
  // when the key is not the browser's.
  virtual bool OnBrowserKey(int key) { return false; }

 private:
  CString m_Section;
  bool m_Built = false;
};

// ---- The catalog browsers' frame ----

class CCatalogBrowserFrame : public CBrowserFrame {
 public:
  // Width of the chooser (and so of the item list) when the window is
  // built.
  static constexpr int32_t kChooserWidth = 300;
  // The setting that keeps the chosen catalog, and its longest name.
  static constexpr const char* kSelectedListKey = "Selected List";
  static constexpr int kSelectedListLength = 100;

  // ---- The catalog and its items ----
  // The registry index of the catalog shown, and the catalog (none when
  // the registry is empty).
  int32_t GetCatalogIndex() const { return m_CatalogIndex; }
  CVirtualArray* GetCatalog() const { return m_Catalog; }
  // What choosing a catalog in the chooser does: the setting written, the
  // catalog shown; an index outside the registry changes nothing.
  void ChooseCatalog(int32_t registryIndex);
  // The selected item's index; -1 for none or a folder.
  int32_t GetSelectedItem() const;
  // The property window of the selected item (see Model).
  void EditSelected();

  // ---- Parts ----
  CJComboBox* GetChooser() const { return m_Chooser; }
  CJListBox* GetItemList() const { return m_ItemList; }
  CJButton* GetEditButton() const { return m_Edit; }

  // ---- Overrides of the browser frame ----
  // The chooser's change, the item list's double click and "Edit"; the
  // rest to the frame window.
  void OnEvent(CJWindow* source, int code) override;

 protected:
  // ---- For the two browsers ----
  // Below these the controls keep their size when the window shrinks.
  static constexpr int32_t kSmallestListWidth = 10;
  static constexpr int32_t kSmallestChooserWidth = 30;
  static constexpr int32_t kSmallestListHeight = 29;

  CCatalogBrowserFrame(CJWindow* parent, const char* name);
  // The catalog of a registry entry; null for an index outside the
  // registry.
  static CVirtualArray* CatalogAt(int32_t registryIndex);
  // The chooser placed by the place code (below `sibling`, or at the top
  // left without one), on the catalog "Selected List" names; the item list
  // of `rows` rows below it.
  void AddCatalogControls(int place, CJWindow* sibling, uint32_t rows);
  // "Edit", placed by the place code below `sibling`.
  void AddEditButton(int place, CJWindow* sibling);
  // Once every control stands: the gaps "Edit" and the stretched list
  // keep to the bottom, then the browser is built (laid out).
  void FinishColumn(CJWindow* stretched);
  // Resizing's shared part (see Model); answers the client width less the
  // margins.
  int32_t FitCatalogControls();
  // Where the top of "Edit" stays for the window's height.
  int32_t GetEditTop() const { return GetHeight() - m_ButtonGap; }
  // Shows the chosen catalog; the browser adds what it shows with it.
  virtual void ShowCatalog() { FillItems(); }
  // The item list filled from the catalog and "Edit" set (see Model).
  void FillItems();
  // Enter edits.
  bool OnBrowserKey(int key) override;

 private:
  CJComboBox* m_Chooser = nullptr;
  CJListBox* m_ItemList = nullptr;
  CJButton* m_Edit = nullptr;
  int32_t m_CatalogIndex = 0;
  CVirtualArray* m_Catalog = nullptr;
  // The list that keeps its gap to the bottom; window height minus the
  // top of "Edit", and minus that list's bottom.
  CJWindow* m_Stretched = nullptr;
  int32_t m_ButtonGap = 0;
  int32_t m_ListGap = 0;
};
