// The brick types that make new objects: a factory's quota and its busy
// time while the new brick is pushed out, the push-out vector, pushes into
// a ball deflector and an exploder, the template's class change; the
// shutdown's delays; the ball factory's and the floating ball's release
// directions and speeds, the ball factory's count (a count of 0 included)
// and the ball cap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bricks/area/brick_exploder.h"
#include "bricks/factories/brick_ball_factory.h"
#include "bricks/factories/brick_factory.h"
#include "bricks/plugins/triggers/brick_plug_in_self.h"
#include "bricks/simple/brick_ball_deflector.h"
#include "bricks/simple/brick_normal.h"
#include "game/playfield/game_content.h"
#include "game/ball/ball_ai.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/standalone_frame.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

// Takes the place of the real sequence loader: it ignores both names, adds one blank frame and
// reports success. The tests therefore need no image files, and a sequence such as Make still has
// a frame to play and can come to its end.
bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

// The y axis points down the playfield, so a normal with y = -1 points up, out of the top edge. A
// ball released against it gets a positive y velocity.
const Vector2F kFromAbove{0.0f, -1.0f};  // the normal of a hit on the top edge

// The styles, sorted by item name; item 0 stands for none.
enum Style : int32_t {
  kNone,
  kFactory,
  kShutdown,
  kBallFactory,
  kBallFactoryZero,
  kFloatingBall,
  kNormal,
  kDeflector,
  kExploder,
};

