// Usage records, the list registry, the observers of list broadcasts and the
// alias table of loadable lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/fatal_capture.h"
#include "foundation/messages/message_stream.h"
#include "foundation/lists/virtual_array_observer.h"
#include "objects/catalogs/item_usage.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/object.h"
#include "objects/objects_context.h"

namespace {

// A loadable list over plain names: "loaded" items are flags, Setup is
// recorded, and the pending state is set by the test.
class FakeList : public CVirtualArrayList {
 public:
  explicit FakeList(std::vector<std::string> names) { SetNames(std::move(names)); }

  // Sizes the three parallel vectors to the names, so one index is valid in all four. Earlier
  // usage records, loaded flags and object pointers are dropped, while the unload and setup logs
  // and the list's aliases are not touched here.
  void SetNames(std::vector<std::string> names) {
    m_Names = std::move(names);
    m_Usage.assign(m_Names.size(), CItemUsage());
    m_Loaded.assign(m_Names.size(), false);
    m_Objects.assign(m_Names.size(), nullptr);
  }

  const char* GetItemName(uint32_t i) const override { return i < m_Names.size() ? m_Names[i].c_str() : nullptr; }
  CString& GetItemNameString(CString& out, uint32_t i) const override {
    out.AssignText(GetItemName(i));
    return out;
  }
  // Counts its own calls, which is why the counter is mutable: a test can then prove that an
  // operation never asked a list for its size.
  uint32_t GetCount() const override {
    ++m_CountCalls;
    return static_cast<uint32_t>(m_Names.size());
  }
  // Unlike GetItemName, this and the accessors below do no range check, so the index must be less
  // than the number of names.
  bool IsItemLoaded(uint32_t i) const override { return m_Loaded[i]; }
  CItemUsage& GetItemUsage(uint32_t i) override { return m_Usage[i]; }
  CObject* GetItemObject(uint32_t i) override { return m_Objects[i]; }
  void UnloadItem(uint32_t i) override {
    m_Loaded[i] = false;
    m_Unloaded.push_back(m_Names[i]);
  }
  // Empty slots are skipped, so a null object yields -1 instead of matching the first unused slot.
  // If an object sits in several slots, the lowest index wins.
  int32_t IndexOfObject(const CObject* object) override {
    for (size_t i = 0; i < m_Objects.size(); ++i)
      if (m_Objects[i] && m_Objects[i] == object) return static_cast<int32_t>(i);
    return -1;
  }
  // Makes up a name from the item, such as "file of P1", so a test can tell which list and item
  // answered. On failure the output string is left as it was.
  bool GetObjectFileName(CObject* object, CString& out) override {
    const int32_t i = IndexOfObject(object);
    if (i < 0) return false;
    out.AssignText(("file of " + m_Names[i]).c_str());
    return true;
  }
  bool IsEnumerated() const override { return !m_Pending; }
  // Joins the three arguments with bars and writes a null list name as "(null)", so a single
  // string comparison checks a whole call. Nothing is enumerated and the names stay as they are.
  void Setup(const char* listName, const char* folderSpec, int32_t flags) override {
    m_Setups.push_back(std::string(listName ? listName : "(null)") + "|" + folderSpec + "|" + std::to_string(flags));
  }

