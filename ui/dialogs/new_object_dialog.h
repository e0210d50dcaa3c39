// CNewObjectDialog: the save-file dialog with a "Class:" choice, for
// catalogs whose items can be of several classes; CClassChoiceList, the
// list of classes it offers; and MakeNewAssetFileDialog, which builds the
// dialog that fits a new-file record.
//
// Model
// - The class list holds every registered class, in registry order, that
//   derives from the record's base class and is not abstract. When it holds
//   any, the record's chosen class becomes the first one; otherwise the
//   chosen class stays as the catalog gave it. Only with two or more
//   classes does the dialog show a "Class:" row (a combo box over the list,
//   first entry selected); a change of its selection sets the chosen class.
// - CClassChoiceList is a named list whose entries are a name, a second
//   text, a flag (the entry's enabled state) and a data word; here the data
//   is the class record. The entry array grows to the larger of the needed
//   count and 1.2 times its capacity.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/lists/virtual_array.h"
#include "foundation/text/string.h"
#include "ui/dialogs/save_dialog.h"

class CCallback;
class CClassInfo;
class CJComboBox;
class CJStaticText;
class CNewAssetFileInfo;

class CClassChoiceList : public CVirtualArray {
 public:
  struct Entry {
    CString name;
    CString text;
    uint8_t flag = 1;
    uintptr_t data = 0;
  };

  CClassChoiceList() = default;
  ~CClassChoiceList() override = default;

  // ---- CVirtualArray ----
  const char* GetItemName(uint32_t index) const override;  // null past the end
  CString& GetItemNameString(CString& out, uint32_t index) const override;
  uint32_t GetCount() const override { return static_cast<uint32_t>(m_Entries.size()); }
  // The second text.
  const CString& GetItemDescription(uint32_t index) const override;
  bool IsItemEnabled(uint32_t index) const override { return GetFlag(index) != 0; }
  void SetItemEnabled(uint32_t index, bool enabled) override { SetFlag(index, enabled ? 1 : 0); }
  void Clear() override { m_Entries.clear(); }
  int32_t AddNewItem(const CString& name) override { return Add(name, CString(), 1, 0); }
  int32_t AddItem(const char* name) override { return Add(name, "", 1, 0); }
  void RemoveItem(uint32_t index) override;
  void SwapItems(uint32_t a, uint32_t b) override;

  // ---- Entries ----
  // Both answer the new entry's index.
  int32_t Add(const CString& name, const CString& text, uint8_t flag, uintptr_t data);
  int32_t Add(const char* name, const char* text, uint8_t flag, uintptr_t data);
  // 0 past the end; setting past the end does nothing.
  uint8_t GetFlag(uint32_t index) const { return index < GetCount() ? m_Entries[index].flag : 0; }
  void SetFlag(uint32_t index, uint8_t flag);
  uintptr_t GetData(uint32_t index) const { return index < GetCount() ? m_Entries[index].data : 0; }
  // The first entry holding the data, -1 when none does.
  int32_t FindData(uintptr_t data) const;
  size_t GetCapacity() const { return m_Entries.capacity(); }

 private:
  // Room for one more entry by the growth rule.
  void Reserve(size_t needed);

  std::vector<Entry> m_Entries;
};

class CNewObjectDialog : public CSaveFileDialog {
 public:
  // The save-file dialog, then the class list and, with two or more
  // classes, the "Class:" row (see Model).
  CNewObjectDialog(CJWindow* parent, CNewAssetFileInfo* record, CCallback* callback = nullptr);
  // Deletes the combo box and empties the class list before the list goes.
  ~CNewObjectDialog() override;

  CClassChoiceList& GetClassList() { return m_ClassList; }
  // None when the dialog shows no "Class:" row.
  CJComboBox* GetClassCombo() const { return m_ClassCombo; }
  CJStaticText* GetClassLabel() const { return m_ClassLabel; }

  // A selection change of the class combo box sets the record's chosen
  // class; the rest goes to the save-file dialog.
  void OnEvent(CJWindow* source, int code) override;
  // Forgets the class row's windows when they leave the dialog.
  void RemoveChild(CJWindow* child) override;

 private:
  CJStaticText* m_ClassLabel = nullptr;
  CJComboBox* m_ClassCombo = nullptr;
  CClassChoiceList m_ClassList;
};

// The dialog for a new-file record: a CNewObjectDialog when the record
// names a base class, else a CSaveFileDialog. Not yet opened; the opener
// shows it modally, centred. The record (not owned) must outlive it; the
// callback (none, or owned by the dialog) runs when the input is accepted.
CSaveFileDialog* MakeNewAssetFileDialog(CJWindow* parent, CNewAssetFileInfo* record, CCallback* callback);
