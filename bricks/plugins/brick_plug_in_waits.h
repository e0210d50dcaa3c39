// The plug-ins that only wait: they report done after a time, or once
// another brick is gone. Steps of a sequence use them to pause.
//
// Model
// - CBrickPlugInWaitXSeconds ("Time To Wait", seconds, 2.0, 0..9999999):
//   Start sets the time left; each update takes the fixed tick (1/60 s)
//   off it and reports done once it is 0 or less, on every tick from then
//   on. A wait of 0 is done at its first update. Former class name
//   "CBrickPlugInWait".
// - CBrickPlugInWaitForBrickToBeDestroyed ("Trigger Brick": a reference to
//   a brick by name; former key "Trigger Brick Name"): each update reports
//   done while the playfield holds no brick the reference names (an empty
//   name names none). Start does nothing.
//
// Threads: main thread only.
#pragma once

#include "bricks/plugins/brick_plug_in.h"
#include "bricks/scripts/script_reference.h"

class CBrickPlugInWaitXSeconds : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInWaitXSeconds)
 public:
  void Start(void* argument) override;
  void Update(CBrickPlugInUpdateInfo& info) override;
  // "Wait X Seconds" with the X replaced by the time (when it is not 0).
  CString& GetDescription(CString& out, const char* word = nullptr) const override;

  float m_TimeToWait = 2.0f;  // "Time To Wait"
  float m_TimeLeft = 0.0f;    // not saved
};

class CBrickPlugInWaitForBrickToBeDestroyed : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInWaitForBrickToBeDestroyed)
 public:
  void Update(CBrickPlugInUpdateInfo& info) override;
  // "Trigger Brick Name" sets the reference's name; the rest as CObject.
  void ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file) override;

  CScriptReferenceToTarget m_TriggerBrick;  // "Trigger Brick"
};
