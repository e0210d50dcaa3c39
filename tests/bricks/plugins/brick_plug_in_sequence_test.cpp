// Plug-in sequences, waits and the sequence-advance action: which step
// runs, when a sequence moves on, where an advance message lands, and that
// siblings never step on each other's done marks.
#include "bricks/plugins/brick_plug_in_sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bricks/plugins/brick_plug_in_waits.h"
#include "objects/object_files/object_file.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

using Strings = std::vector<std::string>;

// Shared setup for the sequence tests. Steps are journal plug-ins that write a line with their tag
// for each call they get, so a test compares the whole order of calls with one list of strings.
// The tests create plug-ins with new and hand them over through AddStep and AddPlugIn without
// deleting them afterwards.
class SequenceTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    SetUpStyles({{"Plain", "CBaseTestStyleSheet\r\n{\r\n}\r\n"}});
  }
  // n ticks of the brick.
  void Ticks(CBrickBase* brick, int n) {
    // Goes through the brick's own update, so a tick runs both passes, update and after-update.
    // Tests that call Update on a plug-in directly see the first pass alone.
    for (int i = 0; i < n; ++i) brick->Update(brick->GetSprite(), 0);
  }
  static CBrickPlugInWaitXSeconds* Wait(float seconds) {
    auto* wait = new CBrickPlugInWaitXSeconds();
    wait->m_TimeToWait = seconds;
    return wait;
  }
  // With done set, the step marks itself done in its update, so a sequence leaves it after one
  // tick. Without it the step runs until an advance message moves the sequence on.
  static CJournalPlugIn* Step(const char* tag, bool done = false) {
    auto* step = new CJournalPlugIn(tag);
    step->markDone = done;
    return step;
  }
  // Sends the message through the brick's plug-in root, as the game does with other messages, and
  // checks whether some plug-in claimed it.
  static void SendAdvance(CBrickBase* brick, bool expectHandled = true) {
    CMessage message(GetAdvanceToNextItemInSequenceMessageType());
    brick->SendMessageToPlugIns(message);
    EXPECT_EQ(message.m_Handled, expectHandled);
  }
};

// Tick 1 updates A, which is done, so B starts and gets the after-pass in A's place. Tick 2 gives
// B its update and after-pass. The message at the end reaches B alone.
TEST_F(SequenceTest, OnlyTheRunningStepHearsAndRunsWhileEveryStepGetsTheOwner) {
  auto* sequence = new CBrickPlugInSequence();
  sequence->AddStep(Step("A", true));
  sequence->AddStep(Step("B"));
  CBaseTestBrick* brick = AddBrick(Vector2F{100, 100});
  brick->m_PlugIns.AddPlugIn(sequence);
  // Step 1 has not started yet, but it must know its brick already.
  EXPECT_EQ(sequence->GetChild(1)->GetOwner(), brick);

  Ticks(brick, 2);
  CMessage other("SomethingElse");
  brick->SendMessageToPlugIns(other);
  EXPECT_FALSE(other.m_Handled);
  // A started step gets its first update in the next tick; the after-pass
  // of the tick already reaches the new step.
  EXPECT_EQ(Journal(), (Strings{"A start", "A update", "B start", "B after", "B update", "B after", "B message"}));
}

TEST_F(SequenceTest, WhenDoneRepeatsTheStepsOrStopsForGood) {
  // Each update runs one step and starts the next. Over four updates, repeating gives the first
  // start plus four pairs of update and start, nine lines, and is never done. Stopping gives four
  // lines, and is done from the second update on, when B finishes.
  for (int32_t whenDone : {CBrickPlugInSequence::kRepeatSequence, CBrickPlugInSequence::kStop}) {
    // The journal outlives the loop round, so the second case would otherwise also see the lines
    // of the first.
    Journal().clear();
    CBrickPlugInSequence sequence;
    sequence.m_WhenDone = whenDone;
    sequence.AddStep(Step("A", true));
    sequence.AddStep(Step("B", true));
    // Started without an owner: the sequence must work outside a brick, and this call already
    // starts step A.
    sequence.Start(nullptr);
    std::vector<bool> done;
    for (int i = 0; i < 4; ++i) {
      // A new record for every update, so a done mark left by an earlier one cannot pass for a new
      // one.
      CBrickPlugInUpdateInfo info;
      sequence.Update(info);
      done.push_back(info.done);
    }
    if (whenDone == CBrickPlugInSequence::kRepeatSequence) {
      EXPECT_EQ(Journal(), (Strings{"A start", "A update", "B start", "B update", "A start", "A update", "B start",
                                    "B update", "A start"}));
      EXPECT_EQ(done, (std::vector<bool>{false, false, false, false}));
    } else {
      EXPECT_EQ(Journal(), (Strings{"A start", "A update", "B start", "B update"}));
      EXPECT_EQ(done, (std::vector<bool>{false, true, true, true})) << "finished, and says so every tick";
    }
  }
}

