/*
 * Answers joystick queries from one of two back-ends, chosen anew at each call: SDL's joystick
 * subsystem or a scripted device list in memory. Both keep a map from joystick number to opened
 * handle. Opening a joystick or probing its availability fills that map, while reading only looks
 * there, so a number must be opened or probed before it can be read. The shared state is plain
 * globals without locks.
 */
#include "platform/joystick.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/text.h"

namespace platform {
namespace {

bool g_sdl_for_test = false;

bool UseSdl() { return g_sdl_for_test || !IsNullBackend(); }

// ---- SDL ----

bool g_sdl_failed = false;
// Keyed by device index, which shifts as devices come and go; an entry stays with the device it
// was opened for until SdlReopen replaces it.
std::map<int, SDL_Joystick*> g_sdl_handles;

// A failed start is remembered, so later calls answer false without trying again until
// UseSdlJoysticksForTest(true) clears the flag.
bool StartSdl() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) return true;
  // The subsystem is down (never started, or SDL_Quit ran): any handle we
  // still list was closed with it.
  g_sdl_handles.clear();
  if (g_sdl_failed) return false;
  // Without this hint SDL drops joystick input while the program's window has no focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    g_sdl_failed = true;
    return false;
  }
  return true;
}

int SdlCount() { return StartSdl() ? std::max(SDL_NumJoysticks(), 0) : 0; }

SDL_Joystick* SdlHandle(int id) {
  auto it = g_sdl_handles.find(id);
  return it == g_sdl_handles.end() ? nullptr : it->second;
}

// Replaces the number's handle. The new one is opened before the old one
// closes, so re-opening the same device keeps it open throughout.
SDL_Joystick* SdlReopen(int id) {
  SDL_Joystick* fresh = id >= 0 && id < SdlCount() ? SDL_JoystickOpen(id) : nullptr;
  if (SDL_Joystick* old = SdlHandle(id)) SDL_JoystickClose(old);
  // A bad number or a failed open also removes the entry, since the old handle has just been
  // closed and must not be used again.
  if (fresh)
    g_sdl_handles[id] = fresh;
  else
    g_sdl_handles.erase(id);
  return fresh;
}

uint32_t SdlHatToHundredths(Uint8 hat) {
  // SDL's hat value is a bit mask, the result an angle clockwise from up in hundredths of a
  // degree: up and right together give 4500, or 45 degrees.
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

bool SdlOpen(int id, JoystickCaps* caps) {
  SDL_Joystick* j = SdlReopen(id);
  if (!j) return false;
  *caps = JoystickCaps{};
  // SDL answers a negative count on error, which the clamp turns into 0.
  caps->buttons = std::clamp(SDL_JoystickNumButtons(j), 0, kJoystickMaxButtons);
  return true;
}

bool SdlAvailable(int id) {
  if (id < 0 || id >= SdlCount()) return false;
  SDL_Joystick* j = SdlHandle(id);
  // An attached handle is kept; otherwise the number is opened again, which picks up a device
  // plugged in since.
  if (j && SDL_JoystickGetAttached(j)) return true;
  return SdlReopen(id) != nullptr;
}

bool SdlRead(int id, JoystickReading* reading) {
  if (id < 0 || id >= SdlCount()) return false;
  SDL_Joystick* j = SdlHandle(id);
  if (!j || !SDL_JoystickGetAttached(j)) return false;
  JoystickReading r;
  int axes = SDL_JoystickNumAxes(j);
  // SDL axes run from -32768 to 32767, so the shift gives 0 to 65535 and a centred stick reads
  // 32768. A missing axis keeps the reading's default.
  if (axes > 0) r.x = SDL_JoystickGetAxis(j, 0) + 32768;
  if (axes > 1) r.y = SDL_JoystickGetAxis(j, 1) + 32768;
  int buttons = std::min(SDL_JoystickNumButtons(j), kJoystickMaxButtons);
  for (int i = 0; i < buttons; ++i)
    if (SDL_JoystickGetButton(j, i)) r.buttons |= 1u << i;
  if (SDL_JoystickNumHats(j) > 0) r.hat = SdlHatToHundredths(SDL_JoystickGetHat(j, 0));
  *reading = r;
  return true;
}

bool SdlName(int id, std::string* name) {
  name->clear();
  if (id < 0 || id >= SdlCount()) return false;
  // The name is asked by index, so the joystick need not be open.
  const char* text = SDL_JoystickNameForIndex(id);
  if (!text) return false;
  *name = Utf8ToCp1252(text);
  return true;
}

// ---- Null: scripted devices ----

struct NullDevice {
  NullJoystick script;
  bool plugged = true;
};

std::vector<std::shared_ptr<NullDevice>> g_null_devices;
// Shares ownership with the list, so an unplugged device stays valid for its handle, which then
// sees plugged as false.
std::map<int, std::shared_ptr<NullDevice>> g_null_handles;

int NullCount() { return static_cast<int>(g_null_devices.size()); }

bool NullOpen(int id, JoystickCaps* caps) {
  if (id < 0 || id >= NullCount()) {
    g_null_handles.erase(id);
    return false;
  }
  g_null_handles[id] = g_null_devices[id];
  *caps = g_null_devices[id]->script.caps;
  caps->buttons = std::clamp(caps->buttons, 0, kJoystickMaxButtons);
  return true;
}

bool NullAvailable(int id) {
  if (id < 0 || id >= NullCount()) return false;
  auto it = g_null_handles.find(id);
  // After device 0 of two is unplugged, the second becomes number 0 while handle 0 still holds the
  // old one; this binds it to the newcomer.
  if (it == g_null_handles.end() || !it->second->plugged) g_null_handles[id] = g_null_devices[id];
  return true;
}

bool NullRead(int id, JoystickReading* reading) {
  if (id < 0 || id >= NullCount()) return false;
  auto it = g_null_handles.find(id);
  if (it == g_null_handles.end() || !it->second->plugged) return false;
  *reading = it->second->script.reading;
  return true;
}

bool NullName(int id, std::string* name) {
  name->clear();
  if (id < 0 || id >= NullCount()) return false;
  *name = g_null_devices[id]->script.name;
  return true;
}

}  // namespace

