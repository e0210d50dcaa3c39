/*
 * Starts and stops one back-end timer per object, keeping its handle and an atomic running flag in
 * step.
 */
#include "platform/clock/timer.h"

#include "platform/backend.h"

namespace platform {

bool PeriodicTimer::Start(uint32_t period_ms, Callback callback, void* user) {
  Kill();
  if (!callback || period_ms == 0) return false;
  // Stored before the back-end receives this object, because Fire reads both fields.
  m_callback = callback;
  m_user = user;
  m_handle = Ops().start_timer(this, period_ms);
  if (!m_handle) return false;
  m_running.store(true, std::memory_order_release);
  return true;
}

void PeriodicTimer::Kill() {
  if (!m_running.load(std::memory_order_acquire)) return;
  Ops().stop_timer(m_handle);
  m_handle = nullptr;
  m_running.store(false, std::memory_order_release);
}

}  // namespace platform
