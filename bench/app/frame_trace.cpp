// A frame-time trace of the running game, loaded into it with LD_PRELOAD by
// bench/app/frame_work_under_xvfb.sh; nothing of it is in the game.
//
// The unit is the main loop's pass: the updates the fixed step runs, the
// drawing and, when the screen changed, the present. A pass ends when the
// main (presenting) thread starts to wait (nanosleep or clock_nanosleep:
// the fixed step's wait for the next update, or the pump's wait while the
// window is inactive) and the next begins when that wait returns. The game
// presents only when something on the screen changed, so passes, not
// presents, are what a hitch shows in: a static screen (a window over a
// paused round) presents a few times a second while every pass still runs.
// For each pass the trace keeps its work (the main thread's processor time
// in it), its wall time, how much the wait before it overran what it asked
// for (a machine that held the game off the processor then; the fixed
// step catches up in the pass after, so its work grows with the overrun),
// when it ended and how many presents it made. It wraps SDL's present
// calls (SDL_RenderPresent, SDL_UpdateWindowSurface,
// SDL_UpdateWindowSurfaceRects) to count them; the main thread is the one
// that presents first.
//
// While a trace runs it also notes every file the process opens (fopen,
// open, openat and their 64-bit forms, from any thread) with the pass it
// was opened in: a file read in play shows beside the pass it slowed.
//
// SIGUSR1 starts a trace or resumes a paused one, SIGHUP pauses it (the
// passes until it resumes are not kept), SIGUSR2 ends it; SIGPWR marks the
// pass under way (whoever drives the game says so what it saw of the
// game's state then). The end of the pass after SIGUSR2 writes one line per
// pass, "work_us wall_us late_us end_ms presents" (end_ms: when the pass
// ended, from the trace's start), to the file FRAME_TRACE_OUT names, one
// line per file opened, "pass main|other path" (pass: the index of the pass
// it was opened in, from 0; main when the presenting thread opened it), to
// the same name with ".opens" added, and one line per mark and pause in
// the order they came, "pass mark|pause" (pass: the index of the pass under
// way then; for a pause, the count of passes kept before it), to the name
// with ".marks" added (each whole: a temporary file, then a rename; the
// opens and marks first). Passes beyond a million, opens beyond 100,000 and
// marks beyond 100,000 are not kept.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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

struct Pass {
  float work, wall, late, end;
  uint32_t presents;
};

std::atomic<bool> g_Tracing{false};
std::atomic<bool> g_WriteRequested{false};
// The passes of the main thread (only it touches these).
bool g_Started = false;      // a pass of the running trace began
double g_PassCpu = 0.0;      // when the current pass began: processor time
double g_PassWall = 0.0;     // and wall time
double g_PassLate = 0.0;     // the overrun of the wait before it
uint32_t g_PassPresents = 0;
double g_StartWall = 0.0;    // the trace's start
bool g_StartSet = false;
std::vector<Pass>* g_Passes = nullptr;
// The pass being traced now (the count of passes kept) and the presenting
// thread, read by the open hooks of any thread.
std::atomic<uint32_t> g_Pass{0};
std::atomic<long> g_MainThread{0};
std::mutex g_OpensLock;
std::vector<std::tuple<uint32_t, bool, std::string>>* g_Opens = nullptr;

long ThreadId() { return syscall(SYS_gettid); }

