/*
 * Keeps one list of observers, which join it when constructed and leave it when destroyed, and
 * passes messages to them in order of joining; CVirtualArray uses it to announce added items.
 */
#include "foundation/virtual_array_observer.h"

#include "foundation/virtual_array.h"

// Built on the first call, so observers that are static objects can register during start-up.
std::vector<CVirtualArrayObserver*>& GetVirtualArrayObservers() {
  static std::vector<CVirtualArrayObserver*> s_Observers;
  return s_Observers;
}

CVirtualArrayObserver::CVirtualArrayObserver() { GetVirtualArrayObservers().push_back(this); }

CVirtualArrayObserver::~CVirtualArrayObserver() {
  std::vector<CVirtualArrayObserver*>& observers = GetVirtualArrayObservers();
  for (auto it = observers.begin(); it != observers.end(); ++it) {
    if (*it == this) {
      observers.erase(it);  // the others keep their order
      return;
    }
  }
}

bool NotifyVirtualArrayObservers(CMessage& message) {
  std::vector<CVirtualArrayObserver*>& observers = GetVirtualArrayObservers();
  bool taken = false;
  // An observer that takes the message does not stop the round. Indexing, unlike an iterator,
  // survives a push_back during ReceiveMessage.
  for (size_t i = 0; i < observers.size(); ++i) {
    if (observers[i]->ReceiveMessage(message)) taken = true;
  }
  return taken;
}

int32_t CItemAddedToVirtualArrayMessage::TypeId() {
  static const int32_t s_Type = MessageTypeFromName("CItemAddedToVirtualArrayMessage");
  return s_Type;
}

bool CVirtualArray::NotifyItemAdded(int32_t index) {
  CItemAddedToVirtualArrayMessage message(this, index);
  return NotifyVirtualArrayObservers(message);
}
