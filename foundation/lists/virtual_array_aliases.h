// CVirtualArrayAliases: other names under which the items of a named list
// are found.
//
// Model
//   - An alias record holds the alias and the item's own name at the time it
//     was added. Add finds the item with the list's FindOrFail (a missing
//     item ends the program with the not-found report).
//   - Find walks the records oldest first; the first alias equal to the
//     name (letter case ignored) answers. It is resolved by the item's name
//     through the list's plain find, never through the aliases, so an alias
//     cannot lead to another alias or to itself, and it still names the same
//     item after the list is filled again and the indexes move. An item that
//     is gone from the list leaves its aliases finding nothing (-1).
//   - No check for an alias already present: the first one added wins.
//
// Used by the catalogs (objects/) and by the folder play lists.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/lists/virtual_array.h"
#include "foundation/text/string.h"

class CVirtualArrayAliases {
 public:
  CVirtualArrayAliases() = default;
  ~CVirtualArrayAliases();  // the records last first
  CVirtualArrayAliases(const CVirtualArrayAliases&) = delete;
  CVirtualArrayAliases& operator=(const CVirtualArrayAliases&) = delete;

  // Records the alias for the item of that name in the list.
  void Add(CVirtualArray& list, const char* alias, const char* item_name);
  // The index of the item the alias names, through `plain_find` (the
  // list's find without aliases); -1 when no alias matches.
  template <typename PlainFind>
  int32_t Find(const char* name, PlainFind plain_find) const {
    if (!name) return -1;
    for (const auto& record : m_Records)
      if (record->alias.CompareNoCaseText(name) == 0) return plain_find(record->target.GetText());
    return -1;
  }
  uint32_t GetCount() const { return static_cast<uint32_t>(m_Records.size()); }

 private:
  struct Record {
    CString alias;
    CString target;  // the item's own name when the alias was added
  };
  std::vector<std::unique_ptr<Record>> m_Records;
};
