// Catalogs over temporary game folders: enumeration and item names, entry
// filters, loading, the self-reference report, locks, new items and saving,
// aliases across enumerations, and the registry's shutdown pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/archives/archive_tree.h"
#include "foundation/archives/zip.h"
#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/file_hook.h"
#include "foundation/files/listings/folder_tree.h"
#include "foundation/files/outside_file.h"
#include "foundation/lists/virtual_array_observer.h"
#include "foundation/system/system.h"
#include "objects/catalogs/catalog.h"
#include "objects/catalogs/catalog_entry_filter.h"
#include "objects/catalogs/general_objects.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/new_asset_file_info.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/save_hooks.h"
#include "platform/filesystem/fs.h"
#include "platform/host/process.h"
#include "tests/objects/support/test_classes.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/game_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_fixture.h"

// ---- Item classes ------------------------------------------------------------

// Counts the lock hook: the hook hands the object to each descriptor.
int g_VisitCount = 0;

class CCountingIntProperty : public CTestIntProperty {
 public:
  using CTestIntProperty::CTestIntProperty;
  CProperty* Clone() const override { return new CCountingIntProperty(*this); }
  void VisitObjects(void*) override { ++g_VisitCount; }
};

// "Load=<item>" asks the catalog for that item while the file is read.
class CCatalogTestItem : public CObject {
  DECLARE_CLASS_INFO(CCatalogTestItem)
 public:
  int32_t m_Size = 0;
  void ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file) override;
};

class CCatalogOtherItem : public CObject {
  DECLARE_CLASS_INFO(CCatalogOtherItem)
};

IMPLEMENT_CLASS_INFO(CCatalogTestItem, CObject, 1.0f)
void CCatalogTestItem::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CCountingIntProperty("Size", PROPERTY_FIELD(CCatalogTestItem, m_Size), EDIT_EDITABLE, 2));
}

IMPLEMENT_CLASS_INFO(CCatalogOtherItem, CObject, 1.0f)
void CCatalogOtherItem::DeclareProperties(CClassInfo&) {}

namespace {

// The catalog of the running test (CatalogTest makes it and registers it,
// so the object saver finds its items).
CVirtualArrayOf<CCatalogTestItem>* g_Things = nullptr;

CVirtualArrayOf<CCatalogTestItem>& Things() { return *g_Things; }

}  // namespace

void CCatalogTestItem::ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file) {
  if (key.CompareNoCaseText("Load") == 0) {
    Things().GetItem(Things().VirtualArray_Find(value.GetText()));
    return;
  }
  CObject::ReadCustomProperties(key, value, file);
}

namespace {

using testsupport::MakeZip;

std::string Item(int size) { return "CCatalogTestItem\n{\n\tSize=" + std::to_string(size) + "\n}\n"; }

std::vector<std::string> Names(CVirtualArray& list) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < list.GetCount(); ++i) names.push_back(list.GetItemName(i));
  return names;
}

// A game folder as the current folder, mounted as the game does; the data
// folder is "Data".
class CatalogTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    RegisterClassInfo(&CCatalogTestItem::SGetClassInfo);
    RegisterClassInfo(&CCatalogOtherItem::SGetClassInfo);
    g_VisitCount = 0;
    m_Things.Register("Test Things", "Resources");
    g_Things = &m_Things;
  }
  void TearDown() override { g_Things = nullptr; }
  void Mount() { m_Game.Mount(); }
  void Data(const std::string& name, const std::string& text) { m_Game.Data(name, text); }

  testsupport::GameFolder m_Game;
  CVirtualArrayOf<CCatalogTestItem> m_Things{"Thing"};
};

// ---- Enumeration ---------------------------------------------------------------

