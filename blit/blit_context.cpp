#include "blit/blit_context.h"

#include "blit/scale/frame_resampler.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"

CBlitContext::CBlitContext() = default;

CBlitContext::~CBlitContext() {
  // The registered types go first in the list, in their fixed order: when
  // ours are there, the list is emptied so that the next set-up enters the
  // types of the context that is current then.
  BlitTypeList& list = GetBlitTypeList();
  const BlitType* normal = m_Types[static_cast<int32_t>(BlitTypeSlot::kNormal)].get();
  if (normal && list.GetCount() != 0 && list.GetValue(kBlitTypeNormal) == normal) list.Clear();
}

FrameResampler& CBlitContext::Resampler() {
  if (!m_Resampler) m_Resampler = std::make_unique<FrameResampler>();
  return *m_Resampler;
}
