// Sprite lists: membership, the update pass and where sprites are deleted,
// drawing order, the overlap pass and the swept polygon pass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/sprites/sprite_list.h"
#include "graphics/blit_types/blit_type_list.h"
#include "sprite_fixtures.h"
#include "tests/graphics/support/recording_frame.h"

namespace {

using spritetest::Box;
using spritetest::CMover;
using spritetest::COutlineAI;
using spritetest::SpriteTest;

// ---------------------------------------------------------------------------
// Membership and the update pass

std::vector<std::string> Names(const CSpriteList& list, const std::vector<CSprite*>& sprites) {
  std::vector<std::string> names;
  for (CSprite* s = list.GetHead(); s; s = s->m_Next) {
    for (size_t i = 0; i < sprites.size(); ++i)
      if (sprites[i] == s) names.push_back(std::string(1, static_cast<char>('a' + i)));
  }
  // The backward links must tell the same story.
  std::vector<std::string> backwards;
  for (CSprite* s = list.GetTail(); s; s = s->m_Previous) {
    for (size_t i = 0; i < sprites.size(); ++i)
      if (sprites[i] == s) backwards.insert(backwards.begin(), std::string(1, static_cast<char>('a' + i)));
  }
  EXPECT_EQ(names, backwards);
  return names;
}

TEST_F(SpriteTest, ListMembershipKeepsBothDirectionsLinked) {
  const int deletedBefore = CMover::Deleted();
  std::vector<CSprite*> s;
  for (int i = 0; i < 5; ++i) s.push_back(new CMover);
  {
    CSpriteList list;
    EXPECT_EQ(list.Count(), 0u);
    list.Add(s[0]);
    list.Add(s[1]);
    list.AddFirst(s[2]);
    EXPECT_EQ(Names(list, s), (std::vector<std::string>{"c", "a", "b"}));
    list.Replace(s[0], s[3]);  // the middle
    EXPECT_EQ(Names(list, s), (std::vector<std::string>{"c", "d", "b"}));
    list.Replace(s[1], s[4]);  // the tail
    EXPECT_EQ(Names(list, s), (std::vector<std::string>{"c", "d", "e"}));
    list.Remove(s[1]);  // no longer in the list: nothing happens
    list.Remove(s[2]);
    EXPECT_EQ(Names(list, s), (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(list.Count(), 2u);
    list.Remove(s[4]);
    EXPECT_EQ(Names(list, s), (std::vector<std::string>{"d"}));
    list.Add(s[4]);
    // Leaving the block deletes d and e; a, b and c belong to the test.
  }
  EXPECT_EQ(CMover::Deleted(), deletedBefore + 2);
  delete s[0];
  delete s[1];
  delete s[2];
}

// Logs its sprite's moves; may flag another sprite dead or append a sprite
// to a list while it moves.
class CStepAI : public CSpriteAI {
 public:
  CStepAI(std::vector<std::string>* log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
  void Update(CSprite*, int32_t) override {
    m_Log->push_back(m_Name);
    if (m_Kill) m_Kill->Kill();
    if (m_AppendTo) {
      auto* born = new CMover;
      born->AttachAI(new CStepAI(m_Log, "born"));
      m_AppendTo->Add(born);
      m_AppendTo = nullptr;
    }
  }
  void CheckDeterminism() override {}

  std::vector<std::string>* m_Log;
  std::string m_Name;
  CSprite* m_Kill = nullptr;
  CSpriteList* m_AppendTo = nullptr;
};

TEST_F(SpriteTest, UpdateMovesEverySpriteThenDeletesTheDeadInTheSamePass) {
  std::vector<std::string> log;
  CSpriteList list;
  auto make = [&](const char* name) {
    auto* sprite = new CMover;
    auto* ai = new CStepAI(&log, name);
    sprite->AttachAI(ai);
    list.Add(sprite);
    return ai;
  };
  CStepAI* a = make("a");
  make("b");
  CStepAI* c = make("c");
  CSprite* b = list.GetHead()->m_Next;
  a->m_Kill = b;                 // flagged by another sprite's behaviour before it moves
  c->m_AppendTo = &list;         // the last sprite appends one: it first moves next pass
  const int deletedBefore = CMover::Deleted();
  list.UpdateAll();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(CMover::Deleted(), deletedBefore + 1);
  EXPECT_EQ(list.Count(), 3u);  // a, c and the new one

  log.clear();
  a->m_Kill = nullptr;
  list.GetHead()->Kill();  // flagged between passes: moves once more, then goes
  list.UpdateAll();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "born"}));
  EXPECT_EQ(list.Count(), 2u);

  CSpriteList empty;
  empty.UpdateAll();
  EXPECT_EQ(empty.Count(), 0u);
}

TEST_F(SpriteTest, ListsDrawHeadToTail) {
  std::unique_ptr<CSequence> sequence(spritetest::MakeSequence(1, 2, 2));
  CSpriteList list;
  for (int i = 0; i < 3; ++i) {
    auto* sprite = list.Add(new CMover({static_cast<float>(10 * i), 0.0f}));
    sprite->SetSequence(sequence.get());
  }
  list.GetHead()->m_Next->SetNoShadow(true);
  CRecordingFrame target;
  list.DrawAll(target);
  list.DrawShadows(target);
  list.DrawOverlays(target);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Blit (0,0,2,2) (0,0,2,2)", "Blit (0,0,2,2) (10,0,12,2)",
                                                     "Blit (0,0,2,2) (20,0,22,2)", "Blit (0,0,2,2) (10,10,12,12)",
                                                     "Blit (0,0,2,2) (30,10,32,12)"}));
}

