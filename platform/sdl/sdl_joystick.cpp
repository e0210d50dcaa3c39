// The SDL back-end's joysticks: SDL's joystick subsystem, polled.
#include <algorithm>
#include <map>

#include "platform/sdl/sdl_parts.h"
#include "platform/text.h"

namespace platform {
namespace sdl_backend {
namespace {

// Set by the first failed start and not cleared here, so later polls do not try again.
bool g_failed = false;
// Open handles by joystick number; null is not stored, so a missing entry means not open.
std::map<int, SDL_Joystick*> g_handles;

bool Start() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) return true;
  // The subsystem is down (never started, or SDL_Quit ran): any handle we
  // still list was closed with it.
  g_handles.clear();
  if (g_failed) return false;
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    g_failed = true;
    return false;
  }
  return true;
}

// SDL reports an error as a negative count, which becomes 0 and so fails every caller's range
// check. Counting also runs Start, which drops stale handles; callers therefore count before they
// look up a handle.
int Count() { return Start() ? std::max(SDL_NumJoysticks(), 0) : 0; }

SDL_Joystick* Handle(int id) {
  auto it = g_handles.find(id);
  return it == g_handles.end() ? nullptr : it->second;
}

// Replaces the number's handle. The new one is opened before the old one
// closes, so re-opening the same device keeps it open throughout.
SDL_Joystick* Reopen(int id) {
  SDL_Joystick* fresh = id >= 0 && id < Count() ? SDL_JoystickOpen(id) : nullptr;
  if (SDL_Joystick* old = Handle(id)) SDL_JoystickClose(old);
  if (fresh)
    g_handles[id] = fresh;
  else
    g_handles.erase(id);
  return fresh;
}

// Hundredths of a degree clockwise from up, so right is 9000; the centred hat and any other value
// take the default.
uint32_t HatToHundredths(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kJoystickHatCentred;
  }
}

bool Open(int id, JoystickCaps* caps) {
  SDL_Joystick* j = Reopen(id);
  if (!j) return false;
  *caps = JoystickCaps{};
  caps->buttons = std::clamp(SDL_JoystickNumButtons(j), 0, kJoystickMaxButtons);
  return true;
}

// A joystick that is unopened or detached is reopened here, so a true answer leaves an open handle
// for Read, which opens none itself.
bool Available(int id) {
  if (id < 0 || id >= Count()) return false;
  SDL_Joystick* j = Handle(id);
  if (j && SDL_JoystickGetAttached(j)) return true;
  return Reopen(id) != nullptr;
}

bool Read(int id, JoystickReading* reading) {
  if (id < 0 || id >= Count()) return false;
  SDL_Joystick* j = Handle(id);
  if (!j || !SDL_JoystickGetAttached(j)) return false;
  // Filled locally, so a failed read leaves the caller's reading untouched and a missing axis or
  // hat keeps the struct's default.
  JoystickReading r;
  int axes = SDL_JoystickNumAxes(j);
  // Shifts SDL's signed range of -32768 to 32767 to 0 to 65535; a centred axis at 0 reads 32768.
  if (axes > 0) r.x = SDL_JoystickGetAxis(j, 0) + 32768;
  if (axes > 1) r.y = SDL_JoystickGetAxis(j, 1) + 32768;
  // Bit i stands for button i, so buttons 0 and 2 held give 5; an error's negative count skips the
  // loop.
  int buttons = std::min(SDL_JoystickNumButtons(j), kJoystickMaxButtons);
  for (int i = 0; i < buttons; ++i)
    if (SDL_JoystickGetButton(j, i)) r.buttons |= 1u << i;
  if (SDL_JoystickNumHats(j) > 0) r.hat = HatToHundredths(SDL_JoystickGetHat(j, 0));
  *reading = r;
  return true;
}

bool Name(int id, std::string* name) {
  name->clear();
  if (id < 0 || id >= Count()) return false;
  // Asked by index, so the joystick need not be open.
  const char* text = SDL_JoystickNameForIndex(id);
  if (!text) return false;
  *name = Utf8ToCp1252(text);
  return true;
}

}  // namespace

void FillJoystickOps(BackendOps& ops) {
  ops.joystick_count = &Count;
  ops.open_joystick = &Open;
  ops.is_joystick_available = &Available;
  ops.read_joystick = &Read;
  ops.joystick_name = &Name;
}

}  // namespace sdl_backend
}  // namespace platform
