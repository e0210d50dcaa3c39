// Periodic timers: a callback run every period on a thread of its own.
//
// Model
//   - SDL back-end: Start makes a thread that waits until each next period
//     (steady clock) and runs the callback; Kill asks it to stop and joins
//     it, so no callback runs after Kill returns.
//   - Null back-end: no thread. A test runs the callback of every running
//     timer once, on a thread of its choosing (FireNullTimers in
//     platform/null/null_backend.h), as the timer thread would. Kill waits
//     for a firing in progress.
//   - A timer that cannot start (the thread is refused, or the null
//     back-end is scripted to refuse) answers false and runs nothing.
//
// Threads: Start and Kill from one owning thread; the callback runs on the
// timer's thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

class PeriodicTimer {
 public:
  using Callback = void (*)(void* user);

  PeriodicTimer() = default;
  ~PeriodicTimer() { Kill(); }
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  // Starts the timer (a running one is killed first). False when it cannot
  // start.
  bool Start(uint32_t period_ms, Callback callback, void* user);
  void Kill();
  bool IsRunning() const { return m_running.load(std::memory_order_acquire); }

  // One period's callback; the back-end's timer thread calls it.
  void Fire() { m_callback(m_user); }

 private:
  Callback m_callback = nullptr;
  void* m_user = nullptr;
  void* m_handle = nullptr;  // the back-end's, while running
  std::atomic<bool> m_running{false};
};

}  // namespace platform
