// What a real game puts on its playfield besides the shell:
// - CGameActors, the behaviours the playfield gives the sprites it makes:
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
// - The playfield calls these actors directly. Their operations are
//   virtual only so that a test can record what the playfield asks of them
//   (or make bare sprites) in their place.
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

class CLayeredSprite;
class CPlayerController;
class CPlayfield;
class CPowerUpBase;
class CSprite;

// ---- The actors ----

class CGameActors {
 public:
  virtual ~CGameActors() = default;

  // ---- Balls ----
  // Attaches a new ball behaviour (no plug-ins), small when asked.
  virtual void MakeBall(CLayeredSprite& sprite, bool small);

  // ---- The ship ----
  // Attaches a new ship behaviour that plays on the playfield, bound to the
  // controller (may be null) and the current player's ship art.
  virtual void MakeShip(CPlayfield& playfield, CLayeredSprite& sprite, CPlayerController* controller);
  // The ship is reset completely (CShipAI::Reset without keeping the ball).
  virtual void ResetShip(CSprite& ship);
  // The ship's pending starfish count becomes 0.
  virtual void ClearPendingStarfish(CSprite& ship);
  // The ship takes the ball onto its paddle at the default offset
  // (CShipAI::Catch).
  virtual void TakeBallOnPaddle(CSprite& ship, CSprite& ball);

  // ---- Power-ups ----
  // The power-up's "Is A Level Breaker".
  virtual bool IsLevelBreaker(const CPowerUpBase& powerUp);
  // A power-up cloned from the catalog item of this index is falling on the
  // playfield; false for an index outside the "PowerUp" catalog.
  virtual bool IsPowerUpFalling(CPlayfield& playfield, int32_t catalogIndex);
  // The clone (owned from then on) starts falling on the sprite; nothing
  // for a null power-up.
  virtual void StartFalling(CLayeredSprite& sprite, CPowerUpBase* powerUp);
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
