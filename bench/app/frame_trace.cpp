// A frame-time trace of the running game, loaded into it with LD_PRELOAD by
// bench/app/frame_work_under_xvfb.sh; nothing of it is in the game.
//
// It wraps SDL's present calls (SDL_RenderPresent, SDL_UpdateWindowSurface,
// SDL_UpdateWindowSurfaceRects): a frame ends when its present returns. The
// work of a frame is the processor time of the presenting (main) thread
// since the previous present ended: the updates, the drawing and the present
// itself, without the waits of the fixed time step between passes. The
// wall time between the presents is kept beside it.
//
// SIGUSR1 starts a trace, SIGUSR2 ends it; the present after SIGUSR2 writes
// one line per frame, "work_us wall_us", to the file FRAME_TRACE_OUT names
// (whole: a temporary file, then a rename). Frames beyond a million are not
// kept.
#include <dlfcn.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
struct SDL_Renderer;
struct SDL_Window;
struct SDL_Rect;
}

namespace {

std::atomic<bool> g_Tracing{false};
std::atomic<bool> g_WriteRequested{false};
bool g_Started = false;
double g_LastCpu = 0.0;
double g_LastWall = 0.0;
std::vector<std::pair<float, float>>* g_Frames = nullptr;

double Now(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void OnStart(int) { g_Tracing.store(true); }
void OnStop(int) {
  g_Tracing.store(false);
  g_WriteRequested.store(true);
}

void Write() {
  const char* out = std::getenv("FRAME_TRACE_OUT");
  if (!out || !g_Frames) return;
  const std::string temporary = std::string(out) + ".tmp";
  std::FILE* f = std::fopen(temporary.c_str(), "w");
  if (!f) return;
  for (const auto& [work, wall] : *g_Frames) std::fprintf(f, "%.1f %.1f\n", work, wall);
  if (std::fclose(f) == 0) std::rename(temporary.c_str(), out);
}

// After every present of the main thread.
void FramePresented() {
  if (!g_Frames) {
    g_Frames = new std::vector<std::pair<float, float>>;
    g_Frames->reserve(1 << 16);
    signal(SIGUSR1, OnStart);
    signal(SIGUSR2, OnStop);
  }
  const double cpu = Now(CLOCK_THREAD_CPUTIME_ID);
  const double wall = Now(CLOCK_MONOTONIC);
  if (g_Tracing.load()) {
    // The first present of a trace only sets the start.
    if (g_Started && g_Frames->size() < 1000000)
      g_Frames->emplace_back(static_cast<float>(cpu - g_LastCpu), static_cast<float>(wall - g_LastWall));
    g_Started = true;
  } else if (g_WriteRequested.exchange(false)) {
    Write();
    g_Started = false;
  }
  g_LastCpu = cpu;
  g_LastWall = wall;
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void SDL_RenderPresent(SDL_Renderer* renderer) {
  static auto real = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  real(renderer);
  FramePresented();
}

__attribute__((visibility("default"))) int SDL_UpdateWindowSurface(SDL_Window* window) {
  static auto real = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  const int result = real(window);
  FramePresented();
  return result;
}

__attribute__((visibility("default"))) int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects,
                                                                        int count) {
  static auto real = Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  const int result = real(window, rects, count);
  FramePresented();
  return result;
}
}
