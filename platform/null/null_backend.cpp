// The null back-end's table, its start-up, its fake clock and its timers.
#include "platform/null/null_backend.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/clock/timer.h"
#include "platform/null/null_parts.h"

namespace platform {
namespace null_backend {
namespace {

// 100 ns units, so the performance counter and the tick count agree.
std::atomic<uint64_t> g_clock_units{uint64_t{kFakeClockStart} * 10000};

// The running timers; a firing holds the lock, so a stop waits for it.
std::mutex g_timer_lock;
std::vector<PeriodicTimer*> g_timers;
std::atomic<bool> g_fail_timer_starts{false};

void* StartTimer(PeriodicTimer* timer, uint32_t) {
  if (g_fail_timer_starts.load()) return nullptr;
  std::lock_guard<std::mutex> lock(g_timer_lock);
  g_timers.push_back(timer);
  return timer;
}

void StopTimer(void* handle) {
  std::lock_guard<std::mutex> lock(g_timer_lock);
  g_timers.erase(std::remove(g_timers.begin(), g_timers.end(), static_cast<PeriodicTimer*>(handle)), g_timers.end());
}

}  // namespace

void FillTimeOps(BackendOps& ops) {
  ops.clock_units = [] { return g_clock_units.load(); };
  ops.sleep_units = [](uint64_t units) { g_clock_units.fetch_add(units); };
  ops.start_timer = &StartTimer;
  ops.stop_timer = &StopTimer;
}

}  // namespace null_backend

const BackendOps& NullBackendOps() {
  static const BackendOps ops = [] {
    BackendOps o{};
    o.name = "null";
    o.startup = [] { return true; };
    o.shutdown = [] {};
    null_backend::FillTimeOps(o);
    null_backend::FillWindowOps(o);
    null_backend::FillScreenOps(o);
    null_backend::FillAudioOps(o);
    null_backend::FillJoystickOps(o);
    null_backend::FillSystemOps(o);
    return o;
  }();
  return ops;
}

void AdvanceFakeClock(uint32_t milliseconds) { AdvanceFakeClockUnits(uint64_t{milliseconds} * 10000u); }
void AdvanceFakeClockUnits(uint64_t units) { null_backend::g_clock_units.fetch_add(units); }

void FireNullTimers() {
  std::lock_guard<std::mutex> lock(null_backend::g_timer_lock);
  for (PeriodicTimer* t : null_backend::g_timers) t->Fire();
}

void ScriptTimerStartFailure(bool fail) { null_backend::g_fail_timer_starts.store(fail); }

}  // namespace platform
