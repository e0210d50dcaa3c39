// What the tests that draw the assembled art share: a game folder of the
// test's own holding copies of the built sequence folders it needs, the
// catalogs set up over it for a 16-bit screen, and the comparison of a drawn
// 16-bit frame with a golden picture stored as run-length 5-6-5 pixels
// (the run form of tests/support/stored_picture.h).
//
// CASKWEL_UPDATE_GOLDEN=1 in the environment rewrites the golden file in the
// source tree instead of comparing (the test is then skipped); every run
// leaves the drawing as a PPM picture in the test's working folder, for
// review.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "foundation/archives/archive_tree.h"
#include "game/game_classes.h"
#include "graphics/colour/color.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_registry.h"
#include "platform/filesystem/fs.h"
#include "tests/support/game_folder.h"
#include "tests/support/stored_picture.h"

namespace realart {

inline std::string ReadWhole(const std::string& path) {
  platform::File f = platform::OpenFile(path, platform::OpenMode::Read);
  if (!f.IsOpen()) return {};
  std::string bytes(static_cast<size_t>(f.Size()), '\0');
  bytes.resize(f.Read(bytes.data(), bytes.size()));
  return bytes;
}

class RealArtTest : public testing::Test {
 protected:
  // Copies the built sequence folders (relative to "Data/Resources/") into
  // the test's game folder (the current folder) and sets up the classes,
  // blit types, colour tables and the "Sequences" catalog.
  void SetUpArt(const std::vector<const char*>& folders) {
    const std::string data = std::string(CASKWEL_GAME_FOLDER) + "/Data/Resources/";
    for (const char* folder : folders) {
      const std::vector<platform::FolderEntry> files = platform::FindFiles(data + folder + "/*");
      ASSERT_FALSE(files.empty()) << data << folder << ": no files (build the target game-folder)";
      for (const platform::FolderEntry& file : files) {
        if (file.info.is_folder) continue;
        const std::string bytes = ReadWhole(data + folder + "/" + file.name);
        ASSERT_FALSE(bytes.empty()) << folder << "/" << file.name;
        m_Game.WriteFile(std::string("Data/Resources/") + folder + "/" + file.name, bytes);
      }
    }
    RegisterObjectsClasses();
    RegisterGraphicsClasses();
    RegisterGameClasses();
    CClassRegistry::GetInstance().Sort();
    SetUpBlitTypes();
    m_Game.Mount();
    InitColorTables("Palettes", "GamePalette");
    SetScreenBitDepth(16);
    SetFrameCacheMode(16, false);
    GetSequenceList().Setup("Sequences", "Resources", 0);
    CVirtualArrayRegistry::GetInstance().EnumerateAll();
  }
  // Compares the whole 16-bit frame with tests/tools/art/golden/<name>.rle
  // (or rewrites it, see the top) and leaves <name>.ppm in the working
  // folder; a difference names its first pixel.
  void ExpectGolden(CFrame& frame, const std::string& name) {
    const int32_t width = frame.GetWidth(), height = frame.GetHeight();
    std::vector<uint16_t> pixels;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) pixels.push_back(static_cast<uint16_t>(frame.GetPixelValue(x, y)));

    std::string picture = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (uint16_t p : pixels) {
      const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
      picture.append({static_cast<char>(r << 3 | r >> 2), static_cast<char>(g << 2 | g >> 4),
                      static_cast<char>(b << 3 | b >> 2)});
    }
    platform::ReplaceFileContents(m_Game.saved_folder() + "/" + name + ".ppm", picture.data(), picture.size());

    const std::string drawn = testsupport::EncodeRuns(width, height, pixels);

    const std::string golden = std::string(CASKWEL_SOURCE_DIR) + "/tests/tools/art/golden/" + name + ".rle";
    const char* update = std::getenv("CASKWEL_UPDATE_GOLDEN");
    if (update && *update && std::string(update) != "0") {
      ASSERT_TRUE(platform::ReplaceFileContents(golden, drawn.data(), drawn.size())) << golden;
      GTEST_SKIP() << "golden picture rewritten: " << golden;
    }
    const std::string want = ReadWhole(golden);
    ASSERT_FALSE(want.empty()) << golden << ": missing (CASKWEL_UPDATE_GOLDEN=1 writes it)";
    if (want == drawn) return;
    std::vector<uint16_t> expected;
    testsupport::DecodeRuns(want, width, height, expected);
    size_t first = 0;
    while (first < pixels.size() && first < expected.size() && pixels[first] == expected[first]) ++first;
    ADD_FAILURE() << "differs from " << golden << " at pixel (" << first % width << ", " << first / width
                  << "); see " << name << ".ppm";
  }

  testsupport::GameFolder m_Game;
};

}  // namespace realart
