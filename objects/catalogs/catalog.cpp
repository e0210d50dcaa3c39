/*
 * Keeps a lazily filled list of named, file-backed objects. Setup only notes where to look; the
 * first operation that ensures the enumeration searches the folder, cleans the file names into
 * item names, sorts and merges them, lets the entry filter judge them and builds the folder tree.
 * Asking for an item by index then loads it through the load route and keeps it in its entry until
 * it is unloaded or the entry is deleted. The pending flag and the per-entry loading and left-out
 * flags steer this flow, so they must be set and cleared in the order used here. An enumeration
 * deletes every entry, and with it every object handed out before.
 */
#include "objects/catalogs/catalog.h"

#include <algorithm>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/listings/file_enumeration.h"
#include "foundation/files/listings/file_spec.h"
#include "foundation/files/outside_file.h"
#include "foundation/memory/small_block.h"
#include "foundation/system/system.h"
#include "objects/catalogs/catalog_entry_filter.h"
#include "objects/classes/class_info.h"
#include "objects/classes/object.h"
#include "objects/object_files/new_asset_file_info.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/object_file_io.h"
#include "objects/object_files/save_hooks.h"
#include "objects/objects_context.h"
#include "platform/filesystem/fs.h"
#include "platform/filesystem/outside_files.h"

namespace {

// Appends "/" unless the text is empty or already ends with one.
CString WithSlash(const CString& folder) {
  // An empty folder stays empty: turning it into "/" would make a search path or a strip prefix
  // that starts at the root.
  CString out = folder;
  const int n = out.GetLength();
  if (n > 0 && out.CharAt(n - 1) != '/') out.AppendChar('/');
  return out;
}

// A name with such a start is a complete path; LoadItem and GetItemFilePath use it without putting
// the catalog's folder in front.
bool StartsWithPathMark(const CString& name) {
  const char16_t first = name.GetAt(0);
  return first == '.' || first == '/' || first == '\\';
}

// Removes a "-" at the start of the last path component.
void DropDashOfLastComponent(CString& name) {
  // Without a separator the whole name is the last component, so the start stays 0. For
  // "Sub/-Name" the scan from the end stops at index 3 and start becomes 4.
  int start = 0;
  for (int i = name.GetLength() - 1; i >= 0; --i) {
    if (name.CharAt(i) == '/' || name.CharAt(i) == '\\') {
      start = i + 1;
      break;
    }
  }
  // One dash goes at most: "Sub/--Name" becomes "Sub/-Name".
  if (name.GetAt(start) == '-') name.Delete(start, 1);
}

}  // namespace

// The catalog's side of an enumeration: every name reported becomes a new
// entry, duplicates too (they are merged after sorting).
class CVirtualArrayOfBase::Receiver : public CFileNameList {
 public:
  explicit Receiver(CVirtualArrayOfBase& catalog) : m_Catalog(catalog) {}
  int Count() override { return static_cast<int>(m_Catalog.m_Entries.GetCount()); }
  void Add(const char* name, const FileNameInfo&) override { m_Catalog.AddEntry(name); }
  bool Contains(const char*) override { return false; }

 private:
  CVirtualArrayOfBase& m_Catalog;
};

// The two texts are kept as pointers, so they must outlive the catalog. A null fallback kind
// becomes "property"; to have no fallback search, pass an empty text instead.
CVirtualArrayOfBase::CVirtualArrayOfBase(const char* fileKinds, const char* fallbackKind)
    : m_FileKinds(fileKinds ? fileKinds : ""), m_FallbackKind(fallbackKind ? fallbackKind : "property") {
  // Made first, so a catalog that is a static object is destroyed before
  // the pools that hold its entry table.
  CSmallBlockAllocator::GetInstance();
}

