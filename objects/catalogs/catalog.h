// CVirtualArrayOf<T>: a catalog of named data objects of class T.
//
// Model
// - A catalog knows a folder and a list of file kinds ("TGA,RLA": the kinds
//   .TGA and .RLA). Setup only records where to look; the first operation
//   that needs the items (marked "ensure" below) enumerates the folder on
//   disk and in the mounted archives (EnumerateFiles). Each matching file is
//   an entry named by its path below the folder, without its kind and
//   without a "-" at the start of its last component ("Resources/Sub/-Name.
//   Background" is the item "Sub/Name"). A folder specification "A|B"
//   names items below A and searches A/B.
// - When the folder holds nothing, the same folder below "Cache" is searched
//   for the fallback kind ("property" unless the instance names another).
//   An instance may add an extra folder, searched on disk as given.
// - After enumeration the entries are sorted by name, letter case ignored,
//   one entry per name (a name on disk and in an archive, or twice in
//   different letter case, keeps the one found first), and finds are
//   binary searches. A new folder tree is built each time.
// - Items load on first use through the object-file loader (which writes
//   a changed file back), are stamped with their use (CItemUsage), and stay
//   owned by the catalog until they are unloaded, the catalog enumerates
//   again, or it is destroyed. Objects handed out are invalid after that.
// - The load-progress callback, when one is installed, runs before every
//   item a catalog loads (the start-up's loading indicator draws from it).
//   It must not load catalog items itself while an item is loading.
// - An item whose load asks for itself ends the program with the
//   "infinite loop" report; a file naming a class that is not T (or derived
//   from it) ends it with a report naming the file and both classes.
// - Instances fix the item class, the file kinds and the fallback kind, and
//   override the virtual parameters below (folder items, side-file
//   extension, preview factory, extra folder, open flags, load route).
//
// Threads: main thread only; enumeration and loading block the caller.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/files/listings/folder_tree.h"
#include "foundation/memory/arrays.h"
#include "foundation/text/string.h"
#include "objects/catalogs/item_usage.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/catalogs/virtual_array_registry.h"

class CClassInfo;
class CNewAssetFileInfo;
class CObject;

// The part of every catalog that does not depend on the item class.
class CVirtualArrayOfBase : public CVirtualArrayList {
 public:
  // One item of the catalog.
  struct Entry {
    CString name;              // path below the folder, "/" separators, no kind
    CObject* item = nullptr;   // the loaded object, owned; null while not loaded
    uint8_t loading = 0;       // 1 while the item loads
    uint8_t leftOut = 0;       // 1 once its file did not read (LeavesOutItemThatDoesNotRead)
    CItemUsage usage;
  };

  // fileKinds: comma-separated kinds without "."; fallbackKind: the kind
  // searched below "Cache" when the folder gives nothing. Both texts stay
  // the caller's.
  CVirtualArrayOfBase(const char* fileKinds, const char* fallbackKind);
  ~CVirtualArrayOfBase() override;

  // ---- CVirtualArray ----
  const char* GetItemName(uint32_t index) const override;                  // ensure; null past the end
  CString& GetItemNameString(CString& out, uint32_t index) const override;  // ensure
  uint32_t GetCount() const override;                                      // ensure
  CString& GetListName(CString& out) const override;
  const char* GetFolder() const override { return m_Folder.GetText(); }
  bool HoldsObjects() const override { return true; }
  CObject* GetObject(uint32_t index) override { return GetItem(static_cast<int32_t>(index)); }
  CClassInfo* GetObjectClass(uint32_t index) override;
  bool IsItemLoaded(uint32_t index) const override;   // no ensure
  bool IsItemLoading(uint32_t index) const override;  // no ensure
  CVirtualArrayFolderTree* GetFolderTree() override;  // ensure
  // Ensure; sets the locked flag and loads the item; the first lock after a
  // load runs the item's lock hook (CObject::VisitPropertyObjects).
  void LockItem(uint32_t index) override;
  void Clear() override { DeleteAllItems(); }
  // A new item of class T at its defaults, saved through the object saver
  // (which finds its file through the registry). The name may carry the
  // item extension. The new index, -1 when T cannot be created.
  int32_t AddNewItem(const CString& name) override;
  // Null when the catalog has no file kind.
  CNewAssetFileInfo* MakeNewAssetFileInfo() override;
  // AddNewItem for the record's path (or location and name) with its chosen
  // class, then the item-added broadcast. -1 when the class cannot be
  // created or is not T.
  int32_t AddItemForNewFile(CNewAssetFileInfo* info) override;

  // ---- CVirtualArrayList ----
  CItemUsage& GetItemUsage(uint32_t index) override;  // no ensure
  CObject* GetItemObject(uint32_t index) override { return GetItem(static_cast<int32_t>(index)); }
  // Ensure; deletes a loaded item (not one that is still loading) and
  // counts the unload, which clears its mark and lock flags.
  void UnloadItem(uint32_t index) override;
  // False while pending, for an object that is not a T, or one no entry
  // holds; else GetItemFilePath of its entry.
  bool GetObjectFileName(CObject* object, CString& out) override;
  int32_t IndexOfObject(const CObject* object) override;  // -1 while pending
  bool IsEnumerated() const override { return !m_Pending; }
  // Arms an enumeration of the folder specification with the flags (only
  // 0x20, the folder used as given, has an effect). With a list name the
  // catalog is entered in the registry (empty folder).
  void Setup(const char* listName, const char* folderSpec, int32_t flags) override;
  // Enters the catalog in the registry with the folder; the registry's
  // EnumerateAll arms the enumeration.
  void Register(const char* listName, const char* folder) override;

