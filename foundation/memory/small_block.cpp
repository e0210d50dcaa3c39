#include "foundation/memory/small_block.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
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

void* CFixedSizePool::TakeBlocks(int32_t n, int32_t* count) {
  if (!m_FreeList) Grow();
  void* first = m_FreeList;
  void* last = first;
  int32_t taken = 1;
  for (void* next; taken < n && (next = LoadLink(last)); ++taken) last = next;
  m_FreeList = LoadLink(last);
  StoreLink(last, nullptr);
  m_BlocksInUse += taken;
  *count = taken;
  return first;
}

void CFixedSizePool::ReturnBlocks(void* first, void* last, int32_t count) {
  StoreLink(last, m_FreeList);
  m_FreeList = first;
  m_BlocksInUse -= count;
}

int32_t CFixedSizePool::GetBlocksInUse() const {
  return m_BlocksInUse - (m_Owner ? m_Owner->CountCachedBlocks(m_Index) : 0);
}

int32_t CFixedSizePool::CountChunks() const {
  int32_t n = 0;
  for (void* chunk = m_Chunks; chunk; chunk = LoadLink(chunk)) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// Thread caches

struct CSmallBlockAllocator::ThreadCache {
  struct Bin {
    void* head = nullptr;  // last freed first
    int32_t count = 0;
    int32_t limit = 0;     // more than this sends the older half back to the pool
  };
  CSmallBlockAllocator* owner;  // null once the allocator is gone (under g_CacheLock)
  std::unique_ptr<Bin[]> bins;  // one per pool
};

namespace {

// Guards the owner of every cache: a cache outlives its allocator when its
// thread does, and is deleted by that thread.
std::mutex g_CacheLock;
std::atomic<uint64_t> g_NextSerial{1};

// A thread holds caches of a few allocators at once (the program's, and now
// and then a private one); the one used last sits in slot 0. Serial 0 marks
// an empty slot.
constexpr int kCacheSlots = 4;
struct CacheSlot {
  uint64_t serial;
  CSmallBlockAllocator::ThreadCache* cache;
};
thread_local constinit CacheSlot t_Slots[kCacheSlots] = {};
// Set when the thread's caches have been handed back: from then on (static
// destructors after the main thread's caches went) the thread uses the
// locked pools.
thread_local constinit bool t_ThreadEnding = false;

// Bytes a bin may hold before it sends blocks back, and its count bounds.
constexpr uint32_t kBinBytes = 2048;
constexpr int32_t kBinMin = 4, kBinMax = 32;

}  // namespace

struct CSmallBlockAllocator::CacheReaper {
  bool armed = false;
  ~CacheReaper() {
    t_ThreadEnding = true;
    std::lock_guard<std::mutex> guard(g_CacheLock);
    for (CacheSlot& slot : t_Slots) {
      if (!slot.cache) continue;
      if (CSmallBlockAllocator* owner = slot.cache->owner) {
        std::lock_guard<std::mutex> lock(owner->m_Lock);
        owner->DrainLocked(*slot.cache);
        std::erase(owner->m_Caches, slot.cache);
      }
      delete slot.cache;
      slot = {};
    }
  }
};

namespace {
thread_local CSmallBlockAllocator::CacheReaper t_Reaper;
}  // namespace

CSmallBlockAllocator::ThreadCache* CSmallBlockAllocator::CacheOfThisThread() {
  if (t_Slots[0].serial == m_Serial) return t_Slots[0].cache;
  return FindOrMakeCache();
}

CSmallBlockAllocator::ThreadCache* CSmallBlockAllocator::FindOrMakeCache() {
  for (int i = 1; i < kCacheSlots; ++i)
    if (t_Slots[i].serial == m_Serial) {
      std::swap(t_Slots[0], t_Slots[i]);
      return t_Slots[0].cache;
    }
  if (t_ThreadEnding) return nullptr;
  std::lock_guard<std::mutex> guard(g_CacheLock);
  // An empty slot, or one whose allocator is gone.
  int free = -1;
  for (int i = 0; i < kCacheSlots && free < 0; ++i)
    if (!t_Slots[i].cache) free = i;
  for (int i = 0; i < kCacheSlots && free < 0; ++i)
    if (!t_Slots[i].cache->owner) {
      delete t_Slots[i].cache;
      t_Slots[i] = {};
      free = i;
    }
  if (free < 0) return nullptr;
  t_Reaper.armed = true;  // its destructor hands the caches back when the thread ends

  auto* cache = new ThreadCache{this, std::make_unique<ThreadCache::Bin[]>(static_cast<size_t>(m_PoolCount))};
  for (int32_t i = 0; i < m_PoolCount; ++i)
    cache->bins[static_cast<size_t>(i)].limit =
        std::clamp(static_cast<int32_t>(kBinBytes / m_Pools[i].GetBlockSize()), kBinMin, kBinMax);
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Caches.push_back(cache);
  }
  t_Slots[free] = {m_Serial, cache};
  std::swap(t_Slots[0], t_Slots[free]);
  return cache;
}

