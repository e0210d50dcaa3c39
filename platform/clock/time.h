// Clocks, sleeping and tick comparisons.
//
// The tick clock counts milliseconds from boot (CLOCK_MONOTONIC), truncated
// to 32 bits, so two runs seed the random generators differently. The
// performance counter runs at 10 MHz so that its low 32-bit word wraps only
// every 429 s. Under the null back-end both are a fake clock that starts at a
// fixed value and moves only when the program sleeps or a test advances it
// (platform/null/null_backend.h). Every function works in static
// initialisers.
#pragma once

#include <cstdint>

namespace platform {

uint32_t GetTickCount();
uint32_t GetTickCount24();  // GetTickCount() & 0xFFFFFF

uint64_t GetPerformanceCounter();
uint64_t GetPerformanceFrequency();  // 10 000 000

// Sleeps the calling thread; under the null back-end the fake clock advances
// by the same amount instead.
void Sleep(uint32_t milliseconds);
// The same in microseconds, for waits shorter than a tick.
void SleepMicroseconds(uint32_t microseconds);

// Wrap-safe: true when tick a lies after tick b.
inline bool TickAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }
inline bool Tick24After(uint32_t a, uint32_t b) {
  return ((a - b) & 0xFFFFFF) != 0 && ((a - b) & 0x800000) == 0;
}

}  // namespace platform
