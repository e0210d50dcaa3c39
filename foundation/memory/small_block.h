// Small-block allocator: fixed-size pools for the engine's many small,
// short-lived blocks (pointer-array storage, catalog item lists, sound buffer
// lists).
//
// Model
// - Requests of up to 500 bytes are served from one of 126 pools whose block
//   sizes step by 4 bytes: pool i serves sizes 4i - 3 .. 4i, pool 0 serves
//   requests of 0 bytes. Larger requests go to the C heap.
// - A block carries no header: the caller states the size again when it frees
//   it (any size that maps to the same pool will do). Freeing with a size of
//   another pool, twice, or a block that did not come from here corrupts the
//   pools; nothing checks it.
// - A pool grows by one chunk of about 4000 bytes (4000 / block size blocks)
//   whenever its free list runs out and never shrinks while the program runs.
//   A new chunk's blocks are handed out in ascending address order; freed
//   blocks are reused last-in first-out.
// - A free block's first word links to the next free block, so a block must
//   hold a pointer: on a 64-bit build the pools of 0- and 4-byte requests hand
//   out pointer-sized blocks (500 to a chunk). Every other pool's block size is
//   a multiple of 8 or 4; links are read and written bytewise, so blocks whose
//   size is not a multiple of 8 are fine.
//
// Guarantees
// - One allocator serves the whole program (GetInstance), built on first use;
//   an exit handler destroys it. At destruction a pool whose blocks are all
//   returned frees its chunks; a pool with a block still in use keeps them
//   (on a program-wide list, so static objects destroyed later may still
//   free their blocks).
// - Thread safety: the main thread and the music timer thread both allocate.
//   Each thread keeps a small cache per pool (a free list of at most a few
//   blocks, under 4 KB a pool): it allocates from and frees into its own
//   cache without a lock, and takes the allocator's mutex only to refill an
//   empty cache from the pool (a batch of blocks in the pool's list order)
//   or to hand back the older half of a full one. So on one thread the
//   rules above hold as stated (address order of a new chunk, last freed
//   first reused, a chunk added only when the pool's list is empty). A
//   block may be freed on another thread than the one that allocated it.
//   A thread's caches go back to their pools when the thread ends, and every
//   cache goes back when its allocator is destroyed. Requests above the
//   limit go straight to the C heap, which is thread-safe itself.
// - Blocks in use count the blocks handed to callers: blocks resting in a
//   thread's cache are free. The statistics read every thread's caches, so
//   read them only while no other thread uses the allocator.
// - When the C heap cannot supply a chunk or a large block, Allocate throws
//   std::bad_alloc; it never returns null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CSmallBlockAllocator;

// One pool of equal-sized blocks.
class CFixedSizePool {
 public:
  CFixedSizePool() = default;
  ~CFixedSizePool();
  CFixedSizePool(const CFixedSizePool&) = delete;
  CFixedSizePool& operator=(const CFixedSizePool&) = delete;

  // Construction: the block size (raised to the size of a free-list link
  // when smaller) and the chunk size in bytes (blocks per chunk = bytes /
  // block size, rounded down, at least 1).
  void SetBlockSize(uint32_t bytes);
  void SetChunkBytes(uint32_t bytes);

  void* Allocate();          // pops the free list, growing first when it is empty
  void Free(void* block);    // pushes the block on the free list
  void Grow();               // adds one chunk and links its blocks in address order

  uint32_t GetBlockSize() const { return m_BlockSize; }
  int32_t GetBlocksPerChunk() const { return m_BlocksPerChunk; }
  // Blocks handed out and not yet returned (blocks resting in the threads'
  // caches of the allocator that owns the pool count as returned).
  int32_t GetBlocksInUse() const;
  int32_t CountChunks() const;  // walks the chunk list

 private:
  friend class CSmallBlockAllocator;
  // Takes up to n blocks off the front of the free list (growing first when
  // it is empty) as one list in the same order; *count receives how many.
  void* TakeBlocks(int32_t n, int32_t* count);
  // Puts a list of `count` blocks ending at `last` in front of the free list.
  void ReturnBlocks(void* first, void* last, int32_t count);

  uint32_t m_BlockSize = 0;
  void* m_Chunks = nullptr;     // newest chunk; each chunk's first word links to the one before
  void* m_FreeList = nullptr;   // first free block; each free block's first word links on
  int32_t m_BlocksPerChunk = 64;
  // Blocks off the free list: with the callers or in the threads' caches.
  int32_t m_BlocksInUse = 0;
  const CSmallBlockAllocator* m_Owner = nullptr;  // whose thread caches hold blocks of this pool
  int32_t m_Index = 0;
};

class CSmallBlockAllocator {
 public:
  static constexpr uint32_t kDefaultLimit = 500;
  static constexpr uint32_t kChunkBytes = 4000;

  // The program's allocator, built on first use with the limit 500; the first
  // call registers DestroyInstance as an exit handler.
  static CSmallBlockAllocator& GetInstance();
  static void DestroyInstance();

  // limit: the largest size served from a pool, rounded up to a multiple of 4.
  explicit CSmallBlockAllocator(uint32_t limit);
  ~CSmallBlockAllocator();
  CSmallBlockAllocator(const CSmallBlockAllocator&) = delete;
  CSmallBlockAllocator& operator=(const CSmallBlockAllocator&) = delete;

  // A block of at least n bytes; never null.
  void* Allocate(size_t n);
  // Returns a block allocated with size n (or a size of the same pool).
  // A null block is ignored.
  void Free(void* block, size_t n);

  uint32_t GetLimit() const { return m_Limit; }
  int32_t GetPoolCount() const { return m_PoolCount; }
  // The pool that serves requests of n bytes, or -1 when n goes to the C heap.
  int32_t PoolIndexFor(size_t n) const;
  // Pool statistics; read them only while no other thread uses the allocator.
  const CFixedSizePool& GetPool(int32_t index) const { return m_Pools[index]; }

  // (Internal: one thread's free lists for one allocator, and the hook that
  // hands a thread's caches back when it ends.)
  struct ThreadCache;
  struct CacheReaper;

 private:
  friend class CFixedSizePool;
  // This thread's cache for this allocator, made on first use; null when
  // the thread can keep no cache (it is ending, or holds caches of too many
  // allocators), and the locked pools serve it directly.
  ThreadCache* CacheOfThisThread();
  ThreadCache* FindOrMakeCache();
  void* Refill(ThreadCache& cache, size_t pool);     // the bin is empty
  void Spill(ThreadCache& cache, size_t pool);       // the bin is over its limit
  // Hands every block of the cache back to the pools (lock held).
  void DrainLocked(ThreadCache& cache);
  int32_t CountCachedBlocks(int32_t pool) const;

  uint32_t m_Limit;
  int32_t m_PoolCount;
  CFixedSizePool* m_Pools;
  const uint64_t m_Serial;                // never reused, unlike the address
  std::vector<ThreadCache*> m_Caches;     // every thread's cache (under m_Lock)
  mutable std::mutex m_Lock;
};
