/*
 * Records aliases in the order added, each paired with its item's own name, and destroys them
 * newest first.
 */
#include "foundation/lists/virtual_array_aliases.h"

CVirtualArrayAliases::~CVirtualArrayAliases() {
  while (!m_Records.empty()) m_Records.pop_back();
}

void CVirtualArrayAliases::Add(CVirtualArray& list, const char* alias, const char* item_name) {
  const int32_t index = list.FindOrFail(item_name, -1);
  auto record = std::make_unique<Record>();
  record->alias.AssignText(alias);
  // Keeps the list's spelling, not the caller's.
  list.GetItemNameString(record->target, static_cast<uint32_t>(index));
  m_Records.push_back(std::move(record));
}