  std::vector<std::string> m_Names;
  std::vector<CItemUsage> m_Usage;
  std::vector<bool> m_Loaded;
  std::vector<CObject*> m_Objects;
  std::vector<std::string> m_Unloaded;
  std::vector<std::string> m_Setups;
  bool m_Pending = false;
  mutable int m_CountCalls = 0;
};

// ---- CItemUsage -------------------------------------------------------------

TEST(ItemUsage, CountsUsesLoadsAndUnloads) {
  CItemUsage usage;
  usage.OnLoaded();
  usage.Touch();
  usage.Touch();
  EXPECT_EQ(usage.m_UsesSinceLoad, 2u);
  EXPECT_EQ(usage.m_TotalUses, 2u);
  // A second load restarts the per-load count at 0 but keeps the running total at 2.
  usage.OnLoaded();
  EXPECT_EQ(usage.m_UsesSinceLoad, 0u);
  EXPECT_EQ(usage.m_TotalUses, 2u);
  EXPECT_EQ(usage.m_Loads, 2u);

  // All three flags are set first, so the sum of 0 below shows that unloading clears each of them.
  usage.m_Mark = usage.m_Locked = usage.m_LockApplied = 1;
  usage.OnUnloaded();
  EXPECT_EQ(usage.m_Mark + usage.m_Locked + usage.m_LockApplied, 0);
  EXPECT_EQ(usage.m_Unloads, 1u);
}

// ---- Observers ----------------------------------------------------------------

class RecordingObserver : public CVirtualArrayObserver {
 public:
  // The tests make no separate registration call: a constructed observer receives broadcasts until
  // it is destroyed. The log is borrowed and must outlive the observer.
  RecordingObserver(std::vector<std::string>* log, std::string name, bool answer)
      : m_Log(log), m_Name(std::move(name)), m_Answer(answer) {}
  bool ReceiveMessage(CMessage& message) override {
    m_Log->push_back(m_Name);
    m_LastType = message.m_Type;
    // The type has to be compared before the cast, because every broadcast arrives here and
    // static_cast checks nothing at run time.
    if (message.m_Type == CItemAddedToVirtualArrayMessage::TypeId()) {
      auto& added = static_cast<CItemAddedToVirtualArrayMessage&>(message);
      m_LastList = added.m_List;
      m_LastIndex = added.m_Index;
    }
    return m_Answer;
  }
  std::vector<std::string>* m_Log;
  std::string m_Name;
  bool m_Answer;
  int32_t m_LastType = -1;
  CVirtualArray* m_LastList = nullptr;
  int32_t m_LastIndex = -1;
};

TEST(VirtualArrayObservers, EveryObserverReceivesInOrderAndTheAnswersAreOred) {
  CMessage message("Observer Test Message");
  // The observer list is shared state, so the order checks below hold only if nothing is in it at
  // the start. With no observers the combined answer is false.
  ASSERT_TRUE(GetVirtualArrayObservers().empty());
  EXPECT_FALSE(NotifyVirtualArrayObservers(message));

  std::vector<std::string> log;
  {
    // The first observer answers true and the later two false. All three still appear in the log,
    // so a true answer does not end the broadcast, and the result stays true.
    RecordingObserver first(&log, "first", true);
    auto second = std::make_unique<RecordingObserver>(&log, "second", false);
    auto third = std::make_unique<RecordingObserver>(&log, "third", false);
    EXPECT_TRUE(NotifyVirtualArrayObservers(message));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));

    // Removing one in the middle keeps the others in order.
    log.clear();
    second.reset();
    // Created after the removal to show that a newcomer goes to the end and does not take the
    // place "second" had.
    RecordingObserver fourth(&log, "fourth", false);
    EXPECT_TRUE(NotifyVirtualArrayObservers(message));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "fourth"}));
  }
  EXPECT_TRUE(GetVirtualArrayObservers().empty());
}

TEST(VirtualArrayObservers, ItemAddedCarriesTheListAndIndexAndClearsStreamDictionaries) {
  FakeList list({"A", "B"});
  std::vector<std::string> log;
  RecordingObserver observer(&log, "observer", false);

  CMessageStream stream;
  stream.ResetDictionaries();  // makes both maps, which observe from now on
  stream.WriteItemIndex(1, list);
  // The write has to have entered the list in the map; otherwise finding nothing after the
  // broadcast would prove nothing.
  ASSERT_NE(stream.GetWriteMap()->Find(list), nullptr);

  // The list has only two items, so 7 is no valid index here; the message carries the number just
  // as it was passed. The observer itself answers false, so the true result comes from elsewhere.
  EXPECT_TRUE(list.NotifyItemAdded(7));  // the maps take the message
  EXPECT_EQ(observer.m_LastType, CItemAddedToVirtualArrayMessage::TypeId());
  EXPECT_EQ(observer.m_LastList, &list);
  EXPECT_EQ(observer.m_LastIndex, 7);
  EXPECT_EQ(stream.GetWriteMap()->Find(list), nullptr);

  // Other messages leave the dictionaries alone.
  stream.WriteItemIndex(1, list);
  CMessage other("Some Other Message");
  // The list was written again just above, so there is an entry to lose. False also shows that the
  // maps do not claim a message of another type.
  EXPECT_FALSE(NotifyVirtualArrayObservers(other));
  EXPECT_NE(stream.GetWriteMap()->Find(list), nullptr);
}

