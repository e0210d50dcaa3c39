// Actions: the nesting guard, the order the combined actions run their
// entries in, shuffling, descriptions and the editor's converters.
#include "bricks/actions/action.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/system/random.h"
#include "objects/classes/class_info.h"
#include "objects/objects_context.h"
#include "objects/properties/editing/converters.h"
#include "objects/properties/numeric_properties.h"
#include "tests/game/game_engine.h"

// An action that writes its tag into a journal and may run another action
// (itself, for a chain that comes back).
class CTestTagAction : public CAction {
  DECLARE_CLASS_INFO(CTestTagAction)
 public:
  void DoExecute(bool* result) override;

  int32_t tag = 0;  // "Tag"
  // Borrowed, not owned: this class does not delete it. That lets a test point an action at itself
  // or at the block that owns it without a double delete.
  CAction* next = nullptr;
  bool report = false;
};

namespace {

// One journal shared by the tag actions. RunTimes empties it before running and returns a copy, so
// a later run does not alter an earlier result.
std::vector<int>& Runs() {
  static std::vector<int> s_Runs;
  return s_Runs;
}

}  // namespace

IMPLEMENT_CLASS_INFO(CTestTagAction, CAction, 1.0f)
void CTestTagAction::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Tag", PROPERTY_FIELD(CTestTagAction, tag), EDIT_EDITABLE));
}

// The tag is written before `next` runs, so nested runs appear in calling order. `next` goes
// through Execute and not DoExecute, because a direct call would miss the nesting guard and a
// looped chain would recurse without end. The result byte may be null, and it is raised here but
// not cleared.
void CTestTagAction::DoExecute(bool* result) {
  Runs().push_back(tag);
  if (report && result) *result = true;
  if (next) next->Execute(result);
}

