// CShotStingerMissile: the homing missile of the stinger launcher. It leaves
// the gun upward, picks a brick to chase, turns toward it at a limited rate,
// accelerates along its heading, trails thrust particles and explodes on the
// first brick it touches.
//
// Model
// - Heading: radians in [0, 2pi); 0 points along +x and angles grow
//   clockwise on the screen (y down). It starts straight up (3pi/2).
// - Life: 300 ticks from construction, counted down by Update; at 0 the
//   missile dies (the shot lifetime of 1800 ticks is the other limit).
// - Targets: a missile chases at most one brick sprite. The bricks keep
//   count of the missiles chasing them in the dynamic integer "Targeted By
//   Count" (TargetedByCountProperty) of their behaviour, and a brick chased
//   by one missile is not picked by another. The target field is
//   registered with the brick behaviour as a pointer to be nulled, so it
//   becomes null when the brick dies; the counter dies with the brick.
//   Deleting the missile releases its target (count - 1, unregistered).
// - Search (FindTarget) over the playfield's brick list: a candidate has a
//   collision polygon whose bounds at the sprite's position overlap the
//   play rectangle, a brick behaviour that counts for completion and may be
//   targeted from the missile's position, is the current target or chased
//   by no missile; its turn is the heading change toward it (FastAtan2);
//   it is taken only in line of sight: the missile's square
//   swept from its position to the candidate's hits no other solid brick
//   (the candidate's own solid bit is cleared for the sweep). The answer is
//   the candidate in sight with the smallest turn, the earliest in the list
//   among equal turns; sight is tested from the smallest turn upward, so a
//   search sweeps a few candidates, not every hidden one. Without a target
//   the search runs every fourth update (a countdown of 3 after each
//   search).
// - Turning uses the exact arc tangent and at most "Turn Speed" / 60
//   radians per tick. Acceleration: "Acceleration" / 60 along the heading
//   with a target, 60 % of that without; the sprite's damping is
//   "Friction". A missile without a target dies when it passes y 0.
// - Image: one frame per direction, frame 0 along +x, turning clockwise;
//   the frame follows the heading.
// - Thrust: a burst of "Thrust Particles" (a catalog index above 0 inside
//   the "Particle Generators" catalog) behind the missile into the effect
//   list every tick.
// - "Turn Speed" is kept in radians per second; the editor shows and takes
//   degrees per second ("Deg per Sec") through a converter.
// - Class record "CShotStingerMissile" (version 0, base "CShotBasic",
//   creatable): "Thrust Particles", "Acceleration", "Friction", "Turn
//   Speed" after the two inherited properties.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/math/vector2.h"
#include "game/shots/shot_basic.h"

class CClassInfo;
class CIntProperty;
class Polygon2D;

class CShotStingerMissile : public CShotBasic {
  DECLARE_CLASS_INFO(CShotStingerMissile)
 public:
  static constexpr uint32_t kLifeTicks = 300;
  // Ticks between two searches while the missile has no target, minus one.
  static constexpr uint32_t kRetargetTicks = 3;
  static constexpr float kUpHeading = 4.712389f;
  // The acceleration factor without a target.
  static constexpr float kSearchingAccelerationFactor = 0.6f;
  // The best turn a search starts from.
  static constexpr float kNoTurn = 9999999.0f;

  CShotStingerMissile() = default;
  // Releases the target (SetTarget (null)).
  ~CShotStingerMissile() override;

  // ---- CShotAI ----
  // CShotBasic::Fire, then damping "Friction", frame 0, heading straight up,
  // no target (a target of an earlier flight is released).
  void Fire(CSprite* sprite) override;
  // Life, search, turn, thrust, acceleration and image (see the model);
  // then the rest of the chain.
  void Update(CSprite* sprite, int32_t reserved) override;
  // Unless the brick lets it pass: CBrickBase::OnHit along the unit vector
  // from the brick's sprite to the missile ((0, 0) when they coincide), and
  // the missile dies. Any brick, not only the target.
  void HitBrick(CBrickBase* brick) override;
  // Nothing.
  void HitBall(CBallAI* ball) override;
  // The shared square (-1, -1)..(1, 1).
  Polygon2D* GetCollisionPolygon(CSprite* sprite) override;
  void CheckDeterminism() override;

  // ---- Targets ----
  // Releases the current target (count - 1, unregistered) and chases the
  // new brick sprite (count + 1, registered); null chases nothing.
  void SetTarget(CSprite* brick);
  // The brick sprite the search picks (see the model), or null. Nothing
  // without a playfield or a fired sprite.
  CSprite* FindTarget();
  CSprite* GetTarget() const { return m_Target; }

  // ---- State ----
  float GetHeading() const { return m_Heading; }
  void SetHeading(float heading) { m_Heading = heading; }
  uint32_t GetLife() const { return m_Life; }
  uint32_t GetRetargetCountdown() const { return m_RetargetCountdown; }

  // ---- Saved ----
  float m_TurnSpeed = 600.0f;     // "Turn Speed", radians per second
  int32_t m_ThrustParticles = 0;  // "Thrust Particles", "Particle Generators" index
  float m_Acceleration = 10.0f;   // "Acceleration", pixels per second per tick
  float m_Friction = 0.8f;        // "Friction", the damping while flying

 private:
  CSprite* m_Target = nullptr;  // not owned; nulled when the brick dies
  float m_Heading = kUpHeading;
  uint32_t m_Life = kLifeTicks;
  uint32_t m_RetargetCountdown = 0;
};

// "Targeted By Count": the dynamic integer (default 0) a brick behaviour
// keeps of the missiles chasing it. Built on the first call under an objects
// context, which owns it; the brick classes' registration enters it on
// CBrickBase's record at start-up (AddTargetedByCountProperty).
CIntProperty* TargetedByCountProperty();
// Enters the property on the class record and every record derived from it;
// a record that has it already is left alone.
void AddTargetedByCountProperty(CClassInfo* brickBase);
// The count of a brick behaviour (0 for null or none kept).
int32_t GetTargetedByCount(CSpriteAI* brick);