TEST(VirtualArrayObservers, TypeIdIsInternedUnderItsName) {
  EXPECT_EQ(CItemAddedToVirtualArrayMessage::TypeId(), MessageTypeFromName("CItemAddedToVirtualArrayMessage"));
}

// ---- Registry ----------------------------------------------------------------------
// Each test has a registry of its own (its objects context); the lists it
// enters are the test's.

struct RegistryLists {
  FakeList pending{{"P0", "P1"}};
  FakeList loaded{{"L0", "L1", "L2"}};
  FakeList setupOnly{{"S0"}};
  // The entry numbers returned by Register, kept so that tests can compare them with what lookups
  // give back.
  int32_t pendingEntry;
  int32_t loadedEntry;
  int32_t setupEntry;

  // The registry is given the addresses of the members, so a RegistryLists must stay where it was
  // built. The order of the calls matters too: lookups by object ask the pending list before the
  // loaded one.
  RegistryLists() {
    CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
    pendingEntry = registry.Register("Pending List", "Resources", &pending, nullptr, 0);
    loadedEntry = registry.Register("Loaded List", "Resources|Fonts", &loaded, nullptr, 0);
    // The empty folder is what keeps this list out of EnumerateAll.
    setupEntry = registry.Register("Setup List", "", &setupOnly, nullptr, 0);
  }
};

TEST(VirtualArrayRegistry, EntriesAreFoundByListAndByName) {
  RegistryLists lists;
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  EXPECT_EQ(registry.IndexOf(&lists.loaded), lists.loadedEntry);
  ASSERT_NE(registry.FindEntry(&lists.loaded), nullptr);
  EXPECT_STREQ(registry.FindEntry(&lists.loaded)->folder.GetText(), "Resources|Fonts");
  // Entered as "Loaded List" and found in lower case, so list names are compared without regard to
  // case.
  EXPECT_EQ(registry.VirtualArray_Find("loaded list"), lists.loadedEntry);
  FakeList stranger({"X"});
  EXPECT_EQ(registry.IndexOf(&stranger), -1);
  EXPECT_EQ(registry.FindEntry(&stranger), nullptr);
}

// A list set up again keeps its one entry and takes the new parameters.
TEST(VirtualArrayRegistry, RegisteringAListAgainKeepsOneEntry) {
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  FakeList twice({"T0"});
  const uint32_t before = registry.GetCount();
  const int32_t first = registry.Register("Twice", "Resources", &twice, nullptr, 0);
  // The address of the list identifies an entry, not its name. A new name and folder therefore
  // overwrite the old ones, and the index already handed out stays valid.
  const int32_t second = registry.Register("Twice Again", "Interface", &twice, nullptr, 0);
  EXPECT_EQ(second, first);
  EXPECT_EQ(registry.GetCount(), before + 1);
  EXPECT_STREQ(registry.FindEntry(&twice)->listName.GetText(), "Twice Again");
  EXPECT_STREQ(registry.FindEntry(&twice)->folder.GetText(), "Interface");
}

// A list that goes before the registry leaves it, so nothing finds, sets up
// or unloads it again; a registry that goes before its lists (a context
// dropped over them) is forgotten by them, and they go later without it.
TEST(VirtualArrayRegistry, ALostListLeavesTheRegistryAndALostRegistryItsLists) {
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  const uint32_t before = registry.GetCount();
  FakeList kept({"K0"});
  registry.Register("Kept", "Resources", &kept, nullptr, 0);
  {
    FakeList gone({"G0"});
    registry.Register("Gone", "Resources", &gone, nullptr, 0);
    registry.Register("Gone Again", "Interface", &gone, nullptr, 0);
    // Three registrations but two lists, so the count grows by 2.
    ASSERT_EQ(registry.GetCount(), before + 2);
  }
  EXPECT_EQ(registry.GetCount(), before + 1);
  EXPECT_EQ(registry.VirtualArray_Find("Gone Again"), -1);
  // The entry that was first in stays at its index when a later one is removed.
  EXPECT_EQ(registry.IndexOf(&kept), static_cast<int32_t>(before));
  // Would call Setup on the destroyed list if its entry were still there. The single record in the
  // kept list also shows that Register itself does not call Setup.
  registry.EnumerateAll();
  EXPECT_EQ(kept.m_Setups, std::vector<std::string>{"(null)|Resources|0"});

  FakeList outlasting({"O0"});
  {
    // While this context lives, GetInstance returns its own empty registry, so the list gets index
    // 0 there. The reference taken at the top still means the outer registry.
    CObjectsContext inner;
    CVirtualArrayRegistry::GetInstance().Register("Outlasting", "", &outlasting, nullptr, 0);
    EXPECT_EQ(CVirtualArrayRegistry::GetInstance().IndexOf(&outlasting), 0);
  }
  // The inner registry is gone; the list, dropped at the end of the test,
  // must not reach into it (the sanitizer would say so).
  EXPECT_EQ(registry.IndexOf(&outlasting), -1);
}

