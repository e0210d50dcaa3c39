// The starfish game on the bricks' side: a starfish brick hands its
// starfish to the nearest live ball or leaves it pending on the ship, and
// only a ball carrying one breaks a Starfish Goal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bricks/special/brick_starfish.h"
#include "foundation/messages/message.h"
#include "game/ball/ball_ai.h"
#include "game/ball_plugins/extras/starfish_ball.h"
#include "game/ship/ship_ai.h"
#include "graphics/standalone_frame.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

enum Style : int32_t { kGoalStyle, kPlainStyle };

// A shell that records the tutorial pages asked for by name.
class CTutorialShell : public CFakeShell {
 public:
  void ShowTutorialPageByName(const char* name) override { pages.push_back(name); }
  std::vector<std::string> pages;
};

class StarfishBricksTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    SetGameShell(&m_TutorialShell);
    SetSequenceLoadRoute(&OneFrameSequence);
    for (const char* name : {"!None", "Glow", "Starfish1", "Starfish Ball Overlay", "Starfish overlay small"})
      m_Game.WriteFile(std::string("Data/Resources/-") + name + "/Properties.txt", "");
    for (const char* name : {"Clunk.wav", "Done.wav"}) Data(std::string("Sounds/") + name, "not decoded");
    SetUpStyles({
        {"A Goal",
         "CBrickStyleSheetStarfishGoal\r\n{\r\n\tPrimary Sequence=Glow\r\n\tDamaged Sound=Clunk.wav\r\n"
         "\tCompleted Sound=Done.wav\r\n\tScore=500\r\n}\r\n"},
        {"B Plain", "CBaseTestStyleSheet\r\n{\r\n}\r\n"},
    });
    auto* shipSprite = new CLayeredSprite();
    shipSprite->SetPosition({320.0f, 560.0f});
    m_Playfield->m_ShipList.Add(shipSprite);
    m_Ship = new CShipAI(shipSprite, nullptr, 0, m_Playfield);
  }
  void TearDown() override {
    SetSequenceLoadRoute(nullptr);
    BrickTest::TearDown();
  }

  CBallAI* AddBall(Vector2F position) {
    auto* sprite = new CLayeredSprite();
    sprite->SetPosition(position);
    sprite->RememberPosition();
    sprite->m_Velocity = {0.0f, 4.0f};
    auto* ball = new CBallAI();
    ball->Init(sprite, nullptr, false);
    m_Playfield->m_BallList.Add(sprite);
    return ball;
  }
  // A plain brick carrying a starfish.
  CBaseTestBrick* AddStarfishBrick(Vector2F position, CBrickPlugInStarFish** starfish = nullptr) {
    CBaseTestBrick* brick = AddBrick(position, kPlainStyle);
    auto* plugIn = new CBrickPlugInStarFish();
    plugIn->ResetToDefaults();
    brick->GetPlugIns().AddPlugIn(plugIn);
    brick->GetPlugIns().SetOwner(brick);
    if (starfish) *starfish = plugIn;
    return brick;
  }
  static bool HasStarfish(CBallAI* ball) { return ball->FindPlugIn(CBallPlugInStarFish::SGetClassInfo()) != nullptr; }

  CShipAI* m_Ship = nullptr;
  CTutorialShell m_TutorialShell;
};

TEST_F(StarfishBricksTest, ADestroyedStarfishBrickGivesItsStarfishToTheNearestBallElseToTheShip) {
  CBallAI* far = AddBall({500.0f, 400.0f});
  CBallAI* near = AddBall({120.0f, 300.0f});
  CBrickPlugInStarFish* starfish = nullptr;
  CBaseTestBrick* brick = AddStarfishBrick({60.0f, 250.0f}, &starfish);
  EXPECT_EQ(starfish->m_Image, GetSequenceList().VirtualArray_Find("Starfish1"));
  ASSERT_TRUE(brick->Destroy(CBrickDestroyInfo{}));
  EXPECT_TRUE(HasStarfish(near));
  EXPECT_FALSE(HasStarfish(far));
  EXPECT_TRUE(starfish->HasReleased());
  EXPECT_EQ(m_Ship->GetPendingStarfish(), 0u);
  EXPECT_EQ(m_TutorialShell.pages, std::vector<std::string>{"Starfish"});

  // A second message does not release a second starfish.
  CMessage again(GetBrickDestroyedMessageType());
  starfish->OnMessage(again);
  EXPECT_FALSE(HasStarfish(far));

  // Every ball carries one already: the ship keeps it.
  ASSERT_TRUE(GiveStarfishToNearestBall(&far->GetSprite()->m_Position));
  ASSERT_TRUE(AddStarfishBrick({300.0f, 250.0f})->Destroy(CBrickDestroyInfo{}));
  EXPECT_EQ(m_Ship->GetPendingStarfish(), 1u);

  // A round that does not score shows no tutorial.
  m_Playfield->m_SingleLayoutIndex = 0;
  ASSERT_TRUE(AddStarfishBrick({400.0f, 250.0f})->Destroy(CBrickDestroyInfo{}));
  EXPECT_EQ(m_Ship->GetPendingStarfish(), 2u);
  EXPECT_EQ(m_TutorialShell.pages.size(), 2u);
}

