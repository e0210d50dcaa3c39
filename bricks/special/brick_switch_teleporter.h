// CBrickSwitch and CBrickTeleporter with their style sheets: two bricks
// that nothing destroys, each with an animation that a hit starts.
//
// Model
// - Switch: the visible end of a scripted trigger. "Triggered" (sent by a
//   hit trigger after its action) starts the switching: "Switching Sound",
//   "Switching Sequence" once on the first layer, then back to "Idle
//   Sequence". The message does not reach the plug-ins then; a
//   "Triggered" while switching, and every other message, does. A hit
//   plays "Indestructible Sound" unless it has just fired the trigger (the
//   plug-ins hear of a hit before the brick answers it). The switch blocks
//   balls, is placed at once, takes part in pushing (a hard push into it
//   destroys the mover) and does not count for completion.
// - Teleporter: a style sheet of "Type" Entrance or Exit and a "Teleporter
//   Group Name". A ball or shot hitting an entrance moves to a random exit
//   of the same group (names compared without letter case), keeping its
//   offset from the teleporter's centre and its velocity; a ball then gets
//   the bounce rule (OnBounce). The entrance plays "Teleport Sound", the
//   exit plays "Activated Sequence" once and returns to "Primary
//   Sequence". An entrance whose group has no exit, and any exit, do
//   nothing to the hitter. Balls pass through teleporters; they are not
//   pushed and do not count for completion. "Teleport Particle Gen" is
//   kept with the style, not emitted.
// - Both refuse acid and every destruction; their saved properties live
//   in the style sheets (versions 0).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"

class CStaticTableArray;

// ---------------------------------------------------------------------------
// Switch

class CBrickStyleSheetSwitch : public CBrickStyleSheet {
  DECLARE_CLASS_INFO(CBrickStyleSheetSwitch)
 public:
  int32_t m_IdleSequence = 0;         // "Idle Sequence"
  int32_t m_SwitchingSequence = 0;    // "Switching Sequence"
  int32_t m_SwitchingSound = 0;       // "Switching Sound"
  int32_t m_IndestructibleSound = 0;  // "Indestructible Sound"

  CClassInfo* GetBrickClass() const override;
  int32_t GetPrimarySequence() const override { return m_IdleSequence; }
};

class CBrickSwitch : public CBrickBase {
  DECLARE_CLASS_INFO(CBrickSwitch)
 public:
  CString GetTypeDisplayName() override;  // "Switch"
  bool CountsForCompletion() override { return false; }
  CClassInfo* GetStyleSheetClass() override;
  void OnAcidTouch(AcidTouchRecord& record) override { record.refused = true; }
  // "Triggered" while idle starts the switching; see the model.
  void SendMessageToPlugIns(CMessage& message) override;
  bool IsIndestructible() override { return true; }
  bool IsPlacedAtOnce() override { return true; }
  bool CanBallPassThrough(CHitterOfBricks&) override { return false; }
  bool TakesPartInPushing() override { return true; }
  // One layer playing "Idle Sequence" from a random position.
  void InitAppearance() override;
  // The switching sequence once, else the idle one looping.
  void Animate() override;
  // "Indestructible Sound" unless just switched; 0.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;
  // A hard push destroys the mover.
  void OnPushed(CBrickBase* mover, Vector2F motion, bool hard) override;
  int32_t OnDestroyed(CBrickDestroyInfo&) override { return kDestroyedRefused; }

  bool IsSwitching() const { return m_Switching != 0; }

  uint8_t m_Switching = 0;
  uint8_t m_JustSwitched = 0;

 private:
  CBrickStyleSheetSwitch* GetSwitchStyleSheet() const;
};

// ---------------------------------------------------------------------------
// Teleporter

// The teleporter kinds of "Type": 0 "Entrance", 1 "Exit".
enum : int32_t {
  kTeleporterEntrance = 0,
  kTeleporterExit = 1,
};
CStaticTableArray& GetTeleporterTypeList();

class CBrickStyleSheetTeleporter : public CBrickStyleSheet {
  DECLARE_CLASS_INFO(CBrickStyleSheetTeleporter)
 public:
  int32_t m_Type = kTeleporterEntrance;     // "Type"
  CString m_GroupName;                      // "Teleporter Group Name"
  int32_t m_PrimarySequence = 0;            // "Primary Sequence"
  int32_t m_ActivatedSequence = 0;          // "Activated Sequence"
  int32_t m_TeleportSound = 0;              // "Teleport Sound"
  int32_t m_TeleportParticleGenerator = 0;  // "Teleport Particle Gen"

  CClassInfo* GetBrickClass() const override;
  int32_t GetPrimarySequence() const override { return m_PrimarySequence; }
};

class CBrickTeleporter : public CBrickBase {
  DECLARE_CLASS_INFO(CBrickTeleporter)
 public:
  CString GetTypeDisplayName() override;  // "Teleporter"
  bool CountsForCompletion() override { return false; }
  CClassInfo* GetStyleSheetClass() override;
  void OnAcidTouch(AcidTouchRecord& record) override { record.refused = true; }
  bool CanBallPassThrough(CHitterOfBricks&) override { return true; }
  bool TakesPartInPushing() override { return false; }
  // One layer playing "Primary Sequence" from a random position.
  void InitAppearance() override;
  // The activated sequence once, else the primary one looping.
  void Animate() override;
  // An entrance sends the hitter to an exit of its group; 0.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;
  int32_t OnDestroyed(CBrickDestroyInfo&) override { return kDestroyedRefused; }

  // Plays "Activated Sequence" from its start on the first layer.
  void Activate();
  bool IsExit() const;
  bool IsActivated() const { return m_Activated != 0; }

  uint8_t m_Activated = 0;

 private:
  CBrickStyleSheetTeleporter* GetTeleporterStyleSheet() const;
};

// A uniformly random exit teleporter of the playfield's brick list, of any
// group; null when there is none.
CBrickTeleporter* PickRandomExitTeleporter();
