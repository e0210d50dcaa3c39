/*
 * Gives named lists their shared behaviour: reusable ids, do-nothing defaults, lookup by name and
 * the fatal report for a required item that is missing. Lookups choose binary or linear search by
 * the sorted flag, and both fall back to comparing last path components before answering -1. The
 * OrFail forms run the same virtual lookups and turn -1 into a report built from the list's own
 * name, folder and items. Ids come from one counter and one stack shared by the whole process. The
 * table-backed list at the end replaces the main lookups with its own, which also tries
 * alternative names.
 */
#include "foundation/lists/virtual_array.h"

#include <cstdlib>

#include "foundation/files/disk.h"
#include "foundation/foundation_context.h"
#include "foundation/memory/arrays.h"
#include "foundation/memory/small_block.h"
#include "foundation/system/profiler.h"
#include "foundation/system/system.h"

// ---------------------------------------------------------------------------
// Process-wide list ids

namespace {

// The ids given back by destroyed lists, reused last-in first-out. Plain data
// with constant initialisation, so lists that are themselves static objects
// may hand their ids back at any point of start-up or exit. The storage comes
// from the small-block allocator and is freed by an exit handler; after that,
// ids returned by lists destroyed later are simply dropped.
struct FreeIdStack {
  int32_t* data;
  uint32_t count;
  uint32_t capacity;
  bool handlerRegistered;
  bool released;
};

// Every id on the free stack is below this counter: an id is pushed only when it is not the
// newest, and the counter steps back only over an id just given up.
constinit uint32_t g_IdCounter = 0;
constinit FreeIdStack g_FreeIds = {nullptr, 0, 0, false, false};

// The released flag stops PushFreeId from allocating again at exit. With the count at 0,
// AssignUniqueID carries on from the counter alone.
void ReleaseFreeIds() {
  CSmallBlockAllocator::GetInstance().Free(g_FreeIds.data, static_cast<size_t>(g_FreeIds.capacity) * sizeof(int32_t));
  g_FreeIds.data = nullptr;
  g_FreeIds.count = 0;
  g_FreeIds.capacity = 0;
  g_FreeIds.released = true;
}

void PushFreeId(int32_t id) {
  if (g_FreeIds.released) return;
  if (g_FreeIds.count + 1 > g_FreeIds.capacity) {
    uint32_t grown = GrowCapacity(g_FreeIds.count + 1, g_FreeIds.capacity);
    CSmallBlockAllocator& pool = CSmallBlockAllocator::GetInstance();
    auto* fresh = static_cast<int32_t*>(pool.Allocate(static_cast<size_t>(grown) * sizeof(int32_t)));
    for (uint32_t i = 0; i < g_FreeIds.count; ++i) fresh[i] = g_FreeIds.data[i];
    // The ids are copied out before their block is freed, and the capacity is still the old one
    // here, so Free gets the size that was allocated.
    pool.Free(g_FreeIds.data, static_cast<size_t>(g_FreeIds.capacity) * sizeof(int32_t));
    g_FreeIds.data = fresh;
    g_FreeIds.capacity = grown;
    // Registered after the allocator's own handler, so it runs before the
    // allocator is destroyed.
    if (!g_FreeIds.handlerRegistered) {
      // Later growths skip this, so the handler is registered once and frees whichever block is
      // current at exit.
      g_FreeIds.handlerRegistered = true;
      std::atexit(&ReleaseFreeIds);
    }
  }
  g_FreeIds.data[g_FreeIds.count++] = id;
}


// GetFileNamePart for text that may be 16-bit.
CString LastPathComponent(const CString& path) {
  // Scanning from the end finds the last separator of either kind: "art/trees\oak.png" gives
  // "oak.png". A name without one comes back whole.
  for (int i = path.GetLength() - 1; i >= 0; --i) {
    char16_t ch = path.CharAt(i);
    if (ch == '/' || ch == '\\') return path.MidFrom(i + 1);
  }
  return path;
}

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

// The reference is to the context's own string, so assigning through it changes what later reports
// show.
CString& CurrentReferrerName() { return CFoundationContext::Current().m_System.referrerName; }

// Const because GetUniqueID is: the id is a mutable member filled in on the first request. The
// stack is emptied before the counter moves.
int32_t CVirtualArray::AssignUniqueID() const {
  if (g_FreeIds.count > 0) {
    m_ListId = g_FreeIds.data[--g_FreeIds.count];
  } else {
    m_ListId = static_cast<int32_t>(g_IdCounter++);
  }
  return m_ListId;
}

// A list that was never asked for its id has none to return. With ids 0, 1 and 2 live the counter
// is 3: destroying 2 lowers it to 2, while destroying 0 instead pushes 0 for the next list that
// asks.
CVirtualArray::~CVirtualArray() {
  if (m_ListId == -1) return;
  if (static_cast<uint32_t>(m_ListId) == g_IdCounter - 1) {
    --g_IdCounter;
  } else {
    PushFreeId(m_ListId);
  }
  m_ListId = -1;
}

uint32_t CVirtualArray::GetIdCounter() { return g_IdCounter; }
uint32_t CVirtualArray::GetFreeIdCount() { return g_FreeIds.count; }

// ---------------------------------------------------------------------------
// Defaults

const CString& CVirtualArray::GetItemDescription(uint32_t) const { return CFoundationContext::Current().m_System.emptyText; }

// Goes through the virtual name getter, so a subclass that supplies names gets matching display
// names.
CString& CVirtualArray::GetItemDisplayName(CString& out, uint32_t index) const {
  return GetItemNameString(out, index);
}

void CVirtualArray::SetItemDescription(uint32_t, const CString&) {}
// An empty name makes the not-found report describe the list by its folder alone, or not at all
// when that is missing too.
CString& CVirtualArray::GetListName(CString& out) const {
  out.Empty();
  return out;
}
const char* CVirtualArray::GetFolder() const { return nullptr; }
bool CVirtualArray::HoldsObjects() const { return false; }
CObject* CVirtualArray::GetObject(uint32_t) { return nullptr; }
CClassInfo* CVirtualArray::GetObjectClass(uint32_t) { return nullptr; }
// Forwards to the virtual GetObject, so overriding that one is enough for both.
CObject* CVirtualArray::GetObjectAt(uint32_t index) { return GetObject(index); }
bool CVirtualArray::IsItemLoaded(uint32_t) const { return false; }
bool CVirtualArray::IsItemLoading(uint32_t) const { return false; }
CVirtualArrayFolderTree* CVirtualArray::GetFolderTree() { return nullptr; }
void CVirtualArray::LockItem(uint32_t) {}
bool CVirtualArray::HasItemCommand() const { return false; }
const char* CVirtualArray::GetItemCommandName() const { return ""; }
void CVirtualArray::RunItemCommand(uint32_t) {}
void CVirtualArray::RunItemCommandAlt(uint32_t) {}
void CVirtualArray::Clear() {}
int32_t CVirtualArray::AddNewItem(const CString&) { return -1; }
int32_t CVirtualArray::AddItem(const char*) { return -1; }
CNewAssetFileInfo* CVirtualArray::MakeNewAssetFileInfo() { return nullptr; }
int32_t CVirtualArray::AddItemForNewFile(CNewAssetFileInfo*) { return -1; }
void CVirtualArray::RemoveItem(uint32_t) {}
void CVirtualArray::SwapItems(uint32_t, uint32_t) {}
bool CVirtualArray::IsItemEnabled(uint32_t) const { return true; }
void CVirtualArray::SetItemEnabled(uint32_t, bool) {}
bool CVirtualArray::IsItemAvailable(uint32_t) const { return true; }

// ---------------------------------------------------------------------------
// Finding

int32_t CVirtualArray::FindIndex(const CString& name, int32_t hint) {
  return IsSorted() ? FindSorted(name, hint) : FindLinear(name, hint);
}

// The sorted path searches with the C text directly; only the linear path has to build a CString.
int32_t CVirtualArray::VirtualArray_Find(const char* name, int32_t hint) {
  ProfileScope scope(CFoundationContext::Current().m_Profiler.find);
  if (IsSorted()) return FindSorted(name, hint);
  return FindLinear(CString(name), hint);
}

int32_t CVirtualArray::FindLinear(const CString& name, int32_t hint) {
  uint32_t count = GetCount();
  // As unsigned, the hint -1 becomes the largest value and fails the range test. A matching hint
  // wins even when an earlier item has the same name.
  if (static_cast<uint32_t>(hint) < count && name.CompareNoCaseText(OrEmpty(GetItemName(hint))) == 0) return hint;
  for (uint32_t i = 0; i < count; ++i)
    if (name.CompareNoCaseText(OrEmpty(GetItemName(i))) == 0) return static_cast<int32_t>(i);
  return FindByFileName(name);
}

namespace {

// The probe sequence shared by both forms of BinaryFind; `compare` answers
// name minus item name at an index.
template <class Compare>
int32_t BinarySearch(uint32_t count, bool bang, int32_t hint, Compare compare) {
  // Set before the range check below, so that on an empty list this 0 is also turned into no hint.
  if (bang) hint = 0;
  int32_t high = static_cast<int32_t>(count) - 1;
  int32_t low = 0;
  // A hint outside the list would be probed unchecked: take it as none.
  if (hint < -1 || hint > high) hint = -1;
  // The hint decides only the first probe; a wrong one still narrows the range correctly. On an
  // empty list high is -1 and the loop never runs.
  int32_t probe = hint == -1 ? high / 2 : hint;
  while (high >= low) {
    int c = compare(static_cast<uint32_t>(probe));
    if (c == 0) return probe;
    if (c > 0) {
      low = probe + 1;
    } else {
      high = probe - 1;
    }
    // With 10 items and no hint the first probe is 4; a name sorting after item 4 sets low to 5,
    // and the next probe is 5 + (9 - 5) / 2 = 7.
    probe = low + (high - low) / 2;
  }
  return -1;
}

}  // namespace

int32_t CVirtualArray::BinaryFind(const CString& name, int32_t hint) {
  return BinarySearch(GetCount(), name.GetAt(0) == '!', hint,
                      [&](uint32_t i) { return name.CompareNoCaseText(OrEmpty(GetItemName(i))); });
}

int32_t CVirtualArray::BinaryFind(const char* name, int32_t hint) {
  // Null is searched as empty text, which also makes reading name[0] valid.
  name = OrEmpty(name);
  return BinarySearch(GetCount(), name[0] == '!', hint,
                      [&](uint32_t i) { return CompareTextNoCase(name, OrEmpty(GetItemName(i))); });
}

// The binary search relies on the items really being in no-case order; a misplaced item can be
// missed here and found only if the file name pass matches it.
int32_t CVirtualArray::FindSorted(const CString& name, int32_t hint) {
  int32_t index = BinaryFind(name, hint);
  return index != -1 ? index : FindByFileName(name);
}

int32_t CVirtualArray::FindSorted(const char* name, int32_t hint) {
  int32_t index = BinaryFind(name, hint);
  return index != -1 ? index : FindByFileName(name);
}

// Runs linearly even for sorted lists, because order by full name says nothing about order by last
// component. Looking for "new/oak.png" finds "old/OAK.PNG".
int32_t CVirtualArray::FindByFileName(const CString& name) {
  CString last = LastPathComponent(name);
  uint32_t count = GetCount();
  for (uint32_t i = 0; i < count; ++i) {
    ProfileScope scope(CFoundationContext::Current().m_Profiler.findSpecial1);
    if (last.CompareNoCaseText(GetFileNamePart(OrEmpty(GetItemName(i)))) == 0) return static_cast<int32_t>(i);
  }
  // Opened only once every item has been tried, so this section counts complete misses.
  ProfileScope failing(CFoundationContext::Current().m_Profiler.findFailing);
  return -1;
}

int32_t CVirtualArray::FindByFileName(const char* name) { return FindByFileName(CString(name)); }

// ---------------------------------------------------------------------------
// Required items

int32_t CVirtualArray::FindIndexOrFail(const CString& name, int32_t hint) {
  // A virtual call, so a subclass's own lookup decides what counts as missing.
  int32_t index = FindIndex(name, hint);
  if (index != -1) return index;
  // Narrows a copy, since the caller's name is const and may be 16-bit.
  CString narrow(name);
  narrow.MakeNarrow();  // the report is 8-bit text
  FailNotFound(narrow.GetText());
}

int32_t CVirtualArray::FindOrFail(const char* name, int32_t hint) {
  int32_t index = VirtualArray_Find(name, hint);
  if (index != -1) return index;
  FailNotFound(OrEmpty(name));
}

CString CVirtualArray::BuildNotFoundReport(const char* name) {
  CString text;
  text.Format("The game is looking for some data or a file but can not find it.  The item we are looking for is \"%s\"",
              name);

  CString listName;
  GetListName(listName);
  const char* folder = GetFolder();
  // An empty folder name is treated like null throughout the report.
  bool hasFolder = folder && *folder;
  if (listName.IsNotEmpty()) {
    text.AppendFormat(" which should be in the \"%s\" list", listName.GetText());
    // The folder is left out when it only repeats the list name.
    if (hasFolder && listName.CompareNoCaseText(folder) != 0)
      text.AppendFormat(" located in the \"%s\" folder", folder);
  } else if (hasFolder) {
    text.AppendFormat(" which should be in the \"%s\" folder", folder);
  }

  uint32_t count = GetCount();
  if (count != 0) {
    text.AppendFormat("\r\n\r\nThat list does contain the following items but \"%s\" is missing:", name);
    // Items are numbered from 0, as their indexes are. A list of 12 shows 0 to 9 and then the
    // dots.
    for (uint32_t i = 0; i < count && i < 10; ++i)
      text.AppendFormat("\r\n %d) %s", static_cast<int>(i), OrEmpty(GetItemName(i)));
    if (count > 10) text.AppendText("\r\n ...");
  } else {
    text.AppendText("\r\n\r\n***List contains no items*** ");
  }

  const CString& referrer = CurrentReferrerName();
  // A copy, so that narrowing does not alter the shared referrer name.
  CString by(referrer);
  by.MakeNarrow();
  // Points into the copy, which must stay unchanged while the text below is formatted.
  const char* who = by.GetText();
  if (by.IsEmpty()) {
    text.AppendText("\r\n\r\nThe item was referenced by an unknown source");
  } else {
    text.AppendFormat("\r\n\r\nThe item was referenced by \"%s\"", who);
  }
  text.AppendText("\r\n\r\nThis could mean:");
  text.AppendFormat(
      "\r\n\r\n   A) You recently got a new file, some art or a new proram EXE, possible \"%s\", and the new file "
      "requires some other new file, \"%s\", to make them work.  You should be able to get these other files by "
      "doing a get.  It is also possable that someone else did not check these files in yet.  If doing a get "
      "doesn't fix the problem them find out who changed \"%s\" and ask them to add the new \"%s\" files.",
      who, name, who, name);
  text.AppendText("\r\n\r\n or");
  text.AppendFormat(
      "\r\n\r\n   B) You (or someone else) deleted \"%s\" but it is being used by \"%s\".  You need to un-delete "
      "\"%s\" or manually edit the text for \"%s\" to make it no longer reference \"%s\"",
      name, who, name, who, name);
  // A folder the system refuses to list looks like an empty one: the
  // report says which folder and why.
  const CString unreadable = DescribeUnreadableFolder(hasFolder ? folder : nullptr);
  if (unreadable.IsNotEmpty()) {
    text.AppendText("\r\n\r\n");
    text.Append(unreadable);
  }
  return text;
}

void CVirtualArray::FailNotFound(const char* name) {
  CString text = BuildNotFoundReport(name);
  ReportFatalDataErrorAndExit("Fatal Not Found Error", text.GetText());
}

// ---------------------------------------------------------------------------
// CStaticTableArray

CStaticTableArray::CStaticTableArray(const StaticTableRow* table) : m_Table(table) {
  while (m_Table[m_Count].name) ++m_Count;
}

// The bound keeps the closing row and anything after it out of reach.
const char* CStaticTableArray::GetItemName(uint32_t index) const {
  return index < m_Count ? m_Table[index].name : nullptr;
}

CString& CStaticTableArray::GetItemNameString(CString& out, uint32_t index) const {
  out.AssignText(GetItemName(index));
  return out;
}

int32_t CStaticTableArray::Find(const char* name, int32_t hint) {
  name = OrEmpty(name);
  // The hint is compared with the row's main name only, not its alternative.
  if (static_cast<uint32_t>(hint) < m_Count && CompareTextNoCase(m_Table[hint].name, name) == 0) return hint;
  for (uint32_t i = 0; i < m_Count; ++i)
    if (CompareTextNoCase(m_Table[i].name, name) == 0) return static_cast<int32_t>(i);
  // A separate pass, so a main name in any row beats an alternative name in an earlier one: if row
  // 0 has the alternative "b" and row 2 the name "b", the answer is 2.
  for (uint32_t i = 0; i < m_Count; ++i)
    if (m_Table[i].altName && CompareTextNoCase(m_Table[i].altName, name) == 0) return static_cast<int32_t>(i);
  return FindByFileName(name);
}

int32_t CStaticTableArray::FindIndex(const CString& name, int32_t hint) {
  if (!name.IsWide()) return Find(name.GetText(), hint);
  // Checked before narrowing, so characters that do not fit in 8 bits cannot turn into a false
  // match.
  if (!name.IsAllEightBit()) return -1;
  CString narrow(name);
  narrow.MakeNarrow();
  return Find(narrow.GetText(), hint);
}
