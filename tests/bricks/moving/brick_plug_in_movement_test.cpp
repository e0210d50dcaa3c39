// The movers: constant and eased speed, times of 0, the start types of the
// line mover, the counted and "At End" stops, the orbit's turn and kept
// radius, the blend's fixed place against moving points, the path mover's
// start on the path and its loop types, a brick that may not move, and the
// former key names.
#include "bricks/moving/brick_plug_in_movement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bricks/moving/brick_path_polygon.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "objects/object_files/object_file.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

// A test brick that may be held still.
class CHeldBrick : public CBaseTestBrick {
 public:
  // The movers ask this on each tick, so a test can hold the brick in the middle of a move and let
  // it go again.
  bool CanBeMovedByPlugIns() override { return movable; }
  bool movable = true;
};

CScriptPositionAbsolutePoint* Absolute(float x, float y) {
  auto* point = new CScriptPositionAbsolutePoint();
  point->m_Position = Vector2F{x, y};
  return point;
}

void ExpectAt(Vector2F actual, Vector2F expected, const std::string& what, float tolerance = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

class MovementTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    SetUpStyles(
        {{"Plain", "CBaseTestStyleSheet\r\n{\r\n}\r\n"}, {"Track", "CBrickStyleSheetPathPolygon\r\n{\r\n}\r\n"}});
    // Style indices depend on the order of the list, so both are looked up by name; the asserts
    // stop the setup if a style did not load.
    m_Plain = GetBrickStyleSheetList().FindIndex(CString("Plain"));
    m_Track = GetBrickStyleSheetList().FindIndex(CString("Track"));
    ASSERT_GE(m_Plain, 0);
    ASSERT_GE(m_Track, 0);
  }
  // A brick whose centre stands at the point, carrying the plug-in.
  CHeldBrick* BrickAt(Vector2F centre, CBrickPlugIn* plugIn) {
    auto* brick = new CHeldBrick();
    // AddToPlayfield takes the brick's position, and the sprite's centre lies kCenterOffset away
    // from it. Taking the offset off lets the tests think in centres, the same points that Centre
    // reads back.
    AddToPlayfield(brick, centre - CBrickBase::kCenterOffset, m_Plain);
    // The plug-in is only attached here. A test that ticks it by itself calls Start first, once
    // its points and times are set.
    if (plugIn) brick->m_PlugIns.AddPlugIn(plugIn);
    return brick;
  }
  // One update of the plug-in alone; whether it reported done.
  static bool Tick(CBrickPlugIn* plugIn) {
    // A fresh record for each tick, so done can only come from this update and not from an earlier
    // one.
    CBrickPlugInUpdateInfo info;
    info.step = 1.0f;  // movers count the fixed tick, not the record's step
    plugIn->Update(info);
    return info.done;
  }
  static Vector2F Centre(CBrickBase* brick) { return brick->GetSprite()->m_Position; }

  int32_t m_Plain = -1;
  int32_t m_Track = -1;
};

// ---------------------------------------------------------------------------
// Speed and ease

