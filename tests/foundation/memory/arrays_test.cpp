#include "foundation/memory/arrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<uint32_t> kAppendCapacities = {1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  12,  14,  16,  19,
                                                 22, 26, 31, 37, 44, 52, 62, 74, 88, 105, 126, 151, 181, 217};

// Blocks handed out by the program's allocator, over all pools.
int32_t BlocksInUse() {
  const CSmallBlockAllocator& a = CSmallBlockAllocator::GetInstance();
  int32_t n = 0;
  for (int32_t p = 0; p < a.GetPoolCount(); ++p) n += a.GetPool(p).GetBlocksInUse();
  return n;
}

void* Item(uintptr_t n) { return reinterpret_cast<void*>(n); }

TEST(GrowCapacity, GrowsByOneFifthButAtLeastToTheNeed) {
  std::vector<uint32_t> seen;
  uint32_t capacity = 0;
  for (uint32_t count = 0; seen.size() < kAppendCapacities.size(); ++count) {
    uint32_t grown = GrowCapacity(count + 1, capacity);
    if (grown != capacity) seen.push_back(grown);
    capacity = grown;
  }
  EXPECT_EQ(seen, kAppendCapacities);

  struct Case { uint32_t needed, capacity, expected; };
  const Case cases[] = {
      {21, 20, 24},          // one more than the capacity grows by a fifth
      {20, 20, 20},          // enough already
      {3, 20, 20},
      {100, 20, 100},        // a large need wins over the fifth
      {1, 0, 1},
      {0xFFFFFFFFu, 0xF0000000u, 0xFFFFFFFFu},  // the product past 32 bits is capped
  };
  for (const Case& c : cases)
    EXPECT_EQ(GrowCapacity(c.needed, c.capacity), c.expected) << c.needed << " into " << c.capacity;
}

TEST(PointerArray, GrowsKeepsItemsAndReturnsStorageWithItsSize) {
  const int32_t before = BlocksInUse();
  const CSmallBlockAllocator& pool = CSmallBlockAllocator::GetInstance();
  // Other tests may have left blocks in the pools: count against those.
  std::vector<int32_t> inUseBefore;
  for (int32_t p = 0; p < pool.GetPoolCount(); ++p) inUseBefore.push_back(pool.GetPool(p).GetBlocksInUse());
  CPointerArray a;
  std::vector<uint32_t> seen;
  for (uintptr_t i = 0; i < 217; ++i) {
    uint32_t capacity = a.GetCapacity();
    a.Add(Item(i + 1));
    if (a.GetCapacity() != capacity) {
      seen.push_back(a.GetCapacity());
      // Exactly one block is held, from the pool of capacity * pointer size
      // (or none from the pools once the storage is past the pool limit).
      size_t bytes = a.GetCapacity() * sizeof(void*);
      int32_t p = pool.PoolIndexFor(bytes);
      EXPECT_EQ(BlocksInUse() - before, p >= 0 ? 1 : 0) << "capacity " << a.GetCapacity();
      if (p >= 0) {
        EXPECT_EQ(pool.GetPool(p).GetBlocksInUse() - inUseBefore.at(static_cast<size_t>(p)), 1);
      }
    }
  }
  EXPECT_EQ(seen, kAppendCapacities);
  for (uintptr_t i = 0; i < 217; ++i) ASSERT_EQ(a[static_cast<uint32_t>(i)], Item(i + 1));
  a.Free();
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.GetCount(), 0u);
  EXPECT_EQ(a.GetCapacity(), 0u);
  EXPECT_EQ(BlocksInUse(), before);
}

TEST(PointerArray, RemoveReserveAndFree) {
  const int32_t before = BlocksInUse();
  CPointerArray a;
  a.Free();  // never allocated
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.GetCount(), 0u);
  EXPECT_EQ(a.GetCapacity(), 0u);

  for (uintptr_t i = 1; i <= 5; ++i) a.Add(Item(i));
  void** storage = a.GetData();
  a.RemoveAt(1);  // middle: later items move down
  ASSERT_EQ(a.GetCount(), 4u);
  EXPECT_EQ(a[0], Item(1));
  EXPECT_EQ(a[1], Item(3));
  EXPECT_EQ(a[3], Item(5));
  a.RemoveAt(3);  // last: only the count drops
  EXPECT_EQ(a.GetCount(), 3u);
  EXPECT_EQ(a[2], Item(4));
  a.RemoveAt(3);  // past the end: ignored
  EXPECT_EQ(a.GetCount(), 3u);
  EXPECT_EQ(a.GetCapacity(), 5u);
  EXPECT_EQ(a.GetData(), storage);

  a.ReserveExact(5);  // not above the capacity: nothing changes
  a.ReserveExact(2);
  EXPECT_EQ(a.GetData(), storage);
  EXPECT_EQ(a.GetCapacity(), 5u);
  a.ReserveExact(7);
  EXPECT_EQ(a.GetCapacity(), 7u);
  a.Reserve(8);
  EXPECT_EQ(a.GetCapacity(), 8u);  // 7 * 1.2 truncates to 8
  EXPECT_EQ(a[0], Item(1));
  EXPECT_EQ(a[2], Item(4));
  a.Free();
  EXPECT_EQ(BlocksInUse(), before);

  {
    CPointerArray dropped;  // destruction frees as well
    for (uintptr_t i = 0; i < 70; ++i) dropped.Add(Item(i));
  }
  EXPECT_EQ(BlocksInUse(), before);
}

