// Particle bursts on the playfield: the dealing of particles over the types,
// the live-effect cap, rising bubbles, sparks off a surface, and the spark
// records in their two forms, written and replayed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/messages/message_stream.h"
#include "game/effects/effect_sprite_ai.h"
#include "game/particles/particle_generator.h"
#include "objects/properties/compound/array_properties.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace playfieldtest {
namespace {

constexpr float kPi = 3.14159265f;

// The fixture's own generator is not in the generator catalog, while those from CatalogGenerator
// are. That decides how a burst is recorded: a catalog generator can be named by its index in one
// record, any other leaves a record for each particle.
class ParticleEmissionTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    m_Generator.m_Particles = 4;
    m_Generator.m_Velocity = 60.0f;  // one pixel per tick
    m_Generator.m_ConeAngle = kFullParticleCone;
    m_Out.SelectHandlers(3);
    m_In.SelectHandlers(3);
  }

  static int32_t SequenceIndex(const char* name) {
    // The call is made for its effect, its result being unused. It comes before the lookup by name
    // so that the sequence is there to be found.
    TestSequence(name);
    return GetSequenceList().VirtualArray_Find(name);
  }

  // The generator's types: (sequence name, weight); a null name is a type
  // without a sequence.
  static void SetTypes(CParticleGeneratorInfo& generator, std::vector<std::pair<const char*, int32_t>> types) {
    auto* property =
        static_cast<CObjectArrayProperty*>(CParticleGeneratorInfo::SGetClassInfo()->FindProperty("Particle Types"));
    // The count goes to 0 first so that no type of an earlier call keeps its sequence or weight
    // when the array grows again.
    property->SetCount(&generator, 0);
    property->SetCount(&generator, static_cast<uint32_t>(types.size()));
    for (size_t i = 0; i < types.size(); ++i) {
      CParticleType& type = generator.m_ParticleTypes[static_cast<uint32_t>(i)];
      // Index 0 stands for no sequence.
      type.m_Sequence = types[i].first ? SequenceIndex(types[i].first) : 0;
      type.m_Weight = types[i].second;
    }
  }

  // The sequence names of the list's sprites, head first.
  static std::vector<std::string> Names(CSpriteList& list) {
    std::vector<std::string> names;
    CSequenceCatalog& catalog = GetSequenceList();
    for (CSprite* sprite = list.GetHead(); sprite; sprite = sprite->m_Next)
      names.push_back(catalog.GetItemName(static_cast<uint32_t>(catalog.IndexOfObject(sprite->m_Sequence))));
    return names;
  }

  // A generator of the "Particle Generators" catalog.
  static CParticleGeneratorInfo& CatalogGenerator(const char* name) {
    auto& catalog = GetParticleGeneratorList();
    // The item is added only when it is missing, so repeated calls with one name return the same
    // generator. The catalog owns it, and changes made through the reference stay in it.
    if (catalog.VirtualArray_Find(name) < 0) catalog.AddNewItem(CString(name));
    return *catalog.GetItem(catalog.VirtualArray_Find(name));
  }

  // Reads the handler number of the stream's first record: its name.
  std::string FirstHandler() {
    // This appends all of the output to the input and leaves the read position just behind the
    // handler number, where the caller goes on with the record's fields. A second call without
    // clearing the input would append the bytes again.
    m_In.AppendBytes(m_Out.GetData(), m_Out.GetLength());
    CStreamHandler* handler = m_In.GetHandler(static_cast<uint32_t>(m_In.ReadItemIndex(m_In.GetHandlerCatalogue())));
    return handler ? handler->GetName() : "";
  }

  CParticleGeneratorInfo m_Generator;
  CMessageStream m_Out;
  CMessageStream m_In;
};

