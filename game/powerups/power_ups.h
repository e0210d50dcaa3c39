// The power-ups whose effect is a rule on the balls, the ship or the lives:
// slow, fast, split, extra ball, shrink, expand, catcher, normal ship,
// normal ball, small ball and the big gun's marker; and the registration
// of every power-up class.
//
// Model
// - Each is a CPowerUpBase (power_up_base.h): its effect starts with the
//   common part (name, call, score, "Activation Sound", floating name),
//   which a silent application leaves out, and then changes:
//     every ball: each sprite of the playfield's ball list with a CBallAI
//       (free balls are not affected);
//     the ship: the CShipAI at the head of the target sprite's chain;
//       without one the ship's part does nothing.
// - "Unless won": the part after the common part is skipped while the
//   playfield's round is won (normal ship, normal ball, small ball).
// - Class records: every class here has version 0, base CPowerUpBase, and
//   is creatable. Own saved properties: "New Speed" of the slow (0.74,
//   0.1..1.0, "%") and fast (1.35, 1.0..3.0, "%") power-ups, "New Ball
//   Count" of the split (3, 2..9999, "Balls").
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "game/powerups/power_up_base.h"

class CShipAI;

// The ship behaviour of the context's target; null without one.
CShipAI* GetTargetShip(const PowerUpApplyContext& context);

// Slows every ball (only balls below base speed 25 change) and restarts
// the scoreboard's speed animation; also in a won round.
class CPowerUpSlow : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpSlow)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;
  float m_NewSpeed = 0.74f;  // "New Speed": factor
};

// As the slow power-up with its own factor.
class CPowerUpFast : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpFast)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;
  float m_NewSpeed = 1.35f;  // "New Speed": factor
};

// With a ball in play: the common part, "Multiply 8.wav" and the first
// ball splits into "New Ball Count" balls (no trail). With none: only the
// common part, with "Score.wav" for its sound.
class CPowerUpSplitBall : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpSplitBall)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;
  int32_t m_NewBallCount = 3;  // "New Ball Count"
};

// One life more (and the scoreboard's extra-life animation).
class CPowerUpExtraBall : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpExtraBall)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;
};

// The ship's size step - 1, not below 0.
class CPowerUpShrinkPaddle : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpShrinkPaddle)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;
};

// The ship's size step + 1, not above 4.
class CPowerUpExpandPaddle : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpExpandPaddle)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;
};

// The ship catches balls from then on.
class CPowerUpBallCatcher : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpBallCatcher)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;
};

// Unless won: the ship launches the ball it holds, then loses its catch,
// its size change and its accessory; its bomb charger stays.
class CPowerUpNormalShip : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpNormalShip)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;
};

// Unless won: every ball back to normal size without plug-ins.
class CPowerUpNormalBall : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpNormalBall)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;
};

// Unless won: every ball made small.
class CPowerUpSmallBall : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpSmallBall)
 public:
  void ApplyEffect(const PowerUpApplyContext& context) override;
};

// Only the common part: the big gun itself reaches the ship through an
// accessory power-up (CPowerUpAddAccessoryToShip).
class CPowerUpBigGun : public CPowerUpBase {
  DECLARE_CLASS_INFO(CPowerUpBigGun)
};

// Registers CPowerUpBase, every power-up class, the floating text's
// options and behaviour. Safe to call more than once.
void RegisterPowerUpClasses();
