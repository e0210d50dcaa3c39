// The chain solver and the seaweed built on it: the step rate, corrections,
// degenerate links, the weed's shape and the frame chosen by link angle.
#include "game/creatures/sea_weed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/math/fast_math.h"
#include "foundation/system/random.h"
#include "graphics/frame/frame.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/property.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace {

using playfieldtest::PlayfieldTest;
using playfieldtest::TestSequence;

// This tick is shorter than the chain's own step of 1/60 s, so some updates only save up time and
// move nothing.
constexpr float kTick = 1.0f / 90.0f;

// A chain of `count` points spaced `gap` apart along x, each link at the
// given rest length; point 0 fixed.
void MakeLine(CChainSystem& chain, int32_t count, float gap, float rest) {
  // Reset comes first because it creates the points that are filled in below.
  chain.Reset(count, 0.001f, 100);
  auto& points = chain.GetPoints();
  for (int32_t i = 0; i < count; ++i) {
    // Equal current and previous positions mean the point starts without motion; a difference
    // would count as speed in the first step.
    points[i].x = points[i].previousX = static_cast<float>(i) * gap;
    // An inverse mass of 0 stands for an infinitely heavy point, which corrections cannot move.
    points[i].inverseMass = i == 0 ? 0.0f : 1.0f;
    if (i > 0) chain.AddLink(new CChainLink(i - 1, i, rest));
  }
}

TEST(ChainSystem, StepsRunAtSixtyPerSecondWhateverTheUpdateLength) {
  CChainSystem chain;
  MakeLine(chain, 2, 10.0f, 10.0f);
  chain.AddForce(new CChainBuoyancy(1.0f, 1));  // one pixel down per step, then corrected back
  int steps = 0;
  auto& points = chain.GetPoints();
  for (int tick = 0; tick < 90; ++tick) {
    const float before = points[1].previousY;
    // A call adds 1/90 s, and a step takes 1/60 s away. The time left therefore falls by 1/180 s
    // when a step ran and rises when none did, which is how the test tells them apart.
    const float timeBefore = chain.GetTimeLeft();
    chain.Step(kTick);
    // Each call steps at most once with 1/90 s, and the remainder carries.
    const bool stepped = chain.GetTimeLeft() < timeBefore;
    if (stepped) ++steps;
    if (!stepped) {
      EXPECT_EQ(points[1].previousY, before);
    }
    // Exactly one step's worth may remain: after 1/180 s is left, the next 1/90 s brings the sum
    // to 1/60 s, where rounding decides whether the step runs now or in the next call.
    EXPECT_LE(chain.GetTimeLeft(), CChainSystem::kStepSeconds);
  }
  // One second of ticks: 60 steps, give or take the float remainder.
  EXPECT_GE(steps, 59);
  // Two steps in three calls make 60 in 90. The last may slip just past the end, hence the lower
  // bound of 59.
  EXPECT_LE(steps, 60);
}

TEST(ChainSystem, ALinkAtRestNeedsOneCorrectionPassAndMovesNothing) {
  CChainSystem chain;
  MakeLine(chain, 4, 10.0f, 10.0f);
  // One and a half step lengths give exactly one step, and the half left over is too short for
  // another.
  chain.Step(CChainSystem::kStepSeconds * 1.5f);
  EXPECT_EQ(chain.GetLastIterationCount(), 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(chain.GetPoints()[i].x, static_cast<float>(i) * 10.0f);
    EXPECT_FLOAT_EQ(chain.GetPoints()[i].y, 0.0f);
    // Motion must stay 0 as well, or the chain would begin to drift in later steps.
    EXPECT_FLOAT_EQ(chain.GetPoints()[i].motionX, 0.0f);
  }
}

TEST(ChainSystem, AStretchedLinkIsPulledBackAndTheFixedPointStays) {
  CChainSystem chain;
  // The link is 4 pixels too long. Since point 0 cannot move, the whole correction falls on point
  // 1, from 14 back to about 10.
  MakeLine(chain, 2, 14.0f, 10.0f);
  chain.Step(0.02f);
  EXPECT_FLOAT_EQ(chain.GetPoints()[0].x, 0.0f);
  EXPECT_NEAR(chain.GetPoints()[1].x, 10.0f, 0.1f);
  // The first pass corrects the link, and at least one more is needed to find it within tolerance.
  EXPECT_GT(chain.GetLastIterationCount(), 1);
}

