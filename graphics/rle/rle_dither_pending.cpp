// Not written yet (the error diffuser is not in the engine yet): colours
// pass unchanged, so dithered coding codes the undithered colours.
#include "graphics/rle/rle_dither.h"

void SnapToGamePaletteDithered(uint8_t*, int32_t, int32_t) {}
void ReduceTo565LevelsDithered(uint8_t*, int32_t, int32_t) {}
