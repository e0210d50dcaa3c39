// Fish, plankton, debris and interval animations: where they start, how
// they come back and when they play.
#include "game/creatures/ambient_creatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/system/random.h"
#include "game/collision/polygon2d.h"
#include "game/sprites/layered_sprite.h"
#include "objects/object_files/object_file.h"
#include "tests/bricks/scripts/script_fixtures.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace {

using playfieldtest::PlayfieldTest;
using playfieldtest::TestSequence;

// TestSequence is called for its effect alone: the lookup that follows can only find a name
// already in the global list. The behaviours store this list index, while the assertions compare
// sequences themselves.
int32_t SequenceIndex(const char* name) {
  TestSequence(name);
  return GetSequenceList().VirtualArray_Find(name);
}

class CreaturesTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    // A fixed seed makes the random starts and speeds the same on each run, which the bounds on
    // random counts below rely on. It comes after the base SetUp so that nothing done there uses
    // up draws.
    RandomGeneratorA() = CRandom(321);
  }
  void TearDown() override { PlayfieldTest::TearDown(); }
  // A layered sprite carrying the behaviour (owned by the sprite).
  std::unique_ptr<CLayeredSprite> Carry(CSpriteAI* behaviour) {
    auto sprite = std::make_unique<CLayeredSprite>();
    // Attaching already places the sprite and sets its velocity, as the tests read both before any
    // Move. Behaviour fields therefore have to be set before Carry, and the raw pointer a test
    // keeps is good only while the sprite lives.
    sprite->AttachAI(behaviour);
    return sprite;
  }
};

TEST_F(CreaturesTest, AFishThatLeavesComesBackFromBeyondAnEdgeSwimmingInwards) {
  auto* fish = new CFishAI();
  fish->m_LeftSequence = SequenceIndex("PF Spark");
  fish->m_RightSequence = SequenceIndex("PF Puff");
  // A distance of 150 goes with the upper y limit of 450 checked below, which together make a
  // height of 600.
  fish->m_MinDistanceFromBottom = 150.0f;
  auto sprite = Carry(fish);
  ASSERT_NE(sprite->GetLayer(0), nullptr);
  EXPECT_FLOAT_EQ(sprite->m_Damping, 1.0f);
  EXPECT_GE(sprite->m_Position.x, -100.0f);
  EXPECT_LT(sprite->m_Position.x, 726.0f);

  int rightwards = 0, leftwards = 0;
  for (int i = 0; i < 200; ++i) {
    // Odd passes start one pixel beyond the right limit of 726 and even ones one pixel beyond the
    // left limit of -100, so each Move has to respawn the fish.
    sprite->SetPosition(Vector2F{i % 2 ? 727.0f : -101.0f, 10.0f});
    sprite->Move();
    // Move respawns first and then adds the new velocity, so subtracting that velocity gives the
    // respawn point. y needs no such step because the vertical velocity is 0.
    const float x = sprite->m_Position.x - sprite->m_Velocity.x;  // where the respawn put it
    const float y = sprite->m_Position.y;
    const float vx = sprite->m_Velocity.x;
    EXPECT_GE(y, 40.0f);
    EXPECT_LT(y, 450.0f);
    // Speeds are 30 to 50 pixels per second, which at 60 ticks is 0.5 to about 0.833 pixels per
    // tick. The small margin absorbs float rounding.
    EXPECT_GE(std::fabs(vx), 30.0f / 60.0f - 1e-6f);
    EXPECT_LT(std::fabs(vx), 50.0f / 60.0f);
    EXPECT_EQ(sprite->m_Velocity.y, 0.0f);
    if (vx > 0.0f) {
      ++rightwards;
      // A fish heading right starts 30 to 160 pixels left of the field. The mirrored case starts
      // as far right of 626, from 656 to 786. The 1e-3 margins cover the rounding of the
      // subtraction above.
      EXPECT_GT(x, -160.0f - 1e-3f);
      EXPECT_LE(x, -30.0f);
      EXPECT_EQ(sprite->GetLayer(0)->cursor.GetSequence(), TestSequence("PF Puff"));
    } else {
      ++leftwards;
      EXPECT_GE(x, 656.0f);
      EXPECT_LT(x, 786.0f + 1e-3f);
      EXPECT_EQ(sprite->GetLayer(0)->cursor.GetSequence(), TestSequence("PF Spark"));
    }
  }
  // Both directions must turn up in more than a quarter of the 200 respawns, so code that favours
  // one side heavily fails here.
  EXPECT_GT(rightwards, 50);
  EXPECT_GT(leftwards, 50);

  // Inside the edges nothing happens but swimming.
  sprite->SetPosition(Vector2F{300.0f, 200.0f});
  // The velocity is copied before Move, so a redraw inside the edges would show up as a
  // difference.
  const Vector2F velocity = sprite->m_Velocity;
  sprite->Move();
  EXPECT_EQ(sprite->m_Velocity.x, velocity.x);
  EXPECT_FLOAT_EQ(sprite->m_Position.x, 300.0f + velocity.x);
}

