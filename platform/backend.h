// The back-end table: what differs between the SDL and the null back-end.
//
// Model
//   - The area files of this layer (window.cpp, screen.cpp, audio.cpp, ...)
//     hold what both back-ends share: the event queue, the mixer, the
//     clipboard store, the rules and checks. What only a back-end can do
//     they ask of the table below, and nothing else in them depends on
//     which back-end runs.
//   - Two tables exist: the null one (platform/null/), always linked, and
//     the SDL one (platform/sdl/), linked only into programs that open a
//     real window (the game and the SDL back-end's tests). A program that
//     never links it never loads SDL's libraries.
//   - The table is chosen once, at the first call of any platform function
//     (static initialisers read the clock, so this can come before main):
//     the null one when InstallNullBackend ran first or PLATFORM_BACKEND is
//     "null", or when the program has no SDL back-end; otherwise the SDL one.
//   - Engine code never includes this header; only platform/ does.
//
// Threads: the choice is made once and safe from any thread; each entry
// keeps the threading rule of the public function it serves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/dialog.h"
#include "platform/desktop/joystick.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "platform/host/process.h"

namespace platform {

class PeriodicTimer;

// A shell request as the back-end receives it: the target as the engine
// gave it, the URL it becomes, and for a local file its absolute path
// (empty for an address with a scheme).
struct ShellTarget {
  std::string target;
  std::string url;
  std::string local_path;
};

struct BackendOps {
  const char* name;  // "sdl" or "null"

  // ---- Start-up ----
  bool (*startup)();
  void (*shutdown)();

  // ---- Clock (100 ns units) and sleeping ----
  uint64_t (*clock_units)();
  void (*sleep_units)(uint64_t units);

  // ---- Periodic timers ----
  // Starts calling timer->Fire() every period; answers the back-end's handle
  // of the running timer, or null when it cannot start.
  void* (*start_timer)(PeriodicTimer* timer, uint32_t period_ms);
  // Stops it; no Fire runs after this returns.
  void (*stop_timer)(void* handle);

  // ---- Window and events ----
  bool (*init_video)();
  std::string (*no_display_reason)();  // after a failed init_video
  bool (*create_window)(const std::string& title);  // video is up
  void (*destroy_window)();
  bool (*has_window)();
  void (*show_window)();
  bool (*is_window_minimised)();
  void (*apply_windowed_style)(int client_width, int client_height);
  void (*apply_full_screen_style)();
  void (*show_system_cursor)(bool visible);
  void (*leave_full_screen)();
  void (*warp_mouse)(int x, int y);
  // Makes a Close reach the queue (any thread).
  void (*post_close)();
  // Takes one native event and queues what it gives (QueueEvent); false when
  // none waits.
  bool (*pump_native_event)();

  // ---- Screen ----
  bool (*open_screen)(int width, int height, ScreenFormat format, bool full_screen);  // size checked
  void (*close_screen)();
  bool (*is_screen_open)();
  bool (*is_screen_accelerated)();
  void (*set_screen_palette)(const uint8_t* bgr_entries);
  bool (*present_screen)(const uint8_t* pixels, int pitch_bytes);  // pixels not null
  std::vector<DisplaySize> (*list_display_sizes)();
  int (*desktop_color_bits)();

  // ---- Audio device (the mixer is shared) ----
  bool (*accepts_audio_rate)(uint32_t rate);  // rate is not 0
  // Opens the device paused (or keeps an open one) and answers its period in
  // output frames.
  bool (*open_audio_device)(uint32_t* period_frames);
  // Starts the device pulling from the mixer.
  void (*resume_audio_device)();
  void (*close_audio_device)();

  // ---- Joysticks ----
  int (*joystick_count)();
  bool (*open_joystick)(int id, JoystickCaps* caps);
  bool (*is_joystick_available)(int id);
  bool (*read_joystick)(int id, JoystickReading* reading);
  bool (*joystick_name)(int id, std::string* name);

  // ---- The desktop's text clipboard (UTF-8) ----
  bool (*desktop_clipboard_available)();
  std::string (*read_desktop_clipboard)();
  bool (*write_desktop_clipboard)(const std::string& utf8);

  // ---- Message boxes ----
  // Shows the box; false when none could be seen.
  bool (*show_box)(BoxKind kind, const std::string& caption, const std::string& text);

  // ---- Files ----
  // Paces a save (OpenMode::Replace): called before each piece of a write
  // of `total` bytes into it, `left` of them not yet written; waits as the
  // back-end sees fit and answers the most bytes the next piece may hold.
  // Null: saves are written at once (the SDL back-end).
  size_t (*pace_save_write)(size_t total, size_t left);

  // ---- Processes and the shell ----
  ProcessId (*spawn_process)(const std::string& program, const std::optional<std::string>& arguments, bool raw,
                             const std::string& working_folder);
  bool (*is_process_running)(ProcessId pid);
  bool (*open_with_shell)(const ShellTarget& target);
};

// The table in use (chosen on the first call, see above).
const BackendOps& Ops();

// The two tables. SdlBackendOps exists only in programs linked with the SDL
// back-end.
const BackendOps& NullBackendOps();
const BackendOps& SdlBackendOps();

// ---- Shared services the back-ends call ----

// Appends an Event to the one queue PollEvent serves (any thread).
void QueueEvent(const Event& event);
size_t QueuedEventCount();
void DropQueuedEvents();

// Appends the standard sizes every screen mode may use (640x480 ..
// 1600x1200) to a list.
void AddStandardDisplaySizes(std::vector<DisplaySize>& sizes);

}  // namespace platform
