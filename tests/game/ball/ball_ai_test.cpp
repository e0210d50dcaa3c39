// The ball: leaving play, the walls of both layouts, speed and stall
// correction, the ship's angle and side rule, splits against the ball cap,
// free-ball claims, the plug-in list and the brick hit with fake
// plug-ins and bricks, and the direction of the sparks of a push. The
// element plug-ins' own hit rules are tested with the plug-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/math/fast_math.h"
#include "foundation/messages/message.h"
#include "game/ball/ball_ai.h"
#include "game/ball/ball_links.h"
#include "game/ball/ball_plug_in.h"
#include "game/particles/particle_generator.h"
#include "objects/properties/compound/array_properties.h"
#include "tests/bricks/base/fake_brick.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace balltest {

// ---------------------------------------------------------------------------
// Fake plug-ins. Each records what the ball asked of it in a shared
// journal, so order across plug-ins shows.

std::vector<std::string>& Journal() {
  // Made on first use and kept for the whole run, so entries outlive the ball and the plug-ins
  // that wrote them; deletions can be read after the objects are gone.
  static std::vector<std::string> s_Journal;
  return s_Journal;
}

class CFakePlugIn : public CBallPlugIn {
  DECLARE_CLASS_INFO(CFakePlugIn)
 public:
  ~CFakePlugIn() override { Journal().push_back(m_Tag + " deleted"); }
  std::string Tag() const { return m_Tag; }
  // Counts one message type and ignores the others, so unrelated messages cannot disturb the
  // leaving-play test.
  void OnMessage(CMessage& message) override {
    if (message.m_Type == MessageTypeFromName("BallOutOfPlay")) ++outOfPlay;
  }
  void Refresh() override { Journal().push_back(Tag() + " refreshed"); }
  void OnAdded() override { Journal().push_back(Tag() + " added"); }
  // Counted and kept out of the journal, because the appearance is applied after every addition
  // and would crowd the order of events the tests compare.
  void ApplyAppearance() override { ++appearances; }
  void OnBrickDestroyed(CBrickBase*) override { Journal().push_back(Tag() + " saw brick destroyed"); }

  int outOfPlay = 0;
  int appearances = 0;

 protected:
  std::string m_Tag = "fake";  // set by each class's constructor, as the destructor cannot ask
};
IMPLEMENT_CLASS_INFO(CFakePlugIn, CBallPlugIn, 0.0f)
void CFakePlugIn::DeclareProperties(CClassInfo&) {}

// Refuses to stay beside any other "element" plug-in.
class CFakeElement : public CFakePlugIn {
  DECLARE_CLASS_INFO(CFakeElement)
 public:
  // This refuses another plug-in of the same class too. The ball therefore has to look for an
  // equal class before it asks about compatibility, or a second fire would replace the first where
  // it should refresh it.
  bool IsCompatibleWith(CBallPlugIn* other) override { return !other->IsKindOf(CFakeElement::SGetClassInfo()); }
};
IMPLEMENT_CLASS_INFO(CFakeElement, CFakePlugIn, 0.0f)
void CFakeElement::DeclareProperties(CClassInfo&) {}

// Element substitutes: each refuses to stay beside another element. The
// ruling one deals the ball's brick hits with the answer the test sets,
// destroying the brick first when asked.
class CFakeFire : public CFakeElement {
  DECLARE_CLASS_INFO(CFakeFire)
 public:
  CFakeFire() { m_Tag = "fire"; }
  // Lets a small ball keep its damage of 1.0 where it would otherwise deal 0.5.
  bool KeepsFullDamageWhenSmall() override { return true; }
};
IMPLEMENT_CLASS_INFO(CFakeFire, CFakeElement, 0.0f)
void CFakeFire::DeclareProperties(CClassInfo&) {}

class CFakeRail : public CFakeElement {
  DECLARE_CLASS_INFO(CFakeRail)
 public:
  CFakeRail() { m_Tag = "rail"; }
};
IMPLEMENT_CLASS_INFO(CFakeRail, CFakeElement, 0.0f)
void CFakeRail::DeclareProperties(CClassInfo&) {}

class CRulingPlugIn : public CFakeElement {
  DECLARE_CLASS_INFO(CRulingPlugIn)
 public:
  CRulingPlugIn() { m_Tag = "ruler"; }
  // In `destroys(destroys)` the outer name is the member and the inner one the parameter.
  CRulingPlugIn(EBrickStrike strike, bool destroys, std::string tag) : answer(strike), destroys(destroys) {
    m_Tag = std::move(tag);
  }
  // The strike is written down before the brick is destroyed, so the journal shows "ruler strikes"
  // ahead of "brick destroyed".
  EBrickStrike StrikeBrick(CBrickBase& brick, Vector2F) override {
    Journal().push_back(m_Tag + " strikes");
    if (destroys) brick.Destroy(CBrickDestroyInfo{});
    return answer;
  }
  EBrickStrike answer = EBrickStrike::kNotRuled;
  bool destroys = false;
};
IMPLEMENT_CLASS_INFO(CRulingPlugIn, CFakeElement, 0.0f)
void CRulingPlugIn::DeclareProperties(CClassInfo&) {}

// ---------------------------------------------------------------------------
// Substitute brick and ship behaviours.

// The substitute brick, writing its own hit rule and destruction into the
// journal.
class CJournalBrick : public bricktest::CFakeBrick {
 public:
  // Writes its entry first and then hands over to the base, which supplies the answer the test set
  // and remembers the hitter and normal.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F normal) override {
    Journal().push_back("brick hit");
    return CFakeBrick::GetHitResponse(hitter, normal);
  }
  int32_t OnDestroyed(CBrickDestroyInfo& info) override {
    Journal().push_back("brick destroyed");
    return CFakeBrick::OnDestroyed(info);
  }
};

// Places the brick's sprite at 300,280, straight above the 300,300 where the brick tests put their
// ball. The list takes the sprite; the returned brick stays valid until that list is emptied.
CJournalBrick* AddJournalBrick(CSpriteList& list) {
  auto* sprite = new CLayeredSprite();
  sprite->SetPosition({300.0f, 280.0f});
  list.Add(sprite);
  auto* brick = new CJournalBrick();
  // A brick's own position is its sprite's centre less a fixed offset. It is set before attaching,
  // so the two agree from the moment the brick has a sprite.
  brick->m_Position = sprite->m_Position - CBrickBase::kCenterOffset;
  brick->AttachToSprite(sprite);
  return brick;
}