TEST_F(CatalogTest, ItemNamesArePathsBelowTheFolderWithoutKindOrDash) {
  Data("Resources/Sub/-Name.Background", "");
  Data("Resources/Plain.background", "");
  Data("Resources/-Hidden/Skipped.Background", "");  // "-" folders are not searched
  Data("Resources/Other.Texture", "");
  Data("Resources/Fonts/Big.FONT.TXT", "");
  Data("Resources/Fonts/Big.txt", "");
  Data("Art/X.TGA", "");
  Data("Art/Deep/Y.rla", "");
  Data("Art/Z.bmp", "");
  Mount();

  struct Case {
    const char* kinds;
    const char* spec;
    std::vector<std::string> names;
    const char* folder;
  };
  const Case cases[] = {
      {"Background", "Resources", {"Plain", "Sub/Name"}, "Resources"},
      {"TGA,RLA", "Art", {"Deep/Y", "X"}, "Art"},
      {"FONT.TXT", "Resources|Fonts", {"Fonts/Big"}, "Resources"},
  };
  for (const Case& c : cases) {
    CVirtualArrayOf<CCatalogTestItem> catalog(c.kinds);
    catalog.Setup(nullptr, c.spec, 0);
    EXPECT_TRUE(catalog.IsPending());
    EXPECT_EQ(Names(catalog), c.names) << c.kinds;
    EXPECT_FALSE(catalog.IsPending());
    EXPECT_STREQ(catalog.GetFolder(), c.folder);
    EXPECT_TRUE(catalog.IsSorted());
  }
}

TEST_F(CatalogTest, AnItemOnDiskAndInAnArchiveIsOneEntry) {
  MakeZip(m_Game, "Data.ZIP",
          {{"Resources/Both.Thing", Item(1)}, {"Resources/Zipped.Thing", Item(2)}, {"Resources/CASE.Thing", Item(3)}});
  Data("Resources/Both.Thing", Item(10));
  Data("Resources/case.Thing", Item(30));
  Mount();

  Things().Setup(nullptr, "Resources", 0);
  // Names differing only in letter case are one item too; the name found
  // first (on disk) is kept.
  ASSERT_EQ(Names(Things()), (std::vector<std::string>{"Both", "case", "Zipped"}));
  for (int32_t i = 0; i < 3; ++i) EXPECT_NE(Things().GetItem(i), nullptr) << i;
  EXPECT_EQ(Things().GetItem(2)->m_Size, 2);
  EXPECT_EQ(Things().FindIndex(CString("zipped")), 2);
}

TEST_F(CatalogTest, AnEmptyFolderFallsBackToTheCacheKind) {
  Data("Cache/Resources/A.property", Item(4));
  Data("Cache/Resources/B.Thing", Item(5));  // not the fallback kind
  Mount();
  Things().Setup(nullptr, "Resources", 0);
  ASSERT_EQ(Names(Things()), std::vector<std::string>{"A"});

  CVirtualArrayOf<CCatalogTestItem> junk("Thing", "xxx");  // a fallback that finds nothing
  junk.Setup(nullptr, "Resources", 0);
  EXPECT_EQ(junk.GetCount(), 0u);
  EXPECT_EQ(junk.GetItem(0), nullptr);
  ASSERT_NE(junk.GetFolderTree(), nullptr);
  EXPECT_EQ(junk.GetFolderTree()->GetChildCount(junk.GetFolderTree()->GetRoot()), 0u);

  // No fallback kind (as the frame cache kind of an unusual screen depth)
  // searches nothing below "Cache", rather than every file there.
  class NoFallback : public CVirtualArrayOf<CCatalogTestItem> {
   public:
    NoFallback() : CVirtualArrayOf<CCatalogTestItem>("Thing") {}
    const char* GetFallbackKind() const override { return m_Kind; }
    const char* m_Kind = nullptr;
  };
  NoFallback none;
  for (const char* kind : {static_cast<const char*>(nullptr), ""}) {
    none.m_Kind = kind;
    none.Setup(nullptr, "Resources", 0);
    EXPECT_EQ(Names(none), std::vector<std::string>{}) << (kind ? "empty" : "null");
  }
}

