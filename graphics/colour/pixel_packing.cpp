/*
 * Fills the packed-colour tables of a palette and switches table packing on for the current
 * graphics context. BuildPaletteColorTables packs through Pack555 and PackColor565, so its values
 * depend on whether InitColorTables has already run for that context.
 */
#include "graphics/colour/pixel_packing.h"

#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/palette.h"

uint32_t PaletteTo565Table[256];
uint32_t PaletteTo555Table[256];

void BuildPaletteColorTables(const Palette& palette) {
  const uint8_t* table = palette.GetTable();
  if (!table || palette.GetSize() < 768) return;
  PaletteTo565Table[0] = 0;
  PaletteTo555Table[0] = 0;
  for (uint32_t i = 1; i < 256; ++i) {
    // Changed below for black: 8 is enough for blue level 1, as (8 + 4) >> 3 = 1.
    uint8_t blue = table[3 * i];
    const uint8_t green = table[3 * i + 1];
    const uint8_t red = table[3 * i + 2];
    // A black entry other than 0 must not pack to the transparent value 0.
    if (red == 0 && green == 0 && blue == 0) blue = 8;
    PaletteTo555Table[i] = Pack555(red, green, blue);
    PaletteTo565Table[i] = PackColor565(red, green, blue);
  }
}

void InitColorTables(const char* /*folder*/, const char* /*name*/) {
  CGraphicsContext::Current().m_Colour.packTablesBuilt = true;
  BuildBlendTables();
}
