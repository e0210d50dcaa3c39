// Smoke generators: the spawn rate and its timer, puff lifetime, the
// sequence requirement and the cap on active smoke behaviours.
#include "game/particles/smoke_generator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/system/random.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/property.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace {

using playfieldtest::PlayfieldTest;
using playfieldtest::TestSequence;

// Smoke is updated here in seconds, 90 updates to the second, while the particle bursts count
// ticks of a sixtieth.
constexpr float kTick = 1.0f / 90.0f;

// The sequence is made available first, so that the lookup by name has something to find.
int32_t SequenceIndex(const char* name) {
  TestSequence(name);
  return GetSequenceList().VirtualArray_Find(name);
}

class SmokeGeneratorTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    // The random generator is shared by the whole program. Seeding it for each case makes the
    // draws independent of which cases ran before.
    RandomGeneratorA() = CRandom(99);
  }
  // "PF Puff": 6 frames at 30 frames per second, so a puff lives 0.2 s.
  void UsePuff(CSmokeGenerator& generator) { generator.SetSequence(SequenceIndex("PF Puff")); }
};

TEST_F(SmokeGeneratorTest, TenPerSecondSpawnsEveryTenthOfASecondRoundedUpToWholeUpdates) {
  CSmokeGenerator generator;
  UsePuff(generator);
  std::vector<int> spawnTicks;
  for (int tick = 1; tick <= 100; ++tick) {
    generator.Update(kTick, SIntPoint{5, 7});
    // A puff born this update has moved one update's worth of frames.
    int born = 0;
    // A puff advances 30 / 90 = 0.333 frames per update, so a position below 0.34 means it was
    // born in this one; after its second update it stands at 0.667.
    for (const auto& puff : generator.GetPuffs())
      if (puff.framePosition < 0.34f) ++born;
    ASSERT_LE(born, 1) << "at most one puff per update";
    if (born) spawnTicks.push_back(tick);
  }
  // The timer restarts at 0.1 s instead of carrying the overshoot: 0.1 s is
  // 9 updates and a bit, so every tenth update spawns.
  const std::vector<int> expected = {1, 11, 21, 31, 41, 51, 61, 71, 81, 91};
  EXPECT_EQ(spawnTicks, expected);
}

TEST_F(SmokeGeneratorTest, PuffsDriftAndExpireWhenTheirAnimationHasPlayedOnce) {
  CSmokeGenerator generator;
  UsePuff(generator);
  generator.m_StartingVelocity = SFloatPoint{90.0f, -45.0f};
  generator.Update(kTick, SIntPoint{100, 200});
  ASSERT_EQ(generator.GetPuffs().size(), 1u);
  // 90 and -45 pixels per second over a ninetieth of a second are 1 and -0.5 pixels. A new puff is
  // moved in the same update that makes it.
  EXPECT_FLOAT_EQ(generator.GetPuffs()[0].x, 101.0f);
  EXPECT_FLOAT_EQ(generator.GetPuffs()[0].y, 199.5f);

  // No more spawns: the puff is alone and leaves after 0.2 s (18 updates).
  generator.SetSpawnRate(0.0f);
  // The update that made the puff counts towards its life, so counting starts at 1. The limit of
  // 100 ends the loop if the puff never expires.
  int lived = 1;
  while (!generator.GetPuffs().empty() && lived < 100) {
    generator.Update(kTick, SIntPoint{100, 200});
    ++lived;
  }
  EXPECT_EQ(lived, 18);
}

TEST_F(SmokeGeneratorTest, RaisingTheRateShortensTheTimerThroughTheProperty) {
  CSmokeGenerator generator;
  UsePuff(generator);
  generator.SetSpawnRate(1.0f);
  generator.Update(kTick, SIntPoint{0, 0});  // spawns, timer 1 s
  // The first update spawned at once and set the timer to 1 / 1 = 1 s; this one takes 0.2 s off
  // it.
  generator.Update(0.2f, SIntPoint{0, 0});
  EXPECT_NEAR(generator.GetSpawnTimer(), 0.8f, 1e-5f);

  CProperty* rate = CSmokeGenerator::SGetClassInfo()->FindProperty("SpawnRate");
  ASSERT_NE(rate, nullptr);
  // Setting the rate as text has to adjust the running timer too, not just store the number: 1 /
  // 50 = 0.02 s replaces the 0.8 s still to wait.
  rate->FromString(&generator, CString("50"), nullptr);
  EXPECT_FLOAT_EQ(generator.m_SpawnRate, 50.0f);
  EXPECT_FLOAT_EQ(generator.GetSpawnTimer(), 0.02f);
  // A lower rate never lengthens a shorter wait.
  rate->FromString(&generator, CString("1"), nullptr);
  // At one puff per second the full wait would be 1 s, but the shorter 0.02 s already running is
  // kept.
  EXPECT_FLOAT_EQ(generator.GetSpawnTimer(), 0.02f);
}