// Gives each test a playfield with the styles above and helpers that add bricks and balls, advance
// a single brick and count what is in play. Since nothing moves unless a test asks for it, the
// tests can state exact tick counts.
class FactoryBricksTest : public BrickTest {
 protected:
  // The base fixture comes first because the files, styles and playfield used below are its own.
  // The sequence route is set before the styles that name sequences are made.
  void SetUp() override {
    BrickTest::SetUp();
    SetSequenceLoadRoute(&OneFrameSequence);
    for (const char* name : {"!None", "Glow", "Make"})
      m_Game.WriteFile(std::string("Data/Resources/-") + name + "/Properties.txt", "");
    // The content is no real wave data. The tests only count how often the sound is used, through
    // SoundUses.
    Data("Sounds/Make.wav", "not decoded");
    // Movement=0,1 makes the factory push its bricks straight down. The two ball factories differ
    // in their count, 3 against 0, so that the zero case has a sheet of its own.
    SetUpStyles({
        {"A None", "CBrickStyleSheetNormal\r\n{\r\n}\r\n"},
        {"B Factory",
         "CBrickStyleSheetFactory\r\n{\r\n\tPrimary Sequence=Glow\r\n\tDamaged Sound=Make.wav\r\n"
         "\tMovement=0,1\r\n\tGenerate Seq=Make\r\n}\r\n"},
        {"C Shutdown", "CBrickStyleSheetFactoryShutdown\r\n{\r\n\tShutdown Delay=0.1\r\n}\r\n"},
        {"D BallFactory",
         "CBrickStyleSheetBallFactory\r\n{\r\n\tPrimary Sequence=Glow\r\n\tNumber of Balls to Generate=3\r\n"
         "\tGenerate Sound=Make.wav\r\n\tGenerate Seq=Make\r\n}\r\n"},
        {"E BallFactoryZero", "CBrickStyleSheetBallFactory\r\n{\r\n\tNumber of Balls to Generate=0\r\n}\r\n"},
        {"F FloatingBall", "CBrickStyleSheetFloatingBall\r\n{\r\n}\r\n"},
        {"G Normal", "CBrickStyleSheetNormal\r\n{\r\n\tPrimary Sequence=Glow\r\n}\r\n"},
        {"H Deflector", "CBrickStyleSheetBallDeflector\r\n{\r\n}\r\n"},
        {"I Exploder", "CBrickStyleSheetExploder\r\n{\r\n}\r\n"},
    });
    // The playfield is given the address of a fixture member, so m_Actors has to outlive its use
    // there.
    m_Playfield->SetActors(&m_Actors);
  }
  void TearDown() override {
    // The sprites go first, while the styles and actors their bricks may refer to still exist. The
    // route is then cleared so that later tests in the same process don't get one-frame sequences.
    m_Playfield->DeleteAllSprites();
    SetSequenceLoadRoute(nullptr);
    BrickTest::TearDown();
  }
  template <class T>
  T* Add(int32_t style, Vector2F position = {166, 177}) {
    // No test deletes the brick. It belongs to its sprite once it is in the playfield, so the
    // returned pointer is stale after DeleteAllSprites, or after an UpdateAll that removes the
    // dead brick.
    auto* brick = new T();
    AddToPlayfield(brick, position, style);
    return brick;
  }
  // The quota is written into the brick itself, as the style sheet text has no entry for it.
  // SetBrickToGenerate then creates the template that new bricks are made from; without it the
  // factory would make nothing.
  CBrickFactory* AddFactory(int32_t count, Vector2F position = {166, 177}) {
    auto* factory = Add<CBrickFactory>(kFactory, position);
    factory->m_BricksToGenerate = count;
    factory->SetBrickToGenerate(kNormal);
    return factory;
  }
  // The sheet is shared by all factories of this style, so a change made through this reference
  // affects them all, including those already in the playfield.
  CBrickStyleSheetFactory& FactorySheet() {
    return *static_cast<CBrickStyleSheetFactory*>(GetBrickStyleSheetList().GetItem(kFactory));
  }
  // Updates this one brick and nothing else: other bricks, balls and their countdowns stand still,
  // and dead sprites stay in their list until a test calls UpdateAll.
  static void Tick(CBrickBase* brick, int ticks = 1) {
    for (int i = 0; i < ticks; ++i) brick->Update(brick->GetSprite(), 0);
  }
  // Dead sprites remain linked until the list is updated, so they are skipped here. A living
  // factory counts too, which is why the tests expect one more than the number of bricks made.
  uint32_t LiveBricks() {
    uint32_t count = 0;
    for (CSprite* sprite = m_Playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
      count += sprite->IsDead() ? 0 : 1;
    return count;
  }
  // Keeps the order of the list. New balls are added at its end, so back() is the latest one,
  // while the brick list takes new sprites at its head. A ball used as the hitter is included.
  std::vector<CSprite*> Balls() {
    std::vector<CSprite*> balls;
    for (CSprite* sprite = m_Playfield->m_BallList.GetHead(); sprite; sprite = sprite->m_Next) balls.push_back(sprite);
    return balls;
  }
  static CBallAI* BallOf(CSprite* sprite) { return dynamic_cast<CBallAI*>(sprite->GetAI()); }
  // The base speed is set to the length of the velocity, so that both agree: {6, 0} gives 6 and
  // {0, -5} gives 5.
  CBallAI* AddBall(Vector2F velocity) {
    CLayeredSprite* sprite = m_Playfield->AddBall();
    sprite->m_Velocity = velocity;
    CBallAI* ball = BallOf(sprite);
    ball->m_BaseSpeed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    return ball;
  }
  // Difficulties above 3 share entry 3, which keeps the index inside the table.
  float DifficultySpeed() { return CBallAI::kBaseSpeeds[std::min(m_Playfield->GetDifficulty(), 3u)]; }

  CGameActors m_Actors;
};

// ---------------------------------------------------------------------------
// Factory

TEST_F(FactoryBricksTest, AFactoryMakesItsQuotaOneBrickAtATimeAndBreaksAtTheNextHit) {
  CBrickFactory* factory = AddFactory(3);
  CTestHitter hitter;
  // A copy, not a reference: the factory's own position changes while it pushes a brick out.
  const Vector2F home = factory->GetSprite()->m_Position;
  for (int made = 1; made <= 3; ++made) {
    SCOPED_TRACE("brick " + std::to_string(made));
    EXPECT_TRUE(factory->OnHit(&hitter, kFromAbove));
    EXPECT_EQ(LiveBricks(), 1u + made);
    CBrickBase* brick = factory->GetLastBrick();
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->GetClassInfo(), CBrickNormal::SGetClassInfo());
    EXPECT_EQ(m_Playfield->m_BrickList.GetHead(), brick->GetSprite()) << "new bricks go first";
    EXPECT_EQ(brick->GetSprite()->m_Position.x, home.x);
    EXPECT_EQ(brick->GetSprite()->m_Position.y, home.y);
    EXPECT_EQ(factory->m_BricksToGenerate, 3 - made);
    // The sound is used once for each brick made, and the count runs on over the rounds.
    EXPECT_EQ(SoundUses("Make.wav"), static_cast<uint32_t>(made));

    // Busy while the brick is pushed out: 24 pixels at 5 a tick.
    Tick(factory, 4);
    // After four ticks the brick has gone 20 of its 24 pixels, so the hit is ignored and makes no
    // further brick.
    EXPECT_EQ(factory->GetHitResponse(&hitter, kFromAbove), kHitNothing);
    EXPECT_EQ(LiveBricks(), 1u + made);
    // The fifth tick covers only the remaining 4 pixels. A full step would end at 25, past the
    // place where the outlines just separate.
    Tick(factory);
    EXPECT_EQ(factory->GetLastBrick(), nullptr);
    EXPECT_FLOAT_EQ(brick->GetSprite()->m_Position.y, home.y + 24.0f);
    EXPECT_EQ(factory->GetSprite()->m_Position.y, home.y) << "the factory is back in its place";
  }
  // The quota reached 0 with the third brick, but making that brick did not break the factory. It
  // takes a fourth hit, which leaves the three made bricks alone.
  EXPECT_TRUE(factory->OnHit(&hitter, kFromAbove));
  EXPECT_TRUE(factory->IsDestroyed());
  EXPECT_EQ(LiveBricks(), 3u);
}

