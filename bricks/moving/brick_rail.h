// CBrickRail and CBrickStyleSheetRail: a brick that cannot be damaged but
// is set sliding by a hit, an acid touch or a hard push, and then slides
// across the grid until it leaves the playfield, destroying (or shoving)
// every brick in its way. It holds the round open, so rail bricks must be
// slid out.
//
// Model
// - The style sheet adds, in this order: "Particles/Moving Particle Gen",
//   "Moving Sequence", "Start Move Sound" (catalog indexes, 0 = none),
//   "Move Direction" (a row of GetRailMoveDirectionList, default "Move
//   Left") and "Shove Bricks (Not Destroy)" (byte).
// - The brick adds "Move Speed" ("Bricks per step", default 0.35): one unit
//   is one grid step per tick, 39.5 pixels across and 22 down.
// - Direction from the start vector v (a hit's contact normal, which points
//   from the brick to the hitter; (0, 1) for acid; the push direction for a
//   hard push): the four fixed rows ignore v; "Move By Side Hit" moves away
//   from the side struck along the larger axis of v; "Move By Collision
//   Normal" moves along -v; "Move In Direction Art Is Facing" reads the
//   playhead p of layer 0: (-sin 2 pi p, -cos 2 pi p), up at 0, turning
//   counter-clockwise as p grows.
// - Starting shows "Moving Sequence" from a random position and plays
//   "Start Move Sound". A hit or acid touch restarts a sliding brick (new
//   direction, sound again); a hard push starts only a resting one.
// - Sliding: every tick a hard move with collisions by the velocity, then
//   the moving particles; it never slows. Bricks in the way are destroyed,
//   or with "Shove Bricks (Not Destroy)" pushed along. A hard push into a
//   resting rail brick destroys the pusher and sets the rail brick sliding
//   on, so a sliding rail hands its motion on.
// - While sliding, movement plug-ins and delayed destruction leave it
//   alone; leaving the play area destroys it, with its score.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_basic_destructible.h"

class CStaticTableArray;

// The fixed list of "Move Direction".
enum RailMoveDirection : int32_t {
  kRailMoveLeft = 0,               // "Move Left"
  kRailMoveRight = 1,              // "Move Right"
  kRailMoveUp = 2,                 // "Move Up"
  kRailMoveDown = 3,               // "Move Down"
  kRailMoveBySideHit = 4,          // "Move By Side Hit"
  kRailMoveByCollisionNormal = 5,  // "Move By Collision Normal"
  kRailMoveArtFacing = 6,          // "Move In Direction Art Is Facing"
};
CStaticTableArray& GetRailMoveDirectionList();

class CBrickStyleSheetRail : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetRail)
 public:
  int32_t m_MovingParticleGen = 0;          // "Particles/Moving Particle Gen"
  int32_t m_MovingSequence = 0;             // "Moving Sequence"
  int32_t m_StartMoveSound = 0;             // "Start Move Sound"
  int32_t m_MoveDirection = kRailMoveLeft;  // "Move Direction"
  uint8_t m_ShoveBricks = 0;                // "Shove Bricks (Not Destroy)"

  CClassInfo* GetBrickClass() const override;
};

class CBrickRail : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickRail)
 public:
  // Pixels of one grid step across and down.
  static constexpr float kStepX = 39.5f;
  static constexpr float kStepY = 22.0f;

  CString GetTypeDisplayName() override;  // "Rail Brick"
  bool CountsForCompletion() override { return true; }
  // Only while resting.
  bool CanBeMovedByPlugIns() override { return !m_Moving; }
  CClassInfo* GetStyleSheetClass() override;
  // Starts sliding downward; the acid attaches all the same.
  void OnAcidTouch(AcidTouchRecord& record) override;
  // The base overlay, then arrows for the possible directions while
  // selected.
  void DrawInEditor(BrickEditorDrawContext& context) override;
  // Resting, then the destructible appearance.
  void InitAppearance() override;
  // The slide step, then the looping image.
  void Animate() override;
  // Starts sliding by the contact normal; 0.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;
  // Hard: a resting brick starts sliding along the push, and the pusher is
  // destroyed.
  void OnPushed(CBrickBase* mover, Vector2F motion, bool hard) override;
  // Sliding and not shoving: the other brick is destroyed; otherwise the
  // base push.
  void Push(CBrickBase* other, Vector2F& result, bool hard) override;
  // Only while resting.
  void OnDelayedDestroy() override;

  // The slide direction for the start vector (see the model); (0, 0)
  // without a sheet.
  Vector2F GetSlideDirection(Vector2F vector) const;
  // Direction, image, sound, velocity; moving from then on.
  void StartSliding(Vector2F vector);

  float m_MoveSpeed = 0.35f;  // "Move Speed", grid steps per tick
  uint8_t m_Moving = 0;
  Vector2F m_Velocity{0.0f, 0.0f};  // pixels per tick

 private:
  CBrickStyleSheetRail* GetRailStyleSheet() const;
};
