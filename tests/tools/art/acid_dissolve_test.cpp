// A brick of the assembled art eaten by the acid's dissolve art: the "Blue"
// brick drawn through the dissolve at three times (0.05, 0.15 and 0.3 s after
// the hit, struck right of and above its middle) onto a 240 x 60 16-bit
// frame, compared with tests/tools/art/golden/acid_dissolve.rle (run-length
// 5-6-5 pixels: "PFRLE1", width, height, then count and value pairs,
// little-endian).
//
// After a deliberate change of the art or of the dissolve's drawing, run
// this test with CASKWEL_UPDATE_GOLDEN=1 in the environment: it rewrites the
// file in the source tree (and passes); review the picture (every run
// leaves it as acid_dissolve.ppm in the test's working folder) and commit
// it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "blit/dissolve/dissolve_blit_type.h"
#include "foundation/archives/archive_tree.h"
#include "game/game_classes.h"
#include "graphics/colour/color.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/sequences/sequence.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_registry.h"
#include "platform/fs.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int32_t kWidth = 240, kHeight = 60;

const char* const kSequences[] = {"Bricks/-Blue", "Balls/-Acid Dissolve Mask", "Balls/-Acid Dissolve Overlay"};

std::string ReadWhole(const std::string& path) {
  platform::File f = platform::OpenFile(path, platform::OpenMode::Read);
  if (!f.IsOpen()) return {};
  std::string bytes(static_cast<size_t>(f.Size()), '\0');
  bytes.resize(f.Read(bytes.data(), bytes.size()));
  return bytes;
}

std::vector<uint16_t> Pixels(CFrame& frame) {
  std::vector<uint16_t> out;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) out.push_back(static_cast<uint16_t>(frame.GetPixelValue(x, y)));
  return out;
}

std::string Rle(const std::vector<uint16_t>& pixels) {
  std::string out = "PFRLE1";
  const int32_t size[2] = {kWidth, kHeight};
  out.append(reinterpret_cast<const char*>(size), sizeof(size));
  for (size_t i = 0; i < pixels.size();) {
    uint16_t run = 1;
    while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 0xFFFF) ++run;
    const uint16_t pair[2] = {run, pixels[i]};
    out.append(reinterpret_cast<const char*>(pair), sizeof(pair));
    i += run;
  }
  return out;
}

std::string Ppm(const std::vector<uint16_t>& pixels) {
  std::string out = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  for (uint16_t p : pixels) {
    const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    out.append(
        {static_cast<char>(r << 3 | r >> 2), static_cast<char>(g << 2 | g >> 4), static_cast<char>(b << 3 | b >> 2)});
  }
  return out;
}

class AcidDissolveArt : public testing::Test {
 protected:
  void SetUp() override {
    const std::string data = std::string(CASKWEL_GAME_FOLDER) + "/Data/Resources/";
    for (const char* folder : kSequences) {
      const std::vector<platform::FolderEntry> files = platform::FindFiles(data + folder + "/*");
      ASSERT_FALSE(files.empty()) << data << folder << ": no files (build the target game-folder)";
      for (const platform::FolderEntry& file : files) {
        if (file.info.is_folder) continue;
        const std::string bytes = ReadWhole(data + folder + "/" + file.name);
        ASSERT_FALSE(bytes.empty()) << folder << "/" << file.name;
        m_Game.WriteFile(std::string("Data/Resources/") + folder + "/" + file.name, bytes);
      }
    }
    m_SavedFolder = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(m_Game.path()));
    RegisterObjectsClasses();
    RegisterGraphicsClasses();
    RegisterGameClasses();
    CClassRegistry::GetInstance().Sort();
    SetUpBlitTypes();
    MountZipArchives("Data");
    InitColorTables("Palettes", "GamePalette");
    SetScreenBitDepth(16);
    SetFrameCacheMode(16, false);
    GetSequenceList().Setup("Sequences", "Resources", 0);
    CVirtualArrayRegistry::GetInstance().EnumerateAll();
  }
  void TearDown() override {
    UnmountZipArchives();
    if (!m_SavedFolder.empty()) platform::SetCurrentFolder(m_SavedFolder);
  }

  testsupport::TempDir m_Game;
  std::string m_SavedFolder;
};

TEST_F(AcidDissolveArt, TheBlueBrickDissolvesAsTheGoldenPictureShows) {
  if (HasFatalFailure()) return;
  const int32_t brick = GetSequenceList().FindIndex(CString("Blue"));
  const int32_t mask = GetSequenceList().FindIndex(CString("Acid Dissolve Mask"));
  const int32_t overlay = GetSequenceList().FindIndex(CString("Acid Dissolve Overlay"));
  ASSERT_GE(brick, 0);
  ASSERT_GE(mask, 0);
  ASSERT_GE(overlay, 0);
  CFrame* image = GetSequenceList().GetItem(static_cast<uint32_t>(brick))->GetFrame(0);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->GetFormatFlags() & kFrameKindMask, kFrameKindRle16) << "the game's 16-bit run-length bricks";

  CFrame frame;
  frame.Create(kWidth, kHeight, 16);
  Color backdrop(16, 24, 48, 255);
  frame.Fill(&backdrop);
  const float times[] = {0.05f, 0.15f, 0.3f};
  for (int32_t i = 0; i < 3; ++i) {
    DissolveBlitType dissolve(mask, overlay, 9, -4);
    dissolve.Advance(times[i]);
    EXPECT_FALSE(dissolve.UpdateDone()) << times[i];
    frame.BlitAt(*image, 40 + 80 * i, 30, &dissolve);
  }

  const std::vector<uint16_t> pixels = Pixels(frame);
  const std::string picture = Ppm(pixels);
  platform::ReplaceFileContents(m_SavedFolder + "/acid_dissolve.ppm", picture.data(), picture.size());
  const std::string golden = std::string(CASKWEL_SOURCE_DIR) + "/tests/tools/art/golden/acid_dissolve.rle";
  const std::string drawn = Rle(pixels);
  const char* update = std::getenv("CASKWEL_UPDATE_GOLDEN");
  if (update && *update && std::string(update) != "0") {
    ASSERT_TRUE(platform::ReplaceFileContents(golden, drawn.data(), drawn.size())) << golden;
    GTEST_SKIP() << "golden picture rewritten: " << golden;
  }
  const std::string want = ReadWhole(golden);
  ASSERT_FALSE(want.empty()) << golden << ": missing (CASKWEL_UPDATE_GOLDEN=1 writes it)";
  EXPECT_TRUE(want == drawn) << "differs from " << golden << " (see acid_dissolve.ppm)";
}

}  // namespace
