/*
 * Connects the playfield to the concrete ball, ship and power-up behaviours. The playfield calls
 * the actors with plain sprites; the ship operations then find the behaviour through the sprite's
 * AI, and the falling check compares live power-ups with a catalog item. Install must come before
 * play, and Remove before this object goes away if the playfield lives on.
 */
#include "game/playfield/game_content.h"

#include "game/ball/ball_ai.h"
#include "game/game_catalogs.h"
#include "game/game_classes.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/powerups/power_up_base.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/layered_sprite.h"
#include "game/sprites/sprite.h"

namespace {

// The cast gives null for a sprite with no behaviour or one of another class, which the callers
// test for.
CShipAI* ShipOf(CSprite& ship) { return dynamic_cast<CShipAI*>(ship.GetAI()); }

}  // namespace

void CGameActors::MakeBall(CLayeredSprite& sprite, bool small) {
  auto* ball = new CBallAI();
  ball->Init(&sprite, nullptr, small);
}

void CGameActors::MakeShip(CPlayfield& playfield, CLayeredSprite& sprite, CPlayerController* controller) {
  // The behaviour attaches itself to the sprite, which owns it from then on.
  new CShipAI(&sprite, controller, GetGameShell().GetPlayerShipArt(), &playfield);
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

bool CGameActors::IsLevelBreaker(const CPowerUpBase& powerUp) { return powerUp.m_IsALevelBreaker != 0; }

bool CGameActors::IsPowerUpFalling(CPlayfield& playfield, int32_t catalogIndex) {
  CPowerUpCatalog& catalog = GetPowerUpList();
  // With three items, indices 0 to 2 pass and 3 is refused; the sign is tested before the cast to
  // unsigned.
  if (catalogIndex < 0 || static_cast<uint32_t>(catalogIndex) >= catalog.GetCount()) return false;
  const CPowerUpBase* item = catalog.GetItem(catalogIndex);
  if (!item) return false;
  // A clone keeps no note of its item; it has the item's class and values,
  // which no other item of the catalog has all alike.
  for (CSprite* sprite = playfield.m_PowerUpList.GetHead(); sprite; sprite = sprite->m_Next) {
    auto* falling = dynamic_cast<CPowerUpBase*>(sprite->GetAI());
    // Dead sprites can still be in the list and must not count. Comparing classes first means
    // IsEqual only ever sees two power-ups of the same class.
    if (!falling || sprite->IsDead() || falling->GetClassInfo() != item->GetClassInfo()) continue;
    if (falling->IsEqual(*item)) return true;
  }
  return false;
}

void CGameActors::StartFalling(CLayeredSprite& sprite, CPowerUpBase* powerUp) {
  if (powerUp) powerUp->StartFalling(&sprite);
}

void CGameContent::Install(CPlayfield& playfield) {
  // The playfield receives the addresses of members, so this object must stay in place until
  // Remove.
  playfield.SetRounds(&m_Rounds);
  playfield.SetActors(&m_Actors);
}

void CGameContent::Remove(CPlayfield& playfield) {
  playfield.DeleteAllSprites();
  playfield.SetRounds(nullptr);
  playfield.SetActors(nullptr);
}