TEST_F(ParticleEmissionTest, ParticlesAreDealtOverTheTypesInOrderByWeight) {
  const struct {
    int32_t particles;
    std::vector<std::pair<const char*, int32_t>> types;
    // The expected deals match running shares with the fraction dropped. Three particles over four
    // equal weights reach 0.75, 1.5, 2.25 and 3, that is 0, 1, 2 and 3, so the first type gets
    // none and the others one each. Weights 10 and 30 split four particles into 1 and 3.
    std::vector<std::string> sprites;
  } cases[] = {
      {4, {{"PF Spark", 10}, {"PF Puff", 10}}, {"PF Spark", "PF Spark", "PF Puff", "PF Puff"}},
      {3, {{"PF Spark", 1}, {"PF Puff", 1}, {"PF Ball", 1}, {"PF Brick", 1}}, {"PF Puff", "PF Ball", "PF Brick"}},
      {4, {{"PF Spark", 10}, {"PF Puff", 30}}, {"PF Spark", "PF Puff", "PF Puff", "PF Puff"}},
      // A type without a sequence keeps its share but spawns nothing.
      {4, {{nullptr, 10}, {"PF Puff", 10}}, {"PF Puff", "PF Puff"}},
      {0, {{"PF Spark", 10}}, {}},
      {4, {}, {}},
  };
  for (const auto& c : cases) {
    m_Playfield.m_ForegroundList.DeleteAll();
    m_Generator.m_Particles = c.particles;
    SetTypes(m_Generator, c.types);
    const int32_t made = m_Playfield.EmitParticles({300.0f, 200.0f}, EEmissionMode::kArea, 10.0f, 5.0f, 0.0f,
                                                   m_Generator, nullptr, nullptr);
    EXPECT_EQ(Names(m_Playfield.m_ForegroundList), c.sprites) << c.particles << " particles";
    // The return value counts the sprites made, not the particles asked for: with the type that
    // has no sequence it is 2 of 4.
    EXPECT_EQ(made, static_cast<int32_t>(c.sprites.size()));
  }
}

TEST_F(ParticleEmissionTest, BreakTypesReplaceTheGeneratorsTypes) {
  SetTypes(m_Generator, {{"PF Spark", 1}});
  CParticleGeneratorInfo brick;  // holds the break types
  SetTypes(brick, {{"PF Brick", 1}, {"PF Ball", 1}});
  // The four particles are dealt over the two break types, two each, and the generator's spark
  // does not appear. The generator still supplies the number of particles.
  m_Playfield.SpawnParticlesAtSprite(*Place(m_Playfield.m_BrickList, "PF Brick", {100.0f, 100.0f}), m_Generator,
                                     &brick.m_ParticleTypes);
  EXPECT_EQ(Names(m_Playfield.m_ForegroundList),
            (std::vector<std::string>{"PF Brick", "PF Brick", "PF Ball", "PF Ball"}));
  // Spread over the brick's area, 19.75 by 11 around its centre.
  for (CSprite* sprite = m_Playfield.m_ForegroundList.GetHead(); sprite; sprite = sprite->m_Next) {
    // The sizes are the largest distance from the centre to either side, so the area is twice as
    // wide and twice as high.
    EXPECT_LE(std::fabs(sprite->m_Position.x - 100.0f), 19.75f);
    EXPECT_LE(std::fabs(sprite->m_Position.y - 100.0f), 11.0f);
  }
}

// Up to 500 live effects a burst is whole. Beyond that it is scaled by (1000 - live) / 500 with
// the fraction dropped: at 600, 10 * 400 / 500 = 8, and at 990, 10 * 10 / 500 = 0.2, so 0. Past
// 1000 it stays at 0.
TEST_F(ParticleEmissionTest, ManyLiveEffectsShrinkABurstLinearlyToNothingAtOneThousand) {
  SetTypes(m_Generator, {{"PF Spark", 1}});
  m_Generator.m_Particles = 10;
  const struct {
    int32_t live;
    int32_t emitted;
  } cases[] = {{0, 10}, {500, 10}, {600, 8}, {750, 5}, {990, 0}, {1000, 0}, {1400, 0}};
  for (const auto& c : cases) {
    // Effects alive elsewhere (their sprites do not matter).
    std::vector<std::unique_ptr<CEffectSpriteAI>> alive;
    while (CEffectSpriteAI::GetLiveCount() < c.live) alive.push_back(std::make_unique<CEffectSpriteAI>(1.0f));
    // The loop above can only add behaviours, so this fails if more than the wanted number were
    // alive already. Those it added die with the vector at the end of the round.
    ASSERT_EQ(CEffectSpriteAI::GetLiveCount(), c.live);
    m_Playfield.m_ForegroundList.DeleteAll();
    EXPECT_EQ(
        m_Playfield.EmitParticles({0.0f, 0.0f}, EEmissionMode::kRing, 5.0f, 0.0f, 0.0f, m_Generator, nullptr, nullptr),
        c.emitted)
        << c.live;
    EXPECT_EQ(m_Playfield.m_ForegroundList.Count(), static_cast<uint32_t>(c.emitted));
    // Sprites left here would be counted as live in the next round and then be deleted just before
    // its burst, which would see fewer live effects than the case says.
    m_Playfield.m_ForegroundList.DeleteAll();
  }
}