CVirtualArrayOfBase::~CVirtualArrayOfBase() {
  // A catalog that is a static object goes at exit, after the last context.
  if (CObjectsContext::CurrentIfAny()) SetCatalogEntryFilter(this, nullptr);
  // Inside a destructor a virtual call reaches this class's own version, so an override of
  // DeleteAllItems in a derived catalog does not run here.
  DeleteAllItems();
  m_FolderTree.reset();
  m_Entries.Free();
}

// ---------------------------------------------------------------------------
// Items

const char* CVirtualArrayOfBase::GetItemName(uint32_t index) const {
  // The text returned belongs to the entry; it must not be kept across a new enumeration or the
  // deletion of the entry.
  EnsureEnumerated();
  const Entry* entry = GetEntry(index);
  return entry ? entry->name.GetText() : nullptr;
}

CString& CVirtualArrayOfBase::GetItemNameString(CString& out, uint32_t index) const {
  EnsureEnumerated();
  const Entry* entry = GetEntry(index);
  if (entry) {
    out = entry->name;
  } else {
    out.Empty();
  }
  return out;
}

uint32_t CVirtualArrayOfBase::GetCount() const {
  EnsureEnumerated();
  return m_Entries.GetCount();
}

CString& CVirtualArrayOfBase::GetListName(CString& out) const {
  out.AssignText(m_ListName);
  return out;
}

// This loads the item to learn its class. An index past the end gives the class of item 0, because
// GetItem falls back to that item.
CClassInfo* CVirtualArrayOfBase::GetObjectClass(uint32_t index) {
  CObject* object = GetObject(index);
  return object ? object->GetClassInfo() : nullptr;
}

// Answers from the entries as they stand and starts neither an enumeration nor a load, so asking
// has no side effects.
bool CVirtualArrayOfBase::IsItemLoaded(uint32_t index) const {
  const Entry* entry = GetEntry(index);
  return entry && entry->item;
}

bool CVirtualArrayOfBase::IsItemLoading(uint32_t index) const {
  const Entry* entry = GetEntry(index);
  return entry && entry->loading;
}

// The catalog owns the tree and each enumeration replaces it, so the pointer must be fetched again
// afterwards. It is null for a catalog that was never set up and has had no item added.
CVirtualArrayFolderTree* CVirtualArrayOfBase::GetFolderTree() {
  EnsureEnumerated();
  return m_FolderTree.get();
}

CItemUsage& CVirtualArrayOfBase::GetItemUsage(uint32_t index) {
  Entry* entry = GetEntry(index);
  if (entry) return entry->usage;
  // All bad indexes share this one record; it is reset on each such call so that what an earlier
  // caller wrote into it is not seen by the next.
  m_NoUsage = CItemUsage();
  return m_NoUsage;
}

CObject* CVirtualArrayOfBase::GetItem(int32_t index) {
  EnsureEnumerated();
  const uint32_t count = m_Entries.GetCount();
  if (count == 0) return nullptr;
  // With 5 entries, the indexes -1 and 5 both give item 0. Only an empty catalog has no item to
  // fall back to.
  if (index < 0 || static_cast<uint32_t>(index) >= count) index = 0;
  Entry* entry = GetEntry(static_cast<uint32_t>(index));
  // The flag is up only while LoadItem runs, so meeting it here means that the load of this item
  // has led back to the item itself.
  if (entry->loading) {
    CString text("Got stuck in an infinite loop while trying to load \"");
    text.Append(entry->name);
    text.AppendText(
        "\".  This is usually caused by that file refering to itself.  The actions in this file need to be "
        "re-scripted to go through a canned object or relay or some other indirect method");
    ReportFatalDataErrorAndExit("Fatal Error", text.GetText());
  }
  // An entry left out answers null without touching its file again; one whose load merely failed
  // is tried again on each call.
  if (!entry->item && !entry->leftOut) LoadItem(static_cast<uint32_t>(index));
  entry->usage.Touch();
  return entry->item;
}

