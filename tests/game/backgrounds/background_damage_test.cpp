// Damaged background files: a definition with every kind of creature, cut
// short, with bytes changed and with values pushed to the ends of their
// ranges, either fails to read or reads into a definition whose generators,
// creatures and previews run and draw without a fault.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/system/random.h"
#include "game/backgrounds/background_definition.h"
#include "graphics/frame/frame.h"
#include "objects/object_files/object_file.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace {

using playfieldtest::PlayfieldTest;
using playfieldtest::TestSequence;

// Lines without their ends, which Text and the undamaged case add. "Array Count" has to agree with
// the six items below it. Three generators name a layer and three leave it out, which the
// undamaged case uses to check both sprite lists.
const char* const kLines[] = {
    "CBackgroundDefinition",
    "{",
    "\tDraw Shadows=1",
    "\tShadow Offset=4,6",
    "\tShow Scoreboard=0",
    "\tSprite Generators=Array",
    "\t{",
    "\t\tArray Count=6",
    "\t\tArray Item=CBackgroundSpriteGenerator",
    "\t\t{",
    "\t\t\tType=CFishAI",
    "\t\t\t{",
    "\t\t\t\tLeft Sequence=PF Spark",
    "\t\t\t\tMinimum Speed=30",
    "\t\t\t\tMaximum Speed=50",
    "\t\t\t\tMin Distance From Bottom=100",
    "\t\t\t}",
    "\t\t\tCount=2",
    "\t\t\tLayer=Background Sprites",
    "\t\t}",
    "\t\tArray Item=CBackgroundSpriteGenerator",
    "\t\t{",
    "\t\t\tType=CRandomDebrisAI",
    "\t\t\t{",
    "\t\t\t\tSequence=PF Puff",
    "\t\t\t\tMax Speed=40",
    "\t\t\t\tMin Angle=10",
    "\t\t\t}",
    "\t\t\tCount=2",
    "\t\t}",
    "\t\tArray Item=CBackgroundSpriteGenerator",
    "\t\t{",
    "\t\t\tType=CSeaWeedAI",
    "\t\t\t{",
    "\t\t\t\tSea Weed=CSeaWeed",
    "\t\t\t\t{",
    "\t\t\t\t\tSequence=PF Spark",
    "\t\t\t\t\tSequence Starting Angle=30",
    "\t\t\t\t\tSequence Ending Angle=30",
    "\t\t\t\t\tPosition=300,500",
    "\t\t\t\t\tLength=12",
    "\t\t\t\t\tNum Pieces=6",
    "\t\t\t\t}",
    "\t\t\t}",
    "\t\t\tCount=1",
    "\t\t\tLayer=Background Sprites",
    "\t\t}",
    "\t\tArray Item=CBackgroundSpriteGenerator",
    "\t\t{",
    "\t\t\tType=CFlockingSimulationAI",
    "\t\t\t{",
    "\t\t\t\tFlacking Simulation Generator=CFlockingSimulation",
    "\t\t\t\t{",
    "\t\t\t\t\tNum Boids=12",
    "\t\t\t\t\tVelocity=125",
    "\t\t\t\t\tTurning Rate=360",
    "\t\t\t\t}",
    "\t\t\t}",
    "\t\t\tCount=1",
    "\t\t}",
    "\t\tArray Item=CBackgroundSpriteGenerator",
    "\t\t{",
    "\t\t\tType=CSmokeGeneratorAI",
    "\t\t\t{",
    "\t\t\t\tSmoke Generator=CSmokeGeneratorCollection",
    "\t\t\t\t{",
    "\t\t\t\t\tSmoke Generator=Array",
    "\t\t\t\t\t{",
    "\t\t\t\t\t\tSmoke Generator=CSmokeGenerator",
    "\t\t\t\t\t\t{",
    "\t\t\t\t\t\t\tSequence=PF Puff",
    "\t\t\t\t\t\t\tSpawnRate=100",
    "\t\t\t\t\t\t\tVelocity Variance=40,40",
    "\t\t\t\t\t\t}",
    "\t\t\t\t\t}",
    "\t\t\t\t}",
    "\t\t\t}",
    "\t\t\tCount=1",
    "\t\t\tLayer=Background Sprites",
    "\t\t}",
    "\t\tArray Item=CBackgroundSpriteGenerator",
    "\t\t{",
    "\t\t\tType=CAnimateAtInterval",
    "\t\t\t{",
    "\t\t\t\tSequence=PF Spark",
    "\t\t\t\tTime Between Animations=0",
    "\t\t\t}",
    "\t\t\tCount=1",
    "\t\t}",
    "\t}",
    "}",
};

