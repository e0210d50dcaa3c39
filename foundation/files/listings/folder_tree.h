// CVirtualArrayFolderTree: a list's "/"-separated item names shown as folders.
//
// Model
// - Item names of catalogs are paths below the catalog's folder. The tree
//   reads a list's names once, at construction or Rebuild, and files each
//   item index under the folder node of the text before its last "/" (the
//   root when there is none). Folder nodes are made on first need, in order
//   of first appearance; folder names that differ only in letter case share
//   the node named as first met.
// - Elements (see list_model.h): a value below the item count is an item
//   index; any other value is the address of a folder node. The root element
//   is the address of the root node, whose name is the list's name.
// - A node's children are its items (in list order) and then its sub-folders
//   (in order of creation).
// - The tree reflects the list as it was built: items added later have
//   indices at or above the stored count and would read as folder nodes, so
//   the owner rebuilds the tree whenever the list's items change.
// - The list is not owned; every folder node is.
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "foundation/lists/list_model.h"
#include "foundation/text/string.h"

class CVirtualArray;

class CVirtualArrayFolderTree : public CListModel {
 public:
  struct FolderNode {
    CString name;
    CDynamicArray<FolderNode*> subFolders;  // owned
    IntArray items;                         // item indices of the list
    FolderNode* parent = nullptr;           // null for the root

    FolderNode() = default;
    ~FolderNode();
    FolderNode(const FolderNode&) = delete;
    FolderNode& operator=(const FolderNode&) = delete;
    // Deletes every sub-folder, last first.
    void DeleteSubFolders();
  };

  // Builds the tree over the list as Rebuild does.
  explicit CVirtualArrayFolderTree(CVirtualArray* list);
  ~CVirtualArrayFolderTree() override = default;

  // Forgets every folder and builds the tree anew over the list.
  void Rebuild(CVirtualArray* list);

  // The sub-folder of `node` for the first component of `path` (the text up
  // to the first "/"), made when missing, then on with the rest of the path.
  // Answers the node of the last component.
  static FolderNode* FindOrAddFolder(FolderNode* node, const char* path);

  const FolderNode& GetRootNode() const { return m_Root; }
  uint32_t GetItemCount() const { return m_ItemCount; }
  bool IsItem(ListElement element) const { return element < m_ItemCount; }
  // The node behind a folder element.
  static FolderNode* NodeOf(ListElement element) { return reinterpret_cast<FolderNode*>(element); }
  static ListElement ElementOf(const FolderNode* node) { return reinterpret_cast<ListElement>(node); }

  // ---- The list model ----
  ListElement GetRoot() const override { return ElementOf(&m_Root); }
  // An item: the folder node of its name's folder part (made when missing),
  // or the root; a node: its parent (kNoListElement for the root).
  ListElement GetParent(ListElement element) override;
  // An item: the last path component (after "/" or "\") of its name; a
  // node: its name.
  CString& GetName(CString& out, ListElement element) override;
  // An item: the last path component of its display name; a node: its name.
  CString& GetText(CString& out, ListElement element) override;
  // An item: 0; a node: its items + its sub-folders.
  uint32_t GetChildCount(ListElement element) override;
  // An item: 0; a node: its items first, then its sub-folders;
  // kNoListElement past the end.
  ListElement GetChild(ListElement parent, uint32_t index) override;
  CVirtualArray* GetList() override { return m_List; }
  // Folders are always enabled and available; items ask the list.
  bool IsElementEnabled(ListElement element) override;
  bool IsElementAvailable(ListElement element) override;

 private:
  CVirtualArray* m_List = nullptr;
  uint32_t m_ItemCount = 0;
  FolderNode m_Root;
};
