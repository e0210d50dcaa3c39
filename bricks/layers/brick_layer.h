// The brick layer: the machine drawn over the playfield that lays a round's
// bricks one by one at round start, and the steps that follow when laying
// ends.
//
// Model
// - CBrickLayer is the base of the five operations the playfield calls
//   (Start, Update once per tick, Draw, IsPlacingBricks, FinishNow). The
//   playfield's layer is the generic object "Brick Layer" of the "General
//   Objects" catalog; its data file decides the kind:
//   - CBrickLayerKelvorPloter: a carriage on a horizontal bar that drives
//     over the whole field (this file);
//   - CBrickLayerArms: independent arms, each over a vertical strip
//     (brick_layer_arms.h).
// - A brick to lay: a sprite of the playfield's brick list that is not
//   visible, whose brick is not placed at once and has "Spawned by Brick
//   Layer" set. A layer never keeps a sprite the list no longer holds.
// - The carriage visits the brick nearest to it, vertical distances
//   weighed 1.6666666 times (the earlier brick of the list wins a tie),
//   travels there (at most speed x 3.3333333 across and 2.5 down or up per
//   tick), plays its laying animation, plays "Brick Placed.WAV" and shows
//   the brick. After 2 bricks its speed grows by 0.05 per tick up to 7,
//   after 20 by a further 0.01 up to 11. With nothing left it drives off to
//   (34, 500) at speed 2 and laying ends.
// - Laying ends (EndLaying, both kinds): every hidden brick of the list
//   with "Spawned by Brick Layer" set is shown; in set play with a
//   scoreboard (or no) background the ball is reset without a loss, "Ball
//   In Play.wav" plays and the thumbnail is requested; every brick gets
//   OnRoundLaid; the scoreboard display shows "Round <n>", the round's
//   display name and "Begin"; the screen message shows the display name.
//   What it shows is prepared when the round begins (PrepareEndOfLaying:
//   the glyphs of those texts in their fonts), so the tick that ends the
//   laying renders no text.
// - FinishNow ends laying at once, without a sound.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/math/vector2.h"
#include "objects/classes/object.h"

class CBrickLayout;
class CFrameInterface;
class CPlayfield;
class CSequence;
class CSprite;

class CBrickLayer : public CObject {
  DECLARE_CLASS_INFO(CBrickLayer)
 public:
  // Builds the playfield from the layout (bricks hidden) and starts laying
  // there; the other operations lay on that playfield.
  virtual void Start(CPlayfield& playfield, CBrickLayout* layout) = 0;
  virtual void Update() = 0;
  virtual void Draw(CFrameInterface& target) = 0;
  virtual bool IsPlacingBricks() = 0;
  virtual void FinishNow() = 0;

 protected:
  CPlayfield* m_Playfield = nullptr;  // not owned; the one of the last Start
};

class CBrickLayerKelvorPloter : public CBrickLayer {
  DECLARE_CLASS_INFO(CBrickLayerKelvorPloter)
 public:
  enum : uint32_t { kIdle = 0, kTravelling = 1, kLaying = 2 };
  static constexpr Vector2F kCarriageStart{34.0f, 620.0f};
  static constexpr Vector2F kFirstSearchPoint{318.0f, 400.0f};
  static constexpr Vector2F kHome{34.0f, 500.0f};

  // Looks the four sequences up in the "Sequences" catalog (missing ones
  // are drawn as nothing).
  CBrickLayerKelvorPloter();

  void Start(CPlayfield& playfield, CBrickLayout* layout) override;
  void Update() override;
  void Draw(CFrameInterface& target) override;
  bool IsPlacingBricks() override { return m_State != kIdle; }
  void FinishNow() override;

  // ---- State (read by tests and the editor) ----
  Vector2F GetCarriagePosition() const { return m_Carriage; }
  float GetSpeed() const { return m_Speed; }
  uint32_t GetState() const { return m_State; }
  uint32_t GetBricksLaid() const { return m_BricksLaid; }
  CSprite* GetTargetBrick() const { return m_Target; }
  Vector2F GetTargetPoint() const { return m_TargetPoint; }

 private:
  // The nearest brick to lay from the point, or the drive home.
  void ChooseNextBrick(Vector2F from);

  CSequence* m_LeftGears = nullptr;  // not owned
  CSequence* m_RightGears = nullptr;
  CSequence* m_Bar = nullptr;
  CSequence* m_CarriageSequence = nullptr;
  Vector2F m_Carriage = kCarriageStart;
  Vector2F m_Velocity{0.0f, 0.0f};
  uint32_t m_State = kIdle;
  float m_BarPosition = 0.0f;
  float m_Animation = 0.0f;      // 0..1
  float m_AnimationStep = 1.0f;  // per tick at speed 1
  float m_Speed = 1.0f;
  uint32_t m_BricksLaid = 0;
  CBrickLayout* m_Layout = nullptr;  // not owned; null once nothing is left
  CSprite* m_Target = nullptr;       // not owned
  Vector2F m_TargetPoint{0.0f, 0.0f};
};

// ---------------------------------------------------------------------------
// Shared by the layers

// Whether the sprite's brick is one to lay.
bool IsBrickToLay(CSprite* sprite);
// Whether the playfield's brick list still holds the sprite.
bool BrickListHolds(CPlayfield& playfield, const CSprite* sprite);
// The steps of laying ends (see the model); the layer is idle already.
void EndLaying(CPlayfield& playfield);
// Renders the glyphs of the texts EndLaying shows for the playfield's
// current round; the round start calls it.
void PrepareEndOfLaying(CPlayfield& playfield);
// The sequence of the name in the "Sequences" catalog, or null.
CSequence* FindLayerSequence(const char* name);
