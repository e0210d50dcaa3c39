// Observers of the engine's broadcast messages, and the item-added message.
//
// Model
// - A CVirtualArrayObserver is in the process-wide observer list exactly for
//   its lifetime: its constructor appends it, its destructor removes it (the
//   others keep their order).
// - NotifyVirtualArrayObservers hands a message to every observer in the
//   order they were constructed, whatever each answers, and answers the OR
//   of their answers (false when there is no observer). A receiver may add
//   or remove observers (itself included): one added during a broadcast
//   receives it too, and a removal makes no remaining observer miss it or
//   receive it twice, in nested broadcasts as well.
// - CItemAddedToVirtualArrayMessage is what a list broadcasts when an item is
//   added to it (CVirtualArray::NotifyItemAdded). Its type id is interned
//   from the name "CItemAddedToVirtualArrayMessage" on first use. Receivers:
//   the application object, and the message stream's catalogue index maps,
//   which forget their tables.
//
// Threads: main thread only. Receivers run inside the sender's call.
#pragma once

#include <cstdint>

#include <vector>

#include "foundation/messages/message.h"

class CVirtualArray;

class CVirtualArrayObserver {
 public:
  CVirtualArrayObserver();
  virtual ~CVirtualArrayObserver();
  CVirtualArrayObserver(const CVirtualArrayObserver&) = delete;
  CVirtualArrayObserver& operator=(const CVirtualArrayObserver&) = delete;

  // True when the observer took the message.
  virtual bool ReceiveMessage(CMessage& message) = 0;
};

// The observers in order of construction. Built on first use (before the
// first observer is complete, so it outlives every observer), freed at exit.
std::vector<CVirtualArrayObserver*>& GetVirtualArrayObservers();

// Every observer receives the message; the OR of their answers.
bool NotifyVirtualArrayObservers(CMessage& message);

class CItemAddedToVirtualArrayMessage : public CMessage {
 public:
  CItemAddedToVirtualArrayMessage(CVirtualArray* list, int32_t index)
      : CMessage(TypeId()), m_List(list), m_Index(index) {}

  // The interned id of "CItemAddedToVirtualArrayMessage".
  static int32_t TypeId();

  CVirtualArray* m_List;
  int32_t m_Index;
};
