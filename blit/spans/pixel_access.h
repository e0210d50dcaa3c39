// Unaligned loads and stores of 16-bit pixels for the pixel routines.
// memcpy of a fixed size compiles to one move and keeps vectorised loops
// free of alignment and aliasing assumptions.
#pragma once

#include <cstdint>
#include <cstring>

inline uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