TEST_F(FactoryBricksTest, TheEjectMovementIsTheShortestMoveAlongTheDirectionThatSeparatesTheOutlines) {
  // Both grid outlines are the default 40 x 24 rectangle.
  CBrickFactory* factory = AddFactory(5);
  struct Case {
    Vector2F direction;
    Vector2F movement;
  };
  // The direction is scaled by the smallest factor that clears the outlines on one axis, 40 pixels
  // in x or 24 in y. For {-3, 1}, x needs 40 / 3 = 13.33 and y needs 24, so 13.33 wins and gives
  // {-40, 13.33}. For {1, 1}, y wins with 24. The length of the direction doesn't matter, as {2,
  // 0} shows, and a zero direction gives no movement.
  const Case cases[] = {
      {{0, 1}, {0, 24}},
      {{0, -1}, {0, -24}},
      {{1, 0}, {40, 0}},
      {{-1, 0}, {-40, 0}},
      {{2, 0}, {40, 0}},
      {{1, 1}, {24, 24}},
      {{-3, 1}, {-40, 40.0f / 3.0f}},
      {{0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction.x) + ", " + std::to_string(c.direction.y));
    // The direction is read from the sheet at each call, so one factory serves for all cases.
    FactorySheet().m_Direction = c.direction;
    const Vector2F movement = factory->ComputeEjectMovement();
    EXPECT_NEAR(movement.x, c.movement.x, 1e-4f);
    EXPECT_NEAR(movement.y, c.movement.y, 1e-4f);
  }
}

TEST_F(FactoryBricksTest, WithoutADirectionTheNewBrickStaysOnTheFactoryAndBlocksItUntilDestroyed) {
  // With a zero direction the eject movement is zero too, so the new brick never gets clear of the
  // factory.
  FactorySheet().m_Direction = Vector2F{0.0f, 0.0f};
  CBrickFactory* factory = AddFactory(5);
  CTestHitter hitter;
  EXPECT_EQ(factory->GetHitResponse(&hitter, kFromAbove), kHitDamaged);
  CBrickBase* first = factory->GetLastBrick();
  ASSERT_NE(first, nullptr);
  // Twice the five ticks a normal push takes, to show that time alone doesn't release the factory.
  Tick(factory, 10);
  EXPECT_EQ(factory->GetLastBrick(), first);
  EXPECT_EQ(first->GetSprite()->m_Position.y, factory->GetSprite()->m_Position.y);
  EXPECT_EQ(factory->GetHitResponse(&hitter, kFromAbove), kHitNothing);
  EXPECT_EQ(factory->m_BricksToGenerate, 4);

  first->Destroy(CBrickDestroyInfo{});
  // The factory is free as soon as the brick is destroyed, even though the dead sprite is still in
  // the list. For the same reason the new brick can't have the old one's address, and comparing
  // the pointers below is meaningful.
  EXPECT_EQ(factory->GetHitResponse(&hitter, kFromAbove), kHitDamaged);
  EXPECT_NE(factory->GetLastBrick(), first);
  EXPECT_EQ(factory->m_BricksToGenerate, 3);
  // The dead brick leaves the list, and the pointer to it goes null.
  m_Playfield->m_BrickList.UpdateAll();
  // The factory and its second brick.
  EXPECT_EQ(LiveBricks(), 2u);
}

