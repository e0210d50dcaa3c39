// RunLengthFrameFilter: node code 8 of the load-time chain, which codes a
// plain frame as run-length streams.
//
// Model
// - Mode 0 is band coding (five alpha bands, for 8-bit targets), mode 1
//   alpha coding (main stream and a soft-alpha stream). The chain makes
//   mode 0 for asked type 8 when its target depth is 8, else mode 1; asked
//   type 9 always makes mode 1.
// - Apply codes the frame in place with EncodeRunLengthFrame
//   (graphics/rle/rle_coder.h), for the chain's target depth
//   (GetFilterTargetBitDepth from this node) and the dither flag of the
//   chain's bit-depth node (off without one); the rectangle is not used.
//   A frame without pixels answers true; an already coded frame, or one
//   the mode cannot code for the target, answers false.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/filters/frame_filter.h"

class RunLengthFrameFilter : public FrameFilter {
 public:
  explicit RunLengthFrameFilter(int32_t mode) : FrameFilter(kFilterRunLength), m_Mode(mode) {}
  FrameFilter* Clone() const override;
  bool Apply(CFrame& frame, const Rect& rect) override;
  int32_t GetMode() const { return m_Mode; }

 private:
  int32_t m_Mode;
};
