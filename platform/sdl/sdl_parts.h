// The SDL back-end's files each fill their part of its table; the window
// they share.
#pragma once

#include <SDL.h>

#include "platform/backend.h"

namespace platform::sdl_backend {

void FillTimeOps(BackendOps& ops);
void FillWindowOps(BackendOps& ops);
void FillScreenOps(BackendOps& ops);
void FillAudioOps(BackendOps& ops);
void FillJoystickOps(BackendOps& ops);
void FillSystemOps(BackendOps& ops);

// The game window; null when there is none.
SDL_Window* GameWindow();
// The window was uncovered or changed its size: the next present sends the
// whole picture (sdl_screen.cpp).
void MarkScreenExposed();

}  // namespace platform::sdl_backend
