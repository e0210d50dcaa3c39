// The bricks that move themselves: the nudge's steps, the magnets' pairing,
// attraction, repulsion and meeting, the rail brick's directions, pushes
// and slide, and the shredder's last hit.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "bricks/area/brick_exploder.h"
#include "bricks/moving/brick_magnetic.h"
#include "bricks/moving/brick_nudge.h"
#include "bricks/moving/brick_plug_in_movement.h"
#include "bricks/moving/brick_rail.h"
#include "bricks/moving/brick_shredder.h"
#include "bricks/scripts/script_position.h"
#include "bricks/simple/brick_ball_deflector.h"
#include "bricks/simple/brick_normal.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "graphics/standalone_frame.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

// Answers each sequence load with one frame, whatever the name and path, and reports success. The
// Properties.txt files written in SetUp can therefore stay empty, and tests tell sequences apart
// by their pointers in the sequence list, not by what the frames show.
bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

// The states differ in both sequence and sound, so a test can tell from the layer's sequence or a
// sound count which change took place. Only the group name varies, and the pairing of two magnets
// depends on it.
std::string Magnet(const char* group) {
  return std::string(
             "CBrickStyleSheetMagnetic\r\n{\r\n\tPrimary Sequence=Glow\r\n\tActivated Sequence=On\r\n"
             "\tActivated Sound=On.wav\r\n\tDeactivated Sound=Off.wav\r\n\tStart Attracting Sound=Pull.wav\r\n"
             "\tAttracting Sequence=Pull\r\n\tStart Repelling Sound=Push.wav\r\n\tRepelling Sequence=Push\r\n"
             "\tMagnetic Group Name=") +
         group + "\r\n}\r\n";
}

// The text in more goes in just before the closing brace, so it must consist of whole lines that
// end in \r\n, as the shoving style's does.
std::string Rail(const char* direction, const char* more = "") {
  return std::string(
             "CBrickStyleSheetRail\r\n{\r\n\tPrimary Sequence=Glow\r\n\tMoving Sequence=Slide\r\n"
             "\tStart Move Sound=Slide.wav\r\n\tMove Direction=") +
         direction + "\r\n" + more + "}\r\n";
}

// The styles, sorted by item name.
enum Style : int32_t {
  // Each value is the position of its entry in the table that SetUp hands to SetUpStyles. The
  // letters A to N at the front of the item names keep alphabetical order and enum order the same,
  // so a new style needs a letter and an enum place that agree.
  kNudge,     // "Movement" 0,-18
  kNorth,     // magnet of group "North"
  kNorthToo,  // magnet of group "nORTH"
  kSouth,     // magnet of group "South"
  kNormal,
  kDeflector,
  kRailLeft,
  kRailSide,
  kRailNormal,
  kRailArt,
  kRailShove,  // "Move Left", shoving
  kShredder,
  kNudgeRight,  // "Movement" 32,0
  kExploder,
};

// Contact normals point from the brick towards the hitter.
const Vector2F kFromRight{1.0f, 0.0f};
// The y axis grows downwards, so a hitter above the brick gives a negative y.
const Vector2F kFromAbove{0.0f, -1.0f};

class MovingBricksTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    // The route is shared state outside the fixture, which is why TearDown has to clear it again.
    SetSequenceLoadRoute(&OneFrameSequence);
    for (const char* name : {"!None", "Glow", "On", "Pull", "Push", "Slide"})
      m_Game.WriteFile(std::string("Data/Resources/-") + name + "/Properties.txt", "");
    // The content is no real audio. The tests count how often a sound is used and do not listen to
    // it.
    for (const char* name : {"Nudge.wav", "On.wav", "Off.wav", "Pull.wav", "Push.wav", "Slide.wav", "Shred.wav"})
      Data(std::string("Sounds/") + name, "not decoded");
    // The order of the entries must match the Style enum, because tests pick a style by its
    // number. The first nudge and the shredder deliberately give their sound under the key
    // "Damaged Sound", which the tests below expect to be read as well.
    SetUpStyles({
        {"A Nudge",
         "CBrickStyleSheetNudge\r\n{\r\n\tPrimary Sequence=Glow\r\n\tDamaged Sound=Nudge.wav\r\n"
         "\tMovement=0,-18\r\n}\r\n"},
        {"B North", Magnet("North")},
        {"C North Too", Magnet("nORTH")},
        {"D South", Magnet("South")},
        {"E Normal", "CBrickStyleSheetNormal\r\n{\r\n\tPrimary Sequence=Glow\r\n}\r\n"},
        {"F Deflector", "CBrickStyleSheetBallDeflector\r\n{\r\n\tPrimary Sequence=Glow\r\n}\r\n"},
        {"G Rail Left", Rail("Move Left")},
        {"H Rail Side", Rail("Move By Side Hit")},
        {"I Rail Normal", Rail("Move By Collision Normal")},
        {"J Rail Art", Rail("Move In Direction Art Is Facing")},
        {"K Rail Shove", Rail("Move Left", "\tShove Bricks (Not Destroy)=1\r\n")},
        {"L Shredder",
         "CBrickStyleSheetShredder\r\n{\r\n\tPrimary Sequence=Glow\r\n\tDamaged Sound=Shred.wav\r\n}\r\n"},
        {"M Nudge Right", "CBrickStyleSheetNudge\r\n{\r\n\tPrimary Sequence=Glow\r\n\tMovement=32,0\r\n}\r\n"},
        {"N Exploder", "CBrickStyleSheetExploder\r\n{\r\n\tPrimary Sequence=Glow\r\n}\r\n"},
    });
  }
  void TearDown() override {
    // Clears the route before the base class tears down, so that no later test loads its sequences
    // through OneFrameSequence.
    SetSequenceLoadRoute(nullptr);
    BrickTest::TearDown();
  }
  // A brick of the class and style whose sprite (its centre) stands at the
  // point.
  template <class T>
  T* At(int32_t style, Vector2F centre) {
    auto* brick = new T();
    // AddToPlayfield takes a position that lies kCenterOffset away from the sprite's centre.
    // Taking the offset off first lets tests give centres and compare them directly with Centre().
    AddToPlayfield(brick, centre - CBrickBase::kCenterOffset, style);
    return brick;
  }
  CBrickMagnetic* MagnetAt(int32_t style, Vector2F centre, bool activated = false) {
    auto* magnet = new CBrickMagnetic();
    // Must be set before the magnet joins the playfield. The starting state is chosen there: a
    // magnet added as activated is already waiting before the first tick.
    magnet->m_Activated = activated ? 1 : 0;
    AddToPlayfield(magnet, centre - CBrickBase::kCenterOffset, style);
    return magnet;
  }
  // One tick of every live brick, as the brick list's update runs them
  // (dead sprites stay in the list, so the test's pointers stay valid).
  void Tick() {
    // The bricks move one after another in list order, so a later brick sees where the earlier
    // ones have moved to in the same tick. The next pointer is read after Move, which works
    // because a sprite that dies in its own move is still linked.
    for (CSprite* sprite = m_Playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
      if (!sprite->IsDead()) sprite->Move();
  }
  // Ticks until the brick is destroyed; the number of ticks, or -1.
  int TicksUntilDestroyed(CBrickBase* brick, int limit = 300) {
    // Ticks count from 1, so callers test for a result above 0. The check comes after the tick, so
    // a brick that was destroyed before the call gives 1, not 0.
    for (int tick = 1; tick <= limit; ++tick) {
      Tick();
      if (brick->IsDestroyed()) return tick;
    }
    return -1;
  }
  // Also usable on a destroyed brick while its dead sprite stays in the list; the test of the
  // meeting magnets relies on this.
  static Vector2F Centre(CBrickBase* brick) { return brick->GetSprite()->m_Position; }
  // Gives the list's own object, so comparing it with a cursor's sequence compares identity.
  static CSequence* Sequence(const char* name) {
    return GetSequenceList().GetItem(GetSequenceList().VirtualArray_Find(name));
  }
  // The cast is unchecked, so the brick must have a layered sprite with at least one layer.
  static SpriteLayer* Layer(CBrickBase* brick) { return static_cast<CLayeredSprite*>(brick->GetSprite())->GetLayer(0); }
};

// ---------------------------------------------------------------------------
// Nudge

