/*
 * Drives the screen frame and its pure mode and brightness rules against a null platform back-end,
 * whose record of opens, presents, palette and last picture stands in for a display. Most cases
 * use the shared fixture, which starts them with a new app context, a settings file of their own
 * and a 32-bit desktop. A case opens a mode, draws or fades, calls Flip where it needs the pixels
 * shown, and then reads the record. Time comes from a fake clock or is passed straight to
 * UpdateFade, so durations are exact. Global state such as the command line and the blit source
 * hook outlives a case and has to be put back.
 */
#include "app/screen/screen_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_classes.h"
#include "app/entry.h"
#include "app/screen/screen_modes.h"
#include "app/screen/screen_settings.h"
#include "foundation/system/settings.h"
#include "foundation/system/system.h"
#include "graphics/colour/palette.h"
#include "graphics/graphics_classes.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "objects/classes/class_registry.h"
#include "platform/clock/time.h"
#include "platform/desktop/screen.h"
#include "platform/filesystem/profile.h"
#include "platform/desktop/window.h"
#include "platform/null/null_backend.h"
#include "tests/app/screen/screen_fixture.h"
#include "tests/support/fatal_capture.h"

namespace {

using platform::GetNullScreenRecord;
using platform::ScreenFormat;
using screentest::ScreenTest;

// ---- Pure rules ----

TEST(ScreenModes, FilterKeepsFourByThreeLikeModesOfTheDepthSortedOnce) {
  // The width to height ratio decides, and it need not be exactly 4:3: 1280 x 1024 is 1.25 and
  // stays. 512 x 384 has the right ratio and falls out by size alone.
  const std::vector<ScreenMode> found = {
      {1280, 1024, 16}, {1024, 768, 16}, {640, 480, 16},  {1280, 800, 16},  // 1.6: never listed
      {720, 480, 16},                                                       // 1.5: never listed
      {1024, 768, 16},                                                      // duplicate
      {800, 600, 32},                                                       // other depth
      {512, 384, 16},                                                       // too small
      {1152, 864, 16},  {1280, 960, 16},
  };
  // Order is by width, then by height, so 1280 x 960 comes before 1280 x 1024 although it was
  // found last.
  const std::vector<ScreenMode> expected = {
      {640, 480, 16}, {1024, 768, 16}, {1152, 864, 16}, {1280, 960, 16}, {1280, 1024, 16}};
  EXPECT_EQ(FilterScreenModes(found, 16), expected);

  // At most 100 are kept, counted before duplicates go.
  std::vector<ScreenMode> many(150, ScreenMode{800, 600, 16});
  // This is entry 151, past the limit of 100, so it is lost even though the 100 kept entries
  // shrink to a single mode. Removing duplicates first would have let it through.
  many.push_back({640, 480, 16});
  EXPECT_EQ(FilterScreenModes(many, 16), (std::vector<ScreenMode>{{800, 600, 16}}));
}

// Width and height go in as the wish and come back as the mode found, or as 0 x 0 on failure. Both
// sides must fit: 1100 x 700 skips 1024 x 768 because it is too narrow and takes 1280 x 1024. A
// wish of 0 x 0 is valid and gives the smallest mode.
TEST(ScreenModes, PickTakesTheExactSizeElseTheFirstLargerElseNothing) {
  const std::vector<ScreenMode> offered = FilterScreenModes({{640, 480, 16}, {1024, 768, 16}, {1280, 1024, 16}}, 16);
  struct Case {
    int32_t width, height;
    bool found;
    int32_t gotWidth, gotHeight;
  } cases[] = {
      {800, 600, true, 1024, 768},   {640, 480, true, 640, 480},     {1024, 768, true, 1024, 768},
      {1100, 700, true, 1280, 1024}, {1600, 1200, false, 0, 0},     {0, 0, true, 640, 480},
  };
  for (const Case& c : cases) {
    int32_t w = c.width, h = c.height;
    EXPECT_EQ(FindDisplayMode(offered, w, h), c.found) << c.width << "x" << c.height;
    EXPECT_EQ(w, c.gotWidth);
    EXPECT_EQ(h, c.gotHeight);
  }
  // The modes are given largest first here. The filter sorts them, so the search still meets 800 x
  // 600 and does not settle for 1024 x 768.
  int32_t w = 800, h = 600;
  EXPECT_TRUE(FindDisplayMode(FilterScreenModes({{1024, 768, 16}, {800, 600, 16}}, 16), w, h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
}

// A null answer means the depth is allowed; otherwise the answer is the text to show the player.
TEST(ScreenModes, OnlyAnEightBitWindowIsMeasuredAgainstTheDesktop) {
  for (int desktop : {24, 32}) EXPECT_STREQ(WindowedDepthRefusal(8, desktop), BadScreenModeText(8));
  for (int desktop : {8, 15, 16}) EXPECT_EQ(WindowedDepthRefusal(8, desktop), nullptr);
  for (int depth : {16, 24, 32})
    for (int desktop : {8, 16, 24, 32}) EXPECT_EQ(WindowedDepthRefusal(depth, desktop), nullptr);
  // The search is literal, so these words must match the text in BadScreenModeText letter for
  // letter.
  EXPECT_NE(std::string(BadScreenModeText(16)).find("You are trynig to run in 16 bit."), std::string::npos);
  EXPECT_EQ(BadScreenModeText(15), nullptr);
}

// In each row at least one factor is 1, so the level follows from the other. Brightening counts
// 128 steps per unit, so 1.05 gives 0.05 x 128 = 6.4, cut to 6. Darkening counts 256 per unit, so
// 0.98 gives 5.12, cut to 5. Both stop at 256. Small levels are dropped, and 5-5-5 drops more: it
// ignores 6 and takes 8, while 5-6-5 ignores 2 and takes 5. A 5-5-5 screen still needs Convert555
// when nothing changes, and NaN counts as neutral.
TEST(ScreenModes, BrightnessAmountsOnBothSixteenBitKinds) {
  using K = ScreenBlitKind;
  struct Case {
    float brightness, fade;
    bool is565;
    ScreenBlitChoice choice;
  } cases[] = {
      {1.0f, 1.0f, true, {K::Normal, 0}},          {1.0f, 1.0f, false, {K::Convert555, 0}},
      {1.0f, 0.5f, true, {K::Darken565, 128}},     {1.0f, 0.5f, false, {K::Darken555, 128}},
      {1.02f, 1.0f, true, {K::Normal, 0}},         {1.05f, 1.0f, true, {K::Brighten565, 6}},
      {1.05f, 1.0f, false, {K::Convert555, 0}},    {1.07f, 1.0f, false, {K::Brighten555, 8}},
      {1.04f, 1.0f, true, {K::Brighten565, 5}},    {0.98f, 1.0f, true, {K::Darken565, 5}},
      {0.98f, 1.0f, false, {K::Convert555, 0}},    {0.96f, 1.0f, false, {K::Darken555, 10}},
      {1.0f, 0.0f, true, {K::Darken565, 256}},     {3.0f, 1.0f, true, {K::Brighten565, 256}},
      {1.0f, 0.999f, true, {K::Normal, 0}},        // -0.128 truncates to 0, not negative
      {NAN, 1.0f, true, {K::Normal, 0}},           {1.0e30f, 1.0f, true, {K::Brighten565, 256}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseScreenBlit(c.brightness, c.fade, c.is565), c.choice)
        << c.brightness << " x " << c.fade << (c.is565 ? " 5-6-5" : " 5-5-5");
  }
}

TEST(ScreenClass, RecordIsACreatableFrame) {
  // The class is looked up by name below, so the registry has to be filled first, including the
  // graphics classes that supply its base CFrame.
  RegisterObjectsClasses();
  RegisterGraphicsClasses();
  RegisterAppClasses();
  CClassInfo* info = CClassRegistry::GetInstance().FindClass("CScreenFrame");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetBase(), CFrame::SGetClassInfo());
  EXPECT_TRUE(info->CanCreate());
  EXPECT_FALSE(info->IsAbstract());
}

// ---- Modes on the null back-end ----

TEST_F(ScreenTest, ModeSetOpensTheTextureClearsAndPresentsEveryBuffer) {
  EXPECT_FALSE(IsScreenCreated());
  EXPECT_TRUE(IsFullScreen());
  CScreenFrame& screen = OpenScreen(800, 600, 16);
  // This is a reference to the live record, so the later checks, such as the one on opens after
  // the second SetScreenMode, see the current values without fetching it again.
  const platform::NullScreenRecord& record = GetNullScreenRecord();
  EXPECT_TRUE(IsScreenCreated());
  EXPECT_TRUE(record.open);
  EXPECT_TRUE(record.fullScreen);
  EXPECT_EQ(record.width, 800);
  EXPECT_EQ(record.height, 600);
  EXPECT_EQ(record.format, ScreenFormat::Rgb565);
  EXPECT_EQ(record.presents, 2);  // every buffer: back-buffer count 0 + 2
  EXPECT_EQ(screen.GetBackBufferCount(), 0u);
  EXPECT_EQ(screen.GetBufferCount(), 2u);
  EXPECT_EQ(screen.GetCurrentBuffer(), 0u);
  EXPECT_EQ(screen.GetBitDepth(), 16);
  // The pitch is counted in pixels, not bytes; a row of 800 pixels at 16 bits takes 1600 bytes.
  EXPECT_EQ(screen.GetPitch(), 800);
  EXPECT_TRUE(screen.Is565());
  // Two bytes for each pixel, all zero: the clear reached the picture that was presented. In the
  // settings check that follows, the fallback 7 tells a missing key from a stored 0.
  EXPECT_EQ(record.lastPicture, std::vector<uint8_t>(800 * 600 * 2, 0));
  // The settings file gets the legacy key back.
  EXPECT_EQ(ReadIniInt(GetSettingsFile().GetText(), GetSettingsSection().GetText(), "Use Legacy Color Mode", 7), 0);

  // The same mode again changes nothing.
  int32_t w = 800, h = 600;
  EXPECT_TRUE(screen.SetScreenMode(&w, &h, 16, 16));
  EXPECT_EQ(record.opens, 1);
}

// Only the value 1 selects 5-5-5, and only at 16 bits: 2 behaves like 0, and at 24 bits a 1
// changes nothing. Is565 answers true at the other depths too, so it does not by itself say that
// the screen has 16 bits.
TEST_F(ScreenTest, FormatsFollowTheDepthAndTheLegacySetting) {
  struct Case {
    int32_t depth;
    int legacy;
    ScreenFormat format;
    bool is565;
  } cases[] = {{8, 0, ScreenFormat::Indexed8, true},
               {16, 0, ScreenFormat::Rgb565, true},
               {16, 1, ScreenFormat::Rgb555, false},
               {16, 2, ScreenFormat::Rgb565, true},
               {24, 1, ScreenFormat::Bgr24, true},
               {32, 0, ScreenFormat::Bgra32, true}};
  for (const Case& c : cases) {
    // The setting is written before the new context and the mode set, so each case opens its
    // screen with its own value.
    WriteIniInt(GetSettingsFile().GetText(), GetSettingsSection().GetText(), "Use Legacy Color Mode", c.legacy);
    FreshScreen();
    CScreenFrame& screen = OpenScreen(640, 480, c.depth);
    EXPECT_EQ(GetNullScreenRecord().format, c.format) << c.depth << "/" << c.legacy;
    EXPECT_EQ(screen.Is565(), c.is565) << c.depth << "/" << c.legacy;
    EXPECT_EQ(screen.GetBytesPerPixel(), c.depth / 8);
  }
}

TEST_F(ScreenTest, RequestGetsTheNextLargerListedModeOrFails) {
  platform::SetNullDisplaySizes({{640, 480}, {1024, 768}, {1280, 1024}, {1280, 800}});
  CScreenFrame& screen = *GetScreenFrame();
  int32_t w = 800, h = 600;
  EXPECT_TRUE(screen.SetScreenMode(&w, &h, 16, 16));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  EXPECT_EQ(screen.GetWidth(), 1024);
  // Four sizes were offered, but 1280 x 800 has a ratio of 1.6 and is filtered out.
  EXPECT_EQ(screen.GetModes().size(), 3u);

  w = 1600;
  h = 1200;
  // Failure also closes the mode that was open before. The caller is left without a screen, so
  // Lock answers -1 rather than lending the old pixels.
  EXPECT_FALSE(screen.SetScreenMode(&w, &h, 16, 16));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_FALSE(GetNullScreenRecord().open);
  EXPECT_EQ(screen.Lock(), -1);

  // A platform refusal fails the same way; so does a depth no texture takes.
  platform::SetNullScreenFailure(true);
  // The failed call left 0 x 0 in these variables. They are set again before each attempt, because
  // 0 x 0 would be a valid wish for the smallest mode.
  w = 640;
  h = 480;
  EXPECT_FALSE(screen.SetScreenMode(&w, &h, 16, 16));
  EXPECT_EQ(w, 0);
  // The platform accepts modes again from here, so the last refusal can come only from the depth
  // of 15.
  platform::SetNullScreenFailure(false);
  w = 640;
  h = 480;
  EXPECT_FALSE(screen.SetScreenMode(&w, &h, 15, 15));
}

// Settings (or switches) that ask for a mode the display cannot give: this
// run uses 800 x 600 at 16 bits, one line names the file and what was
// refused, and the stored values stay for a display that can.
TEST_F(ScreenTest, UnusableModeSettingsFallBackToTheDefaultsAndNameTheirKey) {
  // With an empty commandLine the stored value is the one refused. In the last row the stored
  // height of 600 is usable and the switch is refused, so the message has to name the switch and
  // not a key.
  struct Row {
    const char* key;
    int32_t value;
    const char* commandLine;
    std::string named;
  };
  const Row rows[] = {
      {"Screen Width", 99999, "", "\"Screen Width=99999\""},
      {"Screen Bit Depth", 13, "", "\"Screen Bit Depth=13\""},
      {"Screen Height", 600, "/ScreenWidth 12345", "/ScreenWidth 12345"},
  };
  const std::string file = GetSettingsFile().GetText();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    FreshScreen();
    platform::ResetNullScreen();
    WriteIniInt(file.c_str(), GetSettingsSection().GetText(), r.key, r.value);
    SetCommandLineString(r.commandLine);
    // GoogleTest allows one stderr capture at a time, so it must be ended before the next row
    // starts another.
    testing::internal::CaptureStderr();
    ApplyScreenSettings();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(GetNullScreenRecord().open);
    EXPECT_EQ(GetNullScreenRecord().width, 800);
    EXPECT_EQ(GetNullScreenRecord().height, 600);
    // The depth in use falls back to 16 even in the row that stores 13; the file keeps the 13, as
    // checked below.
    EXPECT_EQ(GetScreenBitDepth(), 16);
    EXPECT_EQ(GetScreenFrame()->GetBitDepth(), 16);
    // The whole line is compared, so extra output on stderr fails the test as well. The row's
    // value picks the mode text: 99999, then 13, and 600 for the row with the switch.
    EXPECT_EQ(said, file + ": " + r.named + ": the screen mode " +
                        (r.value == 99999 ? "99999 x 600 at 16" : r.value == 13 ? "800 x 600 at 13" : "12345 x 600 at 16") +
                        " bits cannot be set; this run uses 800 x 600 at 16 bits and the settings stay as they are\n");
    EXPECT_EQ(ReadIniInt(file.c_str(), GetSettingsSection().GetText(), r.key, 0), r.value);
    // Back to values the display gives, for the next row.
    WriteIniInt(file.c_str(), GetSettingsSection().GetText(), r.key, r.key == std::string("Screen Bit Depth") ? 16
                                                                     : r.key == std::string("Screen Width") ? 800 : 600);
  }
  // The command line belongs to the whole program, and a switch left in it would reach the tests
  // that run later.
  SetCommandLineString("");
}

// A refused size leaves the settings file as the player wrote it, byte for
// byte (a number past 32 bits must not come back clipped); a size the
// display takes is written back, defaults included.
TEST_F(ScreenTest, ARefusedSizeLeavesTheSettingsFileAsItWas) {
  const std::string path = platform::ProfileFilePath(GetSettingsFile().GetText());
  const std::string section = GetSettingsSection().GetText();
  // Both numbers lie outside 32 bits: the width is above 2^32, and the height is -2^32, whose low
  // 32 bits are all zero. Reading and rewriting either as a 32-bit value would change the text.
  const std::string refused = "[" + section + "]\r\nScreen Width=99999999999\r\nScreen Height=-4294967296\r\n";
  {
    // Binary mode keeps the CR LF pairs as written, and the inner block closes the stream so that
    // the text is on disk before the settings are read.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << refused;
  }
  FreshScreen();
  platform::ResetNullScreen();
  SetCommandLineString("");
  testing::internal::CaptureStderr();
  ApplyScreenSettings();
  // The message is not checked here, but the capture still has to be ended.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(GetNullScreenRecord().width, 800);
  std::ifstream in(path, std::ios::binary);
  const std::string after{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Only the start of the file is compared, so other keys may be added after it. The next check
  // makes sure that no second width is among them.
  EXPECT_EQ(after.substr(0, refused.size()), refused);
  EXPECT_EQ(after.find("Screen Width", refused.size()), std::string::npos) << after;

  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The width is missing this time, so 800 has to come from the default. The stored height is
    // usable, and the mode is accepted.
    out << "[" << section << "]\r\nScreen Height=600\r\n";
  }
  FreshScreen();
  platform::ResetNullScreen();
  ApplyScreenSettings();
  EXPECT_EQ(GetNullScreenRecord().width, 800);
  EXPECT_EQ(ReadIniInt(GetSettingsFile().GetText(), section.c_str(), "Screen Width", 0), 800) << "the default is written back";
}

TEST_F(ScreenTest, WindowKeepsTheConfiguredDepthButRefusesEightBitsOnATrueColourDesktop) {
  // OpenScreen sets the mode full screen first and then switches to a window, so this also covers
  // the depth surviving the switch.
  OpenScreen(800, 600, 16, false);
  EXPECT_FALSE(IsFullScreen());
  EXPECT_EQ(GetNullScreenRecord().format, ScreenFormat::Rgb565);
  EXPECT_EQ(GetScreenFrame()->GetBitDepth(), 16);  // not the desktop's 32

  // The refusal ends the program instead of returning false, so the call runs inside CaptureFatal,
  // which reports the exit code, caption and text.
  testsupport::FatalReport report = testsupport::CaptureFatal([] {
    int32_t w = 800, h = 600;
    GetScreenFrame()->SetScreenMode(&w, &h, 8, 8);
  });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, -1);
  EXPECT_NE(report.caption.find("BAD SCREEN MODE"), std::string::npos);
  EXPECT_EQ(report.text, BadScreenModeText(8));

