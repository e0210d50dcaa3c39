/*
 * Ties CPaletteHolder to its CObject base and declares no properties.
 */
#include "graphics/colour/palette_holder.h"

IMPLEMENT_CLASS_INFO(CPaletteHolder, CObject, 1.0f)
void CPaletteHolder::DeclareProperties(CClassInfo&) {}
