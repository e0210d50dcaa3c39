/*
 * Answers sine, cosine, tangent, arc tangent and square root by reading precomputed tables instead
 * of evaluating them. An angle passes through WrapAngle and AngleTableIndex to become an index,
 * FastAtan2 reduces its two arguments to a ratio of 0..1, and FastSqrt takes its index from the
 * bits of the float. All of them reach the tables through GetFastMathTables, which fills them on
 * first use, so no set-up call is needed. Ease builds its curve on FastSin and so inherits the
 * table's steps.
 */
#include "foundation/math/fast_math.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kAngleStep = 0.0015707964f;    // pi / 2000
constexpr float kAngleToIndex = 636.61975f;    // 4000 / 2pi
constexpr float kTwoOverPi = 0.63661975f;

// floor of x for 0 <= x: the conversion truncates, which is the floor here;
// from 2^23 on every float is whole already. Without SSE4.1 std::floor is a
// library call, and these run for every table lookup.
float FloorOfNonNegative(float x) {
  // Written as a negation so that NaN also returns here and never reaches the integer conversion.
  if (!(x < 8388608.0f)) return x;
  return static_cast<float>(static_cast<int32_t>(x));
}

void BuildTables(FastMathTables& t) {
  for (uint32_t i = 0; i < FastMathTables::kAngleEntries; ++i) {
    // The product is rounded to float before it is widened; forming it in double would change some
    // entries.
    const double angle = static_cast<double>(static_cast<float>(i) * kAngleStep);
    t.sine[i] = static_cast<float>(std::sin(angle));
    t.cosine[i] = static_cast<float>(std::cos(angle));
    t.tangent[i] = static_cast<float>(std::tan(angle));
  }
  t.arcTangent[0] = 0.0f;
  for (uint32_t i = 1; i < FastMathTables::kArcTangentEntries; ++i) {
    // Starts at 1 because of this division. For i = 500 the run is 20, and atan2(10, 20) is
    // atan(0.5).
    const float run = (10.0f / static_cast<float>(i)) * 1000.0f;
    t.arcTangent[i] = static_cast<float>(std::atan2(10.0, static_cast<double>(run)));
  }
  // 1 + i/128 and 2 * (1 + i/128) are exact floats: the 7 bits go straight
  // into the top of the mantissa, with biased exponents 127 and 128.
  for (uint32_t i = 0; i < 128; ++i) {
    const float even = std::bit_cast<float>((127u << 23) | (i << 16));
    const float odd = std::bit_cast<float>((128u << 23) | (i << 16));
    const float evenRoot = static_cast<float>(std::sqrt(static_cast<double>(even)));
    const float oddRoot = static_cast<float>(std::sqrt(static_cast<double>(odd)));
    // Roots of 1..4 lie in 1..2, so the exponent is known and only mantissa bits are kept,
    // truncated. For i = 64, sqrt(1.5) = 1.2247 stores 28 and sqrt(3) = 1.7321 stores 93.
    t.squareRoot[i] = static_cast<uint8_t>((std::bit_cast<uint32_t>(evenRoot) >> 16) & 0x7F);
    t.squareRoot[128 + i] = static_cast<uint8_t>((std::bit_cast<uint32_t>(oddRoot) >> 16) & 0x7F);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables

const FastMathTables& GetFastMathTables() {
  static const FastMathTables* const s_Tables = [] {
    static FastMathTables tables;
    BuildTables(tables);
    return &tables;
  }();
  return *s_Tables;
}

float WrapAngle(float angle) {
  if (angle < 0.0f) {
    // One turn more than the whole turns in -angle lifts it above 0: -7 holds 1 whole turn, gains
    // 2 and becomes about 5.566.
    const float turns = FloorOfNonNegative(-angle * kInverseTwoPi);
    angle += (turns + 1.0f) * kTwoPi;
  } else if (angle > kTwoPi) {
    angle -= FloorOfNonNegative(angle * kInverseTwoPi) * kTwoPi;
  }
  // Rounding in the steps above can land just outside the range. NaN fails both tests and is
  // returned; an infinite angle has become NaN by now.
  if (angle < 0.0f) return 0.0f;
  if (angle > kTwoPi) return kTwoPi;
  return angle;
}

uint32_t AngleTableIndex(float angle) {
  // The wrapped angle is 0..2pi or NaN, so truncation is the floor.
  const float scaled = WrapAngle(angle) * kAngleToIndex;
  // NaN fails this comparison too. An angle of 1.0 scales to 636.6 and reads entry 636.
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 4000.0f) return 4000;
  return static_cast<uint32_t>(scaled);
}

// ---------------------------------------------------------------------------
// Trigonometry and square root

float FastSin(float angle) { return GetFastMathTables().sine[AngleTableIndex(angle)]; }

float FastCos(float angle) { return GetFastMathTables().cosine[AngleTableIndex(angle)]; }

float FastTan(float angle) { return GetFastMathTables().tangent[AngleTableIndex(angle)]; }

void FastSinCos(float angle, float* sine, float* cosine) {
  const FastMathTables& tables = GetFastMathTables();
  const uint32_t index = AngleTableIndex(angle);
  *sine = tables.sine[index];
  *cosine = tables.cosine[index];
}

float FastAtan2(float y, float x) {
  if (y == 0.0f) return x > 0.0f ? 0.0f : kPi;
  if (x == 0.0f) return y > 0.0f ? kHalfPi : -kHalfPi;

  const float* table = GetFastMathTables().arcTangent;
  // The octant's ratio, in 0..1; NaN or anything out of range reads entry 0
  // or 1000.
  auto lookup = [table](float ratio) {
    int32_t index = RoundToInt(ratio * 1000.0f);
    if (index < 0) index = 0;
    if (index > 1000) index = 1000;
    return table[index];
  };
  // The table covers only 0..45 degrees, so each branch divides the smaller magnitude by the
  // larger and then undoes the reflection. For y = 2, x = 1 the ratio 0.5 gives 0.4636, and pi/2
  // minus that is 1.107.
  if (x > 0.0f) {
    if (y > 0.0f) return y < x ? lookup(y / x) : kHalfPi - lookup(x / y);
    return x > -y ? -lookup(-y / x) : lookup(x / -y) - kHalfPi;
  }
  if (y > 0.0f) return y < -x ? kPi - lookup(-y / x) : lookup(-x / y) + kHalfPi;
  return -x > -y ? lookup(y / x) - kPi : -kHalfPi - lookup(x / y);
}

float FastSqrt(float x) {
  if (!(x > 0.0f)) return 0.0f;
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  const int32_t biased = static_cast<int32_t>(bits >> 23);  // the sign bit is 0 here
  uint32_t index = (bits & 0x7FFFFFu) >> 16;
  if ((biased & 1) == 0) index |= 0x80;  // odd unbiased exponent
  // The shift rounds down for negative exponents as well, which matches the factor 2 moved into
  // the odd half of the table. For 0.5 the exponent -1 gives -1, and entry 128 (53) yields 0.5 *
  // (1 + 53/128) = 0.707.
  const int32_t half = (biased - 127) >> 1;  // floor(e / 2)
  const uint32_t exponent = static_cast<uint32_t>(half + 127) & 0xFFu;
  return std::bit_cast<float>((exponent << 23) | (static_cast<uint32_t>(GetFastMathTables().squareRoot[index]) << 16));
}

// ---------------------------------------------------------------------------
// Rounding

int32_t RoundToInt(float x) { return SaturateToInt(std::nearbyint(x)); }

float FloorToFloat(float x) { return std::floor(x); }

float CeilToFloat(float x) { return std::ceil(x); }

// ---------------------------------------------------------------------------
// Curves, interpolation, clamping

float Ease(float t, float a, float b) {
  // The factor 2/pi gives both sine pieces slope 1 where they meet the straight part, so the speed
  // does not jump at a or b.
  const float h = a * kTwoOverPi;
  const float m = (1.0f - b) * kTwoOverPi;
  const float d = b - a;
  float o;
  // For t in 0..1, a = 0 never enters this branch and b = 1 never enters the next, so neither
  // divides by zero.
  if (t < a) {
    o = h * (1.0f + FastSin(t / a * kHalfPi - kHalfPi));
  } else if (t > b) {
    o = h + d + m * FastSin((t - b) / (1.0f - b) * kHalfPi);
  } else {
    o = t + h - a;
  }
  return o / (h + m + d);
}

float EaseInOut(float t, float a) { return Ease(t, a, 1.0f - a); }

// A half goes to the even neighbour: 0 to 5 at t = 0.5 gives 2, not 3.
float LerpRounded(float a, float b, float t) { return std::nearbyint(a + (b - a) * t); }

float MinOfValues(const float* values, uint32_t n) {
  if (n == 0) return 0.0f;
  float smallest = values[0];
  for (uint32_t i = 1; i < n; ++i) {
    // A NaN after the first value is passed over, but a NaN in values[0] stays the answer.
    if (values[i] < smallest) smallest = values[i];
  }
  return smallest;
}