// Besides the ends of the 32-bit integer range, these hold numbers too large for a float (whose
// limit is about 3.4e38), a non-number, an empty value and a word where a number may be expected.
const char* const kExtremes[] = {"-1", "0", "nan", "1e39", "-1e39", "2147483647", "-2147483648", "", "x"};

// The round picks the damage by its remainder of 3: 0 pushes a value, 1 pushes a value and changes
// bytes, 2 only cuts the text short. A pushed line without an equals sign stays whole, so some
// rounds of the first kind read undamaged text.
std::string Text(std::mt19937& rng, int round) {
  std::string text;
  const size_t count = std::size(kLines);
  const size_t pushed = rng() % count;  // one value pushed to an extreme
  for (size_t i = 0; i < count; ++i) {
    std::string line = kLines[i];
    const size_t equals = line.find('=');
    // Keeps the key and its equals sign and replaces the rest: "\tDraw Shadows=1" can become
    // "\tDraw Shadows=nan". Class names such as the one after "Type=" can be replaced in the same
    // way.
    if (i == pushed && equals != std::string::npos && round % 3 != 2)
      line = line.substr(0, equals + 1) + kExtremes[rng() % std::size(kExtremes)];
    text += line + "\r\n";
  }
  if (round % 3 == 1) {
    // Makes one to four changes, fewer in effect when a position repeats or the new byte equals
    // the old one. Line ends and braces are as likely to be hit as values.
    for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) text[rng() % text.size()] = static_cast<char>(rng());
  }
  // The new length runs from 0 to one less than the old, so at least one byte is lost and an empty
  // text is possible.
  if (round % 3 == 2) text.resize(rng() % text.size());
  return text;
}

class BackgroundDamageTest : public PlayfieldTest {};

// The damaged rounds hold no assertion about what was read: a round passes by getting through
// reading, updating, drawing and deleting. The undamaged text goes first, to show that the base
// text itself works before damage is judged.
TEST_F(BackgroundDamageTest, DamagedDefinitionsReadCleanlyAndTheirCreaturesRun) {
  TestSequence("PF Spark");
  // A fixed seed, as for `rng` below, makes a failing round come back on the next run.
  RandomGeneratorA() = CRandom(77);
  CFrame target;
  target.Create(800, 600, 16);
  {
    // The undamaged text: every generator makes its sprites.
    std::string text;
    for (const char* line : kLines) text += std::string(line) + "\r\n";
    std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
    auto* definition = dynamic_cast<CBackgroundDefinition*>(object.get());
    ASSERT_NE(definition, nullptr);
    ASSERT_EQ(definition->m_SpriteGenerators.GetCount(), 6u);
    definition->GenerateSprites(m_Playfield);
    // Fish 2, sea weed 1 and smoke 1 name the background layer and make 4. Debris 2, flock 1 and
    // the interval animation 1 name none and make the 4 in the foreground list.
    EXPECT_EQ(m_Playfield.GetList(CPlayfield::kBackgroundSpriteList)->Count(), 4u);
    EXPECT_EQ(m_Playfield.GetList(CPlayfield::kForegroundList)->Count(), 4u);
    m_Playfield.DeleteAllSprites();
  }
  std::mt19937 rng(20261212);
  int read = 0;
  int byKind[3] = {0, 0, 0};
  for (int round = 0; round < 150; ++round) {
    const std::string text = Text(rng, round);
    SCOPED_TRACE("round " + std::to_string(round));
    std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
    auto* definition = dynamic_cast<CBackgroundDefinition*>(object.get());
    // Covers a text that gave no object and one that read as another class; `object` frees the
    // latter.
    if (!definition) continue;
    ++read;
    ++byKind[round % 3];
    definition->GenerateSprites(m_Playfield);
    // Several ticks, so that creatures also run on the state their own first update left behind.
    for (int tick = 0; tick < 3; ++tick) {
      for (uint32_t list : {CPlayfield::kBackgroundSpriteList, CPlayfield::kForegroundList}) {
        m_Playfield.GetList(list)->UpdateAll();
        m_Playfield.GetList(list)->DrawAll(target);
      }
    }
    definition->RunSpriteGenerators(target, CBackgroundSpriteGenerator::kBackgroundSprites);
    definition->RunSpriteGenerators(target, CBackgroundSpriteGenerator::kForegroundSprites);
    // The sprites go before the definition they were made from, which dies at the end of the
    // round.
    m_Playfield.DeleteAllSprites();
  }
  // Without this floor the test could pass while nearly every text was refused and no creature
  // ran. At least 61 of the 150 rounds must read, and the message splits the number by kind of
  // damage.
  EXPECT_GT(read, 60) << "read after value, byte and length damage: " << byKind[0] << ", " << byKind[1] << ", "
                      << byKind[2];
}

}  // namespace
