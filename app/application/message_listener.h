// CMessageListener: a broadcast observer that hands messages of one type to
// a callback.
//
// Model
//   - It is in the observer list for its lifetime (CVirtualArrayObserver).
//     A message whose type is the listener's id (or any message when the id
//     is -1) goes to the callback with the owner; the callback's answer is
//     the listener's. Other messages answer false.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/lists/virtual_array_observer.h"

class CMessageListener : public CVirtualArrayObserver {
 public:
  using Callback = bool (*)(void* owner, CMessage& message);
  static constexpr int32_t kAnyType = -1;

  CMessageListener(void* owner, Callback callback, int32_t type)
      : m_Owner(owner), m_Callback(callback), m_Type(type) {}

  bool ReceiveMessage(CMessage& message) override {
    if (m_Type != kAnyType && message.m_Type != m_Type) return false;
    return m_Callback ? m_Callback(m_Owner, message) : false;
  }

  int32_t GetType() const { return m_Type; }

 private:
  void* m_Owner;
  Callback m_Callback;
  int32_t m_Type;
};
