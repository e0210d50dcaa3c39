// The scoreboard's advertisement channel: where its pictures come from and
// in which order, how a picture is centred, the rotation and its wipe,
// what is invalidated when, and a channel with one picture or none.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "foundation/files/file_flags.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/images/jpeg_io.h"
#include "graphics/images/tga_file_io.h"
#include "platform/host/process.h"
#include "shell/scoreboard/advertisement_channel.h"
#include "shell/shell_catalogs.h"
#include "tests/shell/shell_engine.h"
#include "tests/support/temp_dir.h"

namespace {

struct Rgb {
  uint8_t red, green, blue;
};

// The colour of a 16-bit pixel, each channel widened to 0..255.
Rgb At(const CFrameInterface& frame, int32_t x, int32_t y) {
  const uint32_t v = frame.GetPixelValue(x, y);
  return {static_cast<uint8_t>(((v >> 11) & 31) * 255 / 31), static_cast<uint8_t>(((v >> 5) & 63) * 255 / 63),
          static_cast<uint8_t>((v & 31) * 255 / 31)};
}
bool IsBlack(const Rgb& c) { return c.red == 0 && c.green == 0 && c.blue == 0; }
// Mostly the one channel: JPEG colours are near, not exact.
bool IsRed(const Rgb& c) { return c.red > 200 && c.green < 60 && c.blue < 60; }
bool IsGreen(const Rgb& c) { return c.green > 200 && c.red < 60 && c.blue < 60; }
bool IsCyan(const Rgb& c) { return c.green > 200 && c.blue > 200 && c.red < 60; }

// A game folder entered as the current folder, with "Frames" over its
// "Data/Resources" and the channel settings beside it.
class AdvertisementChannelTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::SetUpShellEngine();
    SetScreenBitDepth(16);
    SetFrameCompression(false);
    m_SavedFolder = platform::CurrentFolder();
    m_SavedBase = GetBaseFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(m_Game.path()));
  }
  void TearDown() override {
    GetFrameList().Setup(nullptr, "Resources", 0);
    GetFrameList().DeleteAllItems();
    UnmountZipArchives();
    SetBaseFolder(m_SavedBase.GetText());
    platform::SetCurrentFolder(m_SavedFolder);
    SetFrameCompression(true);
  }

  static void Paint(CFrame& image, int32_t width, int32_t height, const Color& colour) {
    image.Create(width, height, 32);
    image.Fill(&colour);
  }
  // A JPEG file on disk, relative to the game folder.
  void Jpeg(const std::string& name, int32_t width, int32_t height, const Color& colour) {
    CFrame image;
    Paint(image, width, height, colour);
    ASSERT_TRUE(SaveFrameAsJPEGFile(image, (m_Game / name).c_str(), 95,
                                    FILE_DISK_ONLY | FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS, true));
  }
  // A picture of the frame catalog ("Data/Resources/<name>.tga").
  void Frame(const std::string& name, int32_t width, int32_t height, const Color& colour) {
    CFrame image;
    Paint(image, width, height, colour);
    const std::string path = m_Game / ("Data/Resources/" + name + ".tga");
    ASSERT_TRUE(WriteTGAFile(image, path.c_str(), FILE_DISK_ONLY | FILE_CREATE_FOLDERS));
  }
  void Settings(const std::string& lines) { m_Game.WriteFile("Date2.dat", "[Channel]\r\n" + lines); }
  void Mount() {
    MountZipArchives("Data");
    GetFrameList().Setup("Frames", "Resources", 0);
  }
  std::unique_ptr<CAdvertisementChannel> Make(SIntPoint at = {649, 16}) {
    return std::make_unique<CAdvertisementChannel>(at, 16, [this](const Rect& r) { m_Invalidated.push_back(r); });
  }

  testsupport::TempDir m_Game;
  std::vector<Rect> m_Invalidated;
  std::string m_SavedFolder;
  CString m_SavedBase;
};