void CVirtualArrayOfBase::LoadItem(uint32_t index) {
  Entry* entry = GetEntry(index);
  if (!entry || entry->item || entry->loading || entry->leftOut) return;
  // The callback runs before the loading flag is raised; with the flag up, a callback that asks
  // for this very item would end in the infinite-loop report of GetItem.
  if (LoadProgressCallback progress = CObjectsContext::Current().m_Hooks.loadProgress) {
    // The callback may have loaded this very item (or changed the entries).
    progress();
    entry = GetEntry(index);
    if (!entry || entry->item || entry->loading) return;
  }
  entry->loading = 1;

  CString path;
  if (StartsWithPathMark(entry->name)) {
    path = entry->name;
  } else {
    path = m_Folder;
    path.AppendPath(entry->name);
  }
  CString folder;
  CString fileName;
  // The load route takes the folder and the last component apart. The name has no kind yet;
  // GetFileToLoad adds it.
  CString::SplitPath(path, &folder, &fileName);
  // A file of the player's folder that ends its reader gives way to the
  // installed file, or the item is left out (outside_file.h).
  CObject* object = nullptr;
  CClassInfo* itemClass = GetItemClass();
  bool leftOut = false;
  // A route may hold its item in the entry while it reads (a self-reference
  // finds it there); a run refused part way leaves it there, and it goes
  // before the next run, or with the load.
  auto dropHeldItem = [&] {
    Entry* held = GetEntry(index);
    delete held->item;
    held->item = nullptr;
  };
  LoadGivingWayToInstalled(
      [&] {
        dropHeldItem();
        // The route gets the address of the entry's own pointer, so while the object is still
        // being read IndexOfObject can already find it, and with it the object's file name.
        object = LoadItemFromFile(folder.GetText(), fileName.GetText(), &GetEntry(index)->item);
        // A player's file of another class is one that does not read: the
        // item's file, when it is the player's.
        if (object && itemClass && !object->IsKindOf(itemClass) && IsLoadOfPlayersFile()) {
          CString file;
          GetItemFilePath(index, file);
          PlayersFileDoesNotRead(file.GetText(), static_cast<uint32_t>(GetOpenFlags()));
          // The entry may hold this same object through the address passed above. It has to let go
          // before the delete, or dropHeldItem would delete the object a second time.
          if (GetEntry(index)->item == object) GetEntry(index)->item = nullptr;
          delete object;
          object = nullptr;
        }
        return object != nullptr;
      },
      &leftOut);
  // A run that failed can leave a half-read object in the entry; it must be deleted before the
  // assignment below overwrites the only pointer to it.
  if (!object) dropHeldItem();
  entry = GetEntry(index);
  entry->item = object;
  entry->loading = 0;
  // This runs for a failed load too, so the load count tells of attempts and not only of objects
  // obtained.
  entry->usage.OnLoaded();
  // The player's file did not read and none is installed: named already.
  if (leftOut) {
    // The mark lasts as long as the entry does: only an enumeration, which makes new entries, lets
    // the file be tried again.
    entry->leftOut = 1;
    return;
  }

  // The file stays as it was (a failed read saves nothing back); the player
  // is told which file to mend instead of getting a silently empty item.
  if (!object && RefusesItemsThatDoNotRead() && LeavesOutItemThatDoesNotRead(index)) {
    entry->leftOut = 1;
    return;
  }
  if (!object && RefusesItemsThatDoNotRead()) {
    CString file;
    GetItemFilePath(index, file);
    CString problem = DescribeObjectFileProblem(file.GetText(), static_cast<uint32_t>(GetOpenFlags()));
    // The description can come back empty; the report then still names the file.
    if (problem.IsEmpty()) problem.Format("%s: does not read", file.GetText());
    CString text;
    text.Format("\"%s\" of the \"%s\" list cannot be used: %s", entry->name.GetText(), m_ListName ? m_ListName : "",
                problem.GetText());
    ReportFatalDataErrorAndExit("Fatal Error", text.GetText());
  }

  // A T* must point to a T: a file that names another class cannot be used.
  if (object && itemClass && !object->IsKindOf(itemClass)) {
    CString text;
    text.Format("The file of \"%s\" holds an object of the class \"%s\", but the \"%s\" list holds only \"%s\" objects",
                entry->name.GetText(), object->GetClassInfo()->GetName(), m_ListName ? m_ListName : "",
                itemClass->GetName());
    // The message is put together first because it reads the class name from the object. The entry
    // is cleared next, as DeleteEntry would otherwise delete the same object again.
    delete object;
    entry->item = nullptr;
    ReportFatalDataErrorAndExit("Fatal Error", text.GetText());
  }
}