  // The same request passes once the desktop itself has 16 bits, which shows that the desktop
  // depth caused the refusal and not the 8 bits alone.
  platform::SetNullDesktopColorBits(16);
  int32_t w = 800, h = 600;
  EXPECT_TRUE(GetScreenFrame()->SetScreenMode(&w, &h, 8, 8));
}

TEST_F(ScreenTest, AltEnterSwitchesThroughTheWindowProcedureAndBack) {
  CScreenFrame& screen = OpenScreen(800, 600, 16);
  ASSERT_NE(GetScreenLink(), nullptr);
  const platform::NullScreenRecord& record = GetNullScreenRecord();
  // The last argument says that Alt is held. The switch happens when the key is released.
  MainWindowProc(platform::KeyUpEvent(28, platform::vk::Return, true));
  EXPECT_FALSE(IsFullScreen());
  EXPECT_FALSE(record.fullScreen);
  EXPECT_EQ(record.width, 800);
  EXPECT_EQ(record.format, ScreenFormat::Rgb565);
  EXPECT_EQ(screen.GetBitDepth(), 16);
  MainWindowProc(platform::KeyUpEvent(28, platform::vk::Return, true));
  EXPECT_TRUE(IsFullScreen());
  EXPECT_TRUE(record.fullScreen);
  // One open for the first mode and one for each switch: going between window and full screen
  // opens the platform screen anew.
  EXPECT_EQ(record.opens, 3);
  // Return without Alt does nothing.
  MainWindowProc(platform::KeyUpEvent(28, platform::vk::Return, false));
  EXPECT_EQ(record.opens, 3);

  // Destroying the frame also clears the link and closes the platform screen, so nothing is left
  // pointing at it.
  DestroyScreenFrame();
  EXPECT_EQ(GetScreenLink(), nullptr);
  EXPECT_FALSE(IsScreenCreated());
  EXPECT_FALSE(record.open);
}