constexpr Color kRed = Color::Constant(255, 0, 0, 255);
constexpr Color kGreen = Color::Constant(0, 255, 0, 255);
constexpr Color kBlue = Color::Constant(0, 0, 255, 255);
constexpr Color kCyan = Color::Constant(0, 255, 255, 255);
constexpr Color kWhite = Color::Constant(255, 255, 255, 255);

TEST_F(AdvertisementChannelTest, PicturesComeFromTheGameFolderTheSettingsAndTheCatalogInThatOrder) {
  Jpeg("ChannelB.jpg", 100, 100, kRed);
  Jpeg("Extra One.jpg", 50, 50, kGreen);
  Jpeg("Extra Three.jpg", 50, 50, kBlue);
  // Key 2 is empty: the list of extra files ends there.
  Settings(
      "Additional Advertisement 1=Extra One.jpg\r\nAdditional Advertisement 2=\r\n"
      "Additional Advertisement 3=Extra Three.jpg\r\nName Of Advertisement To Skip 3=big advertisement\r\n");
  Frame("Ads/BIG Advertisement", 144, 146, kWhite);  // skipped by its file name, in other letters
  Frame("Other Advertisement", 144, 146, kCyan);
  Frame("Logo", 144, 146, kWhite);  // no "Advertisement" in its name
  Mount();

  auto channel = Make();
  ASSERT_EQ(channel->GetPictureCount(), 3u);
  const CFrame& first = *channel->GetPicture(0);
  EXPECT_EQ(first.GetWidth(), 144);
  EXPECT_EQ(first.GetHeight(), 146);
  EXPECT_EQ(first.GetBitDepth(), 16);
  // 100 x 100 lands at (22, 23); the rest stays black.
  EXPECT_TRUE(IsRed(At(first, 22, 23)));
  EXPECT_TRUE(IsRed(At(first, 121, 122)));
  for (auto [x, y] : {std::pair{21, 23}, {22, 22}, {122, 122}, {121, 123}, {0, 0}, {143, 145}})
    EXPECT_TRUE(IsBlack(At(first, x, y))) << x << "," << y;
  // 50 x 50 at (47, 48).
  EXPECT_TRUE(IsGreen(At(*channel->GetPicture(1), 47, 48)));
  EXPECT_TRUE(IsBlack(At(*channel->GetPicture(1), 46, 48)));
  EXPECT_TRUE(IsCyan(At(*channel->GetPicture(2), 0, 0)));
  EXPECT_EQ(channel->GetCurrent(), 0u);
  EXPECT_EQ(channel->GetRotation(), 0u);

  // The JPEG files come from the game folder on disk only: one in the data
  // folder is not seen.
  std::rename((m_Game / "ChannelB.jpg").c_str(), (m_Game / "Data/ChannelB.jpg").c_str());
  channel->Load();
  EXPECT_EQ(channel->GetPictureCount(), 2u);
  EXPECT_TRUE(IsGreen(At(*channel->GetPicture(0), 47, 48)));
}

TEST_F(AdvertisementChannelTest, ALargerImageIsCutAndAnOffsetImageStillCentres) {
  Mount();
  auto channel = Make();
  CFrame wide;
  Paint(wide, 200, 20, kGreen);
  std::unique_ptr<CFrame> picture = channel->MakePicture(wide);
  // x = (144 - 200) / 2 = -28: the image's middle 144 columns, rows 63..82.
  EXPECT_TRUE(IsGreen(At(*picture, 0, 63)));
  EXPECT_TRUE(IsGreen(At(*picture, 143, 82)));
  EXPECT_TRUE(IsBlack(At(*picture, 0, 62)));
  EXPECT_TRUE(IsBlack(At(*picture, 0, 83)));

  CFrame shifted;
  Paint(shifted, 10, 10, kRed);
  shifted.SetOffset(-5, -5);  // a hot spot in its middle
  picture = channel->MakePicture(shifted);
  EXPECT_TRUE(IsRed(At(*picture, 67, 68)));
  EXPECT_TRUE(IsBlack(At(*picture, 66, 68)));
  EXPECT_TRUE(IsRed(At(*picture, 76, 77)));
  EXPECT_TRUE(IsBlack(At(*picture, 77, 77)));
}

