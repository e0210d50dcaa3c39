/*
 * Checks lists that pair names with a number, through a 32-bit, a float and a 64-bit kind. Items
 * are appended, then found by name or by value. Results are indexes into the list, so removals and
 * swaps show up as changed answers. A failed search gives -1, while access past the end is
 * harmless. The cases build on each other: later expectations in a test depend on the order in
 * which items were added.
 */
#include "foundation/lists/name_value_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the names in index order so that a whole list can be compared at once. The loop stays
// below the count because GetItemName gives null past the end, and a std::string must not be built
// from null.
template <class List>
std::vector<std::string> Names(const List& list) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < list.GetCount(); ++i) out.push_back(list.GetItemName(i));
  return out;
}

TEST(NameValueList, AddFindByNameAndByValue) {
  CNameValueList list;
  EXPECT_EQ(list.FindValue(0), -1);
  EXPECT_EQ(list.VirtualArray_Find("x"), -1);
  EXPECT_EQ(list.Add("Unlimited", -1), 0);
  EXPECT_EQ(list.AddString(CString("Center"), 5), 1);
  EXPECT_EQ(list.Add("Middle", 5), 2);
  EXPECT_EQ(list.AddItem("Plain"), 3);
  EXPECT_EQ(list.AddNewItem(CString("Other")), 4);

  EXPECT_EQ(list.FindValue(5), 1);  // the first of equal values
  EXPECT_EQ(list.FindValue(-1), 0);
  EXPECT_EQ(list.FindValue(0), 3);  // added items have value 0
  EXPECT_EQ(list.FindValue(6), -1);
  EXPECT_EQ(list.GetValue(2), 5);
  EXPECT_EQ(list.GetValue(99), 0);

  EXPECT_EQ(list.VirtualArray_Find("unlimited"), 0);
  EXPECT_EQ(list.FindIndex(CString("CENTER")), 1);
  // The hint is an index to try for the name; a useless one, as in the next call, must not stop
  // the ordinary search.
  EXPECT_EQ(list.FindIndex(CString("Middle"), 2), 2);
  EXPECT_EQ(list.FindIndex(CString("Middle"), 40), 2);  // a hint past the end
  EXPECT_EQ(list.VirtualArray_Find("Folder/plain"), 3);

  // New entries: empty description, enabled.
  EXPECT_TRUE(list.GetItemDescription(1).IsEmpty());
  EXPECT_TRUE(list.IsItemEnabled(1));
  list.SetItemDescription(1, CString("the middle"));
  list.SetItemEnabled(1, false);
  EXPECT_EQ(list.GetItemDescription(1).CompareText("the middle"), 0);
  EXPECT_FALSE(list.IsItemEnabled(1));
  EXPECT_EQ(list.GetEntry(1)->value, 5);
  EXPECT_EQ(list.GetEntry(5), nullptr);

  // Past the end: null, empty, ignored.
  CString out("x");
  EXPECT_EQ(list.GetItemName(5), nullptr);
  EXPECT_TRUE(list.GetItemNameString(out, 5).IsEmpty());
  EXPECT_TRUE(list.GetItemDescription(5).IsEmpty());
  EXPECT_FALSE(list.IsItemEnabled(5));
  list.SetItemDescription(5, CString("x"));
  list.RemoveItem(5);
  // One valid index is not enough: a swap with either index past the end changes nothing.
  list.SwapItems(0, 5);
  EXPECT_EQ(list.GetCount(), 5u);
}

TEST(NameValueList, RemoveSwapAndClearKeepOrder) {
  CNameValueList list;
  list.Add("a", 1);
  list.Add("b", 2);
  list.Add("c", 3);
  list.RemoveItem(1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(list.GetValue(1), 3);
  list.Add("d", 4);
  list.SwapItems(0, 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"d", "c", "a"}));
  // The value moves with its name: "a" went from index 0 to 2, and its value 1 is now found there.
  EXPECT_EQ(list.FindValue(1), 2);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.Add("e", 5), 0);
  for (int i = 0; i < 40; ++i) list.Add(std::to_string(i).c_str(), i);  // grows past several capacities
  // "e" holds index 0, so the number n sits at index n + 1, and "39" at 40.
  EXPECT_EQ(list.VirtualArray_Find("39"), 40);
}

TEST(NameValueList, FloatAndInt64ValuesCompareExactly) {
  CFloatNameValueList floats;
  floats.Add("third", 1.0f / 3.0f);
  floats.Add("half", 0.5f);
  floats.Add("also half", 0.5f);
  EXPECT_EQ(floats.FindValue(0.5f), 1);
  // There is no tolerance: 0.3333 is close to the stored third but a different float.
  EXPECT_EQ(floats.FindValue(0.3333f), -1);
  EXPECT_EQ(floats.FindValue(1.0f / 3.0f), 0);
  EXPECT_FLOAT_EQ(floats.GetValue(1), 0.5f);

  CInt64NameValueList wide;
  wide.Add("low", 5);
  wide.Add("high", (int64_t{5} << 32) | 5);  // same low word, different high word
  EXPECT_EQ(wide.FindValue((int64_t{5} << 32) | 5), 1);
  EXPECT_EQ(wide.FindValue(5), 0);
  // The low word here is 0, so neither entry matches; comparing high words alone would wrongly
  // find index 1.
  EXPECT_EQ(wide.FindValue(int64_t{5} << 32), -1);
  EXPECT_EQ(wide.VirtualArray_Find("HIGH"), 1);
}

}  // namespace
