#include "app/input/joystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/clock/time.h"
#include "platform/desktop/joystick.h"
#include "platform/null/null_backend.h"

namespace {

constexpr uint32_t kFrameMs = 16;

// One scripted device whose x axis runs 0..1000 and y axis -500..500, so a
// position n in -1..1 is x = (n + 1) * 500 and y = n * 500.
class Joystick : public testing::Test {
 protected:
  void SetUp() override { platform::ResetNullJoysticks(); }

  static int Plug(const char* name = "Test Pad") {
    platform::NullJoystick device;
    device.name = name;
    device.caps = {.x_min = 0, .x_max = 1000, .y_min = -500, .y_max = 500, .buttons = 24};
    device.reading = {.x = 500, .y = 0};
    return platform::PlugNullJoystick(device);
  }

  static void Set(float nx, float ny, uint32_t buttons = 0, uint32_t hat = platform::kJoystickHatCentred) {
    platform::JoystickReading r;
    r.x = static_cast<int>(std::lround((nx + 1.0f) * 500.0f));
    r.y = static_cast<int>(std::lround(ny * 500.0f));
    r.buttons = buttons;
    r.hat = hat;
    ASSERT_TRUE(platform::SetNullJoystickReading(0, r));
  }

  // Polls one frame later than the last poll.
  static uint32_t NextPoll(CJoystick& joy) {
    platform::AdvanceFakeClock(kFrameMs);
    return joy.Poll();
  }

  static std::string Name(const CJoystick& joy) {
    CString name;
    joy.GetName(name);
    return name.GetText();
  }
};

TEST_F(Joystick, DeadZoneStretchesWhatLiesBeyondIt) {
  struct Case {
    float raw, expected;
  };
  const Case cases[] = {{0.0f, 0.0f}, {0.1f, 0.0f},  {0.2f, 0.0f},   {0.6f, 0.5f},
                        {1.0f, 1.0f}, {-0.1f, 0.0f}, {-0.6f, -0.5f}, {-1.0f, -1.0f}};
  Plug();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    Set(c.raw, -c.raw);
    CJoystick joy(0);  // the first poll of a new joystick is never idle
    joy.Poll();
    EXPECT_NEAR(joy.GetX(), c.expected, 1e-5);
    EXPECT_NEAR(joy.GetY(), -c.expected, 1e-5);
  }

  // Other dead zones, each axis its own; 0 passes the stick straight through.
  Set(0.6f, -0.6f);
  CJoystick joy(0);
  joy.SetDeadZones(0.0f, 0.5f);
  joy.Poll();
  EXPECT_NEAR(joy.GetX(), 0.6f, 1e-5);
  EXPECT_NEAR(joy.GetY(), -0.2f, 1e-5);
  Set(-1.0f, 1.0f);
  NextPoll(joy);
  EXPECT_NEAR(joy.GetX(), -1.0f, 1e-5);
  EXPECT_NEAR(joy.GetY(), 1.0f, 1e-5);
}

TEST_F(Joystick, StickSetsDirectionBitsUpIsNegative) {
  Plug();
  CJoystick joy(0);
  joy.Poll();  // centred: every input has been seen released
  struct Case {
    float x, y;
    uint32_t bits;
  };
  const Case cases[] = {{-0.9f, 0.0f, kJoystickStickLeft},
                        {0.9f, 0.0f, kJoystickStickRight},
                        {0.0f, -0.9f, kJoystickStickUp},
                        {0.0f, 0.9f, kJoystickStickDown},
                        {0.9f, -0.9f, kJoystickStickRight | kJoystickStickUp},
                        {0.15f, -0.15f, 0}};  // inside the dead zone
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Set(c.x, c.y);
    EXPECT_EQ(NextPoll(joy), c.bits);
    EXPECT_EQ(joy.GetInputs(), c.bits);
  }
}

TEST_F(Joystick, HatAngleSetsOneOrTwoBits) {
  struct Case {
    uint32_t pov, bits;
  };
  const Case cases[] = {
      {0, kJoystickHatUp},
      {4500, kJoystickHatUp | kJoystickHatRight},
      {9000, kJoystickHatRight},
      {13500, kJoystickHatRight | kJoystickHatDown},
      {18000, kJoystickHatDown},
      {22500, kJoystickHatDown | kJoystickHatLeft},
      {27000, kJoystickHatLeft},
      {31500, kJoystickHatLeft | kJoystickHatUp},
      {36000, kJoystickHatUp},
      {platform::kJoystickHatCentred, 0},
      // The edges of the overlapping ranges are open.
      {1500, kJoystickHatUp},
      {7500, kJoystickHatRight},
      {28500, kJoystickHatLeft},
      {34500, kJoystickHatUp},
      {36001, 0},
  };
  Plug();
  CJoystick joy(0);
  joy.Poll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pov);
    Set(0, 0, 0, c.pov);
    EXPECT_EQ(NextPoll(joy), c.bits);
  }
}

