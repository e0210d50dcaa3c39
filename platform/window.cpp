#include "platform/window.h"

#include <SDL.h>

#include <atomic>

#include "platform/platform.h"
#include "platform/text.h"

namespace platform {
namespace {

SDL_Window* g_window = nullptr;
bool g_null_window = false;
bool g_cursor_shown = true;
std::atomic<bool> g_close_requested{false};

}  // namespace

bool CreateGameWindow(const std::string& title) {
  if (IsNullBackend()) {
    g_null_window = true;
    return true;
  }
  if (g_window) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  g_window = SDL_CreateWindow(Cp1252ToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                              SDL_WINDOW_HIDDEN);
  return g_window != nullptr;
}

void DestroyGameWindow() {
  if (g_window) {
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
  }
  g_null_window = false;
}

void ShowSystemCursor(bool visible) {
  g_cursor_shown = visible;
  if (!IsNullBackend() && SDL_WasInit(SDL_INIT_VIDEO)) {
    if (visible) {
      static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
      if (arrow) SDL_SetCursor(arrow);
    }
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }
}

bool IsSystemCursorShown() { return g_cursor_shown; }

void LeaveFullScreen() {
  if (g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN)) SDL_SetWindowFullscreen(g_window, 0);
}

bool HasGameWindow() { return g_window != nullptr || g_null_window; }

void PostCloseMessage() {
  g_close_requested = true;
  if (!IsNullBackend() && SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
  }
}

bool IsCloseRequested() { return g_close_requested; }

namespace detail {
void* NativeWindow() { return g_window; }
}  // namespace detail

}  // namespace platform