TEST_F(ScreenTest, FailedFullScreenSwitchIsFatal) {
  OpenScreen(800, 600, 16);
  // The refusal is turned on after the first mode is open, so it is the switch that fails.
  // SetFullScreen then ends the program rather than leave it without a screen.
  platform::SetNullScreenFailure(true);
  testsupport::FatalReport report = testsupport::CaptureFatal([] { GetScreenFrame()->SetFullScreen(false); });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, -1);
  EXPECT_NE(report.caption.find("FATAL ERROR"), std::string::npos);
  EXPECT_EQ(report.text, "Couldn't set the screen full screen.");
}

// ---- Lock, flip and fills ----

TEST_F(ScreenTest, PixelsAreLentOnlyWhileLockedAndFlipRespectsTheLock) {
  CScreenFrame& screen = OpenScreen(640, 480, 16);
  EXPECT_EQ(screen.GetPixels(), nullptr);
  const uint32_t locks = screen.GetLockCount();
  EXPECT_EQ(screen.Lock(), 0);
  EXPECT_NE(screen.GetPixels(), nullptr);
  EXPECT_EQ(screen.Lock(), 0);  // already locked: at once
  // The count goes up with each call to Lock, also when the screen is already locked.
  EXPECT_EQ(screen.GetLockCount(), locks + 2);
  const int presents = GetNullScreenRecord().presents;
  EXPECT_FALSE(screen.Flip());  // full screen, locked
  EXPECT_EQ(GetNullScreenRecord().presents, presents);
  // A single Unlock ends both locks. Locks do not nest, so code that locks again inside a locked
  // stretch loses its pixels at the first Unlock.
  screen.Unlock();
  EXPECT_EQ(screen.GetPixels(), nullptr);
  EXPECT_TRUE(screen.Flip());
  // The current buffer stays 0 after a flip, although the buffer count is 2.
  EXPECT_EQ(screen.GetCurrentBuffer(), 0u);

  screen.SetFullScreen(false);
  screen.Lock();
  EXPECT_TRUE(screen.Flip());  // a window presents while locked
  screen.Unlock();
}