TEST_F(Joystick, ButtonsAreTheLow24Bits) {
  Plug();
  CJoystick joy(0);
  joy.Poll();
  Set(0, 0, 0xFFFFFFFFu);
  EXPECT_EQ(NextPoll(joy), kJoystickButtonBits);
  Set(0, 0, 0x00800101u);
  EXPECT_EQ(NextPoll(joy), 0x00800101u);
}

TEST_F(Joystick, InputsHeldAtOpenCountOnlyAfterRelease) {
  Plug();
  Set(-0.9f, 0, 0x1, 9000);  // button 1, stick left and hat right held at start
  CJoystick joy(0);
  EXPECT_EQ(joy.Poll(), 0u);
  EXPECT_LT(joy.GetX(), -0.8f);  // the stick position itself is not filtered

  // Button 2 was released at open, so it counts at once; the others still not.
  Set(-0.9f, 0, 0x3, 9000);
  EXPECT_EQ(NextPoll(joy), 0x2u);

  // Each held input counts once it has been released.
  Set(0, 0, 0x0, platform::kJoystickHatCentred);
  EXPECT_EQ(NextPoll(joy), 0u);
  Set(-0.9f, 0, 0x1, 9000);
  EXPECT_EQ(NextPoll(joy), 0x1u | kJoystickStickLeft | kJoystickHatRight);

  // Opening again starts the filter again.
  EXPECT_TRUE(joy.Open(0));
  EXPECT_EQ(NextPoll(joy), 0u);
  Set(0, 0, 0x0, platform::kJoystickHatCentred);
  NextPoll(joy);
  Set(-0.9f, 0, 0x1, 9000);
  EXPECT_EQ(NextPoll(joy), 0x1u | kJoystickStickLeft | kJoystickHatRight);
}

TEST_F(Joystick, StickUntouchedFor30SecondsReadsCentred) {
  Plug();
  Set(0.3f, 0);  // drifts 0.3 off centre and nobody touches it
  CJoystick joy(0);
  joy.Poll();
  EXPECT_NEAR(joy.GetX(), 0.125f, 1e-5);  // the first poll still reads it
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(NextPoll(joy), 0u);
    EXPECT_EQ(joy.GetX(), 0.0f);
  }

  // A movement of 0.35 or less does not wake it; more does, for 30 s.
  Set(0.55f, 0);  // 0.4375 after the dead zone: 0.3125 from 0.125
  NextPoll(joy);
  EXPECT_EQ(joy.GetX(), 0.0f);
  Set(0.0f, 0.6f);  // y moves by 0.5
  EXPECT_EQ(NextPoll(joy), kJoystickStickDown);
  EXPECT_NEAR(joy.GetY(), 0.5f, 1e-5);

  platform::AdvanceFakeClock(30000 - kFrameMs);
  EXPECT_EQ(NextPoll(joy), kJoystickStickDown);  // exactly 30 s: still live
  EXPECT_NEAR(joy.GetY(), 0.5f, 1e-5);
  platform::AdvanceFakeClock(1);
  EXPECT_EQ(joy.Poll(), 0u);
  EXPECT_EQ(joy.GetY(), 0.0f);

  // Moving back to the old resting place is a movement too.
  Set(0.3f, 0);
  NextPoll(joy);
  EXPECT_NEAR(joy.GetX(), 0.125f, 1e-5);
  EXPECT_EQ(joy.GetY(), 0.0f);
}

