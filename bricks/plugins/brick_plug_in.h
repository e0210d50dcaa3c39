// CBrickPlugIn: the base of every piece of a brick's scripted behaviour, and
// the brick messages that reach plug-ins.
//
// Model
// - A brick's plug-ins form a tree: the brick embeds one
//   CBrickPlugInSimultaneous as its root (brick_plug_in_simultaneous.h),
//   containers hold children, leaves act. A plug-in belongs to the
//   container that holds it; the root belongs to the brick.
// - The owner is the brick the plug-in works on; null until the brick is
//   put on its sprite (SetOwner). A plug-in never deletes its owner; one
//   that replaces or removes its brick reports it through AfterUpdate.
// - The brick drives its root: SetOwner at attach, Start at the brick's
//   first update, Update then AfterUpdate on every update once the round's
//   bricks are placed and until the round is won, OnMessage for brick
//   messages, DrawInEditor and Draw for the overlays.
// - Every operation does nothing in the base except SetOwner, which stores
//   the owner. Messages are delivered at once by a call, never queued.
// - The class record "CBrickPlugIn" (version 1.0, abstract, no saved
//   properties) is registered with the brick classes.
//
// Brick messages (type ids taken once, on first use):
//   "CBrickHitByBallOrShotMessage"  a CBrickHitByBallOrShotMessage, sent by
//                                   CBrickBase::OnHit before the hit response
//   "BrickDestroyed"                a plain CMessage, sent by
//                                   CBrickBase::Destroy once the brick type
//                                   has accepted the destruction
//   "Triggered"                     sent through SendMessageToPlugIns after a
//                                   hit trigger ran its action
//   "AdvanceToNextItemInSequence"   sent through SendMessageToPlugIns by the
//                                   sequence-advance action
//
// Threads: main thread only (gameplay and the editor).
#pragma once

#include <cstdint>

#include "foundation/messages/message.h"
#include "objects/classes/object.h"

class CBrickBase;
class CFrameInterface;
class CHitterOfBricks;
struct BrickEditorDrawContext;

// ---- Brick messages ----

int32_t GetBrickDestroyedMessageType();               // "BrickDestroyed"
int32_t GetBrickHitByBallOrShotMessageType();         // "CBrickHitByBallOrShotMessage"
int32_t GetTriggeredMessageType();                    // "Triggered"
int32_t GetAdvanceToNextItemInSequenceMessageType();  // "AdvanceToNextItemInSequence"

// A ball or shot hit the brick; sent before the brick decides what the hit
// does to it.
class CBrickHitByBallOrShotMessage : public CMessage {
 public:
  explicit CBrickHitByBallOrShotMessage(CHitterOfBricks* hitter)
      : CMessage(GetBrickHitByBallOrShotMessageType()), m_Hitter(hitter) {}

  CHitterOfBricks* m_Hitter;  // not owned; may be null
};

// ---- Update record ----

// What a plug-in gets each tick. A container gives each child a record of
// its own and reports done to its parent by its own rule.
struct CBrickPlugInUpdateInfo {
  float step = 1.0f / 60.0f;  // the tick in seconds; the brick always passes 1/60
  bool done = false;          // set by a plug-in that has finished its work
};

// ---- CBrickPlugIn ----

class CBrickPlugIn : public CObject {
  DECLARE_CLASS_INFO(CBrickPlugIn)
 public:
  CBrickPlugIn() = default;

  // A brick message, or any message handed to the brick's
  // SendMessageToPlugIns.
  virtual void OnMessage(CMessage& message);
  // Stores the brick the plug-in works on (may be null).
  virtual void SetOwner(CBrickBase* owner);
  // One tick; a plug-in that has finished sets the record's done mark.
  virtual void Update(CBrickPlugInUpdateInfo& info);
  // (Re)start. The brick passes the address of its update's sprite
  // argument; containers pass their own argument on unchanged.
  virtual void Start(void* argument);
  // After the tick; a plug-in that replaced or removed its brick sets the
  // stop byte, and the brick then ends its update at once.
  virtual void AfterUpdate(bool* stop);
  // The plug-in's overlay in the level editor (points, lines, paths).
  virtual void DrawInEditor(BrickEditorDrawContext& context);
  // Drawing in the game after the brick's own image.
  virtual void Draw(CFrameInterface& target);

  CBrickBase* GetOwner() const { return m_Owner; }

 protected:
  CBrickBase* m_Owner = nullptr;  // not owned
};
