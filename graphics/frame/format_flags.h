// The format flags of a frame (CFrameInterface::GetFormatFlags).
//
// A frame that holds pixels has exactly one depth bit; a frame without
// pixels may still carry one (its depth for a later load). The compression
// kind is flags & 6: 0 plain pixels, 2 or 4 run-length streams. Borrowed
// buffers (0x4000) belong to an in-memory frame whose buffers point into
// memory it does not own.
#pragma once

#include <cstdint>

inline constexpr uint32_t kFrame8Bit = 0x20;    // palette indexes
inline constexpr uint32_t kFrame16Bit = 0x40;   // 5-6-5
inline constexpr uint32_t kFrame24Bit = 0x80;   // blue, green, red
inline constexpr uint32_t kFrame32Bit = 0x100;  // blue, green, red, alpha
inline constexpr uint32_t kFrameDepthMask = 0x1E0;
inline constexpr uint32_t kFrameKindMask = 0x6;
inline constexpr uint32_t kFrameKindRle8 = 2;   // 8-bit run-length bands
inline constexpr uint32_t kFrameKindRle16 = 4;  // run-length streams of 16-bit (and deeper) pixels
inline constexpr uint32_t kFrameBorrowed = 0x4000;
// The compression bits a blit-routine key compares, and the depth and
// compression bits of the one-pair routine cache.
inline constexpr uint32_t kFrameCompressionMask = 0xE;
inline constexpr uint32_t kFrameFormatKeyMask = 0x1EE;

// The depth bit of 8, 16, 24 or 32; 0 for any other depth.
constexpr uint32_t DepthFlagOf(int32_t depth) {
  switch (depth) {
    case 8: return kFrame8Bit;
    case 16: return kFrame16Bit;
    case 24: return kFrame24Bit;
    case 32: return kFrame32Bit;
    default: return 0;
  }
}
// 8, 16, 24 or 32 by the lowest depth bit set; 0 without one.
constexpr int32_t BitDepthOfFlags(uint32_t flags) {
  if (flags & kFrame8Bit) return 8;
  if (flags & kFrame16Bit) return 16;
  if (flags & kFrame24Bit) return 24;
  if (flags & kFrame32Bit) return 32;
  return 0;
}
constexpr int32_t BytesPerPixelOfFlags(uint32_t flags) { return BitDepthOfFlags(flags) / 8; }
constexpr bool IsRunLengthKind(uint32_t flags) { return (flags & kFrameKindMask) != 0; }
