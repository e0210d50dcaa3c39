/*
 * Checks the joystick calls against the null backend, where the test itself plugs, unplugs and
 * scripts the devices. A number is a place in plug order and shifts down when an earlier device
 * goes, while an opened handle stays with the device it was made for; the tests probe where the
 * two part. The device list is shared by the whole process, so the fixture empties it before each
 * test.
 */
#include "platform/desktop/joystick.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/null/null_backend.h"

namespace {

class PlatformJoystick : public testing::Test {
 protected:
  void SetUp() override { platform::ResetNullJoysticks(); }
};

// The reading's buttons value is the device's mark: A gives 1 and B gives 2, so a later read shows
// which device a handle holds. The axes, hat and ranges keep their defaults.
platform::NullJoystick Device(const char* name, uint32_t buttons) {
  platform::NullJoystick d;
  d.name = name;
  d.caps.buttons = 4;
  d.reading.buttons = buttons;
  return d;
}

TEST_F(PlatformJoystick, NullDevicesAreNumberedInPlugOrder) {
  EXPECT_EQ(platform::JoystickCount(), 0);
  EXPECT_EQ(platform::PlugNullJoystick(Device("A", 1)), 0);
  EXPECT_EQ(platform::PlugNullJoystick(Device("B", 2)), 1);
  EXPECT_EQ(platform::JoystickCount(), 2);

  std::string name = "stale";
  EXPECT_TRUE(platform::GetJoystickName(1, &name));
  EXPECT_EQ(name, "B");
  // With two devices, 2 is the first number past the end. The failed lookup has to empty the
  // string, or it would still say "B".
  EXPECT_FALSE(platform::GetJoystickName(2, &name));
  EXPECT_EQ(name, "");
  EXPECT_FALSE(platform::GetJoystickName(-1, &name));

  // Nothing reads before its number is opened.
  platform::JoystickReading r;
  EXPECT_FALSE(platform::ReadJoystick(0, &r));
  platform::JoystickCaps caps;
  ASSERT_TRUE(platform::OpenJoystick(0, &caps));
  EXPECT_EQ(caps.buttons, 4);
  EXPECT_EQ(caps.x_max, 65535);
  ASSERT_TRUE(platform::ReadJoystick(0, &r));
  EXPECT_EQ(r.buttons, 1u);
  EXPECT_EQ(r.x, 32768);
  EXPECT_EQ(r.hat, platform::kJoystickHatCentred);
  EXPECT_FALSE(platform::OpenJoystick(2, &caps));
  EXPECT_FALSE(platform::OpenJoystick(-1, &caps));

  // Presence opens a number that has no handle yet.
  EXPECT_TRUE(platform::IsJoystickAvailable(1));
  ASSERT_TRUE(platform::ReadJoystick(1, &r));
  EXPECT_EQ(r.buttons, 2u);
  EXPECT_FALSE(platform::IsJoystickAvailable(2));
}

TEST_F(PlatformJoystick, HandlesStayWithTheirDeviceAcrossUnplugs) {
  platform::PlugNullJoystick(Device("A", 1));
  platform::PlugNullJoystick(Device("B", 2));
  platform::JoystickCaps caps;
  platform::JoystickReading r;
  ASSERT_TRUE(platform::OpenJoystick(0, &caps));
  ASSERT_TRUE(platform::OpenJoystick(1, &caps));

  // A goes: B becomes number 0. Number 0's handle still holds A and fails;
  // number 1 is beyond the count now, although its handle holds B.
  ASSERT_TRUE(platform::UnplugNullJoystick(0));
  EXPECT_EQ(platform::JoystickCount(), 1);
  EXPECT_FALSE(platform::ReadJoystick(0, &r));
  EXPECT_FALSE(platform::ReadJoystick(1, &r));
  EXPECT_FALSE(platform::IsJoystickAvailable(1));

  // A comes back as number 1; number 0 reads B once it is opened again.
  EXPECT_EQ(platform::PlugNullJoystick(Device("A", 1)), 1);
  // Plugging in a device with the same name and reading does not revive the old handle, which
  // belongs to the A that was unplugged.
  EXPECT_FALSE(platform::ReadJoystick(0, &r));
  EXPECT_TRUE(platform::IsJoystickAvailable(0));  // makes a new handle
  ASSERT_TRUE(platform::ReadJoystick(0, &r));
  EXPECT_EQ(r.buttons, 2u);
  // Number 1's old handle held B; this open replaces it, so the read gives A's 1 and not B's 2.
  ASSERT_TRUE(platform::OpenJoystick(1, &caps));
  ASSERT_TRUE(platform::ReadJoystick(1, &r));
  EXPECT_EQ(r.buttons, 1u);

  EXPECT_TRUE(platform::SetNullJoystickReading(1, {.x = 7, .y = 9, .buttons = 0, .hat = 4500}));
  ASSERT_TRUE(platform::ReadJoystick(1, &r));
  EXPECT_EQ(r.x, 7);
  EXPECT_EQ(r.y, 9);
  EXPECT_EQ(r.hat, 4500u);
  EXPECT_FALSE(platform::SetNullJoystickReading(2, {}));
  EXPECT_FALSE(platform::UnplugNullJoystick(2));

  platform::ResetNullJoysticks();
  EXPECT_EQ(platform::JoystickCount(), 0);
  EXPECT_FALSE(platform::ReadJoystick(1, &r));
}

TEST_F(PlatformJoystick, NullCapsAreKeptSane) {
  platform::NullJoystick d;
  // The x range is empty (5 to 5) and y runs backwards (10 to -10), so each becomes 0 to 65535,
  // and 40 buttons are cut to the maximum.
  d.caps = {.x_min = 5, .x_max = 5, .y_min = 10, .y_max = -10, .buttons = 40};
  platform::PlugNullJoystick(d);
  // A negative minimum and a range of a single step are valid and pass unchanged; a count of -1
  // becomes 0.
  d.caps = {.x_min = -3, .x_max = 3, .y_min = 0, .y_max = 1, .buttons = -1};
  platform::PlugNullJoystick(d);
  platform::JoystickCaps caps;
  ASSERT_TRUE(platform::OpenJoystick(0, &caps));
  EXPECT_EQ(caps.x_min, 0);
  EXPECT_EQ(caps.x_max, 65535);
  EXPECT_EQ(caps.y_min, 0);
  EXPECT_EQ(caps.y_max, 65535);
  EXPECT_EQ(caps.buttons, platform::kJoystickMaxButtons);
  ASSERT_TRUE(platform::OpenJoystick(1, &caps));
  EXPECT_EQ(caps.x_min, -3);
  EXPECT_EQ(caps.x_max, 3);
  EXPECT_EQ(caps.y_max, 1);
  EXPECT_EQ(caps.buttons, 0);
}

}  // namespace
