// The game window.
//
// One top-level window, created hidden and shown by the first screen-mode
// change. Under the null back-end no window exists and these calls only keep
// state. The window's events, the screen surface, input, audio, joystick and
// clipboard each get their own header as the application shell grows.
#pragma once

#include <string>

namespace platform {

// Creates the window with the given title (8-bit engine text). False when the
// window system or the window cannot be brought up.
bool CreateGameWindow(const std::string& title);
void DestroyGameWindow();
bool HasGameWindow();

// The system's arrow cursor over the game window: shown (true) or hidden so
// that the game draws its own. Under the null back-end only the state is kept.
void ShowSystemCursor(bool visible);
bool IsSystemCursorShown();

// Leaves full screen for a window, so that a modal box can be seen.
void LeaveFullScreen();

// Posts a close request into the event queue (the window's close message).
void PostCloseMessage();
bool IsCloseRequested();

namespace detail {
// The SDL window for other platform files; null when there is none.
void* NativeWindow();
}  // namespace detail

}  // namespace platform
