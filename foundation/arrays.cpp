/*
 * Keeps a growable array of untyped pointers in blocks from the shared CSmallBlockAllocator.
 * Adding goes through Reserve, which sizes the new block with GrowCapacity and moves the contents
 * with SetCapacity. The allocator's Free is told the block's byte size, so m_Capacity must match
 * the block that m_Data points to. The items pointed to are not freed here.
 */
#include "foundation/arrays.h"

#include <limits>

uint32_t GrowCapacity(uint32_t needed, uint32_t capacity) {
  if (capacity >= needed) return capacity;
  // The product is formed in single precision, as the growth sequence
  // 1, 2, ... 10, 12, 14, 16, 19, 22 depends on it.
  float product = static_cast<float>(capacity) * 1.2f;
  // Clamped because converting a float of 2^32 or more to uint32_t is undefined.
  uint32_t candidate = product >= 4294967296.0f ? std::numeric_limits<uint32_t>::max()
                                                : static_cast<uint32_t>(product);
  // Small capacities do not grow by the factor alone: 1 * 1.2 truncates to 1, so needed (2) wins.
  return candidate > needed ? candidate : needed;
}

// ---------------------------------------------------------------------------
// CPointerArray

void CPointerArray::SetCapacity(uint32_t capacity) {
  CSmallBlockAllocator& pool = CSmallBlockAllocator::GetInstance();
  auto* data = static_cast<void**>(pool.Allocate(static_cast<size_t>(capacity) * sizeof(void*)));
  // Copies m_Count pointers, so the new capacity must not be below m_Count; both callers only
  // grow.
  if (m_Count) std::memcpy(data, m_Data, static_cast<size_t>(m_Count) * sizeof(void*));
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
  std::memmove(m_Data + index, m_Data + index + 1, static_cast<size_t>(m_Count - index - 1) * sizeof(void*));
  --m_Count;
}

void CPointerArray::Free() {
  if (m_Data) {
    CSmallBlockAllocator::GetInstance().Free(m_Data, static_cast<size_t>(m_Capacity) * sizeof(void*));
    m_Data = nullptr;
    m_Capacity = 0;
  }
  m_Count = 0;
}
