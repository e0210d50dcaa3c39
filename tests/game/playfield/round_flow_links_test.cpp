// The collision passes of the playfield's step reach bricks directly and
// power-ups and shots through their links: which callback each touching
// pair gets, and that sprites without a brick or a link take no part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ball/ball_ai.h"
#include "game/playfield/playfield_links.h"
#include "tests/bricks/base/fake_brick.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace playfieldtest {
namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> s_Calls;
  return s_Calls;
}

// A brick that notes the ship's touch (the touch asks whether the ship
// destroys it).
class CTouchedBrick : public bricktest::CFakeBrick {
 public:
  bool IsDestroyedByShip() override {
    Calls().push_back("brick touched by ship");
    return true;
  }
};

class CLinkedPowerUp : public CSpriteAI, public CPlayfieldPowerUpLink {
 public:
  void Update(CSprite*, int32_t) override {}
  void CheckDeterminism() override {}
  void OnCollectedByShip(CPlayfield&, CSprite*) override { Calls().push_back("power-up collected"); }
  void OnHitByBall(CPlayfield&, CBallAI* ball) override {
    Calls().push_back(ball ? "power-up hit by ball" : "power-up hit by bare");
  }
};

class CLinkedShot : public CSpriteAI, public CPlayfieldShotLink {
 public:
  void Update(CSprite*, int32_t) override {}
  void CheckDeterminism() override {}
  void OnHitBrick(CBrickBase* brick) override { Calls().push_back(brick ? "shot hit brick" : "shot hit bare brick"); }
  void OnHitBall(CBallAI* ball) override { Calls().push_back(ball ? "shot hit ball" : "shot hit bare ball"); }
};

class RoundFlowLinksTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    Calls().clear();
    SetScreenBitDepth(16);
  }
  template <class Behaviour>
  Behaviour* PlaceWith(CSpriteList& list, const char* sequence, Vector2F at) {
    CLayeredSprite* sprite = Place(list, sequence, at);
    auto* behaviour = new Behaviour();
    sprite->AttachAI(behaviour);
    return behaviour;
  }
  CTouchedBrick* PlaceBrick(Vector2F at) {
    CLayeredSprite* sprite = Place(m_Playfield.m_BrickList, "PF Brick", at);
    auto* brick = new CTouchedBrick();
    brick->m_Position = at - CBrickBase::kCenterOffset;
    brick->AttachToSprite(sprite);
    return brick;
  }
};

TEST_F(RoundFlowLinksTest, EachTouchingPairReachesItsLinkAndBareSpritesTakeNoPart) {
  const Vector2F at{300.0f, 300.0f};
  Place(m_Playfield.m_ShipList, "PF Ship", at);  // a ship without a behaviour
  CTouchedBrick* brick = PlaceBrick(at);
  PlaceWith<CLinkedPowerUp>(m_Playfield.m_PowerUpList, "PF Ball", at);
  PlaceWith<CLinkedShot>(m_Playfield.m_ShotList, "PF Ball", at);
  CLayeredSprite* ball = Place(m_Playfield.m_BallList, "PF Ball", at);
  (new CBallAI())->Init(ball, nullptr, false);
  ball->GetLayer(0)->cursor.SetSequence(TestSequence("PF Ball"));
  // Bare sprites in every list: they touch everything and get nothing.
  Place(m_Playfield.m_PowerUpList, "PF Ball", at);
  Place(m_Playfield.m_ShotList, "PF Ball", at);
  Place(m_Playfield.m_BrickList, "PF Brick", at);

  m_Playfield.Update(1.0f / 60.0f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"brick touched by ship", "power-up collected", "power-up hit by ball",
                                               "shot hit brick", "shot hit bare brick", "shot hit ball"}));
  EXPECT_FALSE(m_Playfield.m_RoundWon) << "a live counting brick holds the round open";
  EXPECT_EQ(brick->m_DestroyCountdown, 1u) << "a brick the ship destroys goes at its next update";
}

TEST_F(RoundFlowLinksTest, OnlyLiveBricksThatCountHoldTheRoundOpen) {
  m_Playfield.StartGame(0, 1, false, false, false, false);
  m_Rounds.placing = false;
  CTouchedBrick* counting = PlaceBrick({100.0f, 100.0f});
  PlaceBrick({200.0f, 100.0f})->counts = false;
  Place(m_Playfield.m_BrickList, "PF Brick", {300.0f, 100.0f});  // no brick: never counts
  Place(m_Playfield.m_BallList, "PF Ball", {300.0f, 400.0f});    // a ball in play
  m_Playfield.Update(1.0f / 60.0f);
  EXPECT_FALSE(m_Playfield.m_RoundWon);
  counting->counts = false;
  m_Playfield.Update(1.0f / 60.0f);
  EXPECT_TRUE(m_Playfield.m_RoundWon);
  EXPECT_EQ(m_Playfield.m_RoundWonCountdown, CPlayfield::kRoundWonTicks);
}

}  // namespace
}  // namespace playfieldtest
