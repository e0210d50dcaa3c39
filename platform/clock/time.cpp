#include "platform/clock/time.h"

#include "platform/backend.h"

namespace platform {

// The back-ends count in 100 ns units, so the performance counter and the
// tick count agree.
uint32_t GetTickCount() { return static_cast<uint32_t>(Ops().clock_units() / 10000u); }
uint32_t GetTickCount24() { return GetTickCount() & 0xFFFFFFu; }
uint64_t GetPerformanceCounter() { return Ops().clock_units(); }
uint64_t GetPerformanceFrequency() { return 10000000u; }

void Sleep(uint32_t milliseconds) { Ops().sleep_units(uint64_t{milliseconds} * 10000u); }
void SleepMicroseconds(uint32_t microseconds) { Ops().sleep_units(uint64_t{microseconds} * 10u); }

}  // namespace platform