double Now(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The marks and pauses, noted by the signal handlers (so in a fixed table
// of atomics): the pass index, the top bit set for a pause.
constexpr uint32_t kMaxMarks = 100000;
constexpr uint32_t kPauseBit = 0x80000000u;
std::atomic<uint32_t> g_Marks[kMaxMarks];
std::atomic<uint32_t> g_MarkCount{0};

void NoteMark(uint32_t value) {
  const uint32_t at = g_MarkCount.fetch_add(1);
  if (at < kMaxMarks) g_Marks[at].store(value);
}

void OnStart(int) { g_Tracing.store(true); }
void OnPause(int) {
  if (g_Tracing.exchange(false)) NoteMark(g_Pass.load() | kPauseBit);
}
void OnMark(int) {
  if (g_Tracing.load()) NoteMark(g_Pass.load());
}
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
  if (g_Opens->size() < 100000) g_Opens->emplace_back(g_Pass.load(), main, path);
}

void Write() {
  const char* out = std::getenv("FRAME_TRACE_OUT");
  if (!out || !g_Passes) return;
  // The writes below open files themselves: the trace has ended, so they
  // are not noted.
  {
    std::lock_guard<std::mutex> hold(g_OpensLock);
    const std::string opens = std::string(out) + ".opens";
    const std::string temporary = opens + ".tmp";
    if (std::FILE* f = std::fopen(temporary.c_str(), "w")) {
      if (g_Opens)
        for (const auto& [pass, main, path] : *g_Opens)
          std::fprintf(f, "%u %s %s\n", pass, main ? "main" : "other", path.c_str());
      if (std::fclose(f) == 0) std::rename(temporary.c_str(), opens.c_str());
    }
    if (g_Opens) g_Opens->clear();
  }
  {
    const std::string marks = std::string(out) + ".marks";
    const std::string temporary = marks + ".tmp";
    if (std::FILE* f = std::fopen(temporary.c_str(), "w")) {
      const uint32_t count = std::min(g_MarkCount.load(), kMaxMarks);
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t value = g_Marks[i].load();
        std::fprintf(f, "%u %s\n", value & ~kPauseBit, (value & kPauseBit) ? "pause" : "mark");
      }
      if (std::fclose(f) == 0) std::rename(temporary.c_str(), marks.c_str());
    }
    g_MarkCount.store(0);
  }
  const std::string temporary = std::string(out) + ".tmp";
  std::FILE* f = std::fopen(temporary.c_str(), "w");
  if (!f) return;
  for (const Pass& p : *g_Passes)
    std::fprintf(f, "%.1f %.1f %.1f %.1f %u\n", p.work, p.wall, p.late, p.end, p.presents);
  if (std::fclose(f) == 0) std::rename(temporary.c_str(), out);
  g_Passes->clear();
}

bool OnMainThread() { return g_MainThread.load() != 0 && ThreadId() == g_MainThread.load(); }

// After every present: the first names the main thread.
void FramePresented() {
  if (!g_Passes) {
    g_Passes = new std::vector<Pass>;
    g_Passes->reserve(1 << 16);
    g_MainThread.store(ThreadId());
    signal(SIGUSR1, OnStart);
    signal(SIGHUP, OnPause);
    signal(SIGPWR, OnMark);
    signal(SIGUSR2, OnStop);
  }
  if (OnMainThread()) ++g_PassPresents;
}

// The main thread starts a wait: the pass ends.
void PassEnded() {
  if (!OnMainThread()) return;
  if (g_Tracing.load()) {
    const double wall = Now(CLOCK_MONOTONIC);
    if (!g_StartSet) {
      g_StartWall = wall;
      g_StartSet = true;
    }
    // The pass that was under way when the trace started or resumed is not
    // kept: it began outside the trace.
    if (g_Started && g_Passes->size() < 1000000)
      g_Passes->push_back(Pass{static_cast<float>(Now(CLOCK_THREAD_CPUTIME_ID) - g_PassCpu),
                               static_cast<float>(wall - g_PassWall), static_cast<float>(g_PassLate),
                               static_cast<float>((wall - g_StartWall) / 1000.0), g_PassPresents});
    g_Pass.store(static_cast<uint32_t>(g_Passes->size()));
  } else if (g_WriteRequested.exchange(false)) {
    Write();
    g_StartSet = false;
  }
}

// The main thread's wait of `asked` microseconds returned: a pass begins.
void PassBegins(double asked, double waitBegan) {
  if (!OnMainThread()) return;
  g_PassWall = Now(CLOCK_MONOTONIC);
  g_PassCpu = Now(CLOCK_THREAD_CPUTIME_ID);
  const double late = g_PassWall - waitBegan - asked;
  g_PassLate = late > 0.0 ? late : 0.0;
  g_PassPresents = 0;
  g_Started = g_Tracing.load();
}

double Microseconds(const timespec* t) {
  return t ? static_cast<double>(t->tv_sec) * 1e6 + static_cast<double>(t->tv_nsec) / 1e3 : 0.0;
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

// The waits: a pass of the main thread ends where one begins.
__attribute__((visibility("default"))) int nanosleep(const struct timespec* request, struct timespec* remaining) {
  static auto real = Next<int (*)(const struct timespec*, struct timespec*)>("nanosleep");
  PassEnded();
  const double began = Now(CLOCK_MONOTONIC);
  const int result = real(request, remaining);
  PassBegins(Microseconds(request), began);
  return result;
}

__attribute__((visibility("default"))) int clock_nanosleep(clockid_t clock, int flags, const struct timespec* request,
                                                           struct timespec* remaining) {
  static auto real = Next<int (*)(clockid_t, int, const struct timespec*, struct timespec*)>("clock_nanosleep");
  PassEnded();
  const double began = Now(CLOCK_MONOTONIC);
  // An absolute wait asks for the time until its end.
  const double asked = (flags & TIMER_ABSTIME) ? Microseconds(request) - Now(clock) : Microseconds(request);
  const int result = real(clock, flags, request, remaining);
  PassBegins(asked, began);
  return result;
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