TEST_F(CatalogTest, FolderItemsAreDashFoldersWithAPropertiesFile) {
  class Sequences : public CVirtualArrayOf<CCatalogTestItem> {
   public:
    Sequences() : CVirtualArrayOf<CCatalogTestItem>("") {}
    bool HasFolderItems() const override { return true; }
  };
  Data("Resources/-Spin/Properties.txt", "");
  Data("Resources/Sub/-Roll/Properties.txt", "");
  Data("Resources/Plain/x.txt", "");
  Mount();
  Sequences sequences;
  sequences.Setup(nullptr, "Resources", 0);
  ASSERT_EQ(Names(sequences), (std::vector<std::string>{"Spin", "Sub/Roll"}));
  CString path;
  sequences.GetItemFilePath(1, path);
  EXPECT_STREQ(path.GetText(), "Resources/Sub/-Roll/Properties.txt");
  EXPECT_EQ(sequences.MakeNewAssetFileInfo(), nullptr);  // no file kind
}

TEST_F(CatalogTest, AnExtraFolderAddsItemsLoadedFromTheirOwnPath) {
  class WithExtra : public CVirtualArrayOf<CCatalogTestItem> {
   public:
    WithExtra() : CVirtualArrayOf<CCatalogTestItem>("Thing") {}
    const char* GetExtraFolder() const override { return "./Extra/"; }
  };
  Data("Resources/Inside.Thing", Item(1));
  m_Game.WriteFile("Extra/Outside.Thing", Item(8));
  Mount();
  WithExtra catalog;
  catalog.Setup(nullptr, "Resources", 0);
  ASSERT_EQ(Names(catalog), (std::vector<std::string>{"./Extra/Outside", "Inside"}));
  ASSERT_NE(catalog.GetItem(0), nullptr);
  EXPECT_EQ(catalog.GetItem(0)->m_Size, 8);
  CString path;
  catalog.GetItemFilePath(0, path);
  EXPECT_STREQ(path.GetText(), "./Extra/Outside.Thing");
}

// An entry filter drops the entries it refuses at every enumeration, before
// any index is handed out, and leaves their files alone; the catalog forgets
// its filter when it goes, and another catalog may take the place.
TEST_F(CatalogTest, AnEntryFilterDropsRefusedEntriesAtEveryEnumeration) {
  Data("Resources/Big.Thing", Item(9));
  Data("Resources/Keep.Thing", Item(1));
  Data("Resources/Small.Thing", Item(2));
  Mount();
  // Refuses every name that starts with "B" or "S"; counts its calls.
  static int s_Calls = 0;
  const CatalogEntryFilter filter = [](CVirtualArrayOfBase& catalog, uint32_t index) {
    ++s_Calls;
    const char first = catalog.GetItemName(index)[0];
    return first != 'B' && first != 'S';
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    s_Calls = 0;
    auto catalog = std::make_unique<CVirtualArrayOf<CCatalogTestItem>>("Thing");
    SetCatalogEntryFilter(catalog.get(), filter);
    EXPECT_EQ(GetCatalogEntryFilter(catalog.get()), filter);
    catalog->Setup(nullptr, "Resources", 0);
    EXPECT_EQ(Names(*catalog), (std::vector<std::string>{"Keep"}));
    EXPECT_EQ(catalog->VirtualArray_Find("Small"), -1);
    EXPECT_EQ(s_Calls, 3);
    ASSERT_NE(catalog->GetItem(0), nullptr);
    EXPECT_EQ(catalog->GetItem(0)->m_Size, 1);
    catalog->Setup(nullptr, "Resources", 0);
    EXPECT_EQ(catalog->GetCount(), 1u) << "again at the next enumeration";
    EXPECT_EQ(m_Game.ReadFile("Data/Resources/Small.Thing"), Item(2));
    const CVirtualArrayOfBase* gone = catalog.get();
    catalog.reset();
    EXPECT_EQ(GetCatalogEntryFilter(gone), nullptr) << "forgotten with its catalog";
  }
  // Without a filter every entry stays.
  Things().Setup(nullptr, "Resources", 0);
  EXPECT_EQ(Names(Things()), (std::vector<std::string>{"Big", "Keep", "Small"}));
}

