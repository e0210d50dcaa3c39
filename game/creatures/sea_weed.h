// Seaweed: a chain anchored at its root, pushed up by buoyancy and sideways
// by a tide and a random current (CSeaWeed over CChainSystem), and the
// background behaviour that carries one (CSeaWeedAI).
//
// Model
// - CSeaWeed ("CSeaWeed", 1.0). Saved properties in file order: "Sequence"
//   (one frame per link angle), "Sequence Starting Angle" and "Sequence
//   Ending Angle" (radians shown in degrees, defaults 0 and 2 pi: the angle
//   the first frame shows and the one reached after the last), "Position"
//   (the root), "Buoyancy" (-10..10, default 0.2), "Tide Frequency"
//   (seconds, default 10), "Tide Strength" (default 0.02), "Random Current
//   Strength" (default 0.04), "Length" (pixels per link, 1..100, default
//   10) and "Num Pieces" (points, root included, default 6, held to
//   0..kMaxPieces so that one value cannot ask for millions of points).
// - Setting "Position", "Buoyancy", "Length" or "Num Pieces" rebuilds the
//   chain (Build). A new weed is built with buoyancy 0, one piece, root
//   (0, 0) and length 20 until its properties are set.
// - Build: forces inertia, buoyancy (lift -buoyancy, from point 1), damping
//   0.001 and a current (from point 1); point 0 is the fixed root; point i
//   hangs i links above the root when buoyancy > 0, else below; tolerance
//   0.001, at most 100 correction rounds per step.
// - Update (seconds): the current's push is (a random value in +-Random
//   Current Strength from RandomGeneratorA + Tide Strength x
//   cos(game time x 2 pi / Tide Frequency), 0) (frequency 0 or less: a
//   constant cos 0), then the chain steps.
// - Draw: each link picks the frame trunc(n x (angle - start) / (end -
//   start)) (n subtracted at n, then held to 0..n - 1; an empty angle range
//   shows frame 0) and draws it at (x of the link's lower point, root y -
//   length x link index). With editor marks and a range narrower than the
//   full circle, two 30-pixel lines from the root show the range.
// - CSeaWeedAI ("CSeaWeedAI", 1.0): "Sea Weed" (embedded) and "Is Active
//   Probability" (0..1, default 1). On attach the sprite's damping becomes
//   1 and the behaviour is active when a draw in [0, 1) from
//   RandomGeneratorA is below the probability. Active: 1/90 s per tick and
//   drawn after the sprite. The editor preview steps and draws with marks
//   whether active or not.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "game/creatures/chain_system.h"
#include "game/creatures/sprite_ai_background.h"
#include "objects/classes/object.h"
#include "objects/properties/point_properties.h"

class CFrameInterface;
class CSequence;

// ---------------------------------------------------------------------------
// CSeaWeed

class CSeaWeed : public CObject {
  DECLARE_CLASS_INFO(CSeaWeed)
 public:
  static constexpr int32_t kMaxPieces = 1000;

  CSeaWeed();

  // ---- Operations ----
  virtual void Update(float seconds);
  virtual void Draw(CFrameInterface& target, bool editorMarks);

  // Stores the four values and builds the chain anew.
  void Build(float buoyancy, int32_t pieces, SIntPoint root, float length);

  // ---- Rebuilding setters ----
  void SetPosition(const SIntPoint* position);
  void SetBuoyancy(float buoyancy);
  void SetLength(float length);
  void SetNumPieces(int32_t pieces);

  // The frame index a link at the angle (radians, any turn) shows in a
  // sequence of `frames` frames; 0 without frames or for an empty range.
  int32_t FrameForAngle(float angle, int32_t frames) const;

  CChainSystem& GetChain() { return m_Chain; }
  CChainCurrent* GetCurrent() const { return m_Current; }

  int32_t m_Sequence = 0;                 // "Sequence"
  float m_StartingAngle = 0.0f;           // "Sequence Starting Angle"
  float m_EndingAngle = 6.2831855f;       // "Sequence Ending Angle"
  SIntPoint m_Position{0, 0};             // "Position"
  float m_Buoyancy = 0.2f;                // "Buoyancy"
  float m_TideFrequency = 10.0f;          // "Tide Frequency", seconds
  float m_TideStrength = 0.02f;           // "Tide Strength"
  float m_RandomCurrentStrength = 0.04f;  // "Random Current Strength"
  float m_Length = 10.0f;                 // "Length"
  int32_t m_NumPieces = 6;                // "Num Pieces"

 private:
  CChainSystem m_Chain;
  CChainCurrent* m_Current = nullptr;  // owned by the chain
};

// ---------------------------------------------------------------------------
// CSeaWeedAI

class CSeaWeedAI : public CSpriteAIBackground {
  DECLARE_CLASS_INFO(CSeaWeedAI)
 public:
  static constexpr float kTickSeconds = 0.011111111f;

  void OnAttach(CSprite* sprite) override;
  void Update(CSprite* sprite, int32_t reserved) override;
  void DrawAfter(CSprite* sprite, CFrameInterface& target) override;
  void DrawOverlay(CSprite* sprite, CFrameInterface& target) override;

  bool IsActive() const { return m_Active != 0; }

  CSeaWeed m_SeaWeed;                  // "Sea Weed"
  float m_IsActiveProbability = 1.0f;  // "Is Active Probability"
  uint8_t m_Active = 0;
};
