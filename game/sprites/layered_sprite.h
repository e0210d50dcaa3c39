// CSequenceCursor, a playhead over a sequence; CLayeredSprite, the sprite
// form of every ball, ship, shot, power-up and brick: a list of image
// layers and a remembered previous position.
//
// Model
// - A cursor holds a sequence (not owned), a position 0..1 through it and
//   the frame index that follows from the position: frame count - 1 at 1 or
//   more, else position x frame count truncated toward zero. A fresh cursor
//   has no sequence and the position -1 (not set yet); assigning a sequence
//   turns -1 into 0.
// - One tick of a cursor moves the position by the sequence's playback
//   rate (frames per second / use every) divided by frame count x 60, so a
//   sequence of n frames at f frames per second passes once in n x 60 / f
//   ticks. A cursor without a sequence or frames has reached its end.
// - Layers are drawn in order (later layers cover earlier ones). Each has
//   a cursor, flags (kLayerVisible: drawn; kLayerCollides: takes part in
//   the overlap and editor tests; both when added), a float offset for
//   callers that place things relative to the layer, and the integer offset
//   that drawing and the overlap tests add to the integer position. The
//   sprite owns the layer records.
// - The previous position is where the sprite stood before its last Move;
//   (-9999, -9999) at construction marks a sprite not placed yet, which the
//   swept polygon pass skips as a candidate. Setting the position directly
//   keeps the old previous position until the next Move, RememberPosition
//   or SetPreviousPosition.
// - Layer look-ups answer null, (0, 0) or false for an index at or past the
//   layer count: a sprite without layers has no frame and no layer 0.
// - Drawing while the demo recorder records (and kNotRecorded is clear)
//   writes one draw record per visible layer with a catalogue sequence,
//   also when the sequence has no frame at the cursor.
// - The level editor, above this layer, hooks in here: its rebuild flag
//   (random cursor positions start at 0 while it is set) and, while the
//   editor is active, its overlay drawn after each layered sprite.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "game/sprites/sprite.h"

class CFrameInterface;
class CSequence;

// ---------------------------------------------------------------------------
// CSequenceCursor

class CSequenceCursor {
 public:
  // ---- Set-up ----
  // Stores the sequence (not owned); a position of -1 becomes 0; the frame
  // index follows.
  void SetSequence(CSequence* sequence);
  // Stores the position; the frame index follows.
  void SetPosition(float position);
  // A random position in 0..1 from the game's generator for sequence start
  // positions, or 0 while the level editor rebuilds its view; the frame
  // index follows.
  void SetRandomPosition();

  // ---- Ticks ----
  // One tick forward. At 1 or more the position stays at 1, the frame
  // index at the last frame, and the answer is true (also at once without a
  // sequence or frames).
  bool AdvanceOnce();
  // One tick forward, wrapping past the end: a position above 1 loses its
  // whole part (exactly 1 stays and shows the last frame). Nothing without
  // a sequence or frames.
  void AdvanceLooping();
  // The position change of one tick; 0 without a sequence or frames.
  float GetStep() const;

  // ---- Queries ----
  // The sequence's frame at the frame index; null without a sequence, for
  // an index outside it, or where the sequence holds no frame.
  CFrame* GetFrame() const;
  CSequence* GetSequence() const { return m_Sequence; }
  float GetPosition() const { return m_Position; }
  int32_t GetFrameIndex() const { return m_FrameIndex; }

 private:
  void FollowPosition();

  CSequence* m_Sequence = nullptr;  // not owned
  int32_t m_FrameIndex = 0;
  float m_Position = -1.0f;
};

// ---------------------------------------------------------------------------
// Layers

struct SpriteLayer {
  CSequenceCursor cursor;
  uint32_t flags = CSprite::kLayerVisible | CSprite::kLayerCollides;
  Vector2F offset{0.0f, 0.0f};  // for callers placing things relative to the layer
  SIntPoint intOffset{0, 0};    // added to the integer position for drawing and overlap tests
};

// ---------------------------------------------------------------------------
// CLayeredSprite

class CLayeredSprite : public CSprite {
 public:
  // A plain sprite's defaults, no layers, previous position (-9999, -9999).
  CLayeredSprite();
  // Deletes the layer records, then the sprite part and its behaviours.
  ~CLayeredSprite() override;

  // The previous position of a sprite that has not been placed yet.
  static constexpr Vector2F kUnplaced{-9999.0f, -9999.0f};

  // ---- Layers ----
  // Appends a layer playing the sequence from position 0 (frame 0), with
  // both flags and zero offsets. Answers the new layer (owned by the
  // sprite).
  SpriteLayer* AddLayer(CSequence* sequence);
  // The layer record; null at or past the layer count.
  SpriteLayer* GetLayer(uint32_t index) const;

  // ---- CSprite ----
  // Nothing unless visible. Each layer with kLayerVisible: its frame at
  // the integer position plus its integer offset with the sprite's blit
  // type, recorded when the recorder records; then the chain head's
  // DrawAfter; then, while the editor is active, its overlay.
  void Draw(CFrameInterface& target) override;
  // Nothing unless visible and kNoShadow is clear. Each layer with
  // kLayerVisible: its frame at the integer position plus its integer
  // offset plus the shadow offset with "Blit As Shadow"; then the chain
  // head's DrawShadowAfter.
  void DrawShadow(CFrameInterface& target) override;
  // Remembers the position as the previous position, then moves as a
  // plain sprite.
  void Move() override;
  // The union of the bounds of the current frames of the visible layers
  // (each frame's own rectangle, layer offsets not added); all zero when
  // there is none.
  void GetBounds(Rect* out) override;
  Vector2F GetPreviousPosition() const override { return m_PreviousPosition; }
  void SetPreviousPosition(Vector2F position) override { m_PreviousPosition = position; }
  // The layer's current frame; null at or past the layer count.
  CFrame* GetLayerFrame(uint32_t layer) override;
  // Layer 0's current frame; null without layers.
  CFrame* GetCurrentFrame() override;
  uint32_t GetLayerCount() const override { return m_Layers.GetCount(); }
  // The layer's integer offset; (0, 0) past the layer count.
  SIntPoint GetLayerOffset(uint32_t layer) const override;
  // Whether every bit of the mask is set in the layer's flags; false past
  // the layer count.
  bool LayerHasFlags(uint32_t layer, uint32_t mask) const override;
  uint32_t GetCollidingLayers(CollidingLayer* out, uint32_t room) override;
  CollidingLayer GetOnlyCollidingLayer() override;

  // ---- Previous position ----
  // Previous position = position.
  virtual void RememberPosition();

 private:
  CPointerArray m_Layers;  // SpriteLayer*, owned
  Vector2F m_PreviousPosition = kUnplaced;
};

// ---------------------------------------------------------------------------
// Level editor hooks (set by the editor; off at start)

// While set, random cursor positions start at 0 so the editor's view of a
// round does not depend on the generator.
void SetLevelEditorRebuilding(bool rebuilding);
bool IsLevelEditorRebuilding();

// The editor's per-sprite overlay (the brick outline or the collision
// polygon), drawn after a layered sprite's DrawAfter. The editor sets it
// while it is active and clears it (null) when it closes.
using LevelEditorSpriteOverlay = void (*)(CSprite* sprite, CFrameInterface& target);
void SetLevelEditorSpriteOverlay(LevelEditorSpriteOverlay overlay);
// Whether the editor is active: an overlay is set.
bool IsLevelEditorActive();
