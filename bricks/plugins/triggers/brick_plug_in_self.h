// The plug-ins that act on their own brick: one that turns it into a brick
// of another style after a delay, and three that end it, with or without
// its destroyed behaviour.
//
// Model
// - CBrickPlugInChangeSelfAfterDelay ("Updates Until Change", ticks, 10;
//   "Change To Brick Style", a style-sheet reference): counts down one per
//   update; in the after-pass of the tick that finds the count at 0 it sets
//   the stop byte, takes itself out of its brick's root plug-in list,
//   replaces the brick (ChangeBrickStyle) and deletes itself. It works only
//   from the root list (the Change Area brick puts it there); one found
//   inside a container does nothing, since its container owns it. Category
//   "Internal": not meant for the editor.
// - ChangeBrickStyle makes a brick of the new style on a new sprite, copies
//   every property the two brick classes share (name and plug-ins
//   included), sets the new style again, gives the new sprite the old one's
//   centre and whole-pixel position, and puts it in the old sprite's place
//   in the playfield's brick list. The old sprite is hidden, flagged dead
//   and handed back to the list, which deletes it (with its brick and
//   plug-ins) at the end of its update pass: the old brick may be in the
//   middle of its own update when it is replaced. No destroyed behaviour,
//   score or statistic comes from the old brick. The new brick starts its
//   copied plug-ins at its own first update.
// - CBrickPlugInDestroySelf: every update destroys the brick
//   (CBrickBase::Destroy, no cause, not quiet), with its destroyed
//   behaviour and score; a brick type that refuses stays and is asked again
//   on the next tick.
// - CBrickPlugInDestroySelfIfOffScreen: the same, but only while the
//   brick's collision outline at its centre lies wholly outside the play
//   area (right < 11, left > 626, bottom < 10 or top > 600).
// - CBrickPlugInDeleteSelf: every update flags the brick's sprite dead: it
//   leaves the playfield without destroyed behaviour, score or statistics.
// - Class records, version 1.0: "CBrickPlugInChangeSelfAfterDelay"
//   ("Internal"), the other three ("Script", no properties).
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "bricks/plugins/brick_plug_in.h"

// ---- Changing a brick ----

// Replaces the live brick by a brick of the style (see the model). False,
// with nothing changed, when the brick has no sprite, there is no playfield,
// the sprite is not in its brick list or the catalog makes no brick.
bool ChangeBrickStyle(CBrickBase* brick, int32_t styleSheetIndex);

// ---- The plug-ins ----

class CBrickPlugInChangeSelfAfterDelay : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInChangeSelfAfterDelay)
 public:
  // A new plug-in at its defaults that changes to the style after the
  // seconds (x 60, rounded to the nearest tick).
  static CBrickPlugInChangeSelfAfterDelay* Create(float seconds, int32_t styleSheetIndex);

  // Counts down while above 0.
  void Update(CBrickPlugInUpdateInfo& info) override;
  // At 0: replaces the brick and deletes this plug-in (see the model).
  void AfterUpdate(bool* stop) override;

  int32_t m_UpdatesUntilChange = 10;  // "Updates Until Change"
  int32_t m_ChangeToBrickStyle = -1;  // "Change To Brick Style"
};

class CBrickPlugInDestroySelf : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInDestroySelf)
 public:
  void Update(CBrickPlugInUpdateInfo& info) override;
};

class CBrickPlugInDestroySelfIfOffScreen : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInDestroySelfIfOffScreen)
 public:
  void Update(CBrickPlugInUpdateInfo& info) override;
};

class CBrickPlugInDeleteSelf : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInDeleteSelf)
 public:
  void Update(CBrickPlugInUpdateInfo& info) override;
};

// Registers the self-changing and self-ending plug-ins and the triggers.
// Safe to call more than once.
void RegisterSelfAndTriggerPlugInClasses();
