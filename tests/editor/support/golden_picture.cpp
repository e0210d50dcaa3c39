#include "tests/editor/support/golden_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "graphics/frame/frame.h"
#include "platform/filesystem/fs.h"
#include "tests/support/png_writer.h"

namespace editortest {

namespace {

void WriteStored(const std::string& path, int32_t width, int32_t height, const std::vector<uint16_t>& pixels) {
  std::ofstream out(path, std::ios::binary);
  out.write("PFRLE1", 6);
  const int32_t size[2] = {width, height};
  out.write(reinterpret_cast<const char*>(size), sizeof(size));
  for (size_t i = 0; i < pixels.size();) {
    uint16_t run = 1;
    while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 0xFFFF) ++run;
    const uint16_t pair[2] = {run, pixels[i]};
    out.write(reinterpret_cast<const char*>(pair), sizeof(pair));
    i += run;
  }
}

bool ReadStored(const std::string& path, int32_t width, int32_t height, std::vector<uint16_t>& pixels) {
  std::ifstream in(path, std::ios::binary);
  char magic[6];
  int32_t size[2];
  if (!in.read(magic, 6) || std::string(magic, 6) != "PFRLE1") return false;
  if (!in.read(reinterpret_cast<char*>(size), sizeof(size)) || size[0] != width || size[1] != height) return false;
  uint16_t pair[2];
  while (in.read(reinterpret_cast<char*>(pair), sizeof(pair))) pixels.insert(pixels.end(), pair[0], pair[1]);
  return pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
}

}  // namespace

void ExpectStoredPicture(const std::string& folder, const std::string& name, CFrame& frame, const Rect& rect) {
  std::vector<uint16_t> drawn;
  for (int32_t y = rect.top; y < rect.bottom; ++y)
    for (int32_t x = rect.left; x < rect.right; ++x) drawn.push_back(static_cast<uint16_t>(frame.GetPixelValue(x, y)));
  // Beside the build, not in the current folder: the game's tests run in a
  // copy of the game folder that goes when they end.
  const std::string output = std::string(CASKWEL_GAME_FOLDER) + "/test-output";
  platform::MakeFolder(output);
  testsupport::WritePng565(output + "/" + name + ".png", rect.Width(), rect.Height(), drawn);
  const std::string path = std::string(CASKWEL_SOURCE_DIR) + "/tests/editor/" + folder + "/golden/" + name + ".rle";
  if (const char* update = std::getenv("CASKWEL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    WriteStored(path, rect.Width(), rect.Height(), drawn);
    GTEST_SKIP() << "stored picture written: " << path;
  }
  std::vector<uint16_t> stored;
  ASSERT_TRUE(ReadStored(path, rect.Width(), rect.Height(), stored))
      << "no stored picture of this size at " << path << " (run once with CASKWEL_UPDATE_GOLDEN=1)";
  size_t differing = 0;
  size_t first = drawn.size();
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i] == stored[i]) continue;
    if (differing++ == 0) first = i;
  }
  EXPECT_EQ(differing, 0u) << "the drawing differs from " << path << " first at ("
                           << (first % static_cast<size_t>(rect.Width())) << ", "
                           << (first / static_cast<size_t>(rect.Width())) << "); see " << output << "/" << name << ".png";
}

}  // namespace editortest
