// CSprite: a positioned, animated image of the game world with a velocity,
// an acceleration, a damping factor, flag bits, an optional lifetime and a
// chain of behaviours (CSpriteAI, sprite_ai.h).
//
// Model
// - Game time runs in ticks of 1/60 s; velocities and accelerations are
//   pixels per tick. The position is the hot spot in playfield pixels; a
//   frame is drawn with its own upper-left offset relative to it.
// - The integer position is the position rounded to nearest (halves to
//   even). SetPosition, Move and the collision passes keep it current;
//   drawing, recording and the overlap tests use it.
// - Flags (kVisible | kSolid at construction): see the constants below. A
//   sprite dies by the dead flag only; the list that holds it deletes it at
//   the end of its next update pass (sprite_list.h), and deleting the sprite
//   deletes its behaviour chain.
// - The sprite draws the frame of its sequence at the frame index. A sprite
//   without a sequence, or whose frame index lies outside it, has no current
//   frame: it draws nothing and takes no part in the overlap tests.
// - The plain sprite has one image layer: its current frame, at offset
//   (0, 0), whose visibility and collision bits are the sprite's own visible
//   and solid flags. It keeps no previous position (GetPreviousPosition
//   answers the current one), so its collision motion is zero. The layered
//   sprites of the game override the layer and motion operations.
// - Drawing while the demo recorder records writes one draw record per
//   drawn frame (sprite_draw_stream.h) unless kNotRecorded is set.
// - The overlap test (OverlapsPixels) first intersects the frames' bounds
//   at their places, then draws both frames' shared part into two scratch
//   frames of the display depth with "Transparent Mask" and looks for a
//   position where both are opaque. The scratch frames grow on demand and
//   never shrink. Plain 8- and 16-bit frames of the display depth, which
//   that blit would copy unchanged, are read where they lie instead (same
//   answers; SetOverlapReadsInPlace(false) forces the scratch frames).
// - While an overlap pass is open (COverlapPass; the lists' overlap pass
//   opens one) each frame that reaches the pixel stage is turned once into
//   a 1-bit opacity mask of what the scratch frames would hold, and the
//   tests of the pass compare masks (same answers); each sprite hands over
//   its colliding layers in one call (GetOnlyCollidingLayer for the common
//   sprite of one, otherwise GetCollidingLayers). The pass knows a
//   frame's mask by the frame's storage serial (frame.h), so a frame made
//   anew at a destroyed frame's address, or re-created, is masked afresh.
//   A pass's masks are forgotten when it ends and by Forget; the list's
//   pass forgets them after each callback, which may change a frame's
//   pixels.
//
// Module-wide state: the shadow offset (10, 10), the ball radius of IsNear
// (8), the scratch frames, the determinism check (none).
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math/vector2.h"
#include "game/collision/collision_records.h"
#include "graphics/frame/rect.h"
#include "objects/properties/point_properties.h"

class BlitType;
class CClassInfo;
class CFrame;
class CFrameInterface;
class CSequence;
class CSpriteAI;
class CSpriteList;
class Polygon2D;

class CSprite {
 public:
  // ---- Flags ----
  static constexpr uint32_t kVisible = 1;       // drawn; takes part in collision passes and overlap tests
  static constexpr uint32_t kSolid = 2;         // a collision candidate; without it the sprite passes through all
  static constexpr uint32_t kDead = 4;          // deleted at the end of its list's next update pass
  static constexpr uint32_t kFrozen = 8;        // behaviours run, motion is not integrated
  static constexpr uint32_t kNotRecorded = 0x10;  // Draw writes nothing to the draw stream
  static constexpr uint32_t kNoShadow = 0x20;   // DrawShadow draws nothing

  // The layer bits LayerHasFlags tests: a layer's visibility and collision.
  static constexpr uint32_t kLayerVisible = 1;
  static constexpr uint32_t kLayerCollides = 2;

  // Blit type "Transparent Mask", damping 0.95, flags kVisible | kSolid,
  // everything else zero or null.
  CSprite();
  // Deletes the behaviour chain.
  virtual ~CSprite();
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  // ---- Drawing ----
  // Nothing unless visible. The current frame (when there is one) is
  // recorded (see the model) and blitted at the integer position with the
  // sprite's blit type; then the chain head's DrawAfter.
  virtual void Draw(CFrameInterface& target);
  // Nothing unless visible and kNoShadow is clear. The current frame (when
  // there is one) at the integer position plus the shadow offset with
  // "Blit As Shadow"; then the chain head's DrawShadowAfter. Not recorded.
  virtual void DrawShadow(CFrameInterface& target);
  // The chain head's DrawOverlay; nothing without behaviours.
  virtual void DrawOverlay(CFrameInterface& target);
  // The current frame when the sprite is visible, else null. The target is
  // not used.
  virtual CFrame* GetVisibleFrame(CFrameInterface* target);

