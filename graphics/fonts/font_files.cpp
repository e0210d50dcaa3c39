#include "graphics/fonts/font_files.h"

#include "foundation/files/listings/file_spec.h"
#include "graphics/graphics_context.h"

// Hands out the current context's font catalog, made on first request, and fills it with one
// listing of the "ttf" files.
CFontFileCatalog& GetFontFileCatalog() {
  std::unique_ptr<CFontFileCatalog>& catalog = CGraphicsContext::Current().m_Registries.fontFiles;
  if (!catalog) catalog = std::make_unique<CFontFileCatalog>();
  return *catalog;
}

void EnumerateFontFiles() {
  CGraphicsContext::Registries& registries = CGraphicsContext::Current().m_Registries;
  if (registries.fontFilesListed) return;
  // Set before Fill, so a call made during the listing returns at once.
  registries.fontFilesListed = true;
  CFileSpec spec;
  spec.Set("Resources/", "ttf");
  GetFontFileCatalog().Fill(spec, 0);
}
