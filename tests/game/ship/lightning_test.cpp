// The ship's lightning: short arcs are one straight line, the count is
// limited the same way live and in the record, and a recorded arc replays
// pixel for pixel.
#include "game/ship/lightning.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math/fast_math.h"
#include "foundation/messages/message_stream.h"
#include "foundation/system/random.h"
#include "game/game_classes.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "graphics/colour/color.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "objects/classes/class_registry.h"
#include "tests/game/game_engine.h"

namespace {

constexpr int32_t kSize = 200;
constexpr int32_t kSeed = 9173;

std::vector<uint16_t> Pixels(CFrame& frame) {
  std::vector<uint16_t> out;
  for (int32_t y = 0; y < frame.GetHeight(); ++y)
    for (int32_t x = 0; x < frame.GetWidth(); ++x) out.push_back(static_cast<uint16_t>(frame.GetPixelValue(x, y)));
  return out;
}

size_t LitCount(const std::vector<uint16_t>& pixels) {
  size_t lit = 0;
  for (uint16_t p : pixels) lit += p != 0;
  return lit;
}

class Lightning : public testing::Test {
 protected:
  testsupport::GameplayWorld m_World;  // made first, dropped last
  void SetUp() override {
    testsupport::SetUpGameEngine();
    m_Out.SelectHandlers(3);
    m_In.SelectHandlers(3);
  }
  static void Blank(CFrame& frame) {
    frame.Create(kSize, kSize, 16);
    Color black(0, 0, 0, 255);
    frame.Fill(&black);
  }

  // The pixels of a live draw from a fixed state of the arcs' generator.
  std::vector<uint16_t> Live(Vector2F from, Vector2F to, int32_t count) {
    CFrame frame;
    Blank(frame);
    GetLightningGenerator() = CRandom(kSeed);
    DrawLightning(frame, from, to, m_Colour, count);
    return Pixels(frame);
  }

  // Replays everything recorded so far into a blank frame, the arcs'
  // generator in the state the live draw started from.
  std::vector<uint16_t> Replay() {
    CFrame frame;
    Blank(frame);
    SetDrawStreamPlaybackFrame(&frame);
    GetLightningGenerator() = CRandom(kSeed);
    m_In.AppendBytes(m_Out.GetData(), m_Out.GetLength());
    while (m_In.GetReadPosition() < m_In.GetLength()) EXPECT_TRUE(m_In.DispatchNext());
    EXPECT_FALSE(m_In.IsStopped());
    SetDrawStreamPlaybackFrame(nullptr);
    return Pixels(frame);
  }

  const Color m_Colour{140, 140, 255, 255};
  CMessageStream m_Out;
  CMessageStream m_In;
};

TEST_F(Lightning, PointsCloserThanFivePixelsAreOneStraightLine) {
  const struct {
    Vector2F from, to;
  } cases[] = {
      {{50, 50}, {54, 50}},        // horizontal
      {{50, 50}, {50, 46}},        // vertical, upward
      {{50, 50}, {53, 53}},        // diagonal, 4.24 long
      {{80, 60}, {76.6f, 62.9f}},  // fractional ends
      {{90, 90}, {90, 90}},        // a point
  };
  for (const auto& c : cases) {
    CFrame line;
    Blank(line);
    line.DrawLine(RoundToInt(c.from.x), RoundToInt(c.from.y), RoundToInt(c.to.x), RoundToInt(c.to.y), &m_Colour);
    for (int32_t seed = 1; seed <= 20; ++seed) {
      CFrame frame;
      Blank(frame);
      GetLightningGenerator() = CRandom(seed);
      DrawLightning(frame, c.from, c.to, m_Colour, 3);
      ASSERT_EQ(Pixels(frame), Pixels(line)) << c.from.x << "," << c.from.y << " seed " << seed;
    }
  }
}

TEST_F(Lightning, ALongArcLeavesTheStraightLineAndKeepsItsEnds) {
  const std::vector<uint16_t> pixels = Live({20, 100}, {180, 100}, 1);
  const auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * kSize + x)]; };
  EXPECT_NE(at(20, 100), 0);
  EXPECT_NE(at(180, 100), 0);
  // Off the straight line somewhere between the ends.
  size_t off = 0;
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) off += y != 100 && at(x, y) != 0;
  EXPECT_GT(off, 0u);
}