TEST_F(MovingBricksTest, ANudgeSlidesInStepsOfFivePixelsAndAHitDuringItDoesNotLengthenIt) {
  auto* nudge = At<CBrickNudge>(kNudge, {300, 300});
  EXPECT_FALSE(nudge->CountsForCompletion());
  EXPECT_EQ(nudge->GetHitResponse(nullptr, kFromAbove), 1);
  EXPECT_EQ(SoundUses("Nudge.wav"), 1u) << "the former name of the sound is read";
  EXPECT_FALSE(nudge->CanBeMovedByPlugIns()) << "movement plug-ins wait while it nudges";

  // The 18 pixels upwards are covered in steps of 5, 5, 5 and a last one of 3, so the brick stops
  // exactly at 300 - 18 = 282 and does not overshoot.
  const float expected[] = {295, 290, 285, 282};
  for (int i = 0; i < 4; ++i) {
    Tick();
    EXPECT_FLOAT_EQ(Centre(nudge).y, expected[i]) << "tick " << i + 1;
    if (i == 0) {
      EXPECT_EQ(nudge->GetHitResponse(nullptr, kFromAbove), 1);
      EXPECT_EQ(SoundUses("Nudge.wav"), 2u);
      // After one step -18 + 5 = -13 is left. Had the second hit started the movement afresh, -18
      // would be left and the brick would end at 277.
      EXPECT_FLOAT_EQ(nudge->m_MovementLeftOver.y, -13.0f) << "a second hit only sounds";
    }
  }
  Tick();
  EXPECT_FLOAT_EQ(Centre(nudge).y, 282.0f) << "the nudge has ended";
  EXPECT_TRUE(nudge->CanBeMovedByPlugIns());
  EXPECT_FALSE(nudge->IsDestroyed());

  // The next hit starts a new nudge.
  nudge->GetHitResponse(nullptr, kFromAbove);
  // The new nudge starts from where the first one ended: 282 - 18 = 264.
  for (int i = 0; i < 4; ++i) Tick();
  EXPECT_FLOAT_EQ(Centre(nudge).y, 264.0f);
}

TEST_F(MovingBricksTest, AMovementPlugInPausesWhileItsBrickNudgesAndGoesOnAfterwards) {
  auto* nudge = At<CBrickNudge>(kNudge, {300, 300});
  // The plug-in moves along x and the nudge along y, so the two can be told apart. Without easing,
  // 120 pixels in one second at 60 ticks a second make 2 pixels a tick.
  auto* mover = new CBrickPlugInMoveToPoint();
  auto* end = new CScriptPositionAbsolutePoint();
  end->m_Position = Vector2F{420, 300};
  mover->m_EndPoint.Reset(end);
  mover->m_TimeToComplete = 1.0f;
  mover->m_EaseInOut = 0.0f;
  nudge->m_PlugIns.AddPlugIn(mover);
  Tick();
  EXPECT_FLOAT_EQ(Centre(nudge).x, 302.0f);
  nudge->GetHitResponse(nullptr, kFromAbove);
  // Three ticks use up 15 of the 18 pixels, so the brick is still nudging at the end of each.
  for (int i = 0; i < 3; ++i) {
    Tick();
    EXPECT_FLOAT_EQ(Centre(nudge).x, 302.0f) << "paused while nudging, tick " << i + 1;
  }
  Tick();
  // The last 3 pixels are done before the plug-in gets its turn, so it already moves in this tick.
  // It goes on from 302 to 304 and does not jump to 310, so the time spent nudging is not counted
  // against it.
  EXPECT_FLOAT_EQ(Centre(nudge).x, 304.0f) << "the nudge ended in this tick's step";
  Tick();
  EXPECT_FLOAT_EQ(Centre(nudge).x, 306.0f);
}