TEST_F(StarfishBricksTest, AStarfishIsNotLostToABallThatLeftPlayThisTick) {
  // The nearer ball fell out of play earlier in the tick: it is still in
  // the list, flagged dead, and must not take the starfish with it.
  CBallAI* gone = AddBall({100.0f, 630.0f});
  CBallAI* alive = AddBall({500.0f, 100.0f});
  gone->GetSprite()->Kill();
  ASSERT_TRUE(AddStarfishBrick({90.0f, 560.0f})->Destroy(CBrickDestroyInfo{}));
  EXPECT_FALSE(HasStarfish(gone));
  EXPECT_TRUE(HasStarfish(alive));

  // The carrier leaves play too while the only other ball is dead: the
  // starfish waits on the ship for the next ball.
  CBallAI* dying = AddBall({300.0f, 630.0f});
  dying->GetSprite()->Kill();
  CMessage outOfPlay("BallOutOfPlay");
  alive->GetSprite()->Kill();
  alive->SendMessageToPlugIns(outOfPlay);
  EXPECT_FALSE(HasStarfish(dying));
  EXPECT_EQ(m_Ship->GetPendingStarfish(), 1u);

  // Only dead balls around when a starfish brick breaks: pending as well.
  ASSERT_TRUE(AddStarfishBrick({290.0f, 560.0f})->Destroy(CBrickDestroyInfo{}));
  EXPECT_EQ(m_Ship->GetPendingStarfish(), 2u);
}

TEST_F(StarfishBricksTest, AStarfishGoesOnlyWithARealDestruction) {
  CBallAI* ball = AddBall({100.0f, 300.0f});
  CBrickPlugInStarFish* starfish = nullptr;
  CBaseTestBrick* blasted = AddStarfishBrick({60.0f, 250.0f}, &starfish);
  ASSERT_TRUE(blasted->DestroyWithBlast(0.0f, 0.0f));
  EXPECT_FALSE(starfish->HasReleased()) << "a blast takes the starfish away with the brick";
  EXPECT_FALSE(HasStarfish(ball));
  EXPECT_EQ(m_Ship->GetPendingStarfish(), 0u);

  // Any other brick message leaves it on its brick.
  CBaseTestBrick* brick = AddStarfishBrick({200.0f, 250.0f}, &starfish);
  CMessage triggered(GetTriggeredMessageType());
  brick->SendMessageToPlugIns(triggered);
  EXPECT_FALSE(starfish->HasReleased());
}

TEST_F(StarfishBricksTest, OnlyABallCarryingAStarfishBreaksAGoal) {
  auto* goal = new CBrickStarfishGoal();
  AddToPlayfield(goal, {200.0f, 100.0f}, kGoalStyle);
  CBallAI* plain = AddBall({230.0f, 140.0f});
  const Vector2F fromBelow{0.0f, 1.0f};

  for (uint32_t hit = 1; hit <= CBrickStarfishGoal::kSoundedHits; ++hit) {
    EXPECT_FALSE(goal->OnHit(plain, fromBelow)) << hit;
  }
  EXPECT_EQ(SoundUses("Clunk.wav"), CBrickStarfishGoal::kSoundedHits) << "read under its former name";
  // From the 25th hit a destruction is asked for, refused, in silence.
  for (int hit = 0; hit < 3; ++hit) goal->OnHit(plain, fromBelow);
  EXPECT_EQ(SoundUses("Clunk.wav"), CBrickStarfishGoal::kSoundedHits);
  EXPECT_FALSE(goal->IsDestroyed());
  EXPECT_EQ(SoundUses("Pop Brick.wav"), 0u);

  // Blasts and the ship are refused as well; acid does not take.
  EXPECT_FALSE(goal->DestroyWithBlast(1.0f, 0.0f));
  EXPECT_FALSE(goal->Destroy(CBrickDestroyInfo{}));
  AcidTouchRecord touch;
  goal->OnAcidTouch(touch);
  EXPECT_TRUE(touch.refused);
  EXPECT_FALSE(goal->IsDestroyed());
  EXPECT_FALSE(goal->CanBeTargeted({200.0f, 100.0f}));
  EXPECT_TRUE(goal->CountsForCompletion());

  // The delivery: the completed sound, the goal's destroyed behaviour and
  // score, and the ball shows no starfish any more.
  ASSERT_TRUE(GiveStarfishToNearestBall(&plain->GetSprite()->m_Position));
  const int32_t scoreBefore = m_Playfield->GetCurrentGameScore();
  EXPECT_TRUE(goal->OnHit(plain, fromBelow));
  EXPECT_TRUE(goal->IsCompleted());
  EXPECT_TRUE(goal->IsDestroyed());
  EXPECT_FALSE(HasStarfish(plain));
  EXPECT_EQ(SoundUses("Done.wav"), 1u);
  EXPECT_EQ(SoundUses("Pop Brick.wav"), 1u) << "the destructible brick's destroyed sound";
  EXPECT_GT(m_Playfield->GetCurrentGameScore(), scoreBefore);
}

}  // namespace
}  // namespace bricktest
