// The SDL back-end's table, its start-up, the monotonic clock and the timer
// threads.
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/clock/timer.h"
#include "platform/sdl/sdl_parts.h"

namespace platform {
namespace sdl_backend {
namespace {

// Counted from boot, not from SDL's start, so two runs seed the random
// generators differently; works before SDL_Init, in static initialisers.
uint64_t MonotonicUnits() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 10000000u + static_cast<uint64_t>(ts.tv_nsec) / 100u;
}

void SleepUnits(uint64_t units) {
  timespec ts{static_cast<time_t>(units / 10000000u), static_cast<long>(units % 10000000u) * 100L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

// A timer's thread: wakes at each next period of the steady clock, so the
// periods do not drift by the callback's time.
struct TimerThread {
  PeriodicTimer* timer = nullptr;
  std::chrono::milliseconds period{0};
  std::mutex lock;
  std::condition_variable wake;
  bool stop = false;
  std::thread thread;

  void Run() {
    auto next = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      next += period;
      if (wake.wait_until(held, next, [this] { return stop; })) return;
      held.unlock();
      timer->Fire();
      held.lock();
    }
  }
};

void* StartTimer(PeriodicTimer* timer, uint32_t period_ms) {
  auto* t = new TimerThread;
  t->timer = timer;
  t->period = std::chrono::milliseconds(period_ms);
  try {
    t->thread = std::thread(&TimerThread::Run, t);
  } catch (const std::system_error&) {
    delete t;
    return nullptr;
  }
  return t;
}

void StopTimer(void* handle) {
  auto* t = static_cast<TimerThread*>(handle);
  {
    std::lock_guard<std::mutex> held(t->lock);
    t->stop = true;
  }
  t->wake.notify_all();
  if (t->thread.joinable()) t->thread.join();
  delete t;
}

}  // namespace

void FillTimeOps(BackendOps& ops) {
  ops.clock_units = &MonotonicUnits;
  ops.sleep_units = &SleepUnits;
  ops.start_timer = &StartTimer;
  ops.stop_timer = &StopTimer;
}

}  // namespace sdl_backend

const BackendOps& SdlBackendOps() {
  static const BackendOps ops = [] {
    BackendOps o{};
    o.name = "sdl";
    // Video, audio and joystick start later with their devices; here only
    // the core library, so that message boxes and the clock are ready.
    o.startup = [] {
      SDL_SetMainReady();
      // SIGTERM and SIGINT are the platform layer's (WatchEndSignals): SDL's
      // handlers would only queue a quit that a long read never polls.
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      return SDL_Init(0) == 0;
    };
    o.shutdown = [] { SDL_Quit(); };
    sdl_backend::FillTimeOps(o);
    sdl_backend::FillWindowOps(o);
    sdl_backend::FillScreenOps(o);
    sdl_backend::FillAudioOps(o);
    sdl_backend::FillJoystickOps(o);
    sdl_backend::FillSystemOps(o);
    return o;
  }();
  return ops;
}

}  // namespace platform
