// CGameActors: the behaviours a real game's playfield gives the sprites it
// makes: a CBallAI on every ball, a CShipAI on the ship, and the power-up
// classes' own fall for the power-ups it drops.
//
// Model
// - The game installs one CGameActors on the playfield
//   (CPlayfield::SetActors); it holds no state of the game.
// - Balls: a new CBallAI initialised on the sprite without plug-ins, small
//   when asked. The ship: a new CShipAI bound to the controller and the
//   current player's ship art (CGameShell::GetPlayerShipArt). The ship
//   operations reach the ship's CShipAI and do nothing for a ship sprite
//   without one.
// - Power-ups: a level breaker is a power-up whose "Is A Level Breaker" is
//   set. A catalog item counts as falling while a live sprite of the
//   playfield's power-up list carries a clone of it: a power-up of the
//   item's class whose saved values all equal the item's. Starting to fall
//   is CPowerUpBase::StartFalling on the sprite.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "game/playfield/playfield_services.h"

class CLayeredSprite;
class CPlayerController;
class CPlayfield;
class CPowerUpBase;
class CSprite;

class CGameActors : public CPlayfieldActors {
 public:
  // ---- CPlayfieldActors ----
  void MakeBall(CLayeredSprite& sprite, bool small) override;
  void MakeShip(CLayeredSprite& sprite, CPlayerController* controller) override;
  // CShipAI::Reset without keeping the ball.
  void ResetShip(CSprite& ship) override;
  void ClearPendingStarfish(CSprite& ship) override;
  // CShipAI::Catch at the default offset.
  void TakeBallOnPaddle(CSprite& ship, CSprite& ball) override;
  bool IsLevelBreaker(const CPowerUpBase& powerUp) override;
  // False for an index outside the "PowerUp" catalog.
  bool IsPowerUpFalling(CPlayfield& playfield, int32_t catalogIndex) override;
  // Nothing for a null power-up.
  void StartFalling(CLayeredSprite& sprite, CPowerUpBase* powerUp) override;
};
