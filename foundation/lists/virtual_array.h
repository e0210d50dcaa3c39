// CVirtualArray: the engine's abstract named collection.
//
// Model
// - A CVirtualArray stores no items itself: a subclass supplies the count and
//   the item names; the base gives every list the same services. Everything
//   looked up by name is one (class records, property lists, name/value
//   lists, the profile-section list, file-name lists, catalogs).
// - List ids: a process-wide number handed out on the first GetUniqueID and
//   returned when the list is destroyed. A returned id is reused before a new
//   one is taken (most recently freed first), and when the newest id dies the
//   counter shrinks back, so the ids of the live lists stay small. Ids are
//   valid for one run only and are never stored in files.
// - Finding by name ignores letter case (ASCII). A list that sets its sorted
//   flag keeps its items in ascending no-case order and is binary-searched;
//   otherwise the search is linear, first match wins. When the whole name is
//   not found, the last path component (after the last "/" or "\") of the
//   name is matched against the last component of every item name, lowest
//   index first.
// - Hints: every find takes a hint index (-1: none) that is tried first. A
//   hint outside the list counts as no hint.
// - FindIndexOrFail / FindOrFail are for required items: a missing one ends
//   the program with the not-found report (title "Fatal Not Found Error",
//   exit code -1); they never return -1. When the base folder or a folder
//   on the way to the list's folder exists but cannot be listed, the report
//   ends with that folder and the system's reason.
// - CurrentReferrerName names whoever is asking for an item (a file and
//   property while a file loads); it starts as "Program.EXE". Loaders set it
//   for the duration of one load and restore the previous value.
//
// Overloads
//   BinaryFind, FindSorted and FindByFileName come in a CString form and a C
//   text form under one name. A subclass that overrides one form should bring
//   the other into scope (`using CVirtualArray::FindSorted;`).
//
// Threads: main thread only; the id counter, the free-id stack and the
// referrer name are unguarded process-wide state.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

class CObject;
class CClassInfo;
class CVirtualArrayFolderTree;
class CNewAssetFileInfo;

// The name of the source asking for an item, shown by the not-found report.
// Built on first use with the text "Program.EXE".
CString& CurrentReferrerName();

class CVirtualArray {
 public:
  CVirtualArray() = default;
  virtual ~CVirtualArray();  // returns the list id
  CVirtualArray(const CVirtualArray&) = delete;
  CVirtualArray& operator=(const CVirtualArray&) = delete;

  // ---- Items (supplied by the subclass) ----
  virtual const char* GetItemName(uint32_t index) const = 0;
  virtual CString& GetItemNameString(CString& out, uint32_t index) const = 0;
  virtual uint32_t GetCount() const = 0;
  virtual const CString& GetItemDescription(uint32_t index) const;  // the shared empty string
  virtual CString& GetItemDisplayName(CString& out, uint32_t index) const;  // the item name
  virtual void SetItemDescription(uint32_t index, const CString& text);    // nothing

  // ---- Finding (index or -1) ----
  // Sorted: FindSorted; else FindLinear.
  virtual int32_t FindIndex(const CString& name, int32_t hint = -1);
  // The same from C text, inside the profile section "VirtualArray_Find".
  virtual int32_t VirtualArray_Find(const char* name, int32_t hint = -1);

  // The required forms: the index, or the not-found report and exit.
  virtual int32_t FindIndexOrFail(const CString& name, int32_t hint = -1);
  virtual int32_t FindOrFail(const char* name, int32_t hint = -1);

  // The hint when its item has the name, else the first item that has it,
  // else FindByFileName.
  int32_t FindLinear(const CString& name, int32_t hint = -1);

  // Binary search over a sorted list. A name starting with "!" is probed at
  // index 0 first ("!" sorts before letters and digits); otherwise the hint,
  // or the middle when there is none.
  virtual int32_t BinaryFind(const CString& name, int32_t hint = -1);
  virtual int32_t BinaryFind(const char* name, int32_t hint = -1);
  // BinaryFind, then FindByFileName.
  virtual int32_t FindSorted(const CString& name, int32_t hint = -1);
  virtual int32_t FindSorted(const char* name, int32_t hint = -1);
  // The first item whose last path component equals the name's, case ignored.
  virtual int32_t FindByFileName(const CString& name);
  virtual int32_t FindByFileName(const char* name);

  // ---- Description of the list ----
  virtual CString& GetListName(CString& out) const;  // empty
  virtual const char* GetFolder() const;             // null

