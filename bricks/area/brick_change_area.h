// CBrickChangeArea and its style sheet: a brick that, when destroyed, turns
// the bricks around it into bricks of another style, the nearer ones
// sooner.
//
// Model
// - Style sheet: "Delay" 0.25 s (the delay at the edge of the area),
//   "Change X Radius" 60, "Change Y Radius" 60, "Idle Particle Generator"
//   (emitted at the visible brick every tick) and "Overlay Sequence" (a
//   second image layer). The brick saves "Change To Brick Style" (a
//   style index; 0 = none).
// - In play a Change Area shows the style it makes (its primary sequence
//   at a random position) with the overlay on top; while the level editor
//   rebuilds its view, or without a style, it shows its own image. Its
//   collision and grid outlines are the target style's where that style
//   has them.
// - Destroyed (always with its destroyed effects, acid included), every
//   other live brick inside the ellipse (area test of the exploder) that
//   may be changed gets a change plug-in with a delay of (d / rx) x
//   "Delay" seconds, d the distance as the area test measures it: a brick
//   at the centre changes at its next update, one at the edge after
//   "Delay". A change to none leaves the brick as it is.
// - Counts for completion; acid cannot dissolve it. The style sheet takes
//   brick infos of type 6 ("Exploding").
// - Editor: when selected and drawn opaque, a green circle of the X radius
//   that grows over six frames and stays for 60; always, the target
//   style's first frame fading in over a second and staying for a second.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_basic_destructible.h"

class CBrickStyleSheetChangeArea : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetChangeArea)
 public:
  // The destructible conversion; true for brick type 6.
  bool InitFromBrickInfo(const CBrickInfo& info) override;
  CClassInfo* GetBrickClass() const override;

  float m_Delay = 0.25f;                // "Delay", seconds at the edge
  float m_ChangeRadiusX = 60.0f;        // "Change X Radius"
  float m_ChangeRadiusY = 60.0f;        // "Change Y Radius"
  int32_t m_IdleParticleGenerator = 0;  // "Idle Particle Generator"
  int32_t m_OverlaySequence = 0;        // "Overlay Sequence"
};

class CBrickChangeArea : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickChangeArea)
 public:
  CString GetTypeDisplayName() override;  // "Change Area"
  bool CountsForCompletion() override { return true; }
  CClassInfo* GetStyleSheetClass() override;
  // Sets the refusal: acid cannot dissolve a change area.
  void OnAcidTouch(AcidTouchRecord& record) override { record.refused = true; }
  // The overlay layer advances, the idle particles are emitted while the
  // sprite is visible, then the common brick update.
  void Update(CSprite* sprite, int32_t reserved) override;
  // The target style's "Collision Poly" when it has points, else the own.
  Polygon2D* GetCollisionPolygon(CSprite* sprite) override;
  // The target style's "Grid Polygon" when it has points, else the own.
  Polygon2D* GetGridPolygon() override;
  // The base overlay; the growing green circle when selected; the target
  // style's image fading in.
  void DrawInEditor(BrickEditorDrawContext& context) override;
  // The destructible appearance, then the target's look (see the model).
  void InitAppearance() override;
  // Never quiet: the destructible destroyed behaviour, then the change of
  // the area; 0.
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;

  // Hands a change plug-in to every brick of the area (see the model).
  void ChangeBricksInArea();

  int32_t m_ChangeToBrickStyle = 0;  // "Change To Brick Style"

 private:
  CBrickStyleSheetChangeArea* GetChangeAreaStyleSheet() const;
  // The target style, or null for none (index 0 or outside the catalog).
  CBrickStyleSheet* GetTargetStyleSheet() const;
};