TEST_F(MovingBricksTest, ANudgeShovesBricksAndIsDestroyedByADeflectorItIsShovedInto) {
  auto* nudge = At<CBrickNudge>(kNudgeRight, {200, 300});
  auto* normal = At<CBrickNormal>(kNormal, {240, 300});
  nudge->GetHitResponse(nullptr, kFromAbove);
  // 32 pixels take six steps of 5 and one of 2, which brings the nudge to 232 in seven ticks, with
  // the normal brick giving way.
  for (int i = 0; i < 7; ++i) Tick();
  EXPECT_FLOAT_EQ(Centre(nudge).x, 232.0f);
  EXPECT_FALSE(normal->IsDestroyed());
  EXPECT_GT(Centre(normal).x, 240.0f) << "shoved by the hard push";

  // This second pair stands 100 pixels below the first, out of its way.
  auto* other = At<CBrickNudge>(kNudgeRight, {200, 400});
  auto* deflector = At<CBrickBallDeflector>(kDeflector, {245, 400});
  other->GetHitResponse(nullptr, kFromAbove);
  // Seven ticks are the whole length of the nudge, so it has to be destroyed while it is still
  // being moved.
  EXPECT_GT(TicksUntilDestroyed(other, 7), 0);
  EXPECT_FALSE(deflector->IsDestroyed());
}

TEST_F(MovingBricksTest, ANudgeShovedIntoAnExploderSetsItOff) {
  auto* nudge = At<CBrickNudge>(kNudgeRight, {200, 300});
  auto* exploder = At<CBrickExploder>(kExploder, {245, 300});
  nudge->GetHitResponse(nullptr, kFromAbove);
  // The first step brings the centres from 45 to 40 pixels apart, which is not yet enough to set
  // the exploder off; the second brings them to 35.
  Tick();
  EXPECT_FALSE(exploder->IsDestroyed());
  Tick();
  EXPECT_TRUE(exploder->IsDestroyed()) << "the hard push set it off";
  // The nudge gets several ticks, because a blast can take a brick through a countdown and not at
  // once.
  EXPECT_GT(TicksUntilDestroyed(nudge, 10), 0) << "the nudge lies in its blast";
}

TEST_F(MovingBricksTest, AMovingMagnetSurvivesAnExplodersBlastCountdown) {
  // Different groups repel, so this magnet moves left, away from its partner, while the exploder
  // stands just 25 pixels below it.
  auto* left = MagnetAt(kSouth, {200, 200});
  auto* right = MagnetAt(kNorth, {300, 200});
  auto* exploder = At<CBrickExploder>(kExploder, {200, 225});
  left->GetHitResponse(nullptr, kFromAbove);
  right->GetHitResponse(nullptr, kFromAbove);
  ASSERT_TRUE(left->IsMoving());
  exploder->Destroy(CBrickDestroyInfo{});
  // Makes sure that the blast did reach the magnet. Without this, its survival would prove
  // nothing.
  ASSERT_GT(left->m_DestroyCountdown, 0u) << "inside the blast";
  // At 14 pixels a tick the magnet goes from 200 to about 60, so it is still clear of the
  // playfield's edge and only the blast could have destroyed it.
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_FALSE(left->IsDestroyed());
  // The countdown has run out without destroying the magnet, so it cannot strike later, when the
  // magnet is no longer moving.
  EXPECT_EQ(left->m_DestroyCountdown, 0u);
}

TEST_F(MovingBricksTest, ADamagedLeftOverEndsTheNudgeInsteadOfSlidingForEver) {
  auto* nudge = At<CBrickNudge>(kNudge, {300, 300});
  // Comparisons with NaN are false, so a left-over of NaN would not count as used up by
  // subtracting steps. The y part is a valid 4, yet the brick must not move along either axis.
  nudge->m_MovementLeftOver = Vector2F{std::numeric_limits<float>::quiet_NaN(), 4.0f};
  Tick();
  EXPECT_FLOAT_EQ(Centre(nudge).x, 300.0f);
  EXPECT_FLOAT_EQ(Centre(nudge).y, 300.0f);
  EXPECT_TRUE(nudge->CanBeMovedByPlugIns());
}

// ---------------------------------------------------------------------------
// Magnets

