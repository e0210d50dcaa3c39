// Rounds in a temporary data folder: three test styles ("A Zero" is style
// index 0, "B Test" a test style, "C Normal" a normal brick's style), a
// theme that hides the scoreboard, the font the screen message needs, and
// round files written in the object writer's form. Index 0 of the theme
// catalog is a plain theme ("0 Plain"): a reference of 0 means none.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "bricks/rounds/round_set.h"
#include "graphics/fonts/font_files.h"
#include "graphics/graphics_catalogs.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {

// One "Brick" entry of a round file.
inline std::string BrickEntry(const char* cls, const char* name, float x, float y, const char* style,
                              const char* extra = "") {
  return std::string("\t\tBrick=") + cls + "\r\n\t\t{\r\n\t\t\tName=" + name + "\r\n" + extra +
         "\t\t\tBrick Position=" + std::to_string(x) + "," + std::to_string(y) + "\r\n\t\t\tStyle Sheet=" + style +
         "\r\n\t\t}\r\n";
}

// A round file: the lines before "Bricks", then the bricks.
inline std::string RoundText(const std::string& head, const std::vector<std::string>& bricks) {
  std::string text = "CBrickLayout\r\n{\r\n" + head + "\tBricks=Array\r\n\t{\r\n";
  for (const auto& brick : bricks) text += brick;
  return text + "\t}\r\n}\r\n";
}

class RoundTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    // Index 0 of a catalog reference means no theme: "0 Plain" takes it.
    Data("Resources/Themes/0 Plain.Background", "CBackgroundDefinition\r\n{\r\n}\r\n");
    Data("Resources/Themes/Open.Background", "CBackgroundDefinition\r\n{\r\n\tShow Scoreboard=0\r\n}\r\n");
    // The screen message at the end of laying takes "Big White", a
    // TrueType face over the host's DejaVu Sans.
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ASSERT_FALSE(bytes.str().empty()) << "fonts-dejavu-core is not installed";
    Data("Resources/!default.ttf", bytes.str());
    Data("Resources/Fonts/Big White.FONT.TXT", "CFont\r\n{\r\n}\r\n");
  }
  // Writes the rounds ("Rounds/<name>.Vantorel") and power-ups, then sets
  // up every catalog.
  void SetUpRounds(const std::vector<std::pair<std::string, std::string>>& rounds,
                   const std::vector<std::pair<std::string, std::string>>& powerUps = {}) {
    for (const auto& round : rounds) Data("Resources/Rounds/" + round.first + ".Vantorel", round.second);
    for (const auto& powerUp : powerUps) Data("Resources/PowerUps/" + powerUp.first + ".PowerUp", powerUp.second);
    SetUpStyles({{"A Zero", "CBaseTestStyleSheet\r\n{\r\n}\r\n"},
                 {"B Test", "CBaseTestStyleSheet\r\n{\r\n}\r\n"},
                 {"C Normal", "CBrickStyleSheetNormal\r\n{\r\n}\r\n"}});
    EnumerateFontFiles();
    GetFontList().Setup("Fonts", "Resources|Fonts", 0);
    GetPowerUpList().Setup("PowerUp", "Resources", 0);
    GetBrickLayoutList().Setup("Rounds", "Resources", 0);
    GetRoundSetList().Setup("Round Sets", "Resources", 0);
  }

  CBrickLayout* Round(const char* name) {
    auto& list = GetBrickLayoutList();
    const int32_t index = list.VirtualArray_Find(name);
    EXPECT_GE(index, 0) << name;
    return index >= 0 ? list.GetItem(index) : nullptr;
  }

  // The integer box of the test styles' outline around the origin.
  Rect StyleBox() {
    CBrickStyleSheet* sheet = GetBrickStyleSheetList().GetItem(1);
    return sheet ? sheet->m_CollisionPoly.GetBounds() : Rect{0, 0, 0, 0};
  }

};

}  // namespace bricktest