// Stands in for the ship's behaviour and only counts the hits the ball reports through
// CBallShipLink, which tells a paddle hit from a side hit.
class CFakeShip : public CSpriteAI, public CBallShipLink {
 public:
  void Update(CSprite*, int32_t) override {}
  void CheckDeterminism() override {}
  void OnBallHit(CSprite&, CSprite&) override { ++hits; }
  int hits = 0;
};

using playfieldtest::PlayfieldTest;

// One degree in radians, for angles the tests state in degrees.
constexpr float kDegree = 0.017453292f;

class BallTest : public PlayfieldTest {
 protected:
  // Cleared at the start of a test because plug-ins write "deleted" when they die, which can
  // happen after the previous test's last line.
  void SetUp() override {
    PlayfieldTest::SetUp();
    Journal().clear();
  }

  // A ball at the position with the velocity, in the ball list.
  CBallAI* AddBall(Vector2F position, Vector2F velocity, bool small = false, CSpriteList* list = nullptr) {
    auto* sprite = new CLayeredSprite();
    sprite->SetPosition(position);
    // Makes the previous position equal the current one, so a bounce that puts the ball back does
    // not send it to where a new sprite starts out.
    sprite->RememberPosition();
    sprite->m_Velocity = velocity;
    auto* ball = new CBallAI();
    // Init comes before the sprite joins the list. Without a `list` argument the ball goes into
    // the playfield's ball list, which then deletes sprite and ball; passing the free list does
    // not by itself set m_Free.
    ball->Init(sprite, nullptr, small);
    (list ? *list : m_Playfield.m_BallList).Add(sprite);
    return ball;
  }

  // Leaves the generator so that the next bounce makes no random turn.
  static void NoRandomTurnNext() {
    for (;;) {
      // Draws from a copy, so looking ahead leaves the real generator where it is. A 3 out of 0 to
      // 9 means a random turn; then one word is skipped and the next is tried. Other draws move
      // the generator, so call this directly before each bounce.
      CRandom peek = RandomGeneratorB();
      if (peek.GetInt(10) != 3) return;
      RandomGeneratorB().NextWord();
    }
  }

  // A one-particle generator of the catalog, flying straight along the
  // burst's angle at one pixel per tick.
  static CParticleGeneratorInfo& SparkGenerator(const char* name) {
    auto& catalog = GetParticleGeneratorList();
    // A second call with the same name reuses the entry. The index is looked up again below, since
    // a new item's place in the list is not assumed.
    if (catalog.VirtualArray_Find(name) < 0) catalog.AddNewItem(CString(name));
    CParticleGeneratorInfo& generator = *catalog.GetItem(catalog.VirtualArray_Find(name));
    generator.m_Particles = 1;
    generator.m_Velocity = 60.0f;
    generator.m_ConeAngle = 0.0f;
    auto* types =
        static_cast<CObjectArrayProperty*>(CParticleGeneratorInfo::SGetClassInfo()->FindProperty("Particle Types"));
    // The element has to exist before it is filled in, and the sequence has to be registered
    // before its index can be found.
    types->SetCount(&generator, 1);
    playfieldtest::TestSequence("PF Spark");
    generator.m_ParticleTypes[0].m_Sequence = GetSequenceList().VirtualArray_Find("PF Spark");
    generator.m_ParticleTypes[0].m_Weight = 1;
    return generator;
  }

  static float Speed(Vector2F v) { return std::sqrt(v.x * v.x + v.y * v.y); }
};

// ---------------------------------------------------------------------------
// Leaving play

TEST_F(BallTest, ABallLeavesPlayOnlyBelowY620AndTellsItsPlugInsOnce) {
  // Exactly on the limit, and with zero velocity so that Move leaves the position alone and only
  // the limit is tested.
  CBallAI* ball = AddBall({300.0f, 620.0f}, {0.0f, 0.0f});
  auto* plugIn = new CFakePlugIn();
  ball->AddPlugIn(plugIn);
  CSprite* sprite = ball->GetSprite();

  sprite->Move();
  EXPECT_FALSE(sprite->IsDead()) << "exactly on the limit stays in play";
  EXPECT_EQ(plugIn->outOfPlay, 0);

  // One hundredth past 620 is enough to end play. The ball is marked dead but stays in the list,
  // which is why the second Move below can check that no second message goes out.
  sprite->SetPosition({300.0f, 620.01f});
  sprite->Move();
  EXPECT_TRUE(sprite->IsDead());
  EXPECT_EQ(plugIn->outOfPlay, 1);
  sprite->Move();
  EXPECT_EQ(plugIn->outOfPlay, 1) << "a second tick before the list deletes it sends nothing more";

  // The list removes dead sprites during its update, and the plug-in goes with its ball; `plugIn`
  // must not be used after this.
  m_Playfield.m_BallList.UpdateAll();
  EXPECT_EQ(m_Playfield.m_BallList.Count(), 0u);
}

// ---------------------------------------------------------------------------
// Walls

