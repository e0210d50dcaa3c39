// The null back-end's scripted state: what tests set and what the back-end
// recorded. One per platform context (platform/platform_context.h), so a
// test that makes its own context starts from a fresh back-end.
//
// Threads: the clock, the timers, the clipboard text, the boxes and the
// process records are read by other threads (the music timer, a spawned
// reaper) and keep their atomics and locks; the rest is main thread only.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/screen.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"

namespace platform {

class PeriodicTimer;

namespace null_backend {

// A joystick a test plugged in. A handle keeps its device: once that device
// is unplugged, reads through the handle fail even when another device takes
// its number.
struct JoystickDevice {
  NullJoystick script;
  bool plugged = true;
};

struct State {
  // ---- Clock and timers ----
  // 100 ns units, so the performance counter and the tick count agree.
  std::atomic<uint64_t> clock_units{uint64_t{kFakeClockStart} * 10000};
  // The running timers; a firing holds the lock, so a stop waits for it.
  std::mutex timer_lock;
  std::vector<PeriodicTimer*> timers;
  std::atomic<bool> fail_timer_starts{false};

  // ---- Window ----
  bool window = false;
  bool minimised = false;
  bool video_fails = false;
  std::string no_display;
  bool window_fails = false;
  bool warped = false;
  int warp_x = 0, warp_y = 0;

  // ---- Screen ----
  NullScreenRecord record;
  bool screen_open_fails = false;
  std::vector<DisplaySize> sizes;
  std::atomic<int> desktop_bits{32};

  // ---- Audio ----
  bool audio_open_fails = false;
  uint32_t refused_rate = 0;

  // ---- Joysticks ----
  std::vector<std::shared_ptr<JoystickDevice>> devices;
  std::map<int, std::shared_ptr<JoystickDevice>> handles;

  // ---- Desktop services ----
  std::mutex clipboard_mutex;
  std::string desktop_text;
  std::mutex box_mutex;
  std::vector<CapturedBox> boxes;
  std::mutex process_mutex;
  std::vector<SpawnRequest> spawn_requests;
  // Fake ids start above the kernel's largest possible pid (PID_MAX_LIMIT),
  // so they never shadow a real child a test started.
  std::set<ProcessId> issued;
  std::set<ProcessId> running;
  ProcessId next_pid = 1 << 23;
  bool spawn_fails = false;
  std::vector<std::string> shell_requests;
  bool shell_fails = false;

  // ---- Files ----
  // How long each write into a save made after an end signal takes (ms);
  // 0: no wait. Read by whichever thread saves.
  std::atomic<int> slow_exit_saves_ms{0};
};

// The current platform context's null back-end state.
State& Null();

}  // namespace null_backend

using null_backend::Null;

}  // namespace platform
