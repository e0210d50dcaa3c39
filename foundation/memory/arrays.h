// Growable arrays: every list in the engine that is not a catalog.
//
// Model
// - All arrays keep data, count and capacity. Storage grows by one rule,
//   GrowCapacity (about 1.2 times, at least the count needed), and never
//   shrinks until the array is freed; removing items only lowers the count.
//   Appending one item at a time gives the capacities 1, 2, ... 10, 12, 14,
//   16, 19, 22, 26, 31, ...
// - CPointerArray: pointer-sized items, storage from the small-block
//   allocator, returned with the size capacity * sizeof(void*). The array
//   never owns what an item points to.
// - CStringArray: CString values in one runtime-heap block that starts with
//   the number of strings it holds; every slot up to the capacity is a
//   constructed string (empty beyond the count). Added strings share their
//   text block with the original.
// - CDynamicArray<T>: runtime-heap storage of constructed T. Owners delete and
//   empty it through CDynamicArrayBase without knowing T; Add is virtual per
//   element type. Plain values (ints, pointers) are copied bytewise; objects
//   are copied by their assignment operator, which duplicates what they own.
//   IntArray is the 32-bit member.
// - HeapArray<T>: a plain record whose first field is a runtime-heap buffer.
// - PairArray<A, B>: (A, B) pairs in small-block storage.
//
// Guarantees
// - An item's address stays valid until the next growth or Free.
// - Indexes are not checked by operator[]; RemoveAt ignores an index at or
//   beyond the count.
// - The arrays are not copyable: each owns its storage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/memory/small_block.h"
#include "foundation/text/string.h"

// ---------------------------------------------------------------------------
// Growth rule

// The capacity that holds `needed` items when `capacity` slots exist: the
// capacity itself when it is large enough, else the larger of `needed` and
// capacity * 1.2 (single precision, truncated).
uint32_t GrowCapacity(uint32_t needed, uint32_t capacity);

// ---------------------------------------------------------------------------
// CPointerArray

class CPointerArray {
 public:
  CPointerArray() = default;
  ~CPointerArray() { Free(); }
  CPointerArray(const CPointerArray&) = delete;
  CPointerArray& operator=(const CPointerArray&) = delete;

  void Reserve(uint32_t n);       // at least n slots, by GrowCapacity
  void ReserveExact(uint32_t n);  // exactly n slots when fewer exist
  void Add(void* item);           // Reserve(count + 1), store, count + 1
  void RemoveAt(uint32_t index);  // later items move down; storage stays
  void Free();                    // storage back to the allocator; count 0

  uint32_t GetCount() const { return m_Count; }
  uint32_t GetCapacity() const { return m_Capacity; }
  void** GetData() { return m_Data; }
  void* const* GetData() const { return m_Data; }
  void*& operator[](uint32_t index) { return m_Data[index]; }
  void* operator[](uint32_t index) const { return m_Data[index]; }

 private:
  void SetCapacity(uint32_t capacity);

  void** m_Data = nullptr;
  uint32_t m_Count = 0;
  uint32_t m_Capacity = 0;
};

// ---------------------------------------------------------------------------
// CStringArray

class CStringArray {
 public:
  CStringArray() = default;
  ~CStringArray() { Free(); }
  CStringArray(const CStringArray&) = delete;
  CStringArray& operator=(const CStringArray&) = delete;

  // A runtime-heap block of n empty strings behind a count prefix; returns
  // the first string, or null when the memory cannot be had (or n is 0).
  // CString::DeleteVector with both flags releases it.
  static CString* AllocateVector(uint32_t n);

  void Reserve(uint32_t n);       // at least n slots, by GrowCapacity
  void ReserveExact(uint32_t n);  // exactly n slots when fewer exist
  // Appends the string (sharing its block); returns its index.
  uint32_t Add(const CString& string);
  void Free();                    // destroys the strings, releases the block; count 0

  uint32_t GetCount() const { return m_Count; }
  uint32_t GetCapacity() const { return m_Capacity; }
  CString* GetData() { return m_Data; }
  const CString* GetData() const { return m_Data; }
  CString& operator[](uint32_t index) { return m_Data[index]; }
  const CString& operator[](uint32_t index) const { return m_Data[index]; }

 private:
  void SetCapacity(uint32_t capacity);

  CString* m_Data = nullptr;
  uint32_t m_Count = 0;
  uint32_t m_Capacity = 0;
};

// ---------------------------------------------------------------------------
// CDynamicArray family

// What an owner needs without knowing the element type.
class CDynamicArrayBase {
 public:
  virtual ~CDynamicArrayBase() = default;
  virtual void RemoveAll() { m_Count = 0; }  // storage stays

  uint32_t GetCount() const { return m_Count; }
  uint32_t GetCapacity() const { return m_Capacity; }

