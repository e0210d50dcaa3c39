/*
 * Reads POSIX processor-time clocks for the calling thread or the whole process, and gets or sets
 * the calling thread's affinity. The affinity pair translates between a cpu_set_t and a plain list
 * of processor numbers, so a list read earlier can be passed back to restore the mask.
 */
#include "platform/clock/processor_time.h"

#include <sched.h>
#include <time.h>

namespace platform {

namespace {

// A clock's reading in 100 ns units; 0 when the clock cannot be read.
uint64_t ReadUnits(clockid_t clock) {
  timespec now{};
  if (clock_gettime(clock, &now) != 0) return 0;
  // 2 s and 350 ns give 20000000 + 3 = 20000003; what is left below 100 ns is dropped.
  return static_cast<uint64_t>(now.tv_sec) * 10000000u + static_cast<uint64_t>(now.tv_nsec) / 100u;
}

}  // namespace

uint64_t GetThreadProcessorTime() { return ReadUnits(CLOCK_THREAD_CPUTIME_ID); }
uint64_t GetProcessProcessorTime() { return ReadUnits(CLOCK_PROCESS_CPUTIME_ID); }

std::vector<int> GetThreadProcessors() {
  std::vector<int> processors;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return processors;
  for (int i = 0; i < CPU_SETSIZE; ++i)
    if (CPU_ISSET(i, &set)) processors.push_back(i);
  return processors;
}

bool SetThreadProcessors(const std::vector<int>& processors) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int i : processors) {
    // One number out of range rejects the whole list before the system call, so the mask stays
    // unchanged.
    if (i < 0 || i >= CPU_SETSIZE) return false;
    CPU_SET(i, &set);
  }
  return !processors.empty() && sched_setaffinity(0, sizeof set, &set) == 0;
}

int GetCurrentProcessor() { return sched_getcpu(); }

}  // namespace platform
