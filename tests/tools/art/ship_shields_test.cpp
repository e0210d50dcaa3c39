// The player ship from the assembled art, drawn by its own behaviour with
// each of the five shield sizes (the last one with the catch field on),
// shield arcs included, onto an 800 x 100 16-bit frame and compared with
// tests/tools/art/golden/ship_shields.rle (run-length 5-6-5 pixels:
// "PFRLE1", width, height, then count and value pairs, little-endian).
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
#include "foundation/archives/archive_tree.h"
#include "foundation/system/random.h"
#include "game/game_classes.h"
#include "game/player_controller.h"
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
#include "platform/filesystem/fs.h"
#include "tests/tools/art/real_art_fixture.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 100;

const char* const kSequences[] = {
    "-Default Player Ship", "-RS Small Shield",          "-RS Small Shield 2",        "-RS Normal Shield",
    "-RS Long Shield",      "-RS Biggest Shield",        "Player Parts/-Thrust Left", "Player Parts/-Thrust Right",
    "-RS Small Guns",       "-RS Small Guns Recoil Left"};

class ShipShields : public realart::RealArtTest {
 protected:
  void SetUp() override { SetUpArt(std::vector<const char*>(std::begin(kSequences), std::end(kSequences))); }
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
  RandomGeneratorA() = CRandom(2718);
  GetLightningGenerator() = CRandom(2718);
  for (int32_t step = 0; step <= CShipAI::kMaxSizeStep; ++step) {
    CLayeredSprite ship;
    auto* ai = new CShipAI(&ship, &controller, art, nullptr);
    ai->Reset(&ship, false);
    while (ai->GetSizeStep() > step) ai->ShrinkShield();
    while (ai->GetSizeStep() < step) ai->ExpandShield();
    if (step == CShipAI::kMaxSizeStep) ai->EnableCatch();
    ship.Move();
    ship.SetPosition({80.0f + 160.0f * static_cast<float>(step), 60.0f});
    ASSERT_NE(ship.GetLayer(CShipAI::kShieldLayer)->cursor.GetFrame(), nullptr) << step;
    ship.Draw(frame);
  }

  ExpectGolden(frame, "ship_shields");
}

}  // namespace
