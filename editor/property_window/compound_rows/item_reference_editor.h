// The row of an item reference (CItemReferencePropertyBase): a drop-down
// list of the catalog's items and the buttons that edit the referenced
// item, run the catalog's action, or make a new item.
//
// Model
// - The item list shows the descriptor's list for the edited record, as a
//   tree when the list has a folder tree, narrowed by the descriptor's item
//   filter, at most 75 fifths of the font height wide (exactly the
//   descriptor's editor width in pixels when it gives one). It shows the
//   field's item and is enabled with the row.
// - Choosing an item stores its index (the descriptor's setter when there
//   is one) and tells the list (OnItemChosen); choosing the item already
//   referenced, or a folder, stores nothing. With the reopen-after-change
//   option, Enter on the list (not a pick with the mouse) reopens the
//   window.
// - Buttons, left to right, each only when it applies: "Edit" (the list
//   holds objects and the descriptor allows it) opens a property window on
//   the referenced item's object, whose owner the list names; the list's
//   action, under its own label, runs for the field's index; "Browse" (the
//   list is a registered catalog with a preview factory and a folder tree;
//   enabled with the row) opens the object browser "<catalog> Browser"
//   modal over the root window on the field's item, whose "Select" makes
//   the browser's item the field's, as a choice in the list does; "New" (the
//   list describes new files and the descriptor allows it) asks for a file
//   name in the save-file dialog, starting in the folder of the list's
//   current entry, titled "Create new <kind>"; once the file is made the
//   field references the new item, and a property window opens on it when
//   the list holds objects (the window reopens otherwise); "New" (the list
//   makes items by itself, enabled while it may) does the same without a
//   dialog.
// - The clipboard commands do not act on this row.
//
// Threads: main thread only.
#pragma once

#include <memory>

#include "editor/property_window/property_editor.h"

class CBrowseSelectCommand;
class CItemReferencePropertyBase;
class CJButton;
class CJComboBox;
class CNewAssetFileInfo;
class CObjectBrowser;
class CVirtualArray;

class CItemReferenceEditor : public CPropertyEditor {
 public:
  static constexpr const char* kEditText = "Edit";
  static constexpr const char* kNewText = "New";
  static constexpr const char* kBrowseText = "Browse";
  // The widest the item list shows itself, in fifths of the font height.
  static constexpr int32_t kListWidth = 75;

  CItemReferenceEditor(CItemReferencePropertyBase& descriptor, const CProperty* rowDescriptor, CPropertyWindow* window,
                       void* objectData);
  ~CItemReferenceEditor() override;

  // ---- CPropertyEditor ----
  void CreateControls(bool enabled) override;
  bool OnEvent(CJWindow* source, int code) override;
  // The item list.
  void SetEnabled(bool enabled) override;
  // Selects the field's item in the list.
  void Refresh() override;

  // Whether Enter on the item list reopens the window.
  void SetReopenAfterChange(bool reopen) { m_ReopenAfterChange = reopen; }

  // ---- Parts ----
  CJComboBox* GetItemList() const { return m_ItemList; }
  CJButton* GetEditButton() const { return m_EditButton; }
  CJButton* GetActionButton() const { return m_ActionButton; }
  CJButton* GetInfoNewButton() const { return m_InfoNewButton; }
  CJButton* GetListNewButton() const { return m_ListNewButton; }
  CJButton* GetBrowseButton() const { return m_BrowseButton; }
  // The browser "Browse" opened while it is open, else none.
  CObjectBrowser* GetBrowser() const { return m_Browser; }
  CNewAssetFileInfo* GetNewAssetInfo() const { return m_NewAssetInfo.get(); }

  // The save-file dialog's action once the user accepted a name: the
  // list creates the file and its item, which the field then references.
  void CreateItemForNewFile();
  // The browser's "Select": its item becomes the list's choice.
  void SelectFromBrowser();
  // The browser is going: forget it.
  void ForgetBrowser();

 private:
  CVirtualArray& List() const;
  int32_t FieldIndex() const;
  // The field references the item (an index of the list), and the window
  // moves on to it: a property window on its object, or a reopened one.
  void ReferenceNewItem(int32_t index);
  void OnItemChosen();
  void OpenNewFileDialog();
  void OpenBrowser();

  CItemReferencePropertyBase& m_Kind;
  bool m_ReopenAfterChange = false;
  bool m_Enabled = false;
  CJComboBox* m_ItemList = nullptr;
  CJButton* m_EditButton = nullptr;
  CJButton* m_ActionButton = nullptr;
  CJButton* m_InfoNewButton = nullptr;
  CJButton* m_ListNewButton = nullptr;
  CJButton* m_BrowseButton = nullptr;
  CObjectBrowser* m_Browser = nullptr;
  // The browser's "Select" command, which tells this row when it goes.
  CBrowseSelectCommand* m_BrowseCommand = nullptr;
  std::unique_ptr<CNewAssetFileInfo> m_NewAssetInfo;
};