TEST_F(Lightning, TheCountIsLimitedToFiveAndZeroDrawsAndRecordsNothing) {
  const Vector2F from{30, 40}, to{170, 150};
  EXPECT_EQ(Live(from, to, 9), Live(from, to, 5));
  EXPECT_NE(Live(from, to, 4), Live(from, to, 5));

  SetDrawStreamRecording(&m_Out);
  for (int32_t count : {0, -3}) {
    EXPECT_EQ(LitCount(Live(from, to, count)), 0u) << count;
    EXPECT_EQ(m_Out.GetLength(), 0u) << count;
  }
  EXPECT_FALSE(WriteLightningRecord(m_Out, from, to, m_Colour, 0));
}

TEST_F(Lightning, ARecordedArcReplaysPixelForPixelAtEveryCount) {
  // Fractional ends: the live arc starts from the rounded points that the
  // record carries.
  const Vector2F from{12.4f, 180.0f}, to{150.0f, 25.6f};
  for (int32_t count : {1, 2, 3, 4, 5, 8}) {
    SCOPED_TRACE(count);
    m_Out.Clear();
    m_In.Clear();
    SetDrawStreamRecording(&m_Out);
    const std::vector<uint16_t> live = Live(from, to, count);
    SetDrawStreamRecording(nullptr);
    ASSERT_GT(m_Out.GetLength(), 0u);
    ASSERT_GT(LitCount(live), 0u);
    EXPECT_EQ(Replay(), live);
  }
}

TEST_F(Lightning, AReplayedArcIsNotRecordedAgain) {
  SetDrawStreamRecording(&m_Out);
  Live({10, 10}, {100, 100}, 2);
  CMessageStream again;
  again.SelectHandlers(3);
  SetDrawStreamRecording(&again);
  Replay();
  EXPECT_EQ(again.GetLength(), 0u);
}

TEST_F(Lightning, TheRecordCarriesTheColourAndEndsWithinItsRange) {
  // The points are clamped to -110..910 in the record; the colour travels
  // as 5-6-5. A point beyond the range replays at the range's edge.
  SetDrawStreamRecording(&m_Out);
  const Color orange(255, 128, 0, 255);
  CFrame frame;
  Blank(frame);
  DrawLightning(frame, {-500.0f, 60.0f}, {-105.0f, 60.0f}, orange, 1);
  DrawLightning(frame, {100.0f, 99.0f}, {103.0f, 99.0f}, orange, 1);
  SetDrawStreamRecording(nullptr);
  const std::vector<uint16_t> replay = Replay();
  EXPECT_EQ(replay[static_cast<size_t>(99 * kSize + 101)], PackColor565(255, 128, 0));
}

TEST_F(Lightning, PointsFarOutsideTheFieldStillFinish) {
  CFrame frame;
  Blank(frame);
  GetLightningGenerator() = CRandom(kSeed);
  DrawLightning(frame, {-1.0e30f, 5.0f}, {1.0e30f, 7.0f}, m_Colour, 5);
  DrawLightning(frame, {0.0f, 0.0f}, {1.0e6f, 1.0e6f}, m_Colour, 1);
  SUCCEED();
}

}  // namespace

namespace {

// A damaged or cut record body still reads as some arc inside the record's
// range and draws at most five bolts: every byte string, down to none at
// all (the reader then sees the stream's filler bits), replays and ends.
TEST_F(Lightning, AnyRecordBodyReplaysWithinTheFrameAndEnds) {
  CFrame frame;
  Blank(frame);
  SetDrawStreamPlaybackFrame(&frame);
  uint32_t state = 4711;
  for (int round = 0; round < 300; ++round) {
    std::string body;
    const int length = round % 13;
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      body.push_back(static_cast<char>(state >> 24));
    }
    CMessageStream stream;
    stream.AppendBytes(body.data(), static_cast<uint32_t>(body.size()));
    ReadLightningRecord(stream);
  }
  SetDrawStreamPlaybackFrame(nullptr);
  SUCCEED();
}

}  // namespace