CString CVirtualArrayOfBase::GetFileToLoad(const char* folder, const char* fileName) const {
  CString path(folder);
  path.AppendPathText(fileName);
  CStringArray kinds;
  GetFileKinds(kinds);
  // Only the first kind counts: with the kinds "TGA,RLA" the file name "Name" gives "Name.TGA",
  // whichever kind the enumeration found. Without any kind the path stays bare.
  if (kinds.GetCount() > 0) path.Append(kinds[0]);
  return path;
}

CObject* CVirtualArrayOfBase::LoadItemFromFile(const char* folder, const char* fileName, CObject** out) {
  const CString path = GetFileToLoad(folder, fileName);
  return LoadObjectFromFile(path.GetText(), static_cast<uint32_t>(GetOpenFlags()), true, out);
}

void CVirtualArrayOfBase::UnloadItem(uint32_t index) {
  EnsureEnumerated();
  Entry* entry = GetEntry(index);
  // An item that is still loading is in the hands of its reader.
  if (!entry || !entry->item || entry->loading) return;
  delete entry->item;
  entry->item = nullptr;
  // The lock flags go with the object, so locking the item after it is loaded again runs its lock
  // hook once more.
  entry->usage.OnUnloaded();
  entry->loading = 0;
}

void CVirtualArrayOfBase::LockItem(uint32_t index) {
  EnsureEnumerated();
  const uint32_t count = m_Entries.GetCount();
  // An index of -1 means no item and is ignored here, whereas GetItem would turn it into item 0.
  if (count == 0 || index == static_cast<uint32_t>(-1)) return;
  if (index >= count) index = 0;  // as GetItem
  Entry* entry = GetEntry(index);
  entry->usage.m_Locked = 1;
  CObject* object = GetItem(static_cast<int32_t>(index));
  // The flag goes up before the hook runs, so a visit that leads back to this item does not start
  // the hook again. When the load failed it stays down, and a later lock that finds an object
  // applies it.
  if (object && !entry->usage.m_LockApplied) {
    entry->usage.m_LockApplied = 1;
    object->VisitPropertyObjects();
  }
}

void CVirtualArrayOfBase::LoadAll() {
  EnsureEnumerated();
  // The count is read again on each round, because loading an item can run code that adds entries.
  // GetItem also stamps the use of every item.
  for (uint32_t i = 0; i < m_Entries.GetCount(); ++i) GetItem(static_cast<int32_t>(i));
}

// ---------------------------------------------------------------------------
// Objects and files

CString CVirtualArrayOfBase::GetItemExtension() const {
  if (const char* side = GetSideFileExtension()) {
    CString extension(".");
    extension.AppendText(side);
    return extension;
  }
  CStringArray kinds;
  GetFileKinds(kinds);
  // The bare "." stands for no extension; MakeNewAssetFileInfo recognises it by its length of 1.
  return kinds.GetCount() > 0 ? kinds[0] : CString(".");
}

void CVirtualArrayOfBase::GetItemFilePath(uint32_t index, CString& out) {
  EnsureEnumerated();
  const Entry* entry = GetEntry(index);
  if (!entry) {
    out.Empty();
    return;
  }
  if (HasFolderItems()) {
    out.SetDerivedFolderPath(m_Folder.GetText(), entry->name.GetText(), "Properties.txt", "");
    return;
  }
  // A name that is a path of its own skips the folder but still receives the extension below.
  if (StartsWithPathMark(entry->name)) {
    out = entry->name;
  } else {
    out.AssignText(GetFolder());
    out.AppendPath(entry->name);
  }
  out.Append(GetItemExtension());
}