TEST_F(ScreenTest, WrappedOperationsWithoutASurfaceAreSkipped) {
  // No mode is set in this test, so the frame exists without pixels. Drawing must do nothing, and
  // the calls that report a result must answer false or 0.
  CScreenFrame& screen = *GetScreenFrame();
  screentest::NormalCopy();
  Color red(255, 0, 0, 255);
  Color half(255, 0, 0, 128);
  Rect rect{0, 0, 10, 10};
  screen.PlotPixel(1, 1, &red);
  screen.DrawLine(0, 0, 5, 5, &red);
  screen.FillRect(&rect, &red);
  // The translucent colour takes another path than the opaque one above, through the in-memory
  // frame's fill, so both are tried.
  screen.FillRect(&rect, &half);
  screen.Clear();
  Color got;
  EXPECT_FALSE(screen.GetPixel(1, 1, &got));
  EXPECT_EQ(got.alpha, 0);
  EXPECT_EQ(screen.GetPixelValue(1, 1), 0u);
  CFrame source;
  screentest::MakeSolid16(source, 4, 4, 0x1234);
  EXPECT_FALSE(screen.BlitAt(source, 0, 0, &screentest::NormalCopy()));
  EXPECT_FALSE(screen.Flip());
}

TEST_F(ScreenTest, OpaqueFillsWriteTheValueOfEachDepthInsideTheBounds) {
  const Color colour(200, 100, 50, 255);  // red, green, blue
  struct Case {
    int32_t depth;
    int legacy;
    std::vector<uint8_t> pixel;
  } cases[] = {
      {16, 0, {static_cast<uint8_t>(colour.packed), static_cast<uint8_t>(colour.packed >> 8)}},
      {16, 1, {}},  // filled in below: the 5-5-5 form
      {24, 0, {50, 100, 200}},
      {32, 0, {50, 100, 200, 255}},
  };
  // Red and green move down one bit, green loses its lowest bit, and blue stays in place. For
  // example, 0xF800 becomes 0x7C00 and 0xFFFF becomes 0x7FFF. The bytes are then stored low byte
  // first.
  const uint16_t v555 = static_cast<uint16_t>(((colour.packed >> 1) & 0x7FE0) | (colour.packed & 0x1F));
  cases[1].pixel = {static_cast<uint8_t>(v555), static_cast<uint8_t>(v555 >> 8)};

  for (const Case& c : cases) {
    WriteIniInt(GetSettingsFile().GetText(), GetSettingsSection().GetText(), "Use Legacy Color Mode", c.legacy);
    FreshScreen();
    platform::ResetNullScreen();
    CScreenFrame& screen = OpenScreen(640, 480, c.depth);
    // On a 640 x 480 screen only columns 630 to 639 and rows 470 to 479 remain of this rectangle.
    Rect rect{630, 470, 700, 500};  // reaches past the right and bottom edges
    screen.FillRect(&rect, &colour);
    EXPECT_EQ(rect, (Rect{630, 470, 700, 500}));  // the caller's rectangle stays
    ASSERT_TRUE(screen.Flip());
    // This refers to the record's own picture, so the lambda below reads whatever the latest Flip
    // presented. A copy would keep showing the first fill.
    const std::vector<uint8_t>& shown = GetNullScreenRecord().lastPicture;
    const size_t bytes = c.pixel.size();
    std::vector<uint8_t> black(bytes, 0);
    if (c.depth == 32) black[3] = 255;  // the whole colour value: black is opaque
    auto at = [&](int x, int y) {
      return std::vector<uint8_t>(shown.begin() + (static_cast<size_t>(y) * 640 + x) * bytes,
                                  shown.begin() + (static_cast<size_t>(y) * 640 + x + 1) * bytes);
    };
    // The first two points are opposite corners of the clipped fill. The next two lie one pixel to
    // its left and one row above it.
    EXPECT_EQ(at(630, 470), c.pixel) << c.depth << "/" << c.legacy;
    EXPECT_EQ(at(639, 479), c.pixel);
    EXPECT_EQ(at(629, 479), black);
    EXPECT_EQ(at(639, 469), black);

    // A translucent colour is not the screen's own fill: it goes to the
    // in-memory frame's fill under the lock, as on any frame of that depth.
    Color translucent(10, 20, 30, 128);
    Rect corner{0, 0, 4, 4};
    screen.FillRect(&corner, &translucent);
    screen.Flip();
    // The reference frame is created by depth alone, without the legacy setting, so the 5-5-5 case
    // has nothing to compare with.
    if (c.legacy == 0) {
      CFrame reference;
      reference.Create(4, 4, c.depth);
      // The corner of the screen is black when the translucent colour lands on it, so the
      // reference must start black to blend to the same value.
      reference.Fill(&ColorBlack);
      Rect all{0, 0, 4, 4};
      reference.FillRect(&all, &translucent);
      EXPECT_EQ(at(0, 0), std::vector<uint8_t>(reference.GetPixels(), reference.GetPixels() + bytes)) << c.depth;
    }

    // The whole-frame fill and the clear.
    screen.Fill(&colour);
    screen.Flip();
    EXPECT_EQ(at(0, 0), c.pixel);
    screen.Clear();
    screen.Flip();
    EXPECT_EQ(at(639, 479), black);
  }
}