// ---- Items -----------------------------------------------------------------------

// A class line that names no class is the object-file loader's fatal
// report, in this catalog as in every other.
TEST_F(CatalogTest, GeneralObjectsHoldsAnyClassAndReportsUnknownOnes) {
  Data("Resources/Known.Object.txt", Item(9));
  Data("Resources/Other.Object.txt", "CCatalogOtherItem\n{\n}\n");
  Data("Resources/Stranger.Object.txt", "CNoSuchClassAnywhere\n{\n}\n");
  Mount();
  CVirtualArrayOf<CObject>& objects = GetObjectList();
  objects.Setup(nullptr, "Resources", 0);
  ASSERT_EQ(Names(objects), (std::vector<std::string>{"Known", "Other", "Stranger"}));
  ASSERT_NE(objects.GetItem(0), nullptr);
  EXPECT_EQ(objects.GetObjectClass(0), CCatalogTestItem::SGetClassInfo());
  EXPECT_EQ(static_cast<CCatalogTestItem*>(objects.GetItem(0))->m_Size, 9);
  EXPECT_EQ(objects.GetObjectClass(1), CCatalogOtherItem::SGetClassInfo());
  testsupport::FatalReport report = testsupport::CaptureFatal([&objects] { objects.GetItem(2); });
  EXPECT_TRUE(report.exited);
  EXPECT_NE(report.text.find("\"CNoSuchClassAnywhere\""), std::string::npos) << report.text;
  EXPECT_FALSE(objects.IsItemLoaded(2));
  objects.DeleteAllItems();
}

TEST_F(CatalogTest, GetItemIndexRulesAndWhatEnsuresTheEnumeration) {
  Data("Resources/A.Thing", Item(1));
  Data("Resources/B.Thing", Item(2));
  Mount();
  CVirtualArrayOf<CCatalogTestItem>& things = Things();
  things.Setup(nullptr, "Resources", 0);
  EXPECT_FALSE(things.IsItemLoaded(0));
  EXPECT_EQ(things.IndexOfObject(nullptr), -1);
  EXPECT_TRUE(things.IsPending());  // neither enumerates

  CCatalogTestItem* first = things.GetItem(2);  // the count
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_Size, 1);
  EXPECT_EQ(things.GetItem(-1), first);
  EXPECT_EQ(things.GetItem(0), first);
  EXPECT_EQ(things.IndexOfObject(first), 0);
  EXPECT_EQ(things.GetItemUsage(0).m_Loads, 1u);
  EXPECT_EQ(things.GetItemUsage(0).m_TotalUses, 3u);
  EXPECT_EQ(things.GetObjectClass(1), CCatalogTestItem::SGetClassInfo());

  int32_t list = -1, item = -1;
  ASSERT_TRUE(CVirtualArrayRegistry::GetInstance().FindItem(first, &list, &item));
  EXPECT_EQ(CVirtualArrayRegistry::GetInstance().GetEntry(static_cast<uint32_t>(list))->list, &things);
  EXPECT_EQ(item, 0);

  things.UnloadItem(0);
  EXPECT_FALSE(things.IsItemLoaded(0));
  EXPECT_EQ(things.GetItemUsage(0).m_Unloads, 1u);
}

