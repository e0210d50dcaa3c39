// Joystick devices, read by polling.
//
// Model
// - Devices are numbered 0 .. JoystickCount() - 1 in the order the system
//   lists them. Unplugging a device closes the gap (later devices move down
//   one number); a device plugged in is added at the end.
// - Each number has at most one open handle, made by OpenJoystick and kept
//   until the number is opened again. The handle stays with its device: when
//   that device is unplugged, reads through the number fail (also after it
//   comes back, until the number is opened again).
// - A reading gives the stick as two axes within the ranges of the caps
//   (y grows downward), up to 24 buttons as bits (bit i = button i + 1) and
//   the first hat as a point-of-view angle in hundredths of a degree,
//   clockwise from up, or kJoystickHatCentred.
// - Names are 8-bit engine text.
//
// SDL back-end: SDL's joystick subsystem, started by the first call here.
// Axes read SDL's value + 32768 in 0..65535; hats read in steps of 4500.
// SDL refreshes the readings and the device list while the event pump runs
// (SDL_PollEvent); its joystick events need no handling and may be dropped.
// Readings work without window focus, as the polled joystick did.
//
// Null back-end: scripted devices. A test plugs devices in, sets their
// readings and unplugs them (platform/null/null_backend.h); nothing else
// changes them.
//
// Main thread only. No function throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr uint32_t kJoystickHatCentred = 0xFFFF;
constexpr int kJoystickMaxButtons = 24;

// What a device reports about itself. Each range has max > min.
struct JoystickCaps {
  int x_min = 0;
  int x_max = 65535;
  int y_min = 0;
  int y_max = 65535;
  int buttons = 0;  // number of buttons, at most kJoystickMaxButtons are read
};

// One reading of a device.
struct JoystickReading {
  int x = 32768;                       // within x_min..x_max; low is left
  int y = 32768;                       // within y_min..y_max; low is up
  uint32_t buttons = 0;                // bit i: button i + 1 held
  uint32_t hat = kJoystickHatCentred;  // hundredths of a degree, 0 = up
};

// The number of devices plugged in now; 0 when the subsystem cannot start.
int JoystickCount();

// Opens device `id` under its number, replacing the number's handle, and
// answers its caps. False when `id` is not below the count or the device
// does not open; the number then has no handle.
bool OpenJoystick(int id, JoystickCaps* caps);

// True when `id` is below the count and its number has a handle to a
// device still plugged in, or a handle can be made (it is then kept).
bool IsJoystickAvailable(int id);

// The current reading through the number's handle. False (reading
// untouched) when the number has no handle, its device was unplugged or
// `id` is no longer below the count.
bool ReadJoystick(int id, JoystickReading* reading);

// The name device `id` reports, needing no handle. False (name emptied)
// when there is no such device or it reports no name.
bool GetJoystickName(int id, std::string* name);

}  // namespace platform