TEST_F(ParticleEmissionTest, UnderwaterBubblesRiseAndOtherParticlesDoNot) {
  SetTypes(m_Generator, {{"PF Spark", 1}, {"UnderwaterBlueSmall", 1}});
  m_Generator.m_Particles = 2;
  m_Playfield.EmitParticles({50.0f, 50.0f}, EEmissionMode::kArea, 0.0f, 0.0f, 0.0f, m_Generator, nullptr,
                            &m_Playfield.m_EffectList);
  ASSERT_EQ(m_Playfield.m_EffectList.Count(), 2u);
  // Equal weights deal one particle to each type in order, so the head is the spark and the tail
  // is the bubble. The types differ only in their sequence.
  EXPECT_EQ(m_Playfield.m_EffectList.GetHead()->m_Acceleration.y, 0.0f);
  EXPECT_EQ(m_Playfield.m_EffectList.GetTail()->m_Acceleration.x, 0.0f);
  // Y grows downwards, so a negative acceleration lifts the bubble.
  EXPECT_EQ(m_Playfield.m_EffectList.GetTail()->m_Acceleration.y, -0.04f);
}

TEST_F(ParticleEmissionTest, SparksOffTheLeftWallStartAtTheBallsEdgeAndFlyRight) {
  SetTypes(m_Generator, {{"PF Spark", 1}});
  m_Generator.m_ConeAngle = 0.5f;
  CSprite* ball = Place(m_Playfield.m_BallList, "PF Ball", {30.0f, 200.0f});
  m_Playfield.SpawnSparksAtAngle(*ball, 4.0f, true, 0.0f, m_Generator);
  ASSERT_EQ(m_Playfield.m_ForegroundList.Count(), 4u);
  for (CSprite* spark = m_Playfield.m_ForegroundList.GetHead(); spark; spark = spark->m_Next) {
    // At a surface the start lies the given distance behind the ball's centre, against the angle:
    // 30 - 4 * cos 0 = 26. With no spread, all sparks start at exactly this point.
    EXPECT_EQ(spark->m_Position.x, 26.0f);
    EXPECT_EQ(spark->m_Position.y, 200.0f);
    EXPECT_GT(spark->m_Velocity.x, 0.7f);                                    // about one pixel per tick, rightwards
    // The cone is the full opening, so a spark strays at most 0.25 to either side of the angle,
    // and tan 0.25 = 0.255 stays below 0.26.
    EXPECT_LE(std::fabs(spark->m_Velocity.y), spark->m_Velocity.x * 0.26f);  // within the cone of 0.5
  }
  // Away from a surface the distance is the radius of the spread.
  m_Playfield.m_ForegroundList.DeleteAll();
  m_Playfield.SpawnSparksAtAngle(*ball, 6.0f, false, 0.0f, m_Generator);
  for (CSprite* spark = m_Playfield.m_ForegroundList.GetHead(); spark; spark = spark->m_Next) {
    const float dx = spark->m_Position.x - 30.0f, dy = spark->m_Position.y - 200.0f;
    // This is the squared radius, 6 * 6 = 36, with a little room for float rounding.
    EXPECT_LE(dx * dx + dy * dy, 36.01f);
  }
}

