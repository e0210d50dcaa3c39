// The "element" ball plug-ins: CBallPlugInType1, the base that replaces the
// ball's image, draws an overlay and leaves particle trails, and its
// members fire, rail and acid (the ball laser is in ball_laser.h).
//
// Model
// - A ball carries at most one element: an element is compatible with
//   every plug-in that is not an element, so adding one deletes the one
//   the ball had (and adding the same class again refreshes it).
// - Saved, in this order, each a catalog reference stored as the item's
//   name: "Bounce Sound", "Small Bounce Sound" (sounds; kept for the data,
//   no behaviour plays them), "Overlay Sequence", "Primary Sequence",
//   "Small Primary Sequence" (default item "Small Ball") ("Sequences"),
//   "Particle Generator", "Additional Particle Generator", "Small Particle
//   Generator" (particle generators). Index 0 means not set for the overlay
//   and the generators; the primary sequences are shown as they stand.
// - Appearance: layer 0 of the ball sprite restarts at position 0 showing
//   the small or the normal primary sequence.
// - Trail: each tick, unless the ball is frozen, the small or normal
//   generator and then the additional one emit within the ball's overlap
//   radius (3 or 8), heading opposite to the ball's motion, without the
//   spark sound.
// - Fire, rail and acid keep a small ball's full damage, and each rules the
//   ball's hits on bricks (CBallPlugIn::StrikeBrick): a rail ball destroys
//   the brick outright with the ball as the cause, a fire ball blasts it
//   (power 0.75 small, 1.1 otherwise, no delay); an acid ball offers the
//   brick its acid (CBrickBase::OnAcidTouch) and, unless the brick refuses
//   or is gone, leaves a CBrickPlugAcid on it (a refused touch leaves the
//   hit to the brick). A rail ball passes through every brick except the
//   fixtures (CBrickBase::IsIndestructible).
// - Class records (version 0, creatable): "CBallPlugInType1",
//   "CBallPlugInFireBall", "CBallPlugInRailBall", "CBallPlugInAcidBall".
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "game/ball/ball_plug_in.h"

class CBallPlugInType1 : public CBallPlugIn {
  DECLARE_CLASS_INFO(CBallPlugInType1)
 public:
  CBallPlugInType1() = default;

  // ---- CBallPlugIn ----
  // True exactly when the other plug-in is no element.
  bool IsCompatibleWith(CBallPlugIn* other) override;
  // The trail (see the model).
  void Update() override;
  // "Overlay Sequence" over the ball, when set.
  void DrawOverlay(CFrameInterface& target) override;
  // Nothing.
  void OnAdded() override;
  // Layer 0 at position 0 showing the primary sequence of the ball's size.
  void ApplyAppearance() override;

  // ---- Saved fields ----
  int32_t m_BounceSound = 0;
  int32_t m_SmallBounceSound = 0;
  int32_t m_OverlaySequence = 0;
  int32_t m_PrimarySequence = 0;
  int32_t m_SmallPrimarySequence = 0;  // "Small Ball" once reset to defaults
  int32_t m_ParticleGenerator = 0;
  int32_t m_AdditionalParticleGenerator = 0;
  int32_t m_SmallParticleGenerator = 0;
};

class CBallPlugInFireBall : public CBallPlugInType1 {
  DECLARE_CLASS_INFO(CBallPlugInFireBall)
 public:
  bool KeepsFullDamageWhenSmall() override { return true; }
  // The brick's DestroyWithBlast.
  EBrickStrike StrikeBrick(CBrickBase& brick, Vector2F contactNormal) override;
};

class CBallPlugInRailBall : public CBallPlugInType1 {
  DECLARE_CLASS_INFO(CBallPlugInRailBall)
 public:
  bool KeepsFullDamageWhenSmall() override { return true; }
  // True when the other sprite's first behaviour is a brick that is no
  // fixture.
  bool PassesThrough(CSprite* other, const CollisionMotion& motion) override;
  // The brick's Destroy with the ball as the cause.
  EBrickStrike StrikeBrick(CBrickBase& brick, Vector2F contactNormal) override;
};

class CBallPlugInAcidBall : public CBallPlugInType1 {
  DECLARE_CLASS_INFO(CBallPlugInAcidBall)
 public:
  bool KeepsFullDamageWhenSmall() override { return true; }
  // The acid touch, then AttachToBrick unless the brick refused or is gone
  // (see the model).
  EBrickStrike StrikeBrick(CBrickBase& brick, Vector2F contactNormal) override;
  // "Dissolve Sound", then a CBrickPlugAcid on the brick with the mask, the
  // overlay and where the ball struck (the ball's position minus the brick
  // sprite's, each rounded); only the sound without a ball or brick sprite.
  void AttachToBrick(CBrickBase& brick);

  // ---- Saved fields ----
  int32_t m_DissolveMask = 0;     // "Dissolve Effect Mask"
  int32_t m_DissolveOverlay = 0;  // "Dissolve Effect Overlay"
  int32_t m_DissolveSound = 0;    // "Dissolve Sound"
};
