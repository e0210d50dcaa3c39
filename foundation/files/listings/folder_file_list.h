// Lists of file names filled by an enumeration.
//
// Model
//   - CFileNameCatalog is a CVirtualArray of names and a CFileNameList: an
//     enumeration fills it, in the order reported, each name once (letter
//     case ignored), and catalogs and lookups then use it like any list.
//   - CFolderFileList is the play list of one folder's files (music tracks,
//     commercials). Fill lists the folder and keeps the names relative to
//     it; GetNext hands out one name after another in the list's order mode,
//     starting over at the end. A shuffled list is shuffled anew at each
//     start and never begins a new round with the name it played last. A
//     caller may ask for a given name to come next; the rest of the order
//     stays as it was, and a name already played is not played twice.
//   - Each fill builds a folder tree of the names (folder_tree.h) for list
//     boxes.
//   - A folder list has an alias table (virtual_array_aliases.h): the C text
//     find (VirtualArray_Find, and so FindOrFail and GetNext) tries the names
//     first and then the aliases; the CString find (FindIndex) does not.
//     Aliases outlive fills and are resolved by the item's name.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/files/listings/file_name_list.h"
#include "foundation/files/listings/file_spec.h"
#include "foundation/files/listings/folder_tree.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/lists/virtual_array_aliases.h"
#include "foundation/memory/arrays.h"
#include "foundation/text/string.h"

class CFileNameCatalog : public CVirtualArray, public CFileNameList {
 public:
  CFileNameCatalog() = default;

  // Forgets every name, then lists the spec into the catalog
  // (EnumerateFiles). The number of names.
  int Fill(const CFileSpec& spec, uint32_t flags);
  // The name at the index; empty past the end.
  CString GetName(uint32_t index) const;

  // ---- CVirtualArray ----
  const char* GetItemName(uint32_t index) const override;  // null past the end
  CString& GetItemNameString(CString& out, uint32_t index) const override;
  uint32_t GetCount() const override { return m_Names.GetCount(); }

  // ---- CFileNameList ----
  int Count() override { return static_cast<int>(m_Names.GetCount()); }
  void Add(const char* name, const FileNameInfo& info) override;
  // Letter case ignored.
  bool Contains(const char* name) override;

 private:
  CStringArray m_Names;
};

class CFolderFileList : public CVirtualArray {
 public:
  // Order modes of Fill.
  static constexpr int kAsFound = 0;
  static constexpr int kShuffled = 1;
  static constexpr int kSortedByName = 2;  // letter case ignored
  static constexpr int kSortedByCaller = 3;

  // Compares the names at two indices: negative, 0 or positive.
  using NameCompare = std::function<int(uint32_t a, uint32_t b)>;

  CFolderFileList() = default;
  ~CFolderFileList() override = default;

  // Lists the spec's folder (EnumerateFiles with the flags) and makes the
  // play order of the mode; `compare` is used by kSortedByCaller only. The
  // number of names.
  int Fill(const CFileSpec& spec, int mode, const NameCompare& compare, uint32_t flags);

  // The next name to play, or null for an empty list. With a name, that
  // name's file comes now (see the model); an unknown name is ignored.
  const char* GetNext(const char* name = nullptr);
  // GetNext joined to the folder; empty for an empty list.
  CString GetNextPath(const char* name = nullptr);
  // Reorders at random from the first slot on; see the model.
  void Shuffle();

  const char* GetName(uint32_t index) const { return GetItemName(index); }
  // The folder joined with the name at the index (empty past the end).
  CString GetPath(uint32_t index) const;
  // The folder joined with the given name.
  CString GetFolderPath(const char* name) const;
  // The name GetNext returned last; null when none since the last fill.
  const char* GetLastPlayed() const;
  const CString& GetFolderText() const { return m_Folder; }
  int GetMode() const { return m_Mode; }

  // ---- Aliases ----
  // The item must be in the list (the not-found report otherwise).
  void AddAlias(const char* alias, const char* item_name) { m_Aliases.Add(*this, alias, item_name); }
  // The item an alias names; -1 when no alias matches.
  int32_t FindAlias(const char* name);
  uint32_t GetAliasCount() const { return m_Aliases.GetCount(); }

  // ---- CVirtualArray ----
  const char* GetItemName(uint32_t index) const override;  // null past the end
  CString& GetItemNameString(CString& out, uint32_t index) const override;
  uint32_t GetCount() const override { return m_Names.GetCount(); }
  CVirtualArrayFolderTree* GetFolderTree() override { return m_Tree.get(); }
  // The names, then the aliases.
  int32_t VirtualArray_Find(const char* name, int32_t hint = -1) override;

 private:
  class Receiver;

  CVirtualArrayAliases m_Aliases;
  CString m_Folder;        // at most 255 characters
  CStringArray m_Names;    // relative to the folder
  IntArray m_Order;        // name indices, one per name
  int32_t m_Position = -1;  // next order slot; -1 (past the end) after a fill
  int32_t m_LastPlayed = -1;
  int32_t m_Mode = kAsFound;
  std::unique_ptr<CVirtualArrayFolderTree> m_Tree;
};
