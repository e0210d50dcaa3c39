/*
 * Checks how CStringArray grows, shares text with the strings added to it, and gives up its
 * storage. Items are CString objects sharing one text block until one of them is changed, so the
 * tests compare text addresses as well as contents. The last test also covers the static functions
 * that make and destroy runs of strings, which must be paired with matching flags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory/arrays.h"

namespace {

TEST(StringArray, GrowsByTheSharedRuleAndKeepsEveryString) {
  CStringArray a;
  std::vector<CString> originals;
  std::vector<uint32_t> capacities;
  for (int i = 0; i < 40; ++i) {
    CString s;
    s.Format("item %d", i);
    originals.push_back(s);
    uint32_t capacity = a.GetCapacity();
    EXPECT_EQ(a.Add(s), static_cast<uint32_t>(i));
    if (a.GetCapacity() != capacity) capacities.push_back(a.GetCapacity());
  }
  const std::vector<uint32_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 19, 22, 26, 31, 37, 44};
  EXPECT_EQ(capacities, expected);
  ASSERT_EQ(a.GetCount(), 40u);
  for (uint32_t i = 0; i < a.GetCount(); ++i) {
    // EXPECT_EQ on two char pointers compares addresses, not characters, so this holds just when
    // both strings use one block.
    EXPECT_EQ(a[i].GetText(), originals[i].GetText()) << "slot " << i << " shares the added block";
    EXPECT_EQ(std::string(a[i].GetText()), "item " + std::to_string(i));
  }
  // Slots beyond the count hold constructed empty strings.
  for (uint32_t i = a.GetCount(); i < a.GetCapacity(); ++i) EXPECT_TRUE(a.GetData()[i].IsEmpty());
}

TEST(StringArray, OwnsItsCopiesApartFromTheOriginals) {
  CString original("shared");
  {
    CStringArray a;
    a.Add(original);
    a.Add(original);
    original.AppendText(" then changed");  // copy-on-write: the array keeps its text
    EXPECT_STREQ(a[0].GetText(), "shared");
    a[1].AppendText("!");
    EXPECT_STREQ(a[0].GetText(), "shared");
    EXPECT_STREQ(a[1].GetText(), "shared!");

    // Adding an item of the array itself while the storage moves.
    CStringArray b;
    b.Add(CString("self"));
    ASSERT_EQ(b.GetCapacity(), 1u);
    // The argument refers to a slot of the storage being replaced: capacity goes 1 to 2 here and 2
    // to 3 on the next call, so Add must not read it after the old slots are gone.
    b.Add(b[0]);
    b.Add(b[1]);
    EXPECT_STREQ(b[2].GetText(), "self");
  }
  EXPECT_STREQ(original.GetText(), "shared then changed");
}

TEST(StringArray, ReserveFreeAndTheVectorFunctions) {
  CStringArray a;
  a.Free();  // never allocated
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.GetCount(), 0u);
  EXPECT_EQ(a.GetCapacity(), 0u);

  a.ReserveExact(20);
  EXPECT_EQ(a.GetCapacity(), 20u);
  a.ReserveExact(20);
  a.ReserveExact(3);
  EXPECT_EQ(a.GetCapacity(), 20u);
  a.Add(CString("kept"));
  // One more than the capacity grows by a fifth: 20 * 1.2 = 24, not 21.
  a.Reserve(21);
  EXPECT_EQ(a.GetCapacity(), 24u);
  EXPECT_STREQ(a[0].GetText(), "kept");
  a.Free();
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.GetCount(), 0u);
  EXPECT_EQ(a.GetCapacity(), 0u);
  a.Add(CString("again"));
  EXPECT_EQ(a.GetCapacity(), 1u);

  CString* run = CStringArray::AllocateVector(3);
  ASSERT_NE(run, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(run[i].IsEmpty());
  run[0] = CString("a");
  run[2].Format("%d", 12345);
  CString::DeleteVector(run, CString::kDeleteVector | CString::kDeleteMemory);
  EXPECT_EQ(CStringArray::AllocateVector(0), nullptr);

  // A single string made with new goes without kDeleteVector, which is for runs from
  // AllocateVector.
  CString::DeleteVector(new CString("single"), CString::kDeleteMemory);
  CString::DeleteVector(nullptr, CString::kDeleteVector | CString::kDeleteMemory);
}

}  // namespace