TEST_F(ParticleEmissionTest, ARingBurstWithoutHalfHeightTakesTheSmallRecord) {
  // The generator has to come from the catalog, since the record names it by its index there.
  CParticleGeneratorInfo& generator = CatalogGenerator("PF Sparks");
  SetTypes(generator, {{"PF Spark", 1}});
  const int32_t generatorIndex = GetParticleGeneratorList().IndexOfObject(&generator);
  SetDrawStreamRecording(&m_Out);
  CSprite* ball = Place(m_Playfield.m_BallList, "PF Ball", {100.0f, 100.0f});
  m_Playfield.SpawnSparksAtAngle(*ball, 5.0f, true, kPi / 2, generator);  // at a surface: no spread
  SetDrawStreamRecording(nullptr);

  EXPECT_EQ(FirstHandler(), "!CPlayfield::SpawnSparksFromStreamSmallFormat");
  EXPECT_EQ(m_In.ReadItemIndex(GetParticleGeneratorList()), generatorIndex);
  // The bit chooses what follows. A burst at a surface has a direction but no spread, so it needs
  // just the angle.
  EXPECT_FALSE(m_In.ReadBool());  // no spread: the angle follows
  uint8_t angle = 0;
  ASSERT_TRUE(m_In.ReadByte(angle));
  EXPECT_EQ(angle, 159);
  float x = 0, y = 0;
  m_In.ReadPackedPoint(x, y, -110, 910, 0, 0);
  EXPECT_EQ(x, 100.0f);
  // The start is 100 - 5 * sin(pi/2) = 95, while x keeps its 100 because cos(pi/2) is practically
  // 0.
  EXPECT_EQ(y, 95.0f);  // 5 pixels up, against the angle
  // The burst's particles are not recorded one by one.
  EXPECT_EQ(m_In.GetReadPosition(), m_In.GetLength());
  // Recording changes only what is written: the live burst still makes its four sprites.
  EXPECT_EQ(m_Playfield.m_ForegroundList.Count(), 4u);
}

TEST_F(ParticleEmissionTest, OtherBurstsTakeTheFullRecordWithClampedSizes) {
  CParticleGeneratorInfo& generator = CatalogGenerator("PF Sparks");
  SetTypes(generator, {{"PF Spark", 1}});
  const struct {
    const char* what;
    // Sizes lose their fraction and are held within 30 and 15: the brick's 19.75 is written as 19,
    // a spread of 45.7 as 30 and a half height of -3 as 0. The point is held within -110 to 910 on
    // both axes.
    uint32_t list, spread, halfHeight;
    uint8_t angle;
    float x, y;
  } expected[] = {
      {"break with its types", 2, 19, 11, 127, 100.0f, 100.0f},
      {"sparks into the effect list", 1, 30, 0, 159, -110.0f, 910.0f},
  };
  for (int i = 0; i < 2; ++i) {
    m_Out.Clear();
    // Writer and reader are emptied and reset together, so that each round starts both from the
    // same state and the record under test is again the first.
    m_Out.ResetDictionaries();
    m_In.Clear();
    m_In.ResetDictionaries();
    SetDrawStreamRecording(&m_Out);
    if (i == 0) {
      CParticleGeneratorInfo brick;
      SetTypes(brick, {{"PF Brick", 1}});
      m_Playfield.SpawnParticlesAtSprite(*Place(m_Playfield.m_BrickList, "PF Brick", {100.0f, 100.0f}), generator,
                                         &brick.m_ParticleTypes);
    } else {
      // The effect list alone rules out the small form, which has no field for a list.
      m_Playfield.SpawnSparks({-300.0f, 2000.0f}, 45.7f, -3.0f, kPi / 2, generator, &m_Playfield.m_EffectList);
    }
    SetDrawStreamRecording(nullptr);
    const auto& e = expected[i];
    ASSERT_EQ(FirstHandler(), "!CPlayfield::SpawnSparksFromStream") << e.what;
    EXPECT_EQ(m_In.ReadItemIndex(GetParticleGeneratorList()), GetParticleGeneratorList().IndexOfObject(&generator));
    EXPECT_EQ(m_In.ReadTruncatedBinary(2), e.list) << e.what;
    // The numbers 2, 30 and 15 are the highest values of the three fields. They must be the ones
    // the writer used, or this field and all after it would be read wrongly.
    EXPECT_EQ(m_In.ReadTruncatedBinary(30), e.spread) << e.what;
    EXPECT_EQ(m_In.ReadTruncatedBinary(15), e.halfHeight) << e.what;
    uint8_t angle = 0;
    ASSERT_TRUE(m_In.ReadByte(angle));
    EXPECT_EQ(angle, e.angle) << e.what;
    float x = 0, y = 0;
    m_In.ReadPackedPoint(x, y, -110, 910, 0, 0);
    EXPECT_EQ(x, e.x) << e.what;
    EXPECT_EQ(y, e.y) << e.what;
    EXPECT_EQ(m_In.GetReadPosition(), m_In.GetLength()) << e.what;
  }
}