TEST_F(CatalogTest, AFileThatCannotBeReadLeavesTheItemUnloaded) {
  Data("Resources/Broken.Thing", "CCatalogTestItem\n{\n\tSize=3\n");  // no closing brace
  Mount();
  Things().Setup(nullptr, "Resources", 0);
  EXPECT_EQ(Things().GetItem(0), nullptr);
  EXPECT_FALSE(Things().IsItemLoaded(0));
  EXPECT_FALSE(Things().IsItemLoading(0));
  Data("Resources/Broken.Thing", Item(3));
  ASSERT_NE(Things().GetItem(0), nullptr);  // tried again
}

TEST_F(CatalogTest, AnItemThatLoadsItselfEndsWithTheInfiniteLoopReport) {
  Data("Resources/Loop.Thing", "CCatalogTestItem\n{\n\tLoad=Loop\n}\n");
  Mount();
  Things().Setup(nullptr, "Resources", 0);
  testsupport::FatalReport report = testsupport::CaptureFatal([] { Things().GetItem(0); });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, -1);
  EXPECT_EQ(report.caption, "\"ZuruZezez Explanation\" - Fatal Error");
  EXPECT_EQ(report.text,
            "Got stuck in an infinite loop while trying to load \"Loop\".  This is usually caused by that file refering "
            "to itself.  The actions in this file need to be re-scripted to go through a canned object or relay or "
            "some other indirect method");
}

TEST_F(CatalogTest, AFileOfAnotherClassIsReported) {
  Data("Resources/Odd.Thing", "CCatalogOtherItem\n{\n}\n");
  Mount();
  Things().Setup(nullptr, "Resources", 0);
  testsupport::FatalReport report = testsupport::CaptureFatal([] { Things().GetItem(0); });
  EXPECT_TRUE(report.exited);
  EXPECT_NE(report.text.find("\"CCatalogOtherItem\""), std::string::npos) << report.text;
  EXPECT_FALSE(Things().IsItemLoaded(0));
}

// A player's copy laid over an installed item is read once: the item is
// made from the bytes the gate read, with no second open where the file
// could have changed. One that does not read gives way to the installed
// item, and is kept.
TEST_F(CatalogTest, APlayersCopyOverAnInstalledItemIsReadOnce) {
  Data("Resources/Copy.Thing", Item(1));
  Data("Resources/Cut.Thing", Item(3));
  Mount();
  testsupport::TempDir player;
  ASSERT_TRUE(platform::SetWriteOverlay(m_Game.path(), player.path()));
  player.WriteFile("Data/Resources/Copy.Thing", Item(2));
  player.WriteFile("Data/Resources/Cut.Thing", "CCatalogTestItem\n{\n\tSize=4\n");
  Things().Setup(nullptr, "Resources", 0);
  static std::vector<std::string> s_Reads;
  s_Reads.clear();
  // The opens that read the disk (a read into memory opens the file
  // beneath it so).
  SetRequestedFileHook([](const char* name, uint32_t flags) {
    if ((flags & (FILE_WRITE | FILE_CREATE | FILE_IN_MEMORY)) == 0) s_Reads.push_back(name);
  });
  CCatalogTestItem* copy = Things().GetItem(Things().VirtualArray_Find("Copy"));
  const std::vector<std::string> copyReads = s_Reads;
  CCatalogTestItem* cut = Things().GetItem(Things().VirtualArray_Find("Cut"));
  SetRequestedFileHook(nullptr);
  platform::ClearWriteOverlay();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_Size, 2);
  EXPECT_EQ(copyReads, std::vector<std::string>{"Resources/Copy.Thing"});
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->m_Size, 3);
  EXPECT_EQ(player.ReadFile("Data/Resources/Cut.Thing"), "CCatalogTestItem\n{\n\tSize=4\n");
  const std::vector<CString> told = TakePlayersCopiesPassedOver();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(std::string(told[0].GetText()).find("Cut.Thing: "), std::string::npos) << told[0].GetText();
}

// An item that counts the ones alive.
class CHeldItem : public CCatalogTestItem {
 public:
  CHeldItem() { ++s_Alive; }
  ~CHeldItem() override { --s_Alive; }
  static inline int s_Alive = 0;
};