TEST_F(MovementTest, EaseZeroMovesAtConstantSpeedAndFullEaseSpeedsUpThenSlowsDown) {
  // Both passes cover 300 pixels in 60 ticks. Without ease that is 5 pixels in each tick; with
  // full ease the same distance is spread unevenly, slow at both ends.
  for (float ease : {0.0f, 100.0f}) {
    auto* mover = new CBrickPlugInMoveToPoint();
    mover->m_EndPoint.Reset(Absolute(400, 100));
    mover->m_TimeToComplete = 1.0f;
    mover->m_EaseInOut = ease;
    CHeldBrick* brick = BrickAt(Vector2F{100, 100}, mover);
    mover->Start(nullptr);
    std::vector<float> steps;
    bool done = false;
    for (int tick = 1; tick <= 60; ++tick) {
      const float before = Centre(brick).x;
      done = Tick(mover);
      steps.push_back(Centre(brick).x - before);
      if (tick < 60) {
        EXPECT_FALSE(done) << "ease " << ease << " tick " << tick;
      }
    }
    // Sixty float steps of 1/60 may fall a hair short of 1: the tick after
    // reaches it without another pixel.
    if (!done) {
      done = Tick(mover);
      EXPECT_TRUE(done) << "a second of 60 ticks";
    }
    ExpectAt(Centre(brick), Vector2F{400, 100}, "at the end point");
    if (ease == 0.0f) {
      for (float step : steps) EXPECT_EQ(step, 5.0f) << "300 pixels in 60 equal whole-pixel steps";
    } else {
      // steps is counted from 0, so entries 29 and 30 are ticks 30 and 31, the middle of the move,
      // where an eased mover is at its fastest.
      EXPECT_LT(steps.front(), steps[29]);
      EXPECT_LT(steps.back(), steps[30]);
      EXPECT_LE(steps.front(), 1.0f) << "starts almost at rest";
    }
    // A finished mover reports done and no longer moves the brick.
    brick->GetSprite()->SetPosition(Vector2F{10, 10});
    // The brick has been put elsewhere by hand; a mover that still wrote its end point would pull
    // it back to (400, 100).
    EXPECT_TRUE(Tick(mover));
    ExpectAt(Centre(brick), Vector2F{10, 10}, "left alone once finished");
  }
}

TEST_F(MovementTest, ATimeOfZeroIsReplacedInsteadOfDividedBy) {
  // The line and point movers finish in their first tick.
  auto* toPoint = new CBrickPlugInMoveToPoint();
  toPoint->m_EndPoint.Reset(Absolute(300, 200));
  toPoint->m_TimeToComplete = 0.0f;
  CHeldBrick* first = BrickAt(Vector2F{100, 100}, toPoint);
  toPoint->Start(nullptr);
  EXPECT_TRUE(Tick(toPoint));
  ExpectAt(Centre(first), Vector2F{300, 200}, "to point");
  // The replacement is used only for the calculation, so saving the plug-in again would still
  // write the 0 that was loaded.
  EXPECT_FLOAT_EQ(toPoint->m_TimeToComplete, 0.0f) << "the saved time stays";

  auto* between = new CBrickPlugInMoveBetweenPoints();
  between->m_Point1.Reset(Absolute(100, 300));
  between->m_Point2.Reset(Absolute(300, 300));
  between->m_TimeToCompleteOneLeg = 0.0f;
  // One leg, Point 1 to Point 2. The first tick goes far past its end, and the position is cut
  // back to Point 2 instead of running on into the return leg.
  between->m_Stop = 1.0f;
  between->m_StartType = CBrickPlugInMoveBetweenPoints::kStartFromPoint1;
  CHeldBrick* second = BrickAt(Vector2F{150, 150}, between);
  between->Start(nullptr);
  EXPECT_TRUE(Tick(between)) << "the one leg is cut to its end";
  ExpectAt(Centre(second), Vector2F{300, 300}, "between points");

  // The orbit and the path mover take 0.1 s: six ticks a turn or a loop.
  auto* orbit = new CBrickPlugInOrbit();
  orbit->m_SecondsPerRotation = 0.0f;
  CHeldBrick* third = BrickAt(Vector2F{200, 400}, orbit);
  orbit->Start(nullptr);
  Tick(orbit);
  // A sixth of a turn is 60 degrees, and 50 * sin(60) is about 43 pixels, so 40 is a safe lower
  // bound for the change in height.
  EXPECT_GT(std::fabs(Centre(third).y - 400.0f), 40.0f) << "a sixth of a turn of radius 50";
  for (int i = 0; i < 5; ++i) Tick(orbit);
  ExpectAt(Centre(third), Vector2F{200, 400}, "a whole turn in six ticks", 0.5f);

  auto* path = new CBrickPathPolygon();
  // The mover finds its path by this brick name, so the path has to be on the playfield under the
  // name before the mover starts.
  path->m_BrickName = CString("Loop");
  for (Vector2F p : {Vector2F{0, 0}, Vector2F{60, 0}, Vector2F{60, 60}, Vector2F{0, 60}})
    path->m_Polygon.InsertPoint(p.x, p.y);
  path->m_Polygon.Close();
  AddToPlayfield(path, Vector2F{300, 300} - CBrickBase::kCenterOffset, m_Track);
  auto* along = new CBrickPlugInMoveAlongPath();
  along->m_Path.m_Name = CString("Loop");
  along->m_TimeToCompleteOneLoop = 0.0f;
  CHeldBrick* fourth = BrickAt(Vector2F{300, 300}, along);
  along->Start(nullptr);
  Tick(along);
  // The loop is 4 * 60 = 240 pixels long, so one tick of six covers 40 along the first edge, which
  // starts at the brick.
  ExpectAt(Centre(fourth), Vector2F{340, 300}, "a sixth of 240 pixels");
  for (int i = 0; i < 5; ++i) Tick(along);
  ExpectAt(Centre(fourth), Vector2F{300, 300}, "a whole loop in six ticks");
}

