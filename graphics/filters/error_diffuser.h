// ErrorDiffuser: Floyd-Steinberg style error diffusion over one frame
// width, for reducing colours to fewer levels or to a palette.
//
// Model
// - Channels are floats in 0..1. Pixels are given row by row, left to
//   right, `width` per row. The errors waiting for coming pixels live in
//   three rings of width + 1 slots; each pixel reads (and clears) its slot.
// - BeginPixel subtracts the waiting error (the rings hold chosen minus
//   wanted) and clamps; the caller picks a colour and hands it to
//   EndPixel, which spreads chosen minus wanted: 7/16 to the next pixel,
//   3/16 below-left (not from the first column), 5/16 below, 1/16
//   below-right (not from the last column).
// - Reset: when the first choice for a pixel lies farther than the reset
//   distance from the pixel's own colour, EndPixel answers "retry" once,
//   with the channels set back to the pixel's own colour and no error
//   added; the second choice stands.
// - NearestPaletteIndex does both steps against a palette: nearest index
//   through the lookup (entries 1 to 255), colour of that entry.
//
// Threads: one diffuser serves one conversion on one thread.
#pragma once

#include <cstdint>
#include <vector>

class Palette;

class ErrorDiffuser {
 public:
  // `palette` and `lookup` may be null when NearestPaletteIndex is not used.
  ErrorDiffuser(uint32_t width, float resetDistance, Palette* palette, Palette* lookup);

  void BeginPixel(float& red, float& green, float& blue);
  // True: retry the pixel from the channels given back.
  bool EndPixel(float& red, float& green, float& blue);
  uint8_t NearestPaletteIndex(float red, float green, float blue);

  uint32_t GetWidth() const { return m_Width; }

 private:
  uint32_t m_Width;
  uint32_t m_RingSize;
  uint32_t m_RingPosition = 0;
  uint32_t m_Column = 0;
  std::vector<float> m_Red;
  std::vector<float> m_Green;
  std::vector<float> m_Blue;
  float m_Wanted[3] = {};
  float m_Input[3] = {};
  float m_ResetDistance;
  float m_ResetDistanceSquared;
  bool m_ResetDone = false;
  Palette* m_Palette;
  Palette* m_Lookup;
};
