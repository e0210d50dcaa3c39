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
// Makes the window full screen: by the window manager's full-screen state
// when one on the display offers it, else by covering the display with the
// borderless window (sdl_window.cpp). False when neither could be done.
bool EnterFullScreen();
// Whether the window is full screen, by either road.
bool IsFullScreenWindow();
// Whether the window system carries out SDL's full-screen request for the
// window: on an X display only when a window manager runs that announces
// the full-screen state; any other window system (Wayland) has its
// compositor (sdl_x11.cpp).
bool ManagerDoesFullScreen(SDL_Window* window);
// Whether the window, as the window system has it placed, lies over the
// whole screen it is on. Asked of an X display itself: SDL keeps the place
// it last heard of, which a window manager that moves the window inside its
// frame does not tell (sdl_x11.cpp). True when it cannot tell.
bool WindowCoversScreen(SDL_Window* window);
// The window was uncovered or changed its size: the next present sends the
// whole picture (sdl_screen.cpp).
void MarkScreenExposed();
// Sends the last picture presented again, whole; nothing before the first
// present (sdl_screen.cpp).
void PresentAgain();

// The picture's size in game coordinates (the screen's logical size);
// false while no screen is open.
bool PictureSize(int* width, int* height);
// In full screen the pointer is kept to the picture (the black bars beside
// it are out of reach) while the window has the input focus; in a window,
// or with no screen, it is free. Called again whenever the window's size or
// focus changes.
void UpdatePointerConfinement();
// Window coordinates to the picture's and back; without a renderer (the
// window surface road) the picture is placed on the surface by the back-end
// itself, so the pointer's positions are mapped here. With a renderer SDL
// maps them by the logical size and these leave them alone.
void WindowToPicture(int* x, int* y);
void PictureToWindow(int* x, int* y);

}  // namespace platform::sdl_backend
