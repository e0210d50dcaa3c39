// The null back-end's joysticks: devices a test plugs in, sets and unplugs.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/null/null_backend.h"
#include "platform/null/null_parts.h"
#include "platform/null/null_state.h"

namespace platform {
namespace null_backend {
namespace {


// A joystick's number is its position in the device list, while reads go through a separate map
// from number to device. Plugging in appends to the list; opening a number, or asking whether it
// is available, points its handle at the device now there, and reading then follows that handle.
// Handles share ownership, so an unplugged device outlives its place in the list, and its cleared
// plugged flag makes reads through an old handle fail.
int Count() { return static_cast<int>(Null().devices.size()); }

bool Open(int id, JoystickCaps* caps) {
  if (id < 0 || id >= Count()) {
    Null().handles.erase(id);
    return false;
  }
  Null().handles[id] = Null().devices[id];
  *caps = Null().devices[id]->script.caps;
  // Limits only the caller's copy; the scripted device keeps the count the test gave it.
  caps->buttons = std::clamp(caps->buttons, 0, kJoystickMaxButtons);
  return true;
}

// Asking also repairs a missing or stale handle. With devices A and B both opened, unplugging 0
// makes B number 0; Read(0) fails until this call or Open moves handle 0 from A to B.
bool Available(int id) {
  if (id < 0 || id >= Count()) return false;
  auto it = Null().handles.find(id);
  if (it == Null().handles.end() || !it->second->plugged) Null().handles[id] = Null().devices[id];
  return true;
}

bool Read(int id, JoystickReading* reading) {
  if (id < 0 || id >= Count()) return false;
  auto it = Null().handles.find(id);
  if (it == Null().handles.end() || !it->second->plugged) return false;
  *reading = it->second->script.reading;
  return true;
}

bool Name(int id, std::string* name) {
  name->clear();
  if (id < 0 || id >= Count()) return false;
  *name = Null().devices[id]->script.name;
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

}  // namespace null_backend

int PlugNullJoystick(const NullJoystick& device) {
  auto d = std::make_shared<null_backend::JoystickDevice>();
  d->script = device;
  JoystickCaps& caps = d->script.caps;
  if (caps.x_max <= caps.x_min) caps.x_min = 0, caps.x_max = 65535;
  if (caps.y_max <= caps.y_min) caps.y_min = 0, caps.y_max = 65535;
  null_backend::Null().devices.push_back(std::move(d));
  return null_backend::Count() - 1;
}

bool SetNullJoystickReading(int index, const JoystickReading& reading) {
  if (index < 0 || index >= null_backend::Count()) return false;
  null_backend::Null().devices[index]->script.reading = reading;
  return true;
}

bool UnplugNullJoystick(int index) {
  if (index < 0 || index >= null_backend::Count()) return false;
  // Must come before the erase: handles may still share this device and test the flag. Later
  // devices then move down one number.
  null_backend::Null().devices[index]->plugged = false;
  null_backend::Null().devices.erase(null_backend::Null().devices.begin() + index);
  return true;
}

void ResetNullJoysticks() {
  for (auto& d : null_backend::Null().devices) d->plugged = false;
  null_backend::Null().devices.clear();
  null_backend::Null().handles.clear();
}

}  // namespace platform
