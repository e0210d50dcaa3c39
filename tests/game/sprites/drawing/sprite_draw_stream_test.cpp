// The sprite's draw record: its fields bit by bit, the clamps, when no
// record is written, and playback onto the playback frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/messages/message_stream.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/graphics_catalogs.h"
#include "tests/game/sprites/sprite_fixtures.h"
#include "tests/graphics/support/recording_frame.h"

namespace {

// "Ball" has one frame, "Spark" five.
bool BuildSequence(CSequence* sequence, const char*, const char* fileName) {
  const int32_t count = std::strcmp(fileName, "Spark") == 0 ? 5 : 1;
  for (int32_t i = 0; i < count; ++i) sequence->AddFrame(spritetest::MakeBlock(2, 2));
  return true;
}

class CBlitLog : public CRecordingFrame {
 public:
  bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override {
    const BlitTypeList& list = GetBlitTypeList();
    std::string type = "?";
    for (uint32_t i = 0; i < list.GetCount(); ++i)
      if (list.GetValue(i) == blitType) type = list.GetItemName(i);
    calls.push_back(type + " " + Text(targetRect));
    return true;
  }
};

class DrawStreamTest : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    SetSequenceLoadRoute(&BuildSequence);
    CSequenceCatalog& catalogue = GetSequenceList();
    catalogue.AddEntry("Ball");
    catalogue.AddEntry("Spark");
    m_Ball = catalogue.GetItem(0);
    m_Spark = catalogue.GetItem(1);
    ASSERT_NE(m_Ball, nullptr);
    ASSERT_NE(m_Spark, nullptr);
    m_Out.SelectHandlers(3);
    SetDrawStreamRecording(&m_Out);
  }
  void TearDown() override { SetSequenceLoadRoute(nullptr); }
  // A reader over what was recorded.
  void OpenReader() {
    m_In.SelectHandlers(3);
    m_In.AppendBytes(m_Out.GetData(), m_Out.GetLength());
  }
  void Draw(CSequence* sequence, Vector2F position, int32_t frameIndex = 0, uint32_t extraFlags = 0) {
    CSprite sprite;
    sprite.SetSequence(sequence);
    sprite.SetPosition(position);
    sprite.m_FrameIndex = frameIndex;
    sprite.m_Flags |= extraFlags;
    sprite.Draw(m_Target);
  }
  CSequence* m_Ball = nullptr;
  CSequence* m_Spark = nullptr;
  CMessageStream m_Out;
  CMessageStream m_In;
  CBlitLog m_Target;
};

struct PositionField {
  uint32_t low9;
  int32_t extraBit;  // -1: no extra bit
};

TEST_F(DrawStreamTest, PositionsTakeNineBitsAndAnExtraBitOutsideFiveHundredNineToEleven) {
  struct Case {
    int32_t value;
    PositionField field;
  };
  const Case cases[] = {
      {0, {190, 0}},       // 190: nine bits and a 0 bit
      {320, {510, -1}},    // 510: nine bits alone
      {319, {509, -1}},    {321, {511, -1}}, {318, {508, 0}},
      {322, {0, 1}},       // 512: the low bits 0 and a 1 bit
      {-500, {0, 0}},      // clamped to -190
      {-190, {0, 0}},      {2000, {508, 1}},  // clamped to 830: 1020
      {830, {508, 1}},
  };
  for (const Case& c : cases) {
    m_Out.Clear();
    m_Out.ResetDictionaries();
    // x and y both take the value; frame 3 of five follows in three bits.
    Draw(m_Spark, {static_cast<float>(c.value), static_cast<float>(c.value)}, 3);
    CMessageStream in;
    in.SelectHandlers(3);
    in.AppendBytes(m_Out.GetData(), m_Out.GetLength());
    // Handlers are numbered in the order of their names, among all the
    // game's handlers.
    const int32_t handler = in.ReadItemIndex(in.GetHandlerCatalogue());
    ASSERT_EQ(in.GetHandler(static_cast<uint32_t>(handler)), &GetSpriteDrawStreamHandler()) << c.value;
    ASSERT_EQ(in.ReadItemIndex(GetSequenceList()), 1) << c.value;
    for (int axis = 0; axis < 2; ++axis) {
      EXPECT_EQ(in.ReadBits(9), c.field.low9) << c.value;
      if (c.field.extraBit >= 0) {
        EXPECT_EQ(static_cast<int32_t>(in.ReadBits(1)), c.field.extraBit) << c.value;
      }
    }
    EXPECT_EQ(in.ReadBits(3), 3u) << c.value;
    EXPECT_EQ(in.GetReadPosition(), m_Out.GetLength()) << c.value;
  }
}

TEST_F(DrawStreamTest, PlaybackDrawsTheFrameAtTheClampedPositionWithNormal) {
  Draw(m_Ball, {-500.0f, 2000.0f});
  Draw(m_Spark, {100.4f, 50.5f}, 4);
  Draw(m_Ball, {0.0f, 0.0f}, 0, CSprite::kNotRecorded);  // drawn, not recorded
  EXPECT_EQ(m_Target.calls.size(), 3u);

  OpenReader();
  CBlitLog playback;
  SetDrawStreamPlaybackFrame(&playback);
  while (m_In.HasBytes(1)) ASSERT_TRUE(m_In.DispatchNext());
  EXPECT_FALSE(m_In.IsStopped());
  EXPECT_EQ(playback.calls, (std::vector<std::string>{"Normal (-190,830,-188,832)", "Normal (100,50,102,52)"}));
}

TEST_F(DrawStreamTest, NothingIsRecordedWithoutARecordingOrForASequenceOutsideTheCatalogue) {
  SetDrawStreamRecording(nullptr);
  Draw(m_Ball, {10, 10});
  EXPECT_EQ(m_Out.GetLength(), 0u);

  SetDrawStreamRecording(&m_Out);
  std::unique_ptr<CSequence> loose(spritetest::MakeSequence(2));
  Draw(loose.get(), {10, 10});
  EXPECT_EQ(m_Out.GetLength(), 0u);
  EXPECT_EQ(m_Target.calls.size(), 2u);  // both were drawn
}

TEST_F(DrawStreamTest, AFrameIndexPastTheSequenceDrawsNothingOnPlayback) {
  // Five frames take three bits, which can also say 5, 6 or 7.
  ASSERT_TRUE(m_Out.BeginMessage(&GetSpriteDrawStreamHandler(), 2));
  m_Out.WriteItemIndex(1, GetSequenceList());
  m_Out.WriteTruncatedBinary(200, 1020);
  m_Out.WriteTruncatedBinary(200, 1020);
  m_Out.WriteBits(7, 3);
  OpenReader();
  CBlitLog playback;
  SetDrawStreamPlaybackFrame(&playback);
  EXPECT_TRUE(m_In.DispatchNext());
  EXPECT_TRUE(playback.calls.empty());
}

}  // namespace