// ---- Brightness ----

struct Substitution {
  // These hold the last request made to the source. The starting level of -1 is never a chosen
  // level in the table above, so a source that was not asked cannot look like one that was.
  ScreenBlitKind kind = ScreenBlitKind::Normal;
  int32_t level = -1;
  int calls = 0;
};
// The hook takes a plain function, which cannot carry state of the test, so the request and the
// answer pass through globals.
Substitution g_substitution;
// Not owned. Null makes the source answer that it has no type for the choice.
screentest::CopyBlitType* g_brightType = nullptr;

BlitType* RecordingSource(ScreenBlitKind kind, int32_t level) {
  g_substitution.kind = kind;
  g_substitution.level = level;
  ++g_substitution.calls;
  return g_brightType;
}

TEST_F(ScreenTest, NormalBlitsOnSixteenBitScreensTakeTheBrightnessType) {
  screentest::CopyBlitType& normal = screentest::NormalCopy();
  normal.blits = 0;  // the program keeps one "Normal" for every case
  screentest::CopyBlitType bright;
  g_brightType = &bright;
  g_substitution = {};
  CScreenFrame& screen = OpenScreen(640, 480, 16);
  CFrame source;
  screentest::MakeSolid16(source, 8, 8, 0x7BEF);

  // Without an installed source every blit stays "Normal".
  screen.FadeOut(1.0f, 5.0f, false);
  // Half of the one-second fade is done, so the level is 0.5. Once a source is installed, that
  // must ask for Darken565 at (1 - 0.5) x 256 = 128.
  screen.UpdateFade(0.5f);
  EXPECT_FLOAT_EQ(screen.GetFadeLevel(), 0.5f);
  EXPECT_TRUE(screen.BlitAt(source, 0, 0, &normal));
  EXPECT_EQ(normal.blits, 1);

  SetScreenBlitTypeSource(&RecordingSource);
  EXPECT_TRUE(screen.BlitAt(source, 0, 0, &normal));
  EXPECT_EQ(g_substitution.kind, ScreenBlitKind::Darken565);
  EXPECT_EQ(g_substitution.level, 128);
  EXPECT_EQ(bright.blits, 1);
  EXPECT_EQ(normal.blits, 1);

  // A source without a type for the choice leaves "Normal".
  g_brightType = nullptr;
  EXPECT_TRUE(screen.BlitAt(source, 0, 0, &normal));
  EXPECT_EQ(normal.blits, 2);

  // Full level and neutral brightness: no substitution is asked for.
  g_brightType = &bright;
  screen.FadeIn(0.0f, false);
  // A fade-in of zero length completes at the next update, even one of zero seconds.
  screen.UpdateFade(0.0f);
  EXPECT_EQ(screen.GetFadeLevel(), 1.0f);
  // Only the count can show that the source was not asked, since kind and level still hold the
  // earlier request.
  const int calls = g_substitution.calls;
  EXPECT_TRUE(screen.BlitAt(source, 0, 0, &normal));
  EXPECT_EQ(g_substitution.calls, calls);
  EXPECT_EQ(normal.blits, 3);

  // Other blit types are never replaced.
  screen.SetBrightness(2.0f);
  screentest::CopyBlitType other;
  EXPECT_TRUE(screen.BlitAt(source, 0, 0, &other));
  EXPECT_EQ(other.blits, 1);
  EXPECT_EQ(g_substitution.calls, calls);
  // Brightness 2.0 at full fade level gives (2 - 1) x 128 = 128, this time as brightening.
  EXPECT_TRUE(screen.BlitAt(source, 0, 0, &normal));
  EXPECT_EQ(g_substitution.kind, ScreenBlitKind::Brighten565);
  EXPECT_EQ(g_substitution.level, 128);
  EXPECT_EQ(bright.blits, 2);
  // The global would otherwise point at a local object that ends with this test.
  g_brightType = nullptr;
}