// ---------------------------------------------------------------------------
// Overlap pass

struct Touch {
  CSprite* sprite;
  CSprite* other;
  void* user;
  bool operator==(const Touch&) const = default;
};
std::vector<Touch>& Touches() {
  static std::vector<Touch> s_Touches;
  return s_Touches;
}
void RecordTouch(CSprite* sprite, CSprite* other, void* user) { Touches().push_back({sprite, other, user}); }

TEST_F(SpriteTest, TheOverlapPassReportsEachTouchingPairOnce) {
  std::unique_ptr<CSequence> block(spritetest::MakeSequence(1, 4, 4));
  CSpriteList list;
  auto add = [&](CSpriteList& to, float x) {
    CSprite* sprite = to.Add(new CMover({x, 0.0f}));
    sprite->SetSequence(block.get());
    return sprite;
  };
  CSprite* a = add(list, 0);
  CSprite* b = add(list, 2);   // touches a and c
  CSprite* c = add(list, 5);   // touches b only
  add(list, 20);               // touches nothing
  int user1 = 0;
  int user2 = 0;
  Touches().clear();
  EXPECT_TRUE(list.CollideOverlapping(&RecordTouch, &user1, list, &RecordTouch, &user2));
  EXPECT_EQ(Touches(), (std::vector<Touch>{{a, b, &user1}, {b, a, &user2}, {b, c, &user1}, {c, b, &user2}}));

  // Against another list every pair counts; an invisible sprite of this
  // list is skipped, and either callback may be missing.
  CSpriteList others;
  CSprite* d = add(others, 1);
  Touches().clear();
  a->SetVisible(false);
  EXPECT_TRUE(list.CollideOverlapping(&RecordTouch, &user1, others, nullptr, nullptr));
  EXPECT_EQ(Touches(), (std::vector<Touch>{{b, d, &user1}}));

  CSpriteList empty;
  EXPECT_FALSE(empty.CollideOverlapping(&RecordTouch, nullptr, list, &RecordTouch, nullptr));
  EXPECT_FALSE(list.CollideOverlapping(&RecordTouch, nullptr, empty, &RecordTouch, nullptr));

  // A sprite a callback flags dead stays in its list, overlapping nothing,
  // until the list's next update deletes it.
  auto kill = [](CSprite* sprite, CSprite*, void*) { sprite->Kill(); };
  EXPECT_TRUE(others.CollideOverlapping(kill, nullptr, list, nullptr, nullptr));
  EXPECT_EQ(others.Count(), 1u);
  EXPECT_FALSE(others.CollideOverlapping(&RecordTouch, nullptr, list, nullptr, nullptr));
  others.UpdateAll();
  EXPECT_EQ(others.Count(), 0u);
}

