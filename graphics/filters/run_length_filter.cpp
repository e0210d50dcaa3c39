#include "graphics/filters/run_length_filter.h"

#include <new>

#include "graphics/frame/frame.h"

FrameFilter* RunLengthFrameFilter::Clone() const { return new (std::nothrow) RunLengthFrameFilter(m_Mode); }

bool RunLengthFrameFilter::Apply(CFrame& frame, const Rect&) {
  // No coder yet: only a frame without pixels counts as done.
  return frame.GetPixels() == nullptr;
}
