// The small filters of the load-time chain: hot spot, alpha clean-up,
// darkness, crop, un-premultiply and palette (frame_filter.h).
//
// Model
// - Every filter works on plain pixels (compression kind 0) through the
//   frame's row table. A frame holding run-length streams is refused
//   (false, unchanged) by every filter that reads pixels, so a chain applied
//   a second time to a coded frame never reads a stream as pixels.
// - Filters that need 32-bit pixels (3, 5, 7) refuse other depths; the
//   chain goes on.
// - Pixel layouts: 24-bit blue, green, red; 32-bit blue, green, red, alpha.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/filters/frame_filter.h"

class Palette;

// 2: the offset moves by minus half the rectangle (rounded toward minus
// infinity), so the hot spot lands on the centre.
class CentreHotSpotFrameFilter : public FrameFilter {
 public:
  CentreHotSpotFrameFilter() : FrameFilter(kFilterCentreHotSpot) {}
  FrameFilter* Clone() const override;
  bool Apply(CFrame& frame, const Rect& rect) override;
};

// 3: alpha below the threshold becomes 0 (colour bytes kept).
class AlphaThresholdFrameFilter : public FrameFilter {
 public:
  // The threshold of the chain's node: 0.019607844 of 255, truncated (5).
  static int32_t DefaultThreshold();
  AlphaThresholdFrameFilter() : FrameFilter(kFilterAlphaThreshold), m_Threshold(DefaultThreshold()) {}
  FrameFilter* Clone() const override;
  bool Apply(CFrame& frame, const Rect& rect) override;
  int32_t GetThreshold() const { return m_Threshold; }
  void SetThreshold(int32_t threshold) { m_Threshold = threshold; }

 private:
  int32_t m_Threshold;
};

// 4: for 8-bit targets dark pixels (brightest channel below 40) vanish;
// otherwise a 24-bit frame becomes 32-bit and alpha above 5 becomes the
// brightest channel.
class DarkPixelFrameFilter : public FrameFilter {
 public:
  DarkPixelFrameFilter() : FrameFilter(kFilterDarkPixel) {}
  FrameFilter* Clone() const override;
  bool Apply(CFrame& frame, const Rect& rect) override;
};

// 5: pixels whose brightest channel is below the threshold become 0.
class DarknessThresholdFrameFilter : public FrameFilter {
 public:
  DarknessThresholdFrameFilter() : FrameFilter(kFilterDarknessThreshold) {}
  FrameFilter* Clone() const override;
  bool Apply(CFrame& frame, const Rect& rect) override;
  int32_t GetThreshold() const { return m_Threshold; }

 private:
  int32_t m_Threshold = 15;
};

// 6: the frame shrinks to the box of its visible pixels, which keep their
// place relative to the hot spot; a frame without any becomes empty.
class CropFrameFilter : public FrameFilter {
 public:
  CropFrameFilter() : FrameFilter(kFilterCrop) {}
  FrameFilter* Clone() const override;
  bool Apply(CFrame& frame, const Rect& rect) override;
};

// 7: colour divided by alpha for 0 < alpha < 255, alpha kept.
class UnpremultiplyFrameFilter : public FrameFilter {
 public:
  UnpremultiplyFrameFilter() : FrameFilter(kFilterUnpremultiply) {}
  FrameFilter* Clone() const override;
  bool Apply(CFrame& frame, const Rect& rect) override;
};

// 10: the frame's palette (entries 1 to 254) rebuilt from a 64 x 64 x 64
// histogram of its colours. False, unchanged, for a frame without a
// palette, an 8-bit frame (its pixels are indexes, not colours) or a coded
// one; 16- and 32-bit pixels are read in their own format.
class PaletteFrameFilter : public FrameFilter {
 public:
  PaletteFrameFilter() : FrameFilter(kFilterPalette) {}
  FrameFilter* Clone() const override;
  bool Apply(CFrame& frame, const Rect& rect) override;
};

// The histogram cell of a colour given as its blue, green, red bytes.
constexpr uint32_t ColourHistogramCell(uint8_t blue, uint8_t green, uint8_t red) {
  return (static_cast<uint32_t>(blue) / 4) * 4096 + (static_cast<uint32_t>(green) / 4) * 64 + red / 4u;
}
inline constexpr uint32_t kColourHistogramCells = 64 * 64 * 64;

// Rebuilds entries 1 to 254 of the palette from a histogram of
// kColourHistogramCells counts with the median-cut quantizer
// (Palette::BuildFromHistogram): entry 0 black, entry 255 white. False, the
// palette unchanged, when the histogram is empty.
bool RebuildPaletteFromHistogram(Palette& palette, const uint32_t* histogram);

// The tight box, in pixel coordinates, of the pixels of a plain frame that
// are not transparent (32-bit: alpha not 0; other depths: value not 0);
// (0, 0, 0, 0) when there are none or the frame is not plain.
Rect FindOpaqueBounds(const CFrame& frame);