TEST_F(SequenceTest, AnEmptySequenceIsDoneAndStillTakesAnAdvanceMessage) {
  CBaseTestBrick* brick = AddBrick(Vector2F{100, 100});
  auto* sequence = new CBrickPlugInSequence();
  brick->m_PlugIns.AddPlugIn(sequence);
  CBrickPlugInUpdateInfo info;
  // Calls the root directly to get at the done mark, which the root passes up from its child.
  brick->m_PlugIns.Update(info);
  EXPECT_TRUE(info.done);
  SendAdvance(brick);
}

// A null step has nothing that could report done, so five ticks leave the index at 0.
TEST_F(SequenceTest, ANullStepHoldsTheSequenceUntilAnAdvanceMessage) {
  CBaseTestBrick* brick = AddBrick(Vector2F{100, 100});
  auto* sequence = new CBrickPlugInSequence();
  sequence->AddStep(nullptr);
  sequence->AddStep(Step("B"));
  brick->m_PlugIns.AddPlugIn(sequence);
  Ticks(brick, 5);
  EXPECT_EQ(sequence->m_CurrentStep, 0);
  SendAdvance(brick);
  EXPECT_EQ(sequence->m_CurrentStep, 1);
  // No tick follows the message, so the advance itself starts the new step.
  EXPECT_EQ(Journal(), (Strings{"B start"}));
}

TEST_F(SequenceTest, TheFirstSequenceReachedTakesTheAdvanceMessageFinishedOrNot) {
  CBaseTestBrick* brick = AddBrick(Vector2F{100, 100});
  auto* finished = new CBrickPlugInSequence();
  finished->m_WhenDone = CBrickPlugInSequence::kStop;
  finished->m_CurrentStep = 3;  // past its (no) steps
  auto* second = new CBrickPlugInSequence();
  second->AddStep(Step("A"));
  second->AddStep(Step("B"));
  brick->m_PlugIns.AddPlugIn(finished);
  brick->m_PlugIns.AddPlugIn(second);
  // The first sequence claims the message and the second never gets it: 3 becomes 4, while the
  // other index stays 0.
  SendAdvance(brick);
  EXPECT_EQ(finished->m_CurrentStep, 4) << "a finished Stop sequence only counts up";
  EXPECT_EQ(second->m_CurrentStep, 0);

  // Nested: the inner sequence, the outer one's running step, comes first.
  CBaseTestBrick* other = AddBrick(Vector2F{200, 100});
  auto* outer = new CBrickPlugInSequence();
  auto* inner = new CBrickPlugInSequence();
  inner->AddStep(Step("in A"));
  inner->AddStep(Step("in B"));
  outer->AddStep(inner);
  outer->AddStep(Step("out B"));
  other->m_PlugIns.AddPlugIn(outer);
  // The outer sequence offers the message to its running step before taking it itself, so one
  // message moves one level only.
  SendAdvance(other);
  EXPECT_EQ(inner->m_CurrentStep, 1);
  EXPECT_EQ(outer->m_CurrentStep, 0);
}

