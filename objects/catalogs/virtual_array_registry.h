// CVirtualArrayRegistry: the one registry of every catalog.
//
// Model
// - Each registration is an entry (list name, folder, list, preview factory,
//   flag), one per list: a list set up again keeps its entry. Entries are
//   removed by Unregister, which a list destroyed before the registry
//   calls itself (a catalog of a context that is dropped). The registry is itself a list: its items are the
//   list names, found as in CVirtualArray.
// - The lists are not owned. A registry dropped before its lists tells
//   them so.
// - The first registration of the run installs the registry's object-file
//   finder in the object saver: it asks the lists in registration order for
//   the object's file (GetObjectFileName), so any catalog item can be saved
//   by itself.
// - EnumerateAll re-arms every list that was entered with a folder (Setup
//   with that folder and flags 0; the work happens on the list's next use).
//   DisposeAll unloads every loaded item at shutdown, lists last registered
//   first, and leaves lists whose enumeration is still pending alone.
//
// Threads: main thread only. State of the objects context (objects_context.h).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/string.h"
#include "foundation/lists/virtual_array.h"

class CAssetPreview;
class CListModel;
class CObject;
class CVirtualArrayList;

// Makes an asset preview of item `index` of the list behind the model.
using PreviewFactory = CAssetPreview* (*)(CListModel* model, int32_t index);

class CVirtualArrayRegistry : public CVirtualArray {
 public:
  struct Entry {
    CString listName;
    CString folder;  // empty when the list was entered by Setup
    CVirtualArrayList* list = nullptr;
    PreviewFactory previewFactory = nullptr;
    uint8_t flag = 0;
  };

  static CVirtualArrayRegistry& GetInstance();

  // ---- CVirtualArray: the list names ----
  const char* GetItemName(uint32_t index) const override;
  CString& GetItemNameString(CString& out, uint32_t index) const override;
  uint32_t GetCount() const override { return static_cast<uint32_t>(m_Entries.size()); }

  // ---- Registration and lookup ----
  // Appends an entry; its index.
  int32_t Register(const char* listName, const char* folder, CVirtualArrayList* list, PreviewFactory factory,
                   uint8_t flag);
  // Removes the list's entries (a list that goes away before the registry).
  void Unregister(const CVirtualArrayList* list);
  // The first entry of the list, or null.
  Entry* FindEntry(const CVirtualArrayList* list);
  int32_t IndexOf(const CVirtualArrayList* list) const;
  Entry* GetEntry(uint32_t index) { return index < m_Entries.size() ? &m_Entries[index] : nullptr; }
  // The first list (registration order) that holds the object: its entry
  // index and the object's item index. False when no list holds it.
  bool FindItem(const CObject* object, int32_t* listIndex, int32_t* itemIndex);
  // The object's file from the first list that knows it.
  bool FindObjectFile(CObject* object, CString& out);

  // ---- Whole-registry operations ----
  // Setup(no name, folder, 0) of every list entered with a folder.
  void EnumerateAll();
  // ClearLocks of every list.
  void ClearAllLocks();
  // Unloads every loaded item, last registered list first; pending lists
  // are not enumerated for it.
  void DisposeAll();

 private:
  friend class CObjectsContext;
  CVirtualArrayRegistry() = default;
  ~CVirtualArrayRegistry() override;

  std::vector<Entry> m_Entries;
  bool m_FinderInstalled = false;
};
