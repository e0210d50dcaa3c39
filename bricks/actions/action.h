// CAction: a small scripted deed that a level designer attaches where
// something should happen (a brick's trigger, a sequence-advance), and the
// actions that play a sound or combine other actions.
//
// Model
// - Every caller runs an action through Execute, which refuses to run one
//   action object more than four times nested: an action whose deed comes
//   back to itself (it hits a brick whose trigger runs the same action)
//   stops after four rounds. The nesting count is not saved.
// - The result byte (may be null) is cleared by the caller; an action sets
//   it to report that its deed was taken up. Combined actions hand the same
//   byte to their children.
// - CActionPlaySound ("Sound": a sound-list reference) plays the sound.
// - CActionMultipleActions ("Action": array, member name "m_pActions",
//   element "Action", owned CAction pointers, null allowed) is the base of
//   the combined actions; null entries are skipped everywhere:
//     CActionSimultaneousActions  every entry, first to last;
//     CActionRandomAction         one entry drawn from the game's generator;
//     CActionSequence             one entry per run, in order; "When Done"
//                                 (0 "Repeat Sequence", 1 "Repeat Last
//                                 Action", 2 "Do Nothing") decides what
//                                 follows the last; the next index is saved
//                                 as "Debug/Next Action Index";
//     CActionShuffledSequence     a sequence that reshuffles its entries
//                                 whenever it starts over (OnRestart).
// - A combined action describes itself as its display name followed by the
//   display names of its entries, "Action" left out, in parentheses and
//   separated by ",".
// - Six class converters (RegisterActionClasses) let the editor wrap an
//   action in a simultaneous block, unwrap a block of at most one entry,
//   and turn one combined kind into another (the list carries over).
// - Randomness comes from the game's generator (RandomGeneratorB), so
//   demos replay the same choices.
//
// Threads: main thread only (gameplay and the editor).
#pragma once

#include <cstdint>

#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"

struct BrickEditorDrawContext;
class CStaticTableArray;

// ---- CAction ----

class CAction : public CObject {
  DECLARE_CLASS_INFO(CAction)
 public:
  // The most runs of one action object in progress at once.
  static constexpr uint32_t kMaxNesting = 4;

  // The action's own work.
  virtual void DoExecute(bool* result) = 0;
  // The entry every caller uses: DoExecute unless kMaxNesting runs of this
  // object are in progress already (then nothing runs and nothing is
  // reported).
  virtual void Execute(bool* result);
  // The action's overlay in the level editor; nothing here.
  virtual void DrawInEditor(BrickEditorDrawContext& context);

  uint32_t GetNestingCount() const { return m_Nesting; }

 private:
  uint32_t m_Nesting = 0;  // runs in progress; not saved
};

// ---- CActionPlaySound ----

class CActionPlaySound : public CAction {
  DECLARE_CLASS_INFO(CActionPlaySound)
 public:
  void DoExecute(bool* result) override;

  int32_t m_Sound = 0;  // "Sound": index into the sound list
};

// ---- Combined actions ----

class CActionMultipleActions : public CAction {
  DECLARE_CLASS_INFO(CActionMultipleActions)
 public:
  uint32_t GetActionCount() const { return m_Actions.GetCount(); }
  // Entry i; null past the count or for a null entry.
  CAction* GetAction(uint32_t index) const;
  // Appends the action (owned from then on; null allowed).
  void AddAction(CAction* action);
  // Takes entry i out of the list, closing the gap, without deleting it;
  // null past the count.
  CAction* TakeAction(uint32_t index);

  // "<display name>(<entry>,<entry>)", see the model.
  CString& GetDescription(CString& out, const char* word = nullptr) const override;
  // Every non-null entry's overlay, in order.
  void DrawInEditor(BrickEditorDrawContext& context) override;

 protected:
  friend class CActionShuffledSequence;
  CPropertyArray<COwnedObject<CAction>, EArrayStorage::SmallBlock> m_Actions;  // "Action"
};

class CActionSimultaneousActions : public CActionMultipleActions {
  DECLARE_CLASS_INFO(CActionSimultaneousActions)
 public:
  void DoExecute(bool* result) override;
};

class CActionRandomAction : public CActionMultipleActions {
  DECLARE_CLASS_INFO(CActionRandomAction)
 public:
  void DoExecute(bool* result) override;
};

class CActionSequence : public CActionMultipleActions {
  DECLARE_CLASS_INFO(CActionSequence)
 public:
  enum : int32_t {
    kRepeatSequence = 0,
    kRepeatLastAction = 1,
    kDoNothing = 2,
  };

  // One step: past the end "When Done" decides; at index 0 OnRestart; the
  // entry at the index runs; the index moves on (also over a null entry).
  void DoExecute(bool* result) override;
  // The sequence starts over from its first entry; nothing here.
  virtual void OnRestart();

  int32_t m_NextActionIndex = 0;         // "Debug/Next Action Index"
  uint8_t m_Reserved = 0;                // not saved
  int32_t m_WhenDone = kRepeatSequence;  // "When Done"
};

class CActionShuffledSequence : public CActionSequence {
  DECLARE_CLASS_INFO(CActionShuffledSequence)
 public:
  // For each position i from the first, swaps entry i with a random entry.
  void OnRestart() override;
};

// ---- Registration ----

// The fixed "When Done" list of CActionSequence.
CStaticTableArray& GetActionSequenceWhenDoneList();

// Registers the action classes above and, once per objects context, the six
// action converters. Safe to call more than once.
void RegisterActionClasses();
// Makes the six action converters, owned by the current objects context,
// unless it has them (action_converters.cpp).
void RegisterActionConverters();
