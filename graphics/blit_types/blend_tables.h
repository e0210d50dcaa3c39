// The shared blending state of the blit routines.
//
// Model
// - OpacityLevelTable[a] = 5 - floor(6a / 256): the opacity level (0 opaque
//   .. 5 nearly invisible) of an alpha byte. Alphas 0-42 give 5, 43-85 4,
//   86-127 3, 128-170 2, 171-213 1, 214-255 0.
// - ScaledProductTable[a][j] = floor(a * j / 255): row a scales a byte by
//   the alpha a; row 255 is the identity, and entry 255 of row a is a.
// - Both are built once by InitColorTables (pixel_packing.h) while resources
//   load; until then they hold zeros.
// - CurrentOpacityRow: the row of ScaledProductTable of the blit type now
//   drawing. A routine that draws with an opacity other than exactly 1.0
//   sets it before handing out runs; span routines that blend by opacity
//   read each pixel's weight from it. It keeps its last value between blits
//   (row 255 at start).
// - CurrentBlitTable: the table of the current blit type's own palette,
//   set by the routines that read that palette for the length of one blit
//   and set back to null when the blit ends.
//
// Threads: main thread only, unguarded.
#pragma once

#include <cstdint>

extern int32_t OpacityLevelTable[256];
extern int32_t ScaledProductTable[256][256];
extern const int32_t* CurrentOpacityRow;
extern const uint8_t* CurrentBlitTable;

// ScaledProductTable, then OpacityLevelTable when its entry 128 is still 0.
void BuildBlendTables();