TEST_F(BallTest, WallLimitsFollowTheLayoutAndTheBallSize) {
  struct Case {
    bool scoreboard, small;
    float top, left, right;
  };
  // A small ball gets 8 pixels further out on each side (top 13 against 21, right 623 against
  // 615). Without the scoreboard only the right wall moves, by 174 pixels, from 615 to 789.
  const Case cases[] = {
      {true, false, 21.0f, 22.0f, 615.0f},
      {true, true, 13.0f, 14.0f, 623.0f},
      {false, false, 21.0f, 22.0f, 789.0f},
      {false, true, 13.0f, 14.0f, 797.0f},
  };
  for (const Case& c : cases) {
    m_Playfield.m_ShowScoreboard = c.scoreboard ? 1 : 0;
    const std::string label = std::string(c.scoreboard ? "scoreboard" : "full screen") + (c.small ? " small" : "");
    struct Wall {
      const char* name;
      Vector2F at, beyond, velocity;
    };
    // Each wall is tried on its limit and one hundredth beyond it. Both velocity components are
    // nonzero so that a sign change in either can be seen.
    const Wall walls[] = {
        {"top", {300.0f, c.top}, {300.0f, c.top - 0.01f}, {1.0f, -4.0f}},
        {"left", {c.left, 300.0f}, {c.left - 0.01f, 300.0f}, {-4.0f, 1.0f}},
        {"right", {c.right, 300.0f}, {c.right + 0.01f, 300.0f}, {4.0f, 1.0f}},
    };
    for (const Wall& w : walls) {
      m_Playfield.m_BallList.DeleteAll();
      CBallAI* onLimit = AddBall(w.at, w.velocity, c.small);
      onLimit->Update(onLimit->GetSprite(), 0);
      // The product of old and new component is positive only when the sign was kept, so this
      // covers both axes without comparing speeds.
      EXPECT_EQ(onLimit->GetSprite()->m_Velocity.x * w.velocity.x > 0.0f &&
                    onLimit->GetSprite()->m_Velocity.y * w.velocity.y > 0.0f,
                true)
          << label << " " << w.name << ": a ball exactly on the limit is not bounced";
      EXPECT_FALSE(onLimit->m_HasBounced) << label << " " << w.name;

      CBallAI* beyond = AddBall(w.beyond, w.velocity, c.small);
      CSprite* sprite = beyond->GetSprite();
      // One tick back along the path: for the top wall 20.99 + 4 = 24.99, well inside the limit of
      // 21. A bounce should return the ball exactly there.
      const Vector2F previous{w.beyond.x - w.velocity.x, w.beyond.y - w.velocity.y};
      sprite->SetPreviousPosition(previous);
      beyond->Update(sprite, 0);
      const bool turned = std::string(w.name) == "top"    ? sprite->m_Velocity.y > 0.0f
                          : std::string(w.name) == "left" ? sprite->m_Velocity.x > 0.0f
                                                          : sprite->m_Velocity.x < 0.0f;
      EXPECT_TRUE(turned) << label << " " << w.name;
      EXPECT_TRUE(beyond->m_HasBounced) << label << " " << w.name;
      EXPECT_EQ(sprite->m_Position, previous) << label << " " << w.name << ": back where it stood";
    }
  }
}

