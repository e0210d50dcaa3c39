#include "foundation/memory/small_block.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(SmallBlockAllocator, PoolLayoutForTheDefaultLimit) {
  CSmallBlockAllocator a(500);
  EXPECT_EQ(a.GetLimit(), 500u);
  EXPECT_EQ(a.GetPoolCount(), 126);
  // A free block holds a pointer-sized link, so the 0- and 4-byte pools hand
  // out blocks of at least that size.
  const uint32_t minBlock = sizeof(void*) > 4 ? sizeof(void*) : 4;
  struct Case { int32_t pool; uint32_t blockSize; int32_t perChunk; };
  const Case cases[] = {
      {0, minBlock, static_cast<int32_t>(4000 / minBlock)},
      {1, minBlock, static_cast<int32_t>(4000 / minBlock)},
      {2, 8, 500},
      {3, 12, 333},
      {125, 500, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(a.GetPool(c.pool).GetBlockSize(), c.blockSize) << "pool " << c.pool;
    EXPECT_EQ(a.GetPool(c.pool).GetBlocksPerChunk(), c.perChunk) << "pool " << c.pool;
  }

  CSmallBlockAllocator odd(498);  // limits round up to a multiple of 4
  EXPECT_EQ(odd.GetLimit(), 500u);
  EXPECT_EQ(odd.GetPoolCount(), 126);
}

TEST(SmallBlockAllocator, RequestSizesPickTheirPool) {
  CSmallBlockAllocator a(500);
  struct Case { size_t n; int32_t pool; };
  const Case cases[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}, {497, 125}, {500, 125}, {501, -1}, {4096, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(a.PoolIndexFor(c.n), c.pool) << "size " << c.n;
    void* block = a.Allocate(c.n);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xA5, c.n);  // the block really holds n bytes
    for (int32_t p = 0; p < a.GetPoolCount(); ++p)
      EXPECT_EQ(a.GetPool(p).GetBlocksInUse(), p == c.pool ? 1 : 0) << "size " << c.n << " pool " << p;
    a.Free(block, c.n);
    if (c.pool >= 0) {
      EXPECT_EQ(a.GetPool(c.pool).GetBlocksInUse(), 0);
    }
  }
  a.Free(nullptr, 12);
  a.Free(nullptr, 1000);
  EXPECT_EQ(a.GetPool(3).GetBlocksInUse(), 0);
}

TEST(SmallBlockAllocator, ChunksFillInAddressOrderAndBlocksComeBackLastInFirstOut) {
  CSmallBlockAllocator a(500);
  const CFixedSizePool& pool = a.GetPool(1);
  const int32_t perChunk = pool.GetBlocksPerChunk();
  std::vector<unsigned char*> blocks;
  for (int32_t i = 0; i < perChunk; ++i) blocks.push_back(static_cast<unsigned char*>(a.Allocate(4)));
  EXPECT_EQ(pool.CountChunks(), 1);
  for (int32_t i = 1; i < perChunk; ++i)
    ASSERT_EQ(blocks[i] - blocks[i - 1], static_cast<ptrdiff_t>(pool.GetBlockSize())) << "block " << i;

  blocks.push_back(static_cast<unsigned char*>(a.Allocate(4)));  // one more needs a second chunk
  EXPECT_EQ(pool.CountChunks(), 2);
  EXPECT_EQ(pool.GetBlocksInUse(), perChunk + 1);

  // Last freed, first reused, with any size of the same pool.
  a.Free(blocks[10], 4);
  a.Free(blocks[20], 3);
  EXPECT_EQ(a.Allocate(1), blocks[20]);
  EXPECT_EQ(a.Allocate(4), blocks[10]);

  for (unsigned char* b : blocks) a.Free(b, 4);
  EXPECT_EQ(pool.GetBlocksInUse(), 0);

  // The largest pool: 8 blocks of 500 bytes a chunk.
  const CFixedSizePool& big = a.GetPool(125);
  std::vector<void*> large;
  for (int i = 0; i < 9; ++i) {
    large.push_back(a.Allocate(500));
    EXPECT_EQ(big.CountChunks(), i < 8 ? 1 : 2) << "block " << i;
  }
  for (void* b : large) a.Free(b, 497);
  EXPECT_EQ(big.GetBlocksInUse(), 0);
  // Destruction frees every chunk of every pool; LeakSanitizer checks it.
}