TEST(ChainSystem, CoincidingOrFixedPointsGiveNoCorrectionAndNoNaN) {
  CChainSystem chain;
  chain.Reset(4, 0.001f, 100);
  auto& p = chain.GetPoints();
  // These points are 0 apart, so the link has no direction, and dividing by its length would give
  // NaN.
  p[0].inverseMass = p[1].inverseMass = 1.0f;  // two free points at one place
  // Here both inverse masses are 0, so sharing out the correction by mass would divide by a sum of
  // 0. The points must stay 5 apart although the link asks for 10.
  p[2].x = p[2].previousX = 5.0f;              // two fixed points, 5 apart, rest 10
  p[3].x = p[3].previousX = 10.0f;
  chain.AddLink(new CChainLink(0, 1, 5.0f));
  chain.AddLink(new CChainLink(2, 3, 10.0f));
  // Index 7 lies beyond the four points, so the solver has to pass over this link instead of
  // reading outside the array.
  chain.AddLink(new CChainLink(3, 7, 10.0f));  // a point that does not exist
  chain.Step(0.02f);
  for (const ChainParticle& point : chain.GetPoints()) {
    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
  }
  EXPECT_EQ(p[0].x, 0.0f);
  EXPECT_EQ(p[1].x, 0.0f);
  EXPECT_EQ(p[2].x, 5.0f);
}

class SeaWeedTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    // The weed's current has a random part, so a fixed seed keeps its runs repeatable.
    RandomGeneratorA() = CRandom(5);
  }
};

TEST_F(SeaWeedTest, TheWeedStandsAboveItsRootWhenItFloatsAndHangsOtherwise) {
  CSeaWeed weed;
  ASSERT_EQ(weed.GetChain().GetPoints().size(), 1u) << "a new weed is a root alone";
  EXPECT_FLOAT_EQ(weed.m_Length, 20.0f);

  weed.Build(0.5f, 4, SIntPoint{100, 300}, 12.0f);
  const auto& points = weed.GetChain().GetPoints();
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(weed.GetChain().GetLinkCount(), 3u);
  EXPECT_EQ(points[0].inverseMass, 0.0f);
  // Four points have three links of 12 pixels, so the tip stands 36 above the root; y grows
  // downwards.
  EXPECT_FLOAT_EQ(points[3].y, 300.0f - 36.0f);
  EXPECT_FLOAT_EQ(points[3].x, 100.0f);

  // Buoyancy 0 counts as not floating, so the two links hang below the root: 300 + 2 x 12 = 324.
  weed.Build(0.0f, 3, SIntPoint{100, 300}, 12.0f);
  EXPECT_FLOAT_EQ(weed.GetChain().GetPoints()[2].y, 324.0f);

  // The rebuilding setters, as the reader calls them.
  CProperty* pieces = CSeaWeed::SGetClassInfo()->FindProperty("Num Pieces");
  // Setting the property rebuilds the chain at once. The values that follow cover the ends: 1
  // leaves a root without links, 0 leaves no points, and a huge count is cut to kMaxPieces before
  // it can size the array.
  pieces->FromString(&weed, CString("7"), nullptr);
  EXPECT_EQ(weed.GetChain().GetPoints().size(), 7u);
  pieces->FromString(&weed, CString("1"), nullptr);
  EXPECT_EQ(weed.GetChain().GetLinkCount(), 0u);
  pieces->FromString(&weed, CString("0"), nullptr);
  EXPECT_TRUE(weed.GetChain().GetPoints().empty());
  pieces->FromString(&weed, CString("2000000000"), nullptr);
  EXPECT_EQ(weed.GetChain().GetPoints().size(), static_cast<size_t>(CSeaWeed::kMaxPieces));
}

TEST_F(SeaWeedTest, TheFrameFollowsTheLinkAngleWithinTheRange) {
  CSeaWeed weed;
  struct Case {
    float start, end, angle;
    int32_t frames, frame;
  };
  // The frame is the angle's share of the range times the frame count, rounded down. A quarter
  // turn of a full circle with 3 frames gives 0.75, so frame 0, and a half turn gives 1.5, so
  // frame 1. In the 6.0 case the result is about 2.8, so 2, and subtracting the 2 frames gives 0.
  const Case cases[] = {
      {0.0f, kTwoPi, kHalfPi, 3, 0},          // straight down
      {0.0f, kTwoPi, kPi, 3, 1},              // left
      {0.0f, kTwoPi, 3.0f * kHalfPi, 3, 2},   // straight up
      {0.0f, kTwoPi, -kHalfPi, 3, 2},         // the same angle as an arc tangent gives it
      {kHalfPi, 3.0f * kHalfPi, kPi, 2, 1},   // a half-circle range
      {kHalfPi, 3.0f * kHalfPi, 0.1f, 2, 0},  // below the range: the first frame
      {kHalfPi, 3.0f * kHalfPi, 6.0f, 2, 0},  // past it: n subtracted
      {1.0f, 1.0f, 2.0f, 4, 0},               // an empty range divides by nothing
      {0.0f, kTwoPi, 1.0f, 0, 0},             // no frames
  };
  for (const Case& c : cases) {
    weed.m_StartingAngle = c.start;
    weed.m_EndingAngle = c.end;
    EXPECT_EQ(weed.FrameForAngle(c.angle, c.frames), c.frame) << c.start << ".." << c.end << " at " << c.angle;
  }
}

