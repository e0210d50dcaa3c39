// The SDL back-end's joysticks over SDL's virtual devices: readings in the
// device form (axes, the first 24 buttons, the hat as an angle), names as
// 8-bit text, and a number whose device was unplugged failing until it is
// opened again. The pump (PollEvent) refreshes the readings, as in the game.
//
// In the SDL back-end's program (not the platform suite, which runs on the
// null back-end).
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/joystick.h"
#include "platform/desktop/window.h"
#include "platform/platform.h"

namespace {

class SdlJoystick : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_STREQ(platform::BackendName(), "sdl");
    ASSERT_TRUE(platform::Startup());
    // The back-end starts the subsystem on its first call.
    platform::JoystickCount();
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) GTEST_SKIP() << "SDL's joystick subsystem does not start";
  }
  void TearDown() override { platform::Shutdown(); }

  // A virtual device with two axes, `buttons` buttons and one hat; its
  // number, or -1.
  static int Attach(const char* name, int buttons) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 2;
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = 1;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
  }
  // Sets the device's axes (SDL values), held buttons and hat bits (1 up,
  // 2 right, 4 down, 8 left); readings change at the next pump.
  static bool Set(int index, int16_t x, int16_t y, uint32_t buttons, uint8_t hat_bits) {
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (!j) return false;
    bool ok = SDL_JoystickSetVirtualAxis(j, 0, x) == 0 && SDL_JoystickSetVirtualAxis(j, 1, y) == 0 &&
              SDL_JoystickSetVirtualHat(j, 0, hat_bits) == 0;
    for (int i = 0; ok && i < SDL_JoystickNumButtons(j); ++i)
      ok = SDL_JoystickSetVirtualButton(j, i, (i < 32 && (buttons >> i & 1)) ? SDL_PRESSED : SDL_RELEASED) == 0;
    SDL_JoystickClose(j);
    return ok;
  }
  static void Pump() {
    platform::Event e;
    while (platform::PollEvent(e)) {
    }
  }
  static platform::JoystickReading Read(int id) {
    Pump();
    platform::JoystickReading r;
    EXPECT_TRUE(platform::ReadJoystick(id, &r));
    return r;
  }
};

TEST_F(SdlJoystick, VirtualDeviceReadsInTheDeviceForm) {
  int first = platform::JoystickCount();  // real devices, if any, come first
  int id = Attach("Virtual Pad \xC3\xA9", 30);
  ASSERT_GE(id, 0);
  EXPECT_EQ(id, first);
  EXPECT_EQ(platform::JoystickCount(), first + 1);

  std::string name;
  EXPECT_TRUE(platform::GetJoystickName(id, &name));
  EXPECT_EQ(name, "Virtual Pad \xE9");  // 8-bit engine text

  platform::JoystickCaps caps;
  ASSERT_TRUE(platform::OpenJoystick(id, &caps));
  EXPECT_EQ(caps.x_min, 0);
  EXPECT_EQ(caps.x_max, 65535);
  EXPECT_EQ(caps.y_min, 0);
  EXPECT_EQ(caps.y_max, 65535);
  EXPECT_EQ(caps.buttons, platform::kJoystickMaxButtons);

  // Axes: SDL's value + 32768, y down as SDL gives it. Buttons beyond 24 are
  // not read.
  ASSERT_TRUE(Set(id, -32768, 32767, 0x3F000005u, 0));
  platform::JoystickReading r = Read(id);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 65535);
  EXPECT_EQ(r.buttons, 0x00000005u);
  EXPECT_EQ(r.hat, platform::kJoystickHatCentred);

  struct Case {
    uint8_t bits;
    uint32_t hundredths;
  };
  const Case hats[] = {{1, 0}, {3, 4500}, {2, 9000}, {6, 13500}, {4, 18000}, {12, 22500}, {8, 27000}, {9, 31500}};
  for (const Case& c : hats) {
    SCOPED_TRACE(static_cast<int>(c.bits));
    ASSERT_TRUE(Set(id, 0, 0, 0, c.bits));
    r = Read(id);
    EXPECT_EQ(r.hat, c.hundredths);
    EXPECT_EQ(r.x, 32768);
    EXPECT_EQ(r.y, 32768);
  }
  SDL_JoystickDetachVirtual(id);
}

TEST_F(SdlJoystick, UnpluggedVirtualDeviceFailsUntilReopened) {
  int id = Attach("Pad", 4);
  ASSERT_GE(id, 0);
  platform::JoystickCaps caps;
  ASSERT_TRUE(platform::OpenJoystick(id, &caps));
  EXPECT_TRUE(platform::IsJoystickAvailable(id));
  ASSERT_TRUE(Set(id, 0, 0, 0x2, 0));
  EXPECT_EQ(Read(id).buttons, 0x2u);

  ASSERT_EQ(SDL_JoystickDetachVirtual(id), 0);
  Pump();
  platform::JoystickReading r;
  EXPECT_FALSE(platform::ReadJoystick(id, &r));
  EXPECT_FALSE(platform::IsJoystickAvailable(id));
  EXPECT_FALSE(platform::OpenJoystick(id, &caps));

  ASSERT_EQ(Attach("Pad", 4), id);
  EXPECT_FALSE(platform::ReadJoystick(id, &r));  // no handle: the open failed
  ASSERT_TRUE(platform::OpenJoystick(id, &caps));
  ASSERT_TRUE(Set(id, 0, 0, 0x1, 0));
  EXPECT_EQ(Read(id).buttons, 0x1u);
  SDL_JoystickDetachVirtual(id);
}

}  // namespace