TEST_F(AdvertisementChannelTest, TheRotationMovesOnEveryTenSecondsAndOnShowNext) {
  for (const char* name : {"A Advertisement", "B Advertisement", "C Advertisement"}) Frame(name, 144, 146, kWhite);
  Mount();
  auto channel = Make({10, 20});
  ASSERT_EQ(channel->GetPictureCount(), 3u);
  const Rect area{10, 20, 154, 166};
  EXPECT_EQ(channel->GetRect(), area);

  struct Step {
    uint32_t current, previous;
  } steps[] = {{1, 0}, {2, 1}, {0, 2}, {1, 0}};
  for (const Step& s : steps) {
    for (int i = 0; i < 9; ++i) channel->Update(1.0f);
    m_Invalidated.clear();
    const uint32_t before = channel->GetCurrent();
    channel->Update(1.0f);
    EXPECT_EQ(channel->GetCurrent(), s.current) << "from " << before;
    EXPECT_EQ(channel->GetPrevious(), s.previous);
    EXPECT_EQ(channel->GetRotation(), s.current);
    ASSERT_FALSE(m_Invalidated.empty());
    EXPECT_EQ(m_Invalidated.front(), area);
  }

  // Skipping: the next picture at once, a full ten seconds for it.
  channel->Update(4.0f);
  m_Invalidated.clear();
  channel->ShowNext();
  EXPECT_EQ(channel->GetCurrent(), 2u);
  EXPECT_EQ(channel->GetPrevious(), 1u);
  EXPECT_EQ(channel->GetTransition(), 1.0f);
  EXPECT_EQ(channel->GetCountdown(), 10.0f);
  EXPECT_EQ(m_Invalidated.size(), 1u);
}

TEST_F(AdvertisementChannelTest, TheWipeInvalidatesOnlyWhenItVisiblyChangesAndOnceAtItsEnd) {
  for (const char* name : {"A Advertisement", "B Advertisement"}) Frame(name, 144, 146, kWhite);
  Mount();
  auto channel = Make();
  constexpr float kStep = 0.001f;
  // Before the change: nothing.
  channel->Update(9.99f);
  EXPECT_TRUE(m_Invalidated.empty());
  // The change, then 1.5 s of wipe in steps of a millisecond.
  int updates = 0;
  while (channel->GetCurrent() == 0 && updates < 100) {
    channel->Update(kStep);
    ++updates;
  }
  ASSERT_EQ(channel->GetCurrent(), 1u);
  size_t beforeLast = 0;
  for (int i = 0; i < 2000 && channel->GetTransition() > 0.0f; ++i) {
    beforeLast = m_Invalidated.size();
    channel->Update(kStep);
  }
  EXPECT_EQ(channel->GetTransition(), 0.0f);
  // 255 darkness levels and 24 strip levels over about 1500 updates: an
  // invalidation for each visible change, not for every update.
  EXPECT_GE(m_Invalidated.size(), 255u);
  EXPECT_LE(m_Invalidated.size(), 1u + 255u + 24u + 1u);
  EXPECT_EQ(beforeLast + 1, m_Invalidated.size()) << "the update that ends the wipe invalidates";
  const size_t atEnd = m_Invalidated.size();
  channel->Update(5.0f);
  EXPECT_EQ(m_Invalidated.size(), atEnd) << "an idle channel invalidates nothing";
}