TEST_F(CreaturesTest, PlanktonDriftsRightAndDownAndWrapsAroundTheField) {
  auto* plankton = new CPlanktonAI();
  // 60 to 120 pixels per second become 1 to 2 pixels per tick, the bounds checked on the velocity.
  plankton->m_MinSpeed = 60.0f;
  plankton->m_MaxSpeed = 120.0f;
  auto sprite = Carry(plankton);
  EXPECT_GE(sprite->m_Velocity.x, 1.0f);
  EXPECT_LE(sprite->m_Velocity.x, 2.0f);
  EXPECT_GE(sprite->m_Velocity.y, 1.0f);

  sprite->SetPosition(Vector2F{626.5f, 100.0f});
  sprite->Move();
  EXPECT_FLOAT_EQ(sprite->m_Position.x, sprite->m_Velocity.x);  // from 0, then one tick of drift
  // The wrap in x also picks a new height of at least 0, so after one tick of drift y is at least
  // the vertical velocity.
  EXPECT_GE(sprite->m_Position.y, sprite->m_Velocity.y);

  sprite->SetPosition(Vector2F{300.0f, 480.5f});
  sprite->Move();
  EXPECT_FLOAT_EQ(sprite->m_Position.y, sprite->m_Velocity.y);

  // Past both edges at once: x wraps first with a new height inside the
  // field, which the y test then sees.
  sprite->SetPosition(Vector2F{700.0f, 490.0f});
  sprite->Move();
  EXPECT_FLOAT_EQ(sprite->m_Position.x, sprite->m_Velocity.x);
  // The new height is at most 480 and so does not wrap again. Only this tick's drift can carry y
  // past 480.
  EXPECT_LE(sprite->m_Position.y, 480.0f + sprite->m_Velocity.y);

  auto* still = new CPlanktonAI();
  // A maximum speed of 0 has to give no drift at all, so the positions are compared exactly after
  // ten moves.
  still->m_MaxSpeed = 0.0f;
  auto resting = Carry(still);
  const Vector2F at = resting->m_Position;
  for (int i = 0; i < 10; ++i) resting->Move();
  EXPECT_EQ(resting->m_Position.x, at.x);
  EXPECT_EQ(resting->m_Position.y, at.y);
  EXPECT_LE(at.x, 626.0f);
  EXPECT_LE(at.y, 480.0f);
}

TEST_F(CreaturesTest, DebrisReentersAtTheOppositeEdgeWithANewVelocity) {
  auto* debris = new CRandomDebrisAI();
  // Equal minimum and maximum leave the random draw a single value, so the velocity is known
  // although it is drawn anew on re-entry.
  debris->m_MinSpeed = debris->m_MaxSpeed = 60.0f;
  debris->m_MinAngle = debris->m_MaxAngle = 0.0f;  // always to the right, 1 pixel per tick
  auto sprite = Carry(debris);
  EXPECT_NEAR(sprite->m_Velocity.x, 1.0f, 1e-4f);

  struct Case {
    Vector2F from;
    float x, y;  // expected before this tick's drift; NaN: any value in the field
  };
  // NaN marks an axis without a fixed expectation. It compares unequal even to itself, so the
  // checks below must use isnan and not ==.
  const float any = std::nanf("");
  // The limits lie 100 pixels outside the 626 x 480 field, at -100, 726 and 580. Each of the first
  // four starts is one pixel past one of them and must come back on the opposite limit; the last
  // is inside and stays put.
  const Case cases[] = {
      {{727.0f, 50.0f}, -100.0f, any},  {{-101.0f, 50.0f}, 726.0f, any},    {{200.0f, 581.0f}, any, -100.0f},
      {{200.0f, -101.0f}, any, 580.0f}, {{300.0f, 300.0f}, 300.0f, 300.0f},
  };
  for (const Case& c : cases) {
    sprite->SetPosition(c.from);
    sprite->Move();
    const float x = sprite->m_Position.x - sprite->m_Velocity.x;
    const float y = sprite->m_Position.y - sprite->m_Velocity.y;
    if (std::isnan(c.x)) {
      // The axis that was not crossed gets a fresh value inside the field itself, without the 100
      // pixel margin.
      EXPECT_GE(x, 0.0f);
      EXPECT_LE(x, 626.0f);
    } else {
      EXPECT_NEAR(x, c.x, 1e-3f) << c.from.x << "," << c.from.y;
    }
    if (std::isnan(c.y)) {
      EXPECT_GE(y, 0.0f);
      EXPECT_LE(y, 480.0f);
    } else {
      EXPECT_NEAR(y, c.y, 1e-3f) << c.from.x << "," << c.from.y;
    }
  }
}

