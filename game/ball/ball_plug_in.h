// CBallPlugIn: the base of the small objects a ball carries that give it a
// special power (fire, rail, acid, laser, converter, bomb, laser sight).
//
// Model
// - A plug-in belongs to one ball behaviour (CBallAI, ball_ai.h), which
//   owns it, calls it at fixed points of its life and deletes it. The owner
//   is set once by CBallAI::AddPlugIn through SetOwner; the plug-in reaches
//   its ball sprite through the owner's GetSprite.
// - Plug-ins are data objects: power-ups hold saved prototypes and every
//   ball gets a clone (CObject::Clone). A class that cannot be created by
//   name cannot be cloned, so a ball never receives a copy of it.
// - Every operation below has the base behaviour stated, except OnAdded,
//   which each concrete class defines.
// - The ball's hit on a brick goes to its plug-ins first (StrikeBrick), in
//   list order: the first that rules the hit deals it its own way (the
//   element plug-ins: fire, rail, acid); when none does, the brick's own
//   hit rule answers. A ball carries at most one element.
// - The class record "CBallPlugIn" (version 1.0, abstract, no saved
//   properties) is registered with the plug-in classes of ball_plugins/
//   (RegisterBallPlugInClasses).
//
// Threads: main thread only (gameplay).
#pragma once

#include "foundation/math/vector2.h"
#include "objects/classes/object.h"

class CBallAI;
class CBrickBase;
class CFrameInterface;
class CMessage;
class CSprite;
struct CollisionMotion;

// What a plug-in made of the ball's hit on a brick.
enum class EBrickStrike {
  kNotRuled,  // left to the next plug-in or to the brick's own hit rule
  kNoEffect,  // dealt by the plug-in; the hit took no effect
  kEffect,    // dealt by the plug-in; the hit took effect
  kAcid,      // the plug-in left its acid on the brick
};

class CBallPlugIn : public CObject {
  DECLARE_CLASS_INFO(CBallPlugIn)
 public:
  CBallPlugIn() = default;

  // ---- Calls from the ball ----
  // A message handed on by the ball (it sends "BallOutOfPlay" when it
  // falls out). Nothing here.
  virtual void OnMessage(CMessage& message);
  // Stores the ball that holds the plug-in.
  virtual void SetOwner(CBallAI* owner);
  // Whether this plug-in may stay on a ball the other is added to. True
  // here.
  virtual bool IsCompatibleWith(CBallPlugIn* other);
  // Whether a small ball carrying this plug-in keeps full damage. False
  // here.
  virtual bool KeepsFullDamageWhenSmall();
  // A plug-in of exactly this class was added to the same ball (and
  // deleted). Nothing here.
  virtual void Refresh();
  // Whether the ball passes through the other sprite on this motion. False
  // here.
  virtual bool PassesThrough(CSprite* other, const CollisionMotion& motion);
  // The ball struck the live brick along the contact normal: see the model.
  // kNotRuled here.
  virtual EBrickStrike StrikeBrick(CBrickBase& brick, Vector2F contactNormal);
  // Once per tick, first in the ball's update. Nothing here.
  virtual void Update();
  // After the ball's image is drawn. Nothing here.
  virtual void DrawOverlay(CFrameInterface& target);
  // Once, right after SetOwner, when the plug-in joins a ball.
  virtual void OnAdded() = 0;
  // After the ball has reset its image to "Ball" or "Small Ball", so a
  // plug-in can replace it. Nothing here.
  virtual void ApplyAppearance();
  // The ball's hit destroyed the brick or left acid on it. Nothing here.
  virtual void OnBrickDestroyed(CBrickBase* brick);

  CBallAI* GetOwner() const { return m_Owner; }

 private:
  CBallAI* m_Owner = nullptr;  // not owned
};

// Registers CBallPlugIn and the plug-ins of plugins/ (element, ball laser,
// converter, bomb, laser sight, starfish) and installs the starfish
// hand-out as the ship's giver. Safe to call more than once.
void RegisterBallPlugInClasses();