// ---------------------------------------------------------------------------
// Between points

TEST_F(MovementTest, StartTypesPlaceTheBrickAndInSyncBricksKeepTheirSpacing) {
  // Two bricks on the line (100, 200) to (400, 200), 60 pixels apart.
  struct Pair {
    CHeldBrick* a;
    CHeldBrick* b;
    CBrickPlugInMoveBetweenPoints* moverA;
    CBrickPlugInMoveBetweenPoints* moverB;
  };
  auto make = [&](int32_t startType) {
    Pair pair{};
    for (int i = 0; i < 2; ++i) {
      auto* mover = new CBrickPlugInMoveBetweenPoints();
      mover->m_Point1.Reset(Absolute(100, 200));
      mover->m_Point2.Reset(Absolute(400, 200));
      mover->m_TimeToCompleteOneLeg = 1.0f;
      mover->m_EaseInOut = 0.0f;
      mover->m_StartType = startType;
      // The line is 300 pixels long, so the bricks start at a fifth and two fifths of it, and each
      // tick moves a brick by 5 pixels.
      CHeldBrick* brick = BrickAt(Vector2F{i == 0 ? 160.0f : 220.0f, 200.0f}, mover);
      mover->Start(nullptr);
      (i == 0 ? pair.a : pair.b) = brick;
      (i == 0 ? pair.moverA : pair.moverB) = mover;
    }
    return pair;
  };

  // In this mode the mover adds a common travel to each brick's own start. Both bricks turn at the
  // same moment, and the distance between them holds even where a brick runs past Point 2.
  Pair sync = make(CBrickPlugInMoveBetweenPoints::kStayInSync);
  for (int tick = 1; tick <= 150; ++tick) {
    Tick(sync.moverA);
    Tick(sync.moverB);
    ASSERT_FLOAT_EQ(Centre(sync.b).x - Centre(sync.a).x, 60.0f) << "tick " << tick;
  }
  ExpectAt(Centre(sync.a), Vector2F{160 + 150, 200}, "a leg and a half: half-way back, plus the offset");

  // Here each brick starts its leg at its own fraction of the line, so the first tick takes 160 to
  // 165 and 220 to 225.
  Pair relative = make(CBrickPlugInMoveBetweenPoints::kStartFromRelativePosition);
  Tick(relative.moverA);
  Tick(relative.moverB);
  ExpectAt(Centre(relative.a), Vector2F{165, 200}, "goes on from its own place on the line");
  ExpectAt(Centre(relative.b), Vector2F{225, 200}, "goes on from its own place on the line");
  for (int i = 0; i < 59; ++i) {
    Tick(relative.moverA);
    Tick(relative.moverB);
  }
  // After 60 ticks both have travelled 300 pixels. The first went 240 to the end and 60 back, to
  // 340; the second went 180 and 120 back, to 280. The spacing is now -60.
  EXPECT_NE(Centre(relative.b).x - Centre(relative.a).x, 60.0f) << "each turns at the ends on its own";

  Pair fromPoint1 = make(CBrickPlugInMoveBetweenPoints::kStartFromPoint1);
  Tick(fromPoint1.moverA);
  // The brick stood at 160, but the move starts from Point 1 at 100, so one tick leaves it at 105.
  ExpectAt(Centre(fromPoint1.a), Vector2F{105, 200}, "jumps onto Point 1");
}

