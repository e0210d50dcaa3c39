/*
 * Checks the callbacks that bind a method, a method with an argument, an object or a plain
 * function, and the list that joins several of them. Actions and deletions append a word to one
 * shared log, so a single comparison proves both what ran and in which order. The fixture empties
 * that log before each test. Lists take over the callbacks added to them, and the deletion entries
 * appear when the list leaves its scope.
 */
#include "ui/callback_kinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_Log;

class Owner {
 public:
  void Play() { g_Log.push_back("play"); }
  bool CanPlay() { return canPlay; }
  void Pick(int i) { g_Log.push_back("pick " + std::to_string(i)); }
  // Refuses only 3, so the answers for 3 and 4 differ only if the bound argument reaches the query
  // as well as the action.
  bool CanPick(int i) { return i != 3; }
  bool canPlay = true;
};

void Quit() { g_Log.push_back("quit"); }
bool Never() { return false; }

// Logs its own deletion.
class Tracer : public CCallback {
 public:
  // The query is -1 for none, 0 for one that answers disabled and 1 for one that answers enabled.
  // With -1 the callback still counts as enabled, since only 0 disables it.
  explicit Tracer(std::string name, int query = -1) : name_(std::move(name)), query_(query) {}
  ~Tracer() override { g_Log.push_back("~" + name_); }
  void Invoke() override { g_Log.push_back(name_); }
  bool IsEnabled() override { return query_ != 0; }
  bool HasEnabledQuery() override { return query_ >= 0; }

 private:
  std::string name_;
  int query_;
};

class CallbackTest : public ::testing::Test {
 protected:
  void SetUp() override { g_Log.clear(); }
};

TEST_F(CallbackTest, EachKindRunsItsActionAndAnswersItsQuery) {
  Owner owner;
  CMethodCallback<Owner> plain(&owner, &Owner::Play);
  plain.Invoke();
  EXPECT_TRUE(plain.IsEnabled());
  EXPECT_FALSE(plain.HasEnabledQuery());

  std::unique_ptr<CCallback> queried(MakeCallback(&owner, &Owner::Play, &Owner::CanPlay));
  EXPECT_TRUE(queried->HasEnabledQuery());
  owner.canPlay = false;
  EXPECT_FALSE(queried->IsEnabled());
  queried->Invoke();  // invoking does not ask the query

  CMethodArgumentCallback<Owner, int> pick3(&owner, 3, &Owner::Pick, &Owner::CanPick);
  CMethodArgumentCallback<Owner, int> pick4(&owner, 4, &Owner::Pick, &Owner::CanPick);
  pick3.Invoke();
  EXPECT_FALSE(pick3.IsEnabled());
  EXPECT_TRUE(pick4.IsEnabled());
  EXPECT_TRUE(pick4.HasEnabledQuery());

  CObjectCallback<Owner> object(&owner, &Owner::Play);
  object.Invoke();

  CFunctionCallback function(&Quit);
  CFunctionCallback never(&Quit, &Never);
  function.Invoke();
  EXPECT_TRUE(function.IsEnabled());
  EXPECT_FALSE(function.HasEnabledQuery());
  EXPECT_FALSE(never.IsEnabled());
  EXPECT_TRUE(never.HasEnabledQuery());
  // The second "play" was logged while its query answered false. Asking the queries themselves
  // logs nothing.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"play", "play", "pick 3", "play", "quit"}));
}

TEST_F(CallbackTest, AListRunsItsMembersInOrderAndDeletesThemLastFirst) {
  {
    CCallbackList list(new Tracer("first"));
    // Add returns the new number of members, the one given to the constructor included.
    EXPECT_EQ(list.Add(new Tracer("second")), 2);
    EXPECT_EQ(list.Add(new Tracer("third")), 3);
    EXPECT_FALSE(list.HasEnabledQuery());
    EXPECT_TRUE(list.IsEnabled());
    list.Invoke();
  }
  EXPECT_EQ(g_Log, (std::vector<std::string>{"first", "second", "third", "~third", "~second", "~first"}));
}

TEST_F(CallbackTest, AListIsEnabledOnlyWhenEveryMemberIs) {
  struct Case {
    std::vector<int> queries;  // -1 no query, 0 disabled, 1 enabled
    bool enabled;
    bool hasQuery;
  };
  // One disabled member disables the list, as in {1, 0, 1}, and one member with a query gives the
  // list a query, as in {-1, 1}. No members at all means enabled and without a query.
  const Case cases[] = {
      {{}, true, false},        {{-1, -1}, true, false}, {{-1, 1}, true, true},
      {{1, 0, 1}, false, true}, {{0}, false, true},
  };
  for (const Case& c : cases) {
    CCallbackList list;
    for (int q : c.queries) list.Add(new Tracer("t", q));
    EXPECT_EQ(list.IsEnabled(), c.enabled) << c.queries.size();
    EXPECT_EQ(list.HasEnabledQuery(), c.hasQuery) << c.queries.size();
  }
  // An empty list does nothing when invoked.
  g_Log.clear();
  CCallbackList empty;
  empty.Invoke();
  EXPECT_TRUE(g_Log.empty());
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST_F(CallbackTest, ListsGrowPastTheirFirstCapacity) {
  {
    CCallbackList list;
    for (int i = 0; i < 40; ++i) list.Add(new Tracer(std::to_string(i)));
    list.Invoke();
    ASSERT_EQ(g_Log.size(), 40u);
    EXPECT_EQ(g_Log.back(), "39");
    // Drops the 40 actions, so that the log checked after the block holds only deletions.
    g_Log.clear();
  }
  ASSERT_EQ(g_Log.size(), 40u);
  EXPECT_EQ(g_Log.front(), "~39");
  EXPECT_EQ(g_Log.back(), "~0");
}

}  // namespace
