/*
 * Measures how often Tick is called, using a ring of interval lengths and a running sum that is
 * adjusted on each tick rather than added up afresh.
 */
#include "app/rate_meter.h"

#include <algorithm>
#include <iterator>

#include "platform/clock/time.h"

uint64_t ReadPerformanceCounter() { return platform::GetPerformanceCounter(); }
uint64_t ReadPerformanceFrequency() { return platform::GetPerformanceFrequency(); }

CRateMeter::CRateMeter() { Reset(); }

void CRateMeter::Reset() {
  std::fill(std::begin(m_Intervals), std::end(m_Intervals), uint64_t{0});
  m_Sum = 0;
  m_Last = 0;
  m_Next = 0;
  m_Known = 0;
  m_Frequency = ReadPerformanceFrequency();
}

void CRateMeter::Restart() { m_Last = ReadPerformanceCounter(); }

float CRateMeter::Tick() {
  uint64_t now = ReadPerformanceCounter();
  float rate = 0.0f;
  if (m_Last != 0) {
    m_Known = std::min(m_Known + 1, kIntervals);
    uint32_t frequency = static_cast<uint32_t>(m_Frequency);
    uint64_t interval = static_cast<uint32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(m_Last));
    interval = std::min<uint64_t>(interval, frequency);
    // The slot at m_Next holds the oldest interval, or 0 while the ring fills, so one step adds
    // the new and drops the old. The difference may wrap below zero, yet the unsigned sum comes
    // out right.
    m_Sum += interval - m_Intervals[m_Next];
    m_Intervals[m_Next] = interval;
    m_Next = (m_Next + 1) % kIntervals;
    if (m_Sum != 0 && m_Known == kIntervals)
      rate = static_cast<float>(static_cast<double>(frequency) * m_Known / static_cast<double>(m_Sum));
  }
  m_Last = now;
  return rate;
}
