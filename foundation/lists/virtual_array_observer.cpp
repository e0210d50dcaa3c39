#include "foundation/lists/virtual_array_observer.h"

#include <cstddef>

#include "foundation/lists/virtual_array.h"

namespace {

// The place of each notification under way, innermost first, so that an
// observer removed by a receiver does not make the one after it miss the
// message. A plain global: it needs no construction and outlives every
// observer.
struct NotifyCursor {
  ptrdiff_t index;
  NotifyCursor* outer;
};
NotifyCursor* g_ActiveCursors = nullptr;

}  // namespace

std::vector<CVirtualArrayObserver*>& GetVirtualArrayObservers() {
  static std::vector<CVirtualArrayObserver*> s_Observers;
  return s_Observers;
}

CVirtualArrayObserver::CVirtualArrayObserver() { GetVirtualArrayObservers().push_back(this); }

CVirtualArrayObserver::~CVirtualArrayObserver() {
  std::vector<CVirtualArrayObserver*>& observers = GetVirtualArrayObservers();
  for (auto it = observers.begin(); it != observers.end(); ++it) {
    if (*it == this) {
      const ptrdiff_t removed = it - observers.begin();
      observers.erase(it);  // the others keep their order
      // Notifications at or past this place step back with the others.
      for (NotifyCursor* cursor = g_ActiveCursors; cursor; cursor = cursor->outer)
        if (cursor->index >= removed) --cursor->index;
      return;
    }
  }
}

bool NotifyVirtualArrayObservers(CMessage& message) {
  std::vector<CVirtualArrayObserver*>& observers = GetVirtualArrayObservers();
  bool taken = false;
  NotifyCursor cursor{0, g_ActiveCursors};
  g_ActiveCursors = &cursor;
  for (; cursor.index < static_cast<ptrdiff_t>(observers.size()); ++cursor.index) {
    if (observers[static_cast<size_t>(cursor.index)]->ReceiveMessage(message)) taken = true;
  }
  g_ActiveCursors = cursor.outer;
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
