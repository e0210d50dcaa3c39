// Damaged power-up files and text options: every variant reads into an
// object or is refused, and what is read falls, is collected and floats its
// name without a crash and without living forever.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/powerups/power_up_bomb.h"
#include "game/powerups/power_up_equipment.h"
#include "game/powerups/power_up_text.h"
#include "game/powerups/power_ups.h"
#include "objects/object_files/object_file.h"
#include "tests/game/powerups/power_up_fixtures.h"

namespace poweruptest {
namespace {

// Power-up files of several classes; one value of each is pushed to an
// extreme, or bytes are changed, or the text is cut.
const char* const kFiles[] = {
    "CPowerUpSplitBall\r\n{\r\n\tName=Split\r\n\tCollection Score=100\r\n\tDrop Speed=100\r\n"
    "\tNew Ball Count=3\r\n}\r\n",
    "CPowerUpSlow\r\n{\r\n\tName=Slow\r\n\tDrop Speed=100\r\n\tNew Speed=0.74\r\n}\r\n",
    "CPowerUpAddPlugInToBall\r\n{\r\n\tName=Bomb\r\n\tKarma Type=Good Effect\r\n"
    "\tPlug-In to add to balls=CPowerUpTestBomb\r\n\t{\r\n\t\tStrength=2\r\n\t}\r\n}\r\n",
    "CPowerUpBomb\r\n{\r\n\tName=Boom\r\n\tDrop Speed=120\r\n\tDestroyed By Ball score=1000\r\n}\r\n",
    "CPowerUpTextDisplayOptions\r\n{\r\n\tDisplay Time=2\r\n\tRemain Opaque=75\r\n\tSpeed=10\r\n"
    "\tSpeed Increase Per Multiple Items=1\r\n\tMax Height To Draw At=600\r\n}\r\n",
};

const char* const kExtremes[] = {"-1", "0", "nan", "inf", "1e39", "-1e39", "2147483647", "-2147483648", "", "x"};

std::string Damage(std::mt19937& rng, int round) {
  std::string text = kFiles[rng() % std::size(kFiles)];
  if (round % 3 == 0) {
    // One value to an extreme.
    size_t at = 0;
    std::vector<size_t> values;
    while ((at = text.find('=', at)) != std::string::npos) values.push_back(++at);
    const size_t from = values[rng() % values.size()];
    const size_t end = text.find('\r', from);
    text = text.substr(0, from) + kExtremes[rng() % std::size(kExtremes)] + text.substr(end);
  } else if (round % 3 == 1) {
    for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) text[rng() % text.size()] = static_cast<char>(rng());
  } else {
    text.resize(rng() % text.size());
  }
  return text;
}

using PowerUpDamageTest = PowerUpFixture;

TEST_F(PowerUpDamageTest, DamagedFilesReadCleanlyAndWhatTheyMakeEnds) {
  MakeShip();
  std::mt19937 rng(5912);
  int powerUps = 0, options = 0;
  for (int round = 0; round < 240; ++round) {
    const std::string text = Damage(rng, round);
    SCOPED_TRACE("round " + std::to_string(round) + ": " + text);
    // Null when the text is refused.
    std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
    m_Playfield.m_ForegroundList.DeleteAll();
    m_Playfield.m_BallList.DeleteAll();
    AddBall({200.0f, 300.0f}, {1.0f, -4.0f});
    if (auto* read = dynamic_cast<CPowerUpBase*>(object.get())) {
      ++powerUps;
      auto* falling = static_cast<CPowerUpBase*>(read->Clone());
      CLayeredSprite* sprite = Drop(falling, {300.0f, 100.0f});
      for (int tick = 0; tick < 3; ++tick) sprite->Move();
      falling->OnHitByBall(m_Playfield, nullptr);
      falling->OnCollectedByShip(m_Playfield, m_ShipSprite);
      m_ShipSprite->SetVisible(true);
      read->ApplyEffect({m_ShipSprite, false, &m_Playfield});
      // Whatever the drop speed, the power-up falls and is lost below the
      // field at last.
      CLayeredSprite* lost = Drop(static_cast<CPowerUpBase*>(read->Clone()), {300.0f, 100.0f});
      int ticks = 0;
      while (!lost->IsDead() && ticks < 100000) {
        lost->Move();
        ++ticks;
      }
      EXPECT_TRUE(lost->IsDead()) << read->m_DropSpeed;
    } else if (auto* read = dynamic_cast<CPowerUpTextDisplayOptions*>(object.get())) {
      ++options;
      // The texts live by these options; each ends.
      GetPowerUpTextDisplayOptions().CopyFrom(*read);
      CSprite* sprite = SpawnPowerUpText({300.0f, 300.0f}, CString("Text"));
      int ticks = 0;
      while (!sprite->IsDead() && ticks < 10000) {
        sprite->Move();
        ++ticks;
      }
      EXPECT_TRUE(sprite->IsDead());
      const PowerUpTextPlacement place = PlacePowerUpText(*read, 0.5f, {300, 300}, 40, 12, m_Playfield.m_PlayRect);
      EXPECT_GE(place.opacity, 0.0f);
      EXPECT_LE(place.opacity, 1.0f);
    }
    m_Playfield.m_PowerUpList.DeleteAll();
  }
  EXPECT_GT(powerUps, 20);
  EXPECT_GT(options, 5);
  GetPowerUpTextDisplayOptions().ResetToDefaults();
}

TEST_F(PowerUpDamageTest, APrototypeOfAClassThatDoesNotFitIsRefused) {
  // Read from outside the program, the text is refused as a whole (from a
  // data file the same is the fatal report "Invalid class type").
  for (const char* member : {"CPowerUpSlow", "CShipAccessory", "CNoSuchPlugIn", "CPowerUpTestBomb"}) {
    const std::string text =
        std::string("CPowerUpAddPlugInToBall\r\n{\r\n\tPlug-In to add to balls=") + member + "\r\n\t{\r\n\t}\r\n}\r\n";
    std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
    const bool fits = std::string(member) == "CPowerUpTestBomb";
    EXPECT_EQ(object != nullptr, fits) << member;
  }
  // The splitter power-up takes ball-splitter guns only.
  for (const char* member : {"CPowerUpTestGun", "CAccessoryGunLaser", "CAccessoryGunBallSplitter",
                             "CPowerUpTestSplitterGun"}) {
    const std::string text =
        std::string("CPowerUpGunBallSplitter\r\n{\r\n\tBall Splitter Gun=") + member + "\r\n\t{\r\n\t}\r\n}\r\n";
    std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
    const bool fits = std::string(member).find("Splitter") != std::string::npos;
    EXPECT_EQ(object != nullptr, fits) << member;
  }
}

}  // namespace
}  // namespace poweruptest