bool CVirtualArrayOfBase::GetObjectFileName(CObject* object, CString& out) {
  if (m_Pending || !object) return false;
  CClassInfo* itemClass = GetItemClass();
  // The class test comes before the search, so an object that cannot be in this catalog does not
  // cost a walk through all entries.
  if (itemClass && !object->IsKindOf(itemClass)) return false;
  const int32_t index = IndexOfObject(object);
  if (index < 0) return false;
  GetItemFilePath(static_cast<uint32_t>(index), out);
  return true;
}

int32_t CVirtualArrayOfBase::IndexOfObject(const CObject* object) {
  if (m_Pending || !object) return -1;
  // Compares pointers one by one and loads nothing: an object is found only while its entry holds
  // it.
  for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
    if (GetEntry(i)->item == object) return static_cast<int32_t>(i);
  return -1;
}

// ---------------------------------------------------------------------------
// New items

int32_t CVirtualArrayOfBase::AddItemOfClass(const CString& name, CClassInfo* info) {
  // The enumeration has to be over before the item is added, since a pending one would delete the
  // new entry when it finally ran.
  EnsureEnumerated();
  CClassInfo* itemClass = GetItemClass();
  if (!info || (itemClass && !info->IsDerivedFrom(itemClass))) return -1;
  CObject* object = info->Create();
  if (!object) return -1;
  object->ResetToDefaults();

  CString itemName = name;
  // The name is stored as the enumeration would store it: with the extension ".TGA", both
  // "Sub/Name" and "Sub/Name.TGA" become "Sub/Name".
  itemName.RemoveSuffixNoCase(GetItemExtension());
  auto* entry = new Entry;
  entry->name = itemName;
  entry->item = object;
  m_Entries.Add(entry);
  // The entry goes to the end and not to its place by name, so the list no longer counts as
  // sorted. The index returned is that end position and holds until entries are moved or deleted.
  SetSorted(false);
  const auto index = static_cast<int32_t>(m_Entries.GetCount() - 1);
  // An existing tree is rebuilt in place, so pointers from GetFolderTree stay good here, unlike
  // after an enumeration.
  if (m_FolderTree) {
    m_FolderTree->Rebuild(this);
  } else {
    m_FolderTree = std::make_unique<CVirtualArrayFolderTree>(this);
  }
  // Saving comes last: the saver asks the catalogs for the object's file name, which
  // GetObjectFileName can answer only once an entry holds the object.
  SaveObjectOrSay(object);
  return index;
}

int32_t CVirtualArrayOfBase::AddNewItem(const CString& name) { return AddItemOfClass(name, GetItemClass()); }

int32_t CVirtualArrayOfBase::AddItemForNewFile(CNewAssetFileInfo* info) {
  if (!info) return -1;
  CString name = info->m_Path;
  // A full path in the record wins; location and name are joined only when it is empty.
  if (name.IsEmpty()) {
    name = info->m_Location;
    name.AppendPath(info->m_Name);
  }
  const int32_t index = AddItemOfClass(name, info->m_ChosenClass ? info->m_ChosenClass : GetItemClass());
  // The broadcast goes out only when the item exists, is in the list and has been through the
  // saver, so listeners can ask for it by its index.
  if (index >= 0) NotifyItemAdded(index);
  return index;
}

CNewAssetFileInfo* CVirtualArrayOfBase::MakeNewAssetFileInfo() {
  EnsureEnumerated();
  const CString extension = GetItemExtension();
  // A usable extension has at least a "." and one character.
  if (extension.GetLength() < 2) return nullptr;
  CClassInfo* itemClass = GetItemClass();
  auto* info = new CNewAssetFileInfo;
  info->m_BaseFolder = m_Folder;
  info->m_Extension = extension;
  info->m_BaseClass = itemClass;
  info->m_ChosenClass = itemClass;
  if (itemClass) info->m_ClassName.AssignText(itemClass->GetShortName());
  return info;
}