TEST_F(MovementTest, LegCountsAndAtEndStopTheLineMover) {
  struct Case {
    float stop;
    int doneTick;  // first tick that reports done
    float endX;
    const char* what;
  } cases[] = {
      {2.0f, 120, 100.0f, "two legs: there and back"},
      {1.5f, 90, 250.0f, "a leg and a half"},
      {kMoveStopAtEnd, 60, 400.0f, "at the end of the leg"},
  };
  for (const Case& c : cases) {
    auto* mover = new CBrickPlugInMoveBetweenPoints();
    mover->m_Point1.Reset(Absolute(100, 200));
    mover->m_Point2.Reset(Absolute(400, 200));
    mover->m_TimeToCompleteOneLeg = 1.0f;
    mover->m_EaseInOut = 0.0f;
    mover->m_Stop = c.stop;
    mover->m_StartType = CBrickPlugInMoveBetweenPoints::kStartFromPoint1;
    CHeldBrick* brick = BrickAt(Vector2F{100, 200}, mover);
    mover->Start(nullptr);
    int doneTick = 0;
    // Stops at the first tick that reports done; doneTick stays 0 if none of the 200 does, which
    // fails the check below.
    for (int tick = 1; tick <= 200 && !doneTick; ++tick)
      if (Tick(mover)) doneTick = tick;
    // A leg is 60 ticks, so the stops fall at 2 * 60, 1.5 * 60 and 60. Summed float steps may
    // reach the count one tick early or late, and one tick is 5 pixels, which explains both
    // tolerances.
    EXPECT_NEAR(doneTick, c.doneTick, 1) << c.what;
    EXPECT_NEAR(Centre(brick).x, c.endX, 5.0f) << c.what;
    const Vector2F end = Centre(brick);
    // A stopped mover goes on reporting done on later ticks but leaves the brick where it is.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Tick(mover)) << c.what;
    ExpectAt(Centre(brick), end, c.what);
  }
}

// ---------------------------------------------------------------------------
// Orbit

TEST_F(MovementTest, AnOrbitTurnsClockwiseAndStopsAfterSlightlyMoreThanOneTurn) {
  auto* orbit = new CBrickPlugInOrbit();  // centre 50 pixels right of the brick
  orbit->m_SecondsPerRotation = 1.0f;
  orbit->m_Stop = 1.0f;
  CHeldBrick* brick = BrickAt(Vector2F{200, 300}, orbit);
  orbit->Start(nullptr);
  // 15 of the 60 ticks of a turn make a quarter. The brick starts left of the centre (250, 300)
  // and, as y grows downwards, ends above it.
  for (int i = 0; i < 15; ++i) Tick(orbit);
  ExpectAt(Centre(brick), Vector2F{250, 250}, "a quarter turn from the left takes it up: clockwise on screen", 0.6f);
  int doneTick = 0;
  for (int tick = 16; tick <= 70 && !doneTick; ++tick)
    if (Tick(orbit)) doneTick = tick;
  // After 60 ticks the count is about 1, which is not yet past it. Tick 61 passes it, or tick 62
  // if the float sum fell short.
  EXPECT_GE(doneTick, 61) << "the count must pass 1";
  EXPECT_LE(doneTick, 62);
  const Vector2F stopped = Centre(brick);
  // Just past a whole turn the brick is again on its way up from the left of the centre, so its y
  // is below 300.
  EXPECT_LT(stopped.y, 300.0f) << "a little past the starting point";

  // Started again elsewhere, it keeps its first radius.
  brick->GetSprite()->SetPosition(Vector2F{240, 300});
  // The brick now stands 10 pixels from the centre. Start does not measure the radius again, so
  // the next tick puts it back on the circle of 50.
  orbit->Start(nullptr);
  EXPECT_FLOAT_EQ(orbit->m_Radius, 50.0f);
  Tick(orbit);
  EXPECT_NEAR(std::hypot(Centre(brick).x - 250.0f, Centre(brick).y - 300.0f), 50.0f, 0.5f);

  // Negative seconds turn the other way.
  auto* reverse = new CBrickPlugInOrbit();
  reverse->m_SecondsPerRotation = -1.0f;
  CHeldBrick* other = BrickAt(Vector2F{200, 500}, reverse);
  reverse->Start(nullptr);
  for (int i = 0; i < 15; ++i) Tick(reverse);
  // The same quarter turn run the other way goes down from the left, so the brick ends 50 pixels
  // below the centre.
  ExpectAt(Centre(other), Vector2F{250, 550}, "anticlockwise", 0.6f);
}