TEST_F(SeaWeedTest, PiecesAreDrawnAtFixedHeightsAndARootAloneDrawsNothing) {
  TestSequence("PF Spark");
  CSeaWeed weed;
  weed.m_Sequence = GetSequenceList().VirtualArray_Find("PF Spark");
  CFrame target;
  target.Create(200, 200, 16);
  // Pieces are drawn per link and not per point, so a single point has nothing to draw.
  weed.Build(0.5f, 1, SIntPoint{50, 150}, 10.0f);
  weed.Draw(target, false);
  // The whole frame is counted, so a stray pixel anywhere fails the test. It also shows that the
  // frame is still empty for the second drawing.
  int lit = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) lit += target.IsPixelSet(x, y) ? 1 : 0;
  EXPECT_EQ(lit, 0);

  weed.Build(0.5f, 3, SIntPoint{50, 150}, 10.0f);
  weed.Draw(target, false);
  // Two links: pieces at the root's height and one length above it.
  EXPECT_TRUE(target.IsPixelSet(50, 150));
  EXPECT_TRUE(target.IsPixelSet(50, 140));
  // The third point is at 130, but two links give only two pieces, so just above that tip the
  // frame stays empty.
  EXPECT_FALSE(target.IsPixelSet(50, 130 - 5));
}

TEST_F(SeaWeedTest, TheTideAndCurrentPushSidewaysAndTheWeedSways) {
  CSeaWeed weed;
  weed.m_TideFrequency = 0.0f;  // a constant tide term: cos 0
  weed.m_TideStrength = 0.3f;
  weed.m_RandomCurrentStrength = 0.0f;
  weed.Build(0.2f, 4, SIntPoint{100, 300}, 10.0f);
  weed.Update(kTick);
  // The push is strength times cos 0 plus a random part of 0, so 0.3 x 1.
  EXPECT_FLOAT_EQ(weed.GetCurrent()->GetPushX(), 0.3f);
  // Ninety more ticks are one second, about 60 chain steps, which is enough for the push to show
  // at the tip.
  for (int i = 0; i < 90; ++i) weed.Update(kTick);
  const auto& points = weed.GetChain().GetPoints();
  EXPECT_FLOAT_EQ(points[0].x, 100.0f) << "the root never moves";
  EXPECT_GT(points[3].x, 100.0f) << "pushed to the right";
  EXPECT_LT(points[3].y, 300.0f) << "and still floating";
}

TEST_F(SeaWeedTest, AnInactiveCopyStandsStillWhileThePreviewAnimates) {
  CSeaWeedAI behaviour;
  behaviour.m_IsActiveProbability = 0.0f;
  // The strong tide makes sure that a weed which did run would leave x = 10, so standing still
  // proves that Update skipped it.
  behaviour.m_SeaWeed.m_TideStrength = 1.0f;
  behaviour.m_SeaWeed.Build(0.2f, 3, SIntPoint{10, 100}, 10.0f);
  CLayeredSprite sprite;
  behaviour.OnAttach(&sprite);
  EXPECT_FALSE(behaviour.IsActive());
  for (int i = 0; i < 10; ++i) behaviour.Update(&sprite, 0);
  EXPECT_FLOAT_EQ(behaviour.m_SeaWeed.GetChain().GetPoints()[2].x, 10.0f);

  CFrame target;
  target.Create(64, 128, 16);
  // The preview advances the same weed although the behaviour is inactive, so the point that held
  // still above now has to move.
  for (int i = 0; i < 10; ++i) behaviour.DrawOverlay(nullptr, target);
  EXPECT_NE(behaviour.m_SeaWeed.GetChain().GetPoints()[2].x, 10.0f);

  CSeaWeedAI always;
  // With the probability left at its default, attaching has to make the behaviour active.
  always.OnAttach(&sprite);
  EXPECT_TRUE(always.IsActive());
}

TEST_F(SeaWeedTest, ALoadedWeedIsBuiltFromItsProperties) {
  const std::string text =
      "CSeaWeedAI\r\n{\r\n\tSea Weed=CSeaWeed\r\n\t{\r\n\t\tPosition=40,500\r\n\t\tBuoyancy=0.5\r\n"
      "\t\tLength=15\r\n\t\tNum Pieces=5\r\n\t}\r\n}\r\n";
  std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  auto* behaviour = dynamic_cast<CSeaWeedAI*>(object.get());
  ASSERT_NE(behaviour, nullptr);
  const auto& points = behaviour->m_SeaWeed.GetChain().GetPoints();
  ASSERT_EQ(points.size(), 5u);
  // Five pieces make four links of 15 pixels, so the tip is 60 above the root. This holds only if
  // the final chain uses the loaded position, length and count together.
  EXPECT_FLOAT_EQ(points[4].y, 500.0f - 60.0f);

  std::unique_ptr<CObject> clone(behaviour->Clone());
  auto* copy = dynamic_cast<CSeaWeedAI*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_SeaWeed.GetChain().GetPoints().size(), 5u) << "a clone builds its own chain";
}

}  // namespace
