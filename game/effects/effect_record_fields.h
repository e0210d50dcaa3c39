// The small fields of the effect and spark draw-stream records: how list
// codes, spreads and angles are squeezed into a few bits.
//
// Model
// - Effect records name only three lists: background sprites 0, effects 1,
//   and 2 for every other list (and for none: the foreground list).
// - A spread travels as 0..30 and a half-height as 0..15, truncated toward
//   zero and clamped.
// - An angle travels as one byte: (angle + 2 pi) / 4 pi x 255, truncated
//   and clamped to 0..255; it reads back as byte / 255 x 4 pi - 2 pi, so
//   angles in -2 pi..2 pi keep about 0.05 radians.
// - Positions travel as packed points with both coordinates in -110..910.
//
// Threads: any (pure functions).
#pragma once

#include <cstdint>

inline constexpr uint32_t kEffectListCodeMax = 2;
inline constexpr uint32_t kSparkSpreadMax = 30;
inline constexpr uint32_t kSparkHalfHeightMax = 15;
inline constexpr int32_t kEffectPositionMin = -110;
inline constexpr int32_t kEffectPositionMax = 910;

// The playfield list code (0..8, or -1 for none) as an effect record's
// list code.
uint32_t EffectListCode(int32_t listCode);
// A spread or half-height as its record value.
uint32_t SparkRangeValue(float value, uint32_t maximum);
// An angle as its byte, and back.
uint8_t SparkAngleByte(float angle);
float SparkAngleFromByte(uint8_t byte);
