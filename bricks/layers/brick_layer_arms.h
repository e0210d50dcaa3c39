// CBrickLayerArms: a brick layer made of independent arms, each laying the
// bricks of one vertical strip of the field (CBrickLayerArm).
//
// Model
// - An arm is saved with "Gear" and "Arm" (sequences), "Left Bounds" and
//   "Right Bounds" (it lays bricks whose x is in [left, right)), "Y
//   Position When Off Screen" (720, where it rests), "Initial Position In
//   Arm Sequence" (percent, clamped to 0..100) and "Placed Particle" (the
//   burst where a brick is laid; default "brick layer", none = no burst).
// - Each frame of the arm sequence is a pose; the sequence's coordinates
//   (one per source frame) give where the tip is in that pose, relative to
//   the arm's vertical position. The first half of the coordinates serves
//   points above y 450, the second half points below y 150; the pose that
//   misses a point by less vertically wins. Without coordinates every pose
//   is 0 with its tip at 0.
// - An arm picks the brick of its strip with the least cost ((pose change
//   x 5)^2 + vertical travel^2), moves pose and height there (at most
//   frame count x 0.4 / 60 x speed poses and speed x 2.5 pixels per tick),
//   then in one tick lays it: the burst, "Brick Placed.WAV", the brick
//   shown. After 5 bricks its speed grows by 0.04 per tick up to 7, after
//   20 by a further 0.01 up to 11. With nothing left it returns to rest
//   at a quarter of its speed (at least 1).
// - The layer is placing while any arm is; when the last one comes to
//   rest laying ends (EndLaying, brick_layer.h). FinishNow puts every arm
//   away at once and ends laying.
// - Saved: "Arms" (member "m_Arms", owned CBrickLayerArm objects).
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "bricks/layers/brick_layer.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"

class CSequenceOfCoordinates;

class CBrickLayerArm : public CObject {
  DECLARE_CLASS_INFO(CBrickLayerArm)
 public:
  enum : uint32_t { kIdle = 0, kMoving = 1, kLaying = 2 };
  static constexpr float kAtConstruction = 999.0f;

  // Starts laying the layout's bricks on the playfield (may be null: the
  // arm rests with nothing to lay).
  void Start(CPlayfield* playfield, CBrickLayout* layout);
  void Update();
  void Draw(CFrameInterface& target);
  bool IsPlacingBricks() const { return m_State != kIdle; }
  void FinishNow();

  // The pose whose tip reaches the point best (see the model).
  float PoseForPoint(Vector2F point) const;
  // The tip's height of the pose (clamped to the frames), 0 without a
  // coordinate there.
  float TipHeight(float pose) const;

  // ---- State (read by tests) ----
  float GetArmY() const { return m_ArmY; }
  float GetPose() const { return m_Pose; }
  float GetSpeed() const { return m_Speed; }
  uint32_t GetState() const { return m_State; }
  uint32_t GetBricksLaid() const { return m_BricksLaid; }
  CSprite* GetTargetBrick() const { return m_Target; }

  // ---- Saved properties ----
  int32_t m_Gear = 0;              // "Gear"
  int32_t m_Arm = 0;               // "Arm"
  int32_t m_LeftBounds = 0;        // "Left Bounds"
  int32_t m_RightBounds = 0;       // "Right Bounds"
  int32_t m_YWhenOffScreen = 720;  // "Y Position When Off Screen"
  float m_InitialPosition = 0.0f;  // "Initial Position In Arm Sequence", percent
  int32_t m_PlacedParticle = 0;    // "Placed Particle"

 private:
  void ChooseNextBrick();
  uint32_t FrameCount() const;
  int32_t UseEvery() const;
  CSequenceOfCoordinates* Coordinates() const;

  CSequence* m_GearSequence = nullptr;  // not owned
  CSequence* m_ArmSequence = nullptr;   // not owned
  float m_ArmY = kAtConstruction;
  float m_Pose = 0.0f;
  float m_PoseVelocity = 0.0f;
  float m_YVelocity = 0.0f;
  uint32_t m_State = kIdle;
  float m_Speed = 1.0f;
  uint32_t m_BricksLaid = 0;
  CPlayfield* m_Playfield = nullptr;  // not owned; the one of the last Start
  CBrickLayout* m_Layout = nullptr;   // not owned; null once nothing is left
  CSprite* m_Target = nullptr;        // not owned
  float m_TargetY = 0.0f;
  float m_TargetPose = 0.0f;
};

class CBrickLayerArms : public CBrickLayer {
  DECLARE_CLASS_INFO(CBrickLayerArms)
 public:
  void Start(CPlayfield& playfield, CBrickLayout* layout) override;
  void Update() override;
  void Draw(CFrameInterface& target) override;
  bool IsPlacingBricks() override;
  void FinishNow() override;

  uint32_t GetArmCount() const { return m_Arms.GetCount(); }
  CBrickLayerArm* GetArm(uint32_t index) const { return index < m_Arms.GetCount() ? m_Arms[index].Get() : nullptr; }
  // Appends an arm (owned from then on).
  void AddArm(CBrickLayerArm* arm);

  uint8_t m_Busy = 0;
  CPropertyArray<COwnedObject<CBrickLayerArm>> m_Arms;  // "Arms"
};
