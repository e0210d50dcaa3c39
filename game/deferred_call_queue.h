// CDeferredCallQueue: the one process-wide list of calls to make later, or
// repeatedly at a fixed interval, on game time.
//
// Model
// - Each entry holds a callback (owned), an interval in seconds, the time
//   left until its next call (the interval at first) and the number of
//   calls still to make. Entries are kept in the order they were added.
// - The game application ticks the queue once per update with the update's
//   step, so calls follow game time: they stop while the game is not
//   updated, and a fixed step gives the same calls on every run.
// - A tick makes an entry's due calls (several in one tick when the
//   interval is shorter than the step) and removes, at its end, every entry
//   with no calls left: also one added with no calls at all, which is never
//   called. A count below 0 makes no call either and is removed the same
//   way, so it cannot hold back whoever waits for the queue to empty.
// - Calls may add entries: a tick visits them in the same pass, a flush
//   flushes them too. Calls may flush the queue: the flushed entries are
//   removed when the outermost tick or flush ends, never under a running
//   call.
// - Destroying the queue deletes the entries and their callbacks without
//   calling them.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"

class CCallback;

class CDeferredCallQueue {
 public:
  CDeferredCallQueue() = default;
  // Deletes every entry and its callback, last first, without calling.
  ~CDeferredCallQueue();
  CDeferredCallQueue(const CDeferredCallQueue&) = delete;
  CDeferredCallQueue& operator=(const CDeferredCallQueue&) = delete;

  // ---- Entries ----
  // Appends {callback, interval, interval, repeats}; the queue owns the
  // callback from then on (null is accepted and makes silent calls).
  // Answers the new number of entries.
  uint32_t Add(CCallback* callback, float intervalSeconds, int32_t repeats);
  // True while at least one entry is held: until the tick that made an
  // entry's last call has ended.
  bool AnyPending() const { return m_Entries.GetCount() != 0; }
  uint32_t GetCount() const { return m_Entries.GetCount(); }

  // ---- Time ----
  // For each entry in order (entries added by its calls included): the time
  // left goes down by the elapsed seconds; at 0 or below, calls are made,
  // each adding the interval back, until the time left is above 0 again or
  // no call is left. Then the entries with no calls left are removed, last
  // first.
  void Tick(float elapsedSeconds);
  // Makes every remaining call of every entry now, entry by entry in order,
  // then deletes every entry with its callback, last first.
  void FlushAll();

 private:
  struct Entry;
  Entry* EntryAt(uint32_t index) const { return static_cast<Entry*>(m_Entries[index]); }
  // Removes the entries with no calls left, last first (not while a tick
  // or flush runs further out).
  void RemoveFinished();
  void DeleteAll();

  CPointerArray m_Entries;  // Entry*, owned
  int32_t m_Running = 0;    // ticks and flushes in progress (calls may nest them)
};

// The queue, built on first use and destroyed at exit.
CDeferredCallQueue& GetDeferredCallQueue();
