// The actors of a real game: a ball behaviour on every ball and the ship's
// behaviour on the ship (their power-up part is tested with the power-ups).
#include "game/playfield/game_content.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ball/ball_ai.h"
#include "game/ship/ship_ai.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace playfieldtest {
namespace {

class GameActorsTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    m_Playfield.SetActors(&m_GameActors);
  }
  CGameActors m_GameActors;
};

TEST_F(GameActorsTest, AGameMakesARealShipAndPutsARealBallOnItsPaddle) {
  m_Playfield.StartGame(0, 3, false, false, false, false);
  CShipAI* ship = GetShipAI();
  ASSERT_NE(ship, nullptr);
  ship->AddPendingStarfish();
  m_Playfield.StartRound(0, false);
  EXPECT_EQ(ship->GetPendingStarfish(), 0u);

  m_Playfield.ResetBall(false);
  CSprite* sprite = m_Playfield.m_BallList.GetHead();
  ASSERT_NE(sprite, nullptr);
  auto* ball = dynamic_cast<CBallAI*>(sprite->GetAI());
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(ball->m_Small) << "difficulty 3 makes small balls";
  EXPECT_EQ(ball->GetPlugInCount(), 0u);
  EXPECT_EQ(ship->GetHeldBall(), sprite);

  // A reset ship lets go of the ball.
  m_GameActors.ResetShip(*m_Playfield.m_ShipList.GetHead());
  EXPECT_EQ(ship->GetHeldBall(), nullptr);
}

TEST_F(GameActorsTest, ShipOperationsOnASpriteWithoutAShipDoNothing) {
  CLayeredSprite bare;
  CLayeredSprite ball;
  m_GameActors.ResetShip(bare);
  m_GameActors.ClearPendingStarfish(bare);
  m_GameActors.TakeBallOnPaddle(bare, ball);
  EXPECT_EQ(bare.GetAI(), nullptr);
}

}  // namespace
}  // namespace playfieldtest