TEST_F(FactoryBricksTest, ANewBrickPushedIntoADeflectorIsDestroyedAndOneIntoAnExploderSetsItOff) {
  CTestHitter hitter;
  {
    CBrickFactory* factory = AddFactory(5);
    // Placed 30 pixels below the factory. With outlines 24 high that leaves a gap of 6, so the new
    // brick runs into it well before its 24 pixels are done.
    auto* deflector = Add<CBrickBallDeflector>(kDeflector, {166, 207});
    factory->GetHitResponse(&hitter, kFromAbove);
    // Fetched before the ticks, because the factory drops its pointer to the brick once the push
    // ends.
    CBrickBase* made = factory->GetLastBrick();
    Tick(factory, 5);
    EXPECT_TRUE(made->IsDestroyed());
    EXPECT_FALSE(deflector->IsDestroyed());
    // A brick lost on the way doesn't block the factory: the next hit makes another one.
    EXPECT_EQ(factory->GetHitResponse(&hitter, kFromAbove), kHitDamaged);
  }
  // Clears the place for the second half. The pointers of the first half are stale from here on,
  // which its own scope keeps out of reach.
  m_Playfield->DeleteAllSprites();
  {
    CBrickFactory* factory = AddFactory(5);
    auto* exploder = Add<CBrickExploder>(kExploder, {166, 207});
    factory->GetHitResponse(&hitter, kFromAbove);
    CBrickBase* made = factory->GetLastBrick();
    Tick(factory, 5);
    EXPECT_TRUE(exploder->IsDestroyed());
    // Its blast catches the new brick; the factory, parked aside while it
    // pushes, is out of its reach.
    EXPECT_EQ(made->m_DestroyCountdown, 6u);
    EXPECT_EQ(factory->m_DestroyCountdown, 0u);
  }
}

TEST_F(FactoryBricksTest, ChangingTheStyleToAnotherClassKeepsTheTemplatesNameAndPlugIns) {
  CBrickFactory* factory = AddFactory(5);
  CBrickBase* normal = factory->GetTemplate();
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->m_StyleSheetIndex, kNormal);
  // The name and the plug-in are set on the template by hand, so that finding them on the next one
  // proves they were carried over.
  normal->m_BrickName = CString("Made");
  normal->GetPlugIns().AddPlugIn(new CBrickPlugInDestroySelf());

  factory->SetBrickToGenerate(kExploder);
  // The template has to be fetched again, since a change of class puts a new object in its place.
  CBrickBase* exploder = factory->GetTemplate();
  ASSERT_NE(exploder, nullptr);
  EXPECT_EQ(exploder->GetClassInfo(), CBrickExploder::SGetClassInfo());
  EXPECT_STREQ(exploder->m_BrickName.GetText(), "Made");
  EXPECT_EQ(exploder->GetPlugIns().GetChildCount(), 1u);
  EXPECT_EQ(exploder->m_StyleSheetIndex, kExploder);
  // The style is held twice, in the template and in the factory, and the two must agree after each
  // change.
  EXPECT_EQ(factory->m_GenerateBrickStyle, kExploder);

  // The same class keeps the template itself; none removes it.
  factory->SetBrickToGenerate(kExploder);
  EXPECT_EQ(factory->GetTemplate(), exploder);
  factory->SetBrickToGenerate(kNone);
  EXPECT_EQ(factory->GetTemplate(), nullptr);
  // Without a template the factory absorbs hits and makes nothing.
  CTestHitter hitter;
  EXPECT_EQ(factory->GetHitResponse(&hitter, kFromAbove), kHitDamaged);
  // The hit is answered as damage, yet the quota stays at 5 because no brick came of it.
  EXPECT_EQ(factory->m_BricksToGenerate, 5);
  EXPECT_EQ(LiveBricks(), 1u);
}

