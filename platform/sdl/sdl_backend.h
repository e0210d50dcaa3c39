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

// Whether the folder of device nodes (`devices`, "/dev" on the machine)
// holds one a hardware OpenGL driver draws through: an entry of "dri" (the
// kernel's card and render nodes, virtual GPUs included; a "dri" that cannot
// be listed counts), "nvidiactl" or "nvidia0" (NVIDIA's driver) or "dxg"
// (WSL's GPU). Without one, every OpenGL renderer SDL could make is a
// software rasteriser, and the screen takes the window surface road without
// trying one.
bool MayHaveGraphicsDevice(const char* devices);

}  // namespace platform
