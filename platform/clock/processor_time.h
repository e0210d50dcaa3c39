// Processor time and processor affinity, for measuring the game's work.
//
// Model
// - Processor time is what the system counts as spent running code: of the
//   calling thread (GetThreadProcessorTime) or of all the process's threads,
//   audio and timer threads included (GetProcessProcessorTime). Both count
//   in the performance counter's units (100 ns, platform/clock/time.h), so
//   the profiler's sections can time with them (Profiler_SetClock,
//   foundation/system/profiler.h). They are real clocks under both back-ends:
//   the null back-end's fake clock does not move them, and reading them
//   changes nothing a game sees. 0 when the system has no such clock.
// - A measurement holds one processor so that the scheduler moving it
//   between processors (cold caches) does not spread its figures:
//   GetThreadProcessors names the processors the calling thread may run on,
//   SetThreadProcessors sets them (false when the system refuses, the
//   processors left as they were), GetCurrentProcessor says which one it runs
//   on now (-1 when unknown).
//
// Threads: any thread; each call concerns the calling thread.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

uint64_t GetThreadProcessorTime();
uint64_t GetProcessProcessorTime();

std::vector<int> GetThreadProcessors();
bool SetThreadProcessors(const std::vector<int>& processors);
int GetCurrentProcessor();

}  // namespace platform