TEST_F(BallTest, APreviousPositionBeyondTheWallIsMovedJustInside) {
  struct Case {
    Vector2F position, previous, velocity, expected;
  };
  // When the previous position is itself beyond the wall, going back to it would leave the ball
  // stuck outside. It is then placed 0.1 inside the limit, on that axis alone: 21 becomes 21.1, 22
  // becomes 22.1 and 615 becomes 614.9, while the other coordinate stays 302.
  const Case cases[] = {
      {{300.0f, 15.0f}, {302.0f, 19.0f}, {0.0f, -4.0f}, {302.0f, 21.1f}},    // top
      {{15.0f, 300.0f}, {19.0f, 302.0f}, {-4.0f, 0.0f}, {22.1f, 302.0f}},    // left
      {{620.0f, 300.0f}, {617.0f, 302.0f}, {4.0f, 0.0f}, {614.9f, 302.0f}},  // right
      {{300.0f, 15.0f}, {300.0f, 25.0f}, {0.0f, -4.0f}, {300.0f, 25.0f}},    // inside already: kept
  };
  for (const Case& c : cases) {
    m_Playfield.m_BallList.DeleteAll();
    CBallAI* ball = AddBall(c.position, c.velocity);
    ball->GetSprite()->SetPreviousPosition(c.previous);
    ball->Update(ball->GetSprite(), 0);
    EXPECT_NEAR(ball->GetSprite()->m_Position.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(ball->GetSprite()->m_Position.y, c.expected.y, 1e-4f);
    // The whole-pixel position must follow the corrected one, rounded and not cut: 614.9 gives
    // 615.
    EXPECT_EQ(ball->GetSprite()->m_IntPosition.x, static_cast<int32_t>(std::lround(c.expected.x)));
  }
}

// ---------------------------------------------------------------------------
// Speed

TEST_F(BallTest, SpeedStartsByDifficultyAndGrowsAtEveryBounce) {
  // The last two entries are equal because a difficulty of 4 is outside the table and is treated
  // as 3.
  const float speeds[] = {3.3333333f, 5.4166665f, 6.8333335f, 8.666667f, 8.666667f};
  const float increments[] = {0.01f, 0.0125f, 0.014166667f, 0.015f, 0.015f};
  for (uint32_t difficulty = 0; difficulty < 5; ++difficulty) {
    m_Shell.game.levelOfDifficulty = difficulty;  // 4 comes from a damaged statistics file
    CBallAI* ball = AddBall({300.0f, 200.0f}, {0.0f, 3.0f});
    EXPECT_FLOAT_EQ(ball->m_BaseSpeed, speeds[difficulty]) << difficulty;
    NoRandomTurnNext();
    // The increment is added to the speed the ball really has, not to its starting base speed: at
    // difficulty 0 the result is 3.0 + 0.01 = 3.01, although the base is 3.33.
    ball->OnBounce(true);
    EXPECT_NEAR(Speed(ball->GetSprite()->m_Velocity), 3.0f + increments[difficulty], 1e-5f) << difficulty;
  }
  // A free ball never speeds up.
  CBallAI* free = AddBall({300.0f, 200.0f}, {0.0f, 3.0f});
  // Same position and velocity as above, so only this flag can account for the missing increment.
  free->m_Free = 1;
  NoRandomTurnNext();
  free->OnBounce(true);
  EXPECT_FLOAT_EQ(Speed(free->GetSprite()->m_Velocity), 3.0f);
}

// With base speed 5, multiplier 3 and 4 ticks, the speed is 5 * (1 + 2 * left / 4): 15 at the
// start, then 12.5, 10, 7.5 and 5 as the ticks left go 3, 2, 1, 0.
TEST_F(BallTest, ASpeedRampFadesLinearlyBackToTheBaseSpeed) {
  CBallAI* ball = AddBall({300.0f, 200.0f}, {3.0f, 4.0f});
  ball->RegulateSpeed();
  EXPECT_FLOAT_EQ(ball->m_BaseSpeed, 5.0f) << "the base speed follows the real speed";
  // The ramp takes effect at once, before any tick has passed, and uses the base speed that
  // RegulateSpeed has just taken from the velocity.
  ball->SetSpeedMultiplier(3.0f, 4);
  CSprite* sprite = ball->GetSprite();
  EXPECT_FLOAT_EQ(Speed(sprite->m_Velocity), 15.0f);
  const float expected[] = {12.5f, 10.0f, 7.5f, 5.0f, 5.0f};  // 3 ticks left of 4, ... the last tick, no ramp
  for (float speed : expected) {
    ball->RegulateSpeed();
    EXPECT_NEAR(Speed(sprite->m_Velocity), speed, 1e-4f);
  }
  EXPECT_NEAR(sprite->m_Velocity.x / sprite->m_Velocity.y, 0.75f, 1e-5f) << "direction kept";

  // A ball at rest keeps the ramp waiting.
  ball->SetSpeedMultiplier(2.0f, 3);
  // A zero velocity has no direction to scale, so the ramp must not use up its ticks: all 3 are
  // still there after the call.
  sprite->m_Velocity = {0.0f, 0.0f};
  ball->RegulateSpeed();
  EXPECT_EQ(ball->m_RampTicksLeft, 3);
}

// Whether a turn is due depends on the updates counted since the ball was first seen near
// horizontal at a bounce. Near the ship the wait is four times as long, 480 updates against 120,
// and the turn is 2 degrees in place of 8.
TEST_F(BallTest, ANearHorizontalPathIsTurnedOnlyAfterItsWait) {
  struct Case {
    const char* name;
    float y;
    Vector2F velocity;
    uint32_t wait;  // updates that pass without a correction
    float degrees;  // the turn afterwards, positive = clockwise
  };
  const Case cases[] = {
      {"rightward, field", 300.0f, {5.0f, 0.0f}, 120, 8.0f},
      {"leftward rising, field", 300.0f, {-5.0f, -0.2f}, 120, 8.0f},  // turned further up: clockwise for leftward
      {"leftward level, field", 300.0f, {-5.0f, 0.0f}, 120, -8.0f},   // zero counts as down
      {"rightward, near the ship", 500.0f, {5.0f, 0.1f}, 480, 2.0f},
  };
  for (const Case& c : cases) {
    m_Playfield.m_BallList.DeleteAll();
    CBallAI* ball = AddBall({300.0f, c.y}, c.velocity);
    CSprite* sprite = ball->GetSprite();
    // Sets the velocity anew before each bounce, so that earlier increments and turns do not carry
    // over and every bounce starts from the same near-horizontal path.
    auto bounce = [&] {
      NoRandomTurnNext();
      sprite->m_Velocity = c.velocity;
      ball->OnBounce(true);
    };
    ball->Update(sprite, 0);
    bounce();  // first seen near horizontal
    for (uint32_t t = 0; t < c.wait; ++t) ball->Update(sprite, 0);
    sprite->m_Velocity = c.velocity;
    ball->RegulateSpeed();
    bounce();
    const float before = std::atan2(c.velocity.y, c.velocity.x);
    // Angles grow clockwise because y runs down the screen. The leftward rising path starts at
    // about -177.7 degrees and ends at -169.7, steeper upwards; the level one starts at 180 and
    // ends at 172, downwards.
    EXPECT_NEAR(std::atan2(sprite->m_Velocity.y, sprite->m_Velocity.x), before, 1e-5f)
        << c.name << ": not after exactly the wait";
    // One update more than the wait is what makes the turn due, which fixes the comparison as
    // "more than", not "at least".
    ball->Update(sprite, 0);
    bounce();
    EXPECT_NEAR(std::atan2(sprite->m_Velocity.y, sprite->m_Velocity.x), before + c.degrees * kDegree, 1e-4f) << c.name;
    EXPECT_NEAR(Speed(sprite->m_Velocity), Speed(c.velocity) + 0.01f, 1e-4f) << c.name;
  }

  // A steep path clears the stall: the wait starts again. A bounce before
  // the ball's first update waits like any other.
  CBallAI* ball = AddBall({300.0f, 300.0f}, {5.0f, 0.0f});
  CSprite* sprite = ball->GetSprite();
  NoRandomTurnNext();
  ball->OnBounce(true);
  // Zero is the mark for "not stalling", so a stall that begins before the first update must still
  // store something else.
  EXPECT_NE(ball->m_StallStart, 0u);
  EXPECT_EQ(sprite->m_Velocity.y, 0.0f);
  NoRandomTurnNext();
  ball->OnBounce(true);
  EXPECT_EQ(sprite->m_Velocity.y, 0.0f);
  // At 3,4 the path is steep, and the next bounce puts the stall mark back to zero.
  sprite->m_Velocity = {3.0f, 4.0f};
  NoRandomTurnNext();
  ball->OnBounce(true);
  EXPECT_EQ(ball->m_StallStart, 0u);
}

TEST_F(BallTest, ATrailRunsItsTicksUnlessFrozenAndAWonRoundSlowsTheBall) {
  // One particle per emission, so the number of sparks in the foreground list equals the number of
  // ticks the trail ran.
  SparkGenerator("Ball Trail");
  const int32_t trail = GetParticleGeneratorList().VirtualArray_Find("Ball Trail");
  CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, -5.0f});
  CSprite* sprite = ball->GetSprite();
  ball->SetTrailParticles(trail, 2);
  ball->m_Frozen = 1;
  ball->Update(sprite, 0);
  EXPECT_EQ(ball->m_TrailTicks, 2) << "a frozen ball keeps its trail for later";
  EXPECT_EQ(m_Playfield.m_ForegroundList.Count(), 0u);
  ball->m_Frozen = 0;
  // Three updates for two remaining ticks: the third must emit nothing and must not take the
  // counter below zero.
  for (int i = 0; i < 3; ++i) ball->Update(sprite, 0);
  EXPECT_EQ(ball->m_TrailTicks, 0);
  EXPECT_EQ(m_Playfield.m_ForegroundList.Count(), 2u);
  for (CSprite* spark = m_Playfield.m_ForegroundList.GetHead(); spark; spark = spark->m_Next)
    EXPECT_LE(std::hypot(spark->m_Position.x - 300.0f, spark->m_Position.y - 300.0f), 8.0f);
  // An index past the catalog emits nothing.
  ball->SetTrailParticles(static_cast<int32_t>(GetParticleGeneratorList().GetCount()), 1);
  ball->Update(sprite, 0);
  EXPECT_EQ(m_Playfield.m_ForegroundList.Count(), 2u);

  // In one update the speed falls from 5 to 4 and the spin rate is multiplied by 0.985.
  m_Playfield.m_RoundWon = 1;
  const float rateA = ball->m_SpinRateA;
  ball->Update(sprite, 0);
  EXPECT_NEAR(sprite->m_Velocity.y, -4.0f, 1e-5f);
  EXPECT_FLOAT_EQ(ball->m_SpinRateA, rateA * 0.985f);
}

