/*
 * Files a list's item indices under folder nodes and answers list model queries from them. One
 * integer type carries both kinds of element, so each query first asks IsItem and only then uses
 * the value as an index or as a node address. Rebuild creates the nodes, and their addresses serve
 * as elements until the next Rebuild deletes them. Item names are not stored: they are read from
 * the list again when needed, so the list must outlive the tree.
 */
#include "foundation/files/listings/folder_tree.h"

#include <cstring>

#include "foundation/files/disk.h"
#include "foundation/lists/virtual_array.h"

namespace {

// Names are read into a path buffer: at most 255 characters.
void CopyName(char (&buffer)[kPathBufferSize], const char* name) {
  // strncpy writes no terminator when the name fills the space, hence the explicit one below. The
  // copy also gives callers a buffer they may cut at a slash.
  std::strncpy(buffer, name ? name : "", kPathBufferSize - 1);
  buffer[kPathBufferSize - 1] = 0;
}

}  // namespace

CVirtualArrayFolderTree::FolderNode::~FolderNode() { DeleteSubFolders(); }

void CVirtualArrayFolderTree::FolderNode::DeleteSubFolders() {
  // Each deleted node's destructor does the same for its own sub-folders, so the whole branch
  // goes.
  for (uint32_t i = subFolders.GetCount(); i > 0; --i) delete subFolders[i - 1];
  subFolders.RemoveAll();
}

CVirtualArrayFolderTree::CVirtualArrayFolderTree(CVirtualArray* list) { Rebuild(list); }

void CVirtualArrayFolderTree::Rebuild(CVirtualArray* list) {
  m_Root.DeleteSubFolders();
  m_Root.items.RemoveAll();
  m_List = list;
  // This stored count, not the list's current one, separates indices from node addresses in
  // IsItem.
  m_ItemCount = list ? list->GetCount() : 0;
  m_Root.name.Empty();
  if (!list) return;
  list->GetListName(m_Root.name);
  char name[kPathBufferSize];
  for (uint32_t i = 0; i < m_ItemCount; ++i) {
    CopyName(name, list->GetItemName(i));
    FolderNode* node = &m_Root;
    // "music/live/a.ogg" is cut to "music/live", giving the node "live" inside "music"; "a.ogg"
    // has no slash and stays in the root.
    if (char* slash = std::strrchr(name, '/')) {
      *slash = 0;
      node = FindOrAddFolder(&m_Root, name);
    }
    node->items.Add(static_cast<int32_t>(i));
  }
}

CVirtualArrayFolderTree::FolderNode* CVirtualArrayFolderTree::FindOrAddFolder(FolderNode* node, const char* path) {
  for (;;) {
    const char* slash = std::strchr(path, '/');
    const size_t length = slash ? static_cast<size_t>(slash - path) : std::strlen(path);
    FolderNode* found = nullptr;
    for (uint32_t i = 0; i < node->subFolders.GetCount() && !found; ++i) {
      FolderNode* sub = node->subFolders[i];
      // The lengths must agree first, since comparing only the component's characters would let
      // "mus" match a folder named "music".
      if (static_cast<size_t>(sub->name.GetLength()) == length &&
          CompareTextNoCaseN(sub->name.GetText(), path, length) == 0)
        found = sub;
    }
    if (!found) {
      found = new FolderNode;
      // The component ends at a slash rather than a terminator, so its length has to be passed
      // along.
      found->name.AssignChars(path, static_cast<int>(length));
      found->parent = node;
      node->subFolders.Add(found);
    }
    if (!slash) return found;
    node = found;
    path = slash + 1;
  }
}

ListElement CVirtualArrayFolderTree::GetParent(ListElement element) {
  if (!IsItem(element)) {
    const FolderNode* parent = NodeOf(element)->parent;
    return parent ? ElementOf(parent) : kNoListElement;
  }
  char name[kPathBufferSize];
  CopyName(name, m_List->GetItemName(static_cast<uint32_t>(element)));
  char* slash = std::strrchr(name, '/');
  if (!slash) return GetRoot();
  *slash = 0;
  // Cuts the name just as Rebuild did, so the search ends at the node that holds the item.
  return ElementOf(FindOrAddFolder(&m_Root, name));
}

CString& CVirtualArrayFolderTree::GetName(CString& out, ListElement element) {
  if (!IsItem(element)) {
    out = NodeOf(element)->name;
    return out;
  }
  const char* name = m_List->GetItemName(static_cast<uint32_t>(element));
  out.AssignText(name ? GetFileNamePart(name) : "");
  return out;
}

CString& CVirtualArrayFolderTree::GetText(CString& out, ListElement element) {
  if (!IsItem(element)) {
    out = NodeOf(element)->name;
    return out;
  }
  CString display;
  m_List->GetItemDisplayName(display, static_cast<uint32_t>(element));
  if (display.IsWide()) {
    // A 16-bit display name: cut after its last separator by position.
    int start = 0;
    // In "a/b/c" the last separator is at 3, so start ends at 4 and one character is kept; without
    // a separator the whole name is.
    for (int i = 0; i < display.GetLength(); ++i)
      if (display.CharAt(i) == '/' || display.CharAt(i) == '\\') start = i + 1;
    out.AssignWideChars(display.GetWideText() + start, display.GetLength() - start);
    return out;
  }
  out.AssignText(GetFileNamePart(display.GetText()));
  return out;
}

uint32_t CVirtualArrayFolderTree::GetChildCount(ListElement element) {
  if (IsItem(element)) return 0;
  const FolderNode* node = NodeOf(element);
  return node->items.GetCount() + node->subFolders.GetCount();
}

ListElement CVirtualArrayFolderTree::GetChild(ListElement parent, uint32_t index) {
  if (IsItem(parent)) return 0;
  const FolderNode* node = NodeOf(parent);
  const uint32_t items = node->items.GetCount();
  if (index < items) return static_cast<ListElement>(node->items[index]);
  // The index is at least the item count here, so the subtraction cannot wrap. With 3 items and 2
  // sub-folders, index 3 is the first sub-folder and index 5 is past the end.
  if (index - items < node->subFolders.GetCount()) return ElementOf(node->subFolders[index - items]);
  return kNoListElement;
}

bool CVirtualArrayFolderTree::IsElementEnabled(ListElement element) {
  // A folder element is an address, so it must not reach the list as an item index.
  return IsItem(element) ? m_List->IsItemEnabled(static_cast<uint32_t>(element)) : true;
}

bool CVirtualArrayFolderTree::IsElementAvailable(ListElement element) {
  return IsItem(element) ? m_List->IsItemAvailable(static_cast<uint32_t>(element)) : true;
}
