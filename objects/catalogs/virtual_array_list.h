// CVirtualArrayList: the base of every catalog of loadable named items.
//
// Model
// - Adds to CVirtualArray an alias table, so that an item is also found
//   under other names, and the interface of loadable items (a usage record
//   per item, the loaded object, unloading, locks, set-up), which the
//   catalog template implements.
// - Aliases: AddAlias(alias, item) requires the item (find-or-fail: a
//   missing item ends the program with the not-found report) and records
//   the item's own name. The C text find (VirtualArray_Find, and so
//   FindOrFail) tries the list's names first, with the last-path-component
//   fallback, and only then the aliases, oldest first; the CString find
//   (FindIndex, FindIndexOrFail) does not consult aliases.
// - An alias is resolved by its item's name each time it is found, so it
//   names the same item after the list enumerates again and the indexes
//   move. When a later enumeration no longer holds the item, the alias
//   finds nothing (-1). The table is foundation's CVirtualArrayAliases,
//   which the folder play lists share.
// - A list entered in the catalog registry leaves it when it is destroyed,
//   so a list that a dropped context owned is never found again.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/string.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/lists/virtual_array_aliases.h"
#include "objects/catalogs/item_usage.h"

class CClassInfo;
class CObject;
class CVirtualArrayRegistry;

class CVirtualArrayList : public CVirtualArray {
 public:
  CVirtualArrayList() = default;
  ~CVirtualArrayList() override;

  // ---- CVirtualArray ----
  bool IsItemLoading(uint32_t index) const override { return false; }
  // The CVirtualArray find, then the aliases.
  int32_t VirtualArray_Find(const char* name, int32_t hint = -1) override;
  int32_t Find(const char* name, int32_t hint = -1);

  // ---- Loadable items ----
  virtual CItemUsage& GetItemUsage(uint32_t index) = 0;
  virtual CObject* GetItemObject(uint32_t index) = 0;
  virtual void UnloadItem(uint32_t index) = 0;
  // Clears the locked and lock-applied flags of every item (GetCount first,
  // so a pending catalog enumerates).
  virtual void ClearLocks();
  virtual bool IsItemLocked(uint32_t index) { return GetItemUsage(index).m_Locked != 0; }
  virtual bool GetItemMark(uint32_t index) { return GetItemUsage(index).m_Mark != 0; }
  virtual CItemUsage& SetItemMark(uint32_t index, bool mark);
  virtual CClassInfo* GetItemClass() const { return nullptr; }
  // The file of an object this list holds; false when it holds none.
  virtual bool GetObjectFileName(CObject* object, CString& out) { return false; }
  virtual int32_t IndexOfObject(const CObject* object) { return -1; }
  virtual bool IsEnumerated() const { return true; }
  // Arms an enumeration of the folder specification (and, with a list
  // name, enters the list in the registry); see the catalog template.
  virtual void Setup(const char* listName, const char* folderSpec, int32_t flags) {}
  // Enters the list in the registry with a folder to enumerate later.
  virtual void Register(const char* listName, const char* folder) {}

  // ---- Aliases ----
  // The item must exist (not-found report otherwise). No check for an
  // alias already present: the first one added wins.
  void AddAlias(const char* alias, const char* itemName);
  uint32_t GetAliasCount() const { return m_Aliases.GetCount(); }

 private:
  friend class CVirtualArrayRegistry;

  CVirtualArrayAliases m_Aliases;
  // The registry the list was entered in, which the list leaves when it is
  // destroyed; the registry clears it when it goes first.
  CVirtualArrayRegistry* m_Registry = nullptr;
};
