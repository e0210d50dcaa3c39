// CBrickFactory and CBrickFactoryShutdown with their style sheets: a brick
// that makes a copy of a template brick at each hit and pushes it out, and
// a brick whose destruction brings down every factory of the round.
//
// Model
// - Factory style sheet adds "Generate Sound" (former name "Damaged
//   Sound"), "Direction" (the push-out direction, former name "Movement")
//   and "Generate Seq" (the image while a brick is made).
// - Factory adds "Generate Brick Style" (style index, 0 = none; its setter
//   replaces the template's class when the style's brick class differs),
//   "Generate Brick Details" (the owned template brick, former name "Brick
//   To Generate"), "Debug/Factory Movement Left Over" (read-only) and
//   "Number of bricks to generate" (default 20).
// - A hit does nothing while the last brick made is still on the field
//   (alive); otherwise a factory with none left to make breaks, and one
//   with a template makes a brick: a clone of the template on a new sprite
//   at the head of the brick list, exactly on the factory, then pushed out
//   along "Direction" at most 5 pixels per axis per tick as a hard push
//   until the two grid outlines no longer overlap on one axis. While it
//   pushes, the factory's own sprite is parked at (-99, -99) so that the
//   new brick does not push the factory.
// - The last brick made is held through a pointer the brick nulls when it
//   dies; the factory withdraws it when it forgets the brick or dies first.
// - Factory Shutdown: when destroyed it gives every other factory and
//   factory shutdown of the brick list a delayed destruction of "Shutdown
//   Delay" seconds (1..99 ticks).
// - Neither counts for completion. Neither style sheet takes a brick info.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_basic_destructible.h"
#include "objects/properties/object_pointer_property.h"

class CLayeredSprite;

// ---------------------------------------------------------------------------
// Factory

class CBrickStyleSheetFactory : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetFactory)
 public:
  CClassInfo* GetBrickClass() const override;

  int32_t m_GenerateSound = 0;       // "Generate Sound"
  Vector2F m_Direction{0.0f, 0.0f};  // "Direction"
  int32_t m_GenerateSequence = 0;    // "Generate Seq"
};

class CBrickFactory : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickFactory)
 public:
  // Withdraws the pointer the last brick made would null.
  ~CBrickFactory() override;

  CString GetTypeDisplayName() override;  // "Factory"
  bool CountsForCompletion() override { return false; }
  CClassInfo* GetStyleSheetClass() override;
  // Pushes the last brick made out by up to 5 pixels per axis, then the
  // common brick update.
  void Update(CSprite* sprite, int32_t reserved) override;
  // The destructible appearance; the making byte cleared.
  void InitAppearance() override;
  // Loops the first layer; while making, plays "Generate Seq" once and
  // then goes back to "Primary Sequence" at position 0.
  void Animate() override;
  // 0 while the last brick is on the field; 2 when none is left to make;
  // otherwise makes one (with a template) and answers 1.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;
  // A "Generate Brick Style" of none takes the template's style.
  void OnLoaded(CObjectResultSlot* slot) override;

  // ---- Own operations ----
  // The setter of "Generate Brick Style": stores the index and makes the
  // template a brick of that style's class (keeping the properties the
  // classes share), then gives it the style.
  void SetBrickToGenerate(int32_t styleSheetIndex);
  // Makes one brick from the template (see the model); nothing without a
  // template, a sprite or a playfield.
  void GenerateBrick();
  // The move along "Direction" after which the grid outlines of the
  // factory and of the new brick no longer overlap on one axis; (0, 0)
  // without a direction or outlines.
  Vector2F ComputeEjectMovement() const;

  CBrickBase* GetLastBrick() const { return m_LastBrick; }
  CBrickBase* GetTemplate() const { return m_Template.Get(); }

  int32_t m_GenerateBrickStyle = 0;         // "Generate Brick Style"
  COwnedObject<CBrickBase> m_Template;      // "Generate Brick Details"
  Vector2F m_MovementLeftOver{0.0f, 0.0f};  // "Debug/Factory Movement Left Over"
  int32_t m_BricksToGenerate = 20;          // "Number of bricks to generate"
  uint8_t m_Making = 0;

 private:
  CBrickStyleSheetFactory* GetFactoryStyleSheet() const;
  // The last brick made while it is alive; null otherwise.
  CBrickBase* LiveLastBrick() const;
  void ForgetLastBrick();
  void RememberLastBrick(CBrickBase* brick);

  CBrickBase* m_LastBrick = nullptr;  // nulled by the brick when it dies
};

// ---------------------------------------------------------------------------
// Factory Shutdown

class CBrickStyleSheetFactoryShutdown : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetFactoryShutdown)
 public:
  CClassInfo* GetBrickClass() const override;

  float m_ShutdownDelay = 0.1f;  // "Shutdown Delay", seconds
};

class CBrickFactoryShutdown : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickFactoryShutdown)
 public:
  CString GetTypeDisplayName() override;  // "Factory Shutdown"
  bool CountsForCompletion() override { return false; }
  CClassInfo* GetStyleSheetClass() override;
  // Delayed destruction for every other factory and factory shutdown, then
  // the destructible destroyed behaviour; 0.
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;
};
