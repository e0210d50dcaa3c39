// What a real game installs on the playfield besides the shell:
// - CGameActors, the behaviours its playfield gives the sprites it makes:
//   a CBallAI on every ball, a CShipAI on the ship, and the power-up
//   classes' own fall for the power-ups it drops;
// - CGameContent, which puts the round content (CRoundContent: rounds of
//   the current round set, laid by the brick layer) and those actors on the
//   playfield.
//
// Model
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
// - CGameContent::Install puts both parts on the playfield (neither is
//   owned by it); Remove takes them off again when the playfield outlives
//   the object. Neither part holds state of the game: the playfield, its
//   lists and the catalogs hold it. One object may serve one playfield at a
//   time.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "bricks/rounds/round_content.h"
#include "game/playfield/playfield_services.h"

class CLayeredSprite;
class CPlayerController;
class CPlayfield;
class CPowerUpBase;
class CSprite;

// ---- The actors ----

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

// ---- The content ----

class CGameContent {
 public:
  // ---- Installing ----
  // The playfield plays this object's rounds with its actors.
  void Install(CPlayfield& playfield);
  // The playfield has no rounds or actors any more (its sprites are
  // deleted first, since their behaviours came from these actors).
  void Remove(CPlayfield& playfield);

  // ---- Parts ----
  CRoundContent& GetRounds() { return m_Rounds; }
  CGameActors& GetActors() { return m_Actors; }

 private:
  CRoundContent m_Rounds;
  CGameActors m_Actors;
};
