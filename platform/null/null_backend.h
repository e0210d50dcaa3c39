// The null back-end: what a test scripts and reads in place of the devices.
//
// Model
//   - No window, no audio device, no SDL. The clock is fake: it starts at
//     kFakeClockStart ms and moves only when the program sleeps or a test
//     advances it. Timers have no thread; a test fires them.
//   - Events come from the one queue in the order a test queued them; the
//     window exists as state only; presents are counted and the last picture
//     is kept; the audio mix is pulled by the test; joysticks are scripted
//     devices; message boxes, spawns and shell requests are recorded; the
//     desktop clipboard is a text in memory. Saves made after an end
//     signal can be held slow.
//   - Every scripted failure stays set until the test clears it; each
//     fixture that sets one puts it back in its TearDown.
//
// Threads: as the public functions they script; FireNullTimers runs on the
// caller's thread, as the timer thread would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/dialog.h"
#include "platform/desktop/joystick.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "platform/host/process.h"

namespace platform {

// ---- Clock and timers ----

constexpr uint32_t kFakeClockStart = 1000000;
void AdvanceFakeClock(uint32_t milliseconds);
// In performance-counter units (100 ns).
void AdvanceFakeClockUnits(uint64_t units);

// One round of every running timer's callback.
void FireNullTimers();
// The next starts fail (true) or work again (false).
void ScriptTimerStartFailure(bool fail);

// ---- Window and events ----

void QueueNullEvent(const Event& event);
void QueueNullEvents(const std::vector<Event>& events);
size_t NullEventsWaiting();
void ClearNullEvents();
void SetNullWindowMinimised(bool minimised);
// While set, InitVideo (and so CreateGameWindow) or CreateGameWindow fails.
void SetNullWindowFailures(bool videoFails, bool windowFails);
// While not empty, InitVideo fails as if no display were found, with this
// reason (NoDisplayReason).
void SetNullNoDisplay(const std::string& reason);
// The last point WarpMouse was given since the last call; false when none.
bool TakeNullMouseWarp(int& x, int& y);

// ---- Screen ----

// The depth GetDesktopColorBits answers (32 until set).
void SetNullDesktopColorBits(int bits);
// While set, OpenScreen fails.
void SetNullScreenFailure(bool fails);
// The sizes ListDisplaySizes answers instead of the standard ones; an empty
// list restores the standard sizes.
void SetNullDisplaySizes(const std::vector<DisplaySize>& sizes);

struct NullScreenRecord {
  int opens = 0;              // successful OpenScreen calls
  int presents = 0;           // successful PresentScreen calls
  int width = 0, height = 0;  // of the open screen
  ScreenFormat format = ScreenFormat::Rgb565;
  bool fullScreen = false;
  bool open = false;
  std::vector<uint8_t> lastPicture;  // rows packed, width x bytes per pixel each
  std::vector<uint8_t> palette;      // 768 bytes after SetScreenPalette
};
const NullScreenRecord& GetNullScreenRecord();
// Forgets the record and clears the scripted failure and sizes.
void ResetNullScreen();

// ---- Audio ----

// The next opens fail, or refuse one rate (0: refuse none). The period is
// 1024 frames.
void ScriptNullAudio(bool open_fails, uint32_t refused_rate);
// Mixes `frames` interleaved stereo frames into `out` and moves every voice
// and stream on by that much. Silence while closed.
void PullAudio(int16_t* out, uint32_t frames);

// ---- Joysticks ----

struct NullJoystick {
  std::string name;  // as the device reports it; may be blank
  JoystickCaps caps;
  JoystickReading reading;
};

// Plugs a device in at the end of the list; answers its number. A range
// with max <= min is replaced by 0..65535.
int PlugNullJoystick(const NullJoystick& device);
// Sets the reading of the device with number `index`; false when none.
bool SetNullJoystickReading(int index, const JoystickReading& reading);
// Unplugs the device with number `index`; false when none.
bool UnplugNullJoystick(int index);
// Unplugs every device and drops every handle.
void ResetNullJoysticks();

// ---- Desktop clipboard ----

// The desktop clipboard's UTF-8 text, and a way to replace it as another
// program's copy would.
std::string NullDesktopClipboardText();
void SetNullDesktopClipboardText(std::string_view utf8);

// ---- Message boxes ----

struct CapturedBox {
  BoxKind kind;
  std::string caption;
  std::string text;
};

// The boxes shown since the last call, oldest first.
std::vector<CapturedBox> TakeCapturedBoxes();

// ---- Files ----

// Saves held slow, as on a slow disk: once an end signal has come (process.h,
// WatchEndSignals), each write into a save (OpenMode::Replace) takes about
// `milliseconds`, written in kNullSavePieces pieces with an equal wait
// before each; 0 (the start state) writes at once. A program on the null
// back-end starts with the number in PLATFORM_NULL_SLOW_EXIT_SAVES.
constexpr int kNullSavePieces = 16;
void SetNullSlowExitSaves(int milliseconds);

// ---- Processes and the shell ----

struct SpawnRequest {
  std::string program;
  std::optional<std::string> arguments;
  bool raw = false;
  std::string workingFolder;
};

// The spawn requests made since the last call, oldest first.
std::vector<SpawnRequest> TakeSpawnRequests();
// While set, spawns answer 0; otherwise each answers a new fake id that runs
// until EndNullProcess. Ids that are not fake are real children (started
// through posix::SpawnProcess) and are watched as such.
void SetNullSpawnFails(bool fail);
void EndNullProcess(ProcessId pid);

// The shell targets asked for since the last call, oldest first (refused
// ones are not recorded). While SetNullShellFails(true), OpenWithShell
// answers false.
std::vector<std::string> TakeShellRequests();
void SetNullShellFails(bool fail);

}  // namespace platform
