#include "objects/catalogs/virtual_array_list.h"

CVirtualArrayList::~CVirtualArrayList() {
  while (!m_Aliases.empty()) m_Aliases.pop_back();  // last first
}

int32_t CVirtualArrayList::VirtualArray_Find(const char* name, int32_t hint) { return Find(name, hint); }

int32_t CVirtualArrayList::Find(const char* name, int32_t hint) {
  const int32_t index = CVirtualArray::VirtualArray_Find(name, hint);
  if (index != -1 || !name) return index;
  for (const auto& alias : m_Aliases) {
    if (alias->name.CompareNoCaseText(name) == 0) {
      // Resolved by the item's name, without the aliases, so an alias can
      // never lead to another alias or to itself.
      return CVirtualArray::VirtualArray_Find(alias->target.GetText(), -1);
    }
  }
  return -1;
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

void CVirtualArrayList::AddAlias(const char* alias, const char* itemName) {
  const int32_t index = FindOrFail(itemName, -1);
  auto record = std::make_unique<Alias>();
  record->name.AssignText(alias);
  GetItemNameString(record->target, static_cast<uint32_t>(index));
  m_Aliases.push_back(std::move(record));
}