TEST_F(Joystick, NamesComeFromTheDeviceTrimmed) {
  struct Case {
    const char* device;
    const char* expected;
  };
  const Case cases[] = {{"Gamepad \xC9lite", "Gamepad \xC9lite"},
                        {" \t Stick 3D\r\n", "Stick 3D"},
                        {"", "Unknown Joystick"},
                        {"  \t\r\n ", "Unknown Joystick"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    platform::ResetNullJoysticks();
    Plug(c.device);
    CJoystick joy(0);
    EXPECT_TRUE(joy.IsPresent());
    EXPECT_EQ(Name(joy), c.expected);
  }

  CString oem("stale");
  EXPECT_EQ(GetJoystickOEMName(0, oem), 0);
  EXPECT_STREQ(oem.GetText(), "  \t\r\n ");  // the raw name; only the joystick trims
  EXPECT_TRUE(HasJoystickOEMName(0, oem));
  EXPECT_EQ(GetJoystickOEMName(1, oem), 166);
  EXPECT_TRUE(oem.IsEmpty());
  EXPECT_FALSE(HasJoystickOEMName(1, oem));
  EXPECT_FALSE(HasJoystickOEMName(0x80000000u, oem));
}

TEST_F(Joystick, MissingDeviceIsAbsentAndReadsZero) {
  Plug();
  Set(0.9f, 0.9f, 0xFF, 0);
  for (unsigned id : {1u, 2u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(id);
    CJoystick joy(id);
    EXPECT_FALSE(joy.IsPresent());
    EXPECT_EQ(Name(joy), "NO JOYSTICK");
    EXPECT_EQ(joy.Poll(), 0u);
    EXPECT_EQ(NextPoll(joy), 0u);
    EXPECT_EQ(joy.GetX(), 0.0f);
    EXPECT_FALSE(IsJoystickPresent(id));
  }
  EXPECT_TRUE(IsJoystickPresent(0));
}

TEST_F(Joystick, UnpluggedDeviceReadsZeroUntilReopenedAfterItComesBack) {
  Plug("Pad");
  CJoystick joy(0);
  joy.Poll();
  Set(0.9f, 0, 0x4);
  EXPECT_EQ(NextPoll(joy), 0x4u | kJoystickStickRight);

  ASSERT_TRUE(platform::UnplugNullJoystick(0));
  EXPECT_EQ(NextPoll(joy), 0u);
  EXPECT_EQ(joy.GetX(), 0.0f);
  EXPECT_FALSE(IsJoystickPresent(0));
  EXPECT_FALSE(joy.Open(0));  // nothing to open while it is away
  EXPECT_FALSE(joy.IsPresent());
  EXPECT_EQ(Name(joy), "NO JOYSTICK");

  // Back again: it reads once it is opened again, which the controller does
  // every two seconds.
  Plug("Pad");
  EXPECT_TRUE(IsJoystickPresent(0));
  Set(0, 0, 0x4);
  EXPECT_TRUE(joy.Open(0));
  EXPECT_TRUE(joy.IsPresent());
  EXPECT_EQ(Name(joy), "Pad");
  EXPECT_EQ(NextPoll(joy), 0u);  // button 3 held at re-open
  Set(0.9f, 0, 0x0);
  EXPECT_EQ(NextPoll(joy), kJoystickStickRight);
  Set(0.9f, 0, 0x4);
  EXPECT_EQ(NextPoll(joy), 0x4u | kJoystickStickRight);
}

TEST_F(Joystick, ReopeningFindsTheDeviceNowUnderTheNumber) {
  Plug("First");
  CJoystick joy(0);
  joy.Poll();
  platform::NullJoystick second;
  second.name = "Second";
  second.reading.buttons = 0x8;
  platform::PlugNullJoystick(second);

  // The first device goes: the second moves to number 0, but the open
  // joystick stays with the device it opened and reads nothing.
  ASSERT_TRUE(platform::UnplugNullJoystick(0));
  EXPECT_EQ(NextPoll(joy), 0u);
  EXPECT_TRUE(IsJoystickPresent(0));
  EXPECT_TRUE(joy.Open(0));
  EXPECT_EQ(Name(joy), "Second");
  EXPECT_EQ(NextPoll(joy), 0u);
  platform::SetNullJoystickReading(0, {});
  NextPoll(joy);
  platform::SetNullJoystickReading(0, {.buttons = 0x8});
  EXPECT_EQ(NextPoll(joy), 0x8u);
}

TEST_F(Joystick, InputNames) {
  struct Case {
    uint32_t inputs;
    const char* expected;
  };
  const Case cases[] = {
      {0, ""},
      {0x1, "Joy Button 1"},
      {0x00800000u, "Joy Button 24"},
      {0x1u | 0x200u | kJoystickHatLeft | kJoystickStickDown, "Joy Button 1+Button 10+Hat Left+Down"},
      {0xFF000000u, "Joy Hat Left+Hat Right+Hat Up+Hat Down+Left+Right+Up+Down"},
  };
  CString out("stale");
  for (const Case& c : cases) {
    CJoystick::GetInputsName(c.inputs, out);
    EXPECT_STREQ(out.GetText(), c.expected) << c.inputs;
  }
  CJoystick::GetInputName(31, out);
  EXPECT_STREQ(out.GetText(), "Down");
  CJoystick::GetInputName(32, out);
  EXPECT_TRUE(out.IsEmpty());
}

}  // namespace
