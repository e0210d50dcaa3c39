/*
 * Implements the catalog base: lookup by name with a fallback to aliases, lock and mark flags kept
 * in the usage records, and leaving the registry on destruction.
 */
#include "objects/catalogs/virtual_array_list.h"

#include "objects/catalogs/virtual_array_registry.h"

CVirtualArrayList::~CVirtualArrayList() {
  if (m_Registry) m_Registry->Unregister(this);
}

int32_t CVirtualArrayList::VirtualArray_Find(const char* name, int32_t hint) { return Find(name, hint); }

int32_t CVirtualArrayList::Find(const char* name, int32_t hint) {
  const int32_t index = CVirtualArray::VirtualArray_Find(name, hint);
  if (index != -1) return index;
  // The qualified base find resolves the item's name without consulting the aliases again, and
  // hint -1 keeps the caller's hint out of that second search.
  return m_Aliases.Find(name, [this](const char* item) { return CVirtualArray::VirtualArray_Find(item, -1); });
}

void CVirtualArrayList::ClearLocks() {
  const uint32_t count = GetCount();
  for (uint32_t i = 0; i < count; ++i) {
    CItemUsage& usage = GetItemUsage(i);
    usage.m_Locked = 0;
    usage.m_LockApplied = 0;
  }
}

CItemUsage& CVirtualArrayList::SetItemMark(uint32_t index, bool mark) {
  CItemUsage& usage = GetItemUsage(index);
  usage.m_Mark = mark ? 1 : 0;
  return usage;
}

void CVirtualArrayList::AddAlias(const char* alias, const char* itemName) { m_Aliases.Add(*this, alias, itemName); }