// The near test reads one radius shared by all sprites, so each ball has to set it again for
// itself. Updating small, normal and small once more shows that no ball relies on what the last
// one left.
TEST_F(BallTest, EachUpdateSetsTheNearTestsBallRadiusBySize) {
  CBallAI* small = AddBall({300.0f, 300.0f}, {0.0f, -5.0f}, true);
  CBallAI* normal = AddBall({200.0f, 300.0f}, {0.0f, -5.0f});
  small->Update(small->GetSprite(), 0);
  EXPECT_FLOAT_EQ(GetSpriteBallRadius(), 3.0f);
  normal->Update(normal->GetSprite(), 0);
  EXPECT_FLOAT_EQ(GetSpriteBallRadius(), 8.0f);
  small->Update(small->GetSprite(), 0);
  EXPECT_FLOAT_EQ(GetSpriteBallRadius(), 3.0f);
  // Puts the shared radius back to a normal ball's, since it outlives this test.
  SetSpriteBallRadius(8.0f);
}

// ---------------------------------------------------------------------------
// The ship

TEST_F(BallTest, TheShipTurnsABallByWhereItStrikesThePaddleAndItsSideSendsItOffAt45Degrees) {
  auto* ship = new CLayeredSprite();
  // The second layer is the paddle, and its offset counts: the ship stands at 300 but the paddle's
  // centre is at 304, from which angles and sides are measured.
  ship->AddLayer(nullptr);
  ship->AddLayer(nullptr)->offset = {4.0f, 0.0f};  // the paddle lags 4 pixels right
  ship->SetPosition({300.0f, 560.0f});
  auto* shipAI = new CFakeShip();
  ship->AttachAI(shipAI);
  m_Playfield.m_ShipList.Add(ship);

  // On the paddle: the angle grows with the distance from its centre (304).
  CBallAI* ball = AddBall({324.0f, 530.0f}, {1.0f, 4.0f});
  CSprite* sprite = ball->GetSprite();
  sprite->SetPreviousPosition({323.0f, 526.0f});
  // The paddle's bounce adds the speed increment to the base speed.
  const float base = ball->m_BaseSpeed + 0.01f;
  // The ball is 324 - 304 = 20 pixels right of the paddle's centre, which gives about 0.253
  // radians, or 14.5 degrees from straight up.
  const float theta = 20.0f * 0.012667713f;
  EXPECT_FLOAT_EQ(ball->GetShipHitAngle(ship), theta);
  ball->OnHitShip(sprite, ship);
  EXPECT_NEAR(sprite->m_Velocity.x, base * std::sin(theta), 1e-5f);
  EXPECT_NEAR(sprite->m_Velocity.y, -base * std::cos(theta), 1e-5f);
  // The ball goes back to its previous position, so it does not start the next tick inside the
  // paddle.
  EXPECT_EQ(sprite->m_Position, (Vector2F{323.0f, 526.0f}));
  EXPECT_EQ(shipAI->hits, 1);
  EXPECT_TRUE(ball->m_HasBounced);

  // Moving up: untouched.
  sprite->SetPosition({324.0f, 530.0f});
  sprite->m_Velocity = {1.0f, -4.0f};
  ball->OnHitShip(sprite, ship);
  EXPECT_EQ(sprite->m_Velocity, (Vector2F{1.0f, -4.0f}));

  // Below y 546 the ball meets the ship's side: 45 degrees down, away from
  // the centre, speed kept; no paddle reaction.
  const struct {
    float x;
    float sign;
  } sides[] = {{310.0f, 1.0f}, {303.0f, -1.0f}, {304.0f, -1.0f}};
  // 303 lies right of the ship's sprite but left of the paddle's centre, and it goes left: the
  // paddle decides. Exactly on the centre, 304, counts as left too.
  for (const auto& side : sides) {
    sprite->SetPosition({side.x, 547.0f});
    sprite->m_Velocity = {0.0f, 5.0f};
    ball->OnHitShip(sprite, ship);
    EXPECT_NEAR(sprite->m_Velocity.x, side.sign * 5.0f * 0.70710677f, 1e-5f) << side.x;
    EXPECT_NEAR(sprite->m_Velocity.y, 5.0f * 0.70710677f, 1e-5f) << side.x;
  }
  // Still the one hit from the paddle case, so neither the rising ball nor the three side hits
  // reached the ship's behaviour.
  EXPECT_EQ(shipAI->hits, 1);

  // The launch uses the same angle.
  sprite->SetPosition({284.0f, 540.0f});
  // 284 is 20 pixels left of 304, the mirror image of the first case, hence the same angle with
  // its sign turned.
  EXPECT_FLOAT_EQ(ball->LaunchFromShip(ship), -theta);
  EXPECT_NEAR(sprite->m_Velocity.x, -ball->m_BaseSpeed * std::sin(theta), 1e-5f);
}