// The pass works from masks of the frames, but a callback may change
// pixels: what it draws counts for the pairs tested after it.
TEST_F(SpriteTest, TheOverlapPassSeesPixelsACallbackChanged) {
  std::unique_ptr<CSequence> dot(spritetest::MakeSequence(1, 1, 1));
  CSequence bar;
  bar.AddFrame(spritetest::MakeFrame({"#..."}));
  CSpriteList bars;
  CSprite* b = bars.Add(new CMover({0.0f, 0.0f}));
  b->SetSequence(&bar);
  CSpriteList dots;
  CSprite* first = dots.Add(new CMover({0.0f, 0.0f}));
  CSprite* second = dots.Add(new CMover({2.0f, 0.0f}));  // over the bar's clear third pixel
  first->SetSequence(dot.get());
  second->SetSequence(dot.get());
  // The first touch fills the bar's third pixel.
  auto fill = [](CSprite* sprite, CSprite* other, void*) {
    Touches().push_back({sprite, other, nullptr});
    reinterpret_cast<uint16_t*>(sprite->GetCurrentFrame()->GetPixels())[2] = 0x41;
  };
  Touches().clear();
  EXPECT_TRUE(bars.CollideOverlapping(fill, nullptr, dots, nullptr, nullptr));
  EXPECT_EQ(Touches(), (std::vector<Touch>{{b, first, nullptr}, {b, second, nullptr}}));
}

// ---------------------------------------------------------------------------
// Collision response

TEST(CollisionResponse, BendsOnlyVectorsMovingIntoTheSurface) {
  struct Case {
    const char* what;
    Vector2F v;
    float bounce, threshold, friction, stop;
    Vector2F expected;
  };
  const Vector2F up{0.0f, -1.0f};  // a floor's normal
  const Case cases[] = {
      {"reflects the normal part", {3, 4}, 1.0f, 0.1f, 0.0f, 0.1f, {3, -4}},
      {"moving away is untouched", {3, -4}, 1.0f, 0.1f, 0.5f, 0.1f, {3, -4}},
      {"moving along is untouched", {3, 0}, 1.0f, 0.1f, 0.5f, 10.0f, {3, 0}},
      {"a small normal part is dropped", {3, 0.1f}, 1.0f, 0.1f, 0.0f, 0.1f, {3, 0}},
      {"a slow tangential part is dropped", {0.09f, 4}, 1.0f, 0.1f, 0.0f, 0.1f, {0, -4}},
      {"friction and bounce scale", {4, 4}, 0.5f, 0.1f, 0.25f, 0.1f, {3, -2}},
  };
  for (const Case& c : cases) {
    Vector2F v = c.v;
    ApplyCollisionResponse(&v, up, c.bounce, c.threshold, c.friction, c.stop);
    EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.what;
    EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Polygon pass

struct Contact {
  CSprite* mover;
  CSprite* other;
  int32_t passThrough;
  bool operator==(const Contact&) const = default;
};
std::vector<Contact>& Contacts() {
  static std::vector<Contact> s_Contacts;
  return s_Contacts;
}
// Where a pass-through contact sends the mover, when set.
CSprite* g_Teleporter = nullptr;

uint8_t RecordContact(CSprite* mover, CSprite* other, int32_t passThrough, CollisionResult*) {
  Contacts().push_back({mover, other, passThrough});
  if (passThrough && other == g_Teleporter) mover->SetPosition({500.0f, 500.0f});
  return 0;
}

// Passes through one chosen sprite.
class CSelectiveAI : public COutlineAI {
 public:
  using COutlineAI::COutlineAI;
  bool CanPassThrough(CSprite*, CSprite* other, const CollisionMotion&) override { return other == m_Through; }
  CSprite* m_Through = nullptr;
};

class PolygonPassTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    Contacts().clear();
    g_Teleporter = nullptr;
  }
  // A 6 x 6 ball at the position with the velocity (no damping).
  CMover* AddBall(Vector2F position, Vector2F velocity) {
    auto* ball = new CMover(position);
    ball->m_Velocity = velocity;
    m_BallAI = new CSelectiveAI(Box(-3, -3, 3, 3));
    ball->AttachAI(m_BallAI);
    m_Balls.Add(ball);
    return ball;
  }
  // A brick covering the box relative to its position, standing still
  // there since last tick.
  CMover* AddBrick(Vector2F position, float left, float top, float right, float bottom) {
    auto* brick = new CMover(position);
    brick->Place(position, position);
    brick->AttachAI(new COutlineAI(Box(left, top, right, bottom)));
    m_Bricks.Add(brick);
    return brick;
  }
  // One tick: the balls move, then sweep against the bricks.
  void Tick() {
    m_Balls.UpdateAll();
    m_Bricks.CollidePolygons(&RecordContact, m_Balls);
  }

  CSpriteList m_Bricks;
  CSpriteList m_Balls;
  CSelectiveAI* m_BallAI = nullptr;
};

