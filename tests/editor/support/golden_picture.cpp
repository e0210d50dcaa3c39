/*
 * Collects a rectangle of a drawn frame as a row-by-row list of 16-bit pixels and saves it as a
 * PNG. It then either writes that list as the new stored picture or decodes the stored one and
 * compares both lists index by index. The PNG comes before any check that can leave the function,
 * so a failed comparison has a drawing to look at.
 */
#include "tests/editor/support/golden_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "graphics/frame/frame.h"
#include "platform/filesystem/fs.h"
#include "tests/support/png_writer.h"
#include "tests/support/stored_picture.h"

namespace editortest {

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
    std::ofstream(path, std::ios::binary) << testsupport::EncodeRuns(rect.Width(), rect.Height(), drawn);
    GTEST_SKIP() << "stored picture written: " << path;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::vector<uint16_t> stored;
  // A failed decode returns here, so the loop below does not index a list of another length.
  ASSERT_TRUE(testsupport::DecodeRuns(bytes.str(), rect.Width(), rect.Height(), stored))
      << "no stored picture of this size at " << path << " (run once with CASKWEL_UPDATE_GOLDEN=1)";
  size_t differing = 0;
  size_t first = drawn.size();
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i] == stored[i]) continue;
    if (differing++ == 0) first = i;
  }
  // The index is turned back into a place relative to the rectangle's corner, not the frame's:
  // with a width of 10, index 23 is (3, 2).
  EXPECT_EQ(differing, 0u) << "the drawing differs from " << path << " first at ("
                           << (first % static_cast<size_t>(rect.Width())) << ", "
                           << (first / static_cast<size_t>(rect.Width())) << "); see " << output << "/" << name << ".png";
}

}  // namespace editortest