// ---------------------------------------------------------------------------
// Set-up and enumeration

void CVirtualArrayOfBase::Setup(const char* listName, const char* folderSpec, int32_t flags) {
  // Calling this on a catalog already filled arms a fresh search: the old entries stay until the
  // next ensuring call, which deletes them and their objects.
  m_Pending = true;
  m_PendingSpec.AssignText(folderSpec);
  m_PendingFlags = flags;
  if (listName) {
    // Only the pointer is kept, so the list name must outlive the catalog; the folder
    // specification above is copied.
    m_ListName = listName;
    CVirtualArrayRegistry::GetInstance().Register(listName, "", this, GetPreviewFactory(), 0);
  }
}

void CVirtualArrayOfBase::Register(const char* listName, const char* folder) {
  // This does not arm a search. Until Setup is called the catalog counts as enumerated and,
  // without entries, as empty.
  m_ListName = listName;
  CVirtualArrayRegistry::GetInstance().Register(listName, folder, this, GetPreviewFactory(), 0);
}

void CVirtualArrayOfBase::EnsureEnumerated() const {
  if (!m_Pending) return;
  auto* self = const_cast<CVirtualArrayOfBase*>(this);
  // Cleared before the search starts, because code that runs during it, such as the entry filter,
  // may call GetCount or GetItemName, which come back here and would start the enumeration again.
  self->m_Pending = false;
  const CString spec = m_PendingSpec;
  self->Enumerate(spec.GetText(), m_PendingFlags);
}

void CVirtualArrayOfBase::GetFileKinds(CStringArray& out) const {
  out.Free();
  const char* text = GetFileKindText();
  if (!text || !*text) return;
  const char* start = text;
  // The loop runs up to and including the closing zero, which ends the last kind. "TGA,RLA" gives
  // ".TGA" at position 3 and ".RLA" at position 7. Blanks are not trimmed, so none may follow a
  // comma.
  for (const char* p = text;; ++p) {
    if (*p == ',' || *p == 0) {
      CString kind(".");
      kind.AppendChars(start, static_cast<int>(p - start));
      out.Add(kind);
      if (*p == 0) break;
      start = p + 1;
    }
  }
}

uint32_t CVirtualArrayOfBase::AddEntry(const char* name) {
  auto* entry = new Entry;
  entry->name.AssignText(name);
  m_Entries.Add(entry);
  SetSorted(false);
  // This is the new count, not an index; the new entry stands at one less.
  return m_Entries.GetCount();
}

void CVirtualArrayOfBase::DeleteEntry(uint32_t index) {
  Entry* entry = GetEntry(index);
  if (!entry) return;
  delete entry->item;
  delete entry;
  m_Entries.RemoveAt(index);
}

void CVirtualArrayOfBase::DeleteAllItems() {
  // Going from the end means no entry has to move down. The test before the decrement ends the
  // unsigned loop properly at 0 and covers an empty list.
  for (uint32_t i = m_Entries.GetCount(); i-- > 0;) DeleteEntry(i);
}

void CVirtualArrayOfBase::EnumerateKinds(const CString& searchPath, const CStringArray& kinds, uint32_t flags) {
  Receiver receiver(*this);
  // Folder items have no kind, so one search for folders replaces the search per kind.
  if (HasFolderItems()) {
    CFileSpec spec;
    spec.SetFolders(searchPath.GetText(), true);
    EnumerateFiles(&receiver, spec, flags);
    return;
  }
  // The kinds are searched in the order of their text. When "Name" exists in two kinds, the entry
  // of the earlier kind is found first and is the one SortAndMerge keeps.
  for (uint32_t k = 0; k < kinds.GetCount(); ++k) {
    CFileSpec spec;
    spec.Set(searchPath.GetText(), kinds[k].GetText() + 1);  // without its "."
    spec.m_recursionMode = CFileSpec::kWalkSkipDash;
    EnumerateFiles(&receiver, spec, flags);
  }
}