// ---------------------------------------------------------------------------
// Blend

TEST_F(MovementTest, TheBlendHoldsItsPlaceAgainstMovingPoints) {
  // Equal points: the start offset from "Point 1" stays.
  auto* same = new CBrickPlugInBlendPositions();
  same->m_Point1.Reset(Absolute(200, 200));
  same->m_Point2.Reset(Absolute(200, 200));
  CHeldBrick* first = BrickAt(Vector2F{150, 170}, same);
  // Start fixes the brick's place relative to the points, here (150, 170) - (200, 200) = (-50,
  // -30), so the points may only be moved after it.
  same->Start(nullptr);
  static_cast<CScriptPositionAbsolutePoint*>(same->m_Point1.Get())->m_Position = Vector2F{300, 400};
  EXPECT_FALSE(Tick(same)) << "never done";
  // With no line at the start there is no fraction to keep. The offset is added to the moved Point
  // 1: (300, 400) + (-50, -30), and Point 2, which stayed behind, has no say.
  ExpectAt(Centre(first), Vector2F{250, 370}, "follows Point 1");

  // A line: the brick keeps its fraction along it and its offset from it,
  // turned with the line when asked to.
  for (uint8_t rotate : {0, 1}) {
    auto* blend = new CBrickPlugInBlendPositions();
    blend->m_Point1.Reset(Absolute(200, 300));
    blend->m_Point2.Reset(Absolute(400, 300));
    blend->m_Rotate = rotate;
    // The brick stands 50 pixels above the middle of the line, which gives the fraction 0.5 and
    // the offset (0, -50).
    CHeldBrick* brick = BrickAt(Vector2F{300, 250}, blend);
    blend->Start(nullptr);
    EXPECT_FLOAT_EQ(blend->m_Fraction, 0.5f);
    // The line turns from pointing right to pointing down and keeps its length. An offset that
    // turns with it goes from (0, -50) to (50, 0); without turning it stays (0, -50).
    static_cast<CScriptPositionAbsolutePoint*>(blend->m_Point2.Get())->m_Position = Vector2F{200, 500};
    Tick(blend);
    // The line now points down from (200, 300); its middle is (200, 400).
    ExpectAt(Centre(brick), rotate ? Vector2F{250, 400} : Vector2F{200, 350},
             rotate ? "the offset turned a quarter with the line" : "the same offset", 0.05f);
  }
}

// ---------------------------------------------------------------------------
// Path

