#include "graphics/filters/run_length_filter.h"

#include <new>

#include "graphics/filters/bit_depth_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/rle/rle_coder.h"

FrameFilter* RunLengthFrameFilter::Clone() const { return new (std::nothrow) RunLengthFrameFilter(m_Mode); }

bool RunLengthFrameFilter::Apply(CFrame& frame, const Rect&) {
  // The bit-depth node sorts after this one, so both are found from here.
  const auto* depthNode = static_cast<const BitDepthFrameFilter*>(FindFrameFilter(this, kFilterBitDepth));
  const bool dither = depthNode && depthNode->IsDithered();
  return EncodeRunLengthFrame(frame, m_Mode, GetFilterTargetBitDepth(this), dither);
}
