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
// While a trace runs it also notes every file the process opens (fopen,
// open, openat and their 64-bit forms, from any thread) with the frame
// it was opened in: a file read in play shows beside the frame it slowed.
//
// SIGUSR1 starts a trace, SIGUSR2 ends it; the present after SIGUSR2 writes
// one line per frame, "work_us wall_us end_ms" (end_ms: when the frame
// ended, from the trace's start), to the file FRAME_TRACE_OUT names, and
// one line per file opened, "frame main|other path" (frame: the index of
// the frame it was opened in, from 0; main when the presenting thread
// opened it), to the same name with ".opens" added (each whole: a
// temporary file, then a rename; the opens first). Frames beyond a million
// and opens beyond 100,000 are not kept.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <tuple>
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
double g_StartWall = 0.0;
std::vector<std::tuple<float, float, float>>* g_Frames = nullptr;
// The frame being traced now (the count of frames kept) and the presenting
// thread, read by the open hooks of any thread.
std::atomic<uint32_t> g_Frame{0};
std::atomic<long> g_MainThread{0};
std::mutex g_OpensLock;
std::vector<std::tuple<uint32_t, bool, std::string>>* g_Opens = nullptr;

long ThreadId() { return syscall(SYS_gettid); }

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

// Notes a file opened while a trace runs.
void NoteOpen(const char* path) {
  if (!g_Tracing.load() || !path) return;
  const bool main = ThreadId() == g_MainThread.load();
  std::lock_guard<std::mutex> hold(g_OpensLock);
  if (!g_Opens) g_Opens = new std::vector<std::tuple<uint32_t, bool, std::string>>;
  if (g_Opens->size() < 100000) g_Opens->emplace_back(g_Frame.load(), main, path);
}

void Write() {
  const char* out = std::getenv("FRAME_TRACE_OUT");
  if (!out || !g_Frames) return;
  // The writes below open files themselves: the trace has ended, so they
  // are not noted.
  {
    std::lock_guard<std::mutex> hold(g_OpensLock);
    const std::string opens = std::string(out) + ".opens";
    const std::string temporary = opens + ".tmp";
    if (std::FILE* f = std::fopen(temporary.c_str(), "w")) {
      if (g_Opens)
        for (const auto& [frame, main, path] : *g_Opens)
          std::fprintf(f, "%u %s %s\n", frame, main ? "main" : "other", path.c_str());
      if (std::fclose(f) == 0) std::rename(temporary.c_str(), opens.c_str());
    }
    if (g_Opens) g_Opens->clear();
  }
  const std::string temporary = std::string(out) + ".tmp";
  std::FILE* f = std::fopen(temporary.c_str(), "w");
  if (!f) return;
  for (const auto& [work, wall, end] : *g_Frames) std::fprintf(f, "%.1f %.1f %.1f\n", work, wall, end);
  if (std::fclose(f) == 0) std::rename(temporary.c_str(), out);
}

// After every present of the main thread.
void FramePresented() {
  if (!g_Frames) {
    g_Frames = new std::vector<std::tuple<float, float, float>>;
    g_Frames->reserve(1 << 16);
    g_MainThread.store(ThreadId());
    signal(SIGUSR1, OnStart);
    signal(SIGUSR2, OnStop);
  }
  const double cpu = Now(CLOCK_THREAD_CPUTIME_ID);
  const double wall = Now(CLOCK_MONOTONIC);
  if (g_Tracing.load()) {
    // The first present of a trace only sets the start.
    if (!g_Started) g_StartWall = wall;
    if (g_Started && g_Frames->size() < 1000000)
      g_Frames->emplace_back(static_cast<float>(cpu - g_LastCpu), static_cast<float>(wall - g_LastWall),
                             static_cast<float>((wall - g_StartWall) / 1000.0));
    g_Frame.store(static_cast<uint32_t>(g_Frames->size()));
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

// The open calls, noted and passed on.
__attribute__((visibility("default"))) FILE* fopen(const char* path, const char* mode) {
  static auto real = Next<FILE* (*)(const char*, const char*)>("fopen");
  NoteOpen(path);
  return real(path, mode);
}

__attribute__((visibility("default"))) FILE* fopen64(const char* path, const char* mode) {
  static auto real = Next<FILE* (*)(const char*, const char*)>("fopen64");
  NoteOpen(path);
  return real(path, mode);
}

__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
  static auto real = Next<int (*)(const char*, int, ...)>("open");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list rest;
    va_start(rest, flags);
    mode = va_arg(rest, mode_t);
    va_end(rest);
  }
  NoteOpen(path);
  return real(path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
  static auto real = Next<int (*)(const char*, int, ...)>("open64");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list rest;
    va_start(rest, flags);
    mode = va_arg(rest, mode_t);
    va_end(rest);
  }
  NoteOpen(path);
  return real(path, flags, mode);
}

__attribute__((visibility("default"))) int openat(int dir, const char* path, int flags, ...) {
  static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list rest;
    va_start(rest, flags);
    mode = va_arg(rest, mode_t);
    va_end(rest);
  }
  NoteOpen(path);
  return real(dir, path, flags, mode);
}

__attribute__((visibility("default"))) int openat64(int dir, const char* path, int flags, ...) {
  static auto real = Next<int (*)(int, const char*, int, ...)>("openat64");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list rest;
    va_start(rest, flags);
    mode = va_arg(rest, mode_t);
    va_end(rest);
  }
  NoteOpen(path);
  return real(dir, path, flags, mode);
}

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
