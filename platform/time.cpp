/*
 * Derives every clock reading from one count of 100 ns units: the monotonic clock, or under the
 * null back-end a counter that moves only when a sleep or an Advance call adds to it. Sleeping on
 * that fake clock therefore returns at once.
 */
#include "platform/time.h"

#include <time.h>

#include <atomic>

#include "platform/platform.h"

namespace platform {
namespace {

// Fake clock in 100 ns units, so the performance counter and the tick count
// agree.
std::atomic<uint64_t> g_fake_units{uint64_t{kFakeClockStart} * 10000};

uint64_t MonotonicUnits() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 10000000u + static_cast<uint64_t>(ts.tv_nsec) / 100u;
}

uint64_t NowUnits() { return IsNullBackend() ? g_fake_units.load() : MonotonicUnits(); }

}  // namespace

// The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
uint32_t GetTickCount() { return static_cast<uint32_t>(NowUnits() / 10000u); }
uint32_t GetTickCount24() { return GetTickCount() & 0xFFFFFFu; }
uint64_t GetPerformanceCounter() { return NowUnits(); }
uint64_t GetPerformanceFrequency() { return 10000000u; }

void Sleep(uint32_t milliseconds) {
  if (IsNullBackend()) {
    AdvanceFakeClock(milliseconds);
    return;
  }
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // An interrupted nanosleep writes the time left into ts, so the loop sleeps the remainder, not
  // the whole wait again.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

void SleepMicroseconds(uint32_t microseconds) {
  if (IsNullBackend()) {
    AdvanceFakeClockUnits(uint64_t{microseconds} * 10u);
    return;
  }
  timespec ts{static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) * 1000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

void AdvanceFakeClock(uint32_t milliseconds) { g_fake_units.fetch_add(uint64_t{milliseconds} * 10000u); }
void AdvanceFakeClockUnits(uint64_t units) { g_fake_units.fetch_add(units); }

}  // namespace platform
