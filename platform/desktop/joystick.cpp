/*
 * Forwards each joystick call unchanged to the back-end and keeps no state here, so checking ids
 * and holding handles is left to the back-end.
 */
#include "platform/desktop/joystick.h"

#include "platform/backend.h"

namespace platform {

int JoystickCount() { return Ops().joystick_count(); }
bool OpenJoystick(int id, JoystickCaps* caps) { return Ops().open_joystick(id, caps); }
bool IsJoystickAvailable(int id) { return Ops().is_joystick_available(id); }
bool ReadJoystick(int id, JoystickReading* reading) { return Ops().read_joystick(id, reading); }
bool GetJoystickName(int id, std::string* name) { return Ops().joystick_name(id, name); }

}  // namespace platform
