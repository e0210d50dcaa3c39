/*
 * Checks arithmetic that trades accuracy for table lookups, along with rounding, easing and small
 * helpers. Angles are wrapped into one turn and turned into an index that the sine, cosine and
 * tangent tables share. Arc tangents and square roots use tables of their own, and easing takes
 * its curves from the table sine. Where a result must come straight from a table entry the
 * comparison is exact; comparisons with the C library allow for the table's step.
 */
#include "foundation/math/fast_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

const FastMathTables& Tables() { return GetFastMathTables(); }

TEST(FastMath, TablesHoldTheirAnglesAndRoots) {
  EXPECT_EQ(Tables().sine[0], 0.0f);
  // Angle entries are pi/2000 apart, so entry 1000 is a quarter turn and 2000 a half. Arc tangent
  // entries are ratios in thousandths: entry 500 is the angle whose tangent is 0.5.
  EXPECT_EQ(Tables().sine[1000], 1.0f);
  EXPECT_EQ(Tables().cosine[0], 1.0f);
  EXPECT_FLOAT_EQ(Tables().cosine[2000], -1.0f);
  EXPECT_FLOAT_EQ(Tables().tangent[500], 1.0f);
  EXPECT_EQ(Tables().arcTangent[0], 0.0f);
  EXPECT_FLOAT_EQ(Tables().arcTangent[1000], 0.7853982f);
  EXPECT_FLOAT_EQ(Tables().arcTangent[500], std::atan(0.5f));
  for (uint32_t i = 0; i < FastMathTables::kAngleEntries; i += 37) {
    const double angle = i * 3.14159265358979 / 2000.0;
    EXPECT_NEAR(Tables().sine[i], std::sin(angle), 1e-6) << i;
    EXPECT_NEAR(Tables().cosine[i], std::cos(angle), 1e-6) << i;
  }
  // Square roots: 7 bits of sqrt(1 + i/128), then of sqrt(2 (1 + i/128)).
  EXPECT_EQ(Tables().squareRoot[0], 0);
  EXPECT_EQ(Tables().squareRoot[128], 53);  // 1.4142 = 1 + 53.02/128
  for (uint32_t i = 0; i < 128; ++i) {
    // The cast cuts off the fraction and does not round. For i = 64, sqrt(1.5) = 1.2247 gives
    // 0.2247 * 128 = 28.77, stored as 28.
    EXPECT_EQ(Tables().squareRoot[i], static_cast<uint8_t>((std::sqrt(1.0 + i / 128.0) - 1.0) * 128.0)) << i;
    EXPECT_EQ(Tables().squareRoot[128 + i], static_cast<uint8_t>((std::sqrt(2.0 * (1.0 + i / 128.0)) - 1.0) * 128.0))
        << i;
  }
}

struct AngleCase {
  float angle;
  uint32_t index;
};

TEST(FastMath, AnglesWrapIntoOneTurnBeforeTheLookup) {
  const float justBelowTwoPi = std::nextafter(kTwoPi, 0.0f);
  const AngleCase cases[] = {
      {0.0f, 0},
      {kHalfPi, 1000},
      {kPi, 2000},
      {justBelowTwoPi, 3999},
      {kTwoPi, 4000},
      {static_cast<float>(7.0 * 3.14159265358979), 1999},  // 7pi: wrapped in single precision, just short of pi
      {-kHalfPi, 3000},         // a quarter turn back
      {-kTwoPi - kHalfPi, 3000},
      {-1e-9f, 4000},           // a hair below 0 becomes a whole turn
      {100.0f, static_cast<uint32_t>(std::floor((100.0f - 15.0f * kTwoPi) * 636.61975f))},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 0},
      {-std::numeric_limits<float>::infinity(), 0},
  };
  for (const AngleCase& c : cases) {
    // The index is the wrapped angle in steps of pi/2000, rounded down. For 100, taking off 15
    // turns leaves 5.7522, which is 3661.98 steps and so entry 3661. The tables need an entry 4000
    // as well, because a tiny negative angle plus a whole turn rounds to exactly 2pi. NaN and the
    // infinities use entry 0.
    EXPECT_EQ(AngleTableIndex(c.angle), c.index) << c.angle;
    const uint32_t i = c.index;
    EXPECT_EQ(FastSin(c.angle), Tables().sine[i]) << c.angle;
    EXPECT_EQ(FastCos(c.angle), Tables().cosine[i]) << c.angle;
    EXPECT_EQ(FastTan(c.angle), Tables().tangent[i]) << c.angle;
    // 2 is outside the range of both functions, so an output left unwritten fails the checks
    // below.
    float s = 2.0f, co = 2.0f;
    FastSinCos(c.angle, &s, &co);
    EXPECT_EQ(s, Tables().sine[i]) << c.angle;
    EXPECT_EQ(co, Tables().cosine[i]) << c.angle;
  }
  EXPECT_EQ(FastSin(0.0f), 0.0f);
  EXPECT_EQ(FastSin(kHalfPi), 1.0f);
  EXPECT_LT(WrapAngle(static_cast<float>(7.0 * 3.14159265358979)), kPi);
}

