// Smoke generators: light emitters that keep their own puffs (position,
// velocity, animation progress) instead of making sprites.
//
// Model
// - CSmokeGenerator ("CSmokeGenerator", 1.0): emits puffs of one sequence.
//   Saved properties in file order: "Sequence" (item of "Sequences", no
//   default; setting it removes every puff), "Starting Velocity" and
//   "Velocity Variance" (float points, pixels per second and pixels per
//   second per second, default (0, 0)), "SpawnRate" and "SpawnRate
//   Variance" (puffs per second, 0..100, defaults 10 and 0). Setting
//   "SpawnRate" to r > 0 shortens the spawn timer to at most 1 / r.
// - Update (elapsed t, emitter position): the timer drops by t; when the
//   rate is above 0 and the timer below 0 one puff is appended at the
//   position with the starting velocity, and the timer restarts at
//   1 / (rate + a random value in +-variance) when that rate is above 0
//   (otherwise the next update spawns again). At most one puff per update:
//   the timer restarts instead of carrying its overshoot. Every puff then
//   drifts (its velocity disturbed by up to |t x variance| per axis), and
//   its frame position grows by t x the sequence's playback rate; a puff
//   whose frame position reaches the frame count is removed.
// - A generator without a sequence (index 0, or one with no frames) keeps
//   no puffs: its update and draw do nothing.
// - CSmokeGeneratorCollection ("CSmokeGeneratorCollection", 1.0): "Position"
//   (integer point) and "Smoke Generator" (owned CSmokeGenerator objects,
//   member "m_SmokeGenerators"); updates and draws them in array order.
// - CSmokeGeneratorAI ("CSmokeGeneratorAI", 1.0): a background behaviour
//   with an embedded collection ("Smoke Generator") and "Is Active
//   Probability" (0..1, default 1). On attach it becomes active when a
//   draw in 0..1 is below the probability and fewer than kMaxActiveSmoke
//   smoke behaviours are active; an active one steps its collection by
//   1/90 s per tick and draws it after the sprite, and gives its place
//   back when destroyed. The editor preview (DrawOverlay) steps and draws
//   whether active or not.
// - Random draws come from RandomGeneratorA, the effects generator.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math/vector2.h"
#include "game/creatures/sprite_ai_background.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/point_properties.h"

class CFrameInterface;
class CSequence;

// ---------------------------------------------------------------------------
// CSmokeGenerator

class CSmokeGenerator : public CObject {
  DECLARE_CLASS_INFO(CSmokeGenerator)
 public:
  struct Puff {
    float x, y;
    float velocityX, velocityY;
    float framePosition;
  };

  CSmokeGenerator();

  // ---- Operations ----
  // One step of `elapsed` seconds with the emitter at the position.
  virtual void Update(float elapsed, SIntPoint position);
  // Each puff's frame at the floor of its frame position, at its position
  // rounded to nearest, with the sequence's blit type.
  virtual void Draw(CFrameInterface& target);

  // ---- Setters of the saved properties ----
  // Removes every puff.
  void SetSequence(int32_t index);
  // A rate above 0 shortens the spawn timer to at most 1 / rate.
  void SetSpawnRate(float rate);

  // The catalog's sequence; null for index 0 or an index outside it.
  CSequence* GetSequence() const;
  const std::vector<Puff>& GetPuffs() const { return m_Puffs; }
  float GetSpawnTimer() const { return m_SpawnTimer; }

  std::vector<Puff> m_Puffs;
  int32_t m_Sequence = 0;                // "Sequence"
  SFloatPoint m_StartingVelocity{0, 0};  // "Starting Velocity", pixels per second
  SFloatPoint m_VelocityVariance{0, 0};  // "Velocity Variance", pixels per second per second
  float m_SpawnRate = 10.0f;             // "SpawnRate", per second
  float m_SpawnRateVariance = 0.0f;      // "SpawnRate Variance", per second
  float m_SpawnTimer = 0.0f;             // seconds until the next puff
};

// ---------------------------------------------------------------------------
// CSmokeGeneratorCollection

class CSmokeGeneratorCollection : public CObject {
  DECLARE_CLASS_INFO(CSmokeGeneratorCollection)
 public:
  // ---- Operations ----
  // Each generator's Update (elapsed, the position), in array order.
  virtual void Update(float elapsed);
  // Each generator's Draw.
  virtual void Draw(CFrameInterface& target);

  SIntPoint m_Position{0, 0};                                       // "Position"
  CPropertyArray<COwnedObject<CSmokeGenerator>> m_SmokeGenerators;  // "Smoke Generator"
};

// ---------------------------------------------------------------------------
// CSmokeGeneratorAI

class CSmokeGeneratorAI : public CSpriteAIBackground {
  DECLARE_CLASS_INFO(CSmokeGeneratorAI)
 public:
  // At most this many smoke behaviours are active at a time.
  static constexpr int32_t kMaxActiveSmoke = 4;
  // The step one tick gives the collection.
  static constexpr float kTickSeconds = 0.011111111f;

  CSmokeGeneratorAI() = default;
  // An active behaviour gives its place back.
  ~CSmokeGeneratorAI() override;

  void OnAttach(CSprite* sprite) override;
  void Update(CSprite* sprite, int32_t reserved) override;
  void DrawAfter(CSprite* sprite, CFrameInterface& target) override;
  void DrawOverlay(CSprite* sprite, CFrameInterface& target) override;

  bool IsActive() const { return m_Active != 0; }

  CSmokeGeneratorCollection m_Collection;  // "Smoke Generator"
  uint8_t m_Active = 0;
  float m_IsActiveProbability = 1.0f;  // "Is Active Probability"
};

// The number of active smoke behaviours (0..kMaxActiveSmoke).
int32_t GetActiveSmokeCount();
