// The kinds of CCallback (foundation/messages/callback.h) that the window
// toolkit binds to its controls: what a button, a menu item or a
// message-box button does when it is pressed, and whether it can be done
// now. The control never knows which kind it holds.
//
// Model
// - Invoke performs the action. IsEnabled answers whether the action is
//   possible now; it only means something when HasEnabledQuery is true, and
//   controls ask it before drawing (their UpdateState) only then.
// - Kinds: a method of an owner object (optionally with a bound argument),
//   a method of some other target object (the same thing, named for the
//   code that makes it); free functions are CFunctionCallback of the
//   foundation. Each takes an optional query of the same form; without
//   one IsEnabled answers true.
// - CCallbackList runs several callbacks in order: all are invoked first to
//   last; it is enabled only when every member is, and has a query when any
//   member has one. An empty list does nothing, answers enabled and has no
//   query.
// - Ownership: whoever holds a callback owns it and deletes it. A list owns
//   its members and deletes them last first.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "foundation/messages/callback.h"

// A method of the owner, with an optional query method of the owner.
template <class Owner>
class CMethodCallback : public CCallback {
 public:
  using Action = void (Owner::*)();
  using Query = bool (Owner::*)();
  CMethodCallback(Owner* owner, Action action, Query query = nullptr)
      : m_Owner(owner), m_Action(action), m_Query(query) {}
  void Invoke() override { (m_Owner->*m_Action)(); }
  bool IsEnabled() override { return m_Query == nullptr || (m_Owner->*m_Query)(); }
  bool HasEnabledQuery() override { return m_Query != nullptr; }

 private:
  Owner* m_Owner;
  Action m_Action;
  Query m_Query;
};

// A method of the owner called with a bound argument; the query gets the
// same argument.
template <class Owner, class Argument>
class CMethodArgumentCallback : public CCallback {
 public:
  using Action = void (Owner::*)(Argument);
  using Query = bool (Owner::*)(Argument);
  CMethodArgumentCallback(Owner* owner, Argument argument, Action action, Query query = nullptr)
      : m_Owner(owner), m_Argument(argument), m_Action(action), m_Query(query) {}
  void Invoke() override { (m_Owner->*m_Action)(m_Argument); }
  bool IsEnabled() override { return m_Query == nullptr || (m_Owner->*m_Query)(m_Argument); }
  bool HasEnabledQuery() override { return m_Query != nullptr; }

 private:
  Owner* m_Owner;
  Argument m_Argument;
  Action m_Action;
  Query m_Query;
};

// A method of a target object that is not the window building the control.
template <class Target>
using CObjectCallback = CMethodCallback<Target>;

// Makes a method callback without naming the owner's class.
template <class Owner>
CCallback* MakeCallback(Owner* owner, void (Owner::*action)(), bool (Owner::*query)() = nullptr) {
  return new CMethodCallback<Owner>(owner, action, query);
}

class CCallbackList : public CCallback {
 public:
  // The first member (owned), or none.
  explicit CCallbackList(CCallback* first = nullptr);
  CCallbackList(const CCallbackList&) = delete;
  CCallbackList& operator=(const CCallbackList&) = delete;
  // Deletes the members, the last one first.
  ~CCallbackList() override;

  // Appends the callback (owned from now on); answers the new count.
  int Add(CCallback* callback);
  int GetCount() const { return static_cast<int>(m_Callbacks.GetCount()); }

  // Every member, first to last.
  void Invoke() override;
  // False at the first member that answers false.
  bool IsEnabled() override;
  // True when any member has a query.
  bool HasEnabledQuery() override;

 private:
  CCallback* At(uint32_t i) const { return static_cast<CCallback*>(m_Callbacks[i]); }

  CPointerArray m_Callbacks;
};
