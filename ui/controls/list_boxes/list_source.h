// What a list box reads its items from, and the rows it makes of them.
//
// Model
// - A tree source (CListTreeSource) names every item by one value, an
//   element id; it answers the root, each item's parent, name, row text
//   (columns separated by tab characters), path, children, the named
//   collection behind the items (none when there is none), and whether an
//   item is selectable (IsElementEnabled) and shown (IsElementAvailable).
//   It is the foundation's list model: the flat model over a collection
//   (CVirtualArrayListModel, root kNoListElement, children the item indexes)
//   and a collection's folder tree (CVirtualArrayFolderTree) are sources as
//   they stand.
// - kNoListElement stands for "none": no parent, no selection.
// - A row is one shown item in display order: its id, whether it is open,
//   whether it has children, its depth (0 for the top level), its parent's
//   id and its line mask: bit d is set when the row's ancestor at depth d,
//   or the row itself at its own depth, is the last child of its parent.
//   Depths of 32 and more have no mask bit.
// - A list filter (CItemFilter, objects/properties) narrows the rows
//   further: items of the collection by Accepts, other elements by their
//   path (AcceptsName).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/lists/list_model.h"
#include "foundation/text/string.h"

using CListTreeSource = CListModel;

struct ListRow {
  ListElement id = kNoListElement;
  uint8_t expanded = 0;
  uint8_t hasChildren = 0;
  int32_t depth = 0;
  ListElement parent = kNoListElement;
  uint32_t lineMask = 0;
};

// A custom order of two rows: negative, 0 or positive. It gets the sort
// column, the two texts (cut to that column and trimmed), the source and
// the two ids.
using ListCompareFunction = int (*)(int column, const CString& first, const CString& second, CListTreeSource* source,
                                    ListElement firstId, ListElement secondId);

// The part of a tab-separated row text after the column-th tab, up to the
// next tab or the end; empty when the text has fewer columns.
CString ListColumnText(const CString& text, int column);

// The mask bit of a depth; none from 32 on.
inline uint32_t ListLineBit(int32_t depth) { return depth >= 0 && depth < 32 ? 1u << depth : 0u; }