TEST(FastMath, SineAndCosineStayWithinOneTableStepOfTheLibrary) {
  // No interpolation: the error is at most one step of pi/2000.
  for (float angle = -20.0f; angle < 20.0f; angle += 0.01234f) {
    // A step of pi/2000 is about 0.00157, and neither curve is steeper than 1, so 0.0016 covers
    // the largest error.
    EXPECT_NEAR(FastSin(angle), std::sin(angle), 0.0016f) << angle;
    EXPECT_NEAR(FastCos(angle), std::cos(angle), 0.0016f) << angle;
  }
}

struct Atan2Case {
  float y;
  float x;
  float expected;
};

TEST(FastMath, ArcTangentCoversEveryQuadrantAndOctant) {
  const float* a = Tables().arcTangent;
  const Atan2Case cases[] = {
      {0.0f, 1.0f, 0.0f},
      {0.0f, -1.0f, kPi},
      {0.0f, 0.0f, kPi},
      {1.0f, 0.0f, kHalfPi},
      {-1.0f, 0.0f, -kHalfPi},
      {1.0f, 1.0f, kHalfPi - a[1000]},
      {1.0f, 2.0f, a[500]},
      {2.0f, 1.0f, kHalfPi - a[500]},
      {-1.0f, 2.0f, -a[500]},
      {-2.0f, 1.0f, a[500] - kHalfPi},
      {1.0f, -2.0f, kPi - a[500]},
      {2.0f, -1.0f, a[500] + kHalfPi},
      {-1.0f, -2.0f, a[500] - kPi},
      {-2.0f, -1.0f, -kHalfPi - a[500]},
      {-1.0f, -1.0f, -kHalfPi - a[1000]},
  };
  // The table covers ratios from 0 to 1, so the smaller side is divided by the larger and the
  // quadrant is restored by adding or subtracting. For y = 2, x = 1 the ratio 0.5 reads entry 500,
  // and the angle is pi/2 minus it. Equal sides take the steep form too. The expected sums keep
  // their operand order because the comparison is exact.
  for (const Atan2Case& c : cases) EXPECT_EQ(FastAtan2(c.y, c.x), c.expected) << c.y << ", " << c.x;

  for (float angle = -3.1f; angle < 3.1f; angle += 0.0173f) {
    const float y = 7.0f * std::sin(angle);
    const float x = 7.0f * std::cos(angle);
    // With ratios 0.001 apart and a slope of at most 1, the nearest entry is at most 0.0005 off.
    // Cutting the ratio down to an entry could be almost 0.001 off and break this bound.
    EXPECT_NEAR(FastAtan2(y, x), std::atan2(y, x), 0.0006f) << angle;
  }
}

TEST(FastMath, SquareRootKeepsSevenMantissaBits) {
  const struct {
    float x;
    float root;
  } cases[] = {{4.0f, 2.0f}, {2.0f, 1.4140625f}, {1.0f, 1.0f}, {0.25f, 0.5f}, {0.5f, 0.70703125f},
               {0.0f, 0.0f}, {-0.0f, 0.0f},      {-4.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  // An odd exponent uses the second half of the table: 0.5 is 2 * 0.25, so its root is 0.5 * (1 +
  // 53/128) = 0.70703125. Zero, negative numbers and NaN give 0.
  for (const auto& c : cases) EXPECT_EQ(FastSqrt(c.x), c.root) << c.x;

  for (float x = 1e-6f; x < 1e7f; x *= 1.37f) {
    const float root = FastSqrt(x);
    // A float has 23 mantissa bits; with 7 kept, the low 16 must be clear.
    EXPECT_EQ(std::bit_cast<uint32_t>(root) & 0xFFFFu, 0u) << x;
    // Both the mantissa that picks the entry and the root are cut to 7 bits.
    EXPECT_LE(root, std::sqrt(x)) << x;
    // Cutting the input costs the root about half of 1/128 at most, and cutting the root less than
    // 1/128, so 2/128 bounds both together.
    EXPECT_GT(root, std::sqrt(x) * (1.0f - 2.0f / 128.0f)) << x;
  }
}

TEST(FastMath, RoundingToIntegersAndFloats) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float x;
    int32_t floor, ceil, round;
  } cases[] = {
      {2.0f, 2, 2, 2},          {1.5f, 1, 2, 2},          {2.5f, 2, 3, 2},
      {-1.5f, -2, -1, -2},      {-2.5f, -3, -2, -2},      {-0.25f, -1, 0, 0},
      {0.75f, 0, 1, 1},         {nan, 0, 0, 0},           {1e20f, INT32_MAX, INT32_MAX, INT32_MAX},
      {-1e20f, INT32_MIN, INT32_MIN, INT32_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloorToInt(c.x), c.floor) << c.x;
    EXPECT_EQ(CeilToInt(c.x), c.ceil) << c.x;
    // Halves go to the even neighbour: 2.5 and -2.5 give 2 and -2, while 1.5 gives 2. Numbers too
    // large for the type stop at its limits, and NaN gives 0.
    EXPECT_EQ(RoundToInt(c.x), c.round) << c.x;
  }
  // Everywhere the same as the C library's floor and ceiling.
  for (float x = 0.001f; x < 2e9f; x *= 1.013f) {
    for (float y : {x, -x, x + 0.5f, -x - 0.5f, std::nextafter(x, 0.0f), std::nextafter(-x, 0.0f)}) {
      // The loop ends at 2e9 because the plain cast of the expected value is undefined outside the
      // int32_t range.
      ASSERT_EQ(FloorToInt(y), static_cast<int32_t>(std::floor(y))) << y;
      ASSERT_EQ(CeilToInt(y), static_cast<int32_t>(std::ceil(y))) << y;
    }
  }
  EXPECT_EQ(FloorToInt(-2147483648.0f), INT32_MIN);
  // This is the largest float below 2^31, so it must convert exactly and not be taken for an
  // overflow.
  EXPECT_EQ(CeilToInt(2147483520.0f), 2147483520);
  EXPECT_EQ(FloorToFloat(-1.5f), -2.0f);
  EXPECT_EQ(CeilToFloat(-1.5f), -1.0f);
  // 3e9 does not fit an int32_t, so the float version must not stop at the integer limits.
  EXPECT_EQ(FloorToFloat(3e9f), 3e9f);
}