TEST_F(PolygonPassTest, ABallFallingOntoABrickTopBouncesStraightBack) {
  CMover* brick = AddBrick({100, 100}, 0, 0, 32, 16);
  CMover* ball = AddBall({116, 80}, {3, 20});
  Tick();
  // Contact after 16 of 20 pixels down (the ball's bottom at 99, one pixel
  // of slack); the last 4 pixels go back up.
  EXPECT_NEAR(ball->m_Position.x, 119.0f, 1e-3f);
  EXPECT_NEAR(ball->m_Position.y, 92.0f, 1e-3f);
  EXPECT_EQ(ball->m_IntPosition.x, 119);
  EXPECT_EQ(ball->m_IntPosition.y, 92);
  EXPECT_FLOAT_EQ(ball->m_Velocity.x, 3.0f);
  EXPECT_FLOAT_EQ(ball->m_Velocity.y, -20.0f);
  EXPECT_EQ(Contacts(), (std::vector<Contact>{{ball, brick, 0}}));

  // The next tick it flies off untouched.
  Contacts().clear();
  Tick();
  EXPECT_TRUE(Contacts().empty());
  EXPECT_NEAR(ball->m_Position.y, 72.0f, 1e-3f);
}

TEST_F(PolygonPassTest, OfTwoBricksHitInOneTickOnlyTheLastReachesTheCallback) {
  CMover* wall = AddBrick({0, 0}, 6, -20, 20, 6);
  CMover* floor = AddBrick({0, 0}, -20, 8, 20, 20);
  CMover* ball = AddBall({0, 0}, {10, 10});
  Tick();
  // The wall at 0.2 of the motion turns x, the floor a quarter of the rest
  // later turns y: (2, 2), then (-2, 2), then (-6, -6) free.
  EXPECT_NEAR(ball->m_Position.x, -6.0f, 1e-3f);
  EXPECT_NEAR(ball->m_Position.y, -2.0f, 1e-3f);
  EXPECT_FLOAT_EQ(ball->m_Velocity.x, -10.0f);
  EXPECT_FLOAT_EQ(ball->m_Velocity.y, -10.0f);
  EXPECT_EQ(Contacts(), (std::vector<Contact>{{ball, floor, 0}}));
  (void)wall;
}

TEST_F(PolygonPassTest, ABallWedgedForFivePassesStaysWhereItStartedWithItsBentVelocity) {
  // Walls half a pixel from each side: every pass starts in contact.
  AddBrick({0, 0}, -13.5f, -20, -3.5f, 20);
  CMover* right = AddBrick({0, 0}, 3.5f, -20, 13.5f, 20);
  CMover* ball = AddBall({0, 0}, {5, 0});
  CollisionMotion motion;
  m_Balls.UpdateAll();
  ball->GetCollisionMotion(&motion);
  Vector2F running = ball->GetPreviousPosition();
  CollisionResult result;
  CSprite* hit = nullptr;
  EXPECT_TRUE(m_Bricks.MoveWithCollisions(&RecordContact, &running, motion, &result, &hit, ball));
  EXPECT_EQ(running, (Vector2F{0, 0}));
  EXPECT_EQ(result.time, 0.0f);
  EXPECT_EQ(result.travelled, (Vector2F{0, 0}));
  EXPECT_EQ(result.position, (Vector2F{0, 0}));
  EXPECT_EQ(result.velocity, (Vector2F{-5, 0}));  // reflected five times
  EXPECT_EQ(hit, right);                          // passes 1, 3 and 5 hit the right wall

  // Through the whole pass the ball ends the tick where it began it.
  ball->Place({0, 0}, {5, 0});
  ball->m_Velocity = {5, 0};
  m_Bricks.CollidePolygons(&RecordContact, m_Balls);
  EXPECT_EQ(ball->m_Position, (Vector2F{0, 0}));
  EXPECT_EQ(ball->m_Velocity, (Vector2F{-5, 0}));
  EXPECT_EQ(Contacts(), (std::vector<Contact>{{ball, right, 0}}));
}