void CVirtualArrayOfBase::Enumerate(const char* folderSpec, int32_t flags) {
  CStringArray kinds;
  GetFileKinds(kinds);
  DeleteAllItems();

  // "Resources|Fonts": items are named below Resources, Resources/Fonts is
  // searched.
  const CString spec(folderSpec);
  const int bar = spec.FindChar('|');
  if (bar >= 0) {
    m_Folder = spec.Left(bar);
    m_SearchFolder = spec;
    m_SearchFolder.SetAt(bar, '/');
  } else {
    m_Folder = spec;
    m_SearchFolder = spec;
  }
  // Only "the folder as given" matters to the search.
  const uint32_t searchFlags = static_cast<uint32_t>(flags) & FILE_DISK_ONLY;
  CString searchPath = WithSlash(m_SearchFolder);
  // The prefix comes from the naming folder and not from the search folder: for "Resources|Fonts"
  // the file "Resources/Fonts/Big.TGA" becomes "Fonts/Big".
  CString stripPrefix = WithSlash(m_Folder);
  EnumerateKinds(searchPath, kinds, searchFlags);

  // An instance without a fallback kind (a screen depth the caches are not
  // made for) has no fallback: an empty kind would match every file.
  const char* fallbackKind = GetFallbackKind();
  if (m_Entries.GetCount() == 0 && fallbackKind && *fallbackKind) {
    CString cache("Cache");
    searchPath = WithSlash(cache);
    searchPath.Append(m_SearchFolder);
    searchPath = WithSlash(searchPath);
    stripPrefix = WithSlash(cache);
    stripPrefix.Append(m_Folder);
    stripPrefix = WithSlash(stripPrefix);
    // The clean-up loop below strips whatever is in this list, so it must now hold the fallback
    // kind in place of the regular ones.
    kinds.Free();
    CString fallback(".");
    fallback.AppendText(fallbackKind);
    kinds.Add(fallback);
    Receiver receiver(*this);
    CFileSpec fileSpec;
    fileSpec.Set(searchPath.GetText(), fallback.GetText() + 1);
    fileSpec.m_recursionMode = CFileSpec::kWalkSkipDash;
    EnumerateFiles(&receiver, fileSpec, searchFlags);
  }

  for (uint32_t i = 0; i < m_Entries.GetCount(); ++i) {
    CString& name = GetEntry(i)->name;
    // The order matters: "Resources/Sub/-Name.TGA" loses the 10 characters of "Resources/", then
    // ".TGA", and the dash of "-Name" last, leaving "Sub/Name".
    if (name.CompareNoCaseN(stripPrefix, stripPrefix.GetLength()) == 0) name.Delete(0, stripPrefix.GetLength());
    for (uint32_t k = 0; k < kinds.GetCount(); ++k) name.RemoveSuffixNoCase(kinds[k]);
    DropDashOfLastComponent(name);
  }

  if (const char* extra = GetExtraFolder()) {
    // Entries from here on come from the extra folder. They lose only their kind and keep their
    // path and any dash, so they must stay out of the clean-up above.
    const uint32_t first = m_Entries.GetCount();
    // Fetched again because the fallback search may have replaced the list.
    GetFileKinds(kinds);
    Receiver receiver(*this);
    for (uint32_t k = 0; k < kinds.GetCount(); ++k) {
      CFileSpec fileSpec;
      fileSpec.Set(extra, kinds[k].GetText() + 1);
      fileSpec.m_recursionMode = CFileSpec::kWalkSkipDash;
      EnumerateFiles(&receiver, fileSpec, searchFlags | FILE_DISK_ONLY);
      // Whatever else stands at a name of the kind there (a folder, a link
      // to nothing, a loop of links) is an entry too where a filter judges
      // the entries, so that the filter meets it (and moves it aside).
      if (GetCatalogEntryFilter(this))
        for (const std::string& name :
             platform::FindEntriesThatAreNoFiles(std::string(extra) + "*" + kinds[k].GetText()))
          AddEntry(name.c_str());
    }
    for (uint32_t i = first; i < m_Entries.GetCount(); ++i)
      for (uint32_t k = 0; k < kinds.GetCount(); ++k) GetEntry(i)->name.RemoveSuffixNoCase(kinds[k]);
  }

  // SortAndMerge must not see an empty list: its merge loop starts at count - 1, which wraps round
  // for an unsigned 0.
  if (m_Entries.GetCount() > 0) SortAndMerge();
  if (CatalogEntryFilter filter = GetCatalogEntryFilter(this)) {
    // The filter runs after the merge and so judges one entry per name. After a deletion the next
    // entry has moved to the same index, so the index advances only when an entry is kept.
    for (uint32_t i = 0; i < m_Entries.GetCount();) {
      if (filter(*this, i)) {
        ++i;
      } else {
        DeleteEntry(i);
      }
    }
  }
  // Built last, so that the tree shows only the merged entries that passed the filter.
  m_FolderTree = std::make_unique<CVirtualArrayFolderTree>(this);
}

