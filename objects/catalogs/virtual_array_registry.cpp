/*
 * Keeps one entry per catalog and runs lookups and bulk operations over them in registration
 * order, except disposal, which runs backwards. Entry and list point at each other: Register sets
 * both links, and whichever side is destroyed first cuts the other's link. The first registration
 * also hooks the registry into the object saver, whose file queries then end in FindObjectFile.
 */
#include "objects/catalogs/virtual_array_registry.h"

#include "objects/object_files/save_hooks.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/objects_context.h"

namespace {

// The object saver's finder: the registered lists, in registration order.
bool FindFileOfRegisteredObject(CObject* object, CString& fileName) {
  return CVirtualArrayRegistry::GetInstance().FindObjectFile(object, fileName);
}

}  // namespace

CVirtualArrayRegistry& CVirtualArrayRegistry::GetInstance() { return CObjectsContext::Current().m_Catalogs.registry; }

CVirtualArrayRegistry::~CVirtualArrayRegistry() {
  // A list that outlives the registry would otherwise call Unregister on a destroyed object from
  // its own destructor.
  for (const Entry& entry : m_Entries)
    if (entry.list && entry.list->m_Registry == this) entry.list->m_Registry = nullptr;
}

const char* CVirtualArrayRegistry::GetItemName(uint32_t index) const {
  return index < m_Entries.size() ? m_Entries[index].listName.GetText() : nullptr;
}

CString& CVirtualArrayRegistry::GetItemNameString(CString& out, uint32_t index) const {
  if (index < m_Entries.size()) {
    out = m_Entries[index].listName;
  } else {
    out.Empty();
  }
  return out;
}

int32_t CVirtualArrayRegistry::Register(const char* listName, const char* folder, CVirtualArrayList* list,
                                        PreviewFactory factory, uint8_t flag) {
  if (!m_FinderInstalled) {
    m_FinderInstalled = true;
    RegisterObjectFileFinder(&FindFileOfRegisteredObject);
  }
  // A list set up a second time keeps its one entry (with the new
  // parameters), so it is never found, enumerated or disposed of twice.
  const int32_t existing = IndexOf(list);
  Entry fresh;
  // The reference names either the entry already stored or the local one, so the assignments below
  // serve both cases; only the local one is then appended. A list registered again therefore keeps
  // its index.
  Entry& entry = existing >= 0 ? m_Entries[static_cast<size_t>(existing)] : fresh;
  entry.listName.AssignText(listName);
  entry.folder.AssignText(folder);
  entry.list = list;
  list->m_Registry = this;
  entry.previewFactory = factory;
  entry.flag = flag;
  if (existing >= 0) return existing;
  m_Entries.push_back(entry);
  return static_cast<int32_t>(m_Entries.size() - 1);
}

void CVirtualArrayRegistry::Unregister(const CVirtualArrayList* list) {
  // The back pointers are cleared before the erase, while the entries can still be read. Erasing
  // moves later entries down, so an index from Register or IndexOf may name another list
  // afterwards.
  for (const Entry& entry : m_Entries)
    if (entry.list == list && entry.list->m_Registry == this) entry.list->m_Registry = nullptr;
  std::erase_if(m_Entries, [list](const Entry& entry) { return entry.list == list; });
}

CVirtualArrayRegistry::Entry* CVirtualArrayRegistry::FindEntry(const CVirtualArrayList* list) {
  const int32_t index = IndexOf(list);
  return index < 0 ? nullptr : &m_Entries[static_cast<size_t>(index)];
}

int32_t CVirtualArrayRegistry::IndexOf(const CVirtualArrayList* list) const {
  for (size_t i = 0; i < m_Entries.size(); ++i)
    if (m_Entries[i].list == list) return static_cast<int32_t>(i);
  return -1;
}

bool CVirtualArrayRegistry::FindItem(const CObject* object, int32_t* listIndex, int32_t* itemIndex) {
  // The first list that reports the object wins, and neither output is written when no list holds
  // it.
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    const int32_t item = m_Entries[i].list->IndexOfObject(object);
    if (item != -1) {
      if (listIndex) *listIndex = static_cast<int32_t>(i);
      if (itemIndex) *itemIndex = item;
      return true;
    }
  }
  return false;
}

bool CVirtualArrayRegistry::FindObjectFile(CObject* object, CString& out) {
  for (size_t i = 0; i < m_Entries.size(); ++i)
    if (m_Entries[i].list->GetObjectFileName(object, out)) return true;
  return false;
}

void CVirtualArrayRegistry::EnumerateAll() {
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    if (m_Entries[i].folder.IsEmpty()) continue;
    // A copy: the list's Setup may register and so move the entries.
    const CString folder = m_Entries[i].folder;
    m_Entries[i].list->Setup(nullptr, folder.GetText(), 0);
  }
}

void CVirtualArrayRegistry::ClearAllLocks() {
  for (size_t i = 0; i < m_Entries.size(); ++i) m_Entries[i].list->ClearLocks();
}

void CVirtualArrayRegistry::DisposeAll() {
  // The test reads the index before decrementing it, so the unsigned counter runs from the last
  // entry to 0 and stops there.
  for (size_t i = m_Entries.size(); i-- > 0;) {
    CVirtualArrayList* list = m_Entries[i].list;
    // Asked before GetCount, because counting a pending list would make it enumerate its folder
    // just to be emptied.
    if (!list->IsEnumerated()) continue;
    const uint32_t count = list->GetCount();
    for (uint32_t item = 0; item < count; ++item)
      if (list->IsItemLoaded(item)) list->UnloadItem(item);
  }
}