// The quick sequence comes first and reports done every tick. If siblings shared one done mark,
// the slow one would take it for its own step's and skip the wait.
TEST_F(SequenceTest, SiblingSequencesStepIndependently) {
  CBaseTestBrick* brick = AddBrick(Vector2F{100, 100});
  auto* quick = new CBrickPlugInSequence();
  quick->m_WhenDone = CBrickPlugInSequence::kStop;
  quick->AddStep(Wait(0.0f));
  auto* slow = new CBrickPlugInSequence();
  slow->AddStep(Wait(1.0f));
  slow->AddStep(Step("after a second"));
  brick->m_PlugIns.AddPlugIn(quick);
  brick->m_PlugIns.AddPlugIn(slow);

  Ticks(brick, 30);
  EXPECT_EQ(quick->m_CurrentStep, 1) << "finished after its first tick";
  EXPECT_EQ(slow->m_CurrentStep, 0) << "the finished sibling's done mark must not move it on";
  Ticks(brick, 30);
  EXPECT_EQ(slow->m_CurrentStep, 0);
  // The wait still holds after 30 + 30 ticks, and this further tick ends it. The new step gets its
  // start and after-pass within the same tick, but no update yet.
  Ticks(brick, 1);
  EXPECT_EQ(slow->m_CurrentStep, 1) << "on its 60th tick";
  EXPECT_EQ(Journal(), (Strings{"after a second start", "after a second after"}));

  // Inside a simultaneous block the same holds.
  auto* block = new CBrickPlugInSimultaneous();
  // Without steps this sequence is done at its first update. It is added ahead of the waiting one,
  // so a leaking mark would show there.
  auto* done = new CBrickPlugInSequence();
  done->m_WhenDone = CBrickPlugInSequence::kStop;
  auto* waiting = new CBrickPlugInSequence();
  waiting->AddStep(Wait(5.0f));
  waiting->AddStep(Step("late"));
  block->AddPlugIn(done);
  block->AddPlugIn(waiting);
  block->Start(nullptr);
  CBrickPlugInUpdateInfo info;
  block->Update(info);
  EXPECT_TRUE(info.done) << "the block passes on that a child finished";
  EXPECT_EQ(waiting->m_CurrentStep, 0);
  // The block was never given to a brick, so the test has to delete it.
  delete block;
}

TEST_F(SequenceTest, WaitsCountTicksOrWatchABrick) {
  CBrickPlugInWaitXSeconds zero;
  zero.m_TimeToWait = 0.0f;
  zero.Start(nullptr);
  CBrickPlugInUpdateInfo first;
  zero.Update(first);
  EXPECT_TRUE(first.done) << "a wait of 0 is done at its first update";

  CBrickPlugInWaitXSeconds half;
  half.m_TimeToWait = 0.5f;
  half.Start(nullptr);
  int ticks = 0;
  // The count includes the update that finishes the wait: 0.5 seconds at 60 ticks a second makes
  // 30. Counting the record's step of 1.0 would end it after one. The limit of 100 keeps a wait
  // that never ends from hanging the test.
  for (CBrickPlugInUpdateInfo info; !info.done && ticks < 100; ++ticks) {
    info.step = 1.0f;  // the wait counts the fixed tick, not the record's step
    half.Update(info);
  }
  EXPECT_EQ(ticks, 30);

  CString text;
  EXPECT_STREQ(half.GetDescription(text).GetText(), "Wait 0.5 Seconds");
  // A time of 0 is described with the placeholder X instead of a number.
  EXPECT_STREQ(zero.GetDescription(text).GetText(), "Wait X Seconds");

  CBaseTestBrick* gate = AddBrick(Vector2F{100, 100});
  gate->m_BrickName = CString("Gate");
  CBrickPlugInWaitForBrickToBeDestroyed watch;
  // Differs from the brick's name in case only, so the lookup must ignore case.
  watch.m_TriggerBrick.m_Name = CString("gate");
  CBrickPlugInUpdateInfo alive;
  watch.Update(alive);
  EXPECT_FALSE(alive.done);
  // Empties the playfield's list, so the name no longer finds a brick and the wait is over.
  m_Playfield->m_BrickList.DeleteAll();
  CBrickPlugInUpdateInfo gone;
  watch.Update(gone);
  EXPECT_TRUE(gone.done);
  CBrickPlugInWaitForBrickToBeDestroyed unnamed;
  CBrickPlugInUpdateInfo none;
  unnamed.Update(none);
  EXPECT_TRUE(none.done) << "an empty name names no brick";
}

