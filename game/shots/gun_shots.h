// The shots of the ship's guns: CShotGunLaser (hits a brick like a ball,
// may push balls), CShotBigGunMissile (blows bricks up) and
// CShotGunBallSplitter (splits or pushes balls, nudges bricks).
//
// Model
// - All three fly until their sprite is above y 10 (then they die), until
//   they hit something that stops them, or until the shot lifetime ends.
// - A brick that lets the shot pass (its pass-through answer for this
//   hitter) is flown through: the shot may hit a brick behind it.
// - Laser: a hit is CBrickBase::OnHit along (0, 1); with "Shots Hit Ball"
//   a touched ball is pushed (CBallAI::OnPushed) and the shot dies.
// - Big-gun missile: a hit destroys the brick with a blast of power 1.1
//   and a delay of 0.01 s for the bricks around it.
// - Ball splitter: a brick is only nudged by an impulse of two values drawn
//   from [-2, 2] pixels per tick (x first) from the game's generator,
//   RandomGeneratorB; it is never damaged. A ball is split or pushed as the
//   gun that fired the shot set it up (HitBall). The splitter shot is made
//   by its gun, never loaded: its settings are copied at launch.
// - Class records (version 0, creatable): "CShotGunLaser" (base
//   "CShotBasic", "Shots Hit Ball"), "CShotBigGunMissile" (base
//   "CShotBasic"), "CShotGunBallSplitter" (base "CShotAI", no saved
//   properties).
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "game/shots/shot_basic.h"

class CShotGunLaser : public CShotBasic {
  DECLARE_CLASS_INFO(CShotGunLaser)
 public:
  // The sprite dies above this y.
  static constexpr float kTopY = 10.0f;

  // Dies above the field, then the rest of the chain.
  void Update(CSprite* sprite, int32_t reserved) override;
  // Unless the brick lets it pass: CBrickBase::OnHit along (0, 1), and the
  // shot dies.
  void HitBrick(CBrickBase* brick) override;
  // With "Shots Hit Ball": the ball is pushed by the shot's sprite and the
  // shot dies. Otherwise nothing.
  void HitBall(CBallAI* ball) override;

  uint8_t m_ShotsHitBall = 0;  // "Shots Hit Ball"
};

class CShotBigGunMissile : public CShotBasic {
  DECLARE_CLASS_INFO(CShotBigGunMissile)
 public:
  static constexpr float kBlastPower = 1.1f;
  static constexpr float kBlastDelaySeconds = 0.01f;

  // Dies above the field (y below 10), then the rest of the chain.
  void Update(CSprite* sprite, int32_t reserved) override;
  // Unless the brick lets it pass: the brick is destroyed with a blast of
  // power 1.1 and delay 0.01 s, and the shot dies.
  void HitBrick(CBrickBase* brick) override;
  // Nothing.
  void HitBall(CBallAI* ball) override;
};

class CShotGunBallSplitter : public CShotAI {
  DECLARE_CLASS_INFO(CShotGunBallSplitter)
 public:
  // The largest nudge a brick gets, per axis, in pixels per tick.
  static constexpr float kMaxBrickImpulse = 2.0f;

  // Dies above the field (y below 10), then the rest of the chain.
  void Update(CSprite* sprite, int32_t reserved) override;
  // Unless the brick lets it pass: the brick gets a random impulse within
  // +-2 pixels per tick on each axis, and the shot dies.
  void HitBrick(CBrickBase* brick) override;
  // A small ball takes the small-ball count and factor; any other ball is
  // made small first when the large-to-small flag is set, and takes the
  // large-ball count and factor. A factor other than 1 speeds the ball up
  // (CBallAI::SpeedUp); a count of 0 or 1 pushes the ball, a larger one
  // splits it (CBallAI::Split with the trail). The shot dies.
  void HitBall(CBallAI* ball) override;

  // ---- Copied from the gun at launch ----
  int32_t m_LargeSplitCount = 3;
  float m_LargeSpeedFactor = 1.0f;
  uint8_t m_LargeBecomesSmall = 1;
  int32_t m_SmallSplitCount = 1;
  float m_SmallSpeedFactor = 1.0f;
  int32_t m_TrailGenerator = 0;  // "Particle Generators" index
  int32_t m_TrailTicks = 0;
};
