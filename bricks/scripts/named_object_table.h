// CNamedObjectTable: the global cache from a brick's "Name" to the brick
// that script references use.
//
// Model
// - Two parallel lists, names and bricks, searched from
//   the first entry. An entry may hold a null brick: a cached miss, which
//   Find answers as found.
// - Emptied whenever any brick is constructed or destroyed, so it never
//   holds a stale brick. The playfield's referenced-brick look-up caches
//   every look-up it makes, hit or miss.
// - One instance (GetNamedObjectTable), built on first use.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/string.h"

class CBrickBase;

class CNamedObjectTable {
 public:
  // Appends the pair (the brick may be null).
  void Add(const CString& name, CBrickBase* brick);
  // The first entry whose name equals the given one, letter case ignored:
  // true with its brick (null for a cached miss); false when none.
  bool Find(const CString& name, CBrickBase** brick) const;
  void Clear();
  uint32_t GetCount() const { return static_cast<uint32_t>(m_Names.size()); }

 private:
  std::vector<CString> m_Names;
  std::vector<CBrickBase*> m_Bricks;  // not owned
};

CNamedObjectTable& GetNamedObjectTable();