TEST(FastMath, BitLengthCountsTheBitsOfANumber) {
  const struct {
    uint32_t n, bits;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {255, 8}, {256, 9}, {1020, 10}, {0xFFFFFFFFu, 32}};
  for (const auto& c : cases) EXPECT_EQ(BitLength(c.n), c.bits) << c.n;
}

TEST(FastMath, EaseRunsFromZeroToOneThroughItsThreeStretches) {
  EXPECT_EQ(EaseInOut(0.5f, 0.25f), 0.5f);
  // The pairs are the times where the middle stretch begins and ends; the last pair leaves it no
  // length.
  const float bends[][2] = {{0.25f, 0.75f}, {0.1f, 0.9f}, {0.3f, 0.5f}, {0.5f, 0.5f}};
  for (const auto& bend : bends) {
    EXPECT_FLOAT_EQ(Ease(1.0f, bend[0], bend[1]), 1.0f) << bend[0];
    EXPECT_FLOAT_EQ(Ease(0.0f, bend[0], bend[1]), 0.0f) << bend[0];
    float previous = -1.0f;
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
      const float v = Ease(t, bend[0], bend[1]);
      // The curve may never step back, not even where one stretch hands over to the next.
      EXPECT_GE(v, previous) << t;
      previous = v;
    }
  }
  // Each stretch by its formula (sines from the table).
  const float a = 0.25f, b = 0.75f;
  // The factor is 2/pi, which makes the slopes of the sine parts match the straight part. With
  // these bends h and m are about 0.159 and d is 0.5, so Ease(0.4) is 0.309 / 0.818, about 0.378.
  const float h = a * 0.63661975f, m = (1.0f - b) * 0.63661975f, d = b - a;
  EXPECT_EQ(Ease(0.1f, a, b), h * (1.0f + FastSin(0.1f / a * kHalfPi - kHalfPi)) / (h + m + d));
  EXPECT_EQ(Ease(0.4f, a, b), (0.4f + h - a) / (h + m + d));
  EXPECT_EQ(Ease(0.9f, a, b), (h + d + m * FastSin((0.9f - b) / (1.0f - b) * kHalfPi)) / (h + m + d));
}

TEST(FastMath, InterpolationClampAndMinimum) {
  EXPECT_EQ(LerpRounded(0.0f, 10.0f, 0.25f), 2.0f);  // 2.5 goes to the even neighbour
  // 3.5 also goes to the even neighbour, which this time lies above.
  EXPECT_EQ(LerpRounded(0.0f, 10.0f, 0.35f), 4.0f);
  EXPECT_EQ(LerpRounded(10.0f, 0.0f, 0.26f), 7.0f);
  EXPECT_EQ(LerpRounded(-3.0f, -8.0f, 1.0f), -8.0f);

  EXPECT_EQ(Clamp(-1.0f, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(Clamp(2.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(Clamp(0.5f, 0.0f, 1.0f), 0.5f);

  const float values[] = {3.0f, -2.0f, 7.0f, -2.5f, 0.0f};
  EXPECT_EQ(MinOfValues(values, 5), -2.5f);
  // Only the first three values count, so the -2.5 behind them is not seen; a count of 0 gives 0.
  EXPECT_EQ(MinOfValues(values, 3), -2.0f);
  EXPECT_EQ(MinOfValues(values, 0), 0.0f);
}

}  // namespace
