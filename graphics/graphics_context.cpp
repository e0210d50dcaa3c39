#include "graphics/graphics_context.h"

#include "foundation/files/streams/file_stream.h"
#include "foundation/lists/virtual_array.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/context_list_property.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_files.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/images/frame_image_io.h"
#include "graphics/overlays/screen_message.h"

CGraphicsContext::CGraphicsContext() : m_FontLibrary(std::make_shared<FontLibraryState>()) {
  m_Options.jpegQuality = kDefaultFrameCacheJPEGQuality;
}

CGraphicsContext::~CGraphicsContext() {
  // Members may call the layer's accessors while they go (a font of the
  // screen message closing its face): the screen message and filter chains
  // go first, the registries last. The catalogs' items (fonts, sequences) go before all of them.
  m_Catalogs.overlays.reset();
  m_Catalogs.fonts.reset();
  m_Catalogs.sequences.reset();
  m_Catalogs.frames.reset();
  m_Caches.screenMessage.reset();
  m_Caches.glyphFilters.reset();
  m_Caches.defaultFilters.reset();
  m_Registries.imageReaders.clear();
  m_Registries.imageWriters.clear();
}

CVirtualArray& BlitTypeListOfContext() { return GetBlitTypeList(); }
CVirtualArray& FontFileCatalogOfContext() { return GetFontFileCatalog(); }
CVirtualArray& JustificationListOfContext() { return GetJustificationList(); }
