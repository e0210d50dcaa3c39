// The screen.
//
// For now only the desktop's colour depth, which a windowed screen frame
// takes. SDL back-end: bytes per pixel of the desktop mode times 8, so the
// usual XRGB8888 desktop answers 32 (its bits per pixel would say 24); 32
// when the mode cannot be read. The video subsystem is brought up for the
// question when it is not running yet, and taken down again. Null back-end:
// 32 unless a test sets another depth.
#pragma once

namespace platform {

int GetDesktopColorBits();

// Null back-end: the depth GetDesktopColorBits answers.
void SetNullDesktopColorBits(int bits);

}  // namespace platform
