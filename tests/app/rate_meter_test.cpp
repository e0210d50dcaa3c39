#include "app/rate_meter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock/time.h"
#include "platform/null/null_backend.h"

namespace {

// Ticks the meter `count` times, `ms` milliseconds of the fake clock apart
// (the clock moves before each tick), and answers the rates.
std::vector<float> TickEvery(CRateMeter& meter, int count, uint32_t ms) {
  std::vector<float> rates;
  for (int i = 0; i < count; ++i) {
    platform::AdvanceFakeClock(ms);
    rates.push_back(meter.Tick());
  }
  return rates;
}

TEST(RateMeter, ReadsZeroForThirtyTicksThenTheRate) {
  CRateMeter meter;
  std::vector<float> rates = TickEvery(meter, 33, 10);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(rates[i], 0.0f) << "tick " << i + 1;
  for (int i = 30; i < 33; ++i) EXPECT_FLOAT_EQ(rates[i], 100.0f) << "tick " << i + 1;
  // The mean follows the last 30 intervals only: 15 at 20 ms, 15 at 10 ms.
  std::vector<float> later = TickEvery(meter, 15, 20);
  EXPECT_FLOAT_EQ(later.back(), 1000.0f * 30 / (15 * 20 + 15 * 10));
}

TEST(RateMeter, RestartStartsTheNextIntervalAndResetForgetsEverything) {
  CRateMeter meter;
  TickEvery(meter, 31, 10);
  // Restart 10 ms after the last tick; the next tick 5 ms later counts 5 ms.
  platform::AdvanceFakeClock(10);
  meter.Restart();
  platform::AdvanceFakeClock(5);
  EXPECT_FLOAT_EQ(meter.Tick(), 1000.0f * 30 / (29 * 10 + 5));

  meter.Reset();
  EXPECT_EQ(meter.GetKnownCount(), 0u);
  std::vector<float> rates = TickEvery(meter, 31, 20);
  EXPECT_EQ(rates[29], 0.0f);
  EXPECT_FLOAT_EQ(rates[30], 50.0f);
}

TEST(RateMeter, LongIntervalsCountAsOneSecondAndCounterWrapsAreHarmless) {
  CRateMeter meter;
  TickEvery(meter, 30, 10);
  platform::AdvanceFakeClock(5000);  // five seconds count as one
  EXPECT_FLOAT_EQ(meter.Tick(), 1000.0f * 30 / (29 * 10 + 1000));

  // Bring the counter's low 32-bit word close to its wrap (2^32 units of
  // 100 ns), then tick across it every 10 ms.
  CRateMeter wrapping;
  uint64_t units = platform::GetPerformanceCounter() & 0xFFFFFFFFu;
  platform::AdvanceFakeClock(static_cast<uint32_t>((0x100000000u - units) / 10000) - 150);
  std::vector<float> rates = TickEvery(wrapping, 31, 10);
  EXPECT_FLOAT_EQ(rates[30], 100.0f);
}

}  // namespace