void CVirtualArrayOfBase::SortAndMerge() {
  const uint32_t count = m_Entries.GetCount();
  std::vector<Entry*> sorted(count);
  for (uint32_t i = 0; i < count; ++i) sorted[i] = GetEntry(i);
  // Stable, so of two equal names the one found first (the disk's) stays.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Entry* a, const Entry* b) { return a->name.CompareNoCase(b->name) < 0; });
  for (uint32_t i = 0; i < count; ++i) m_Entries[i] = sorted[i];
  SetSorted(true);
  // Walking backwards keeps the indexes still to be compared unchanged. Of "Big", "big", "Car" the
  // step at 1 deletes "big"; of a run of equal names only the first is left.
  for (uint32_t i = count - 1; i >= 1; --i)
    if (GetEntry(i)->name.CompareNoCase(GetEntry(i - 1)->name) == 0) DeleteEntry(i);
}

// The filters are plain data, so that a catalog that is a static object can
// still forget its filter at exit.
using FilterSlot = CObjectsContext::Hooks::FilterSlot;

void SetCatalogEntryFilter(const CVirtualArrayOfBase* catalog, CatalogEntryFilter filter) {
  FilterSlot* free = nullptr;
  // All slots are looked at before a free one is taken, since the catalog's own slot may come
  // after a free one and a catalog must not hold two. A new filter acts from the next enumeration
  // on.
  for (FilterSlot& slot : CObjectsContext::Current().m_Hooks.filters) {
    if (slot.catalog == catalog) {
      slot.filter = filter;
      if (!filter) slot.catalog = nullptr;
      return;
    }
    if (!slot.catalog && !free) free = &slot;
  }
  // Clearing the filter of a catalog that has none needs no slot, so a full table is no error in
  // that case.
  if (!filter) return;
  if (!free) ReportFatalDataErrorAndExit("Fatal Error", "Too many catalogs with an entry filter");
  *free = FilterSlot{catalog, filter};
}

CatalogEntryFilter GetCatalogEntryFilter(const CVirtualArrayOfBase* catalog) {
  for (const FilterSlot& slot : CObjectsContext::Current().m_Hooks.filters)
    if (slot.catalog == catalog) return slot.filter;
  return nullptr;
}

// The callback belongs to the current objects context, so one set in another context does not run.
// LoadItem tests it for null, which makes null the way to switch it off.
void SetLoadProgressCallback(LoadProgressCallback callback) { CObjectsContext::Current().m_Hooks.loadProgress = callback; }

LoadProgressCallback GetLoadProgressCallback() { return CObjectsContext::Current().m_Hooks.loadProgress; }
