// The Path Polygon: a brick that is no brick in play but a track. An
// invisible, untouchable outline that the move-along-path plug-in names
// and moves its own brick along, on the straight edges or on a smooth
// curve through them.
//
// Model
// - CBrickStyleSheetPathPolygon: "Primary Sequence" (the image shown only
//   in the editor); its "Collision Poly" and "Grid Polygon" default to
//   empty outlines.
// - CBrickPathPolygon: "m_Polygon" (the path, relative to the brick's
//   centre; empty by default) and "Curved Path" (0 or 1, left out while 0;
//   the former key "Experimental Curved Path" is still read). A closed
//   outline repeats its first point as its last, so n points make n - 1
//   edges.
// - Fixed answers: placed at once, balls and shots pass through, takes no
//   part in pushing, does not count for completion, refuses acid, is never
//   destroyed (hit response 2, destroyed result 2: refused), has no
//   animation. New ones are named from the stem "Path".
// - The sprite is never solid. It shows "Primary Sequence" only while the
//   level editor rebuilds or in a game started with the editor test
//   option; otherwise it has no image.
// - GetPathPoint (t in 0..1): the point at that fraction of the path's
//   length, at the sprite's centre (the path moves with its brick). With
//   the open flag the closing edge is left out. Curved ("Curved Path" and
//   more than 3 points): on edge i the uniform cubic B-spline of the points
//   around it (wrapping at m = n - open - 2), its parameter the fraction of
//   the straight edge covered, so speed follows the straight lengths and
//   the curve passes near, not through, the points. Past the last edge the
//   last point. Without points the answer is the centre itself.
//
// Threads: main thread only (gameplay and the editor).
#pragma once

#include <cstdint>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "game/collision/polygon2d.h"

struct Color;

// ---------------------------------------------------------------------------
// CBrickStyleSheetPathPolygon

class CBrickStyleSheetPathPolygon : public CBrickStyleSheet {
  DECLARE_CLASS_INFO(CBrickStyleSheetPathPolygon)
 public:
  CClassInfo* GetBrickClass() const override;
  int32_t GetPrimarySequence() const override { return m_PrimarySequence; }

  int32_t m_PrimarySequence = 0;  // "Primary Sequence"
};

// ---------------------------------------------------------------------------
// CBrickPathPolygon

class CBrickPathPolygon : public CBrickBase {
  DECLARE_CLASS_INFO(CBrickPathPolygon)
 public:
  // ---- The path ----
  // The summed length of the edges the path uses: n - 1, or n - 2 with the
  // open flag (none below that).
  float GetPathLength(bool open) const;
  // The point at fraction t of the path, in playfield coordinates. A
  // negative length asks for it to be computed; callers evaluating many
  // points pass it once computed.
  void GetPathPoint(float t, bool open, Vector2F* out, float length = -1.0f) const;
  // Draws the path at the sprite's centre: the outline when straight, one
  // dot per pixel of path length when curved (nothing below 2 points).
  void DrawPath(CFrameInterface& target, bool open, const Color& color) const;

  // ---- CBrickBase ----
  CString GetTypeDisplayName() override;  // "Path Polygon"
  CString GetDefaultNameStem() override;  // "Path"
  bool IsPlacedAtOnce() override { return true; }
  bool CanBallPassThrough(CHitterOfBricks&) override { return true; }
  bool TakesPartInPushing() override { return false; }
  bool CountsForCompletion() override { return false; }
  void OnAcidTouch(AcidTouchRecord& record) override { record.refused = true; }
  int32_t GetHitResponse(CHitterOfBricks*, Vector2F) override { return kHitDestroy; }
  int32_t OnDestroyed(CBrickDestroyInfo&) override { return kDestroyedRefused; }
  void Animate() override {}
  CClassInfo* GetStyleSheetClass() override;
  // The editor's image (see the model); the sprite is made not solid.
  void InitAppearance() override;
  // Clears the sprite's solid flag and answers the path.
  Polygon2D* GetCollisionPolygon(CSprite* sprite) override;
  Polygon2D* GetGridPolygon() override { return &m_Polygon; }
  // The edited outline becomes the path; the style sheet is left alone.
  void SetCollisionPolygon(const Polygon2D& polygon) override;
  // The plug-ins' overlay; when selected, the closed path in (200, 255, 255).
  void DrawInEditor(BrickEditorDrawContext& context) override;

  Polygon2D m_Polygon;       // "m_Polygon"
  uint8_t m_CurvedPath = 0;  // "Curved Path"

 private:
  // Where the path's origin stands: the sprite's position, or the brick's
  // centre before it has a sprite.
  Vector2F GetPathOrigin() const;
};

// One point of a uniform cubic B-spline segment at u in 0..1.
Vector2F EvaluateCubicBSpline(Vector2F p0, Vector2F p1, Vector2F p2, Vector2F p3, float u);
