/*
 * Implements the shared growth rule and the storage handling of the pointer and string arrays.
 * Adding goes through Reserve, which asks GrowCapacity for a size and has SetCapacity carry the
 * items into a new block and release the old one. The pointer array must return its block with the
 * size it was allocated with, so m_Capacity has to match the block. String blocks carry their own
 * count in front, which DeleteVector relies on.
 */
#include "foundation/memory/arrays.h"

#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

uint32_t GrowCapacity(uint32_t needed, uint32_t capacity) {
  if (capacity >= needed) return capacity;
  // The product is formed in single precision, as the growth sequence
  // 1, 2, ... 10, 12, 14, 16, 19, 22 depends on it.
  float product = static_cast<float>(capacity) * 1.2f;
  // A product beyond uint32 is capped because converting it would be undefined. From 4 slots, 4.8
  // truncates to 4 and the needed 5 wins; from 10, the product 12 beats 11.
  uint32_t candidate = product >= 4294967296.0f ? std::numeric_limits<uint32_t>::max()
                                                : static_cast<uint32_t>(product);
  return candidate > needed ? candidate : needed;
}

// ---------------------------------------------------------------------------
// CPointerArray

void CPointerArray::SetCapacity(uint32_t capacity) {
  CSmallBlockAllocator& pool = CSmallBlockAllocator::GetInstance();
  auto* data = static_cast<void**>(pool.Allocate(static_cast<size_t>(capacity) * sizeof(void*)));
  if (m_Count) std::memcpy(data, m_Data, static_cast<size_t>(m_Count) * sizeof(void*));
  // Uses the old capacity, so it must run before m_Capacity is replaced.
  pool.Free(m_Data, static_cast<size_t>(m_Capacity) * sizeof(void*));
  m_Data = data;
  m_Capacity = capacity;
}

void CPointerArray::Reserve(uint32_t n) {
  if (n > m_Capacity) SetCapacity(GrowCapacity(n, m_Capacity));
}

void CPointerArray::ReserveExact(uint32_t n) {
  if (n > m_Capacity) SetCapacity(n);
}

void CPointerArray::Add(void* item) {
  Reserve(m_Count + 1);
  m_Data[m_Count++] = item;
}

void CPointerArray::RemoveAt(uint32_t index) {
  if (index >= m_Count) return;
  // The ranges overlap, which memcpy does not allow. Removing the last item moves zero bytes.
  std::memmove(m_Data + index, m_Data + index + 1, static_cast<size_t>(m_Count - index - 1) * sizeof(void*));
  --m_Count;
}

void CPointerArray::Free() {
  if (m_Data) {
    CSmallBlockAllocator::GetInstance().Free(m_Data, static_cast<size_t>(m_Capacity) * sizeof(void*));
    m_Data = nullptr;
    // With the capacity at 0 the next Add allocates afresh, so the array can be used again after
    // Free.
    m_Capacity = 0;
  }
  m_Count = 0;
}

// ---------------------------------------------------------------------------
// CStringArray

namespace {

// The count prefix, padded so that the strings after it are aligned.
struct alignas(CString) StringVectorHeader {
  uint32_t count;
};

// Valid only for a pointer that AllocateVector returned, since it steps back to the count stored
// in front.
StringVectorHeader* HeaderOf(CString* strings) {
  return reinterpret_cast<StringVectorHeader*>(strings) - 1;
}

}  // namespace

CString* CStringArray::AllocateVector(uint32_t n) {
  if (n == 0) return nullptr;
  // Keeps the byte size computed below from wrapping around to a small block.
  if (n > (std::numeric_limits<size_t>::max() - sizeof(StringVectorHeader)) / sizeof(CString)) return nullptr;
  void* memory = std::malloc(sizeof(StringVectorHeader) + static_cast<size_t>(n) * sizeof(CString));
  if (!memory) return nullptr;
  auto* header = new (memory) StringVectorHeader{n};
  auto* strings = reinterpret_cast<CString*>(header + 1);
  for (uint32_t i = 0; i < n; ++i) new (strings + i) CString();
  return strings;
}

// A member of CString, defined beside AllocateVector, which lays out the
// runs it destroys.
void CString::DeleteVector(CString* strings, unsigned flags) {
  // Lets SetCapacity and Free pass m_Data before anything has been allocated.
  if (!strings) return;
  if (flags & kDeleteVector) {
    StringVectorHeader* header = HeaderOf(strings);
    // Runs over the header's count, which is the full capacity, because slots beyond the array's
    // count hold constructed strings too.
    for (uint32_t i = header->count; i-- > 0;) strings[i].~CString();
    if (flags & kDeleteMemory) std::free(header);
  } else if (flags & kDeleteMemory) {
    delete strings;
  } else {
    // Without the memory flag only the destructor runs and the storage stays with the caller.
    strings->~CString();
  }
}

void CStringArray::SetCapacity(uint32_t capacity) {
  // Allocating first leaves the array unchanged if this throws. Both callers pass at least 1, so
  // null here means the block could not be had.
  CString* data = AllocateVector(capacity);
  if (!data) throw std::bad_alloc();
  // The old strings are about to be destroyed, so their blocks move over
  // instead of being shared and released again.
  for (uint32_t i = 0; i < m_Count; ++i) data[i] = std::move(m_Data[i]);
  CString::DeleteVector(m_Data, CString::kDeleteVector | CString::kDeleteMemory);
  m_Data = data;
  m_Capacity = capacity;
}

void CStringArray::Reserve(uint32_t n) {
  if (n > m_Capacity) SetCapacity(GrowCapacity(n, m_Capacity));
}

void CStringArray::ReserveExact(uint32_t n) {
  if (n > m_Capacity) SetCapacity(n);
}

uint32_t CStringArray::Add(const CString& string) {
  if (m_Count + 1 > m_Capacity) {
    CString copy(string);  // the string may live in the storage about to be released
    Reserve(m_Count + 1);
    m_Data[m_Count] = std::move(copy);
  } else {
    // The slot already holds a constructed string, so plain assignment is enough.
    m_Data[m_Count] = string;
  }
  return m_Count++;
}

void CStringArray::Free() {
  CString::DeleteVector(m_Data, CString::kDeleteVector | CString::kDeleteMemory);
  // Cleared so that the destructor finds nothing to release after an explicit Free.
  m_Data = nullptr;
  m_Capacity = 0;
  m_Count = 0;
}
