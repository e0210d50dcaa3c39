// A school of small fish: CFlockingSimulation moves a flock of boids around
// a home point, CFlockingSimulationAI carries one on a background sprite.
//
// Model
// - CFlockingSimulation ("CFlockingSimulation", 1.0). Saved properties in
//   file order: "Sequence" (one frame per heading; none draws line
//   figures), "Num Boids" (default 20, held to 0..kMaxBoids), "Center
//   Position" (default (400, 300)), "Max Dist From Center" (0..1000,
//   default 300), "Min Distance From Bottom" (default 100), "Velocity"
//   (pixels per second, 0..1000, default 125), "Boid Perception Distance"
//   (0..100, default 20), "Too Close Ratio" (shown in percent, 0..0.8,
//   default 0.5) and "Turning Rate" (radians per second shown in degrees,
//   0..10 pi, default 2 pi).
// - Rebuild (at construction and from the setters of "Num Boids" and
//   "Velocity"): each boid draws, from GetRandom in this order, an angle
//   and a distance from the centre, a heading and a speed factor in
//   [0.85, 1.25).
// - Update (seconds): each boid in array order (later ones see the new
//   state of earlier ones) looks at its neighbours (other boids at a
//   different position within 50 pixels and 105 degrees of its heading);
//   without any it picks a random desired heading; with some it heads for
//   their centre, or away from the closest one that is too close, plus
//   their mean heading. A boid beyond Max Dist From Center heads home, one
//   below the bottom line heads straight up. It turns by at most Turning
//   Rate x seconds and moves at its speed.
// - The bottom line is the screen height (read once, on the first update,
//   unless SetScreenHeight gave it) minus Min Distance From Bottom, or the
//   whole height when that is 0 or less or more than the height.
// - CFlockingSimulationAI ("CFlockingSimulationAI", 1.0): "Flacking
//   Simulation Generator" (embedded, the name spelled so) and "Is Active
//   Probability" (0..1, default 1). Activation, ticks and drawing as for
//   the seaweed (sea_weed.h): active when a draw in [0, 1) from
//   RandomGeneratorA is below the probability; the editor preview runs
//   whether active or not.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>
#include <vector>

#include "game/creatures/sprite_ai_background.h"
#include "objects/classes/object.h"
#include "objects/properties/point_properties.h"

class CFrameInterface;

// ---------------------------------------------------------------------------
// CFlockingSimulation

class CFlockingSimulation : public CObject {
  DECLARE_CLASS_INFO(CFlockingSimulation)
 public:
  static constexpr int32_t kMaxBoids = 1000;
  // Neighbours lie within 50 pixels and this far either side of the
  // heading (105 degrees).
  static constexpr float kNeighbourDistanceSquared = 2500.0f;
  static constexpr float kFieldOfView = 1.8325958f;

  struct Boid {
    float x, y;
    float heading;         // radians, 0..2 pi
    float speed;           // pixels per second
    float desiredHeading;  // radians
  };

  CFlockingSimulation();

  // ---- Operations ----
  virtual void Update(float seconds);
  virtual void Draw(CFrameInterface& target);

  // Discards the boids and places Num Boids new ones.
  void Rebuild();

  // ---- Rebuilding setters ----
  void SetNumBoids(int32_t count);
  void SetVelocity(float velocity);

  // The height the bottom line is measured from; without a call the screen
  // frame's height is read on the first update.
  void SetScreenHeight(int32_t height) { m_ScreenHeight = height; }

  std::vector<Boid>& GetBoids() { return m_Boids; }

  int32_t m_Sequence = 0;                  // "Sequence"
  int32_t m_NumBoids = 20;                 // "Num Boids"
  SIntPoint m_CenterPosition{400, 300};    // "Center Position"
  float m_MaxDistFromCenter = 300.0f;      // "Max Dist From Center"
  int32_t m_MinDistanceFromBottom = 100;   // "Min Distance From Bottom"
  float m_Velocity = 125.0f;               // "Velocity"
  float m_BoidPerceptionDistance = 20.0f;  // "Boid Perception Distance"
  float m_TooCloseRatio = 0.5f;            // "Too Close Ratio"
  float m_TurningRate = 6.2831855f;        // "Turning Rate"

 private:
  void StepBoid(size_t index, float seconds, float bottomLine);

  std::vector<Boid> m_Boids;
  int32_t m_ScreenHeight = -1;  // -1: not read yet
};

// ---------------------------------------------------------------------------
// CFlockingSimulationAI

class CFlockingSimulationAI : public CSpriteAIBackground {
  DECLARE_CLASS_INFO(CFlockingSimulationAI)
 public:
  static constexpr float kTickSeconds = 0.011111111f;

  void OnAttach(CSprite* sprite) override;
  void Update(CSprite* sprite, int32_t reserved) override;
  void DrawAfter(CSprite* sprite, CFrameInterface& target) override;
  void DrawOverlay(CSprite* sprite, CFrameInterface& target) override;

  bool IsActive() const { return m_Active != 0; }

  CFlockingSimulation m_Flock;         // "Flacking Simulation Generator"
  float m_IsActiveProbability = 1.0f;  // "Is Active Probability"
  uint8_t m_Active = 0;
};
