#include "foundation/memory/small_block.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Free-list and chunk-list links live in the first bytes of a block or chunk.
// Blocks of sizes such as 12 bytes are only 4-byte aligned, so links are
// copied bytewise rather than read through a pointer.
void* LoadLink(const void* at) {
  void* next;
  std::memcpy(&next, at, sizeof next);
  return next;
}

void StoreLink(void* at, void* next) { std::memcpy(at, &next, sizeof next); }

// Chunks of destroyed pools that still had blocks in use. Their owners may
// free or touch those blocks later (static objects destroyed after the
// program's allocator), so the memory stays; linking it here keeps it
// reachable, which also tells the leak checker it is kept on purpose.
std::atomic<void*> g_KeptChunks{nullptr};

}  // namespace

// ---------------------------------------------------------------------------
// CFixedSizePool

CFixedSizePool::~CFixedSizePool() {
  // Blocks still in use keep their chunks alive: the owner may yet touch them.
  if (m_BlocksInUse != 0) {
    if (!m_Chunks) return;
    void* last = m_Chunks;
    while (void* previous = LoadLink(last)) last = previous;
    void* kept = g_KeptChunks.load(std::memory_order_relaxed);
    do {
      StoreLink(last, kept);
    } while (!g_KeptChunks.compare_exchange_weak(kept, m_Chunks, std::memory_order_acq_rel));
    return;
  }
  void* chunk = m_Chunks;
  while (chunk) {
    void* previous = LoadLink(chunk);
    std::free(chunk);
    chunk = previous;
  }
  m_Chunks = nullptr;
  m_FreeList = nullptr;
}

void CFixedSizePool::SetBlockSize(uint32_t bytes) {
  m_BlockSize = bytes < sizeof(void*) ? static_cast<uint32_t>(sizeof(void*)) : bytes;
}

void CFixedSizePool::SetChunkBytes(uint32_t bytes) {
  uint32_t blocks = m_BlockSize ? bytes / m_BlockSize : 0;
  m_BlocksPerChunk = blocks ? static_cast<int32_t>(blocks) : 1;
}

void* CFixedSizePool::Allocate() {
  if (!m_FreeList) Grow();
  ++m_BlocksInUse;
  void* block = m_FreeList;
  m_FreeList = LoadLink(block);
  return block;
}

void CFixedSizePool::Free(void* block) {
  --m_BlocksInUse;
  StoreLink(block, m_FreeList);
  m_FreeList = block;
}

void CFixedSizePool::Grow() {
  size_t blockBytes = static_cast<size_t>(m_BlockSize) * static_cast<size_t>(m_BlocksPerChunk);
  auto* chunk = static_cast<unsigned char*>(std::malloc(sizeof(void*) + blockBytes));
  if (!chunk) throw std::bad_alloc();
  StoreLink(chunk, m_Chunks);
  m_Chunks = chunk;

  // Link from the last block to the first so the list runs in ascending
  // address order; the chunk's blocks join in front of the (empty) list.
  unsigned char* blocks = chunk + sizeof(void*);
  void* next = m_FreeList;
  for (int32_t i = m_BlocksPerChunk - 1; i >= 0; --i) {
    unsigned char* block = blocks + static_cast<size_t>(i) * m_BlockSize;
    StoreLink(block, next);
    next = block;
  }
  m_FreeList = next;
}

int32_t CFixedSizePool::CountChunks() const {
  int32_t n = 0;
  for (void* chunk = m_Chunks; chunk; chunk = LoadLink(chunk)) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// CSmallBlockAllocator

namespace {

std::atomic<CSmallBlockAllocator*> g_Instance{nullptr};
std::mutex g_InstanceLock;

}  // namespace

CSmallBlockAllocator& CSmallBlockAllocator::GetInstance() {
  CSmallBlockAllocator* instance = g_Instance.load(std::memory_order_acquire);
  if (instance) return *instance;
  std::lock_guard<std::mutex> guard(g_InstanceLock);
  instance = g_Instance.load(std::memory_order_relaxed);
  if (!instance) {
    static bool s_ExitHandlerRegistered = false;
    instance = new CSmallBlockAllocator(kDefaultLimit);
    g_Instance.store(instance, std::memory_order_release);
    if (!s_ExitHandlerRegistered) {
      s_ExitHandlerRegistered = true;
      std::atexit(&CSmallBlockAllocator::DestroyInstance);
    }
  }
  return *instance;
}

void CSmallBlockAllocator::DestroyInstance() {
  std::lock_guard<std::mutex> guard(g_InstanceLock);
  delete g_Instance.exchange(nullptr, std::memory_order_acq_rel);
}

CSmallBlockAllocator::CSmallBlockAllocator(uint32_t limit)
    : m_Limit((limit + 3) / 4 * 4),
      m_PoolCount(static_cast<int32_t>((limit + 3) / 4 + 1)),
      m_Pools(new CFixedSizePool[static_cast<size_t>((limit + 3) / 4 + 1)]) {
  for (int32_t i = 0; i < m_PoolCount; ++i) {
    uint32_t size = static_cast<uint32_t>(i) * 4;
    m_Pools[i].SetBlockSize(size < 4 ? 4 : size);
    m_Pools[i].SetChunkBytes(kChunkBytes);
  }
}

CSmallBlockAllocator::~CSmallBlockAllocator() { delete[] m_Pools; }

int32_t CSmallBlockAllocator::PoolIndexFor(size_t n) const {
  if (n > m_Limit) return -1;
  return static_cast<int32_t>((n + 3) / 4);
}

void* CSmallBlockAllocator::Allocate(size_t n) {
  if (n > m_Limit) {
    void* block = std::malloc(n);
    if (!block) throw std::bad_alloc();
    return block;
  }
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_Pools[(n + 3) / 4].Allocate();
}

void CSmallBlockAllocator::Free(void* block, size_t n) {
  if (!block) return;
  if (n > m_Limit) {
    std::free(block);
    return;
  }
  std::lock_guard<std::mutex> guard(m_Lock);
  m_Pools[(n + 3) / 4].Free(block);
}
