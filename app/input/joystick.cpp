/*
 * Normalises a controller's raw readings into stick positions and an input word, and turns input
 * bits into readable names. Open stores the axis offsets and factors that Poll later applies, so
 * no reading is used before a device has been opened successfully. Poll works in a fixed order:
 * axis range, dead zone, idle rule, direction bits, then the released-first filter. The static
 * naming methods need no device.
 */
#include "app/input/joystick.h"

#include <climits>
#include <cmath>
#include <string>

#include "app/app_context.h"
#include "foundation/text/localization.h"
#include "platform/clock/time.h"
#include "platform/desktop/joystick.h"

namespace {

// Indexed by bit - 24, so the order must match the hat and stick bit constants. "Hat Right" with
// its terminator fills all ten characters.
constexpr char kFixedInputNames[8][10] = {"Hat Left", "Hat Right", "Hat Up", "Hat Down", "Left", "Right", "Up", "Down"};

bool ToDeviceId(unsigned id, int* out) {
  if (id > static_cast<unsigned>(INT_MAX)) return false;
  *out = static_cast<int>(id);
  return true;
}

// Inside +-dead zone the axis is 0; beyond it the rest is stretched to reach 1.
float ApplyDeadZone(float n, float deadZone, float scale) {
  // The result starts from 0 at the edge of the zone, so it doesn't jump there. With dead zone 0.2
  // and scale 1.25, 0.6 gives 0.5 and 1 gives 1.
  if (n < -deadZone) return scale * (n + deadZone);
  if (n > deadZone) return scale * (n - deadZone);
  return 0.0f;
}

// The point-of-view angle in hundredths of a degree. The ranges overlap, so
// a diagonal sets two bits.
uint32_t HatBits(uint32_t pov) {
  if (pov == platform::kJoystickHatCentred) return 0;
  uint32_t bits = 0;
  // Up straddles angle 0 and so needs two ranges. For example, 4500 sets up and right, while 9000
  // sets right alone.
  if ((pov > 28500 && pov < 36001) || pov < 7500) bits |= kJoystickHatUp;
  if (pov > 1500 && pov < 16500) bits |= kJoystickHatRight;
  if (pov > 10500 && pov < 25500) bits |= kJoystickHatDown;
  if (pov > 19500 && pov < 34500) bits |= kJoystickHatLeft;
  return bits;
}

}  // namespace

CJoystick::CJoystick(unsigned id) : m_Id(id) { Open(id); }

bool CJoystick::Open(unsigned id) {
  m_EnabledInputs = 0;
  m_Name = CAppContext::Current().Text(AppText::kNoJoystick);
  int device;
  if (!ToDeviceId(id, &device)) return false;
  if (platform::JoystickCount() < device) return false;

  m_Id = id;
  platform::JoystickCaps caps;
  platform::JoystickReading reading;
  if (!platform::OpenJoystick(device, &caps) || !platform::ReadJoystick(device, &reading)) {
    m_Present = false;
    return false;
  }
  // Poll computes (raw + offset) * factor - 1. For a range of 0 to 1000 the factor is 0.002, so a
  // raw 750 becomes 0.5.
  m_AxisOffsetX = -caps.x_min;
  m_AxisFactorX = 2.0f / static_cast<float>(caps.x_max - caps.x_min);
  m_AxisOffsetY = -caps.y_min;
  m_AxisFactorY = 2.0f / static_cast<float>(caps.y_max - caps.y_min);

  CString name;
  GetJoystickOEMName(id, name);
  name.TrimLeft();
  name.TrimRight();
  m_Name = name.IsBlank() ? CString("Unknown Joystick") : name;
  m_Present = true;
  return true;
}