void* CSmallBlockAllocator::Refill(ThreadCache& cache, size_t pool) {
  ThreadCache::Bin& bin = cache.bins[pool];
  int32_t count = 0;
  void* first;
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    first = m_Pools[pool].TakeBlocks(std::max(bin.limit / 2, 1), &count);
  }
  bin.head = LoadLink(first);
  bin.count = count - 1;
  return first;
}

void CSmallBlockAllocator::Spill(ThreadCache& cache, size_t pool) {
  ThreadCache::Bin& bin = cache.bins[pool];
  // The newer half stays; the older blocks behind it go back.
  const int32_t keep = bin.limit / 2;
  void* cut = bin.head;
  for (int32_t i = 1; i < keep; ++i) cut = LoadLink(cut);
  void* first = keep > 0 ? LoadLink(cut) : bin.head;
  if (keep > 0) StoreLink(cut, nullptr);
  else bin.head = nullptr;
  void* last = first;
  for (void* next; (next = LoadLink(last));) last = next;
  std::lock_guard<std::mutex> guard(m_Lock);
  m_Pools[pool].ReturnBlocks(first, last, bin.count - keep);
  bin.count = keep;
}

void CSmallBlockAllocator::DrainLocked(ThreadCache& cache) {
  for (int32_t i = 0; i < m_PoolCount; ++i) {
    ThreadCache::Bin& bin = cache.bins[static_cast<size_t>(i)];
    if (!bin.head) continue;
    void* last = bin.head;
    for (void* next; (next = LoadLink(last));) last = next;
    m_Pools[i].ReturnBlocks(bin.head, last, bin.count);
    bin.head = nullptr;
    bin.count = 0;
  }
}

int32_t CSmallBlockAllocator::CountCachedBlocks(int32_t pool) const {
  std::lock_guard<std::mutex> guard(m_Lock);
  int32_t count = 0;
  for (const ThreadCache* cache : m_Caches) count += cache->bins[static_cast<size_t>(pool)].count;
  return count;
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
      m_Pools(new CFixedSizePool[static_cast<size_t>((limit + 3) / 4 + 1)]),
      m_Serial(g_NextSerial.fetch_add(1, std::memory_order_relaxed)) {
  for (int32_t i = 0; i < m_PoolCount; ++i) {
    uint32_t size = static_cast<uint32_t>(i) * 4;
    m_Pools[i].SetBlockSize(size < 4 ? 4 : size);
    m_Pools[i].SetChunkBytes(kChunkBytes);
    m_Pools[i].m_Owner = this;
    m_Pools[i].m_Index = i;
  }
}

CSmallBlockAllocator::~CSmallBlockAllocator() {
  {
    // Every thread's cache comes home first, so a pool knows whether its
    // blocks are all returned; the caches themselves die with their threads.
    std::lock_guard<std::mutex> guard(g_CacheLock);
    std::lock_guard<std::mutex> lock(m_Lock);
    for (ThreadCache* cache : m_Caches) {
      DrainLocked(*cache);
      cache->owner = nullptr;
    }
    m_Caches.clear();
    for (int32_t i = 0; i < m_PoolCount; ++i) m_Pools[i].m_Owner = nullptr;
  }
  delete[] m_Pools;
}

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
  const size_t pool = (n + 3) / 4;
  if (ThreadCache* cache = CacheOfThisThread()) {
    ThreadCache::Bin& bin = cache->bins[pool];
    if (void* block = bin.head) {
      bin.head = LoadLink(block);
      --bin.count;
      return block;
    }
    return Refill(*cache, pool);
  }
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_Pools[pool].Allocate();
}

void CSmallBlockAllocator::Free(void* block, size_t n) {
  if (!block) return;
  if (n > m_Limit) {
    std::free(block);
    return;
  }
  const size_t pool = (n + 3) / 4;
  if (ThreadCache* cache = CacheOfThisThread()) {
    ThreadCache::Bin& bin = cache->bins[pool];
    StoreLink(block, bin.head);
    bin.head = block;
    if (++bin.count > bin.limit) Spill(*cache, pool);
    return;
  }
  std::lock_guard<std::mutex> guard(m_Lock);
  m_Pools[pool].Free(block);
}