TEST_F(PolygonPassTest, ARemainingMotionOfZeroEndsTheLoopAfterThatPass) {
  // Straight down onto a floor with a tiny normal part left: the bounce
  // threshold drops it and nothing is left to move.
  AddBrick({0, 0}, -20, 4.05f, 20, 20);
  CMover* ball = AddBall({0, 0}, {0, 0.1f});
  ball->Place({0, 0}, {0, 0.1f});
  CollisionMotion motion;
  ball->GetCollisionMotion(&motion);
  Vector2F running{0, 0};
  CollisionResult result;
  CSprite* hit = nullptr;
  EXPECT_TRUE(m_Bricks.MoveWithCollisions(&RecordContact, &running, motion, &result, &hit, ball));
  EXPECT_NEAR(running.y, 0.05f, 1e-4f);  // it moved to the contact and stopped there
  EXPECT_EQ(result.velocity, (Vector2F{0, 0}));
}

TEST_F(PolygonPassTest, CandidatesThatJumpedOrWereJustPlacedOrCannotCollideAreSkipped) {
  struct Case {
    const char* what;
    float moved;          // the brick's own displacement this tick, to the right
    Vector2F previous;    // its previous position; the current one is previous + moved
    uint32_t flagsOff;
    uint32_t flagsOn;
    bool hit;
  };
  const Case cases[] = {
      {"moved 399 pixels", 399, {-200, 0}, 0, 0, true},
      {"moved 400 pixels", 400, {-200, 0}, 0, 0, false},
      {"placed this tick", 399, {-9999, -9999}, 0, 0, false},
      {"not solid", 399, {-200, 0}, CSprite::kSolid, 0, false},
      {"invisible", 399, {-200, 0}, CSprite::kVisible, 0, false},
      {"dead", 399, {-200, 0}, 0, CSprite::kDead, false},
      {"standing still beside a still ball", 0, {-5, 0}, 0, 0, false},
  };
  for (const Case& c : cases) {
    CSpriteList bricks;
    auto* brick = new CMover;
    brick->AttachAI(new COutlineAI(Box(-10, -10, 10, 10)));
    brick->Place(c.previous, {c.previous.x + c.moved, c.previous.y});
    brick->m_Flags = (brick->m_Flags & ~c.flagsOff) | c.flagsOn;
    bricks.Add(brick);
    // The ball stands still: the brick's motion alone brings them together.
    CMover ball({0, 0});
    ball.Place({0, 0}, {0, 0});
    ball.AttachAI(new COutlineAI(Box(-3, -3, 3, 3)));
    CollisionMotion motion;
    ball.GetCollisionMotion(&motion);
    CollisionResult result;
    CSprite* hitSprite = nullptr;
    EXPECT_EQ(PolygonCheckCollide(bricks, nullptr, {0, 0}, motion, &result, &hitSprite, &ball), c.hit) << c.what;
    EXPECT_EQ(hitSprite, c.hit ? brick : nullptr) << c.what;
    // Without result or hit pointer the answer is the same.
    EXPECT_EQ(PolygonCheckCollide(bricks, nullptr, {0, 0}, motion, nullptr, nullptr, &ball), c.hit) << c.what;
  }
}

TEST_F(PolygonPassTest, PassingThroughReportsFlagOneAndKeepsGoing) {
  CMover* gate = AddBrick({0, 0}, -20, 6, 20, 7);
  CMover* ball = AddBall({0, 0}, {0, 20});
  m_BallAI->m_Through = gate;
  Tick();
  EXPECT_EQ(Contacts(), (std::vector<Contact>{{ball, gate, 1}}));
  EXPECT_EQ(ball->m_Position, (Vector2F{0, 20}));
  EXPECT_EQ(ball->m_Velocity, (Vector2F{0, 20}));
}

TEST_F(PolygonPassTest, ATeleportByAPassThroughCallbackSurvivesABlockingContactInTheSameTick) {
  CMover* gate = AddBrick({0, 0}, -20, 6, 20, 7);
  CMover* floor = AddBrick({0, 0}, -20, 15, 20, 30);
  CMover* ball = AddBall({0, 0}, {0, 20});
  m_BallAI->m_Through = gate;
  g_Teleporter = gate;
  Tick();
  // The floor still bends the velocity and gets its callback; the ball
  // stands where the teleport put it.
  ASSERT_FALSE(Contacts().empty());
  EXPECT_EQ(Contacts().front(), (Contact{ball, gate, 1}));
  EXPECT_EQ(Contacts().back(), (Contact{ball, floor, 0}));
  EXPECT_EQ(ball->m_Position, (Vector2F{500, 500}));
  EXPECT_EQ(ball->m_IntPosition.x, 500);
  EXPECT_EQ(ball->m_Velocity, (Vector2F{0, -20}));
}