TEST_F(ParticleEmissionTest, AGeneratorOutsideTheCatalogRecordsEachParticlesSpawn) {
  SetTypes(m_Generator, {{"PF Spark", 1}});
  SetDrawStreamRecording(&m_Out);
  m_Playfield.EmitParticles({200.0f, 200.0f}, EEmissionMode::kRing, 10.0f, 0.0f, 0.0f, m_Generator, nullptr, nullptr);
  SetDrawStreamRecording(nullptr);
  // The live burst is removed so that the count at the end comes from the replay alone.
  m_Playfield.DeleteAllSprites();

  m_In.AppendBytes(m_Out.GetData(), m_Out.GetLength());
  int records = 0;
  while (m_In.GetReadPosition() < m_In.GetLength()) {
    ASSERT_TRUE(m_In.DispatchNext());
    EXPECT_STREQ(m_In.GetCurrentHandler()->GetName(), "!CPlayfield::SpawnAnimatedEffectSpriteFromStream");
    ++records;
  }
  // There is one record for each of the generator's four particles and none for the burst itself.
  EXPECT_EQ(records, 4);
  EXPECT_EQ(m_Playfield.m_ForegroundList.Count(), 4u);
}

TEST_F(ParticleEmissionTest, AReplayedBurstFromTheSameRandomStateRepeatsTheLiveOne) {
  CParticleGeneratorInfo& generator = CatalogGenerator("PF Sparks");
  SetTypes(generator, {{"PF Spark", 1}, {"PF Puff", 2}});
  generator.m_Particles = 12;
  generator.m_Velocity = 90.0f;
  generator.m_ConeAngle = kFullParticleCone;
  // This is a copy, taken before the burst draws from the generator. The record holds no random
  // state, so the replay can match only if it starts from the same point.
  const CRandom start = RandomGeneratorB();

  SetDrawStreamRecording(&m_Out);
  // Whole pixels and sizes within 30 and 15 pass through the record unchanged. A fraction or a
  // larger size would make the replayed burst differ from this one.
  m_Playfield.SpawnSparks({320.0f, 240.0f}, 20.0f, 8.0f, 0.0f, generator, &m_Playfield.m_EffectList);
  SetDrawStreamRecording(nullptr);
  std::vector<Vector2F> live;
  for (CSprite* s = m_Playfield.m_EffectList.GetHead(); s; s = s->m_Next) {
    live.push_back(s->m_Position);
    live.push_back(s->m_Velocity);
  }
  // Twelve particles give a position and a velocity each. The check also keeps the comparison
  // below from passing on empty lists.
  ASSERT_EQ(live.size(), 24u);

  m_Playfield.DeleteAllSprites();
  // The state is put back right before the replay, with nothing in between that makes particles
  // and so draws random numbers.
  RandomGeneratorB() = start;
  m_In.AppendBytes(m_Out.GetData(), m_Out.GetLength());
  while (m_In.GetReadPosition() < m_In.GetLength()) ASSERT_TRUE(m_In.DispatchNext());
  std::vector<Vector2F> replayed;
  for (CSprite* s = m_Playfield.m_EffectList.GetHead(); s; s = s->m_Next) {
    replayed.push_back(s->m_Position);
    replayed.push_back(s->m_Velocity);
  }
  ASSERT_EQ(replayed.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) {
    // The comparison is exact and by list order, so the replay must draw its random numbers in the
    // same order as the live burst.
    EXPECT_EQ(replayed[i].x, live[i].x) << i;
    EXPECT_EQ(replayed[i].y, live[i].y) << i;
  }
}

}  // namespace
}  // namespace playfieldtest