 protected:
  CDynamicArrayBase() = default;
  CDynamicArrayBase(const CDynamicArrayBase&) = delete;
  CDynamicArrayBase& operator=(const CDynamicArrayBase&) = delete;

  uint32_t m_Count = 0;
  uint32_t m_Capacity = 0;
};

template <class T>
class CDynamicArray : public CDynamicArrayBase {
 public:
  CDynamicArray() = default;
  ~CDynamicArray() override { delete[] m_Data; }

  // Appends a copy of the element; returns its index (the count before).
  virtual uint32_t Add(const T& element) {
    if (m_Count + 1 > m_Capacity) {
      T copy = element;  // the element may live in the storage about to be released
      Grow(GrowCapacity(m_Count + 1, m_Capacity));
      m_Data[m_Count] = copy;
    } else {
      m_Data[m_Count] = element;
    }
    return m_Count++;
  }

  void Reserve(uint32_t n) {
    if (n > m_Capacity) Grow(GrowCapacity(n, m_Capacity));
  }

  // The hint when the item there equals the value, else the first equal
  // item, else -1.
  int32_t Find(const T& value, int32_t hint = -1) const {
    if (hint >= 0 && static_cast<uint32_t>(hint) < m_Count && m_Data[hint] == value) return hint;
    for (uint32_t i = 0; i < m_Count; ++i)
      if (m_Data[i] == value) return static_cast<int32_t>(i);
    return -1;
  }

  T* GetData() { return m_Data; }
  const T* GetData() const { return m_Data; }
  T& operator[](uint32_t index) { return m_Data[index]; }
  const T& operator[](uint32_t index) const { return m_Data[index]; }

 private:
  void Grow(uint32_t capacity) {
    T* data = new T[capacity];
    for (uint32_t i = 0; i < m_Count; ++i) data[i] = m_Data[i];
    delete[] m_Data;
    m_Data = data;
    m_Capacity = capacity;
  }

  T* m_Data = nullptr;
};

// The 32-bit member: index tables, layouts and similar lists of numbers.
using IntArray = CDynamicArray<int32_t>;

// ---------------------------------------------------------------------------
// HeapArray

template <class T>
struct HeapArray {
  T* data = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;

  HeapArray() = default;
  ~HeapArray() { Free(); }
  HeapArray(const HeapArray&) = delete;
  HeapArray& operator=(const HeapArray&) = delete;

  void Reserve(uint32_t n) {
    if (n <= capacity) return;
    uint32_t grown = GrowCapacity(n, capacity);
    T* fresh = new T[grown];
    for (uint32_t i = 0; i < count; ++i) fresh[i] = data[i];
    delete[] data;
    data = fresh;
    capacity = grown;
  }

  uint32_t Add(const T& item) {
    if (count + 1 > capacity) {
      T copy = item;  // the item may live in the storage about to be released
      Reserve(count + 1);
      data[count] = copy;
    } else {
      data[count] = item;
    }
    return count++;
  }

  // Releases the buffer. The count and capacity are cleared as well, so a
  // freed record never indexes or fills a buffer it no longer has.
  void Free() {
    delete[] data;
    data = nullptr;
    count = 0;
    capacity = 0;
  }
};

// ---------------------------------------------------------------------------
// PairArray

template <class A, class B>
struct PairArray {
  struct Pair {
    A first;
    B second;
  };
  static_assert(std::is_trivially_copyable_v<Pair>, "pairs are copied bytewise");

  Pair* data = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;

  PairArray() = default;
  ~PairArray() { Free(); }
  PairArray(const PairArray&) = delete;
  PairArray& operator=(const PairArray&) = delete;

  void Reserve(uint32_t n) {
    if (n <= capacity) return;
    uint32_t grown = GrowCapacity(n, capacity);
    CSmallBlockAllocator& pool = CSmallBlockAllocator::GetInstance();
    auto* fresh = static_cast<Pair*>(pool.Allocate(static_cast<size_t>(grown) * sizeof(Pair)));
    if (count) std::memcpy(fresh, data, static_cast<size_t>(count) * sizeof(Pair));
    pool.Free(data, static_cast<size_t>(capacity) * sizeof(Pair));
    data = fresh;
    capacity = grown;
  }

  uint32_t Add(const A& first, const B& second) {
    Pair pair{first, second};  // copied before the storage may move
    Reserve(count + 1);
    data[count] = pair;
    return count++;
  }

  // Returns capacity * sizeof(Pair) bytes to the allocator, clears data and
  // capacity, then the count.
  void Free() {
    if (data) CSmallBlockAllocator::GetInstance().Free(data, static_cast<size_t>(capacity) * sizeof(Pair));
    data = nullptr;
    capacity = 0;
    count = 0;
  }
};
