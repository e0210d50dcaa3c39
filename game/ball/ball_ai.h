// CBallAI: the behaviour of every ball sprite. It keeps the ball at its
// speed, bounces it off the left, top and right walls, reports a ball that
// falls below the field, answers the playfield's ball-against-brick and
// ball-against-ship callbacks, speeds the ball up a little at every bounce,
// turns it away from near-horizontal paths and owns the ball's plug-ins.
//
// Model
// - The ball sprite is a CLayeredSprite whose layer 0 shows "Ball" or
//   "Small Ball" (or what a plug-in puts there). Velocities are pixels per
//   tick, y grows downward.
// - Speed: the base speed starts from the difficulty table (kBaseSpeeds),
//   follows the ball's real speed every tick (so collisions decide it) and
//   grows by the difficulty's increment at every bounce. A speed ramp
//   (SetSpeedMultiplier) scales it for a while and fades back linearly.
// - Walls: top 13 / 21, left 14 / 22, right 623 / 615 beside the
//   scoreboard or 797 / 789 on the whole screen (small / normal ball),
//   compared strictly; the bottom has none. A ball below y 620 is flagged
//   dead and its plug-ins get "BallOutOfPlay" once.
// - Stall: a path within 10 degrees of horizontal is turned 8 degrees (2
//   below y 466) towards the side its vertical part points to at every
//   bounce once it has been near horizontal for more than 2 s (8 s) of the
//   ball's own game time: the ball counts its updates, so the rule is the
//   same in a replay and never reads a clock.
// - The ball list never holds more than kMaxBalls balls: a split and the
//   claim of a free ball make only as many balls as fit.
// - Free balls (the free flag) bounce silently, never speed up and harm
//   nothing; touching the ship turns one into a new normal ball.
// - Randomness comes from the game's generator, RandomGeneratorB. Without a
//   playfield instance the ball still moves and bounces (beside the
//   scoreboard, difficulty from the game shell) but spawns no sparks and
//   creates no balls.
// - Plug-in list: adding one of a class the ball already carries refreshes
//   the old one and deletes the new one; plug-ins that are not compatible
//   with the new one are deleted; deleting the behaviour deletes every
//   plug-in, last first.
// - The class record "CBallAI" (version 1.0, base "CHitterOfBricks",
//   abstract, no saved properties) is registered with the gameplay classes.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/math/vector2.h"
#include "foundation/memory/arrays.h"
#include "game/sprites/behaviours/hitter_of_bricks.h"
#include "graphics/frame/rect.h"

class CBallPlugIn;
class CClassInfo;
class CLayeredSprite;
class CMessage;
class CParticleGeneratorInfo;
class CPlayfield;
class CSpriteList;

// The vector turned by the angle (radians): (x cos a - y sin a,
// x sin a + y cos a); with y down a positive angle turns clockwise on the
// screen.
Vector2F RotateVector(Vector2F vector, float angle);

class CBallAI : public CHitterOfBricks {
  DECLARE_CLASS_INFO(CBallAI)
 public:
  // ---- Limits and tables ----
  static constexpr uint32_t kMaxBalls = 100;
  // Base speed at Init and speed added per bounce, by difficulty 0..3
  // (a higher difficulty reads as 3).
  static constexpr float kBaseSpeeds[4] = {3.3333333f, 5.4166665f, 6.8333335f, 8.666667f};
  static constexpr float kBounceIncrements[4] = {0.01f, 0.0125f, 0.014166667f, 0.015f};
  // Below this y the ball is out of play.
  static constexpr float kOutOfPlayY = 620.0f;
  // The ship-hit angle per pixel off the ship's centre (radians).
  static constexpr float kShipHitAnglePerPixel = 0.012667713f;

  // Empty plug-in list, not small, trail off.
  CBallAI() = default;
  // Deletes every plug-in, last first.
  ~CBallAI() override;

  // ---- Set-up ----
  // Attaches itself to the sprite and resets every field: base speed from
  // the difficulty, not small, frozen, bounced or free, no stall, rates
  // 0.01 and 0.005, no ramp, sprite damping 1.0, layer 0 (added when
  // missing) showing "Ball". Then a clone of each plug-in of the list (may
  // be null) is added, the ball made small when asked, and the appearance
  // applied.
  void Init(CLayeredSprite* sprite, const CPointerArray* plugInsToCopy, bool makeSmall);
  // Layer 0 back to position 0 showing "Small Ball" or "Ball", then every
  // plug-in's ApplyAppearance.
  void ApplyAppearance();

  // ---- Ticks ----
  // Plug-ins, speed regulation, the won-round slow-down, spin, animation,
  // walls, out of play, trail (see the model).
  void Update(CSprite* sprite, int32_t reserved) override;
  // Unless free: the base speed follows the real speed, or a running ramp
  // sets it.
  void RegulateSpeed();
  // After every bounce; turn is false only for the ship: sometimes a small
  // random turn, the stall rule, and (unless free) the speed increment.
  void OnBounce(bool turn);