int JoystickCount() { return UseSdl() ? SdlCount() : NullCount(); }

bool OpenJoystick(int id, JoystickCaps* caps) { return UseSdl() ? SdlOpen(id, caps) : NullOpen(id, caps); }

bool IsJoystickAvailable(int id) { return UseSdl() ? SdlAvailable(id) : NullAvailable(id); }

bool ReadJoystick(int id, JoystickReading* reading) { return UseSdl() ? SdlRead(id, reading) : NullRead(id, reading); }

bool GetJoystickName(int id, std::string* name) { return UseSdl() ? SdlName(id, name) : NullName(id, name); }

int PlugNullJoystick(const NullJoystick& device) {
  auto d = std::make_shared<NullDevice>();
  d->script = device;
  JoystickCaps& caps = d->script.caps;
  // An empty or reversed range, such as 0 to 0, becomes the full 0 to 65535.
  if (caps.x_max <= caps.x_min) caps.x_min = 0, caps.x_max = 65535;
  if (caps.y_max <= caps.y_min) caps.y_min = 0, caps.y_max = 65535;
  g_null_devices.push_back(std::move(d));
  return NullCount() - 1;
}

bool SetNullJoystickReading(int index, const JoystickReading& reading) {
  if (index < 0 || index >= NullCount()) return false;
  g_null_devices[index]->script.reading = reading;
  return true;
}

bool UnplugNullJoystick(int index) {
  if (index < 0 || index >= NullCount()) return false;
  // Marked before the erase, because handles may outlive the list entry. Later devices move down
  // one number.
  g_null_devices[index]->plugged = false;
  g_null_devices.erase(g_null_devices.begin() + index);
  return true;
}

void ResetNullJoysticks() {
  for (auto& d : g_null_devices) d->plugged = false;
  g_null_devices.clear();
  g_null_handles.clear();
}

namespace detail {

bool UseSdlJoysticksForTest(bool on) {
  if (on) {
    g_sdl_for_test = true;
    g_sdl_failed = false;
    return StartSdl();
  }
  g_sdl_for_test = false;
  // The handles are forgotten without closing them, as SDL_Quit closes them along with every other
  // subsystem.
  g_sdl_handles.clear();
  SDL_Quit();
  return true;
}

int AttachSdlVirtualJoystick(const char* name, int buttons) {
  if (!StartSdl()) return -1;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = 2;
  desc.nbuttons = static_cast<Uint16>(buttons);
  desc.nhats = 1;
  desc.name = name;
  return SDL_JoystickAttachVirtualEx(&desc);
}

bool SetSdlVirtualJoystick(int index, int16_t x, int16_t y, uint32_t buttons, uint8_t hat_bits) {
  if (!StartSdl()) return false;
  // SDL counts opens per device, so this open and the close below leave a handle held in
  // g_sdl_handles usable.
  SDL_Joystick* j = SDL_JoystickOpen(index);
  if (!j) return false;
  bool ok = SDL_JoystickSetVirtualAxis(j, 0, x) == 0 && SDL_JoystickSetVirtualAxis(j, 1, y) == 0 &&
            SDL_JoystickSetVirtualHat(j, 0, hat_bits) == 0;
  // Bit i drives button i: 5 presses buttons 0 and 2. Buttons from 32 up are released, as the mask
  // has no bit for them.
  for (int i = 0; ok && i < SDL_JoystickNumButtons(j); ++i)
    ok = SDL_JoystickSetVirtualButton(j, i, (i < 32 && (buttons >> i & 1)) ? SDL_PRESSED : SDL_RELEASED) == 0;
  SDL_JoystickClose(j);
  return ok;
}

bool DetachSdlVirtualJoystick(int index) { return StartSdl() && SDL_JoystickDetachVirtual(index) == 0; }

// Values set on a virtual joystick reach readers only after such an update.
void UpdateSdlJoysticks() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickUpdate();
}

}  // namespace detail

}  // namespace platform