TEST_F(PolygonPassTest, OnlyVisibleLiveMoversWithAnOutlineAreSwept) {
  AddBrick({0, 0}, -20, 5, 20, 20);
  CMover* hidden = AddBall({0, 0}, {0, 10});
  hidden->SetVisible(false);
  CMover* dead = AddBall({0, 0}, {0, 10});
  CMover* bare = new CMover({0, 0});
  bare->m_Velocity = {0, 10};
  m_Balls.Add(bare);
  m_Balls.UpdateAll();  // nothing dies by moving
  dead->Kill();
  m_Bricks.CollidePolygons(&RecordContact, m_Balls);
  EXPECT_TRUE(Contacts().empty());
  EXPECT_EQ(hidden->m_Position, (Vector2F{0, 10}));
  EXPECT_EQ(dead->m_Position, (Vector2F{0, 10}));
  EXPECT_EQ(bare->m_Position, (Vector2F{0, 10}));

  CSpriteList none;
  none.CollidePolygons(&RecordContact, m_Balls);
  m_Bricks.CollidePolygons(&RecordContact, none);
  EXPECT_TRUE(Contacts().empty());
}

// ---------------------------------------------------------------------------
// The pass's obstacle boxes against a walk of the whole list

// A brick whose polygon getter turns its sprite's solid flag off, as a path
// polygon does: the first walk that reaches it still weighs it.
class CSelfHidingAI : public COutlineAI {
 public:
  using COutlineAI::COutlineAI;
  Polygon2D* GetCollisionPolygon(CSprite* sprite) override {
    if (sprite) sprite->m_Flags &= ~CSprite::kSolid;
    return &m_Outline;
  }
};

// A brick the balls of the busy field pass through.
class CGateAI : public COutlineAI {
 public:
  using COutlineAI::COutlineAI;
};

// A ball of the busy field: passes through gates.
class CGateCrossingAI : public COutlineAI {
 public:
  using COutlineAI::COutlineAI;
  bool CanPassThrough(CSprite*, CSprite* other, const CollisionMotion&) override {
    return other && dynamic_cast<CGateAI*>(other->GetAI()) != nullptr;
  }
};

// A busy field: balls among rows of bricks (some moving this tick, one
// hidden, one that hides itself), and a
// callback that changes the bricks while the pass runs; the balls pass
// through every ninth brick.
struct BusyField {
  struct Event {
    int32_t mover, other, passThrough;
    float time;
    Vector2F position;
    bool operator==(const Event&) const = default;
  };

  CSpriteList bricks;
  CSpriteList balls;
  std::vector<CMover*> brickSprites;
  std::vector<CMover*> ballSprites;
  std::vector<Event> events;

