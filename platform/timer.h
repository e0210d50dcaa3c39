// Periodic timers: a callback run every period on a thread of its own.
//
// Model
//   - SDL back-end: Start makes a std::thread that waits until each next
//     period (steady clock, sleep_until) and runs the callback; Kill asks it
//     to stop and joins it, so no callback runs after Kill returns.
//   - Null back-end: no thread. FireNullTimers runs the callback of every
//     running timer once on the calling thread (a test's stand-in for the
//     timer thread, which may be a thread of the test's own). Kill waits for
//     a firing in progress.
//   - A timer that cannot start (the thread is refused, or the null
//     back-end is scripted to refuse) answers false and runs nothing.
//
// Threads: Start and Kill from one owning thread; the callback runs on the
// timer's thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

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

 private:
  friend void FireNullTimers();
  void Run();

  Callback m_callback = nullptr;
  void* m_user = nullptr;
  uint32_t m_period = 0;
  std::atomic<bool> m_running{false};
  std::thread m_thread;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_stop = false;
};

// Null back-end: one round of every running timer's callback.
void FireNullTimers();
// Null back-end: the next starts fail (true) or work again (false).
void ScriptTimerStartFailure(bool fail);

}  // namespace platform