TEST_F(FactoryBricksTest, AFactoryReadFromAFileMakesBricksOfItsTemplatesStyle) {
  // The template is a nested record with its own name and style. The record has no entry for the
  // style to generate, so m_GenerateBrickStyle has to be taken from the template after reading.
  m_Game.WriteFile("Factory.txt",
                   "CBrickFactory\r\n{\r\n\tStyle Sheet=B Factory\r\n\tBrick To Generate=CBrickNormal\r\n\t{\r\n"
                   "\t\tName=Made\r\n\t\tStyle Sheet=G Normal\r\n\t}\r\n\tNumber of bricks to generate=2\r\n}\r\n");
  CBrickFactory factory;
  ASSERT_TRUE(factory.LoadFromFile("Factory.txt", 0));
  ASSERT_NE(factory.GetTemplate(), nullptr);
  EXPECT_STREQ(factory.GetTemplate()->m_BrickName.GetText(), "Made");
  EXPECT_EQ(factory.GetTemplate()->m_StyleSheetIndex, kNormal);
  EXPECT_EQ(factory.m_GenerateBrickStyle, kNormal);
  EXPECT_EQ(factory.m_BricksToGenerate, 2);
}

TEST_F(FactoryBricksTest, AFactoryDestroyedWhileItsBrickLivesLeavesNoPointerBehind) {
  CBrickFactory* factory = AddFactory(5);
  CTestHitter hitter;
  factory->GetHitResponse(&hitter, kFromAbove);
  CBrickBase* made = factory->GetLastBrick();
  // Destroyed in the middle of its push, while it still holds a pointer to the new brick.
  factory->Destroy(CBrickDestroyInfo{});
  // The factory's sprite (and the factory) goes first; the brick's death
  // afterwards must not write through the factory's old pointer.
  m_Playfield->m_BrickList.UpdateAll();
  made->Destroy(CBrickDestroyInfo{});
  m_Playfield->m_BrickList.UpdateAll();
  EXPECT_EQ(LiveBricks(), 0u);
}

// ---------------------------------------------------------------------------
// Factory Shutdown

TEST_F(FactoryBricksTest, AShutdownBringsDownEveryFactoryAndOtherShutdownAfterItsDelayInTicks) {
  struct Case {
    float delay;
    uint32_t ticks;
  };
  // Delays are in seconds at 60 ticks each: 0.1 gives 6 and 0.5 gives 30. The result is kept
  // between 1 and 99, so 0 still waits one tick and 5 seconds, which would be 300 ticks, gives 99.
  const Case cases[] = {{0.1f, 6u}, {0.0f, 1u}, {5.0f, 99u}, {0.5f, 30u}};
  auto& sheet = *static_cast<CBrickStyleSheetFactoryShutdown*>(GetBrickStyleSheetList().GetItem(kShutdown));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    sheet.m_ShutdownDelay = c.delay;
    auto* shutdown = Add<CBrickFactoryShutdown>(kShutdown);
    auto* other = Add<CBrickFactoryShutdown>(kShutdown, {300, 300});
    CBrickFactory* factory = AddFactory(5, {400, 100});
    auto* normal = Add<CBrickNormal>(kNormal, {100, 400});
    // Destroying one shutdown only starts countdowns on the factory and the other shutdown. The
    // normal brick gets none.
    EXPECT_TRUE(shutdown->Destroy(CBrickDestroyInfo{}));
    EXPECT_EQ(other->m_DestroyCountdown, c.ticks);
    EXPECT_EQ(factory->m_DestroyCountdown, c.ticks);
    EXPECT_EQ(normal->m_DestroyCountdown, 0u);
    // One tick short of the delay. For a delay of one tick this makes no update at all, and the
    // next call alone destroys the factory.
    Tick(factory, static_cast<int>(c.ticks) - 1);
    EXPECT_FALSE(factory->IsDestroyed());
    Tick(factory);
    EXPECT_TRUE(factory->IsDestroyed());
    // Leaves no shutdown or factory of this round for the next one to reach.
    m_Playfield->DeleteAllSprites();
  }
}

// ---------------------------------------------------------------------------
// Ball Factory