TEST_F(BallTest, AFreeBallTouchingTheShipBecomesANormalBallAtTheSpeedOfTheFirstBall) {
  auto* ship = new CLayeredSprite();
  m_Playfield.m_ShipList.Add(ship);
  CBallAI* first = AddBall({200.0f, 300.0f}, {0.0f, 7.0f});
  // Brings the first ball's base speed to its real 7, the speed that the claimed ball is expected
  // to take over.
  first->RegulateSpeed();
  CBallAI* free = AddBall({250.0f, 540.0f}, {0.0f, 2.0f}, true, &m_Playfield.m_FreeBallList);
  // AddBall only chose the list; the ball's free state is a flag of its own.
  free->m_Free = 1;
  free->AddPlugIn(new CFakePlugIn());

  free->OnHitShip(free->GetSprite(), ship);
  // The free ball is not moved between lists. It is marked dead and a new ball takes its place and
  // heading in the ball list, with normal size and without the plug-in.
  EXPECT_TRUE(free->GetSprite()->IsDead());
  ASSERT_EQ(m_Playfield.m_BallList.Count(), 2u);
  CSprite* claimed = m_Playfield.m_BallList.GetHead()->m_Next;
  auto* claimedAI = dynamic_cast<CBallAI*>(claimed->GetAI());
  ASSERT_NE(claimedAI, nullptr);
  EXPECT_EQ(claimed->m_Position, (Vector2F{250.0f, 540.0f}));
  EXPECT_NEAR(claimed->m_Velocity.y, 7.0f, 1e-5f);
  EXPECT_FALSE(claimedAI->m_Small);
  EXPECT_FALSE(claimedAI->m_Free);
  EXPECT_EQ(claimedAI->GetPlugInCount(), 0u);

  // A full ball list leaves a free ball free.
  while (m_Playfield.m_BallList.Count() < CBallAI::kMaxBalls) AddBall({200.0f, 300.0f}, {0.0f, 7.0f});
  CBallAI* late = AddBall({250.0f, 540.0f}, {0.0f, 2.0f}, true, &m_Playfield.m_FreeBallList);
  late->m_Free = 1;
  late->OnHitShip(late->GetSprite(), ship);
  EXPECT_EQ(m_Playfield.m_BallList.Count(), CBallAI::kMaxBalls);
  EXPECT_FALSE(late->GetSprite()->IsDead());
  EXPECT_TRUE(late->m_Free);
}

// ---------------------------------------------------------------------------
// Splits

TEST_F(BallTest, ASplitSpreadsNewBallsEvenlyWithCopiesOfThePlugInsAndTheTrail) {
  CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, -5.0f}, true);
  ball->AddPlugIn(new CFakeFire());

  // The count includes the ball itself, so 1 adds none, yet the ball still takes the trail it was
  // given.
  ball->Split(1, 7, 30);
  EXPECT_EQ(m_Playfield.m_BallList.Count(), 1u) << "count 1 makes no ball";
  EXPECT_EQ(ball->m_TrailGenerator, 7);
  EXPECT_EQ(ball->m_TrailTicks, 30);

  // Three in all means two new balls, which stand behind the original in the list.
  ball->Split(3, 0, 0);  // no trail
  ASSERT_EQ(m_Playfield.m_BallList.Count(), 3u);
  EXPECT_EQ(ball->m_TrailTicks, 30) << "a split without a trail keeps the ball's own";
  int k = 1;
  for (CSprite* sprite = m_Playfield.m_BallList.GetHead()->m_Next; sprite; sprite = sprite->m_Next, ++k) {
    auto* copy = dynamic_cast<CBallAI*>(sprite->GetAI());
    ASSERT_NE(copy, nullptr);
    // The full circle is shared out from the ball's own heading, here -90 degrees, straight up.
    // The new balls fly at 30 and 150 degrees, with velocities of about 4.33,2.5 and -4.33,2.5; y
    // runs down the screen.
    const float angle = -kPi / 2.0f + k * 2.0f * kPi / 3.0f;
    EXPECT_NEAR(sprite->m_Velocity.x, 5.0f * std::cos(angle), 1e-4f) << k;
    EXPECT_NEAR(sprite->m_Velocity.y, 5.0f * std::sin(angle), 1e-4f) << k;
    EXPECT_EQ(sprite->m_Position, ball->GetSprite()->m_Position);
    // A new ball has no path behind it yet, so both positions are the splitting ball's.
    EXPECT_EQ(sprite->GetPreviousPosition(), ball->GetSprite()->m_Position);
    EXPECT_TRUE(copy->m_Small);
    ASSERT_EQ(copy->GetPlugInCount(), 1u);
    EXPECT_NE(copy->GetPlugIn(0), ball->GetPlugIn(0)) << "a copy, not the same plug-in";
    EXPECT_TRUE(copy->GetPlugIn(0)->IsKindOf(CFakeFire::SGetClassInfo()));
    // A copied plug-in must point to its new ball; keeping the old owner would make it act on the
    // wrong one and dangle once that ball is gone.
    EXPECT_EQ(copy->GetPlugIn(0)->GetOwner(), copy);
    EXPECT_EQ(copy->m_TrailTicks, 0);
  }

  // A ball at rest splits around straight up.
  m_Playfield.m_BallList.DeleteAll();
  CBallAI* still = AddBall({300.0f, 300.0f}, {0.0f, 0.0f});
  still->Split(2, 0, 0);
  ASSERT_EQ(m_Playfield.m_BallList.Count(), 2u);
  // Straight up is the assumed heading, so the second of two balls goes half a circle from it,
  // straight down. A ball at rest has no speed to pass on, and its base speed, 5.4166665 here, is
  // used.
  EXPECT_NEAR(m_Playfield.m_BallList.GetHead()->m_Next->m_Velocity.y, 5.4166665f, 1e-4f);
}

TEST_F(BallTest, NeitherSplitsNorAddedBallsTakeTheBallListPast100) {
  struct Case {
    uint32_t before;
    int32_t count;
    uint32_t after;
  };
  // A split adds count - 1 balls or as many as there is room for, whichever is less: 98 split by 9
  // adds 2 of the 8, while 97 split by 3 adds both and ends at 99.
  const Case cases[] = {
      {1, 9999, 100},  // the split power-up's largest count
      {98, 3, 100},   {98, 9, 100}, {99, 2, 100}, {100, 5, 100}, {97, 3, 99},
  };
  for (const Case& c : cases) {
    m_Playfield.m_BallList.DeleteAll();
    CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, -5.0f});
    while (m_Playfield.m_BallList.Count() < c.before) AddBall({300.0f, 300.0f}, {0.0f, -5.0f});
    ball->Split(c.count, 4, 10);
    EXPECT_EQ(m_Playfield.m_BallList.Count(), c.after) << c.before << " balls split by " << c.count;
    // With any room the ball takes the trail even if fewer balls than asked are made; at 100 it
    // keeps 0 ticks.
    EXPECT_EQ(ball->m_TrailTicks, c.before < 100 ? 10 : 0) << "a full list does nothing at all";
  }
  // Nor in a won round.
  m_Playfield.m_BallList.DeleteAll();
  // Stays set for the rest of the test: a won round stops splits, but the playfield's own AddBall
  // still adds up to the cap.
  m_Playfield.m_RoundWon = 1;
  AddBall({300.0f, 300.0f}, {0.0f, -5.0f})->Split(3, 0, 0);
  EXPECT_EQ(m_Playfield.m_BallList.Count(), 1u);

  // Balls the playfield adds for bricks stop at the cap too.
  while (m_Playfield.m_BallList.Count() < 99) AddBall({300.0f, 300.0f}, {0.0f, -5.0f});
  EXPECT_NE(m_Playfield.AddBall(), nullptr);
  // Null is the answer at the cap, so callers have to check it before they use the ball.
  EXPECT_EQ(m_Playfield.AddBall(), nullptr);
  EXPECT_EQ(m_Playfield.m_BallList.Count(), 100u);
}