TEST_F(CreaturesTest, DebrisStartsInsideTheOutlineOfTheBrickItsPathNames) {
  scripttest::CNamedBrick* path = scripttest::AddNamedBrick(m_Playfield, "Pond", Vector2F{300.0f, 200.0f});
  // Outline points are relative to the brick's centre. With the centre at 300,200 this triangle
  // spans x 280 to 320 and y 180 to 220.
  path->polygon.InsertPoint(0.0f, -20.0f);
  path->polygon.InsertPoint(20.0f, 20.0f);
  path->polygon.InsertPoint(-20.0f, 20.0f);
  path->polygon.Close();
  path->hasPolygon = true;
  path->GetSprite()->SetPosition(Vector2F{500.0f, 500.0f});  // the starting centre counts, not the sprite
  // The triangle covers 800 of about 300000 square pixels, so fifty starts inside it cannot be put
  // down to luck.
  for (int i = 0; i < 50; ++i) {
    auto* debris = new CRandomDebrisAI();
    // The brick is called "Pond", so the lookup by name has to ignore case.
    debris->m_PathToConfineTo.m_Name = CString("pond");
    auto sprite = Carry(debris);
    const Vector2F p = sprite->m_Position;
    EXPECT_TRUE(path->polygon.ContainsPoint(p.x - 300.0f, p.y - 200.0f)) << p.x << "," << p.y;
  }

  // A name no brick carries, or a brick without an outline: anywhere in
  // 626 x 480.
  for (const char* name : {"Nowhere", ""}) {
    auto* debris = new CRandomDebrisAI();
    debris->m_PathToConfineTo.m_Name = CString(name);
    auto sprite = Carry(debris);
    EXPECT_LE(sprite->m_Position.x, 626.0f);
    EXPECT_LE(sprite->m_Position.y, 480.0f);
  }
  // The polygon keeps its points; clearing the flag alone must make the debris ignore it.
  path->hasPolygon = false;
  auto* debris = new CRandomDebrisAI();
  debris->m_PathToConfineTo.m_Name = CString("Pond");
  auto sprite = Carry(debris);
  EXPECT_LE(sprite->m_Position.y, 480.0f);
}

TEST_F(CreaturesTest, DebrisSavesThePathItIsConfinedToAsANestedReference) {
  CRandomDebrisAI debris;
  debris.m_PathToConfineTo.m_Name = CString("Pond");
  uint32_t size = 0;
  auto bytes = debris.WriteTextToMemory(&size);
  // The string is built from pointer and size, so the written bytes need no terminating zero.
  const std::string text(reinterpret_cast<const char*>(bytes.get()), size);
  EXPECT_NE(text.find("Path To Confine To=CScriptReferenceToTarget"), std::string::npos) << text;
  std::unique_ptr<CObject> loaded(CreateObjectFromText(bytes.get(), size));
  auto* copy = dynamic_cast<CRandomDebrisAI*>(loaded.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->m_PathToConfineTo.m_Name.GetText(), "Pond");
}

TEST_F(CreaturesTest, AnAnimationReplaysEveryIntervalAfterItEnds) {
  auto* animate = new CAnimateAtInterval();
  animate->m_Sequence = SequenceIndex("PF Spark");  // 4 frames at 60 per second: 4 ticks
  animate->m_Position = SIntPoint{120, 80};
  animate->m_TimeBetweenAnimations = 0.5f;
  auto sprite = Carry(animate);
  EXPECT_FLOAT_EQ(sprite->m_Position.x, 120.0f);
  EXPECT_FLOAT_EQ(animate->m_TimeUntilNextAnimation, 0.0f);

  std::vector<int> starts;
  int previous = 0;
  for (int tick = 1; tick <= 200; ++tick) {
    sprite->Move();
    const int frame = sprite->GetLayer(0)->cursor.GetFrameIndex();
    // A start is the tick on which the frame leaves 0. That may be later than the true start, but
    // by the same amount each time, so the differences between starts are exact.
    if (frame != 0 && previous == 0) starts.push_back(tick);
    previous = frame;
  }
  // This must be an ASSERT, because the lines below index the first entries of the vector.
  ASSERT_GE(starts.size(), 3u);
  // With no variation every pause is the same: 0.5 s of countdown (30 ticks
  // and the one that goes below 0) plus the 4 ticks of the animation.
  for (size_t i = 2; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], starts[1] - starts[0]);
  // 30 + 1 + 4 gives 35 ticks, with one tick of slack either way for float rounding in the
  // countdown.
  EXPECT_GE(starts[1] - starts[0], 34);
  EXPECT_LE(starts[1] - starts[0], 36);

  auto* varied = new CAnimateAtInterval();
  varied->m_TimeVariation = 2.0f;
  auto other = Carry(varied);
  // The variation may go either way, so a first countdown below 0 is allowed.
  EXPECT_GE(varied->m_TimeUntilNextAnimation, -2.0f);
  EXPECT_LE(varied->m_TimeUntilNextAnimation, 2.0f);
}

}  // namespace