TEST_F(ScreenTest, EightBitBrightnessLightensThePaletteOnceAndRebuildsTheTables) {
  CScreenFrame& screen = OpenScreen(640, 480, 8, true);
  // 256 entries of three bytes in the order blue, green, red. Entry 0 is not black here and entry
  // 255 is not white, so the checks below show that the screen forces both.
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 256; ++i) {
    palette[i * 3] = static_cast<uint8_t>(i);            // blue
    palette[i * 3 + 1] = static_cast<uint8_t>(255 - i);  // green
    palette[i * 3 + 2] = 100;                            // red
  }
  screen.ApplyPalette(palette.data());
  const platform::NullScreenRecord& record = GetNullScreenRecord();
  ASSERT_EQ(record.palette.size(), 768u);
  EXPECT_EQ(record.palette[10 * 3], 10);
  EXPECT_EQ(record.palette[10 * 3 + 1], 245);
  EXPECT_EQ(record.palette[0], 0);  // entry 0 black
  EXPECT_EQ(record.palette[1], 0);
  EXPECT_EQ(record.palette[255 * 3 + 1], 255);  // entry 255 white
  EXPECT_EQ(record.palette[255 * 3 + 2], 255);

  const int presents = record.presents;
  // The amount is (1.5 - 1) x 128 = 64, added to each channel: in entry 10 blue goes from 10 to
  // 74, red from 100 to 164, and green from 245 to 309, which is cut.
  screen.SetBrightness(1.5f);  // + 64
  EXPECT_EQ(record.presents, presents + 1);  // the new palette is seen at once
  EXPECT_EQ(record.palette[10 * 3], 74);
  EXPECT_EQ(record.palette[10 * 3 + 1], 255);  // held at 255
  EXPECT_EQ(record.palette[10 * 3 + 2], 164);
  ASSERT_NE(screen.GetPalette(), nullptr);
  EXPECT_EQ(screen.GetPalette()->GetTable()[10 * 3], 74);
  // The conversion table is shared by the program and must follow the brightened palette, or 8-bit
  // pictures converted through it would keep the old colours.
  EXPECT_EQ(PaletteTo565Table[10], PackColor565(164, 255, 74));
  // Each change of brightness starts again from this palette. That is why repeating 1.5 does not
  // add another 64 and a neutral value brings the 10 back.
  EXPECT_EQ(screen.GetCurrentPalette()[10 * 3], 10);  // the unbrightened palette is kept

  screen.SetBrightness(1.5f);  // not added twice
  EXPECT_EQ(record.palette[10 * 3], 74);
  screen.SetBrightness(1.005f);  // within 0.01 of neutral: nothing added
  EXPECT_EQ(record.palette[10 * 3], 10);
  screen.SetBrightness(-3.0f);
  EXPECT_EQ(screen.GetBrightness(), 0.0f);
}

