/*
 * Keeps one blit type list per graphics context, created on first request.
 */
#include "graphics/blit_types/blit_type_list.h"

#include "graphics/graphics_context.h"

BlitTypeList& GetBlitTypeList() {
  std::unique_ptr<BlitTypeList>& list = CGraphicsContext::Current().m_Registries.blitTypes;
  if (!list) list = std::make_unique<BlitTypeList>();
  return *list;
}