// Holds its item in the entry while it reads the file, as the sequences'
// catalog does, and ends with the fatal report when the file does not read.
class CHoldingCatalog : public CVirtualArrayOf<CCatalogTestItem> {
 public:
  CHoldingCatalog() : CVirtualArrayOf<CCatalogTestItem>("Thing") {}
  CObject* LoadItemFromFile(const char* folder, const char* fileName, CObject** out) override {
    auto* item = new CHeldItem;
    if (out) *out = item;
    std::unique_ptr<CObject> read(CVirtualArrayOf<CCatalogTestItem>::LoadItemFromFile(folder, fileName, nullptr));
    if (!read) ReportFatalDataErrorAndExit("Fatal Error", "the thing does not read");
    item->m_Size = static_cast<CCatalogTestItem*>(read.get())->m_Size;
    return item;
  }
};

// A load of the player's copy that is refused part way gives way to the
// installed item, or leaves the item out: what the refused run held in the
// entry goes with it.
TEST_F(CatalogTest, AnItemHeldByARefusedLoadGoesWithIt) {
  Data("Resources/Cut.Thing", Item(3));
  Mount();
  testsupport::TempDir player;
  ASSERT_TRUE(platform::SetWriteOverlay(m_Game.path(), player.path()));
  player.WriteFile("Data/Resources/Cut.Thing", "CCatalogTestItem\n{\n\tSize=4\n");
  player.WriteFile("Data/Resources/New.Thing", "CCatalogTestItem\n{\n\tSize=5\n");
  CHeldItem::s_Alive = 0;
  {
    CHoldingCatalog things;
    things.Setup(nullptr, "Resources", 0);
    CCatalogTestItem* cut = things.GetItem(things.VirtualArray_Find("Cut"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->m_Size, 3);  // the installed one
    EXPECT_EQ(CHeldItem::s_Alive, 1);
    EXPECT_EQ(things.GetItem(things.VirtualArray_Find("New")), nullptr);  // left out
    EXPECT_EQ(CHeldItem::s_Alive, 1);
  }
  platform::ClearWriteOverlay();
  TakePlayersCopiesPassedOver();
  EXPECT_EQ(CHeldItem::s_Alive, 0);
}

// Reads the item's file, then a good file of its own beside it (as a
// sequence reads its pictures after its Properties.txt).
class CCompanionCatalog : public CVirtualArrayOf<CCatalogTestItem> {
 public:
  CCompanionCatalog() : CVirtualArrayOf<CCatalogTestItem>("Thing") {}
  CObject* LoadItemFromFile(const char* folder, const char* fileName, CObject** out) override {
    CObject* object = CVirtualArrayOf<CCatalogTestItem>::LoadItemFromFile(folder, fileName, out);
    CFile companion;
    companion.Open("Resources/Companion.txt", FILE_READ);
    return object;
  }
};

// A player's item file of another class is the file named, not the good
// file read after it; the installed item is loaded.
TEST_F(CatalogTest, APlayersItemOfAnotherClassIsTheFileNamed) {
  Data("Resources/Odd.Thing", Item(3));
  Data("Resources/Companion.txt", "installed");
  Mount();
  testsupport::TempDir player;
  ASSERT_TRUE(platform::SetWriteOverlay(m_Game.path(), player.path()));
  player.WriteFile("Data/Resources/Odd.Thing", "CCatalogOtherItem\n{\n}\n");
  player.WriteFile("Data/Resources/Companion.txt", "the player's");
  TakePlayersCopiesPassedOver();
  CCompanionCatalog things;
  things.Setup(nullptr, "Resources", 0);
  CCatalogTestItem* odd = things.GetItem(things.VirtualArray_Find("Odd"));
  platform::ClearWriteOverlay();
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->m_Size, 3);
  const std::vector<CString> told = TakePlayersCopiesPassedOver();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(std::string(told[0].GetText()).find(player / "Data/Resources/Odd.Thing: "), std::string::npos)
      << told[0].GetText();
  EXPECT_EQ(player.ReadFile("Data/Resources/Odd.Thing"), "CCatalogOtherItem\n{\n}\n");
}