// ---- Fades ----

TEST_F(ScreenTest, FadeOutHoldsBlackThenFadesInByItself) {
  CScreenFrame& screen = OpenScreen(640, 480, 16);
  // The modes seen in this test are 0 while fading in, 1 while fading out and 2 at rest. Rest
  // covers both full picture and black, so the level is needed to tell them apart.
  EXPECT_EQ(screen.GetFadeMode(), 2);
  EXPECT_EQ(screen.GetFadeLevel(), 1.0f);
  EXPECT_EQ(screen.GetHold(), 5.0f);

  screen.FadeOut(1.0f, 2.0f, false);
  EXPECT_EQ(screen.GetFadeMode(), 1);
  screen.UpdateFade(0.25f);
  EXPECT_FLOAT_EQ(screen.GetFadeLevel(), 0.75f);
  EXPECT_FLOAT_EQ(screen.GetFadedBrightness(), 0.75f);
  screen.UpdateFade(0.75f);
  EXPECT_EQ(screen.GetFadeLevel(), 0.0f);
  EXPECT_EQ(screen.GetFadeMode(), 2);

  // Two seconds of 1/60 s updates stay black...
  const float tick = 1.0f / 60.0f;
  // 119 updates make about 1.98 seconds, just short of the hold of 2 seconds.
  for (int i = 0; i < 119; ++i) screen.UpdateFade(tick);
  EXPECT_EQ(screen.GetFadeLevel(), 0.0f);
  EXPECT_EQ(screen.GetFadeMode(), 2);
  // ...then the screen comes back over one second without any call.
  for (int i = 0; i < 3; ++i) screen.UpdateFade(tick);
  // After 122 updates, about 2.03 seconds, the hold is over and the fade-in is running.
  EXPECT_EQ(screen.GetFadeMode(), 0);
  EXPECT_GT(screen.GetFadeLevel(), 0.0f);
  EXPECT_EQ(screen.GetHold(), 5.0f);
  for (int i = 0; i < 30; ++i) screen.UpdateFade(tick);
  // About 32 updates of the fade-in have passed, and 32 / 60 is 0.533. The tolerance covers one
  // update more or less, as rounding decides on which one the hold ends.
  EXPECT_NEAR(screen.GetFadeLevel(), 0.53f, 0.03f);
  for (int i = 0; i < 31; ++i) screen.UpdateFade(tick);
  EXPECT_EQ(screen.GetFadeLevel(), 1.0f);
  EXPECT_EQ(screen.GetFadeMode(), 2);

  // A fade-in can start at any time, and resets the hold.
  screen.FadeOut(1.0f, 0.5f, false);
  screen.UpdateFade(0.5f);
  screen.FadeIn(2.0f, false);
  EXPECT_EQ(screen.GetHold(), 5.0f);
  // The fade-in starts from black and not from the level of 0.5 reached before: one of its two
  // seconds gives 1 / 2 = 0.5.
  screen.UpdateFade(1.0f);
  EXPECT_FLOAT_EQ(screen.GetFadeLevel(), 0.5f);
}

TEST_F(ScreenTest, WaitingFadesRunToTheirEndOnTheTickClock) {
  CScreenFrame& screen = OpenScreen(640, 480, 16);
  screentest::NormalCopy();
  const int presents = GetNullScreenRecord().presents;
  const uint32_t start = platform::GetTickCount();
  screen.FadeOut(0.5f, 5.0f, true);
  EXPECT_EQ(screen.GetFadeMode(), 2);
  EXPECT_EQ(screen.GetFadeLevel(), 0.0f);
  EXPECT_GE(platform::GetTickCount() - start, 500u);
  // The wait may run past its 500 ms by its last step, so the check leaves room instead of asking
  // for an exact time.
  EXPECT_LT(platform::GetTickCount() - start, 600u);
  // The waiting call presents repeatedly on the way, so the fade can be seen and the screen does
  // not just jump to black at the end.
  EXPECT_GT(GetNullScreenRecord().presents, presents + 10);
  screen.FadeIn(0.2f, true);
  EXPECT_EQ(screen.GetFadeLevel(), 1.0f);
  // Impossible durations end at once instead of hanging.
  screen.FadeOut(INFINITY, 5.0f, true);
  EXPECT_EQ(screen.GetFadeLevel(), 0.0f);
  screen.FadeIn(NAN, true);
  EXPECT_EQ(screen.GetFadeLevel(), 1.0f);
}

