// Colour reduction with error diffusion before run-length coding: the main
// stream's colours are brought to what the target depth can show, so the
// coder's equality tests see the colours that will be drawn.
//
// Both work on packed 32-bit pixels (blue, green, red, alpha), rows top to
// bottom and pixels left to right, one diffuser for the width; the alpha
// bytes stay as they are.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

// Each pixel's colour becomes the game-palette entry ErrorDiffuser picks
// (reset distance 0.5, PaletteLookup555). Nothing happens while the game
// palette or PaletteLookup555 holds no table: every colour would turn
// black.
void SnapToGamePaletteDithered(uint8_t* pixels, int32_t width, int32_t height);

// Each channel is reduced to its 5-6-5 level (red and blue 31 steps, green
// 63) with the error diffused (reset distance 100.8, never reached), then
// written back as the level times 255, rounded to nearest.
void ReduceTo565LevelsDithered(uint8_t* pixels, int32_t width, int32_t height);