  // ---- Motion ----
  // One tick:
  // 1. With a lifetime: the age goes up by one; when it is then above the
  //    lifetime the sprite is flagged dead and nothing else happens (a
  //    lifetime of N gives N moves).
  // 2. The chain head's Update (sprite, 0).
  // 3. Unless frozen: velocity += acceleration, velocity *= damping,
  //    position += velocity (each step in float, x before y), and the
  //    integer position is refreshed.
  virtual void Move();
  // Motion = position - GetPreviousPosition, velocity = the sprite's, and
  // the sprite response values (1.0, 0.1, 0.0, 0.1).
  virtual void GetCollisionMotion(CollisionMotion* motion);
  // The velocity becomes the result's velocity.
  virtual void SetVelocityFromCollision(const CollisionResult& result);
  // True when this sprite is not solid; otherwise the chain head's answer,
  // false without behaviours.
  virtual bool CanPassThrough(CSprite* other, const CollisionMotion& motion);
  // The current frame's bounds in frame coordinates (its offset applied);
  // all zero without a current frame.
  virtual void GetBounds(Rect* out);
  // Where the sprite stood before this tick's motion; the plain sprite
  // answers its current position.
  virtual Vector2F GetPreviousPosition() const;
  // Nothing for the plain sprite.
  virtual void SetPreviousPosition(Vector2F position);

  // ---- Tests between sprites ----
  // Passes the sprite's state through the determinism check (frame
  // position, velocity, acceleration, position, integer position, damping,
  // angle per frame, flags, lifetime, age; each as a 32-bit value), then
  // the chain head's check.
  virtual void CheckDeterminism();
  // False unless both sprites are visible, solid and not dead. True when
  // the box of half-size GetSpriteBallRadius around this position touches
  // the box of half-size (16, 9) around the other's position (float
  // positions, edges included).
  virtual bool IsNear(const CSprite& other) const;
  // The image-overlap test: false unless both sprites are visible, solid
  // and not dead; true when some colliding layer of the other and some
  // colliding layer of this sprite, each at its sprite's integer position
  // plus its layer offset, have an opaque pixel at the same place. Opaque:
  // a non-zero pixel value (24-bit: any of the three bytes non-zero).
  virtual bool OverlapsPixels(CSprite& other);
  // The chain head's polygon (not owned by the caller); null without
  // behaviours. A sprite without a polygon takes no part in polygon passes.
  virtual Polygon2D* GetCollisionPolygon();

  // ---- Layers ----
  // The plain sprite: GetCurrentFrame for every layer.
  virtual CFrame* GetLayerFrame(uint32_t layer);
  // The sequence's frame at the frame index; null without a sequence, for
  // an index outside the sequence, or where the sequence holds no frame.
  virtual CFrame* GetCurrentFrame();
  // 1 for the plain sprite.
  virtual uint32_t GetLayerCount() const;
  // (0, 0) for the plain sprite.
  virtual SIntPoint GetLayerOffset(uint32_t layer) const;
  // Whether every bit of the mask is set in the layer's flags; the plain
  // sprite's own flags serve (kVisible is the layer's kLayerVisible, kSolid
  // its kLayerCollides).
  virtual bool LayerHasFlags(uint32_t layer, uint32_t mask) const;
  // A layer as the overlap test reads it: its frame and its offset.
  struct CollidingLayer {
    CFrame* frame;
    SIntPoint offset;
  };
  // The layers that have a frame and kLayerCollides, in layer order: the
  // first `room` of them are written to `out`; answers how many there are.
  // It answers what the four layer operations above answer, in one call
  // (the overlap pass asks it once per sprite and pair), so a class that
  // overrides them overrides this too.
  virtual uint32_t GetCollidingLayers(CollidingLayer* out, uint32_t room);
  // The one colliding layer of a sprite that has exactly one, by value (the
  // overlap pass's common pair then goes through registers, not through a
  // list on the stack); a null frame when it has none or several. A class
  // that overrides GetCollidingLayers overrides this too.
  virtual CollidingLayer GetOnlyCollidingLayer();
  // The room the overlap pass gives GetCollidingLayers; sprites with more
  // colliding layers are tested layer by layer.
  static constexpr uint32_t kOverlapLayerRoom = 8;
  // Set or clear kVisible / kNoShadow.
  virtual void SetVisible(bool visible);
  virtual void SetNoShadow(bool noShadow);

  // ---- Set-up ----
  // Stores the sequence (not owned) and sets the angle per frame to
  // 6.2831855 / its frame count (0 without a sequence or frames).
  void SetSequence(CSequence* sequence);
  // Stores the lifetime (0: unlimited); with a list, appends the sprite to
  // it.
  void SetLifetime(CSpriteList* list, uint32_t ticks);
  // Acceleration = magnitude x (cos, sin) of the angle (FastSinCos).
  void SetAccelerationFromAngle(float angle, float magnitude);
  // Position and integer position together.
  void SetPosition(Vector2F position);
  // The integer position from the position.
  void RefreshIntPosition();
  // (x - other x)^2 + (y - other y)^2 of the float positions.
  float DistanceSquaredTo(const CSprite& other) const;