TEST_F(FactoryBricksTest, ABallFactoryReleasesBallsAwayFromTheHitterAndBreaksAtItsLast) {
  auto* factory = Add<CBrickBallFactory>(kBallFactory);
  // The count is copied from the style sheet into the brick, which then counts down its own.
  EXPECT_EQ(factory->m_BallsLeft, 3);
  CBallAI* hitter = AddBall({0.0f, 4.0f});
  hitter->m_BaseSpeed = 4.0f;
  const CSprite* at = factory->GetSprite();

  for (int hit = 1; hit <= 3; ++hit) {
    SCOPED_TRACE(hit);
    // Ends the busy time by hand, so that the next hit counts without playing the sequence.
    factory->m_Making = 0;
    // The hit that releases the last ball also asks for the destruction, unlike the brick factory,
    // which needs one more hit.
    EXPECT_EQ(factory->GetHitResponse(hitter, kFromAbove), hit == 3 ? kHitDestroy : kHitDamaged);
    ASSERT_EQ(Balls().size(), 1u + hit);
    CSprite* ball = Balls().back();
    EXPECT_EQ(ball->m_Position.x, at->m_Position.x);
    EXPECT_EQ(ball->m_IntPosition.y, at->m_IntPosition.y);
    EXPECT_EQ(ball->GetPreviousPosition().y, at->m_Position.y) << "the ball starts where it is";
    // Hit from above: the new ball leaves downwards at the hitter's speed.
    EXPECT_FLOAT_EQ(ball->m_Velocity.x, 0.0f);
    // The velocity is the reversed normal times the hitter's speed: -(-1) * 4 = 4.
    EXPECT_FLOAT_EQ(ball->m_Velocity.y, 4.0f);
    EXPECT_FLOAT_EQ(BallOf(ball)->m_BaseSpeed, 4.0f);
  }
  EXPECT_EQ(SoundUses("Make.wav"), 3u);
}

TEST_F(FactoryBricksTest, ABallFactoryIgnoresHitsWhileItsGenerateSequencePlays) {
  auto* factory = Add<CBrickBallFactory>(kBallFactory);
  CTestHitter shot;
  EXPECT_EQ(factory->GetHitResponse(&shot, kFromAbove), kHitDamaged);
  // The first hit set m_Making, and until that clears a hit neither releases a ball nor counts.
  EXPECT_EQ(factory->GetHitResponse(&shot, kFromAbove), kHitNothing);
  EXPECT_EQ(Balls().size(), 1u);
  // The one-frame sequence ends after its ticks; then hits count again.
  for (int i = 0; i < 200 && factory->m_Making; ++i) factory->Animate();
  // The loop gives up after 200 steps rather than run forever. If the sequence had not ended by
  // then, this check would fail.
  EXPECT_EQ(factory->m_Making, 0);
  EXPECT_EQ(factory->GetHitResponse(&shot, kFromAbove), kHitDamaged);
  EXPECT_EQ(Balls().size(), 2u);
}

