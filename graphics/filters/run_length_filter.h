// RunLengthFrameFilter: node code 8 of the load-time chain, which codes a
// plain frame as run-length streams.
//
// Model
// - Mode 0 is band coding (five alpha bands, for 8-bit targets), mode 1
//   alpha coding (main stream and a soft-alpha stream). The chain makes
//   mode 0 for asked type 8 when its target depth is 8, else mode 1; asked
//   type 9 always makes mode 1.
// - The stream coder itself is not part of the engine yet. Until it is,
//   Apply answers true for a frame without pixels, and false, leaving the
//   frame exactly as it was, for every other frame (a coded one as well as
//   a plain one): the frame stays plain and the chain's later filters (bit
//   depth) convert its pixels.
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
