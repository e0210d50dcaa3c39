// CSpriteAI: a behaviour of a sprite, and the chain of behaviours a sprite
// owns; CAnimateOnceAI, the behaviour that plays a sprite's sequence once.
//
// Model
// - A sprite owns one chain: the head and, through each behaviour's next
//   link, the rest. Destroying a behaviour destroys its successor first, so
//   destroying the head destroys the whole chain.
// - Only CanPassThrough and GetCollisionPolygon walk the chain by default
//   (each behaviour asks the next, the end of the chain answers false or
//   null). Update, the draw hooks and OnAttach reach the head alone; a
//   behaviour that wants its successors to run forwards the call itself.
// - CSprite::Move calls the head's Update once per tick (the second
//   argument is reserved and always 0).
// - The class record "CSpriteAI" (version 1.0, abstract, no saved
//   properties) is registered with the other gameplay classes.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "objects/classes/object.h"

class CFrameInterface;
class CSprite;
class Polygon2D;
struct CollisionMotion;

class CSpriteAI : public CObject {
  DECLARE_CLASS_INFO(CSpriteAI)
 public:
  CSpriteAI() = default;
  // Destroys the rest of the chain first.
  ~CSpriteAI() override;

  // ---- Behaviour operations ----
  // Once, when the behaviour joins a sprite's chain. Nothing here.
  virtual void OnAttach(CSprite* sprite);
  // Whether the sprite may pass through the other sprite on this motion:
  // here the next behaviour's answer, false at the end of the chain.
  virtual bool CanPassThrough(CSprite* sprite, CSprite* other, const CollisionMotion& motion);
  // One tick of the behaviour.
  virtual void Update(CSprite* sprite, int32_t reserved) = 0;
  // After CSprite::Draw drew the frame; nothing here.
  virtual void DrawAfter(CSprite* sprite, CFrameInterface& target);
  // After CSprite::DrawShadow drew the shadow; nothing here.
  virtual void DrawShadowAfter(CSprite* sprite, CFrameInterface& target);
  // From CSprite::DrawOverlay; nothing here.
  virtual void DrawOverlay(CSprite* sprite, CFrameInterface& target);
  // Passes the behaviour's state through the determinism check
  // (CheckDeterminismValue, sprite.h).
  virtual void CheckDeterminism() = 0;
  // The collision outline, not owned by the caller: here the next
  // behaviour's, null at the end of the chain.
  virtual Polygon2D* GetCollisionPolygon(CSprite* sprite);

  // ---- Chain ----
  CSpriteAI* GetNext() const { return m_Next; }
  // Links the successor (owned from then on); the previous one is only
  // forgotten.
  void SetNext(CSpriteAI* next) { m_Next = next; }

 private:
  CSpriteAI* m_Next = nullptr;  // owned
};

// Plays the sprite's sequence once, then flags the sprite dead.
//
// Each tick, while the sprite's sequence has frames: with a step of exactly
// 1.0 the frame index goes up by one and the frame position follows it;
// otherwise the frame position goes up by the step and the index is its
// floor (a negative position resets index and position to 0 and kills the
// sprite). An index that reaches the frame count resets both to 0 and kills
// the sprite. Then the next behaviour's Update runs. No class record of its
// own.
class CAnimateOnceAI : public CSpriteAI {
 public:
  // step: frames per tick.
  explicit CAnimateOnceAI(float step);

  void Update(CSprite* sprite, int32_t reserved) override;
  // The step, then the next behaviour's check.
  void CheckDeterminism() override;

  float GetStep() const { return m_Step; }

 private:
  float m_Step;
  bool m_WholeStep;  // the step equals 1.0 exactly
};