TEST_F(ScreenTest, PaletteFadesBlendOverTimeAndShowTheFrameInFullScreenOnly) {
  CScreenFrame& screen = OpenScreen(640, 480, 16);
  screentest::CopyBlitType& normal = screentest::NormalCopy();
  CFrame frame;
  screentest::MakeSolid16(frame, 16, 16, 0xF800);
  std::vector<uint8_t> white(768, 200);
  // "Normal" keeps counting from one test to the next, so the blits of this fade are measured from
  // here.
  const int blits = normal.blits;
  const uint32_t start = platform::GetTickCount();
  screen.FadePalette(&frame, nullptr, nullptr, &normal, white.data(), 100, true);
  EXPECT_GE(platform::GetTickCount() - start, 100u);
  EXPECT_EQ(std::vector<uint8_t>(screen.GetCurrentPalette(), screen.GetCurrentPalette() + 768), white);
  EXPECT_GT(normal.blits, blits + 4);
  EXPECT_EQ(Shown16(0, 0), 0xF800);

  // Without a frame and a blit type the fade changes the palette and draws no picture.
  screen.FadePaletteToBlack(nullptr, nullptr, nullptr, nullptr, 50, false);
  EXPECT_EQ(std::vector<uint8_t>(screen.GetCurrentPalette(), screen.GetCurrentPalette() + 768),
            std::vector<uint8_t>(768, 0));

  screen.SetFullScreen(false);
  const uint32_t before = platform::GetTickCount();
  screen.FadePalette(&frame, nullptr, nullptr, &normal, white.data(), 100, true);
  // The fake clock did not move at all, so the call returned without waiting its 100 ms.
  EXPECT_EQ(platform::GetTickCount(), before);  // a window does not fade its palette
}

}  // namespace

// The screen-update frame asks whether its copy target is the screen and at
// what brightness: a new brightness on the screen makes it copy every tile.
TEST_F(ScreenTest, ScreenUpdateFrameCopiesEverythingWhenTheBrightnessChanges) {
  CScreenFrame& screen = OpenScreen(64, 32, 16);
  CDirtyRectFrame pictures;
  pictures.Create(64, 32, 16);
  pictures.SetBufferCount(1);
  auto* pixels = reinterpret_cast<uint16_t*>(pictures.GetPixels());
  for (int i = 0; i < 64 * 32; ++i) pixels[i] = 0x1234;
  screentest::CopyBlitType& normal = screentest::NormalCopy();

  pictures.CopyChangesTo(screen, &normal);  // the screen starts black: all of it
  pictures.CopyChangesTo(screen, &normal);  // what this buffer showed last time
  // The first two copies bring the screen up to date; counting starts only now, so the next copy
  // must add nothing.
  normal.blits = 0;
  pictures.CopyChangesTo(screen, &normal);
  EXPECT_EQ(normal.blits, 0);  // nothing changed, nothing copied
  screen.SetBrightness(0.5f);
  // The pixels are the same as before, so the new brightness is the sole reason to copy. The
  // fixture installs no brightness source, so these blits still go through "Normal" and are
  // counted.
  pictures.CopyChangesTo(screen, &normal);
  EXPECT_GT(normal.blits, 0);
  EXPECT_EQ(pictures.GetBrightnessFactor(0), screen.GetBrightnessFactor());

  // Another frame is not the screen: its copy leaves the remembered factor.
  CFrame other;
  screentest::MakeSolid16(other, 64, 32, 0xFFFF);
  screen.SetBrightness(0.25f);
  pictures.CopyChangesTo(other, &normal);
  // The screen is at 0.25 by now, but the factor kept for buffer 0 is still the 0.5 of the last
  // copy to the screen. Had it been updated here, the next copy to the screen would miss the
  // change.
  EXPECT_EQ(pictures.GetBrightnessFactor(0), 0.5f);
}

// Without a source of its own, the screen draws through the blit layer's
// brightness types: half brightness darkens what "Normal" would copy.
TEST_F(ScreenTest, TheBlitLayersDarkenTypeDrawsOnAHalfBrightScreen) {
  // The fixture has removed the blit source, so the default one must be put back before the screen
  // can use the real darkening types.
  SetScreenBlitTypeSourceToDefault();
  CScreenFrame& screen = OpenScreen(64, 32, 16);
  CFrame picture;
  screentest::MakeSolid16(picture, 8, 8, 0xFFFF);
  screen.BlitAt(picture, 0, 0, &screentest::NormalCopy());
  screen.Flip();
  EXPECT_EQ(Shown16(1, 1), 0xFFFF);
  screen.SetBrightness(0.5f);
  screen.BlitAt(picture, 0, 0, &screentest::NormalCopy());
  screen.Flip();
  // At level 128 red and blue go from 31 to 15 and green from 63 to 31, which packs as 0x7800 +
  // 0x03E0 + 0x000F = 0x7BEF.
  EXPECT_EQ(Shown16(1, 1), 0x7BEF);  // level 128: red and blue less 16, green less 32
}
