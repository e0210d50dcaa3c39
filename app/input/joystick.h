// CJoystick: one game controller, polled.
//
// Model
// - A joystick is a device number (0 = first) opened through
//   platform/desktop/joystick.h. Each poll turns the device's reading into one
//   32-bit input word:
//       bits 0..23   buttons 1..24
//       bits 24..27  hat left, right, up, down
//       bits 28..31  stick left, right, up, down
//   and keeps the stick as x and y in -1..1 (negative is left and up).
// - Axes: a raw reading is first brought to -1..1 through the device's
//   range (offset = -minimum, factor = 2 / (maximum - minimum)), then each
//   axis passes its dead zone: inside +-dead zone it is 0, beyond it the
//   rest is stretched back to reach 1 (scale = 1 / (1 - dead zone)). The
//   dead zones start at 0.2.
// - Idle rule: a stick nobody has moved by more than 0.35 on either axis
//   for more than 30 s reads centred. The first poll after construction
//   counts as a movement 30 s old, so a stick resting off centre at start
//   is centred from the second poll on, until it really moves.
// - Hat: a point-of-view angle sets one bit, or two for the diagonals.
// - Released-first: an input counts only once it has been seen released
//   since the joystick was (re)opened, so a button or stick held while the
//   game starts does nothing until it is let go.
// - A device that is missing or fails is absent: every poll answers 0, and
//   the name stays the localizable "NO JOYSTICK". A device unplugged while
//   open polls 0 until it is opened again.
//
// Names: the device's own name, trimmed, or "Unknown Joystick" when blank;
// inputs are named "Button n" (localizable "Button"), "Hat Left" ...
// "Hat Down", "Left" ... "Down".
//
// Main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

// Bits of the input word.
constexpr uint32_t kJoystickButtonBits = 0x00FFFFFFu;
constexpr uint32_t kJoystickHatLeft = 1u << 24;
constexpr uint32_t kJoystickHatRight = 1u << 25;
constexpr uint32_t kJoystickHatUp = 1u << 26;
constexpr uint32_t kJoystickHatDown = 1u << 27;
constexpr uint32_t kJoystickStickLeft = 1u << 28;
constexpr uint32_t kJoystickStickRight = 1u << 29;
constexpr uint32_t kJoystickStickUp = 1u << 30;
constexpr uint32_t kJoystickStickDown = 1u << 31;
constexpr uint32_t kJoystickStickBits = 0xF0000000u;

class CJoystick {
 public:
  static constexpr float kDefaultDeadZone = 0.2f;
  static constexpr float kIdleMovement = 0.35f;   // a movement beyond this wakes the stick
  static constexpr uint32_t kIdleTimeMs = 30000;  // quiet this long, the stick reads centred

  // Dead zones 0.2, not present, then Open(id).
  explicit CJoystick(unsigned id);

  // Opens device `id`: the released-first filter starts again and the name
  // becomes "NO JOYSTICK", then the device's range and name are read. False
  // when the device is missing; when `id` lies beyond the device count even
  // the number and the present flag stay as they were.
  bool Open(unsigned id);

  // Reads the device and answers the input word (also kept, with x and y).
  uint32_t Poll();

  // Sets both dead zones; each scale becomes 1 / (1 - dead zone).
  void SetDeadZones(float x, float y);

  // ---- Names ----
  void GetName(CString& out) const;
  // The name of one input bit (0..31).
  static void GetInputName(int bit, CString& out);
  // "Joy " and the names of the set bits in increasing order joined by "+";
  // empty for 0.
  static void GetInputsName(uint32_t inputs, CString& out);

  // ---- State ----
  unsigned GetId() const { return m_Id; }
  bool IsPresent() const { return m_Present; }
  float GetX() const { return m_X; }  // of the last poll, after dead zone and idle rule
  float GetY() const { return m_Y; }
  uint32_t GetInputs() const { return m_Inputs; }
  float GetDeadZoneX() const { return m_DeadZoneX; }
  float GetDeadZoneY() const { return m_DeadZoneY; }

 private:
  unsigned m_Id;
  float m_DeadZoneX = kDefaultDeadZone;
  float m_ScaleX = 1.25f;
  float m_DeadZoneY = kDefaultDeadZone;
  float m_ScaleY = 1.25f;
  float m_X = 0;
  float m_Y = 0;
  int m_AxisOffsetX = 0;
  int m_AxisOffsetY = 0;
  float m_AxisFactorX = 0;
  float m_AxisFactorY = 0;
  uint32_t m_Inputs = 0;
  CString m_Name;
  uint32_t m_EnabledInputs = 0;
  float m_ReferenceX = 0;
  float m_ReferenceY = 0;
  uint32_t m_LastMovement = 0;  // tick of the last significant movement; 0 = none yet
  bool m_Present = false;
};

// True when device `id` is there and answers.
bool IsJoystickPresent(unsigned id);
// The device's own name: 0 on success, 166 when there is no device `id` or
// it gives no name (out then empty).
int GetJoystickOEMName(unsigned id, CString& out);
// True when GetJoystickOEMName succeeds.
bool HasJoystickOEMName(unsigned id, CString& out);
