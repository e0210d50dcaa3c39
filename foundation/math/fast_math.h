// Fast maths: table-driven trigonometry and square root in single precision,
// float rounding, the ease curve, interpolation and clamping.
//
// Model
// - The tables are built together on the first call of any table function
//   and kept until exit (a function-local static: built once, safe to reach
//   from any thread):
//     sine, cosine, tangent  4001 entries, entry i for the angle
//                            i * 0.0015707964 (pi/2000), i = 0..4000
//     arc tangent            1001 entries, entry i = atan(i / 1000)
//     square root            256 entries of 7 mantissa bits: 0..127 are
//                            sqrt(1 + i/128), for floats whose biased
//                            exponent is odd (unbiased exponent even);
//                            128..255 are sqrt(2 * (1 + i/128))
// - The tables are behaviour, not an optimisation: gameplay and drawing read
//   the same entries everywhere, so every angle gives the same bits on every
//   run. The values are whole table entries, never interpolated.
// - Angles are radians. Before a table lookup an angle is wrapped into
//   0..2pi by whole turns (float arithmetic: below 0 it gets
//   (floor(-a * 0.15915494) + 1) * 2pi added, above 2pi it loses
//   floor(a * 0.15915494) * 2pi), clamped into 0..2pi, and its index is
//   floor(wrapped * 636.61975); 2pi itself reads entry 4000. NaN reads
//   entry 0.
// - Conversions to integers saturate at the int32 range and give 0 for NaN,
//   so no input is undefined behaviour. "Rounded to nearest" rounds halves
//   to even (the processor's default rounding).
//
// Threads: every function may be called from any thread.
#pragma once

#include <bit>
#include <cstdint>

inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kInverseTwoPi = 0.15915494f;

// ---------------------------------------------------------------------------
// Tables

struct FastMathTables {
  static constexpr uint32_t kAngleEntries = 4001;
  static constexpr uint32_t kArcTangentEntries = 1001;
  static constexpr uint32_t kSquareRootEntries = 256;

  float sine[kAngleEntries];
  float cosine[kAngleEntries];
  float tangent[kAngleEntries];
  float arcTangent[kArcTangentEntries];
  uint8_t squareRoot[kSquareRootEntries];  // the top 7 mantissa bits of the root
};

// The tables, built on the first call.
const FastMathTables& GetFastMathTables();

// The angle wrapped into 0..2pi as described above.
float WrapAngle(float angle);
// The index of an angle in the sine, cosine and tangent tables (0..4000).
uint32_t AngleTableIndex(float angle);

// ---------------------------------------------------------------------------
// Trigonometry and square root

float FastSin(float angle);
float FastCos(float angle);
float FastTan(float angle);
// Both from one index.
void FastSinCos(float angle, float* sine, float* cosine);
// The angle of (x, y) in -pi..pi from the arc tangent table at the index
// round(r * 1000), where r in 0..1 is the smaller over the larger magnitude
// of the octant. y = 0 gives 0 for x > 0, else pi (also for x = 0); x = 0
// gives pi/2 or -pi/2.
float FastAtan2(float y, float x);
// Square root with 7 mantissa bits (the lower 16 are zero): exponent
// floor(e / 2), mantissa from the table. 0 for 0 and for anything not above
// 0 (negatives, NaN).
float FastSqrt(float x);

// ---------------------------------------------------------------------------
// Rounding

// x as an int32: NaN gives 0, values beyond the range give its ends.
inline int32_t SaturateToInt(float x) {
  if (x != x) return 0;
  if (x >= 2147483648.0f) return INT32_MAX;
  if (x < -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(x);
}
// Largest integer not above x / smallest integer not below x: truncate, then
// step when that moved the value the wrong way. The same answers as
// std::floor and std::ceil without their library calls, inline because the
// swept-box test of every collision candidate runs them.
inline int32_t FloorToInt(float x) {
  if (!(x > -2147483648.0f && x < 2147483648.0f)) return SaturateToInt(x);
  const int32_t i = static_cast<int32_t>(x);
  return static_cast<float>(i) > x ? i - 1 : i;
}
inline int32_t CeilToInt(float x) {
  if (!(x > -2147483648.0f && x < 2147483648.0f)) return SaturateToInt(x);
  const int32_t i = static_cast<int32_t>(x);
  return static_cast<float>(i) < x ? i + 1 : i;
}
int32_t RoundToInt(float x);  // nearest integer, halves to even
float FloorToFloat(float x);
float CeilToFloat(float x);

// 0 for 0, else the number of bits of n (1 for 1, 10 for 1020): the width
// of the truncated binary codes the message stream and the properties write.
inline uint32_t BitLength(uint32_t n) { return static_cast<uint32_t>(std::bit_width(n)); }

// ---------------------------------------------------------------------------
// Curves, interpolation, clamping

// A curve from 0 at t = 0 to 1 at t = 1 that accelerates up to a, runs
// straight from a to b and decelerates after b. With h = a * 0.63661975,
// m = (1 - b) * 0.63661975 and d = b - a:
//   t < a:  o = h * (1 + sin(t / a * pi/2 - pi/2))
//   t > b:  o = h + d + m * sin((t - b) / (1 - b) * pi/2)
//   else:   o = t + h - a
// and the answer is o / (h + m + d). The sines come from the sine table.
float Ease(float t, float a, float b);
// Ease(t, a, 1 - a).
float EaseInOut(float t, float a);
// a + (b - a) * t rounded to the nearest integer, as a float.
float LerpRounded(float a, float b, float t);
// low when v < low, high when v > high, else v.
inline float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }
// The smallest of the n values; 0 when n is 0.
float MinOfValues(const float* values, uint32_t n);
