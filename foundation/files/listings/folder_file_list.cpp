/*
 * Collects enumerated names into string arrays and, for a folder list, hands them out in a play
 * order. The order is a separate array of name indices, so shuffling, sorting and requests move
 * those indices while the names, the folder tree and index lookups stay put. Fill must come first:
 * it resets the playing state, makes the names relative, orders them and then builds the tree.
 * After that GetNext advances through the order and starts a new round when it runs out.
 */
#include "foundation/files/listings/folder_file_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/listings/file_enumeration.h"
#include "foundation/system/random.h"
#include "foundation/text/text.h"

namespace {

bool HoldsName(const CStringArray& names, const char* name) {
  for (uint32_t i = 0; i < names.GetCount(); ++i)
    if (CompareTextNoCase(names[i].GetText(), name) == 0) return true;
  return false;
}

CString JoinToFolder(const CString& folder, const char* name) {
  char path[kPathBufferSize];
  JoinPath(path, folder.GetText(), name ? name : "");
  return CString(path);
}

}  // namespace

// ---------------------------------------------------------------------------
// CFileNameCatalog

int CFileNameCatalog::Fill(const CFileSpec& spec, uint32_t flags) {
  m_Names.Free();
  return EnumerateFiles(this, spec, flags);
}

CString CFileNameCatalog::GetName(uint32_t index) const {
  return index < m_Names.GetCount() ? m_Names[index] : CString();
}

const char* CFileNameCatalog::GetItemName(uint32_t index) const {
  return index < m_Names.GetCount() ? m_Names[index].GetText() : nullptr;
}

CString& CFileNameCatalog::GetItemNameString(CString& out, uint32_t index) const {
  out = GetName(index);
  return out;
}

void CFileNameCatalog::Add(const char* name, const FileNameInfo& info) { m_Names.Add(CString(name)); }

// AddFile asks this before each Add, which is what keeps a catalog free of names differing only in
// letter case.
bool CFileNameCatalog::Contains(const char* name) { return HoldsName(m_Names, name); }

// ---------------------------------------------------------------------------
// CFolderFileList

// Takes the names of one fill into the list.
class CFolderFileList::Receiver : public CFileNameList {
 public:
  // Holds a reference to the list's own array, so names land there directly and the receiver must
  // not outlive that list.
  explicit Receiver(CStringArray& names) : m_Names(names) {}
  int Count() override { return static_cast<int>(m_Names.GetCount()); }
  void Add(const char* name, const FileNameInfo& info) override { m_Names.Add(CString(name)); }
  bool Contains(const char* name) override { return HoldsName(m_Names, name); }

 private:
  CStringArray& m_Names;
};

int CFolderFileList::Fill(const CFileSpec& spec, int mode, const NameCompare& compare, uint32_t flags) {
  const char* folder = spec.GetFolder() ? spec.GetFolder() : "";
  m_Folder.AssignChars(folder, static_cast<int>(std::min(std::strlen(folder), kPathBufferSize - 1)));
  m_Mode = mode;
  m_Names.Free();
  m_Order.RemoveAll();
  m_Position = -1;
  // The old index means nothing among the new names. Clearing it before Shuffle also lets the
  // first round begin with any name.
  m_LastPlayed = -1;

  Receiver receiver(m_Names);
  EnumerateFiles(&receiver, spec, flags);

  // Names relative to the folder.
  const int folder_length = m_Folder.GetLength();
  if (folder_length > 0) {
    for (uint32_t i = 0; i < m_Names.GetCount(); ++i) {
      CString& name = m_Names[i];
      // With the folder "data/music/" the name "Data/Music/a.ogg" becomes "a.ogg". A name that
      // does not start with the folder is kept as it is.
      if (name.GetLength() >= folder_length &&
          CompareTextNoCaseN(name.GetText(), m_Folder.GetText(), static_cast<size_t>(folder_length)) == 0)
        name = CString(name.GetText() + folder_length);
    }
  }

  const uint32_t count = m_Names.GetCount();
  if (mode == kShuffled) {
    Shuffle();
  } else {
    std::vector<int32_t> order(count);
    // Starting from found order matters for the stable sorts: names that compare equal stay in the
    // order they were reported.
    for (uint32_t i = 0; i < count; ++i) order[i] = static_cast<int32_t>(i);
    if (mode == kSortedByName) {
      std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
        return CompareTextNoCase(m_Names[a].GetText(), m_Names[b].GetText()) < 0;
      });
    } else if (mode == kSortedByCaller && compare) {
      // The caller's function gets name indices, not play slots, and sees the names already made
      // relative. With no function given, the found order stays.
      std::stable_sort(order.begin(), order.end(), [&compare](int32_t a, int32_t b) {
        return compare(static_cast<uint32_t>(a), static_cast<uint32_t>(b)) < 0;
      });
    }
    for (int32_t index : order) m_Order.Add(index);
    if (mode == kAsFound) m_Position = 0;
  }

  // Built last because the tree reads the names once, and its folders must come from the relative
  // names.
  m_Tree = std::make_unique<CVirtualArrayFolderTree>(this);
  return static_cast<int>(count);
}

