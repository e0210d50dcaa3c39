#include "game/deferred_call_queue.h"

#include "foundation/messages/callback.h"
#include "game/gameplay_context.h"

struct CDeferredCallQueue::Entry {
  CCallback* callback;  // owned
  float interval;       // seconds between two calls
  float timeLeft;       // seconds until the next call
  int32_t repeatsLeft;  // calls still to make
};

CDeferredCallQueue::~CDeferredCallQueue() { DeleteAll(); }

uint32_t CDeferredCallQueue::Add(CCallback* callback, float intervalSeconds, int32_t repeats) {
  m_Entries.Add(new Entry{callback, intervalSeconds, intervalSeconds, repeats});
  return m_Entries.GetCount();
}

void CDeferredCallQueue::Tick(float elapsedSeconds) {
  ++m_Running;
  // The count is read for every index: calls may append entries, and those
  // are visited in this pass. Entries are separate blocks, so one stays put
  // while its call grows the array.
  for (uint32_t i = 0; i < m_Entries.GetCount(); ++i) {
    Entry* entry = EntryAt(i);
    entry->timeLeft -= elapsedSeconds;
    // Written as "not above 0" so that a time that is not a number makes
    // the remaining calls instead of holding the entry for ever.
    if (entry->timeLeft > 0.0f) continue;
    while (entry->repeatsLeft > 0) {
      --entry->repeatsLeft;
      entry->timeLeft += entry->interval;
      if (entry->callback) entry->callback->Invoke();
      if (entry->timeLeft > 0.0f) break;
    }
  }
  --m_Running;
  RemoveFinished();
}

void CDeferredCallQueue::FlushAll() {
  ++m_Running;
  for (uint32_t i = 0; i < m_Entries.GetCount(); ++i) {
    Entry* entry = EntryAt(i);
    // Counted down before each call, so a nested flush does not repeat it.
    while (entry->repeatsLeft > 0) {
      --entry->repeatsLeft;
      if (entry->callback) entry->callback->Invoke();
    }
  }
  --m_Running;
  // Every entry has no calls left now; removing the finished ones empties
  // the queue unless a tick or flush further out still runs, which removes
  // them when it ends.
  RemoveFinished();
}

void CDeferredCallQueue::RemoveFinished() {
  if (m_Running != 0) return;
  for (uint32_t i = m_Entries.GetCount(); i-- > 0;) {
    Entry* entry = EntryAt(i);
    if (entry->repeatsLeft > 0) continue;
    m_Entries.RemoveAt(i);
    delete entry->callback;
    delete entry;
  }
}

void CDeferredCallQueue::DeleteAll() {
  for (uint32_t i = m_Entries.GetCount(); i-- > 0;) {
    Entry* entry = EntryAt(i);
    delete entry->callback;
    delete entry;
  }
  m_Entries.Free();
}

CDeferredCallQueue& GetDeferredCallQueue() {
  CGameplayContext& context = CGameplayContext::Current();
  return context.Use(context.m_DeferredCalls);
}