TEST_F(MovingBricksTest, AMagnetWithoutPartnerSwitchesOnAndOffWithItsSounds) {
  auto* magnet = MagnetAt(kNorth, {200, 200});
  // Stays switched off, so it is no partner for the first magnet, but its presence keeps that one
  // from being the last.
  auto* idle = MagnetAt(kNorth, {400, 200});
  EXPECT_EQ(magnet->GetHitResponse(nullptr, kFromAbove), 1);
  EXPECT_EQ(magnet->m_MagnetState, CBrickMagnetic::kWaiting);
  EXPECT_EQ(Layer(magnet)->cursor.GetSequence(), Sequence("On"));
  EXPECT_EQ(SoundUses("On.wav"), 1u);
  Tick();
  EXPECT_FALSE(magnet->IsDestroyed()) << "another magnet is left";
  // The same hit that switches an idle magnet on switches a waiting one off.
  EXPECT_EQ(magnet->GetHitResponse(nullptr, kFromAbove), 1);
  EXPECT_EQ(magnet->m_MagnetState, CBrickMagnetic::kOff);
  EXPECT_EQ(Layer(magnet)->cursor.GetSequence(), Sequence("Glow"));
  EXPECT_EQ(SoundUses("Off.wav"), 1u);

  // Switched on while the only magnet left, it destroys itself.
  idle->Destroy(CBrickDestroyInfo{});
  magnet->GetHitResponse(nullptr, kFromAbove);
  // The magnet looks for others in its update and not in the hit, so it takes a tick until it
  // destroys itself.
  Tick();
  EXPECT_TRUE(magnet->IsDestroyed());
}

TEST_F(MovingBricksTest, AHitPairsWithTheFirstWaitingMagnetInListOrder) {
  auto* first = MagnetAt(kNorth, {200, 100}, true);
  auto* second = MagnetAt(kNorth, {400, 100}, true);
  EXPECT_EQ(first->m_MagnetState, CBrickMagnetic::kWaiting);
  EXPECT_EQ(Layer(first)->cursor.GetSequence(), Sequence("On"));
  // Both magnets are of one group and waiting, yet a tick does not pair them. It takes a hit on a
  // magnet to start the pairing.
  Tick();
  EXPECT_EQ(second->m_MagnetState, CBrickMagnetic::kWaiting) << "switched on at the start, they wait";

  // Stands straight below the first magnet, so their line is vertical and the x velocity must be
  // zero. The second one would be just as suitable a partner, but it comes later in the list.
  auto* third = MagnetAt(kNorthToo, {200, 300});
  EXPECT_EQ(third->GetHitResponse(nullptr, kFromAbove), 1);
  EXPECT_EQ(first->m_MagnetState, CBrickMagnetic::kAttracting) << "group names differing in case attract";
  EXPECT_EQ(third->m_MagnetState, CBrickMagnetic::kAttracting);
  EXPECT_EQ(second->m_MagnetState, CBrickMagnetic::kWaiting);
  // Each magnet of the pair plays the sound once.
  EXPECT_EQ(SoundUses("Pull.wav"), 2u);
  EXPECT_EQ(Layer(third)->cursor.GetSequence(), Sequence("Pull"));
  // 0.15 of 840 / 60 along the line between the centres.
  EXPECT_NEAR(third->m_Velocity.x, 0.0f, 1e-5f);
  EXPECT_NEAR(third->m_Velocity.y, -2.1f, 1e-5f);
  EXPECT_NEAR(first->m_Velocity.y, 2.1f, 1e-5f);
  EXPECT_FALSE(first->CanBeMovedByPlugIns());
  EXPECT_EQ(third->GetHitResponse(nullptr, kFromAbove), 0) << "a moving magnet ignores hits";
}

TEST_F(MovingBricksTest, AttractingMagnetsSpeedUpDestroyWhatIsInTheirWayAndDestroyEachOtherWhenTheyMeet) {
  auto* left = MagnetAt(kNorth, {100, 200});
  auto* right = MagnetAt(kNorth, {500, 200});
  // Lies on the line between the magnets, while the other normal brick is 100 pixels below it and
  // must survive.
  auto* between = At<CBrickNormal>(kNormal, {200, 200});
  auto* aside = At<CBrickNormal>(kNormal, {300, 300});
  left->GetHitResponse(nullptr, kFromAbove);
  right->GetHitResponse(nullptr, kFromAbove);
  Tick();
  EXPECT_NEAR(Centre(left).x, 102.1f, 1e-4f);
  // The magnet moves first and speeds up afterwards: it covers 2.1 pixels in this tick, and 2.1 *
  // 1.1 = 2.31 is the step for the next one.
  EXPECT_NEAR(left->m_Velocity.x, 2.31f, 1e-4f) << "10 % faster every tick";

  // A delayed blast does not take a moving magnet.
  ExplodeBricksInArea(left->GetSprite(), 50.0f, 50.0f, 0.05f);
  const int met = TicksUntilDestroyed(left);
  ASSERT_GT(met, 0);
  EXPECT_TRUE(right->IsDestroyed()) << "both go when they meet";
  EXPECT_TRUE(between->IsDestroyed());
  EXPECT_FALSE(aside->IsDestroyed());
  // The speed grows with every tick, so this checks that the magnets met before they could pass
  // through each other.
  EXPECT_LT(Centre(left).x, Centre(right).x);
}

