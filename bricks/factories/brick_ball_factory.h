// CBrickBallFactory and CBrickFloatingBall with their style sheets: a brick
// that releases a new ball at each hit until its count is spent, and a
// brick that holds a ball it releases when it is destroyed.
//
// Model
// - Ball factory style sheet adds "Number of Balls to Generate" (default
//   5), "Generate Sound" and "Generate Seq". The brick's balls left come
//   from the sheet whenever it goes on its sprite; a count of 0 or below
//   is taken as 1, so every ball factory breaks at its last ball.
// - A hit while "Generate Seq" plays does nothing. Otherwise a ball is
//   released on the factory, leaving away from the hitter along the
//   contact normal at the hitting ball's speed (the first ball's speed for
//   a shot; 1 pixel per tick with no ball in play; straight up at its own
//   speed for a zero normal). The hit that releases the last ball breaks
//   the factory.
// - Floating Ball: a hit by a ball destroys it and remembers the ball's
//   direction; however it is destroyed it releases a ball on its centre,
//   away from the hitting ball at that ball's speed, or straight up at the
//   new ball's own speed when no ball hit it (blasts, shots). Acid cannot
//   dissolve it.
// - Balls come from CPlayfield::AddBall: none beyond the ball list's cap.
// - Neither counts for completion; neither style sheet takes a brick info.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_basic_destructible.h"

class CLayeredSprite;

// ---------------------------------------------------------------------------
// Ball Factory

class CBrickStyleSheetBallFactory : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetBallFactory)
 public:
  CClassInfo* GetBrickClass() const override;

  int32_t m_BallsToGenerate = 5;   // "Number of Balls to Generate"
  int32_t m_GenerateSound = 0;     // "Generate Sound"
  int32_t m_GenerateSequence = 0;  // "Generate Seq"
};

class CBrickBallFactory : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickBallFactory)
 public:
  CString GetTypeDisplayName() override;  // "Ball Factory"
  bool CountsForCompletion() override { return false; }
  CClassInfo* GetStyleSheetClass() override;
  // The destructible appearance; balls left from the sheet (at least 1).
  void InitAppearance() override;
  // Loops the first layer; while making, plays "Generate Seq" once and
  // then goes back to "Primary Sequence" at a random position.
  void Animate() override;
  // 0 while making; otherwise releases a ball and answers 2 at the last
  // one, else 1.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;

  // Releases one ball (see the model); the count goes down even when the
  // ball list is full.
  void GenerateBall(CHitterOfBricks* hitter, Vector2F contactNormal);

  int32_t m_BallsLeft = 0;
  uint8_t m_Making = 0;

 private:
  CBrickStyleSheetBallFactory* GetBallFactoryStyleSheet() const;
};

// ---------------------------------------------------------------------------
// Floating Ball

class CBrickStyleSheetFloatingBall : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetFloatingBall)
 public:
  CClassInfo* GetBrickClass() const override;
};

class CBrickFloatingBall : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickFloatingBall)
 public:
  CString GetTypeDisplayName() override;  // "Floating Ball"
  bool CountsForCompletion() override { return false; }
  CClassInfo* GetStyleSheetClass() override;
  // Sets the refusal: acid cannot dissolve a floating ball.
  void OnAcidTouch(AcidTouchRecord& record) override { record.refused = true; }
  // A ball remembers its release velocity; always 2.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;
  // The destructible destroyed behaviour, then the ball is released; 0.
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;

  Vector2F m_ReleaseVelocity{0.0f, 0.0f};
};

// ---------------------------------------------------------------------------
// Releasing balls

// A new ball of the playfield on the sprite's centre and whole-pixel
// position, its previous position remembered there, leaving with the
// velocity (speed = its length) or, for a zero velocity, straight up at its
// own speed. Null when there is no playfield or the ball list is full.
CLayeredSprite* ReleaseBallAt(CSprite& sprite, Vector2F velocity);
