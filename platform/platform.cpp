#include "platform/platform.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::atomic<int> g_backend{-1};  // -1 undecided, else a Backend value
bool g_started = false;

Backend ChooseFromEnvironment() {
  const char* v = std::getenv("PLATFORM_BACKEND");
  if (v && std::strcmp(v, "null") == 0) return Backend::Null;
  return Backend::Sdl;
}

}  // namespace

Backend ActiveBackend() {
  int b = g_backend.load();
  if (b < 0) {
    int want = static_cast<int>(ChooseFromEnvironment());
    g_backend.compare_exchange_strong(b, want);
    b = g_backend.load();
  }
  return static_cast<Backend>(b);
}

bool IsNullBackend() { return ActiveBackend() == Backend::Null; }

void InstallNullBackend() { g_backend.store(static_cast<int>(Backend::Null)); }

bool Startup() {
  if (g_started) return true;
  if (!IsNullBackend()) {
    // Video, audio and joystick start later with their devices; here only
    // the core library, so that message boxes and the clock are ready.
    SDL_SetMainReady();
    if (SDL_Init(0) != 0) return false;
  }
  g_started = true;
  return true;
}

void Shutdown() {
  if (!g_started) return;
  if (!IsNullBackend()) SDL_Quit();
  g_started = false;
}

}  // namespace platform
