// What the playfield asks of the rounds it plays and of the game objects it
// creates, which its owner chooses, and of the behaviours its collision
// passes meet:
// - CPlayfieldRounds: the round content (round layouts and sets, the brick
//   layer that places a round's bricks: CRoundContent in a real game);
// - CPlayfieldActors: the ball, ship and power-up behaviours the playfield
//   attaches to the sprites it makes (CGameActors in a real game);
// - CPlayfieldPowerUpLink and CPlayfieldShotLink: what a falling power-up
//   and a shot do when they touch something. The power-up base and the
//   shots implement them; the playfield finds them on the sprite's first
//   behaviour, and a power-up or a shot without the link touches nothing.
//   Bricks are reached directly (CBrickBase), balls and the ship through
//   their behaviours (CBallAI, CShipAI).
//
// Model
// - The owner of each installs one object (CPlayfield::SetRounds,
//   CPlayfield::SetActors): a real game its round content and actors
//   (CGameContent), a test its substitutes. Without rounds a round has no bricks, no name
//   and no power-up weights, and the brick layer is idle. Without actors
//   balls, the ship and power-ups are bare layered sprites without a
//   behaviour; nothing is level breaker and no power-up is falling.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

class CBackgroundDefinition;
class CBallAI;
class CBrickBase;
class CFrameInterface;
class CLayeredSprite;
class CPlayerController;
class CPowerUpBase;
class CPlayfield;
class CSprite;

class CPlayfieldRounds {
 public:
  virtual ~CPlayfieldRounds() = default;

  // ---- The round being played ----
  // The number of rounds of the current round set.
  virtual uint32_t GetRoundCount() = 0;
  // The brick layer takes the round layout the playfield selected (its
  // round-set index or single-layout index) and starts placing its bricks.
  virtual void BeginRound(CPlayfield& playfield) = 0;
  // The display name of the round being played.
  virtual CString GetRoundDisplayName() = 0;
  // The round layout captures its thumbnail (not forced) from the screen
  // picture drawn so far.
  virtual void CaptureThumbnail(CFrameInterface& screen) = 0;

  // ---- The brick layer ----
  // One tick of the brick layer (the playfield's update).
  virtual void UpdateBrickLayer() = 0;
  // Still placing the round's bricks.
  virtual bool IsPlacingBricks() = 0;
  // Places the rest at once.
  virtual void FinishPlacing() = 0;
  // The brick layer's drawing over the scoreboard.
  virtual void DrawBrickLayer(CFrameInterface& target) = 0;

  // ---- Power-ups of the round ----
  // The sum of the layout's power-up weights.
  virtual int32_t GetPowerUpWeightTotal() = 0;
  // The power-up catalog index whose weight range holds the value
  // (0 <= value < total).
  virtual int32_t PickPowerUpByWeight(int32_t value) = 0;
  // "Power-Ups/Additional Chance Of Getting Conditional Extra Life".
  virtual float GetConditionalExtraLifeChance() = 0;
  // The layout's automatic power-ups go to the ship.
  virtual void ApplyAutomaticPowerUps(CSprite& ship) = 0;
};

class CPlayfieldActors {
 public:
  virtual ~CPlayfieldActors() = default;

  // ---- Balls ----
  // Attaches a new ball behaviour (no plug-ins), small when asked.
  virtual void MakeBall(CLayeredSprite& sprite, bool small) = 0;

  // ---- The ship ----
  // Attaches a new ship behaviour bound to the controller (may be null) and
  // the current player's ship art.
  virtual void MakeShip(CLayeredSprite& sprite, CPlayerController* controller) = 0;
  // The ship is reset completely (a held ball is released).
  virtual void ResetShip(CSprite& ship) = 0;
  // The ship's pending starfish count becomes 0.
  virtual void ClearPendingStarfish(CSprite& ship) = 0;
  // The ship takes the ball onto its paddle at the default offset.
  virtual void TakeBallOnPaddle(CSprite& ship, CSprite& ball) = 0;

  // ---- Power-ups ----
  // The power-up's "Is A Level Breaker".
  virtual bool IsLevelBreaker(const CPowerUpBase& powerUp) = 0;
  // A power-up cloned from the catalog item of this index is falling on the
  // playfield.
  virtual bool IsPowerUpFalling(CPlayfield& playfield, int32_t catalogIndex) = 0;
  // The clone (owned from then on) starts falling on the sprite.
  virtual void StartFalling(CLayeredSprite& sprite, CPowerUpBase* powerUp) = 0;
};

// ---- The behaviours the collision passes meet ----

class CPlayfieldPowerUpLink {
 public:
  virtual ~CPlayfieldPowerUpLink() = default;
  // The ship caught the power-up.
  virtual void OnCollectedByShip(CSprite* ship) = 0;
  // A ball touched the power-up; ball is null when the ball sprite carries
  // no ball behaviour.
  virtual void OnHitByBall(CBallAI* ball) = 0;
};

class CPlayfieldShotLink {
 public:
  virtual ~CPlayfieldShotLink() = default;
  // The shot touched a brick's sprite (its brick; null when the sprite
  // carries none).
  virtual void OnHitBrick(CBrickBase* brick) = 0;
  // The shot touched a ball (its behaviour; may be null).
  virtual void OnHitBall(CBallAI* ball) = 0;
};