  // ---- Catalog operations ----
  virtual int32_t GetItemSize(uint32_t index) { return 0; }
  // Loads the entry unless it is loaded or loading; counts a load.
  virtual void LoadItem(uint32_t index);
  // The load route: the object-file loader on folder + "/" + file name +
  // the first kind, with GetOpenFlags and save-back on. `out` receives the
  // object as soon as it exists.
  virtual CObject* LoadItemFromFile(const char* folder, const char* fileName, CObject** out);
  virtual PreviewFactory GetPreviewFactory() const { return nullptr; }
  // The item's file: folder + "/" + name + extension (the side-file
  // extension, else the first kind); a name starting with ".", "/" or "\"
  // is a path of its own. With folder items, the item folder's
  // "Properties.txt".
  virtual void GetItemFilePath(uint32_t index, CString& out);
  virtual const char* GetExtraFolder() const { return nullptr; }
  virtual int32_t GetOpenFlags() const { return 0; }
  // True for catalogs whose items the game cannot do without once asked
  // for (rounds, round sets): an item file that does not read is then the
  // fatal report, naming the item, the file and the line where the reading
  // went wrong (DescribeObjectFileProblem), instead of a null item.
  virtual bool RefusesItemsThatDoNotRead() const { return false; }
  // Of such a catalog, true for an entry whose file comes from outside the
  // game's data (a player's own file), whose loader has already named it:
  // one that does not read stays empty, and is not loaded again, until the
  // next enumeration, instead of ending the game.
  virtual bool LeavesOutItemThatDoesNotRead(uint32_t index) const { return false; }
  // Deletes every entry and loaded item, last first. The sorted flag and
  // the folder tree stay.
  virtual void DeleteAllItems();

  // ---- Instance parameters ----
  virtual const char* GetFileKindText() const { return m_FileKinds; }
  // The kind searched below "Cache" when the folder gives nothing; null or
  // empty: no fallback search.
  virtual const char* GetFallbackKind() const { return m_FallbackKind; }
  // Items are sub-folders whose names start with "-" instead of files.
  virtual bool HasFolderItems() const { return false; }
  // An extension (without ".") that item file paths take instead of the
  // first kind, or null.
  virtual const char* GetSideFileExtension() const { return nullptr; }

  // ---- Non-virtual ----
  // Ensure; null for an empty catalog; an index past the end or negative
  // is 0; loads the item when needed and stamps its use. Null when the load
  // failed (the next call tries again).
  CObject* GetItem(int32_t index);
  // Runs the pending enumeration.
  void EnsureEnumerated() const;
  void Enumerate(const char* folderSpec, int32_t flags);
  // The kinds of the file kinds text, each with "." in front.
  void GetFileKinds(CStringArray& out) const;
  // Appends an entry (not loaded); clears the sorted flag; the new count.
  uint32_t AddEntry(const char* name);
  // Ensure, then GetItem of every index in order.
  void LoadAll();

  // The pending enumeration, for the registry and tests.
  bool IsPending() const { return m_Pending; }
  const CString& GetSearchFolder() const { return m_SearchFolder; }

 protected:
  Entry* GetEntry(uint32_t index) const {
    return index < m_Entries.GetCount() ? static_cast<Entry*>(m_Entries[index]) : nullptr;
  }
  // The extension of item files: "." + side-file extension, else the first
  // kind, else ".".
  CString GetItemExtension() const;
  // The file LoadItemFromFile reads: folder + "/" + file name + the first
  // kind.
  CString GetFileToLoad(const char* folder, const char* fileName) const;
  // AddNewItem with the given class; -1 when it cannot be created.
  int32_t AddItemOfClass(const CString& name, CClassInfo* info);
  // Deletes the entry and its item; the later entries move down one.
  void DeleteEntry(uint32_t index);

 private:
  class Receiver;
  // Enumerates the kinds below the search path into new entries.
  void EnumerateKinds(const CString& searchPath, const CStringArray& kinds, uint32_t flags);
  void SortAndMerge();

  CPointerArray m_Entries;  // Entry*, owned
  CString m_Folder;
  CString m_SearchFolder;
  const char* m_ListName = nullptr;
  std::unique_ptr<CVirtualArrayFolderTree> m_FolderTree;
  bool m_Pending = false;
  CString m_PendingSpec;
  int32_t m_PendingFlags = 0;

  const char* m_FileKinds;
  const char* m_FallbackKind;
  CItemUsage m_NoUsage;  // answered for an index past the end
};

template <class T>
class CVirtualArrayOf : public CVirtualArrayOfBase {
 public:
  explicit CVirtualArrayOf(const char* fileKinds, const char* fallbackKind = "property")
      : CVirtualArrayOfBase(fileKinds, fallbackKind) {}

  CClassInfo* GetItemClass() const override { return T::SGetClassInfo(); }
  T* GetItem(int32_t index) { return static_cast<T*>(CVirtualArrayOfBase::GetItem(index)); }
};

// ---- Load progress ----
// Run before each item a catalog loads; null (the start) runs nothing.
using LoadProgressCallback = void (*)();
void SetLoadProgressCallback(LoadProgressCallback callback);
LoadProgressCallback GetLoadProgressCallback();
