// Platform layer: the one place that talks to the operating system.
//
// The engine never includes SDL or system headers; it calls the free
// functions of the headers in this folder instead. Two back-ends exist:
//
//   - SDL: a real window, audio device, joystick and clipboard (SDL2), with
//     POSIX for files, time and processes.
//   - Null: no window and no audio; the clock is fake, input is scripted,
//     message boxes and shell requests are captured. Every test uses it.
//
// The back-end is chosen once, on first use, from the environment variable
// PLATFORM_BACKEND ("sdl" by default, or "null"); a test program may install
// the null back-end explicitly before anything else runs. Files, paths,
// profiles and the CPU record are the same POSIX code in both back-ends.
// No exception leaves this layer.
#pragma once

namespace platform {

enum class Backend { Sdl, Null };

// The back-end in use; chosen on first call.
Backend ActiveBackend();
bool IsNullBackend();

// Forces the null back-end. Call before any other platform function.
void InstallNullBackend();

// Brings up what the back-end needs before the first window, and takes it
// down again. Both are safe to call more than once.
bool Startup();
void Shutdown();

}  // namespace platform
