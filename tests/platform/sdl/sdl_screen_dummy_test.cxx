// The real SDL screen path on SDL's dummy video driver (no accelerated
// renderer: the window surface road): a picture presented in each screen
// format is read back from the window, which pins how each format's bytes
// reach the display (24-bit pixels are bytes blue, green, red; 32-bit ones
// blue, green, red, alpha; 8-bit ones go through the palette), and a run of
// presents that change a few pixels each shows every picture whole, though
// only the changed tiles travel.
//
// In the SDL back-end's program (not the platform suite, which runs on the
// null back-end).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Two pixels per picture: (0, 0) in the first colour, (kWidth - 1, kHeight - 1)
// in the second; the rest zero bytes.
struct Case {
  platform::ScreenFormat format;
  std::vector<uint8_t> first, second;  // the pixel bytes in memory
  uint32_t firstShown, secondShown;    // 0xAARRGGBB read back (alpha ignored)
};

TEST(SdlDummyScreen, EachFormatShowsItsBytesAsTheRightColours) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_STREQ(platform::BackendName(), "sdl");
  ASSERT_TRUE(platform::Startup());
  ASSERT_TRUE(platform::CreateGameWindow("screen test"));

  const Case cases[] = {
      {platform::ScreenFormat::Rgb565, {0x00, 0xF8}, {0x1F, 0x00}, 0xFF0000, 0x0000FF},
      {platform::ScreenFormat::Rgb555, {0x00, 0x7C}, {0xE0, 0x03}, 0xFF0000, 0x00FF00},
      {platform::ScreenFormat::Bgr24, {0xFF, 0x00, 0x00}, {0x00, 0x80, 0xFF}, 0x0000FF, 0xFF8000},
      {platform::ScreenFormat::Bgra32, {0x10, 0x20, 0x30, 0x00}, {0xFF, 0x00, 0x00, 0x7F}, 0x302010, 0x0000FF},
      {platform::ScreenFormat::Indexed8, {1}, {2}, 0x102030, 0xA0B0C0},
  };
  std::vector<uint8_t> palette(768, 0);
  palette[3] = 0x30, palette[4] = 0x20, palette[5] = 0x10;  // entry 1: blue, green, red
  palette[6] = 0xC0, palette[7] = 0xB0, palette[8] = 0xA0;  // entry 2
  platform::SetScreenPalette(palette.data());

  for (const Case& c : cases) {
    ASSERT_TRUE(platform::OpenScreen(kWidth, kHeight, c.format, false)) << static_cast<int>(c.format);
    const int bytes = platform::BytesPerScreenPixel(c.format);
    std::vector<uint8_t> picture(static_cast<size_t>(kWidth) * kHeight * bytes, 0);
    std::copy(c.first.begin(), c.first.end(), picture.begin());
    std::copy(c.second.begin(), c.second.end(), picture.end() - bytes);
    ASSERT_TRUE(platform::PresentScreen(picture.data(), kWidth * bytes));
    int width = 0, height = 0;
    std::vector<uint32_t> shown = platform::ReadBackScreen(width, height);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    EXPECT_EQ(shown.front() & 0xFFFFFF, c.firstShown) << static_cast<int>(c.format);
    EXPECT_EQ(shown.back() & 0xFFFFFF, c.secondShown) << static_cast<int>(c.format);
    EXPECT_EQ(shown[1] & 0xFFFFFF, 0u);  // zero bytes: black (palette entry 0 is black too)
  }
  platform::CloseScreen();
  EXPECT_FALSE(platform::IsScreenOpen());
  EXPECT_FALSE(platform::PresentScreen(std::vector<uint8_t>(16).data(), 4));
  platform::DestroyGameWindow();
}

}  // namespace

namespace {

TEST(SdlDummyScreen, PresentsThatChangeAFewPixelsShowEachPictureWhole) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_TRUE(platform::Startup());
  ASSERT_TRUE(platform::CreateGameWindow("screen test"));
  // Not a whole number of tiles either way: the last column and row of
  // tiles are partial.
  constexpr int kW = 70, kH = 50;
  ASSERT_TRUE(platform::OpenScreen(kW, kH, platform::ScreenFormat::Bgra32, false));
  std::mt19937 random(7);
  std::vector<uint32_t> picture(static_cast<size_t>(kW) * kH);
  for (uint32_t& pixel : picture) pixel = random() & 0xFFFFFF;

  // Each step changes the listed pixels (x, y) before the present; an empty
  // step presents the same picture again.
  const std::vector<std::vector<std::pair<int, int>>> steps = {
      {}, {{0, 0}}, {}, {{69, 49}, {33, 0}}, {{31, 31}, {32, 32}, {64, 49}}, {{5, 40}}, {}};
  for (size_t step = 0; step < steps.size(); ++step) {
    for (auto [x, y] : steps[step]) picture[static_cast<size_t>(y) * kW + x] ^= 0x808080;
    ASSERT_TRUE(platform::PresentScreen(reinterpret_cast<const uint8_t*>(picture.data()), kW * 4));
    int width = 0, height = 0;
    std::vector<uint32_t> shown = platform::ReadBackScreen(width, height);
    ASSERT_EQ(width, kW);
    ASSERT_EQ(height, kH);
    int wrong = 0;
    for (size_t i = 0; i < picture.size(); ++i) wrong += (shown[i] & 0xFFFFFF) != picture[i];
    EXPECT_EQ(wrong, 0) << "step " << step;
  }
  platform::CloseScreen();
  platform::DestroyGameWindow();
}

