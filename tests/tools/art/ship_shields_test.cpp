// The player ship from the assembled art, drawn by its own behaviour with
// each of the five shield sizes (the last one with the catch field on),
// shield arcs included, onto an 800 x 100 16-bit frame and compared with
// tests/tools/art/golden/ship_shields.rle (run-length 5-6-5 pixels:
// "PFRLE1", width, height, then count and value pairs, little-endian).
//
// After a deliberate change of the art or of the ship's drawing, run this
// test with CASKWEL_UPDATE_GOLDEN=1 in the environment: it rewrites the file
// in the source tree (and passes); review the picture (every run leaves it
// as ship_shields.ppm in the test's working folder) and commit it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/system/random.h"
#include "game/controls/player_controller.h"
#include "game/game_classes.h"
#include "game/ship/lightning.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/layered_sprite.h"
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

constexpr int32_t kWidth = 800, kHeight = 100;

const char* const kSequences[] = {
    "-Default Player Ship", "-RS Small Shield",          "-RS Small Shield 2",        "-RS Normal Shield",
    "-RS Long Shield",      "-RS Biggest Shield",        "Player Parts/-Thrust Left", "Player Parts/-Thrust Right",
    "-RS Small Guns",       "-RS Small Guns Recoil Left"};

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

class ShipShields : public testing::Test {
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

TEST_F(ShipShields, EachShieldSizeMatchesTheGoldenPicture) {
  if (HasFatalFailure()) return;
  const int32_t art = GetSequenceList().FindIndex(CString("Default Player Ship"));
  ASSERT_GE(art, 0);
  CFrame frame;
  frame.Create(kWidth, kHeight, 16);
  Color backdrop(16, 24, 48, 255);
  frame.Fill(&backdrop);

  // A controller makes the ship show its size (a ship without one only
  // sways); it reads no device here.
  CPlayerController controller(false, 0, -1, kGameButtonCount);
  RandomGeneratorA = CRandom(2718);
  GetLightningGenerator() = CRandom(2718);
  for (int32_t step = 0; step <= CShipAI::kMaxSizeStep; ++step) {
    CLayeredSprite ship;
    auto* ai = new CShipAI(&ship, &controller, art);
    ai->Reset(&ship, false);
    while (ai->GetSizeStep() > step) ai->ShrinkShield();
    while (ai->GetSizeStep() < step) ai->ExpandShield();
    if (step == CShipAI::kMaxSizeStep) ai->EnableCatch();
    ship.Move();
    ship.SetPosition({80.0f + 160.0f * static_cast<float>(step), 60.0f});
    ASSERT_NE(ship.GetLayer(CShipAI::kShieldLayer)->cursor.GetFrame(), nullptr) << step;
    ship.Draw(frame);
  }

  const std::vector<uint16_t> pixels = Pixels(frame);
  const std::string picture = Ppm(pixels);
  platform::ReplaceFileContents(m_SavedFolder + "/ship_shields.ppm", picture.data(), picture.size());
  const std::string golden = std::string(CASKWEL_SOURCE_DIR) + "/tests/tools/art/golden/ship_shields.rle";
  const std::string drawn = Rle(pixels);
  const char* update = std::getenv("CASKWEL_UPDATE_GOLDEN");
  if (update && *update && std::string(update) != "0") {
    ASSERT_TRUE(platform::ReplaceFileContents(golden, drawn.data(), drawn.size())) << golden;
    GTEST_SKIP() << "golden picture rewritten: " << golden;
  }
  const std::string want = ReadWhole(golden);
  ASSERT_FALSE(want.empty()) << golden << ": missing (CASKWEL_UPDATE_GOLDEN=1 writes it)";
  if (want != drawn) {
    // The first differing pixel, for the report.
    std::vector<uint16_t> expected;
    const char* p = want.data() + 14;
    for (; p + 4 <= want.data() + want.size(); p += 4) {
      uint16_t pair[2];
      std::memcpy(pair, p, sizeof(pair));
      expected.insert(expected.end(), pair[0], pair[1]);
    }
    size_t first = 0;
    while (first < pixels.size() && first < expected.size() && pixels[first] == expected[first]) ++first;
    ADD_FAILURE() << "differs from " << golden << " at pixel (" << first % kWidth << ", " << first / kWidth << ")";
  }
}

}  // namespace
