// A playfield with a ship, two balls and a sound list for the power-up
// tests, and small fakes of the plug-ins, accessories and bricks that
// are built beside the power-ups.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_list.h"
#include "foundation/files/disk.h"
#include "game/ball/ball_ai.h"
#include "game/ball/ball_plug_in.h"
#include "game/powerups/power_up_base.h"
#include "game/ship/gun_accessories.h"
#include "game/ship/ship_accessory.h"
#include "game/ship/ship_ai.h"
#include "game/ship/ship_links.h"
#include "objects/catalogs/catalog.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace poweruptest {

using playfieldtest::PlayfieldTest;

// ---------------------------------------------------------------------------
// Fakes

// A ball plug-in with a saved value and the bomb link: refreshing charges
// it.
class CPowerUpTestBomb : public CBallPlugIn, public CShipBombLink {
  DECLARE_CLASS_INFO(CPowerUpTestBomb)
 public:
  void OnAdded() override {}
  void Refresh() override {
    ++refreshes;
    charged = true;
  }
  bool Detonate() override {
    if (!charged) return false;
    charged = false;
    return true;
  }
  bool IsCharged() const override { return charged; }
  int32_t m_Strength = 1;  // "Strength"
  bool charged = true;
  int refreshes = 0;
};

// Another plug-in class, which a ball keeps beside the bomb.
class CPowerUpTestSpike : public CBallPlugIn {
  DECLARE_CLASS_INFO(CPowerUpTestSpike)
 public:
  void OnAdded() override {}
};

// Guns: a base, a subclass of it, and an unrelated launcher. Each counts
// its rearms and deletions.
class CPowerUpTestGun : public CShipAccessory {
  DECLARE_CLASS_INFO(CPowerUpTestGun)
 public:
  ~CPowerUpTestGun() override { ++s_Deleted; }
  void AttachToShip(CSprite* ship) override {
    m_Ship = ship;
    ++attaches;
  }
  void Update(float) override {}
  void Trigger() override {}
  void Rearm() override { ++rearms; }
  CSprite* GetShip() const { return m_Ship; }
  int32_t m_Barrels = 1;  // "Barrels"
  int attaches = 0, rearms = 0;
  static inline int s_Deleted = 0;
};

class CPowerUpTestGunMk2 : public CPowerUpTestGun {
  DECLARE_CLASS_INFO(CPowerUpTestGunMk2)
};

class CPowerUpTestLauncher : public CPowerUpTestGun {
  DECLARE_CLASS_INFO(CPowerUpTestLauncher)
};

// A ball-splitter gun that counts its attaches and rearms instead of
// showing guns on the ship.
class CPowerUpTestSplitterGun : public CAccessoryGunBallSplitter {
  DECLARE_CLASS_INFO(CPowerUpTestSplitterGun)
 public:
  void AttachToShip(CSprite*) override { ++attaches; }
  void Rearm() override { ++rearms; }
  int attaches = 0, rearms = 0;
};

// Adds a catalog item of a given class (what loading a file of that class
// does); its index.
struct CatalogItemOfClass : CVirtualArrayOfBase {
  static int32_t Add(CVirtualArrayOfBase& catalog, const char* name, CClassInfo* info) {
    return (catalog.*&CatalogItemOfClass::AddItemOfClass)(CString(name), info);
  }
};

// A short mono 16-bit PCM wave.
std::string Wave();

// ---------------------------------------------------------------------------
// The test base: the playfield test base with the power-up classes, a
// sound list ("Activation.wav", "Score.wav", "Multiply 8.wav", "Pop Brick.wav",
// "Dropped.wav", "Defused.wav"), one brick style ("Plain", a normal brick
// without an image, for the safety bumper) and helpers that make the ship
// and balls.

class PowerUpFixture : public PlayfieldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The ship at (320, 560) in the ship list, reset as at a round start.
  CShipAI* MakeShip();
  // A ball at the position with the velocity in the ball list.
  CBallAI* AddBall(Vector2F position, Vector2F velocity, bool small = false);
  // The power-up (owned by the sprite from then on) falling from the
  // position on a new sprite of the power-up list.
  CLayeredSprite* Drop(CPowerUpBase* powerUp, Vector2F position);

  // How often the sound was played, and the copies of it given out.
  static uint32_t Uses(const char* name);
  static int32_t CopiesOut(const char* name);
  static int32_t SoundIndex(const char* name) { return GetSoundList().SoundReFinding(name); }

  CLayeredSprite* m_ShipSprite = nullptr;
  CShipAI* m_Ship = nullptr;
  CString m_SavedBase;
};

}  // namespace poweruptest