TEST_F(MovementTest, ThePathMoverStartsWhereTheBrickIsAndFollowsItsLoopType) {
  // A 100 x 100 square whose centre stands at (300, 300).
  auto* path = new CBrickPathPolygon();
  path->m_BrickName = CString("Square");
  for (Vector2F p : {Vector2F{0, 0}, Vector2F{100, 0}, Vector2F{100, 100}, Vector2F{0, 100}})
    path->m_Polygon.InsertPoint(p.x, p.y);
  // Closed, the path is 400 pixels long from (300, 300) round and back. The loop types that go
  // there and back use the open path of 300, which ends at (300, 400).
  path->m_Polygon.Close();
  AddToPlayfield(path, Vector2F{300, 300} - CBrickBase::kCenterOffset, m_Track);

  struct Case {
    int32_t loopType;
    float stop;
    Vector2F startNear;  // where the brick stands at the start
    float startFraction;
    int ticks;
    Vector2F expected;
    bool done;
    const char* what;
  } cases[] = {
      {CBrickPlugInMoveAlongPath::kLoopForward,
       kMoveStopNever,
       {400, 350},
       0.375f,
       30,
       {300, 350},
       false,
       "from the middle of the right edge, half a loop (200 pixels) on"},
      {CBrickPlugInMoveAlongPath::kLoopForward,
       1.0f,
       {310, 290},
       0.025f,
       60,
       {310, 300},
       true,
       "onto the path, then one loop brings it back and reports done"},
      {CBrickPlugInMoveAlongPath::kLoopBackwards,
       kMoveStopNever,
       {300, 300},
       0.0f,
       15,
       {300, 400},
       false,
       "backwards: a quarter loop the other way round"},
      {CBrickPlugInMoveAlongPath::kBackAndForth,
       kMoveStopAtEnd,
       {300, 300},
       0.0f,
       60,
       {300, 400},
       true,
       "the open path (300 pixels) ends at its last point"},
      {CBrickPlugInMoveAlongPath::kForthAndBack,
       kMoveStopNever,
       {302, 400},
       298.0f / 300.0f,
       30,
       {400, 348},
       false,
       "from near the end of the open path half-way back"},
  };
  for (const Case& c : cases) {
    auto* mover = new CBrickPlugInMoveAlongPath();
    mover->m_Path.m_Name = CString("Square");
    mover->m_TimeToCompleteOneLoop = 1.0f;
    mover->m_LoopType = c.loopType;
    mover->m_Stop = c.stop;
    mover->m_EaseInOut = 0.0f;
    // The brick may stand off the path: Start takes the nearest point on it. From (310, 290) that
    // is (310, 300), 10 pixels along, and 10 / 400 = 0.025.
    CHeldBrick* brick = BrickAt(c.startNear, mover);
    mover->Start(nullptr);
    // The fraction is measured on the length the loop type uses: (400, 350) is 150 / 400 along the
    // closed path, (302, 400) is 298 / 300 along the open one.
    EXPECT_NEAR(mover->m_Fraction, c.startFraction, 1e-4f) << c.what;
    bool done = false;
    // Tick stands on the left so that it runs on each pass; with done first, the mover would no
    // longer be ticked once it had finished.
    for (int i = 0; i < c.ticks; ++i) done = Tick(mover) || done;
    // kForthAndBack sets off towards the start of the path: 298 - 150 = 148 pixels along is (400,
    // 348). kBackAndForth sets off towards the end and reaches it after 60 ticks.
    ExpectAt(Centre(brick), c.expected, c.what, 0.1f);
    // The summed steps may fall a hair short of the whole: one more tick.
    if (c.done) {
      // The extra tick runs only if the mover has not reported done yet.
      EXPECT_TRUE(done || Tick(mover)) << c.what;
    } else {
      EXPECT_FALSE(done) << c.what;
    }
  }

  // Without its path brick the mover does nothing, not even report done.
  auto* lost = new CBrickPlugInMoveAlongPath();
  lost->m_Path.m_Name = CString("Nowhere");
  lost->m_Stop = kMoveStopAtEnd;
  CHeldBrick* brick = BrickAt(Vector2F{50, 50}, lost);
  lost->Start(nullptr);
  // The missing path is no error and counts as no end either: even with the stop at the end, a
  // plug-in that waits for this mover goes on waiting.
  for (int i = 0; i < 400; ++i) EXPECT_FALSE(Tick(lost));
  ExpectAt(Centre(brick), Vector2F{50, 50}, "not moved");
}

TEST_F(MovementTest, ABrickThatMayNotMoveStopsTheMoversClock) {
  auto* mover = new CBrickPlugInMoveToPoint();
  mover->m_EndPoint.Reset(Absolute(160, 100));
  mover->m_TimeToComplete = 1.0f;
  mover->m_EaseInOut = 0.0f;
  CHeldBrick* brick = BrickAt(Vector2F{100, 100}, mover);
  mover->Start(nullptr);
  for (int i = 0; i < 10; ++i) Tick(mover);
  brick->movable = false;
  // The update still runs while the brick is held but neither moves it nor counts time. At one
  // pixel a tick the 10 ticks before have brought it to 110.
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(Tick(mover));
  ExpectAt(Centre(brick), Vector2F{110, 100}, "held");
  brick->movable = true;
  Tick(mover);
  // Had the time gone on during the 100 held ticks, the move would be over and this tick would
  // jump to 160.
  ExpectAt(Centre(brick), Vector2F{111, 100}, "goes on where it stopped");
}

