/*
 * Runs callbacks periodically, either on one thread per timer or, under the null back-end, from
 * FireNullTimers walking a shared list. Start stores the callback, its argument and the period
 * before the thread or the list can reach them.
 */
#include "platform/timer.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

// The null back-end's running timers; a firing holds the lock, so Kill
// waits for it.
std::mutex g_nullLock;
std::vector<PeriodicTimer*> g_nullTimers;
std::atomic<bool> g_failStarts{false};

}  // namespace

bool PeriodicTimer::Start(uint32_t period_ms, Callback callback, void* user) {
  Kill();
  if (!callback || period_ms == 0) return false;
  m_callback = callback;
  m_user = user;
  m_period = period_ms;
  if (IsNullBackend()) {
    if (g_failStarts.load()) return false;
    std::lock_guard<std::mutex> lock(g_nullLock);
    g_nullTimers.push_back(this);
    m_running.store(true, std::memory_order_release);
    return true;
  }
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // An earlier Kill leaves m_stop true, which would end the new thread at its first wait.
    m_stop = false;
  }
  try {
    m_thread = std::thread(&PeriodicTimer::Run, this);
  } catch (const std::system_error&) {
    return false;
  }
  m_running.store(true, std::memory_order_release);
  return true;
}

void PeriodicTimer::Kill() {
  if (!m_running.load(std::memory_order_acquire)) return;
  if (IsNullBackend()) {
    std::lock_guard<std::mutex> lock(g_nullLock);
    g_nullTimers.erase(std::remove(g_nullTimers.begin(), g_nullTimers.end(), this), g_nullTimers.end());
  } else {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
  }
  m_running.store(false, std::memory_order_release);
}

void PeriodicTimer::Run() {
  auto next = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(m_lock);
  for (;;) {
    // Each deadline builds on the last one, so callback time adds no drift: with a 20 ms period
    // and a 5 ms callback, the wait is 15 ms.
    next += std::chrono::milliseconds(m_period);
    if (m_wake.wait_until(lock, next, [this] { return m_stop; })) return;
    // Released so that Kill can set m_stop during a callback; its join then waits for the callback
    // to end.
    lock.unlock();
    m_callback(m_user);
    lock.lock();
  }
}

void FireNullTimers() {
  std::lock_guard<std::mutex> lock(g_nullLock);
  // The lock is not recursive, so a callback must not start or kill a timer here.
  for (PeriodicTimer* t : g_nullTimers) t->m_callback(t->m_user);
}

void ScriptTimerStartFailure(bool fail) { g_failStarts.store(fail); }

}  // namespace platform
