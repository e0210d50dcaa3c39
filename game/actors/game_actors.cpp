/*
 * Gives ball and ship sprites their behaviours and passes later requests on: ship operations go
 * through ShipOf to the sprite's CShipAI, power-up questions to m_PowerUps.
 */
#include "game/actors/game_actors.h"

#include "game/ball/ball_ai.h"
#include "game/game_classes.h"
#include "game/playfield/game_shell.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/layered_sprite.h"
#include "game/sprites/sprite.h"

namespace {

// Null when the sprite has no behaviour or one of another kind, so callers test the result before
// using it.
CShipAI* ShipOf(CSprite& ship) { return dynamic_cast<CShipAI*>(ship.GetAI()); }

}  // namespace

void CGameActors::MakeBall(CLayeredSprite& sprite, bool small) {
  auto* ball = new CBallAI();
  ball->Init(&sprite, nullptr, small);
}

void CGameActors::MakeShip(CLayeredSprite& sprite, CPlayerController* controller) {
  // The behaviour attaches itself to the sprite, which owns it from then on.
  new CShipAI(&sprite, controller, GetGameShell().GetPlayerShipArt());
}

void CGameActors::ResetShip(CSprite& ship) {
  if (CShipAI* ai = ShipOf(ship)) ai->Reset(&ship, false);
}

void CGameActors::ClearPendingStarfish(CSprite& ship) {
  if (CShipAI* ai = ShipOf(ship)) ai->ClearPendingStarfish();
}

void CGameActors::TakeBallOnPaddle(CSprite& ship, CSprite& ball) {
  if (CShipAI* ai = ShipOf(ship)) ai->Catch(&ship, &ball, true);
}

bool CGameActors::IsLevelBreaker(const CPowerUpBase& powerUp) {
  // Without m_PowerUps the answer is false, here and in IsPowerUpFalling.
  return m_PowerUps && m_PowerUps->IsLevelBreaker(powerUp);
}

bool CGameActors::IsPowerUpFalling(CPlayfield& playfield, int32_t catalogIndex) {
  return m_PowerUps && m_PowerUps->IsPowerUpFalling(playfield, catalogIndex);
}

void CGameActors::StartFalling(CLayeredSprite& sprite, CPowerUpBase* powerUp) {
  if (m_PowerUps) {
    m_PowerUps->StartFalling(sprite, powerUp);
  } else {
    // Without m_PowerUps the power-up is attached directly, so the sprite still gets it as its
    // behaviour.
    sprite.AttachAI(powerUp);
  }
}