TEST_F(MovementTest, TheBrickRunsItsMoverFromItsOwnUpdate) {
  auto* mover = new CBrickPlugInMoveToPoint();
  mover->m_EndPoint.Reset(new CScriptPositionPointRelativeToBrickStartingPosition(120, 0));
  mover->m_TimeToComplete = 1.0f;
  mover->m_EaseInOut = 0.0f;
  CHeldBrick* brick = BrickAt(Vector2F{100, 100}, mover);
  // Start is not called here: the brick's own update has to start the plug-in and then tick it.
  // The end point is 120 right of the start, and 30 of 60 ticks cover 60 of that.
  for (int i = 0; i < 30; ++i) m_Playfield->m_BrickList.UpdateAll();
  ExpectAt(Centre(brick), Vector2F{160, 100}, "half-way to a point relative to the starting place");
}

// ---------------------------------------------------------------------------
// Editor overlays

TEST_F(MovementTest, OverlaysAreColouredForTheSelectedBrickAndBlackOtherwise) {
  auto* toPoint = new CBrickPlugInMoveToPoint();
  toPoint->m_EndPoint.Reset(Absolute(150, 50));
  CHeldBrick* brick = BrickAt(Vector2F{50, 50}, toPoint);
  auto* blend = new CBrickPlugInBlendPositions();
  blend->m_Point1.Reset(Absolute(20, 90));
  blend->m_Point2.Reset(Absolute(180, 90));
  brick->m_PlugIns.AddPlugIn(blend);

  const Color white(255, 255, 255, 255);
  for (bool highlighted : {false, true}) {
    CFrame frame;
    frame.Create(200, 100, 16);
    // A white background tells the cases apart: a probe that nothing was drawn on reads 255, a
    // black overlay reads 0.
    frame.Fill(&white);
    BrickEditorDrawContext context;
    context.target = &frame;
    context.sprite = brick->GetSprite();
    context.highlighted = highlighted;
    brick->DrawPlugInsInEditor(context);
    struct Probe {
      int x, y;
      int red, green, blue;  // when highlighted
      const char* what;
    } probes[] = {
        {100, 50, 100, 255, 100, "the line to the end point"},
        {48, 50, 255, 100, 100, "the circle at the brick"},
        {150, 48, 100, 100, 255, "the circle at the end point"},
        {100, 90, 100, 255, 100, "the blend's line, drawn only for the selected brick"},
    };
    for (const Probe& p : probes) {
      Color pixel;
      ASSERT_TRUE(frame.GetPixel(p.x, p.y, &pixel));
      // The blend's points lie at height 90 and everything of the point mover at 50, so the height
      // tells which plug-in a probe belongs to.
      const bool blendProbe = p.y == 90;
      if (!highlighted) {
        // On a brick that is not selected the point mover still draws its line and circles in
        // black, while the blend draws nothing and the white stays.
        const int expected = blendProbe ? 255 : 0;
        EXPECT_EQ(pixel.red, expected) << p.what;
        EXPECT_EQ(pixel.green, expected) << p.what;
        continue;
      }
      // The frame has 16 bits a pixel, and five bits for red or blue return a value only to within
      // about 8.
      EXPECT_NEAR(pixel.red, p.red, 8) << p.what;
      EXPECT_NEAR(pixel.green, p.green, 8) << p.what;
      EXPECT_NEAR(pixel.blue, p.blue, 8) << p.what;
    }
  }
}

// ---------------------------------------------------------------------------
// Files