TEST_F(CatalogTest, TheLockHookRunsOnceUntilTheItemIsUnloaded) {
  Data("Resources/A.Thing", Item(1));
  Mount();
  CVirtualArrayOf<CCatalogTestItem>& things = Things();
  things.Setup(nullptr, "Resources", 0);
  things.LockItem(0);
  EXPECT_TRUE(things.IsItemLoaded(0));
  EXPECT_TRUE(things.IsItemLocked(0));
  things.LockItem(0);
  EXPECT_EQ(g_VisitCount, 1);

  things.UnloadItem(0);
  EXPECT_FALSE(things.IsItemLocked(0));
  things.LockItem(0);
  EXPECT_EQ(g_VisitCount, 2);

  things.ClearLocks();
  EXPECT_FALSE(things.IsItemLocked(0));
  things.LockItem(0);
  EXPECT_EQ(g_VisitCount, 3);
  things.LockItem(static_cast<uint32_t>(-1));  // nothing
  EXPECT_EQ(g_VisitCount, 3);
}

// ---- New items and saving ---------------------------------------------------------------

class ItemAddedCounter : public CVirtualArrayObserver {
 public:
  bool ReceiveMessage(CMessage& message) override {
    if (message.m_Type != CItemAddedToVirtualArrayMessage::TypeId()) return false;
    auto& added = static_cast<CItemAddedToVirtualArrayMessage&>(message);
    m_List = added.m_List;
    m_Index = added.m_Index;
    ++m_Count;
    return true;
  }
  CVirtualArray* m_List = nullptr;
  int32_t m_Index = -1;
  int m_Count = 0;
};

TEST_F(CatalogTest, NewItemsAreWrittenAndTheSaverFindsTheirFiles) {
  Data("Resources/Old.Thing", Item(1));
  Data("Resources/Made/readme.txt", "");  // the folder exists
  Mount();
  CVirtualArrayOf<CCatalogTestItem>& things = Things();
  things.Setup(nullptr, "Resources", 0);

  const int32_t index = things.AddNewItem(CString("Made/Fresh.thing"));
  ASSERT_EQ(index, 1);
  EXPECT_STREQ(things.GetItemName(1), "Made/Fresh");
  EXPECT_FALSE(things.IsSorted());
  CCatalogTestItem* fresh = things.GetItem(1);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->m_Size, 2);  // the default
  EXPECT_TRUE(m_Game.Exists("Data/Resources/Made/Fresh.Thing"));
  EXPECT_EQ(things.VirtualArray_Find("Made/Fresh"), 1);  // linear now

  CString file;
  ASSERT_TRUE(FindObjectFileName(fresh, file));
  EXPECT_STREQ(file.GetText(), "Resources/Made/Fresh.Thing");
  fresh->m_Size = 77;
  EXPECT_TRUE(SaveObject(fresh));
  EXPECT_NE(m_Game.ReadFile("Data/Resources/Made/Fresh.Thing").find("77"), std::string::npos);

  // The folder tree knows the new item.
  CVirtualArrayFolderTree* tree = things.GetFolderTree();
  ASSERT_EQ(tree->GetItemCount(), 2u);

  // A filled new-file record: its class and path, then the broadcast.
  std::unique_ptr<CNewAssetFileInfo> info(things.MakeNewAssetFileInfo());
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->m_Extension.GetText(), ".Thing");
  EXPECT_STREQ(info->m_BaseFolder.GetText(), "Resources");
  EXPECT_STREQ(info->m_ClassName.GetText(), "CatalogTestItem");
  EXPECT_EQ(info->m_ChosenClass, CCatalogTestItem::SGetClassInfo());
  info->m_Location.AssignText("Made");
  info->m_Name.AssignText("Second");
  ItemAddedCounter observer;
  const int32_t second = things.AddItemForNewFile(info.get());
  EXPECT_EQ(second, 2);
  EXPECT_EQ(observer.m_Count, 1);
  EXPECT_EQ(observer.m_List, &things);
  EXPECT_EQ(observer.m_Index, 2);
  EXPECT_TRUE(m_Game.Exists("Data/Resources/Made/Second.Thing"));

  info->m_ChosenClass = CCatalogOtherItem::SGetClassInfo();  // not an item class
  EXPECT_EQ(things.AddItemForNewFile(info.get()), -1);
  EXPECT_EQ(observer.m_Count, 1);

  // An object no catalog holds is not saved.
  CCatalogTestItem loose;
  EXPECT_FALSE(SaveObject(&loose));
  EXPECT_FALSE(things.GetObjectFileName(&loose, file));
}