TEST_F(SmokeGeneratorTest, WithoutASequenceNothingIsKeptAndChangingItClearsThePuffs) {
  CSmokeGenerator generator;
  for (int i = 0; i < 10; ++i) generator.Update(kTick, SIntPoint{0, 0});
  EXPECT_TRUE(generator.GetPuffs().empty());

  UsePuff(generator);
  for (int i = 0; i < 12; ++i) generator.Update(kTick, SIntPoint{0, 0});
  // Spawns are ten updates apart, so twelve updates hold two, and the first puff, which lives 18
  // updates, is still there.
  ASSERT_EQ(generator.GetPuffs().size(), 2u);
  generator.SetSequence(SequenceIndex("PF Spark"));
  EXPECT_TRUE(generator.GetPuffs().empty());
}

TEST_F(SmokeGeneratorTest, AtMostFourSmokeBehavioursAreActive) {
  // The count is shared by all behaviours in the program, so the numbers below hold only if it
  // starts at zero.
  ASSERT_EQ(GetActiveSmokeCount(), 0);
  std::vector<std::unique_ptr<CSmokeGeneratorAI>> behaviours;
  for (int i = 0; i < 5; ++i) {
    behaviours.push_back(std::make_unique<CSmokeGeneratorAI>());
    // The sprite lasts for one pass of the loop while the behaviour lives on. The later checks ask
    // the behaviours only whether they are active.
    CLayeredSprite sprite;
    behaviours.back()->OnAttach(&sprite);
    EXPECT_FLOAT_EQ(sprite.m_Damping, 1.0f);
  }
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(behaviours[i]->IsActive()) << i;
  EXPECT_FALSE(behaviours[4]->IsActive()) << "the fifth stays without smoke even at probability 1";
  EXPECT_EQ(GetActiveSmokeCount(), 4);

  behaviours[0].reset();  // an active one gives its place back
  EXPECT_EQ(GetActiveSmokeCount(), 3);
  auto late = std::make_unique<CSmokeGeneratorAI>();
  // Attaching without a sprite still decides the activity and takes the free place.
  late->OnAttach(nullptr);
  EXPECT_TRUE(late->IsActive());

  auto never = std::make_unique<CSmokeGeneratorAI>();
  // The probability is set before attaching, because that is when the behaviour decides whether it
  // is active.
  never->m_IsActiveProbability = 0.0f;
  // Every place is freed first, so it is the probability of 0 and not the limit of four that keeps
  // the last behaviour inactive.
  behaviours.clear();
  late.reset();
  never->OnAttach(nullptr);
  EXPECT_FALSE(never->IsActive());
  EXPECT_EQ(GetActiveSmokeCount(), 0);
}

TEST_F(SmokeGeneratorTest, ACollectionLoadsItsGeneratorsAndRunsThemAtItsPosition) {
  const std::string text =
      "CSmokeGeneratorAI\r\n{\r\n"
      "\tSmoke Generator=CSmokeGeneratorCollection\r\n\t{\r\n"
      "\t\tPosition=30,40\r\n"
      "\t\tSmoke Generator=Array\r\n\t\t{\r\n"
      "\t\t\tItem Count=2\r\n"
      "\t\t\tSmoke Generator=CSmokeGenerator\r\n\t\t\t{\r\n\t\t\t\tSequence=PF Puff\r\n\t\t\t}\r\n"
      "\t\t\tSmoke Generator=CSmokeGenerator\r\n\t\t\t{\r\n\t\t\t\tSequence=PF Spark\r\n"
      "\t\t\t\tSpawnRate=0\r\n\t\t\t}\r\n"
      "\t\t}\r\n\t}\r\n"
      "\tIs Active Probability=0.5\r\n}\r\n";
  // The sequence has to exist before the text is read, so that the name in it can be resolved.
  TestSequence("PF Puff");
  std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  auto* behaviour = dynamic_cast<CSmokeGeneratorAI*>(object.get());
  ASSERT_NE(behaviour, nullptr);
  EXPECT_FLOAT_EQ(behaviour->m_IsActiveProbability, 0.5f);
  CSmokeGeneratorCollection& collection = behaviour->m_Collection;
  EXPECT_EQ(collection.m_Position.x, 30);
  ASSERT_EQ(collection.m_SmokeGenerators.GetCount(), 2u);
  // No position is passed: the collection hands its own 30,40 to its generators. The first one
  // gives no spawn rate and uses the default, so it spawns in this first update.
  collection.Update(kTick);
  ASSERT_EQ(collection.m_SmokeGenerators[0]->GetPuffs().size(), 1u);
  EXPECT_FLOAT_EQ(collection.m_SmokeGenerators[0]->GetPuffs()[0].x, 30.0f);
  // A rate of 0 means no puffs at all, not even the immediate first one.
  EXPECT_TRUE(collection.m_SmokeGenerators[1]->GetPuffs().empty());
}

}  // namespace
