// FrameResampler: resizes 16-bit 5-6-5 frames with a separable cubic filter.
//
// Model
// - Two passes: horizontally into the resampler's own frame (the target
//   width x the source height, 16-bit), then vertically into the target.
//   Each pass expands the 5-6-5 pixels to 8-bit channels (the 5- and 6-bit
//   expansion tables), sums weight x channel over each output pixel's taps
//   in single precision, in tap order, and packs each sum rounded to
//   nearest and held to the channel's range back to 5-6-5.
// - Filter: the Mitchell-Netravali cubic with B = C = 1/3,
//     k(t) = (7t^3 - 12t^2 + 16/3) / 6             for t < 1
//     k(t) = (-(7/3)t^3 + 12t^2 - 20t + 32/3) / 6   for 1 <= t < 2
//     k(t) = 0                                     for t >= 2.
//   With scale s = output / input: reduction (s < 1) gives output i the
//   taps j = ceil(g - 2/s) .. floor(g + 2/s) around g = i / s, weight
//   s x k(|s (g - j)|), at most trunc(4/s + 1) of them; enlargement or the
//   same size gives j = ceil(g - 2) .. floor(g + 2), weight k(|g - j|).
//   Output 0 is centred on input 0 (no half-pixel shift). Weights are not
//   normalised and taps of weight 0 are kept.
// - Edges reflect: index -j reads j, index m - 1 + j reads m - j, repeated
//   until the index falls inside the source, so every tap reads a source
//   pixel even for sources one or two pixels across.
// - The tap lists are kept between calls and rebuilt only when a pass's
//   scale, input count or output count changes.
//
// Threads: one resampler per thread; the scaled blit type shares one on the
// main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/frame/frame.h"

struct FilterTap {
  int32_t sourceIndex;
  float weight;
};

struct FilterTapList {
  int32_t count = 0;
  const FilterTap* taps = nullptr;
};

// The filter kernel at t >= 0.
float ResamplerKernel(float t);

class FrameResampler : public CFrame {
 public:
  FrameResampler();
  ~FrameResampler() override;

  // Resizes the whole 16-bit plain source into the whole 16-bit plain
  // target; other formats, or an empty source or target, change nothing.
  void Resample(CFrameInterface& target, CFrameInterface& source);

  // One pass's tap lists for m inputs, n outputs and the scale.
  void BuildHorizontalTaps(int32_t inputs, int32_t outputs, float scale);
  void BuildVerticalTaps(int32_t inputs, int32_t outputs, float scale);

  const std::vector<FilterTapList>& GetHorizontalTaps() const { return m_Horizontal.lists; }
  const std::vector<FilterTapList>& GetVerticalTaps() const { return m_Vertical.lists; }
  // How many times a pass's lists were built (for callers that check the
  // cache is used).
  uint32_t GetTapBuildCount() const { return m_TapBuilds; }

 private:
  struct TapSet {
    std::vector<FilterTapList> lists;
    std::vector<FilterTap> taps;
    float scale = 0.0f;
    uint32_t outputs = 0;
    int32_t inputs = 0;
  };
  void BuildTaps(TapSet& set, int32_t inputs, int32_t outputs, float scale);

  TapSet m_Horizontal;
  TapSet m_Vertical;
  uint32_t m_TapBuilds = 0;
  // Planar channel rows of the passes, kept to avoid per-call allocation.
  std::vector<float> m_Planes;
  std::vector<float> m_RowPlanes;
  std::vector<float> m_Sums;
};