TEST_F(MovingBricksTest, RepellingMagnetsFlyApartUntilTheEdgeOrADeflectorDestroysThem) {
  auto* left = MagnetAt(kNorth, {150, 200});
  auto* right = MagnetAt(kSouth, {300, 200});
  auto* deflector = At<CBrickBallDeflector>(kDeflector, {450, 200});
  left->GetHitResponse(nullptr, kFromAbove);
  right->GetHitResponse(nullptr, kFromAbove);
  EXPECT_EQ(left->m_MagnetState, CBrickMagnetic::kRepelling);
  EXPECT_EQ(SoundUses("Push.wav"), 2u);
  // Repulsion starts at the full 840 / 60 = 14 pixels a tick, not at the 0.15 of it that
  // attraction starts with.
  EXPECT_NEAR(left->m_Velocity.x, -14.0f, 1e-4f);
  EXPECT_NEAR(right->m_Velocity.x, 14.0f, 1e-4f);
  Tick();
  EXPECT_NEAR(left->m_Velocity.x, -14.0f, 1e-4f) << "repulsion keeps its speed";
  EXPECT_GT(TicksUntilDestroyed(left, 20), 0) << "the playfield's edge";
  // Looked at right after the loop for the left magnet, so the right one must have reached the
  // deflector no later than the left one reached the edge.
  EXPECT_TRUE(right->IsDestroyed()) << "the deflector";
  EXPECT_FALSE(deflector->IsDestroyed());
}

// ---------------------------------------------------------------------------
// Rail Brick