// An element that owns a text, so copies must duplicate it and every slot must
// be destroyed; instances are counted.
struct Owned {
  static inline int live = 0;
  std::string* text;
  Owned() : text(new std::string) { ++live; }
  Owned(const char* s) : text(new std::string(s)) { ++live; }
  Owned(const Owned& o) : text(new std::string(*o.text)) { ++live; }
  Owned& operator=(const Owned& o) {
    if (this != &o) *text = *o.text;
    return *this;
  }
  ~Owned() {
    delete text;
    --live;
  }
  bool operator==(const Owned& o) const { return *text == *o.text; }
};

TEST(DynamicArray, AddFindAndRemoveAll) {
  IntArray a;
  EXPECT_EQ(a.Find(7, 0), -1);  // empty
  for (int32_t v : {4, 7, 9, 7}) a.Add(v);
  EXPECT_EQ(a.Add(11), 4u);
  struct Case { int32_t value, hint, expected; };
  const Case cases[] = {
      {7, 3, 3},    // the hint holds the value
      {7, 0, 1},    // the hint does not: first match
      {7, 5, 1},    // hint past the count
      {7, -1, 1},
      {11, 2, 4},
      {5, 0, -1},   // absent
  };
  for (const Case& c : cases) EXPECT_EQ(a.Find(c.value, c.hint), c.expected) << c.value << " hint " << c.hint;

  const int32_t* storage = a.GetData();
  const uint32_t capacity = a.GetCapacity();
  a.RemoveAll();
  EXPECT_EQ(a.GetCount(), 0u);
  EXPECT_EQ(a.Find(4, 0), -1);
  EXPECT_EQ(a.Add(42), 0u);  // reuses the storage
  EXPECT_EQ(a.GetData(), storage);
  EXPECT_EQ(a.GetCapacity(), capacity);
  EXPECT_EQ(a[0], 42);

  // Pointer values are stored whole.
  CDynamicArray<void*> p;
  p.Add(Item(0x123456789ull));
  EXPECT_EQ(p.Find(Item(0x123456789ull)), 0);
}

TEST(DynamicArray, ObjectElementsAreCopiedAndDestroyedThroughTheBase) {
  ASSERT_EQ(Owned::live, 0);
  CDynamicArrayBase* owner;
  {
    auto* a = new CDynamicArray<Owned>;
    Owned first("first");
    a->Add(first);
    *first.text = "changed";  // the slot holds its own copy
    for (int i = 0; i < 10; ++i) a->Add(Owned(std::to_string(i).c_str()));
    EXPECT_EQ(*(*a)[0].text, "first");
    EXPECT_EQ(*(*a)[10].text, "9");
    EXPECT_EQ(a->GetCapacity(), 12u);

    // Adding an element that lives in the array itself while it grows.
    while (a->GetCount() < a->GetCapacity()) a->Add(Owned("fill"));
    a->Add((*a)[0]);
    EXPECT_EQ(*(*a)[a->GetCount() - 1].text, "first");
    EXPECT_EQ(a->Find(Owned("5")), 6);
    owner = a;
  }
  // Every constructed slot, in use or not, is live until the array goes.
  EXPECT_EQ(Owned::live, static_cast<int>(owner->GetCapacity()));
  owner->RemoveAll();
  EXPECT_EQ(owner->GetCount(), 0u);
  delete owner;
  EXPECT_EQ(Owned::live, 0);
}

TEST(HeapArray, GrowsAndFreeClearsTheRecord) {
  HeapArray<int32_t> h;
  for (int32_t i = 0; i < 11; ++i) EXPECT_EQ(h.Add(i * 3), static_cast<uint32_t>(i));
  EXPECT_EQ(h.capacity, 12u);
  EXPECT_EQ(h.data[10], 30);
  h.Add(h.data[0]);  // an item of the array itself
  EXPECT_EQ(h.data[11], 0);
  h.Add(h.data[1]);  // ... while the array grows
  EXPECT_EQ(h.data[12], 3);
  h.Free();
  EXPECT_EQ(h.data, nullptr);
  EXPECT_EQ(h.count, 0u);
  EXPECT_EQ(h.capacity, 0u);
  h.Add(5);  // usable again after a free
  EXPECT_EQ(h.data[0], 5);
}

TEST(PairArray, PairsLiveInSmallBlocksAndFreeReturnsThem) {
  const int32_t before = BlocksInUse();
  const CSmallBlockAllocator& pool = CSmallBlockAllocator::GetInstance();
  PairArray<const void*, int32_t> pairs;
  int32_t values[20];
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(pairs.Add(&values[i], i * 10), static_cast<uint32_t>(i));
  EXPECT_EQ(pairs.capacity, 22u);
  const int32_t p = pool.PoolIndexFor(22 * sizeof(pairs.data[0]));
  ASSERT_GE(p, 0);
  EXPECT_EQ(pool.GetPool(p).GetBlocksInUse(), 1);
  EXPECT_EQ(pairs.data[0].first, &values[0]);
  EXPECT_EQ(pairs.data[19].first, &values[19]);
  EXPECT_EQ(pairs.data[19].second, 190);
  pairs.Free();
  EXPECT_EQ(pairs.data, nullptr);
  EXPECT_EQ(pairs.count, 0u);
  EXPECT_EQ(pairs.capacity, 0u);
  EXPECT_EQ(BlocksInUse(), before);
}

}  // namespace
