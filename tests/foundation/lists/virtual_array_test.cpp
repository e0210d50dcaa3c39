#include "foundation/lists/virtual_array.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "foundation/system/profiler.h"
#include "tests/support/name_list.h"

namespace {

// A list over a vector of names, with a settable list name and folder.
class NamesList : public testsupport::NameList {
 public:
  explicit NamesList(std::vector<std::string> names = {}, bool sorted = false)
      : NameList(std::move(names), {}, nullptr, sorted) {}
};

// Records which indexes a binary search probes.
class ProbedList : public NamesList {
 public:
  using NamesList::NamesList;
  const char* GetItemName(uint32_t i) const override {
    probes.push_back(static_cast<int>(i));
    return NamesList::GetItemName(i);
  }
  mutable std::vector<int> probes;
};

// Takes every id waiting for reuse, so the next ids come from the counter.
std::vector<std::unique_ptr<NamesList>> DrainFreeIds() {
  std::vector<std::unique_ptr<NamesList>> holders;
  while (CVirtualArray::GetFreeIdCount() != 0) {
    holders.push_back(std::make_unique<NamesList>());
    holders.back()->GetUniqueID();
  }
  return holders;
}

TEST(VirtualArrayIds, HandedOutOnDemandReusedAndShrunkBack) {
  auto held = DrainFreeIds();
  // Other lists (static ones) may hold ids already: work from the counter.
  const int32_t base = static_cast<int32_t>(CVirtualArray::GetIdCounter());
  auto a = std::make_unique<NamesList>();
  auto b = std::make_unique<NamesList>();
  auto c = std::make_unique<NamesList>();
  auto never = std::make_unique<NamesList>();
  EXPECT_EQ(a->GetUniqueID(), base);
  EXPECT_EQ(b->GetUniqueID(), base + 1);
  EXPECT_EQ(c->GetUniqueID(), base + 2);
  EXPECT_EQ(b->GetUniqueID(), base + 1);  // kept
  EXPECT_EQ(CVirtualArray::GetIdCounter(), static_cast<uint32_t>(base + 3));
  never.reset();  // a list that never asked returns nothing
  EXPECT_EQ(CVirtualArray::GetIdCounter(), static_cast<uint32_t>(base + 3));

  c.reset();  // the newest id: the counter shrinks back
  EXPECT_EQ(CVirtualArray::GetIdCounter(), static_cast<uint32_t>(base + 2));
  EXPECT_EQ(CVirtualArray::GetFreeIdCount(), 0u);

  a.reset();  // an older id waits for reuse
  EXPECT_EQ(CVirtualArray::GetIdCounter(), static_cast<uint32_t>(base + 2));
  EXPECT_EQ(CVirtualArray::GetFreeIdCount(), 1u);
  NamesList d;
  EXPECT_EQ(d.GetUniqueID(), base);
  EXPECT_EQ(CVirtualArray::GetFreeIdCount(), 0u);
  NamesList e;
  EXPECT_EQ(e.GetUniqueID(), base + 2);

  {
    NamesList f, g;
    EXPECT_EQ(f.GetUniqueID(), base + 3);
    EXPECT_EQ(g.GetUniqueID(), base + 4);
    b.reset();  // base + 1 waits
  }
  // g was the newest and shrank the counter; then f was, and did the same.
  EXPECT_EQ(CVirtualArray::GetIdCounter(), static_cast<uint32_t>(base + 3));
  EXPECT_EQ(CVirtualArray::GetFreeIdCount(), 1u);
}

TEST(VirtualArrayIds, FreedIdsComeBackLastInFirstOut) {
  auto held = DrainFreeIds();
  const int32_t base = static_cast<int32_t>(CVirtualArray::GetIdCounter());
  auto l0 = std::make_unique<NamesList>();
  auto l1 = std::make_unique<NamesList>();
  NamesList l2;
  l0->GetUniqueID();
  l1->GetUniqueID();
  l2.GetUniqueID();
  l0.reset();
  l1.reset();
  NamesList x, y, z;
  EXPECT_EQ(x.GetUniqueID(), base + 1);
  EXPECT_EQ(y.GetUniqueID(), base);
  EXPECT_EQ(z.GetUniqueID(), base + 3);
}

TEST(VirtualArrayFind, LinearFirstMatchHintAndLastComponent) {
  NamesList list({"Alpha", "Sounds/Boom.wav", "beta", "BETA", "Other/boom.WAV", "Gamma"});
  struct Case {
    const char* name;
    int32_t hint;
    int32_t expected;
  };
  const Case cases[] = {
      {"alpha", -1, 0},
      {"Beta", -1, 2},                 // first match wins
      {"Beta", 3, 3},                  // unless the hint has the name
      {"Beta", 0, 2},                  // a hint without the name is passed over
      {"Beta", 6, 2},                  // a hint past the end counts as none
      {"Beta", -7, 2},
      {"boom.wav", -1, 1},             // last component, lower index wins
      {"Music/BOOM.wav", -1, 1},       // a folder on the name's side
      {"C:\\x\\gamma", -1, 5},         // backslash separates too
      {"Sounds/Boom.wav", 4, 1},       // the whole name before the fallback
      {"delta", -1, -1},
      {"", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.FindIndex(CString(c.name), c.hint), c.expected) << c.name << " hint " << c.hint;
    EXPECT_EQ(list.VirtualArray_Find(c.name, c.hint), c.expected) << c.name << " hint " << c.hint;
  }
  // An item named by a folder path is found by its last component and the
  // reverse: the item without a folder, the name with one.
  NamesList plain({"one", "boom.wav"});
  EXPECT_EQ(plain.VirtualArray_Find("Sounds/Boom.wav"), 1);
  EXPECT_EQ(plain.FindByFileName("a\\b/ONE"), 0);
}

TEST(VirtualArrayFind, EmptyListFindsNothing) {
  NamesList empty;
  EXPECT_EQ(empty.FindIndex(CString("a")), -1);
  EXPECT_EQ(empty.VirtualArray_Find("a", 0), -1);
  empty.SetSorted(true);
  EXPECT_EQ(empty.FindIndex(CString("a"), 3), -1);
  EXPECT_EQ(empty.VirtualArray_Find("!a"), -1);
  EXPECT_EQ(empty.BinaryFind("a", 0), -1);
}

TEST(VirtualArrayFind, BinarySearchOfSortedList) {
  const std::vector<std::string> names = {"!first", "Apple", "banana", "Cherry", "date", "Elder", "fig"};
  ProbedList list(names, true);
  for (size_t i = 0; i < names.size(); ++i) {
    std::string upper = names[i];
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(list.VirtualArray_Find(upper.c_str()), static_cast<int32_t>(i)) << upper;
    EXPECT_EQ(list.FindIndex(CString(upper.c_str())), static_cast<int32_t>(i)) << upper;
  }
  // No hint: the middle first; a hint: the hint first.
  list.probes.clear();
  EXPECT_EQ(list.BinaryFind("fig"), 6);
  ASSERT_FALSE(list.probes.empty());
  EXPECT_EQ(list.probes.front(), 3);
  list.probes.clear();
  EXPECT_EQ(list.BinaryFind(CString("date"), 4), 4);
  EXPECT_EQ(list.probes, std::vector<int>{4});

  // A name starting with "!" is probed at the front whatever the hint.
  list.probes.clear();
  EXPECT_EQ(list.BinaryFind("!FIRST", 5), 0);
  EXPECT_EQ(list.probes, std::vector<int>{0});
  list.probes.clear();
  EXPECT_EQ(list.BinaryFind(CString("!first")), 0);
  EXPECT_EQ(list.probes, std::vector<int>{0});

  // A hint outside the list is taken as none, never read.
  for (int32_t hint : {7, 100, -2, -100000}) {
    list.probes.clear();
    EXPECT_EQ(list.BinaryFind("Cherry", hint), 3) << hint;
    EXPECT_EQ(list.BinaryFind(CString("apple"), hint), 1) << hint;
    for (int p : list.probes) EXPECT_LT(static_cast<uint32_t>(p), names.size()) << hint;
  }
  EXPECT_EQ(list.VirtualArray_Find("Apple", 99), 1);

  // Missing names: -1 from the binary search; the sorted find then falls
  // back to the last path component.
  EXPECT_EQ(list.BinaryFind("zebra"), -1);
  EXPECT_EQ(list.BinaryFind("aardvark"), -1);
  EXPECT_EQ(list.VirtualArray_Find("Fruit/Banana"), 2);
  EXPECT_EQ(list.FindIndex(CString("Fruit\\ELDER")), 5);
  EXPECT_EQ(list.FindIndex(CString("Fruit/kiwi")), -1);
}

TEST(VirtualArrayDefaults, BaseAnswers) {
  NamesList list({"a"});
  CString out("x");
  EXPECT_TRUE(list.GetListName(out).IsEmpty());
  EXPECT_EQ(list.GetFolder(), nullptr);
  EXPECT_TRUE(list.GetItemDescription(0).IsEmpty());
  EXPECT_EQ(list.GetItemDisplayName(out, 0).CompareText("a"), 0);
  EXPECT_FALSE(list.HoldsObjects());
  EXPECT_EQ(list.GetObjectAt(0), nullptr);
  EXPECT_EQ(list.AddItem("b"), -1);
  EXPECT_EQ(list.AddNewItem(CString("b")), -1);
  EXPECT_TRUE(list.IsItemEnabled(0));
  EXPECT_STREQ(list.GetItemCommandName(), "");
  EXPECT_FALSE(list.IsSorted());
}

TEST(CurrentReferrerName, StartsAsTheProgram) {
  EXPECT_EQ(CurrentReferrerName().CompareText("Program.EXE"), 0);
}

const StaticTableRow kTable[] = {
    {10, "Left", "West"},
    {20, "Right", nullptr},
    {30, "Up", "North"},
    {40, "Folder/Down", "South"},
    {0, nullptr, "Ignored"},
    {50, "AfterEnd", nullptr},
};

TEST(StaticTableArray, FindsByNameAlternativeAndLastComponent) {
  CStaticTableArray table(kTable);
  EXPECT_EQ(table.GetCount(), 4u);
  EXPECT_STREQ(table.GetItemName(3), "Folder/Down");
  EXPECT_EQ(table.GetItemName(4), nullptr);
  EXPECT_EQ(table.GetValue(2), 30);
  CString out;
  EXPECT_TRUE(table.GetItemNameString(out, 9).IsEmpty());
  struct Case {
    const char* name;
    int32_t hint;
    int32_t expected;
  };
  const Case cases[] = {
      {"right", -1, 1},   {"NORTH", -1, 2},   {"west", -1, 0},     {"down", -1, 3},
      {"Up", 2, 2},       {"Up", 0, 2},       {"Up", 12, 2},       {"Ignored", -1, -1},
      {"AfterEnd", -1, -1}, {"x/South", -1, -1}, {"", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.VirtualArray_Find(c.name, c.hint), c.expected) << c.name;
    EXPECT_EQ(table.FindIndex(CString(c.name), c.hint), c.expected) << c.name;
  }
  EXPECT_EQ(table.FindIndex(CString(u"north")), 2);  // 16-bit text of 8-bit characters
  EXPECT_EQ(table.FindIndex(CString(u"\u0416")), -1);
}

}  // namespace
