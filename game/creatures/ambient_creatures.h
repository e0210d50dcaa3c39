// The simple ambient creatures of a background: fish that cross the
// screen, plankton and debris that drift, details that play an animation
// now and then. Each moves its own layered sprite.
//
// Model
// - Every OnAttach first sets the sprite's damping to 1, so velocities stay
//   constant; speeds saved in pixels per second become pixels per tick
//   (/ 60).
// - CFishAI ("CFishAI", 1.0): "Left Sequence", "Right Sequence", "Minimum
//   Speed" (30), "Maximum Speed" (50), "Min Distance From Bottom" (100).
//   A fish swims left or right at a height in [40, 600 - Min Distance From
//   Bottom); once it is beyond x 726 or -100 it respawns 30 to 160 pixels
//   outside the edge it swims in from, with a new direction, height and
//   speed (RandomGeneratorA). The first placement is anywhere in
//   [-100, 726).
// - CPlanktonAI ("CPlanktonAI", 1.0): "Sequence", "Min Speed" (0), "Max
//   Speed" (5). Drifts right and down at a constant velocity and wraps
//   around the 626 x 480 field (RandomGeneratorB).
// - CRandomDebrisAI ("CRandomDebrisAI", 1.0): "Sequence", "Path To Confine
//   To" (a reference to a brick by name), "Min Speed" (0), "Max Speed" (5),
//   "Min Angle" (0), "Max Angle" (2 pi). Starts inside the collision
//   polygon of the brick the path names (the playfield's referenced-brick
//   look-up; the polygon placed at the brick's starting centre), or
//   anywhere in 626 x 480 when no such brick or polygon exists;
//   past an edge (x 726 or -100, y 580 or -100) it re-enters at the
//   opposite one with a new velocity (RandomGeneratorB).
// - CAnimateAtInterval ("CAnimateAtInterval", 1.0): "Sequence", "Position",
//   "Time Between Animations" (5 s), "Time Variation" (0 s) and the running
//   "Time Until Next Animation" (not saved). The first frame stays shown
//   while the countdown runs; then the animation plays once, one step per
//   tick, and the countdown restarts at Time Between Animations +- Time
//   Variation (RandomGeneratorA).
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "bricks/scripts/script_reference.h"
#include "foundation/math/vector2.h"
#include "game/creatures/sprite_ai_background.h"
#include "objects/properties/point_properties.h"

class CLayeredSprite;
class CRandom;
class CSequence;
class Polygon2D;

// ---------------------------------------------------------------------------
// CFishAI

class CFishAI : public CSpriteAIBackground {
  DECLARE_CLASS_INFO(CFishAI)
 public:
  // Resolves both sequences, adds a layer with the right sequence at a
  // random position, then the first Respawn.
  void OnAttach(CSprite* sprite) override;
  // The layer loops; past x 726 or -100 the fish respawns.
  void Update(CSprite* sprite, int32_t reserved) override;
  // Direction, height, start x and speed anew (see the header comment).
  virtual void Respawn(CSprite* sprite, bool firstTime);

  int32_t m_LeftSequence = 0;              // "Left Sequence"
  int32_t m_RightSequence = 0;             // "Right Sequence"
  float m_MinimumSpeed = 30.0f;            // "Minimum Speed", pixels per second
  float m_MaximumSpeed = 50.0f;            // "Maximum Speed"
  float m_MinDistanceFromBottom = 100.0f;  // "Min Distance From Bottom"

 private:
  CSequence* m_Left = nullptr;  // resolved on attach, not owned
  CSequence* m_Right = nullptr;
};

// ---------------------------------------------------------------------------
// CPlanktonAI

class CPlanktonAI : public CSpriteAIBackground {
  DECLARE_CLASS_INFO(CPlanktonAI)
 public:
  void OnAttach(CSprite* sprite) override;
  void Update(CSprite* sprite, int32_t reserved) override;

  int32_t m_Sequence = 0;   // "Sequence"
  float m_MinSpeed = 0.0f;  // "Min Speed", pixels per second
  float m_MaxSpeed = 5.0f;  // "Max Speed"
};

// ---------------------------------------------------------------------------
// CRandomDebrisAI

class CRandomDebrisAI : public CSpriteAIBackground {
  DECLARE_CLASS_INFO(CRandomDebrisAI)
 public:
  void OnAttach(CSprite* sprite) override;
  void Update(CSprite* sprite, int32_t reserved) override;

  // A new velocity: speed in [Min, Max] / 60, direction in [Min Angle, Max
  // Angle].
  void NewVelocity(CSprite* sprite);

  int32_t m_Sequence = 0;                      // "Sequence"
  CScriptReferenceToTarget m_PathToConfineTo;  // "Path To Confine To"
  float m_MinSpeed = 0.0f;                     // "Min Speed"
  float m_MaxSpeed = 5.0f;                     // "Max Speed"
  float m_MinAngle = 0.0f;        // "Min Angle", radians
  float m_MaxAngle = 6.2831855f;  // "Max Angle"
};

// A point inside the polygon placed at the centre: up to 100 tries of y
// then x as random integers in its bounding box (bounds included), the
// first inside wins; after 100 misses one more draw is taken as it is.
Vector2F PickPointInPolygon(const Polygon2D& polygon, Vector2F centre, CRandom& random);

// ---------------------------------------------------------------------------
// CAnimateAtInterval

class CAnimateAtInterval : public CSpriteAIBackground {
  DECLARE_CLASS_INFO(CAnimateAtInterval)
 public:
  void OnAttach(CSprite* sprite) override;
  void Update(CSprite* sprite, int32_t reserved) override;

  int32_t m_Sequence = 0;                 // "Sequence"
  SIntPoint m_Position{0, 0};             // "Position"
  float m_TimeBetweenAnimations = 5.0f;   // "Time Between Animations", seconds
  float m_TimeVariation = 0.0f;           // "Time Variation", seconds
  float m_TimeUntilNextAnimation = 0.0f;  // "Time Until Next Animation", not saved
};
