// CBrickExploder and CBrickConcussion with their style sheets: bricks that
// act on the bricks around them when they go. An exploder destroys every
// brick of an ellipse after a short delay, so exploders set each other off
// in chains; a concussion wave shoves the bricks of an ellipse outwards,
// hardest near its centre.
//
// Model
// - Area test: a brick whose centre p lies within the ellipse of radii
//   (rx, ry) around the centre c: (p.x - c.x)^2 + ((rx / ry)(p.y - c.y))^2
//   <= rx^2. A Y radius of 0 holds no brick.
// - Exploder style sheet: "Explosion X Radius" 60, "Explosion Y Radius" 36,
//   "Explosion Delay" 0.1 s (0..500). Destroyed, the exploder gives every
//   brick of its ellipse a delayed destruction of the delay (at least 0.01
//   s, so a chain advances by at least a tick per step; 1..99 ticks) and
//   makes that blast itself. A hard push into it (a factory's new brick, a
//   nudge) destroys it. Acid cannot dissolve it.
// - Concussion style sheet: "Concussion X Radius" 100, "Concussion Y
//   Radius" 100, "Force at Wave Center" 33.3, "Force at Wave Edge" 0 and
//   the editor-only "Concussion Delay" 0.0025 (hidden). The brick adds
//   "Force Multiplier" (1, 0..10). Destroyed, it gives every other live
//   brick of its ellipse at once an impulse away from its centre, blended
//   linearly from the centre force to the edge force by distance; a brick
//   on the centre gets none (no direction).
// - Both count for completion. The exploder style sheet takes brick infos
//   of type 6 ("Exploding"), the concussion style sheet type 13 ("Push
//   Away").
// - Editor: when selected and drawn opaque, an octagon of the area that
//   grows over the delay and stays for 60 frames (red for the exploder,
//   blue for the concussion).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_basic_destructible.h"

// ---------------------------------------------------------------------------
// Area helpers

// Whether the point lies in the ellipse of the radii around the centre
// (false for every point when ry is 0).
bool IsInBrickArea(Vector2F center, Vector2F point, float radiusX, float radiusY);
// The octagon of an area drawn by the editor: vertices at (+-a, 0), (0,
// +-b) and (+-0.707a, +-0.707b) around the centre.
void DrawAreaOctagon(CFrameInterface& target, Vector2F center, float a, float b, const Color& color);
// The growth factor of an editor area: with n = the delay in ticks (0
// giving 1, above 99 giving 99) and k = the frame counter modulo (n + 60),
// k / n while k <= n, else 1.
float AreaGrowthFactor(uint32_t frameCounter, float delayTicks);

// ---------------------------------------------------------------------------
// Exploder

class CBrickStyleSheetExploder : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetExploder)
 public:
  // The destructible conversion; true for brick type 6.
  bool InitFromBrickInfo(const CBrickInfo& info) override;
  CClassInfo* GetBrickClass() const override;

  float m_ExplosionRadiusX = 60.0f;  // "Explosion X Radius"
  float m_ExplosionRadiusY = 36.0f;  // "Explosion Y Radius"
  float m_ExplosionDelay = 0.1f;     // "Explosion Delay", seconds
};

class CBrickExploder : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickExploder)
 public:
  CString GetTypeDisplayName() override;  // "Exploder"
  bool CountsForCompletion() override { return true; }
  CClassInfo* GetStyleSheetClass() override;
  // Sets the refusal: acid cannot dissolve an exploder.
  void OnAcidTouch(AcidTouchRecord& record) override { record.refused = true; }
  // The base overlay, then the growing red octagon when selected.
  void DrawInEditor(BrickEditorDrawContext& context) override;
  // A hard push destroys the exploder.
  void OnPushed(CBrickBase* mover, Vector2F motion, bool hard) override;
  // The destructible destroyed behaviour, then the delayed blast; 1.
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;

 private:
  CBrickStyleSheetExploder* GetExploderStyleSheet() const;
};

// ---------------------------------------------------------------------------
// Concussion Wave Brick

class CBrickStyleSheetConcussion : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetConcussion)
 public:
  // The destructible conversion; true for brick type 13.
  bool InitFromBrickInfo(const CBrickInfo& info) override;
  CClassInfo* GetBrickClass() const override;

  float m_ConcussionRadiusX = 100.0f;  // "Concussion X Radius"
  float m_ConcussionRadiusY = 100.0f;  // "Concussion Y Radius"
  float m_ForceAtCenter = 33.3f;       // "Force at Wave Center"
  float m_ForceAtEdge = 0.0f;          // "Force at Wave Edge"
  float m_ConcussionDelay = 0.0025f;   // "Concussion Delay", seconds per pixel (editor only)
};

class CBrickConcussion : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickConcussion)
 public:
  CString GetTypeDisplayName() override;  // "Concussion Wave Brick"
  bool CountsForCompletion() override { return true; }
  CClassInfo* GetStyleSheetClass() override;
  // The base overlay, then the growing blue octagon when selected.
  void DrawInEditor(BrickEditorDrawContext& context) override;
  // The destructible destroyed behaviour, then the wave; 0.
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;

  // Impulses to every other live brick of the brick list inside the area:
  // force centre x (1 - t) + force edge x t along the unit vector from this
  // brick's centre, t the distance measured as the area test (0 at the
  // centre, 1 at the edge). Nothing when either radius is 0.
  void ApplyConcussionWave(float radiusX, float radiusY, float forceAtCenter, float forceAtEdge);

  float m_ForceMultiplier = 1.0f;  // "Force Multiplier"

 private:
  CBrickStyleSheetConcussion* GetConcussionStyleSheet() const;
};
