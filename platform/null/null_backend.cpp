// The null back-end's table, its start-up, its fake clock, its timers and
// its pace of saves.
#include "platform/null/null_backend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock/timer.h"
#include "platform/host/end_watch.h"
#include "platform/null/null_parts.h"
#include "platform/null/null_state.h"
#include "platform/platform_context.h"

namespace platform {
namespace null_backend {
namespace {

void* StartTimer(PeriodicTimer* timer, uint32_t) {
  if (Null().fail_timer_starts.load()) return nullptr;
  std::lock_guard<std::mutex> lock(Null().timer_lock);
  Null().timers.push_back(timer);
  return timer;
}

void StopTimer(void* handle) {
  std::lock_guard<std::mutex> lock(Null().timer_lock);
  Null().timers.erase(std::remove(Null().timers.begin(), Null().timers.end(), static_cast<PeriodicTimer*>(handle)), Null().timers.end());
}

// Waits in real time: a save held slow must hold up the program as a slow
// disk would, whatever the fake clock says.
size_t PaceSaveWrite(size_t total, size_t left) {
  const CPlatformContext* context = CPlatformContext::CurrentIfAny();
  const int milliseconds = context ? context->m_Null.slow_exit_saves_ms.load() : 0;
  if (milliseconds <= 0 || !detail::EndSignalCame()) return left;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds / kNullSavePieces));
  return (total + kNullSavePieces - 1) / kNullSavePieces;
}

bool Startup() {
  const char* slow = std::getenv("PLATFORM_NULL_SLOW_EXIT_SAVES");
  if (slow && CPlatformContext::CurrentIfAny()) SetNullSlowExitSaves(std::atoi(slow));
  return true;
}

}  // namespace

void FillTimeOps(BackendOps& ops) {
  // Read before any context exists (a generator seeded as the program
  // loads), the fake clock stands where a fresh context's starts.
  ops.clock_units = [] {
    const CPlatformContext* context = CPlatformContext::CurrentIfAny();
    return context ? context->m_Null.clock_units.load() : uint64_t{kFakeClockStart} * 10000;
  };
  ops.sleep_units = [](uint64_t units) { Null().clock_units.fetch_add(units); };
  ops.start_timer = &StartTimer;
  ops.stop_timer = &StopTimer;
}

}  // namespace null_backend

const BackendOps& NullBackendOps() {
  static const BackendOps ops = [] {
    BackendOps o{};
    o.name = "null";
    o.startup = &null_backend::Startup;
    o.shutdown = [] {};
    null_backend::FillTimeOps(o);
    null_backend::FillWindowOps(o);
    null_backend::FillScreenOps(o);
    null_backend::FillAudioOps(o);
    null_backend::FillJoystickOps(o);
    null_backend::FillSystemOps(o);
    o.pace_save_write = &null_backend::PaceSaveWrite;
    return o;
  }();
  return ops;
}

void AdvanceFakeClock(uint32_t milliseconds) { AdvanceFakeClockUnits(uint64_t{milliseconds} * 10000u); }
void AdvanceFakeClockUnits(uint64_t units) { null_backend::Null().clock_units.fetch_add(units); }

void FireNullTimers() {
  std::lock_guard<std::mutex> lock(null_backend::Null().timer_lock);
  for (PeriodicTimer* t : null_backend::Null().timers) t->Fire();
}

void ScriptTimerStartFailure(bool fail) { null_backend::Null().fail_timer_starts.store(fail); }

void SetNullSlowExitSaves(int milliseconds) {
  null_backend::Null().slow_exit_saves_ms.store(std::max(0, milliseconds));
}

}  // namespace platform