TEST_F(FactoryBricksTest, BallFactoryDirectionsByHitterAndBallsInPlay) {
  const float difficulty = DifficultySpeed();
  struct Case {
    const char* what;
    bool ballHits;    // a ball is the hitter (else a shot)
    bool ballInPlay;  // a ball is in play before the hit
    Vector2F normal;
    Vector2F velocity;  // of the new ball
  };
  // The new ball flies against the normal, and the speed depends on what is there: the hitting
  // ball's, else that of the first ball in play, else 1. A shot from below with a ball of speed 6
  // in play gives -1 * 6 = -6 in y. A zero normal has no direction to reverse, so the ball goes up
  // at the difficulty's speed.
  const Case cases[] = {
      {"a ball from the left", true, true, {-1, 0}, {6, 0}},
      {"a shot from below takes the first ball's speed", false, true, {0, 1}, {0, -6}},
      {"a shot with no ball in play: 1 pixel per tick", false, false, {0.6f, 0.8f}, {-0.6f, -0.8f}},
      {"no normal: straight up at the new ball's speed", false, false, {0, 0}, {0, -difficulty}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* factory = Add<CBrickBallFactory>(kBallFactory);
    CBallAI* ball = c.ballInPlay ? AddBall({6.0f, 0.0f}) : nullptr;
    CTestHitter shot;
    // The cast is needed because the two branches are pointers to different classes, which the
    // conditional operator can't join by itself.
    CHitterOfBricks* hitter = c.ballHits ? static_cast<CHitterOfBricks*>(ball) : &shot;
    factory->GetHitResponse(hitter, c.normal);
    ASSERT_FALSE(Balls().empty());
    CSprite* made = Balls().back();
    EXPECT_NEAR(made->m_Velocity.x, c.velocity.x, 1e-5f);
    EXPECT_NEAR(made->m_Velocity.y, c.velocity.y, 1e-5f);
    // A ball left over would count as in play in the next case and change its speed.
    m_Playfield->DeleteAllSprites();
  }
}

TEST_F(FactoryBricksTest, ABallFactoryOfZeroBallsReleasesOneAndBreaks) {
  auto* factory = Add<CBrickBallFactory>(kBallFactoryZero);
  // A count of 0 is raised to 1, so the first hit is also the last.
  EXPECT_EQ(factory->m_BallsLeft, 1);
  CTestHitter shot;
  EXPECT_TRUE(factory->OnHit(&shot, kFromAbove));
  EXPECT_TRUE(factory->IsDestroyed());
  EXPECT_EQ(Balls().size(), 1u);
}

TEST_F(FactoryBricksTest, BallsFromBricksStopAtTheBallCap) {
  // Fills the playfield to the cap, so that any release from here on must be refused.
  for (uint32_t i = 0; i < CBallAI::kMaxBalls; ++i) AddBall({0.0f, -3.0f});
  auto* factory = Add<CBrickBallFactory>(kBallFactory);
  auto* floating = Add<CBrickFloatingBall>(kFloatingBall, {300, 300});
  CTestHitter shot;
  EXPECT_EQ(factory->GetHitResponse(&shot, kFromAbove), kHitDamaged);
  EXPECT_EQ(factory->m_BallsLeft, 2) << "the count goes down all the same";
  EXPECT_TRUE(floating->OnHit(&shot, kFromAbove));
  EXPECT_TRUE(floating->IsDestroyed());
  // Neither brick added a ball, though both reacted to the hit as usual.
  EXPECT_EQ(Balls().size(), CBallAI::kMaxBalls);
}

// ---------------------------------------------------------------------------
// Floating Ball

TEST_F(FactoryBricksTest, AFloatingBallReleasesItsBallAwayFromABallOrStraightUp) {
  const float difficulty = DifficultySpeed();
  {
    auto* floating = Add<CBrickFloatingBall>(kFloatingBall);
    CBallAI* ball = AddBall({0.0f, -5.0f});
    // The ball flies up and hits the bottom edge, so the normal points down, and the new ball
    // leaves upwards at the same speed of 5.
    EXPECT_TRUE(floating->OnHit(ball, Vector2F{0.0f, 1.0f}));
    ASSERT_EQ(Balls().size(), 2u);
    EXPECT_FLOAT_EQ(Balls().back()->m_Velocity.y, -5.0f);
    // The brick is already destroyed, but its sprite stays in the list until the next update and
    // can still be read.
    EXPECT_FLOAT_EQ(Balls().back()->m_Position.y, floating->GetSprite()->m_Position.y);
  }
  m_Playfield->DeleteAllSprites();
  {
    // A shot, a blast or anything else: straight up at the difficulty's
    // ball speed.
    auto* byShot = Add<CBrickFloatingBall>(kFloatingBall);
    auto* byBlast = Add<CBrickFloatingBall>(kFloatingBall, {300, 300});
    CTestHitter shot;
    // The sideways normal has no effect here: unlike the ball factory, this brick doesn't use a
    // shot's normal.
    EXPECT_TRUE(byShot->OnHit(&shot, Vector2F{1.0f, 0.0f}));
    // Destruction without any hit releases the ball as well.
    EXPECT_TRUE(byBlast->DestroyWithBlast(1.0f, 0.1f));
    ASSERT_EQ(Balls().size(), 2u);
    for (CSprite* ball : Balls()) {
      EXPECT_FLOAT_EQ(ball->m_Velocity.x, 0.0f);
      EXPECT_FLOAT_EQ(ball->m_Velocity.y, -difficulty);
    }
  }
  AcidTouchRecord acid;
  auto* floating = Add<CBrickFloatingBall>(kFloatingBall);
  // The brick answers through the record, by setting its refused flag.
  floating->OnAcidTouch(acid);
  EXPECT_TRUE(acid.refused);
}

TEST_F(FactoryBricksTest, NoneOfTheFourCountsForCompletion) {
  // All four stand at the same default position, which is harmless because nothing is updated
  // here.
  EXPECT_FALSE(Add<CBrickFactory>(kFactory)->CountsForCompletion());
  EXPECT_FALSE(Add<CBrickFactoryShutdown>(kShutdown)->CountsForCompletion());
  EXPECT_FALSE(Add<CBrickBallFactory>(kBallFactory)->CountsForCompletion());
  EXPECT_FALSE(Add<CBrickFloatingBall>(kFloatingBall)->CountsForCompletion());
}

}  // namespace
}  // namespace bricktest