TEST(VirtualArrayRegistry, FindItemAndObjectFileAskTheListsInRegistrationOrder) {
  RegistryLists lists;
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  CObject shared;
  CObject lone;
  // The same object is put in two lists on purpose. The pending list was registered first, so the
  // answer must be its item 1 and not item 2 of the loaded list.
  lists.pending.m_Objects[1] = &shared;
  lists.loaded.m_Objects[2] = &shared;
  lists.loaded.m_Objects[0] = &lone;

  int32_t list = -1, item = -1;
  EXPECT_TRUE(registry.FindItem(&shared, &list, &item));
  EXPECT_EQ(list, lists.pendingEntry);
  EXPECT_EQ(item, 1);
  EXPECT_TRUE(registry.FindItem(&lone, &list, &item));
  EXPECT_EQ(list, lists.loadedEntry);
  EXPECT_EQ(item, 0);

  CString file;
  EXPECT_TRUE(registry.FindObjectFile(&shared, file));
  EXPECT_STREQ(file.GetText(), "file of P1");
  CObject nobody;
  EXPECT_FALSE(registry.FindItem(&nobody, &list, &item));
  EXPECT_FALSE(registry.FindObjectFile(&nobody, file));

  // Locals are destroyed in reverse order, so the objects go before the lists. Clearing the slots
  // keeps the lists from holding pointers to dead objects while they are torn down.
  lists.pending.m_Objects[1] = lists.loaded.m_Objects[2] = lists.loaded.m_Objects[0] = nullptr;
}

TEST(VirtualArrayRegistry, EnumerateAllRearmsOnlyListsEnteredWithAFolder) {
  RegistryLists lists;
  // Emptied first, so that whatever is recorded afterwards comes from EnumerateAll alone.
  lists.pending.m_Setups.clear();
  lists.loaded.m_Setups.clear();
  lists.setupOnly.m_Setups.clear();
  CVirtualArrayRegistry::GetInstance().EnumerateAll();
  EXPECT_EQ(lists.pending.m_Setups, std::vector<std::string>{"(null)|Resources|0"});
  // The middle bar belongs to the folder text "Resources|Fonts", which is passed on whole in one
  // Setup call and not split into two.
  EXPECT_EQ(lists.loaded.m_Setups, std::vector<std::string>{"(null)|Resources|Fonts|0"});
  EXPECT_TRUE(lists.setupOnly.m_Setups.empty());
}

TEST(VirtualArrayRegistry, DisposeAllUnloadsLoadedItemsOfEnumeratedListsOnly) {
  RegistryLists lists;
  // Makes IsEnumerated return false. Both items are flagged as loaded, so only the pending state
  // can be the reason they are left alone.
  lists.pending.m_Pending = true;
  lists.pending.m_Loaded = {true, true};
  lists.loaded.m_Loaded = {true, false, true};
  // Reset right before the call, so that only requests made by DisposeAll are counted.
  lists.pending.m_CountCalls = 0;
  CVirtualArrayRegistry::GetInstance().DisposeAll();
  EXPECT_TRUE(lists.pending.m_Unloaded.empty());
  EXPECT_EQ(lists.pending.m_CountCalls, 0);  // not enumerated for it
  // L1 was not loaded and gets no unload call; the others are unloaded in index order.
  EXPECT_EQ(lists.loaded.m_Unloaded, (std::vector<std::string>{"L0", "L2"}));
  lists.pending.m_Pending = false;
  lists.pending.m_Loaded = {false, false};
  lists.loaded.m_Unloaded.clear();
}

