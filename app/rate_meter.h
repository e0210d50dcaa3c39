// The program's high-resolution clock and the meter that turns a stream of
// events into a rate per second.
//
// Model
//   - ReadPerformanceCounter and ReadPerformanceFrequency are the platform's
//     performance counter (10 MHz; a fake clock under the null back-end).
//   - A CRateMeter keeps the last 30 intervals between its ticks in a ring
//     and their sum. The first tick after construction or Reset only marks
//     the time; once 30 intervals are known, Tick answers the mean rate over
//     them (frequency * 30 / sum), before that 0. Intervals are taken on the
//     counters' low 32 bits (so a wrap of that word still gives the right
//     difference) and an interval longer than one second counts as one
//     second. Restart marks the time again without counting an interval.
//
// Threads: a meter is used by one thread.
#pragma once

#include <cstdint>

uint64_t ReadPerformanceCounter();
uint64_t ReadPerformanceFrequency();

class CRateMeter {
 public:
  static constexpr unsigned kIntervals = 30;

  CRateMeter();
  // Every field back to 0, then the frequency is read again.
  void Reset();
  // The next interval starts now; nothing is counted.
  void Restart();
  // Counts one event; the rate per second, or 0 until 30 intervals are known.
  float Tick();

  unsigned GetKnownCount() const { return m_Known; }

 private:
  uint64_t m_Intervals[kIntervals];
  uint64_t m_Sum;
  uint64_t m_Last;  // 0: none yet
  unsigned m_Next;
  unsigned m_Known;
  uint64_t m_Frequency;
};
