// CCallback: an action object. Controls, menu items, message boxes and the
// game's deferred calls hold one and invoke it without knowing what it
// does; it may also say whether the action is possible now.
//
// Model
// - Abstract, no data of its own: Invoke performs the action; IsEnabled
//   answers whether it is possible now (true unless a kind says otherwise);
//   HasEnabledQuery answers whether IsEnabled means anything.
// - The holder owns the callback and deletes it, which releases whatever
//   the callback is bound to.
// - CFunctionCallback binds a plain function, and optionally a query
//   function.
//
// Threads: the holder's thread.
#pragma once

class CCallback {
 public:
  CCallback() = default;
  virtual ~CCallback() = default;
  CCallback(const CCallback&) = delete;
  CCallback& operator=(const CCallback&) = delete;

  // Performs the action.
  virtual void Invoke() = 0;
  // Whether the action is possible now; true here.
  virtual bool IsEnabled() { return true; }
  // Whether IsEnabled means anything; false here.
  virtual bool HasEnabledQuery() { return false; }
};

// Calls a plain function; the query function, when given, answers
// IsEnabled.
class CFunctionCallback : public CCallback {
 public:
  using Action = void (*)();
  using Query = bool (*)();

  explicit CFunctionCallback(Action action, Query query = nullptr) : m_Action(action), m_Query(query) {}

  // Nothing without an action function.
  void Invoke() override {
    if (m_Action) m_Action();
  }
  bool IsEnabled() override { return m_Query ? m_Query() : true; }
  bool HasEnabledQuery() override { return m_Query != nullptr; }

 private:
  Action m_Action;
  Query m_Query;
};
