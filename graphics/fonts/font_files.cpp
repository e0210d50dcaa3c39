#include "graphics/fonts/font_files.h"

#include "foundation/files/listings/file_spec.h"

namespace {
bool g_FontFilesEnumerated = false;
}

CFontFileCatalog& GetFontFileCatalog() {
  static CFontFileCatalog s_Catalog;
  return s_Catalog;
}

void EnumerateFontFiles() {
  if (g_FontFilesEnumerated) return;
  g_FontFilesEnumerated = true;
  CFileSpec spec;
  spec.Set("Resources/", "ttf");
  GetFontFileCatalog().Fill(spec, 0);
}

void ResetFontFilesForTests() { g_FontFilesEnumerated = false; }