void CFolderFileList::Shuffle() {
  m_Position = 0;
  const uint32_t count = m_Names.GetCount();
  for (;;) {
    m_Order.RemoveAll();
    for (uint32_t i = 0; i < count; ++i) m_Order.Add(static_cast<int32_t>(i));
    for (uint32_t j = 0; j < count; ++j) std::swap(m_Order[j], m_Order[RandomGeneratorA().GetInt(count)]);
    // Draws a new order until the first name differs from the last one played. Lists of fewer than
    // two names leave at once, since a single name could never differ and the loop would not end.
    if (count < 2 || m_Order[0] != m_LastPlayed) return;
  }
}

const char* CFolderFileList::GetNext(const char* name) {
  const uint32_t count = m_Names.GetCount();
  if (count == 0) return nullptr;
  // The cast turns the -1 left by a sorted fill into a huge value, so one test covers both a fresh
  // list and a finished round.
  if (static_cast<uint32_t>(m_Position) >= count) {
    if (m_Mode == kShuffled)
      Shuffle();
    else
      m_Position = 0;
  }
  if (name) {
    const int32_t item = VirtualArray_Find(name);
    const int32_t slot = item >= 0 ? m_Order.Find(item) : -1;
    if (slot >= 0) {
      // A name already played is taken out from before the position, so the position moves back by
      // one. With A B C D and position 2, asking for A gives B A C D: A plays from slot 1 and C
      // still follows. Asking for D instead gives A B D C, and C follows D.
      if (slot < m_Position) --m_Position;
      // Move the slot to the position, shifting the slots between by one.
      if (slot < m_Position) {
        for (int32_t s = slot; s < m_Position; ++s) m_Order[s] = m_Order[s + 1];
      } else {
        for (int32_t s = slot; s > m_Position; --s) m_Order[s] = m_Order[s - 1];
      }
      m_Order[m_Position] = item;
    }
  }
  m_LastPlayed = m_Order[m_Position++];
  return m_Names[m_LastPlayed].GetText();
}

CString CFolderFileList::GetNextPath(const char* name) {
  const char* next = GetNext(name);
  return next ? JoinToFolder(m_Folder, next) : CString();
}

CString CFolderFileList::GetPath(uint32_t index) const {
  const char* name = GetItemName(index);
  return name ? JoinToFolder(m_Folder, name) : CString();
}

CString CFolderFileList::GetFolderPath(const char* name) const { return JoinToFolder(m_Folder, name); }

// Before anything has played, -1 becomes the largest unsigned index, which GetItemName answers
// with null.
const char* CFolderFileList::GetLastPlayed() const { return GetItemName(static_cast<uint32_t>(m_LastPlayed)); }

const char* CFolderFileList::GetItemName(uint32_t index) const {
  return index < m_Names.GetCount() ? m_Names[index].GetText() : nullptr;
}

CString& CFolderFileList::GetItemNameString(CString& out, uint32_t index) const {
  const char* name = GetItemName(index);
  out.AssignText(name ? name : "");
  return out;
}

// ---- Aliases ----

int32_t CFolderFileList::FindAlias(const char* name) {
  // The qualified call searches the names alone. The virtual one would fall back to the aliases
  // and come here again for an item that is no longer listed.
  return m_Aliases.Find(name, [this](const char* item) { return CVirtualArray::VirtualArray_Find(item, -1); });
}

int32_t CFolderFileList::VirtualArray_Find(const char* name, int32_t hint) {
  const int32_t index = CVirtualArray::VirtualArray_Find(name, hint);
  return index != -1 ? index : FindAlias(name);
}
