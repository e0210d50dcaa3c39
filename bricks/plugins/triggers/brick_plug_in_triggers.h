// The trigger plug-ins: they run a CAction when their brick is destroyed,
// when it is hit, or on a timer.
//
// Model
// - Each owns its "Action" (a CAction, null allowed; without one nothing
//   runs) and runs it through CAction::Execute with a cleared result byte.
// - CBrickPlugInTriggerActionWhenDestroyed: runs on "BrickDestroyed".
// - CBrickPlugInTriggerActionWhenHit ("Retrigger Disallow Time", seconds,
//   0.5, 0..1000000000): on a ball's or shot's hit, when its countdown is
//   0, runs the action, sets the countdown to the time x 60 rounded, and
//   sends "Triggered" to its brick's plug-ins. Each update takes one tick
//   off the countdown; hits during it are ignored. The countdown is not
//   saved.
// - CBrickPlugInTriggerActionEveryXSeconds ("Time To Wait", seconds, 2.0;
//   "Repeat Limit", 1, 0 "Unlimited"): Start sets the time left and the
//   repeats left; each update takes the fixed tick (1/60 s) off the time
//   and at 0 or below runs the action, then either finishes (the last
//   repeat of a limited count) or starts the next wait. A finished timer
//   reports done on every tick; before its first start it does nothing.
//   A "Time To Wait" of 0 fires on every tick.
// - The triggers' editor overlay is their action's.
// - Class records, version 1.0, category "Trigger Action".
//
// Threads: main thread only (gameplay and the editor).
#pragma once

#include <cstdint>

#include "bricks/actions/action.h"
#include "bricks/plugins/brick_plug_in.h"
#include "objects/properties/object_pointer_property.h"

// ---- CBrickPlugInTriggerActionWhenDestroyed ----

class CBrickPlugInTriggerActionWhenDestroyed : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInTriggerActionWhenDestroyed)
 public:
  void OnMessage(CMessage& message) override;
  void DrawInEditor(BrickEditorDrawContext& context) override;

  COwnedObject<CAction> m_Action;  // "Action"
};

// ---- CBrickPlugInTriggerActionWhenHit ----

class CBrickPlugInTriggerActionWhenHit : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInTriggerActionWhenHit)
 public:
  void OnMessage(CMessage& message) override;
  // Counts the retrigger countdown down.
  void Update(CBrickPlugInUpdateInfo& info) override;
  void DrawInEditor(BrickEditorDrawContext& context) override;

  COwnedObject<CAction> m_Action;        // "Action"
  float m_RetriggerDisallowTime = 0.5f;  // "Retrigger Disallow Time"
  int32_t m_RetriggerCountdown = 0;      // ticks; not saved
};

// ---- CBrickPlugInTriggerActionEveryXSeconds ----

class CBrickPlugInTriggerActionEveryXSeconds : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInTriggerActionEveryXSeconds)
 public:
  void Start(void* argument) override;
  void Update(CBrickPlugInUpdateInfo& info) override;
  void DrawInEditor(BrickEditorDrawContext& context) override;
  // "Trigger Action X Times." (X the repeat limit) for a wait of 0, else
  // "Trigger Action Every X Sec." (X the wait).
  CString& GetDescription(CString& out, const char* word = nullptr) const override;

  float m_TimeToWait = 2.0f;       // "Time To Wait"
  COwnedObject<CAction> m_Action;  // "Action"
  int32_t m_RepeatLimit = 1;       // "Repeat Limit"; 0 "Unlimited"

  // Working state, not saved.
  float m_TimeLeft = 0.0f;
  int32_t m_RepeatsLeft = 0;
  uint8_t m_Finished = 1;
};