  BusyField() {
    uint32_t seed = 77;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<float>((seed >> 8) % 10000u) / 10000.0f;
    };
    for (int row = 0; row < 6; ++row) {
      for (int column = 0; column < 12; ++column) {
        const Vector2F at{40.0f * static_cast<float>(column), 30.0f * static_cast<float>(row)};
        auto* brick = new CMover(at);
        // Every fifth brick slides a little this tick.
        brick->Place((row * 12 + column) % 5 == 0 ? Vector2F{at.x - 3.0f, at.y + 2.0f} : at, at);
        const Polygon2D box = Box(-14, -8, 14, 8);
        if (row == 2 && column == 5)
          brick->AttachAI(new CSelfHidingAI(box));
        else if ((row * 12 + column) % 9 == 4)
          brick->AttachAI(new CGateAI(box));
        else
          brick->AttachAI(new COutlineAI(box));
        if (row == 4 && column == 7) brick->SetVisible(false);
        bricks.Add(brick);
        brickSprites.push_back(brick);
      }
    }
    for (int i = 0; i < 40; ++i) {
      auto* ball = new CMover({40.0f * 12.0f * next() - 20.0f, 30.0f * 6.0f * next() - 15.0f});
      const float angle = 6.2831855f * next();
      ball->m_Velocity = {(3.0f + 9.0f * next()) * std::cos(angle), (3.0f + 9.0f * next()) * std::sin(angle)};
      ball->AttachAI(new CGateCrossingAI(Box(-3, -3, 3, 3)));
      balls.Add(ball);
      ballSprites.push_back(ball);
    }
  }

  template <class T>
  static int32_t IndexOf(const std::vector<T*>& sprites, const CSprite* sprite) {
    for (size_t i = 0; i < sprites.size(); ++i)
      if (sprites[i] == sprite) return static_cast<int32_t>(i);
    return -1;
  }

  static BusyField*& Current() {
    static BusyField* s_Field = nullptr;
    return s_Field;
  }

  // Records the contact; a stopping contact then puts a far brick where the
  // next ball ends its move, kills the brick, or shows the hidden one.
  static uint8_t OnContact(CSprite* mover, CSprite* other, int32_t passThrough, CollisionResult* result) {
    BusyField& f = *Current();
    const int32_t brick = IndexOf(f.brickSprites, other);
    const int32_t ball = IndexOf(f.ballSprites, mover);
    f.events.push_back({ball, brick, passThrough, result->time, mover->m_Position});
    if (passThrough || brick < 0) return 0;
    switch (f.events.size() % 3) {
      case 0: {
        CMover* far = f.brickSprites[static_cast<size_t>((brick + 36) % 72)];
        const Vector2F at = f.ballSprites[static_cast<size_t>((ball + 1) % 40)]->m_Position;
        far->Place(at, at);
        break;
      }
      case 1: other->Kill(); break;
      default: f.brickSprites[4 * 12 + 7]->SetVisible(true); break;
    }
    return 0;
  }

  // One tick: the balls move, then sweep, through the pass or each ball on
  // its own with AutoCollidePolygons (no boxes).
  void Tick(bool throughThePass) {
    Current() = this;
    balls.UpdateAll();
    if (throughThePass) {
      bricks.CollidePolygons(&OnContact, balls);
    } else {
      for (CSprite* ball = balls.GetHead(); ball; ball = ball->m_Next) {
        if (!ball->HasFlags(CSprite::kVisible) || ball->IsDead()) continue;
        CollisionResult result;
        AutoCollidePolygons(bricks, &OnContact, ball, &result);
      }
    }
    Current() = nullptr;
  }
};

// A walk asks for a candidate's polygon after testing its flags: the walk
// in which a brick's getter turns it off still weighs it, later ones skip
// it.
TEST_F(PolygonPassTest, ABrickThatTurnsItselfOffIsStillHitByTheWalkThatTurnedIt) {
  auto* brick = new CMover({0, 0});
  brick->Place({0, 0}, {0, 0});
  brick->AttachAI(new CSelfHidingAI(Box(-20, 5, 20, 20)));
  m_Bricks.Add(brick);
  CMover* ball = AddBall({0, -10}, {0, 20});
  Tick();
  EXPECT_EQ(Contacts(), (std::vector<Contact>{{ball, brick, 0}}));
  EXPECT_FALSE(brick->HasFlags(CSprite::kSolid));
  Contacts().clear();
  ball->SetPosition({0, -10});
  ball->m_Velocity = {0, 20};
  Tick();
  EXPECT_TRUE(Contacts().empty());
}

TEST_F(PolygonPassTest, TheObstacleBoxesChangeNoContactOfABusyField) {
  BusyField pass;
  BusyField alone;
  for (int tick = 0; tick < 12; ++tick) {
    pass.Tick(true);
    alone.Tick(false);
  }
  ASSERT_GT(alone.events.size(), 30u) << "the field is busy";
  int32_t passThrough = 0;
  for (const BusyField::Event& e : alone.events) passThrough += e.passThrough;
  EXPECT_GT(passThrough, 0);
  EXPECT_EQ(pass.events, alone.events);
  for (size_t i = 0; i < pass.ballSprites.size(); ++i) {
    EXPECT_EQ(pass.ballSprites[i]->m_Position, alone.ballSprites[i]->m_Position) << "ball " << i;
    EXPECT_EQ(pass.ballSprites[i]->m_Velocity, alone.ballSprites[i]->m_Velocity) << "ball " << i;
  }
  for (size_t i = 0; i < pass.brickSprites.size(); ++i)
    EXPECT_EQ(pass.brickSprites[i]->m_Flags, alone.brickSprites[i]->m_Flags) << "brick " << i;
}

}  // namespace
