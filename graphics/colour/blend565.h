// Blending 5-6-5 pixels by an 8-bit weight.
//
// Model
// - A weight e (0-255) gives a6 = e >> 2 for green and a5 = e >> 3 for red
//   and blue.
// - Blend565 (the plain rule): each channel becomes
//   d + floor((s - d) x a / 2^k) with k = 5 (a = a5) or 6 (a = a6): a signed
//   product shifted arithmetically, so a step down is rounded down and a
//   step up truncated. e = 255 takes a white source over black to red 30,
//   green 62, blue 30 but a black source over white to black; e < 4 changes
//   nothing.
// - Blend565Grouped (the four-lane rule the grouped routines use): each
//   channel becomes the rounded weighted mean (s a + d (M - a)) / M,
//   M = 31 or 63, computed in 16-bit lanes as W = s a + d (M - a) + 16,
//   (W + (W >> 5)) >> 5 for red and blue, and for green, weighted in place
//   at bit 4, t = 16 (s a + d (63 - a)) + 512 and ((t + (t >> 6)) >> 5) &
//   0x07E0. It reaches s at a = M and keeps d at a = 0.
// - Channel results lie between the source and target channels, so nothing
//   carries into a neighbour.
//
// Both are plain integer code the compiler vectorises in loops.
#pragma once

#include <cstdint>

inline uint16_t Blend565(uint32_t source, uint32_t target, uint32_t weight) {
  const int32_t e = static_cast<int32_t>(weight & 0xFF);
  const int32_t a6 = e >> 2;
  const int32_t a5 = e >> 3;
  const int32_t sr = static_cast<int32_t>((source >> 11) & 31), dr = static_cast<int32_t>((target >> 11) & 31);
  const int32_t sg = static_cast<int32_t>((source >> 5) & 63), dg = static_cast<int32_t>((target >> 5) & 63);
  const int32_t sb = static_cast<int32_t>(source & 31), db = static_cast<int32_t>(target & 31);
  const int32_t r = dr + (((sr - dr) * a5) >> 5);
  const int32_t g = dg + (((sg - dg) * a6) >> 6);
  const int32_t b = db + (((sb - db) * a5) >> 5);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

inline uint16_t Blend565Grouped(uint32_t source, uint32_t target, uint32_t weight) {
  const uint32_t a6 = (weight & 0xFF) >> 2;
  const uint32_t a5 = a6 >> 1;
  const uint32_t green =
      ((source >> 1) & 0x03F0) * a6 + ((target >> 1) & 0x03F0) * (63 - a6) + 0x0200;
  const uint32_t g = ((green + (green >> 6)) >> 5) & 0x07E0;
  const uint32_t blue = (source & 0x1F) * a5 + (target & 0x1F) * (31 - a5) + 0x10;
  const uint32_t b = (blue + (blue >> 5)) >> 5;
  const uint32_t red = ((source & 0xF800) >> 11) * a5 + ((target & 0xF800) >> 11) * (31 - a5) + 0x10;
  const uint32_t r = (red + (red >> 5)) >> 5;
  return static_cast<uint16_t>((r << 11) | g | b);
}
