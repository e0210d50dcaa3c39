// CGameActors: the behaviours a real game's playfield gives the sprites it
// makes: a CBallAI on every ball, a CShipAI on the ship. The power-up part
// of the playfield's actors is handed on to the power-up classes.
//
// Model
// - The game installs one CGameActors on the playfield
//   (CPlayfield::SetActors); it holds no state of the game but the
//   power-up seam.
// - Balls: a new CBallAI initialised on the sprite without plug-ins, small
//   when asked. The ship: a new CShipAI bound to the controller and the
//   current player's ship art (CGameShell::GetPlayerShipArt). The ship
//   operations reach the ship's CShipAI and do nothing for a ship sprite
//   without one.
// - Power-ups go through CPowerUpActors, which the power-up classes
//   implement and install (SetPowerUps). Without one nothing is a level
//   breaker, nothing counts as falling, and a power-up that starts falling
//   is only attached to its sprite.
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

// The power-up classes' part of the playfield's actors.
class CPowerUpActors {
 public:
  virtual ~CPowerUpActors() = default;
  // The power-up's "Is A Level Breaker".
  virtual bool IsLevelBreaker(const CPowerUpBase& powerUp) = 0;
  // A clone of the catalog item of this index is falling on the playfield.
  virtual bool IsPowerUpFalling(CPlayfield& playfield, int32_t catalogIndex) = 0;
  // The clone (owned from then on) starts falling on the sprite.
  virtual void StartFalling(CLayeredSprite& sprite, CPowerUpBase* powerUp) = 0;
};

class CGameActors : public CPlayfieldActors {
 public:
  // ---- Power-ups ----
  // Installs the power-up part (not owned); null removes it.
  void SetPowerUps(CPowerUpActors* powerUps) { m_PowerUps = powerUps; }
  CPowerUpActors* GetPowerUps() const { return m_PowerUps; }

  // ---- CPlayfieldActors ----
  void MakeBall(CLayeredSprite& sprite, bool small) override;
  void MakeShip(CLayeredSprite& sprite, CPlayerController* controller) override;
  // CShipAI::Reset without keeping the ball.
  void ResetShip(CSprite& ship) override;
  void ClearPendingStarfish(CSprite& ship) override;
  // CShipAI::Catch at the default offset.
  void TakeBallOnPaddle(CSprite& ship, CSprite& ball) override;
  bool IsLevelBreaker(const CPowerUpBase& powerUp) override;
  bool IsPowerUpFalling(CPlayfield& playfield, int32_t catalogIndex) override;
  void StartFalling(CLayeredSprite& sprite, CPowerUpBase* powerUp) override;

 private:
  CPowerUpActors* m_PowerUps = nullptr;  // not owned
};
