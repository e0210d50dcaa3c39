// CBrickPlugInSequence: the container that runs its children one step
// after another, and CAdvanceToNextItemInSequence, the action that pushes
// the sequences of named bricks on to their next step.
//
// Model
// - Saved: "Steps" (array, member name "m_PlugIns", element "Step": owned
//   CBrickPlugIn pointers, null allowed, small-block storage), "Current
//   Step Index" (units "0 based", the running step i) and "When Done"
//   (0 "Repeat Sequence", 1 "Stop"); both left out of files while 0.
// - The one active child is step i while i < n (none once i >= n): it
//   alone gets messages, ticks, starts and drawing; every step gets the
//   owner and the editor overlay.
// - Advancing: i + 1; past the last step "Repeat Sequence" wraps to 0;
//   then the new step (when there is one and it is not null) is started,
//   with no argument: what the brick gave Start lived on its stack. Start
//   itself sets i = 0 and starts step 0 with its own argument. A step started in a tick
//   gets its first update in the next one.
// - Update gives step i a done mark of its own; when the step reports done
//   the sequence advances. Then, once i >= n, the sequence reports done to
//   its parent, on every tick from then on. A step never sees the mark of a
//   sibling, and a sibling never sees the step's.
// - An "AdvanceToNextItemInSequence" message first goes to step i; when it
//   comes back not handled, the sequence advances and marks it handled, so
//   one message moves exactly one sequence of a brick: the first one met
//   depth first (a step before its sequence, children in order), a
//   finished one included.
// - CAdvanceToNextItemInSequence ("Brick With Sequence": a reference to
//   bricks by name) sends one new message to each brick the reference
//   matches, in brick-list order, and sets its result byte when any brick
//   took its message.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/actions/action.h"
#include "bricks/plugins/brick_plug_in_simultaneous.h"
#include "bricks/scripts/script_reference.h"

class CStaticTableArray;

// ---------------------------------------------------------------------------
// CBrickPlugInSequence

class CBrickPlugInSequence : public CBrickPlugInProxy {
  DECLARE_CLASS_INFO(CBrickPlugInSequence)
 public:
  enum : int32_t {
    kRepeatSequence = 0,
    kStop = 1,
  };

  // ---- Children ----
  uint32_t GetChildCount() override { return m_PlugIns.GetCount(); }
  CBrickPlugIn* GetChild(uint32_t index) override;
  // Step i while i < n; none after the last.
  uint32_t GetActiveChildCount() override;
  CBrickPlugIn* GetActiveChild(uint32_t index) override;
  // Appends the step (owned from then on; null allowed) and gives it this
  // sequence's owner.
  void AddStep(CBrickPlugIn* step);

  // ---- CBrickPlugIn ----
  void OnMessage(CMessage& message) override;
  void Update(CBrickPlugInUpdateInfo& info) override;
  void Start(void* argument) override;

  // Moves to the next step (see the model).
  void Advance();

  CPropertyArray<COwnedObject<CBrickPlugIn>, EArrayStorage::SmallBlock> m_PlugIns;  // "Steps"
  int32_t m_CurrentStep = 0;                                                        // "Current Step Index"
  int32_t m_WhenDone = kRepeatSequence;                                             // "When Done"
};

// The fixed "When Done" list of the sequence.
CStaticTableArray& GetPlugInSequenceWhenDoneList();

// ---------------------------------------------------------------------------
// CAdvanceToNextItemInSequence

class CAdvanceToNextItemInSequence : public CAction {
  DECLARE_CLASS_INFO(CAdvanceToNextItemInSequence)
 public:
  void DoExecute(bool* result) override;

  CScriptReferenceToTarget m_BrickWithSequence;  // "Brick With Sequence"
};
