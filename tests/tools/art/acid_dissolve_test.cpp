// A brick of the assembled art eaten by the acid's dissolve art: the "Blue"
// brick drawn through the dissolve at three times (0.05, 0.15 and 0.3 s after
// the hit, struck right of and above its middle) onto a 240 x 60 16-bit
// frame, compared with tests/tools/art/golden/acid_dissolve.rle (run-length
// 5-6-5 pixels: "PFRLE1", width, height, then count and value pairs,
// little-endian).
//
// The comparison, and rewriting the golden file after a deliberate change
// (CASKWEL_UPDATE_GOLDEN=1): tests/tools/art/real_art_fixture.h.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "blit/dissolve_blit_type.h"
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
#include "platform/filesystem/fs.h"
#include "tests/tools/art/real_art_fixture.h"

namespace {

constexpr int32_t kWidth = 240, kHeight = 60;

const char* const kSequences[] = {"Bricks/-Blue", "Balls/-Acid Dissolve Mask", "Balls/-Acid Dissolve Overlay"};

class AcidDissolveArt : public realart::RealArtTest {
 protected:
  void SetUp() override { SetUpArt(std::vector<const char*>(std::begin(kSequences), std::end(kSequences))); }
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

  ExpectGolden(frame, "acid_dissolve");
}

}  // namespace
