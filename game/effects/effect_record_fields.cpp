#include "game/effects/effect_record_fields.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPi = 2.0 * kTwoPi;

}  // namespace

uint32_t EffectListCode(int32_t listCode) {
  if (listCode == 0 || listCode == 1) return static_cast<uint32_t>(listCode);
  return kEffectListCodeMax;
}

uint32_t SparkRangeValue(float value, uint32_t maximum) {
  // NaN and negative values give 0; the comparison is done before the
  // conversion so that no float outside the integer range is converted.
  if (!(value > 0.0f)) return 0;
  if (value >= static_cast<float>(maximum)) return maximum;
  return static_cast<uint32_t>(value);
}

uint8_t SparkAngleByte(float angle) {
  const double scaled = (static_cast<double>(angle) + kTwoPi) / kFourPi * 255.0;
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<uint8_t>(scaled);
}

float SparkAngleFromByte(uint8_t byte) {
  return static_cast<float>(static_cast<double>(byte) / 255.0 * kFourPi - kTwoPi);
}
