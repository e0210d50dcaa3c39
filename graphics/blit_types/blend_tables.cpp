/*
 * Holds the shared blend tables and computes them with integer division.
 */
#include "graphics/blit_types/blend_tables.h"

int32_t OpacityLevelTable[256];
int32_t ScaledProductTable[256][256];
const int32_t* CurrentOpacityRow = ScaledProductTable[255];
const uint8_t* CurrentBlitTable = nullptr;

void BuildBlendTables() {
  for (int32_t a = 0; a < 256; ++a)
    for (int32_t j = 0; j < 256; ++j) ScaledProductTable[a][j] = a * j / 255;
  // Entry 128 becomes 5 - 768 / 256 = 2, so zero means not yet built.
  if (OpacityLevelTable[128] == 0)
    for (int32_t a = 0; a < 256; ++a) OpacityLevelTable[a] = 5 - 6 * a / 256;
}
