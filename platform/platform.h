// Platform layer: the one place that talks to the operating system.
//
// The engine never includes SDL or system headers; it calls the free
// functions of the area headers instead (audio/, clock/, desktop/,
// filesystem/, host/ and text.h here). Two back-ends exist:
//
//   - SDL (platform/sdl/): a real window, audio device, joystick and
//     clipboard (SDL2), with POSIX for files, time and processes.
//   - Null (platform/null/): no window and no audio; the clock is fake,
//     input is scripted, message boxes and shell requests are captured. Every
//     test uses it; its test API is platform/null/null_backend.h.
//
// The back-end is chosen once, on first use: the null one when
// InstallNullBackend ran first, when PLATFORM_BACKEND is "null", or when the
// program is not linked with the SDL back-end (tests and tools are not);
// otherwise SDL. Files, paths, profiles and the CPU record are the same
// POSIX code under both. No exception leaves this layer.
#pragma once

namespace platform {

// The back-end in use: "sdl" or "null". Chosen on first call.
const char* BackendName();

// Forces the null back-end. Call before any other platform function.
void InstallNullBackend();

// Brings up what the back-end needs before the first window, and takes it
// down again. Both are safe to call more than once.
bool Startup();
void Shutdown();

}  // namespace platform