  // ---- Objects behind the items ----
  virtual bool HoldsObjects() const;                     // false
  virtual CObject* GetObject(uint32_t index);            // null
  virtual CClassInfo* GetObjectClass(uint32_t index);    // null
  virtual CObject* GetObjectAt(uint32_t index);          // GetObject
  virtual bool IsItemLoaded(uint32_t index) const;       // false
  virtual bool IsItemLoading(uint32_t index) const;      // false
  virtual CVirtualArrayFolderTree* GetFolderTree();      // null
  virtual void LockItem(uint32_t index);                 // nothing

  // ---- Item command (a list may offer one action per item) ----
  virtual bool HasItemCommand() const;           // false
  virtual const char* GetItemCommandName() const;  // ""
  virtual void RunItemCommand(uint32_t index);     // nothing
  virtual void RunItemCommandAlt(uint32_t index);  // nothing

  // ---- Items chosen and made in the editor's item chooser ----
  // Told the index the chooser has just stored; nothing by default.
  virtual void OnItemChosen(int32_t index) {}
  // Whether the list makes new items by itself (the chooser's "New"), and
  // whether it may make one now.
  virtual bool CanCreateItems() const { return false; }
  virtual bool IsItemCreationAllowed() const { return true; }
  // Makes a new item: its index, -1 when none was made.
  virtual int32_t CreateItem() { return -1; }
  // The object whose file holds item i, saved when a property window on
  // the item closes: the item's own object by default.
  virtual CObject* GetItemOwner(uint32_t index) { return GetObject(index); }

  // ---- Editing (defaults: nothing, -1) ----
  virtual void Clear();
  virtual int32_t AddNewItem(const CString& name);
  virtual int32_t AddItem(const char* name);
  virtual CNewAssetFileInfo* MakeNewAssetFileInfo();  // null
  virtual int32_t AddItemForNewFile(CNewAssetFileInfo* info);
  virtual void RemoveItem(uint32_t index);
  virtual void SwapItems(uint32_t a, uint32_t b);

  // ---- Item state ----
  virtual bool IsItemEnabled(uint32_t index) const;  // true
  virtual void SetItemEnabled(uint32_t index, bool enabled);  // nothing
  virtual bool IsItemAvailable(uint32_t index) const;  // true

  // ---- Identity and order ----
  // The list id, assigned on the first call.
  int32_t GetUniqueID() const { return m_ListId != -1 ? m_ListId : AssignUniqueID(); }
  bool IsSorted() const { return m_Sorted != 0; }
  void SetSorted(bool sorted) { m_Sorted = sorted ? 1 : 0; }

  // The next id never handed out yet, and the number of ids waiting for
  // reuse (for diagnostics and tests).
  static uint32_t GetIdCounter();
  static uint32_t GetFreeIdCount();

  // ---- Broadcast ----
  // Sends the item-added message for this list and the index to every
  // observer (virtual_array_observer.h); the OR of their answers.
  bool NotifyItemAdded(int32_t index);

 private:
  // The not-found report for `name` (8-bit text): what was looked for, in
  // which list and folder, the first ten items, who asked, and what to do.
  CString BuildNotFoundReport(const char* name);
  // Shows the report and ends the process with exit code -1.
  [[noreturn]] void FailNotFound(const char* name);

  int32_t AssignUniqueID() const;
  mutable int32_t m_ListId = -1;
  uint8_t m_Sorted = 0;
};

// ---------------------------------------------------------------------------
// CStaticTableArray: a read-only list over a constant table.

// One row; a table ends at the first row whose name is null.
struct StaticTableRow {
  int32_t value;
  const char* name;
  const char* altName;  // a second name the row answers to, or null
};

class CStaticTableArray : public CVirtualArray {
 public:
  // The table stays the caller's (constant data); the rows are counted once.
  explicit CStaticTableArray(const StaticTableRow* table);

  const char* GetItemName(uint32_t index) const override;  // null past the end
  CString& GetItemNameString(CString& out, uint32_t index) const override;
  uint32_t GetCount() const override { return m_Count; }
  int32_t GetValue(uint32_t index) const { return index < m_Count ? m_Table[index].value : 0; }

  // The hint row, then the names, then the alternative names, then
  // FindByFileName.
  int32_t Find(const char* name, int32_t hint = -1);
  int32_t VirtualArray_Find(const char* name, int32_t hint = -1) override { return Find(name, hint); }
  // The same search for 8-bit text; 16-bit text with characters above 255
  // matches no row.
  int32_t FindIndex(const CString& name, int32_t hint = -1) override;

 private:
  const StaticTableRow* m_Table;
  uint32_t m_Count = 0;
};