TEST(SmallBlockAllocator, APoolDestroyedWithABlockInUseKeepsEveryChunkOwned) {
  // One block of the first chunk outlives its allocator (as the arrays of
  // objects destroyed after the program allocator do); the second chunk's
  // blocks are all free. Both chunks stay usable and owned: LeakSanitizer
  // reports a chunk that nothing refers to any more.
  void* survivor = nullptr;
  {
    CSmallBlockAllocator a(64);
    const int32_t perChunk = a.GetPool(2).GetBlocksPerChunk();
    std::vector<void*> blocks;
    for (int32_t i = 0; i < perChunk + 1; ++i) blocks.push_back(a.Allocate(8));
    EXPECT_EQ(a.GetPool(2).CountChunks(), 2);
    survivor = blocks[0];
    for (size_t i = 1; i < blocks.size(); ++i) a.Free(blocks[i], 8);
    EXPECT_EQ(a.GetPool(2).GetBlocksInUse(), 1);
  }
  std::memset(survivor, 0x5A, 8);  // still the owner's memory
  EXPECT_EQ(static_cast<unsigned char*>(survivor)[7], 0x5A);
}

TEST(SmallBlockAllocator, TheProgramAllocatorIsBuiltOnceAndCanBeRebuilt) {
  // Program-wide lists that other tests of this binary built (message type
  // names, list ids) hold blocks of the program's allocator until exit, so it
  // is destroyed and rebuilt in a fresh process of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CSmallBlockAllocator& a = CSmallBlockAllocator::GetInstance();
        bool ok = &CSmallBlockAllocator::GetInstance() == &a && a.GetLimit() == 500u;
        void* block = a.Allocate(40);
        a.Free(block, 40);
        CSmallBlockAllocator::DestroyInstance();
        CSmallBlockAllocator& b = CSmallBlockAllocator::GetInstance();
        ok = ok && b.GetPool(10).GetBlocksInUse() == 0;
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A static object built before the program's allocator is destroyed after
// it, still holding its block. The block's memory stays valid (the owner may
// still write it), and the kept chunks are no leak when the process ends:
// LeakSanitizer checks that at exit. The block's address is held masked, as
// the leak checker would otherwise count it as the reference that keeps the
// chunk.
TEST(SmallBlockAllocator, ABlockStillInUseOutlivesItsAllocator) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        constexpr uintptr_t kMask = 0x5A5A5A5A5A5A5A5Au;
        auto* a = new CSmallBlockAllocator(500);
        volatile uintptr_t masked = reinterpret_cast<uintptr_t>(a->Allocate(40)) ^ kMask;
        delete a;
        auto* block = reinterpret_cast<unsigned char*>(masked ^ kMask);
        std::memset(block, 0x5A, 40);
        const bool ok = block[39] == 0x5A;
        block = nullptr;
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// The music timer thread allocates while the main thread does. Each thread
// stamps its blocks with its own pattern and checks the stamp before freeing:
// a block handed to both threads, or a free list torn by a race, shows up as a
// wrong stamp or a crash under the sanitizers.
TEST(SmallBlockAllocator, TwoThreadsShareThePoolsSafely) {
  CSmallBlockAllocator a(500);
  std::atomic<int> errors{0};
  std::atomic<bool> go{false};
  auto worker = [&](unsigned char stamp, uint32_t seed) {
    while (!go.load()) std::this_thread::yield();
    struct Held { unsigned char* p; size_t n; };
    std::vector<Held> held;
    uint32_t x = seed;
    for (int round = 0; round < 40000; ++round) {
      x = x * 1664525u + 1013904223u;
      size_t n = (x >> 8) % 64 * 8 + 4 * ((x >> 20) & 1);  // 0..508 bytes, all pools near each other
      if (held.size() < 64 && ((x >> 4) & 3) != 0) {
        auto* p = static_cast<unsigned char*>(a.Allocate(n));
        std::memset(p, stamp, n);
        held.push_back({p, n});
      } else if (!held.empty()) {
        Held h = held[(x >> 12) % held.size()];
        for (size_t i = 0; i < h.n; ++i)
          if (h.p[i] != stamp) { ++errors; break; }
        a.Free(h.p, h.n);
        held[(x >> 12) % held.size()] = held.back();
        held.pop_back();
      }
    }
    for (Held h : held) a.Free(h.p, h.n);
  };
  std::thread other(worker, 0x5A, 12345u);
  go.store(true);
  worker(0xC3, 777u);
  other.join();
  EXPECT_EQ(errors.load(), 0);
  for (int32_t p = 0; p < a.GetPoolCount(); ++p) EXPECT_EQ(a.GetPool(p).GetBlocksInUse(), 0) << "pool " << p;
}

// Each thread allocates from a cache of its own. Blocks may change threads
// (allocated on one, freed on another), a thread's cached blocks go back to
// the pools when it ends, so the pools reuse them instead of growing, and
// the statistics never count resting blocks as in use.
TEST(SmallBlockAllocator, BlocksCrossThreadsAndComeHomeWhenAThreadEnds) {
  CSmallBlockAllocator a(500);
  const CFixedSizePool& pool = a.GetPool(10);  // 40-byte blocks, 100 a chunk
  std::vector<void*> mine;
  for (int i = 0; i < 60; ++i) mine.push_back(a.Allocate(40));
  std::thread([&] {
    for (void* block : mine) a.Free(block, 40);  // freed where they were not made
    std::vector<void*> theirs;
    for (int i = 0; i < 90; ++i) theirs.push_back(a.Allocate(40));
    for (void* block : theirs) a.Free(block, 40);
  }).join();
  EXPECT_EQ(pool.GetBlocksInUse(), 0);
  const int32_t chunks = pool.CountChunks();
  std::vector<void*> again;
  for (int i = 0; i < 90; ++i) again.push_back(a.Allocate(40));
  EXPECT_EQ(pool.CountChunks(), chunks) << "the ended thread's blocks were not reused";
  EXPECT_EQ(pool.GetBlocksInUse(), 90);
  for (void* block : again) a.Free(block, 40);
  EXPECT_EQ(pool.GetBlocksInUse(), 0);
}

// A thread keeps caches of a few allocators; past that it uses the locked
// pools, and an allocator destroyed while a thread still holds a cache of
// it leaves that thread working (LeakSanitizer checks that nothing is lost).
TEST(SmallBlockAllocator, ManyAllocatorsAndOnesThatDieBeforeTheirThreads) {
  std::vector<std::unique_ptr<CSmallBlockAllocator>> allocators;
  for (int i = 0; i < 7; ++i) allocators.push_back(std::make_unique<CSmallBlockAllocator>(64));
  for (int round = 0; round < 3; ++round)
    for (auto& a : allocators) {
      void* b = a->Allocate(24);
      void* c = a->Allocate(24);
      EXPECT_EQ(a->GetPool(6).GetBlocksInUse(), 2);
      a->Free(c, 24);
      a->Free(b, 24);
      EXPECT_EQ(a->Allocate(24), b) << "last freed, first reused";
      a->Free(b, 24);
      EXPECT_EQ(a->GetPool(6).GetBlocksInUse(), 0);
    }

  std::mutex lock;
  std::condition_variable changed;
  int stage = 0;
  auto waitFor = [&](int wanted) {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [&] { return stage >= wanted; });
  };
  auto advance = [&] {
    std::lock_guard<std::mutex> hold(lock);
    ++stage;
    changed.notify_all();
  };
  auto doomed = std::make_unique<CSmallBlockAllocator>(64);
  std::thread worker([&] {
    doomed->Free(doomed->Allocate(16), 16);  // the thread now caches a block of it
    advance();
    waitFor(2);
    CSmallBlockAllocator fresh(64);  // may take the dead allocator's place
    void* block = fresh.Allocate(16);
    std::memset(block, 0x33, 16);
    fresh.Free(block, 16);
    EXPECT_EQ(fresh.GetPool(4).GetBlocksInUse(), 0);
  });
  waitFor(1);
  EXPECT_EQ(doomed->GetPool(4).GetBlocksInUse(), 0);
  doomed.reset();
  advance();
  worker.join();
}

}  // namespace