// Two bricks share the name, and one action must advance both, not just the first one found.
TEST_F(SequenceTest, TheAdvanceActionPushesEveryNamedBricksSequence) {
  std::vector<CBrickPlugInSequence*> sequences;
  for (float x : {100.0f, 200.0f}) {
    CBaseTestBrick* door = AddBrick(Vector2F{x, 100});
    door->m_BrickName = CString("Door");
    auto* sequence = new CBrickPlugInSequence();
    sequence->AddStep(Step("closed"));
    sequence->AddStep(Step("open"));
    door->m_PlugIns.AddPlugIn(sequence);
    sequences.push_back(sequence);
  }
  AddBrick(Vector2F{300, 100})->m_BrickName = CString("Plain");  // named, without a sequence

  CAdvanceToNextItemInSequence action;
  action.m_BrickWithSequence.m_Name = CString("door");
  bool result = false;
  action.Execute(&result);
  EXPECT_TRUE(result);
  for (CBrickPlugInSequence* sequence : sequences) EXPECT_EQ(sequence->m_CurrentStep, 1);

  // Three ways to miss: no brick of that name, a brick with no sequence to claim the message, and
  // an empty name, which must not match every brick.
  for (const char* name : {"Nobody", "Plain", ""}) {
    CAdvanceToNextItemInSequence miss;
    miss.m_BrickWithSequence.m_Name = CString(name);
    bool missed = false;
    miss.Execute(&missed);
    EXPECT_FALSE(missed) << name;
  }
  // Still 1: none of the misses reached the doors.
  for (CBrickPlugInSequence* sequence : sequences) EXPECT_EQ(sequence->m_CurrentStep, 1);
}

TEST_F(SequenceTest, FilesWithFormerClassAndKeyNamesLoad) {
  const std::string text =
      "CBrickPlugInSequence\r\n{\r\n"
      "\tSteps=Array\r\n\t{\r\n"
      "\t\tItem Count=2\r\n"
      "\t\tStep=CBrickPlugInWait\r\n\t\t{\r\n\t\t\tTime To Wait=0.25\r\n\t\t}\r\n"
      "\t\tStep=CBrickPlugInWaitForBrickToBeDestroyed\r\n\t\t{\r\n\t\t\tTrigger Brick Name=Gate\r\n\t\t}\r\n"
      "\t}\r\n"
      "\tWhen Done=Stop\r\n}\r\n";
  // The unique_ptr owns the loaded tree; the pointers cast from it below are only borrowed.
  std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  auto* sequence = dynamic_cast<CBrickPlugInSequence*>(object.get());
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->m_WhenDone, CBrickPlugInSequence::kStop);
  ASSERT_EQ(sequence->GetChildCount(), 2u);
  auto* wait = dynamic_cast<CBrickPlugInWaitXSeconds*>(sequence->GetChild(0));
  // The file says CBrickPlugInWait, yet the object created must be a CBrickPlugInWaitXSeconds.
  ASSERT_NE(wait, nullptr);
  EXPECT_FLOAT_EQ(wait->m_TimeToWait, 0.25f);
  auto* watch = dynamic_cast<CBrickPlugInWaitForBrickToBeDestroyed*>(sequence->GetChild(1));
  ASSERT_NE(watch, nullptr);
  EXPECT_STREQ(watch->m_TriggerBrick.m_Name.GetText(), "Gate");

  // Written back: the current names, and the defaults left out.
  CBrickPlugInSequence plain;
  uint32_t size = 0;
  // The text is taken by the size returned, not up to a terminator.
  auto bytes = plain.WriteTextToMemory(&size);
  const std::string written(reinterpret_cast<const char*>(bytes.get()), size);
  EXPECT_EQ(written.find("When Done"), std::string::npos) << written;
  EXPECT_EQ(written.find("Current Step Index"), std::string::npos) << written;
}

}  // namespace
}  // namespace bricktest