TEST(VirtualArrayRegistry, ClearAllLocksClearsLockFlagsButNotMarks) {
  RegistryLists lists;
  // The reference stays valid through the test because only SetNames resizes the usage vector.
  CItemUsage& usage = lists.loaded.GetItemUsage(1);
  usage.m_Locked = usage.m_LockApplied = 1;
  lists.loaded.SetItemMark(1, true);
  CVirtualArrayRegistry::GetInstance().ClearAllLocks();
  EXPECT_FALSE(lists.loaded.IsItemLocked(1));
  EXPECT_EQ(usage.m_LockApplied, 0);
  // Marks survive here, in contrast to OnUnloaded, which clears the mark together with both lock
  // flags.
  EXPECT_TRUE(lists.loaded.GetItemMark(1));
  lists.loaded.SetItemMark(1, false);
}

// ---- Aliases -------------------------------------------------------------------------

TEST(VirtualArrayListAliases, OnlyTheTextFindConsultsAliasesAfterTheNames) {
  FakeList list({"!None", "Bricks/Accelerator", "Decelerator", "No Power-Up"});
  list.AddAlias("No Power-Up", "!None");  // also an item name: the item wins
  list.AddAlias("Accelerator", "Decelerator");  // the last-component match wins
  // The target is matched without regard to case, so "!none" means item 0.
  list.AddAlias("Nothing", "!none");
  list.AddAlias("Nothing", "Decelerator");  // the first alias of a name wins
  list.AddAlias("Slow", "Decelerator");

  struct Case {
    const char* name;
    int32_t textFind;
    int32_t stringFind;
  };
  // Each row gives the name, the result of the text find and that of the string find. "NOTHING"
  // matches no item, so the text find goes on to the aliases and takes the first one, item 0,
  // while the string find gives -1. "Accelerator" gives 1 in both, since the last component of
  // "Bricks/Accelerator" matches before the alias to item 2 is considered.
  const Case cases[] = {
      {"No Power-Up", 3, 3}, {"Accelerator", 1, 1}, {"NOTHING", 0, -1}, {"slow", 2, -1}, {"Fast", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.VirtualArray_Find(c.name), c.textFind) << c.name;
    // Wrapping the name in a CString selects the lookup that ignores aliases.
    EXPECT_EQ(list.FindIndex(CString(c.name)), c.stringFind) << c.name;
  }
  // FindOrFail accepts aliases as well: "Slow" is no item name, yet it leads to Decelerator at
  // index 2.
  EXPECT_EQ(list.FindOrFail("Slow"), 2);
}

TEST(VirtualArrayListAliases, AnAliasFollowsItsItemWhenTheListChanges) {
  FakeList list({"Alpha", "Beta", "Programmer/Gamma"});
  list.AddAlias("G", "Gamma");  // found by its last component
  list.AddAlias("B", "Beta");
  // Gamma moves from index 2 to 4 and Beta from 1 to 2. An index remembered from AddAlias would
  // now give Beta for "G" and Alpha for "B".
  list.SetNames({"Aardvark", "Alpha", "Beta", "Delta", "Programmer/Gamma"});
  EXPECT_EQ(list.VirtualArray_Find("G"), 4);
  EXPECT_EQ(list.VirtualArray_Find("B"), 2);
  list.SetNames({"Alpha", "Delta"});
  EXPECT_EQ(list.VirtualArray_Find("B"), -1);  // the item is gone
}

TEST(VirtualArrayListAliases, AnAliasOfAMissingItemIsFatal) {
  FakeList list({"Alpha"});
  // The target is checked when the alias is added, not at the first lookup, so the fatal exit
  // comes from AddAlias itself.
  testsupport::FatalReport report = testsupport::CaptureFatal([&] { list.AddAlias("X", "Omega"); });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, -1);
  EXPECT_NE(report.text.find("\"Omega\""), std::string::npos);
  // The alias must not be entered before its target has been found, or a failed call would leave
  // one behind.
  EXPECT_EQ(list.GetAliasCount(), 0u);
}

}  // namespace