TEST_F(MovementTest, FormerKeysLoadAndDefaultsAreLeftOut) {
  // The text mixes former spellings, such as "Compleat" and "Center Point", with current keys
  // inside one block of three movers, so the old names are read through the nested array as well.
  const std::string text =
      "CBrickPlugInSimultaneous\r\n{\r\n"
      "\tSimultaneous PlugIns=Array\r\n\t{\r\n"
      "\t\tItem Count=3\r\n"
      "\t\tSimultaneous PlugIn=CBrickPlugInMoveAlongPath\r\n\t\t{\r\n"
      "\t\t\tPath Name=Track 1\r\n\t\t\tTime To Compleat One Loop=3\r\n\t\t\tLoop Type=Forth And Back\r\n"
      "\t\t\tStop=At End\r\n\t\t}\r\n"
      "\t\tSimultaneous PlugIn=CBrickPlugInMoveBetweenPoints\r\n\t\t{\r\n"
      "\t\t\tTime To Compleat One Leg=4\r\n\t\t\tStart Type=Stay In Sync With Other Bricks On Same Line\r\n\t\t}\r\n"
      "\t\tSimultaneous PlugIn=CBrickPlugInOrbit\r\n\t\t{\r\n"
      "\t\t\tCenter Point=CScriptPositionAbsolutePoint\r\n\t\t\t{\r\n\t\t\t\tPosition=7,8\r\n\t\t\t}\r\n"
      "\t\t\tStop=Never\r\n\t\t}\r\n"
      "\t}\r\n}\r\n";
  std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  auto* block = dynamic_cast<CBrickPlugInSimultaneous*>(object.get());
  // The casts give null if the text did not load as the expected class; the asserts stop the test
  // before such a pointer is used.
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->GetChildCount(), 3u);
  auto* along = dynamic_cast<CBrickPlugInMoveAlongPath*>(block->GetChild(0));
  ASSERT_NE(along, nullptr);
  EXPECT_STREQ(along->m_Path.m_Name.GetText(), "Track 1");
  EXPECT_FLOAT_EQ(along->m_TimeToCompleteOneLoop, 3.0f);
  EXPECT_EQ(along->m_LoopType, CBrickPlugInMoveAlongPath::kForthAndBack);
  // The word "At End" in the file is read into the same float that otherwise holds a count, as the
  // special value kMoveStopAtEnd.
  EXPECT_FLOAT_EQ(along->m_Stop, kMoveStopAtEnd);
  auto* between = dynamic_cast<CBrickPlugInMoveBetweenPoints*>(block->GetChild(1));
  ASSERT_NE(between, nullptr);
  EXPECT_FLOAT_EQ(between->m_TimeToCompleteOneLeg, 4.0f);
  EXPECT_EQ(between->m_StartType, CBrickPlugInMoveBetweenPoints::kStayInSync);
  auto* orbit = dynamic_cast<CBrickPlugInOrbit*>(block->GetChild(2));
  ASSERT_NE(orbit, nullptr);
  // The centre is a replaceable object, so the cast also shows that the class named in the file
  // took the place of the default relative point.
  auto* centre = dynamic_cast<CScriptPositionAbsolutePoint*>(orbit->m_Center.Get());
  ASSERT_NE(centre, nullptr);
  ExpectAt(centre->m_Position, Vector2F{7, 8}, "former centre key");

  // A new orbit centres 50 pixels right of the brick's start; the defaults
  // that may be left out are.
  CBrickPlugInOrbit fresh;
  fresh.ResetToDefaults();
  auto* relative = dynamic_cast<CScriptPositionPointRelativeToBrickStartingPosition*>(fresh.m_Center.Get());
  ASSERT_NE(relative, nullptr);
  ExpectAt(relative->m_Position, Vector2F{50, 0}, "default centre");
  CBrickPlugInMoveBetweenPoints plain;
  uint32_t size = 0;
  auto bytes = plain.WriteTextToMemory(&size);
  const std::string written(reinterpret_cast<const char*>(bytes.get()), size);
  for (const char* key : {"Stop", "Ease InOut", "Start Type"})
    EXPECT_EQ(written.find(key), std::string::npos) << key << " in\n" << written;
  // The time of a leg is written even at its default value, unlike the three keys above, so a
  // saved mover states it.
  EXPECT_NE(written.find("Time To Complete One Leg"), std::string::npos) << written;
}

}  // namespace
}  // namespace bricktest
