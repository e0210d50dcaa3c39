// Broadcasts to observers that come and go while a message is delivered.
#include "foundation/lists/virtual_array_observer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Logs its name; may delete another observer (or itself) when it receives,
// or send a second message from inside the first.
class Observer : public CVirtualArrayObserver {
 public:
  Observer(std::vector<std::string>* log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
  bool ReceiveMessage(CMessage& message) override {
    m_Log->push_back(m_Name);
    if (m_Nested) {
      CMessage inner("Observer Inner Message");
      m_Nested = false;
      NotifyVirtualArrayObservers(inner);
    }
    if (m_Victim) m_Victim->reset();  // may be this observer: nothing is touched afterwards
    return true;
  }
  std::unique_ptr<Observer>* m_Victim = nullptr;
  bool m_Nested = false;

 private:
  std::vector<std::string>* m_Log;
  std::string m_Name;
};

TEST(VirtualArrayObserverRemoval, ObserversRemovedDuringABroadcastMakeNoOtherMissIt) {
  CMessage message("Observer Removal Message");
  struct Case {
    int remover, removed;  // positions among a, b, c, d
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {1, 1, {"a", "b", "c", "d"}},  // itself
      {2, 0, {"a", "b", "c", "d"}},  // one that came before it
      {1, 2, {"a", "b", "d"}},       // one that has not received yet
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    std::unique_ptr<Observer> observers[4];
    const char* names[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) observers[i] = std::make_unique<Observer>(&log, names[i]);
    observers[c.remover]->m_Victim = &observers[c.removed];
    EXPECT_TRUE(NotifyVirtualArrayObservers(message));
    EXPECT_EQ(log, c.expected) << c.remover << " removes " << c.removed;
  }
  EXPECT_TRUE(GetVirtualArrayObservers().empty());
}

TEST(VirtualArrayObserverRemoval, ARemovalInsideANestedBroadcastKeepsBothInStep) {
  CMessage message("Observer Removal Message");
  std::vector<std::string> log;
  std::unique_ptr<Observer> a = std::make_unique<Observer>(&log, "a");
  std::unique_ptr<Observer> b = std::make_unique<Observer>(&log, "b");
  std::unique_ptr<Observer> c = std::make_unique<Observer>(&log, "c");
  b->m_Nested = true;  // b sends an inner message, during which c removes a
  c->m_Victim = &a;
  NotifyVirtualArrayObservers(message);
  c->m_Victim = nullptr;
  // Outer: a, b (inner: a, b, c), then c once more; nobody is skipped.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b", "c", "c"}));
}

}  // namespace