// A 16-bit channel of `bits` bits widened to 8, its top bits repeated below.
uint32_t Widened(uint32_t value, int bits) { return (value << (8 - bits)) | (value >> (2 * bits - 8)); }

// Full screen on a display of another shape: the picture is scaled to fit by
// nearest pixel, centred between black bars. Every 16-bit value appears, so
// each channel's widening is checked whole, and presents that change a few
// pixels (some on a picture row the scale shows twice, some either side of
// the middle band, where the two threads' halves meet) keep every surface
// pixel the picture pixel under its centre.
TEST(SdlDummyScreen, AScaledSixteenBitPictureShowsEveryPixelUnderItsCentre) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_TRUE(platform::Startup());
  ASSERT_TRUE(platform::CreateGameWindow("screen test"));
  constexpr int kW = 300, kH = 220;  // 66,000 pixels: every 16-bit value
  for (const bool is565 : {true, false}) {
    ASSERT_TRUE(platform::OpenScreen(kW, kH, is565 ? platform::ScreenFormat::Rgb565 : platform::ScreenFormat::Rgb555, true));
    std::vector<uint16_t> picture(static_cast<size_t>(kW) * kH);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i * 40503u);  // odd: every value once
    auto expected = [&](uint16_t p) {
      const uint32_t r = is565 ? p >> 11 : (p >> 10) & 0x1F, g = is565 ? (p >> 5) & 0x3F : (p >> 5) & 0x1F, b = p & 0x1F;
      return Widened(r, 5) << 16 | Widened(g, is565 ? 6 : 5) << 8 | Widened(b, 5);
    };
    const std::vector<std::vector<std::pair<int, int>>> steps = {{}, {{0, 0}}, {{299, 219}, {150, 3}, {151, 4}, {7, 127}, {8, 128}}, {}};
    for (size_t step = 0; step < steps.size(); ++step) {
      for (auto [x, y] : steps[step]) picture[static_cast<size_t>(y) * kW + x] ^= 0x5AA5;
      ASSERT_TRUE(platform::PresentScreen(reinterpret_cast<const uint8_t*>(picture.data()), kW * 2));
      int width = 0, height = 0;
      const std::vector<uint32_t> shown = platform::ReadBackScreen(width, height);
      ASSERT_GT(width, 0);
      ASSERT_TRUE(width != kW || height != kH) << "the display has the picture's size: nothing is scaled";
      const double scale = std::min(static_cast<double>(width) / kW, static_cast<double>(height) / kH);
      const int w = static_cast<int>(kW * scale), h = static_cast<int>(kH * scale);
      const int left = (width - w) / 2, top = (height - h) / 2;
      int wrong = 0, firstWrong = -1;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          uint32_t want = 0;  // the bars
          if (x >= left && x < left + w && y >= top && y < top + h) {
            const int px = static_cast<int>((2 * int64_t{x - left} + 1) * kW / (2 * int64_t{w}));
            const int py = static_cast<int>((2 * int64_t{y - top} + 1) * kH / (2 * int64_t{h}));
            want = expected(picture[static_cast<size_t>(py) * kW + px]);
          }
          if ((shown[static_cast<size_t>(y) * width + x] & 0xFFFFFF) != want && wrong++ == 0) firstWrong = y * width + x;
        }
      EXPECT_EQ(wrong, 0) << (is565 ? "565" : "555") << " step " << step << ", first at (" << firstWrong % width << ", "
                          << firstWrong / std::max(width, 1) << ")";
    }
  }
  platform::CloseScreen();
  platform::DestroyGameWindow();
}

// The device nodes that send the screen to try a renderer, in a made-up
// device folder: a machine with none takes the window surface road at once.
TEST(SdlDummyScreen, OnlyAGraphicsDeviceNodeMakesARendererWorthTrying) {
  namespace fs = std::filesystem;
  struct NodeCase {
    std::vector<std::string> files;  // made in the folder; a name ending in "/" is a folder
    bool device;
  };
  const NodeCase cases[] = {
      {{}, false},
      {{"null", "tty0", "snd/", "input/event0"}, false},
      {{"dri/"}, false},  // an empty "dri": no driver made a node
      {{"dri/card0"}, true},
      {{"dri/renderD128"}, true},
      {{"nvidiactl"}, true},
      {{"nvidia0"}, true},
      {{"dxg"}, true},
  };
  const fs::path root = fs::temp_directory_path() / ("sdl-devices-" + std::to_string(getpid()));
  for (const NodeCase& c : cases) {
    fs::remove_all(root);
    fs::create_directories(root);
    std::string listed;
    for (const std::string& file : c.files) {
      listed += file + " ";
      if (file.back() == '/') {
        fs::create_directories(root / file);
      } else {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "";
      }
    }
    EXPECT_EQ(platform::MayHaveGraphicsDevice(root.c_str()), c.device) << "[" << listed << "]";
  }
  fs::remove_all(root);
  EXPECT_FALSE(platform::MayHaveGraphicsDevice(root.c_str()));  // no such folder
}

}  // namespace