namespace {

CTestTagAction* Tag(int tag) {
  auto* action = new CTestTagAction();
  action->tag = tag;
  return action;
}

// A negative tag adds a null entry, for the tests of gaps in a list. The block takes over the
// actions made here; the caller owns the block.
template <class T>
std::unique_ptr<T> WithTags(std::initializer_list<int> tags) {
  auto block = std::make_unique<T>();
  for (int tag : tags) block->AddAction(tag < 0 ? nullptr : Tag(tag));
  return block;
}

std::vector<int> RunTimes(CAction& action, int times) {
  Runs().clear();
  for (int i = 0; i < times; ++i) {
    bool result = false;
    action.Execute(&result);
  }
  return Runs();
}

class ActionTest : public testing::Test {
 protected:
  testsupport::GameplayWorld m_World;  // made first, dropped last
  void SetUp() override {
    RegisterActionClasses();
    Runs().clear();
    // A fixed seed makes the shuffles and random picks repeat from run to run, so the checks on
    // them do not fail by chance.
    RandomGeneratorB() = CRandom(99);
  }
};

TEST_F(ActionTest, SequenceModesDecideWhatFollowsTheLastAction) {
  struct Case {
    int32_t whenDone;
    // One Execute runs one entry, so seven calls go past the end of the three-entry list. With
    // kDoNothing the last four calls leave no trace in the journal.
    std::vector<int> runs;
  } cases[] = {
      {CActionSequence::kRepeatSequence, {1, 2, 3, 1, 2, 3, 1}},
      {CActionSequence::kRepeatLastAction, {1, 2, 3, 3, 3, 3, 3}},
      {CActionSequence::kDoNothing, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    auto sequence = WithTags<CActionSequence>({1, 2, 3});
    sequence->m_WhenDone = c.whenDone;
    EXPECT_EQ(RunTimes(*sequence, 7), c.runs) << c.whenDone;
  }
}

TEST_F(ActionTest, EmptyListsAndNullEntriesDoNothingButASequenceStillMovesOn) {
  for (CActionMultipleActions* empty : {static_cast<CActionMultipleActions*>(new CActionSequence()),
                                        static_cast<CActionMultipleActions*>(new CActionRandomAction()),
                                        static_cast<CActionMultipleActions*>(new CActionSimultaneousActions())}) {
    std::unique_ptr<CActionMultipleActions> owner(empty);
    EXPECT_TRUE(RunTimes(*empty, 3).empty());
  }
  auto empty = std::make_unique<CActionSequence>();
  empty->m_WhenDone = CActionSequence::kRepeatLastAction;
  EXPECT_TRUE(RunTimes(*empty, 2).empty());

  auto simultaneous = WithTags<CActionSimultaneousActions>({1, -1, 2});
  EXPECT_EQ(RunTimes(*simultaneous, 1), (std::vector<int>{1, 2}));
  auto sequence = WithTags<CActionSequence>({1, -1, 2});
  // Four calls, three tags: the second call spends its turn on the null entry, and the fourth
  // starts over at 1.
  EXPECT_EQ(RunTimes(*sequence, 4), (std::vector<int>{1, 2, 1}));

  // A saved index past the end or below 0 counts as the end of the list.
  sequence->m_NextActionIndex = -5;
  // -5 is treated as the end, and the default mode then starts over, so tag 1 runs.
  EXPECT_EQ(RunTimes(*sequence, 1), (std::vector<int>{1}));
}

TEST_F(ActionTest, AShuffledSequenceRunsEveryActionOncePerRoundInAnOrderThatChanges) {
  auto shuffled = WithTags<CActionShuffledSequence>({1, 2, 3, 4, 5, 6});
  std::set<std::vector<int>> orders;
  // Six calls are exactly one round, so each tag must appear once. The same object serves all
  // eight rounds, which makes the next RunTimes call begin with a restart.
  for (int round = 0; round < 8; ++round) {
    std::vector<int> runs = RunTimes(*shuffled, 6);
    orders.insert(runs);
    EXPECT_EQ(std::set<int>(runs.begin(), runs.end()), (std::set<int>{1, 2, 3, 4, 5, 6})) << "round " << round;
  }
  EXPECT_GT(orders.size(), 1u) << "each restart shuffles anew";
  // The shuffled entries are still owned by the list (no entry lost).
  EXPECT_EQ(shuffled->GetActionCount(), 6u);
}

TEST_F(ActionTest, ARandomActionPicksAmongItsEntries) {
  auto random = WithTags<CActionRandomAction>({1, 2, 3});
  std::vector<int> runs = RunTimes(*random, 60);
  EXPECT_EQ(runs.size(), 60u);
  EXPECT_EQ(std::set<int>(runs.begin(), runs.end()), (std::set<int>{1, 2, 3}));
}

TEST_F(ActionTest, AnActionThatComesBackToItselfStopsAtFourNestedRuns) {
  CTestTagAction* loop = Tag(7);
  std::unique_ptr<CAction> owner(loop);
  loop->next = loop;
  // Execute calls one to four nest and journal the tag; the fifth is refused and the chain
  // unwinds. That must bring the count back to 0, or later runs would be refused too.
  EXPECT_EQ(RunTimes(*loop, 1), (std::vector<int>{7, 7, 7, 7}));
  EXPECT_EQ(loop->GetNestingCount(), 0u);
  // Reached through a combined action, the same guard holds per object.
  auto block = WithTags<CActionSimultaneousActions>({});
  CTestTagAction* inner = Tag(8);
  block->AddAction(inner);
  // The block owns `inner`, while `inner` just borrows the block. The two are entered in turn
  // until the block's fifth entry is refused, by which time `inner` has run four times.
  inner->next = block.get();
  EXPECT_EQ(RunTimes(*block, 1), (std::vector<int>{8, 8, 8, 8}));
}

TEST_F(ActionTest, TheResultByteIsSharedWithTheEntries) {
  auto block = WithTags<CActionSimultaneousActions>({1, 2});
  bool result = false;
  block->Execute(&result);
  EXPECT_FALSE(result);
  static_cast<CTestTagAction*>(block->GetAction(1))->report = true;
  block->Execute(&result);
  EXPECT_TRUE(result);
  // Entry 1 still has `report` set, so this call depends on the null check in DoExecute.
  block->Execute(nullptr);  // no byte at all
}

TEST_F(ActionTest, CombinedActionsDescribeThemselvesWithTheirEntries) {
  auto block = std::make_unique<CActionSimultaneousActions>();
  block->AddAction(new CActionPlaySound());
  block->AddAction(nullptr);
  block->AddAction(Tag(1));
  CString text;
  block->GetDescription(text, "Action");
  EXPECT_STREQ(text.GetText(), "Simultaneous Actions(Play Sound,Test Tag)");
  CString empty;
  std::make_unique<CActionSequence>()->GetDescription(empty, "Action");
  EXPECT_STREQ(empty.GetText(), "Sequence()");
  EXPECT_STREQ(CActionShuffledSequence::SGetClassInfo()->GetCategory().GetText(), "Script");
}

// The converter offering a label that starts so, or null.
CClassConverter* FindConverter(CObject* object, const std::string& labelStart, std::string* label = nullptr) {
  for (CClassConverter* converter = GetFirstClassConverter(); converter; converter = converter->GetNext()) {
    CClassInfo* target = nullptr;
    // A null text means the converter offers nothing for this object. The first match in list
    // order wins, `label` stays as it was when nothing matches, and the target class is ignored.
    const char* text = converter->Describe(object, &target);
    if (text && std::string(text).rfind(labelStart, 0) == 0) {
      if (label) *label = text;
      return converter;
    }
  }
  return nullptr;
}

// The converters belong to the object model they were made in: every fresh
// model (a new objects context) gets its own six from the registration,
// once, and they go with it.
TEST_F(ActionTest, EveryObjectModelGetsTheSixConvertersOnceAndDropsThem) {
  const auto count = [] {
    int made = 0;
    for (CClassConverter* c = GetFirstClassConverter(); c; c = c->GetNext()) ++made;
    return made;
  };
  RegisterActionClasses();
  const int outer = count();
  for (int model = 0; model < 2; ++model) {
    SCOPED_TRACE(model);
    // While this local lives, the converter list is that of the new model and starts empty; at the
    // end of the pass the outer list is seen again. `sound`, declared later, is destroyed before
    // it.
    CObjectsContext objects;
    EXPECT_EQ(count(), 0);
    RegisterActionClasses();
    RegisterActionClasses();
    EXPECT_EQ(count(), 6);
    const auto sound = std::make_unique<CActionPlaySound>();
    EXPECT_NE(FindConverter(sound.get(), "Simultaneous Actions("), nullptr);
  }
  EXPECT_EQ(count(), outer);
}

TEST_F(ActionTest, ConvertersWrapUnwrapAndChangeTheKindKeepingTheList) {
  RegisterActionClasses();  // the converters are made once
  int count = 0;
  for (CClassConverter* c = GetFirstClassConverter(); c; c = c->GetNext()) ++count;
  EXPECT_GE(count, 6);

  // Wrap: any action that is not a simultaneous block.
  CAction* sound = new CActionPlaySound();
  std::string label;
  CClassConverter* wrap = FindConverter(sound, "Simultaneous Actions(", &label);
  ASSERT_NE(wrap, nullptr);
  EXPECT_EQ(label, "Simultaneous Actions(ActionPlaySound, ...)");
  // Convert puts `sound` into the block it returns, so from here `wrapped` owns both and `sound`
  // must not be deleted on its own.
  std::unique_ptr<CObject> wrapped(wrap->Convert(sound));
  auto* block = dynamic_cast<CActionSimultaneousActions*>(wrapped.get());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetAction(0), sound);
  EXPECT_EQ(FindConverter(block, "Simultaneous Actions("), nullptr) << "a block is not wrapped again";

  // Unwrap: a block of one entry gives the entry back.
  CClassConverter* unwrap = FindConverter(block, "Single ", &label);
  ASSERT_NE(unwrap, nullptr);
  EXPECT_EQ(label, "Single Play Sound action");
  // The block is handed over with release: `single` ends up owning just the entry, and `block`
  // must not be used after this.
  std::unique_ptr<CObject> single(unwrap->Convert(wrapped.release()));
  EXPECT_EQ(single.get(), sound);
  auto none = std::make_unique<CActionRandomAction>();
  // With no entry to name, the label falls back to the plain "Single Action". Two entries get no
  // unwrap offer, since one of them would be lost.
  EXPECT_NE(FindConverter(none.get(), "Single Action"), nullptr);
  auto two = WithTags<CActionRandomAction>({1, 2});
  EXPECT_EQ(FindConverter(two.get(), "Single "), nullptr);

  // Changing the kind carries the list over; the old action goes.
  CClassConverter* toShuffled = FindConverter(two.get(), "ActionShuffledSequence");
  ASSERT_NE(toShuffled, nullptr);
  EXPECT_EQ(FindConverter(two.get(), "ActionRandomAction"), nullptr) << "not to its own kind";
  EXPECT_NE(FindConverter(two.get(), "Simultaneous Actions"), nullptr);
  std::unique_ptr<CObject> converted(toShuffled->Convert(two.release()));
  auto* shuffled = dynamic_cast<CActionShuffledSequence*>(converted.get());
  ASSERT_NE(shuffled, nullptr);
  ASSERT_EQ(shuffled->GetActionCount(), 2u);
  EXPECT_EQ(shuffled->m_WhenDone, CActionSequence::kRepeatSequence);
  std::vector<int> runs = RunTimes(*shuffled, 2);
  EXPECT_EQ(std::set<int>(runs.begin(), runs.end()), (std::set<int>{1, 2}));
}

}  // namespace