// ---------------------------------------------------------------------------
// Plug-ins

TEST_F(BallTest, PlugInsOfTheSameClassRefreshAndIncompatibleOnesGo) {
  CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, -5.0f});
  auto* plain = new CFakePlugIn();
  auto* fire = new CFakeFire();
  ball->AddPlugIn(plain);
  ball->AddPlugIn(fire);
  EXPECT_EQ(fire->GetOwner(), ball);
  // Once for its own addition and once for the fire's: every plug-in on the ball applies its look
  // again, not just the newcomer.
  EXPECT_EQ(plain->appearances, 2) << "the appearance is applied after each addition";

  // The ball takes over whatever it is given, even a plug-in it does not keep. For a repeated
  // class it refreshes the one it has and deletes the new one, so the pointers passed here must
  // not be kept.
  ball->AddPlugIn(new CFakeFire());    // the same class again
  ball->AddPlugIn(new CFakeRail());    // another element: fire goes
  ball->AddPlugIn(new CFakePlugIn());  // the same class as the plain one
  // The first "fire deleted" is the spare copy and the second is the original, which has to go
  // before the rail is added. The plain plug-in gets along with every element and stays in place
  // 0.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"fake added", "fire added", "fire refreshed", "fire deleted",
                                                  "fire deleted", "rail added", "fake refreshed", "fake deleted"}));
  ASSERT_EQ(ball->GetPlugInCount(), 2u);
  EXPECT_EQ(ball->GetPlugIn(0), plain);
  EXPECT_TRUE(ball->GetPlugIn(1)->IsKindOf(CFakeRail::SGetClassInfo()));
  EXPECT_EQ(ball->FindPlugIn(CFakeElement::SGetClassInfo()), ball->GetPlugIn(1)) << "a subclass is found";
  EXPECT_EQ(ball->FindPlugIn(CFakeFire::SGetClassInfo()), nullptr);

  // Size and damage: a small ball deals half unless a plug-in keeps it full.
  EXPECT_FLOAT_EQ(ball->GetDamage(), 1.0f);
  ball->MakeSmall();
  EXPECT_FLOAT_EQ(ball->GetDamage(), 0.5f);
  // Also removes the rail, as the two are incompatible, and its KeepsFullDamageWhenSmall lifts the
  // halved damage back to 1.0.
  ball->AddPlugIn(new CFakeFire());
  EXPECT_FLOAT_EQ(ball->GetDamage(), 1.0f);
  EXPECT_TRUE(ball->HasPlugInsOrIsSmall());

  Journal().clear();
  // Takes away every plug-in, last first, and the small size as well, which the check after the
  // journal confirms.
  ball->MakeNormal();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"fire deleted", "fake deleted"}));
  EXPECT_FALSE(ball->HasPlugInsOrIsSmall());

  // Deleting the ball deletes its plug-ins, last first.
  ball->AddPlugIn(new CFakePlugIn());
  ball->AddPlugIn(new CFakeRail());
  Journal().clear();
  m_Playfield.m_BallList.DeleteAll();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"rail deleted", "fake deleted"}));
}

// ---------------------------------------------------------------------------
// Bricks

TEST_F(BallTest, ABrickHitGoesToThePlugInThatRulesItElseToTheBrickItself) {
  using S = EBrickStrike;
  struct Case {
    const char* name;
    // Makers and not objects: the ball owns and deletes its plug-ins, so each case needs new ones.
    // The lambdas below capture nothing and so convert to these plain function pointers.
    std::vector<CBallPlugIn* (*)()> plugIns;
    int32_t response;  // the brick's own hit rule
    bool result;
    std::vector<std::string> journal;
  };
  auto plain = []() -> CBallPlugIn* { return new CFakePlugIn(); };
  auto passing = []() -> CBallPlugIn* { return new CRulingPlugIn(S::kNotRuled, false, "passer"); };
  auto destroying = []() -> CBallPlugIn* { return new CRulingPlugIn(S::kEffect, true, "ruler"); };
  auto harmless = []() -> CBallPlugIn* { return new CRulingPlugIn(S::kNoEffect, false, "ruler"); };
  // Acid counts as an effect, so the hit reports true and the plug-ins hear of a destroyed brick,
  // although the journal has no "brick destroyed" entry: the brick itself was not destroyed during
  // the hit.
  auto acid = []() -> CBallPlugIn* { return new CRulingPlugIn(S::kAcid, false, "ruler"); };
  const Case cases[] = {
      {"no plug-ins, damaged", {}, kHitDamaged, true, {"brick hit"}},
      {"no plug-ins, no damage", {}, kHitNothing, false, {"brick hit"}},
      {"plain plug-in, destroyed", {plain}, kHitDestroy, true, {"brick hit", "brick destroyed", "fake saw brick destroyed"}},
      {"ruled and destroyed",
       {plain, destroying},
       kHitDamaged,
       true,
       {"ruler strikes", "brick destroyed", "fake saw brick destroyed", "ruler saw brick destroyed"}},
      {"ruled without effect", {harmless}, kHitDestroy, false, {"ruler strikes"}},
      {"acid left on the brick",
       {plain, acid},
       kHitDestroy,
       true,
       {"ruler strikes", "fake saw brick destroyed", "ruler saw brick destroyed"}},
      {"a plug-in that does not rule leaves the hit to the brick", {passing}, kHitDamaged, true,
       {"passer strikes", "brick hit"}},
  };
  for (const Case& c : cases) {
    m_Playfield.m_BallList.DeleteAll();
    m_Playfield.m_BrickList.DeleteAll();
    CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, -5.0f});
    for (auto make : c.plugIns) ball->AddPlugIn(make());
    CJournalBrick* brick = AddJournalBrick(m_Playfield.m_BrickList);
    brick->hitResponse = c.response;
    // Adding the plug-ins and deleting the last case's objects wrote entries too; only those of
    // the hit itself are compared.
    Journal().clear();
    EXPECT_EQ(ball->OnHitBrick(ball->GetSprite(), brick->GetSprite(), false, {0.0f, 1.0f}), c.result) << c.name;
    EXPECT_EQ(Journal(), c.journal) << c.name;
    EXPECT_TRUE(ball->m_HasBounced) << c.name;
    // The brick has a recorded hit only in the cases where its own rule was asked; a plug-in that
    // ruled the strike leaves this empty.
    if (!brick->hits.empty()) {
      EXPECT_EQ(brick->hits[0].hitter, ball) << c.name;
      EXPECT_EQ(brick->hits[0].normal, (Vector2F{0.0f, 1.0f})) << c.name;
    }
  }

  // A free ball bounces and harms nothing; passing through does not bounce.
  CBallAI* free = AddBall({300.0f, 300.0f}, {0.0f, -5.0f});
  free->m_Free = 1;
  CJournalBrick* brick = AddJournalBrick(m_Playfield.m_BrickList);
  Journal().clear();
  // The third argument says the ball is passing through. The hit still counts as handled, but
  // neither brick nor ball reacts.
  EXPECT_TRUE(free->OnHitBrick(free->GetSprite(), brick->GetSprite(), true, {0.0f, 1.0f}));
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(free->m_HasBounced);

  // A sprite that carries no brick takes no hit.
  CBallAI* other = AddBall({300.0f, 300.0f}, {0.0f, -5.0f});
  // Lives on the stack and in no list, without a behaviour, so the ball finds no brick to strike
  // and must answer false.
  CLayeredSprite bare;
  EXPECT_FALSE(other->OnHitBrick(other->GetSprite(), &bare, false, {0.0f, 1.0f}));
}

