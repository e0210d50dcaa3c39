// What a ball asks of the ship it bounces off, which is built beside it:
// the ship's behaviour implements CBallShipLink.
//
// Model
// - The ball finds the link on the ship sprite's first behaviour; a ship
//   without it has no reaction to the ball's hit.
//
// Threads: main thread only (gameplay).
#pragma once

class CSprite;

class CBallShipLink {
 public:
  virtual ~CBallShipLink() = default;
  // The ball bounced off the ship's paddle.
  virtual void OnBallHit(CSprite& ship, CSprite& ball) = 0;
};