uint32_t CJoystick::Poll() {
  uint32_t inputs = 0;
  m_X = 0;
  m_Y = 0;
  platform::JoystickReading r;
  int device;
  if (m_Present && ToDeviceId(m_Id, &device) && platform::ReadJoystick(device, &r)) {
    float nx = static_cast<float>(r.x + m_AxisOffsetX) * m_AxisFactorX - 1.0f;
    float ny = static_cast<float>(r.y + m_AxisOffsetY) * m_AxisFactorY - 1.0f;
    m_X = ApplyDeadZone(nx, m_DeadZoneX, m_ScaleX);
    m_Y = ApplyDeadZone(ny, m_DeadZoneY, m_ScaleY);

    uint32_t now = platform::GetTickCount();
    if (m_LastMovement == 0) {
      m_ReferenceX = m_X;
      m_ReferenceY = m_Y;
      m_LastMovement = now - kIdleTimeMs;
    }
    // Movement is measured from the last reference, not from the previous poll, so a slow drift
    // also adds up until it passes the threshold.
    if (std::fabs(m_X - m_ReferenceX) > kIdleMovement || std::fabs(m_Y - m_ReferenceY) > kIdleMovement) {
      m_ReferenceX = m_X;
      m_ReferenceY = m_Y;
      m_LastMovement = now;
    }
    // On the first poll the difference is exactly kIdleTimeMs, which this strict test lets
    // through. Centring comes before the direction bits are set, so an idle stick releases its
    // directions too.
    if (now - m_LastMovement > kIdleTimeMs) {
      m_X = 0;
      m_Y = 0;
    }

    if (m_X < 0) inputs |= kJoystickStickLeft;
    if (m_X > 0) inputs |= kJoystickStickRight;
    if (m_Y < 0) inputs |= kJoystickStickUp;
    if (m_Y > 0) inputs |= kJoystickStickDown;
    // The mask keeps higher device buttons out of the hat and stick bits.
    inputs |= r.buttons & kJoystickButtonBits;
    inputs |= HatBits(r.hat);
  }
  // Released-first: an input counts once it has been seen released.
  m_EnabledInputs |= ~inputs;
  // A button held since opening gives 0 here; its release sets the enabled bit, and the next press
  // passes.
  m_Inputs = inputs & m_EnabledInputs;
  return m_Inputs;
}

void CJoystick::SetDeadZones(float x, float y) {
  m_DeadZoneX = x;
  // The dead zone must stay below 1, since at 1 the divisor is 0. A value of 0.5 gives scale 2.
  m_ScaleX = 1.0f / (1.0f - x);
  m_DeadZoneY = y;
  m_ScaleY = 1.0f / (1.0f - y);
}

void CJoystick::GetName(CString& out) const { out = m_Name; }

void CJoystick::GetInputName(int bit, CString& out) {
  out.Empty();
  if (bit < 0 || bit > 31) return;
  if (bit >= 24) {
    out = kFixedInputNames[bit - 24];
    return;
  }
  // The platform names no buttons, so every button keeps its number.
  CString number;
  number.SetInt(bit + 1);
  out = CAppContext::Current().Text(AppText::kButton);
  out.AppendText(" ");
  out.Append(number);
}

void CJoystick::GetInputsName(uint32_t inputs, CString& out) {
  out.Empty();
  CString name;
  for (int bit = 0; bit < 32; ++bit) {
    if (!(inputs >> bit & 1)) continue;
    // An empty result marks the first name: bits 0 and 24 together give "Joy Button 1+Hat Left"
    // with the English text.
    out.AppendText(out.IsEmpty() ? "Joy " : "+");
    GetInputName(bit, name);
    out.Append(name);
  }
}

bool IsJoystickPresent(unsigned id) {
  int device;
  platform::JoystickReading reading;
  return ToDeviceId(id, &device) && platform::IsJoystickAvailable(device) && platform::ReadJoystick(device, &reading);
}

int GetJoystickOEMName(unsigned id, CString& out) {
  std::string name;
  int device;
  bool ok = ToDeviceId(id, &device) && platform::GetJoystickName(device, &name);
  out = CString(name.c_str());
  return ok ? 0 : 166;
}

bool HasJoystickOEMName(unsigned id, CString& out) { return GetJoystickOEMName(id, out) == 0; }
