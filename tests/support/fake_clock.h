// The null back-end's fake clock put back to where a test program starts it
// (kFakeClockStart ms), for a test that reads the clock's value after
// earlier suites moved it. The clock only moves on: the step back is a step
// on by the difference, which the clock's unsigned count wraps.
#pragma once

#include <cstdint>

#include "platform/null/null_backend.h"
#include "platform/clock/time.h"

namespace testsupport {

inline void RewindFakeClock() {
  const uint64_t start = uint64_t{platform::kFakeClockStart} * (platform::GetPerformanceFrequency() / 1000);
  platform::AdvanceFakeClockUnits(start - platform::GetPerformanceCounter());
}

}  // namespace testsupport