TEST_F(MovingBricksTest, TheSlideDirectionFollowsTheStyleTheHitSideAndTheArt) {
  struct Case {
    const char* what;
    int32_t style;
    Vector2F normal;
    float artPosition;  // the first layer's playhead
    Vector2F velocity;
  };
  // Pixels per tick: 13.825 sideways and 7.7 up or down. The two axes have different speeds, so a
  // slanting normal is scaled for each axis on its own: {0.6, -0.8} gives -8.295 and 6.16.
  const float x = 0.35f * 39.5f;
  const float y = 0.35f * 22.0f;
  // The brick moves against the normal, away from the hitter. With a side hit the larger part of
  // the normal decides: {0.6, 0.8} counts as from below and sends the brick up, and equal parts
  // count as vertical too. For the art, the playhead turns the direction anticlockwise, from up at
  // 0 through left at 0.25 to down at 0.5.
  const Case cases[] = {
      {"left, hit from the right", kRailLeft, kFromRight, 0, {-x, 0}},
      {"left, hit from above", kRailLeft, kFromAbove, 0, {-x, 0}},
      {"side hit from the right", kRailSide, kFromRight, 0, {-x, 0}},
      {"side hit from the left", kRailSide, {-1, 0}, 0, {x, 0}},
      {"side hit from above", kRailSide, kFromAbove, 0, {0, y}},
      {"side hit from below, slanting", kRailSide, {0.6f, 0.8f}, 0, {0, -y}},
      {"side hit on a diagonal goes up or down", kRailSide, {0.7071f, 0.7071f}, 0, {0, -y}},
      {"collision normal", kRailNormal, {0.6f, -0.8f}, 0, {-0.6f * x, 0.8f * y}},
      {"art facing up", kRailArt, kFromRight, 0.0f, {0, -y}},
      {"art a quarter turn on faces left", kRailArt, kFromRight, 0.25f, {-x, 0}},
      {"art half way faces down", kRailArt, kFromRight, 0.5f, {0, y}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* rail = At<CBrickRail>(c.style, {300, 300});
    // Must come before the hit, which reads the playhead and then changes the layer to the moving
    // sequence.
    Layer(rail)->cursor.SetPosition(c.artPosition);
    EXPECT_EQ(rail->GetHitResponse(nullptr, c.normal), 0);
    EXPECT_TRUE(rail->m_Moving);
    EXPECT_NEAR(rail->m_Velocity.x, c.velocity.x, 0.02f);
    EXPECT_NEAR(rail->m_Velocity.y, c.velocity.y, 0.02f);
    EXPECT_EQ(Layer(rail)->cursor.GetSequence(), Sequence("Slide"));
    // Clears the spot, as the next case puts its brick at the same point.
    rail->Destroy(CBrickDestroyInfo{});
  }
  // One for each case, so every one of them started exactly one slide.
  EXPECT_EQ(SoundUses("Slide.wav"), 11u);
}

TEST_F(MovingBricksTest, ARailBrickSlidesOutDestroyingItsRowAndIsDestroyedAtTheEdge) {
  auto* rail = At<CBrickRail>(kRailLeft, {400, 200});
  std::vector<CBrickBase*> row = {At<CBrickNormal>(kNormal, {300, 200}), At<CBrickNormal>(kNormal, {200, 200}),
                                  At<CBrickNormal>(kNormal, {100, 200})};
  auto* below = At<CBrickNormal>(kNormal, {200, 240});
  EXPECT_TRUE(rail->CountsForCompletion());
  EXPECT_TRUE(rail->CanBeMovedByPlugIns());

  // False means that the hit did not destroy the brick; it only starts the slide.
  EXPECT_FALSE(rail->OnHit(nullptr, kFromAbove)) << "a hit never damages it";
  EXPECT_FALSE(rail->CanBeMovedByPlugIns());
  // Delayed destruction waits for a rail brick that slides.
  rail->DestroyAfterDelay(0.02f);
  Tick();
  EXPECT_FALSE(rail->IsDestroyed());

  // About 13.8 pixels a tick take the brick from 400 to the left edge in roughly 29 ticks, so 40
  // leave some room. It has to get that far, or the brick at 100 would be left standing.
  EXPECT_GT(TicksUntilDestroyed(rail, 40), 0);
  for (CBrickBase* brick : row) EXPECT_TRUE(brick->IsDestroyed());
  EXPECT_FALSE(below->IsDestroyed());
  EXPECT_EQ(m_Shell.game.bricksDestroyed, 4u) << "the three in its row and the rail brick itself";
}

TEST_F(MovingBricksTest, AShovingRailBrickPushesBricksAlongUntilTheEdgeDestroysThem) {
  auto* rail = At<CBrickRail>(kRailShove, {400, 200});
  auto* first = At<CBrickNormal>(kNormal, {340, 200});
  auto* second = At<CBrickNormal>(kNormal, {200, 200});
  rail->GetHitResponse(nullptr, kFromAbove);
  // Five ticks make about 69 pixels, more than the 60 between the two centres, so the first brick
  // must have been pushed by now.
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_FALSE(first->IsDestroyed());
  EXPECT_LT(Centre(first).x, 340.0f) << "pushed along in front of it";
  EXPECT_GT(TicksUntilDestroyed(rail, 60), 0);
  // Both bricks must be gone by the time the rail brick itself is destroyed, including the second,
  // which is only reached further along.
  EXPECT_TRUE(first->IsDestroyed());
  EXPECT_TRUE(second->IsDestroyed());
}

TEST_F(MovingBricksTest, ASlidingRailBrickHandsItsMotionToARestingOneAndAShredderStopsIt) {
  // This style takes its direction from the normal, so the hit from the right sends the brick
  // straight left, towards the resting one 150 pixels away.
  auto* moving = At<CBrickRail>(kRailNormal, {400, 200});
  auto* resting = At<CBrickRail>(kRailNormal, {250, 200});
  auto* shredder = At<CBrickShredder>(kShredder, {60, 200});
  moving->GetHitResponse(nullptr, kFromRight);
  EXPECT_GT(TicksUntilDestroyed(moving, 20), 0);
  EXPECT_FALSE(resting->IsDestroyed());
  // The moving brick ends at the contact and the resting one takes over. Nothing else hits it, so
  // its motion can only come from that contact.
  EXPECT_TRUE(resting->m_Moving);
  EXPECT_LT(resting->m_Velocity.x, 0.0f) << "it slides on in the same direction";
  EXPECT_NEAR(resting->m_Velocity.y, 0.0f, 1e-5f);

  EXPECT_GT(TicksUntilDestroyed(resting, 30), 0);
  EXPECT_FALSE(shredder->IsDestroyed()) << "the shredder destroyed the rail brick";
  // The shredder started at 60, so the brick running into it may not push it a full pixel to the
  // left.
  EXPECT_GT(Centre(shredder).x, 59.0f);
}

TEST_F(MovingBricksTest, AcidSetsARailBrickSlidingDownAndStillAttaches) {
  auto* rail = At<CBrickRail>(kRailNormal, {300, 300});
  AcidTouchRecord record;
  rail->OnAcidTouch(record);
  // The touch starts the slide and is still accepted; the one does not replace the other.
  EXPECT_FALSE(record.refused);
  EXPECT_NEAR(rail->m_Velocity.x, 0.0f, 1e-5f);
  EXPECT_NEAR(rail->m_Velocity.y, -0.35f * 22.0f, 1e-4f) << "the vector (0, 1) taken as a normal";
}

TEST_F(MovingBricksTest, TheSelectedRailBrickShowsItsDirectionsInTheEditor) {
  // Which of the four points 50 pixels left, right, above and below the
  // centre are drawn blue.
  auto blueAt = [](CBrickRail* rail, bool highlighted) {
    // A new frame for each call, so nothing drawn by an earlier call can be taken for this one's.
    CFrame frame;
    frame.Create(600, 400, 16);
    BrickEditorDrawContext context;
    context.target = &frame;
    context.sprite = rail->GetSprite();
    context.highlighted = highlighted;
    rail->DrawInEditor(context);
    std::string seen;
    for (Vector2F at : {Vector2F{250, 300}, Vector2F{350, 300}, Vector2F{300, 250}, Vector2F{300, 350}}) {
      Color pixel;
      // Limits are used in place of one exact colour, so a slightly different blue still counts. A
      // pixel that cannot be read counts as not blue.
      const bool blue = frame.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y), &pixel) && pixel.blue > 200 &&
                        pixel.red < 50 && pixel.green < 50;
      seen += blue ? '1' : '0';
    }
    return seen;
  };
  auto* left = At<CBrickRail>(kRailLeft, {300, 300});
  EXPECT_EQ(blueAt(left, true), "1000");
  EXPECT_EQ(blueAt(left, false), "0000") << "only the selected brick";
  // With no speed there is no direction to show, even for the selected brick with a fixed
  // direction.
  left->m_MoveSpeed = 0.0f;
  EXPECT_EQ(blueAt(left, true), "0000") << "a brick that cannot move";
  // The direction depends on the side that is hit, so all four are shown. The first rail brick
  // stands at the same point but is not drawn, as only the brick passed in is.
  EXPECT_EQ(blueAt(At<CBrickRail>(kRailSide, {300, 300}), true), "1111");
}

// ---------------------------------------------------------------------------
// Shredder

TEST_F(MovingBricksTest, OnlyTheTwentyFifthHitDestroysAShredder) {
  auto* shredder = At<CBrickShredder>(kShredder, {300, 300});
  EXPECT_FALSE(shredder->CountsForCompletion());
  // Stops at the first hit that destroys the brick too early, so the checks after it do not run on
  // a dead shredder.
  for (int i = 1; i <= 24; ++i) ASSERT_FALSE(shredder->OnHit(nullptr, kFromAbove)) << i;
  EXPECT_EQ(SoundUses("Shred.wav"), 24u) << "the former name of the sound is read";
  EXPECT_FALSE(shredder->IsDestroyed());
  // True reports that this hit destroyed the brick, unlike the 24 before it.
  EXPECT_TRUE(shredder->OnHit(nullptr, kFromAbove));
  EXPECT_TRUE(shredder->IsDestroyed());
}

}  // namespace
}  // namespace bricktest