  // ---- Collisions ----
  // The playfield's ball-against-brick callback: the plug-in that rules
  // the hit deals it, else the brick's own OnHit (ball_plug_in.h); plug-ins
  // hear of a brick destroyed or left with acid, a surviving brick sparks.
  // Whether the hit took effect (always true for a free ball).
  bool OnHitBrick(CSprite* ballSprite, CSprite* brickSprite, bool passesThrough, Vector2F contactNormal);
  // The playfield's ball-against-ship callback: claims a free ball, else
  // turns a ball moving down by where it met the ship.
  void OnHitShip(CSprite* ballSprite, CSprite* shipSprite);
  // The ball is struck by a moving object: 0.6 of its velocity added, the
  // speed kept, sparks on the side facing it.
  void OnPushed(CSprite* other);
  // The ship releases the held ball. The launch angle.
  float LaunchFromShip(CSprite* shipSprite);
  // (ball x - ship centre x) x kShipHitAnglePerPixel; the centre is the
  // ship's x plus its paddle layer's (layer 1) x offset.
  float GetShipHitAngle(CSprite* shipSprite) const;
  // Spin while the ship holds the ball.
  void SetHeldSpin();

  // ---- Speed and trail ----
  // A ramp of the ticks starting at the multiplier; the velocity is at once
  // multiplier x base speed (a zero velocity stays zero).
  void SetSpeedMultiplier(float multiplier, int32_t ticks);
  // A trail of the particle generator (catalog index) for the ticks.
  void SetTrailParticles(int32_t generatorIndex, int32_t ticks);
  // While the base speed is below 25: velocity and base speed x factor,
  // the new speed reported to the playfield's statistics.
  void SpeedUp(float factor);
  // count - 1 new balls spread evenly around this one's direction, each
  // with clones of the plug-ins, the size and the trail (a trail index
  // below 0 gives none); this ball gets the trail too. Nothing at or above
  // kMaxBalls balls or in a won round; new balls stop at kMaxBalls.
  void Split(int32_t count, int32_t trailGenerator, int32_t trailTicks);

  // ---- Size ----
  void MakeSmall();
  // Normal size, every plug-in deleted (last first).
  void MakeNormal();

  // ---- Plug-ins ----
  // Takes the plug-in (owned from then on; null is ignored); see the model.
  void AddPlugIn(CBallPlugIn* plugIn);
  // The first plug-in of the class or a subclass; null when none.
  CBallPlugIn* FindPlugIn(const CClassInfo* classInfo) const;
  // Deletes the plug-in and closes the gap; one the ball does not hold is
  // ignored.
  void RemovePlugIn(CBallPlugIn* plugIn);
  bool HasPlugInsOrIsSmall() const { return m_PlugIns.GetCount() > 0 || m_Small; }
  uint32_t GetPlugInCount() const { return m_PlugIns.GetCount(); }
  CBallPlugIn* GetPlugIn(uint32_t index) const;
  // Every plug-in's OnMessage in list order.
  void SendMessageToPlugIns(CMessage& message);

  // ---- Geometry ----
  // (11 + r, 10 + r, 626 - r, 620), r = 3 small, 11 otherwise.
  Rect GetPlayRect() const;
  float GetOverlapRadius() const { return m_Small ? 3.0f : 8.0f; }

  // ---- CHitterOfBricks and the chain ----
  // 1.0 unless small; small: 1.0 when a plug-in keeps full damage, else 0.5.
  float GetDamage() override;
  CSprite* GetSprite() override { return m_Sprite; }
  // A plug-in that lets the ball pass, else the brick's answer, else the
  // rest of the chain.
  bool CanPassThrough(CSprite* sprite, CSprite* other, const CollisionMotion& motion) override;
  // Every plug-in's DrawOverlay.
  void DrawAfter(CSprite* sprite, CFrameInterface& target) override;
  // A shared closed circle: 8 points at radius 3 (small), 12 at radius 9.
  Polygon2D* GetCollisionPolygon(CSprite* sprite) override;
  void CheckDeterminism() override;

  // ---- State ----
  CSprite* m_Sprite = nullptr;  // the owning sprite
  float m_SpinPhaseA = 0.0f;
  float m_SpinPhaseB = 0.0f;
  float m_SpinRateA = 0.01f;
  float m_SpinRateB = 0.005f;
  float m_BaseSpeed = 0.0f;  // pixels per tick
  uint8_t m_Small = 0;
  uint8_t m_Frozen = 0;      // set by the playfield in a won round
  uint8_t m_HasBounced = 0;  // cleared by the ship's launch
  uint8_t m_Free = 0;
  // The ball's own update count when its path was first seen near
  // horizontal; 0 when not.
  uint32_t m_StallStart = 0;
  int32_t m_RampTicksLeft = 0;
  int32_t m_RampLength = 0;
  float m_RampMultiplier = 1.0f;
  int32_t m_TrailTicks = 0;
  int32_t m_TrailGenerator = 0;  // particle generator catalog index

 private:
  // Wall bounce common part: the previous position adjusted by the caller
  // is taken back, sound and sparks, OnBounce.
  void BounceOffWall(float sparkAngle);
  // Sparks of the named generator at the ball's surface.
  void SparkAtSurface(const char* generatorName, float angle);
  // The ball list of the playfield has room for one more ball.
  static bool BallListHasRoom(CPlayfield& playfield);

  CPointerArray m_PlugIns;  // CBallPlugIn*, owned
  uint32_t m_Clock = 1;     // updates since Init, counted from 1
};