// ---- Aliases and the registry -----------------------------------------------------------

TEST_F(CatalogTest, AnAliasStillFindsItsItemAfterANewEnumeration) {
  Data("Resources/!None.Thing", Item(0));
  Data("Resources/Programmer/AcceleratorExample.Thing", Item(1));
  Mount();
  CVirtualArrayOf<CCatalogTestItem> catalog("Thing");
  catalog.Setup(nullptr, "Resources", 0);
  catalog.AddAlias("No Power-Up", "!None");
  catalog.AddAlias("Ball Accelerator", "Programmer/AcceleratorExample");
  EXPECT_EQ(catalog.FindOrFail("Ball Accelerator"), 1);

  Data("Resources/Aardvark.Thing", Item(2));
  Data("Resources/Monkey.Thing", Item(3));
  catalog.Setup(nullptr, "Resources", 0);
  ASSERT_EQ(Names(catalog), (std::vector<std::string>{"!None", "Aardvark", "Monkey", "Programmer/AcceleratorExample"}));
  EXPECT_EQ(catalog.VirtualArray_Find("Ball Accelerator"), 3);
  EXPECT_EQ(catalog.GetItem(catalog.FindOrFail("Ball Accelerator"))->m_Size, 1);
  EXPECT_EQ(catalog.VirtualArray_Find("No Power-Up"), 0);
}

TEST_F(CatalogTest, DisposeAllUnloadsEnumeratedCatalogsAndSkipsPendingOnes) {
  Data("Resources/A.Thing", Item(1));
  Data("Resources/B.Thing", Item(2));
  Mount();
  CVirtualArrayOf<CCatalogTestItem> other("Thing");
  other.Setup("Other Test Things", "Resources", 0);
  other.Setup(nullptr, "Resources", 0);
  Things().Setup(nullptr, "Resources", 0);
  other.LoadAll();
  Things().LoadAll();
  other.Setup(nullptr, "Resources", 0);  // pending again, items still held

  CVirtualArrayRegistry::GetInstance().DisposeAll();
  EXPECT_FALSE(Things().IsItemLoaded(0));
  EXPECT_FALSE(Things().IsItemLoaded(1));
  EXPECT_TRUE(other.IsPending());
  EXPECT_TRUE(other.IsItemLoaded(0));
  EXPECT_TRUE(other.IsItemLoaded(1));
  other.DeleteAllItems();
}

TEST_F(CatalogTest, EnumerateAllArmsRegisteredFoldersOnly) {
  Data("Resources/A.Thing", Item(1));
  Mount();
  Things().Setup(nullptr, "Elsewhere", 0);
  EXPECT_EQ(Things().GetCount(), 0u);
  CVirtualArrayRegistry::GetInstance().EnumerateAll();  // registered with "Resources"
  EXPECT_TRUE(Things().IsPending());
  EXPECT_EQ(Names(Things()), std::vector<std::string>{"A"});
}

}  // namespace