TEST_F(AdvertisementChannelTest, AtAThirdOfTheWipeTheFirstStripsTurnAndTheLastStillShowTheOldPicture) {
  EXPECT_NEAR(CAdvertisementChannel::OldShare(1.0f / 3.0f, 0), 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(CAdvertisementChannel::OldShare(1.0f / 3.0f, 3), 5.0f / 6.0f, 1e-6f);
  EXPECT_EQ(CAdvertisementChannel::OldShare(1.0f / 3.0f, 4), 1.0f);
  EXPECT_EQ(CAdvertisementChannel::OldShare(1.0f / 3.0f, 5), 1.0f);
  EXPECT_EQ(CAdvertisementChannel::OldShare(11.0f / 12.0f, 5), 0.0f);

  Frame("A Advertisement", 144, 146, kRed);
  Frame("B Advertisement", 144, 146, kGreen);
  Mount();
  const SIntPoint at{20, 10};
  auto channel = Make(at);
  channel->ShowNext();
  channel->Update(0.5f);
  CFrame screen;
  screen.Create(200, 170, 16);
  screen.FillBytes(0);
  channel->Draw(screen);
  const int32_t y = at.y + 50;
  // Strip 0: 8 columns of the old picture darkened by two thirds, then 16
  // of the new darkened by a third.
  const Rgb oldPart = At(screen, at.x + 3, y);
  EXPECT_GT(oldPart.red, 60);
  EXPECT_LT(oldPart.red, 110);
  EXPECT_EQ(oldPart.green, 0);
  const Rgb newPart = At(screen, at.x + 12, y);
  EXPECT_GT(newPart.green, 150);
  EXPECT_LT(newPart.green, 190);
  EXPECT_EQ(newPart.red, 0);
  EXPECT_EQ(At(screen, at.x + 7, y).green, 0);
  EXPECT_EQ(At(screen, at.x + 8, y).red, 0);
  // Strips 4 and 5: the old picture, untouched.
  for (int32_t x = 96; x < 144; x += 6) EXPECT_EQ(screen.GetPixelValue(at.x + x, y), 0xF800u) << x;
  // Nothing outside the area.
  EXPECT_EQ(screen.GetPixelValue(at.x - 1, y), 0u);
  EXPECT_EQ(screen.GetPixelValue(at.x + 144, y), 0u);

  // Done: the new picture alone.
  channel->Update(1.5f);
  channel->Draw(screen);
  EXPECT_EQ(screen.GetPixelValue(at.x, y), 0x07E0u);
  EXPECT_EQ(screen.GetPixelValue(at.x + 143, y), 0x07E0u);
}

TEST_F(AdvertisementChannelTest, OnePictureWipesToItself) {
  Frame("Only Advertisement", 144, 146, kRed);
  Mount();
  auto channel = Make({0, 0});
  channel->Update(9.0f);
  EXPECT_TRUE(m_Invalidated.empty());
  // The change, and a third of the wipe (p = 2/3).
  channel->Update(1.0f);
  EXPECT_EQ(channel->GetCurrent(), 0u);
  EXPECT_EQ(channel->GetPrevious(), 0u);
  EXPECT_NEAR(channel->GetTransition(), 1.0f / 3.0f, 1e-5f);
  EXPECT_FALSE(m_Invalidated.empty());
  CFrame screen;
  screen.Create(144, 146, 16);
  screen.FillBytes(0);
  channel->Draw(screen);
  EXPECT_EQ(screen.GetPixelValue(2, 50), 0xF800u) << "the first strip has turned to the picture";
  // The last strip half turned: both halves the picture darkened by half.
  for (int32_t x : {126, 140}) {
    const Rgb half = At(screen, x, 50);
    EXPECT_GT(half.red, 110) << x;
    EXPECT_LT(half.red, 145) << x;
    EXPECT_EQ(half.green, 0) << x;
  }
}

TEST_F(AdvertisementChannelTest, NoPictureIsSafe) {
  Frame("Logo", 144, 146, kRed);
  Mount();
  auto channel = Make({0, 0});
  ASSERT_EQ(channel->GetPictureCount(), 0u);
  // The indexes stay 0, nothing is invalidated or drawn.
  for (int i = 0; i < 40; ++i) channel->Update(1.0f);
  channel->ShowNext();
  EXPECT_EQ(channel->GetCurrent(), 0u);
  EXPECT_EQ(channel->GetPrevious(), 0u);
  EXPECT_EQ(channel->GetRotation(), 0u);
  EXPECT_TRUE(m_Invalidated.empty());
  CFrame screen;
  screen.Create(144, 146, 16);
  const Color grey(90, 90, 90, 255);
  screen.Fill(&grey);
  const uint32_t before = screen.GetPixelValue(70, 70);
  channel->Draw(screen);
  EXPECT_EQ(screen.GetPixelValue(70, 70), before);
}

}  // namespace
