#include "graphics/graphics_classes.h"

#include "graphics/cache/frame_cache.h"
#include "graphics/colour/palette_holder.h"
#include "graphics/fonts/font_bitmap.h"
#include "graphics/images/frame_image_io.h"
#include "graphics/proxies/batched_proxy_frame.h"
#include "graphics/screen/dirty_rect_frame.h"
#include "objects/classes/class_registry.h"

IMPLEMENT_CLASS_INFO(CSequence, CObject, 120.0f)
void CSequence::DeclareProperties(CClassInfo& info) {
  // Keys of older sequence files.
  for (const char* name : {"Loss Less", "JPEG Quality", "Quality", "Quality2", "Dither", "Fixed Width"})
    info.AddIgnoredPropertyName(name);
}

CSequence::~CSequence() {
  for (uint32_t i = 0; i < m_Frames.GetCount(); ++i) delete static_cast<CFrame*>(m_Frames[i]);
  m_Frames.Free();
}

CFrame* CSequence::GetFrame(uint32_t index) const {
  return index < m_Frames.GetCount() ? static_cast<CFrame*>(m_Frames[index]) : nullptr;
}

void CSequence::AddFrame(CFrame* frame) {
  if (frame) m_Frames.Add(frame);
}

void RegisterGraphicsClasses() {
  RegisterClassInfo(&CPaletteHolder::SGetClassInfo);
  RegisterClassInfo(&CFrameInterface::SGetClassInfo);
  FramePaletteProperty();
  RegisterClassInfo(&CFrame::SGetClassInfo);
  RegisterClassInfo(&CStandAloneFrame::SGetClassInfo);
  RegisterClassInfo(&CDirtyRectFrame::SGetClassInfo);
  RegisterClassInfo(&CProxyFrame::SGetClassInfo);
  RegisterClassInfo(&CClippedProxyFrame::SGetClassInfo);
  RegisterClassInfo(&COffsetProxyFrame::SGetClassInfo);
  RegisterClassInfo(&COpacityProxyFrame::SGetClassInfo);
  RegisterClassInfo(&COffsetClippedProxyFrame::SGetClassInfo);
  RegisterClassInfo(&CBatchedProxyFrame::SGetClassInfo);
  RegisterClassInfo(&CSequence::SGetClassInfo);
  RegisterClassInfo(&CFont::SGetClassInfo);
  RegisterClassInfo(&CFontBitmap::SGetClassInfo);
  RegisterFontProperties();
  RegisterOverlayClasses();
  RegisterImageClasses();
  InstallFrameLoadRoute();
}
