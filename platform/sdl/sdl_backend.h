// The SDL back-end, as its own tests see it.
//
// The back-end is linked only into programs that open a real window (the
// game, and the tests of this back-end on SDL's dummy and disk drivers); it
// is chosen when PLATFORM_BACKEND is not "null" (platform/platform.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// What the renderer shows now, read back as 0xAARRGGBB pixels of the
// window's drawing size (set in width and height); empty without an open
// screen.
std::vector<uint32_t> ReadBackScreen(int& width, int& height);

}  // namespace platform
