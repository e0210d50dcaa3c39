// The null back-end's joysticks: devices a test plugs in, sets and unplugs.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/null/null_backend.h"
#include "platform/null/null_parts.h"

namespace platform {
namespace null_backend {
namespace {

struct Device {
  NullJoystick script;
  bool plugged = true;
};

// A handle keeps its device: once that device is unplugged, reads through
// the handle fail even when another device takes its number.
std::vector<std::shared_ptr<Device>> g_devices;
std::map<int, std::shared_ptr<Device>> g_handles;

int Count() { return static_cast<int>(g_devices.size()); }

bool Open(int id, JoystickCaps* caps) {
  if (id < 0 || id >= Count()) {
    g_handles.erase(id);
    return false;
  }
  g_handles[id] = g_devices[id];
  *caps = g_devices[id]->script.caps;
  caps->buttons = std::clamp(caps->buttons, 0, kJoystickMaxButtons);
  return true;
}

bool Available(int id) {
  if (id < 0 || id >= Count()) return false;
  auto it = g_handles.find(id);
  if (it == g_handles.end() || !it->second->plugged) g_handles[id] = g_devices[id];
  return true;
}

bool Read(int id, JoystickReading* reading) {
  if (id < 0 || id >= Count()) return false;
  auto it = g_handles.find(id);
  if (it == g_handles.end() || !it->second->plugged) return false;
  *reading = it->second->script.reading;
  return true;
}

bool Name(int id, std::string* name) {
  name->clear();
  if (id < 0 || id >= Count()) return false;
  *name = g_devices[id]->script.name;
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
  auto d = std::make_shared<null_backend::Device>();
  d->script = device;
  JoystickCaps& caps = d->script.caps;
  if (caps.x_max <= caps.x_min) caps.x_min = 0, caps.x_max = 65535;
  if (caps.y_max <= caps.y_min) caps.y_min = 0, caps.y_max = 65535;
  null_backend::g_devices.push_back(std::move(d));
  return null_backend::Count() - 1;
}

bool SetNullJoystickReading(int index, const JoystickReading& reading) {
  if (index < 0 || index >= null_backend::Count()) return false;
  null_backend::g_devices[index]->script.reading = reading;
  return true;
}

bool UnplugNullJoystick(int index) {
  if (index < 0 || index >= null_backend::Count()) return false;
  null_backend::g_devices[index]->plugged = false;
  null_backend::g_devices.erase(null_backend::g_devices.begin() + index);
  return true;
}

void ResetNullJoysticks() {
  for (auto& d : null_backend::g_devices) d->plugged = false;
  null_backend::g_devices.clear();
  null_backend::g_handles.clear();
}

}  // namespace platform