// Either side alone can let the ball through. The plain case comes first to show that the default
// is to bounce, and the brick is switched back before the plug-in is tried so that only one of
// them can give the answer.
TEST_F(BallTest, PassingThroughIsDecidedByThePlugInsFirstThenByTheBrick) {
  class CPassing : public CFakePlugIn {
   public:
    bool PassesThrough(CSprite*, const CollisionMotion&) override { return true; }
  };
  CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, -5.0f});
  CJournalBrick* brick = AddJournalBrick(m_Playfield.m_BrickList);
  CSprite* brickSprite = brick->GetSprite();
  CollisionMotion motion{};
  EXPECT_FALSE(ball->CanPassThrough(ball->GetSprite(), brickSprite, motion));
  brick->passes = true;
  EXPECT_TRUE(ball->CanPassThrough(ball->GetSprite(), brickSprite, motion));
  brick->passes = false;
  ball->AddPlugIn(new CPassing());
  EXPECT_TRUE(ball->CanPassThrough(ball->GetSprite(), brickSprite, motion));
}

// ---------------------------------------------------------------------------
// Sparks

TEST_F(BallTest, SparksOfAPushPointFromTheBallTowardsWhatStruckIt) {
  // The cone angle of this generator is zero, so the spark's velocity points exactly along the
  // burst's angle and can be compared with it.
  SparkGenerator("Ball Hit Wall");
  const struct {
    Vector2F offset;  // of the striking sprite from the ball
    Vector2F velocity;
    float angle;
  } cases[] = {
      {{40.0f, 0.0f}, {-6.0f, 0.0f}, 0.0f},
      {{0.0f, 30.0f}, {0.0f, -6.0f}, kPi / 2.0f},
      {{-20.0f, -20.0f}, {6.0f, 6.0f}, 1.25f * kPi},
      {{0.0f, 0.0f}, {0.0f, 6.0f}, 1.5f * kPi},  // on one spot: back along the striker's motion
  };
  for (const auto& c : cases) {
    m_Playfield.m_ForegroundList.DeleteAll();
    m_Playfield.m_BallList.DeleteAll();
    CBallAI* ball = AddBall({300.0f, 300.0f}, {3.0f, -4.0f});
    // Lives on the stack and joins no list, so the ball must not keep its address after the push.
    CSprite shot;
    shot.SetPosition({300.0f + c.offset.x, 300.0f + c.offset.y});
    shot.m_Velocity = c.velocity;
    ball->OnPushed(&shot);
    EXPECT_NEAR(Speed(ball->GetSprite()->m_Velocity), 5.0f, 1e-4f) << "only the direction changes";
    CSprite* spark = m_Playfield.m_ForegroundList.GetHead();
    ASSERT_NE(spark, nullptr);
    const float flight = std::atan2(spark->m_Velocity.y, spark->m_Velocity.x);
    // atan2 answers between -180 and 180 degrees while the table counts up to 360. The remainder
    // makes them comparable: -135 and 225 degrees differ by a full turn and give 0.
    EXPECT_NEAR(std::remainder(flight - c.angle, 2.0f * kPi), 0.0f, 0.01f) << c.offset.x << "," << c.offset.y;
  }
}

TEST_F(BallTest, ABrickThatSurvivesSparksAlongTheContactNormal) {
  SparkGenerator("Ball Hit Brick");
  CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, -5.0f});
  CJournalBrick* brick = AddJournalBrick(m_Playfield.m_BrickList);
  // The normal points from the brick down to the ball. The brick's preset answer is left alone, so
  // it survives and the ball gives off its own sparks.
  ball->OnHitBrick(ball->GetSprite(), brick->GetSprite(), false, {0.0f, 1.0f});
  CSprite* spark = m_Playfield.m_ForegroundList.GetHead();
  ASSERT_NE(spark, nullptr);
  EXPECT_NEAR(spark->m_Position.x, 300.0f, 1e-3f);
  // The spark starts 11 pixels above the ball's centre, against the normal, and then flies down
  // along it, away from the brick.
  EXPECT_NEAR(spark->m_Position.y, 289.0f, 1e-3f) << "at the ball's surface facing the brick";
  EXPECT_GT(spark->m_Velocity.y, 0.0f);
}

}  // namespace balltest
