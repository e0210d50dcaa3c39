// A test every entry of a catalog passes after each enumeration of the
// catalog, before any index of it is handed out: an entry the filter
// refuses is dropped as if its file were not there (its file is not
// touched). For catalogs whose files come from outside the data set, such
// as the player's own round sets, which must not stop the game when one of
// them does not read.
//
// Model
// - One filter per catalog; setting another replaces it, null removes it.
//   At most kMaxCatalogEntryFilters catalogs have one.
// - The filter sees the catalog enumerated and sorted, with the entries
//   before the index already filtered; it may read the entry's name and
//   file path, not load the item.
// - Of a catalog with a filter, whatever stands at a name of its kinds in
//   its extra folder is an entry for the filter to judge: a folder, a link
//   to nothing or a loop of links too (never descended into nor followed;
//   platform::FindEntriesThatAreNoFiles), which a plain catalog leaves out.
// - A catalog forgets its filter when it is destroyed.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

class CVirtualArrayOfBase;

// True keeps the entry at the index.
using CatalogEntryFilter = bool (*)(CVirtualArrayOfBase& catalog, uint32_t index);

inline constexpr int kMaxCatalogEntryFilters = 8;

void SetCatalogEntryFilter(const CVirtualArrayOfBase* catalog, CatalogEntryFilter filter);
CatalogEntryFilter GetCatalogEntryFilter(const CVirtualArrayOfBase* catalog);
