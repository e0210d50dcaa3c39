// Effect sprites: the spawn's sprite, its behaviour and the live count, the
// small record fields, and the spawn record bit by bit and replayed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "foundation/messages/message_stream.h"
#include "game/effects/effect_record_fields.h"
#include "game/effects/effect_sprite_ai.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace playfieldtest {
namespace {

// The byte spans -2 pi to 2 pi in 255 steps and the fraction is dropped: pi/2 gives (0.5 + 2) / 4
// * 255 = 159.375, so 159, and 0 gives 127.5, so 127. Angles past either end take the end's byte,
// and NaN takes 0.
TEST(EffectRecordFields, AnglesTravelAsOneByte) {
  const float kPi = 3.14159265f;
  const struct {
    float angle;
    uint8_t byte;
  } cases[] = {{kPi / 2, 159}, {0.0f, 127}, {-2 * kPi, 0}, {2 * kPi, 255}, {-100.0f, 0}, {100.0f, 255}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(SparkAngleByte(c.angle), c.byte) << c.angle;
  // The way back is 159 / 255 * 4 pi - 2 pi = 1.5523, a little under the pi/2 that went in. Only
  // the two ends come back as they were, so a record's angle is good to about 0.05.
  EXPECT_NEAR(SparkAngleFromByte(159), 1.5523f, 0.0001f);
  EXPECT_NEAR(SparkAngleFromByte(0), -2 * kPi, 0.0001f);
  EXPECT_NEAR(SparkAngleFromByte(255), 2 * kPi, 0.0001f);
}

TEST(EffectRecordFields, SpreadsAndHalfHeightsAreTruncatedAndClamped) {
  const struct {
    float value;
    uint32_t maximum;
    uint32_t field;
  } cases[] = {{45.7f, 30, 30}, {29.9f, 30, 29}, {0.9f, 30, 0}, {-3.0f, 15, 0},
               {15.0f, 15, 15}, {1e30f, 15, 15}, {NAN, 30, 0}};
  // A float of 1e30 does not fit a uint32_t, and converting it would be undefined, so the clamp
  // has to come before the conversion. NaN and negative values end at 0.
  for (const auto& c : cases) EXPECT_EQ(SparkRangeValue(c.value, c.maximum), c.field) << c.value;
  // Effect records name three lists: background sprites, effects, and the
  // foreground for everything else.
  const int32_t codes[] = {-1, 0, 1, 2, 3, 5, 8};
  const uint32_t expected[] = {2, 0, 1, 2, 2, 2, 2};
  for (size_t i = 0; i < std::size(codes); ++i) EXPECT_EQ(EffectListCode(codes[i]), expected[i]) << codes[i];
}

class EffectSpriteTest : public PlayfieldTest {
 protected:
  // Both streams select the same handlers because a record opens with a handler number, which the
  // reader must resolve to the handler the writer meant.
  void SetUp() override {
    PlayfieldTest::SetUp();
    m_Out.SelectHandlers(3);
    m_In.SelectHandlers(3);
  }
  CMessageStream m_Out;
  CMessageStream m_In;
};

TEST_F(EffectSpriteTest, AnEffectPlaysItsSequenceOnceAndCountsWhileItLives) {
  CSequence* spark = TestSequence("PF Spark");  // 4 frames at 60 per second
  // The live count is shared by all effect behaviours, so the test compares with the value before
  // the spawn instead of with a fixed number.
  const int32_t before = CEffectSpriteAI::GetLiveCount();
  const Vector2F velocity{2.0f, 0.0f};
  CSprite* sprite = m_Playfield.SpawnAnimatedEffectSprite(false, spark, {10.4f, 20.6f}, &m_Playfield.m_EffectList,
                                                          &velocity, nullptr, 1.0f);
  EXPECT_EQ(m_Playfield.m_EffectList.GetTail(), sprite);
  // The whole-pixel position is rounded to the nearest pixel, not cut: 10.4 becomes 10 and 20.6
  // becomes 21.
  EXPECT_EQ(sprite->m_IntPosition.x, 10);
  EXPECT_EQ(sprite->m_IntPosition.y, 21);
  EXPECT_EQ(sprite->m_Velocity.x, 2.0f);
  EXPECT_EQ(sprite->m_BlitType, spark->GetBlitType());
  EXPECT_FALSE(sprite->HasFlags(CSprite::kNotRecorded));  // nothing records
  EXPECT_EQ(CEffectSpriteAI::GetLiveCount(), before + 1);

  // Step 1.0: one whole frame per tick, dead after the fourth.
  for (int32_t tick = 1; tick <= 3; ++tick) {
    m_Playfield.m_EffectList.UpdateAll();
    ASSERT_EQ(m_Playfield.m_EffectList.Count(), 1u);
    EXPECT_EQ(sprite->m_FrameIndex, tick);
  }
  // The step moves past the last frame here, which takes the sprite out of its list and its
  // behaviour out of the count. The sprite pointer must not be used after this call.
  m_Playfield.m_EffectList.UpdateAll();
  EXPECT_TRUE(m_Playfield.m_EffectList.IsEmpty());
  EXPECT_EQ(CEffectSpriteAI::GetLiveCount(), before);

  // Factor 0: no behaviour; no list: the foreground list.
  CSprite* still = m_Playfield.SpawnAnimatedEffectSprite(true, spark, {0.0f, 0.0f}, nullptr, nullptr, nullptr, 0.0f);
  EXPECT_EQ(still->GetAI(), nullptr);
  EXPECT_EQ(m_Playfield.m_ForegroundList.GetHead(), still);
  EXPECT_EQ(CEffectSpriteAI::GetLiveCount(), before);
  // Ten updates are more than the four frames of the sequence, so a sprite that had a behaviour
  // would be gone by now.
  for (int i = 0; i < 10; ++i) m_Playfield.m_ForegroundList.UpdateAll();
  EXPECT_EQ(m_Playfield.m_ForegroundList.Count(), 1u);
}

TEST_F(EffectSpriteTest, TheStepFollowsTheSequencesRateAndTheLifetimeFactor) {
  // "PF Puff" plays 30 frames per second: half a frame per tick, scaled by
  // the factor.
  EXPECT_EQ(CEffectSpriteAI::StepFor(TestSequence("PF Puff"), 1.0f), 0.5f);
  // The step is rate / 60 * factor, here 30 / 60 * 0.8 = 0.4. A larger factor therefore means a
  // larger step and a shorter life.
  EXPECT_EQ(CEffectSpriteAI::StepFor(TestSequence("PF Puff"), 0.8f), 0.4f);
  EXPECT_EQ(CEffectSpriteAI::StepFor(TestSequence("PF Spark"), 1.0f), 1.0f);
  // Without a sequence there is no rate to work from, and the step is 0.
  EXPECT_EQ(CEffectSpriteAI::StepFor(nullptr, 1.0f), 0.0f);
}

TEST_F(EffectSpriteTest, TheSpawnRecordCarriesOnlyTheFieldsGiven) {
  SetDrawStreamRecording(&m_Out);
  CSequence* puff = TestSequence("PF Puff");
  const int32_t puffIndex = GetSequenceList().IndexOfObject(puff);
  const Vector2F acceleration{0.25f, -0.5f};
  CSprite* sprite = m_Playfield.SpawnAnimatedEffectSprite(false, puff, {-200.0f, 455.4f}, &m_Playfield.m_EffectList,
                                                          nullptr, &acceleration, 0.75f);
  // The spawn record now stands for this sprite, hence the flag. The same call without a recording
  // leaves it unset.
  EXPECT_TRUE(sprite->HasFlags(CSprite::kNotRecorded));
  // Do-not-record leaves no record; nor does a sequence outside the catalog.
  m_Playfield.SpawnAnimatedEffectSprite(true, puff, {0.0f, 0.0f}, nullptr, nullptr, nullptr, 1.0f);
  // A sequence that is not in the sequence list has no index a record could name it by.
  CSequence stray;
  m_Playfield.SpawnAnimatedEffectSprite(false, &stray, {0.0f, 0.0f}, nullptr, nullptr, nullptr, 1.0f);
  SetDrawStreamRecording(nullptr);

  m_In.AppendBytes(m_Out.GetData(), m_Out.GetLength());
  // Reading is sequential, so the checks from here on must follow the order in which the fields
  // were written.
  CStreamHandler* handler = m_In.GetHandler(static_cast<uint32_t>(m_In.ReadItemIndex(m_In.GetHandlerCatalogue())));
  ASSERT_NE(handler, nullptr);
  EXPECT_STREQ(handler->GetName(), "!CPlayfield::SpawnAnimatedEffectSpriteFromStream");
  EXPECT_EQ(m_In.ReadItemIndex(GetSequenceList()), puffIndex);
  EXPECT_EQ(m_In.ReadTruncatedBinary(2), 1u);  // the effect list
  // Three presence bits come before the point, and an optional value is written only if its bit is
  // set. Velocity was null, and a factor of 0.75 differs from the default of 1.
  EXPECT_FALSE(m_In.ReadBool());               // no velocity
  EXPECT_TRUE(m_In.ReadBool());                // acceleration
  EXPECT_TRUE(m_In.ReadBool());                // factor other than 1
  float x = 0, y = 0;
  m_In.ReadPackedPoint(x, y, -110, 910, 0, 0);
  EXPECT_EQ(x, -110.0f);  // clamped
  EXPECT_EQ(y, 455.0f);
  int32_t bits[3] = {};
  // The floats travel as their raw 32 bits, acceleration x and y and then the factor, so they can
  // be compared exactly.
  for (int32_t& b : bits) ASSERT_TRUE(m_In.ReadInt32(b));
  EXPECT_EQ(std::bit_cast<float>(bits[0]), 0.25f);
  EXPECT_EQ(std::bit_cast<float>(bits[1]), -0.5f);
  EXPECT_EQ(std::bit_cast<float>(bits[2]), 0.75f);
  // Nothing is left over, which also proves that the two later spawns wrote no record.
  EXPECT_EQ(m_In.GetReadPosition(), m_In.GetLength());
}

TEST_F(EffectSpriteTest, ReplayedSpawnsLandInTheirListsAndAreRecordedAgain) {
  SetDrawStreamRecording(&m_Out);
  const Vector2F velocity{-1.0f, 0.5f};
  m_Playfield.SpawnAnimatedEffectSprite(false, TestSequence("PF Spark"), {40.0f, 50.0f},
                                        &m_Playfield.m_BackgroundSpriteList, &velocity, nullptr, 1.0f);
  m_Playfield.SpawnAnimatedEffectSprite(false, TestSequence("PF Puff"), {60.0f, 70.0f}, &m_Playfield.m_ShotList,
                                        nullptr, nullptr, 1.25f);
  SetDrawStreamRecording(nullptr);
  // The live sprites must go first, or the counts below would include them besides the replayed
  // ones.
  m_Playfield.DeleteAllSprites();

  // Replayed while another recording runs.
  CMessageStream again;
  again.SelectHandlers(3);
  // Recording is on during the replay, so each replayed spawn is written a second time, into the
  // other stream.
  SetDrawStreamRecording(&again);
  m_In.AppendBytes(m_Out.GetData(), m_Out.GetLength());
  while (m_In.GetReadPosition() < m_In.GetLength()) ASSERT_TRUE(m_In.DispatchNext());
  SetDrawStreamRecording(nullptr);

  ASSERT_EQ(m_Playfield.m_BackgroundSpriteList.Count(), 1u);
  CSprite* spark = m_Playfield.m_BackgroundSpriteList.GetHead();
  EXPECT_EQ(spark->m_Sequence, TestSequence("PF Spark"));
  EXPECT_EQ(spark->m_Position.x, 40.0f);
  EXPECT_EQ(spark->m_Velocity.y, 0.5f);
  EXPECT_TRUE(spark->HasFlags(CSprite::kNotRecorded));
  // Any list but the first two replays into the foreground list.
  ASSERT_EQ(m_Playfield.m_ForegroundList.Count(), 1u);
  // The factor survives the replay: 30 / 60 * 1.25 = 0.625.
  EXPECT_EQ(static_cast<CAnimateOnceAI*>(m_Playfield.m_ForegroundList.GetHead()->GetAI())->GetStep(), 0.625f);
  EXPECT_TRUE(m_Playfield.m_ShotList.IsEmpty());
  // The second recording is compared by length only. The puff came from the shot list and now sits
  // in the foreground list, but both are written as list code 2.
  EXPECT_EQ(again.GetLength(), m_Out.GetLength());
}

TEST_F(EffectSpriteTest, ADamagedSpawnRecordWithoutFiniteMotionSpawnsNothing) {
  const int32_t spark = GetSequenceList().IndexOfObject(TestSequence("PF Spark"));
  const Vector2F bad{NAN, 1.0f};
  const Vector2F good{1.0f, 1.0f};
  // The records are written directly, without a spawn, to get non-finite values into the stream.
  // List code 2 sends each of them to the foreground list.
  CPlayfield::RecordSpawnAnimatedEffectSprite(m_Out, spark, 2, {10.0f, 10.0f}, &bad, nullptr, 1.0f);
  CPlayfield::RecordSpawnAnimatedEffectSprite(m_Out, spark, 2, {10.0f, 10.0f}, nullptr, &good, INFINITY);
  CPlayfield::RecordSpawnAnimatedEffectSprite(m_Out, spark, 2, {10.0f, 10.0f}, &good, &good, 1.0f);
  m_In.AppendBytes(m_Out.GetData(), m_Out.GetLength());
  while (m_In.GetReadPosition() < m_In.GetLength()) ASSERT_TRUE(m_In.DispatchNext());
  // Each dispatch above still had to succeed: a record with bad motion is read to its end and
  // dropped, so the good one after it is found.
  EXPECT_EQ(m_Playfield.m_ForegroundList.Count(), 1u);  // the third alone
}

}  // namespace
}  // namespace playfieldtest
