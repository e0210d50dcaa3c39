// The font file catalog: the ".ttf" files under "Resources/".
//
// Model
// - One catalog per graphics context (graphics_context.h), built empty on
//   first use. EnumerateFontFiles fills it once per context (later calls do
//   nothing), listing folder "Resources/" and its sub-folders for the one
//   extension "ttf", in the order the enumeration reports the names (loose
//   files before archive members, each name once).
// - Entry i is the i-th path, relative to the base folder; a font's "Font
//   Family" stores i. Fonts added after the fill are not seen.
//
// Threads: main thread only.
#pragma once

#include "foundation/files/listings/folder_file_list.h"

class CFontFileCatalog : public CFileNameCatalog {};

CFontFileCatalog& GetFontFileCatalog();
// Fills the catalog, once per context. The application base calls it before
// the "Fonts" catalog is set up.
void EnumerateFontFiles();