  bool HasFlags(uint32_t mask) const { return (m_Flags & mask) == mask; }
  bool IsDead() const { return (m_Flags & kDead) != 0; }
  // Sets kDead; the list deletes the sprite at the end of its next update.
  void Kill() { m_Flags |= kDead; }

  // ---- Behaviour chain ----
  // Appends the behaviour (owned from then on) at the end of the chain,
  // then calls its OnAttach.
  void AttachAI(CSpriteAI* behaviour);
  // Unlinks the first behaviour whose class is or derives from the given
  // one and hands it to the caller (its own next link cleared); null, with
  // the chain unchanged, when none matches.
  CSpriteAI* DetachAIOfClass(const CClassInfo* info);
  // The first behaviour whose class is or derives from the given one; null
  // when none.
  CSpriteAI* FindAIOfClass(const CClassInfo* info) const;
  CSpriteAI* GetAI() const { return m_AI; }

  // ---- Editor tests ----
  // False unless visible; true when some layer with a frame and the
  // collision bit has an opaque pixel at (x, y) taken into the frame
  // (minus the integer position and the layer offset).
  bool HitTestPoint(int32_t x, int32_t y);
  // False unless visible; true when for some layer with a frame and the
  // collision bit the frame's bounds, moved by the integer position plus
  // the layer offset, overlap the rectangle (non-empty intersection).
  bool OverlapsRect(const Rect& rect);

  // ---- State (read and written by the behaviours) ----
  CSpriteAI* m_AI = nullptr;        // head of the owned chain
  BlitType* m_BlitType = nullptr;   // how Draw blits the frame
  Vector2F m_Velocity{0.0f, 0.0f};
  Vector2F m_Acceleration{0.0f, 0.0f};
  CSprite* m_Next = nullptr;        // links of the holding CSpriteList
  CSprite* m_Previous = nullptr;
  float m_FramePosition = 0.0f;     // fractional frame counter of frame-advancing behaviours
  int32_t m_FrameIndex = 0;
  Vector2F m_Position{0.0f, 0.0f};
  SIntPoint m_IntPosition{0, 0};
  CSequence* m_Sequence = nullptr;  // not owned
  float m_Damping = 0.95f;
  float m_AnglePerFrame = 0.0f;
  uint32_t m_Flags = kVisible | kSolid;
  uint32_t m_Lifetime = 0;          // ticks; 0 = unlimited
  uint32_t m_Age = 0;               // ticks counted while a lifetime is set
};

// ---------------------------------------------------------------------------
// Module-wide settings

// The offset DrawShadow adds to the integer position; (10, 10) at start.
void SetShadowOffset(SIntPoint offset);
SIntPoint GetShadowOffset();

// Whether the overlap test reads plain frames of the display depth in
// place (on at start) or always draws into the scratch frames.
void SetOverlapReadsInPlace(bool on);
bool GetOverlapReadsInPlace();

// An overlap pass: while one is open, OverlapsPixels works from opacity
// masks made once per frame (see the model). Passes nest; the masks live
// until the outermost one ends. Pixels of a frame must not change while
// its mask is in use: call Forget after changing them.
class COverlapPass {
 public:
  COverlapPass();
  ~COverlapPass();
  COverlapPass(const COverlapPass&) = delete;
  COverlapPass& operator=(const COverlapPass&) = delete;
  // Drops the masks made so far; the pass stays open.
  static void Forget();
};

// The half-size of IsNear's box around this sprite; 8 at start (the ball
// behaviour sets 3 for a small ball, 8 otherwise).
void SetSpriteBallRadius(float radius);
float GetSpriteBallRadius();

// ---------------------------------------------------------------------------
// Determinism check: a debugging aid that records the state of sprites and
// behaviours in one run and compares it in another.

class CDeterminismCheck {
 public:
  // Write mode records values; compare mode reads them back in order and
  // raises the mismatch flag at the first difference (or when the record
  // runs out).
  void StartWriting();
  void StartComparing();
  void Check(uint32_t value);

  bool IsWriting() const { return m_Writing; }
  bool HasMismatch() const { return m_Mismatch; }
  // The value index of the first mismatch; -1 without one.
  int64_t GetMismatchIndex() const { return m_MismatchIndex; }
  size_t GetCount() const { return m_Values.size(); }

 private:
  std::vector<uint32_t> m_Values;
  size_t m_ReadIndex = 0;
  bool m_Writing = true;
  bool m_Mismatch = false;
  int64_t m_MismatchIndex = -1;
};

// The check CheckDeterminism writes to or compares with; null (none) at
// start, when the checks do nothing. Not owned.
void SetDeterminismCheck(CDeterminismCheck* check);
CDeterminismCheck* GetDeterminismCheck();
// Passes one value through the current check (nothing without one).
void CheckDeterminismValue(uint32_t value);
void CheckDeterminismFloat(float value);
