// A world per test: every layer's context from the platform up to the
// layer a test program covers, made before each test's fixture and dropped
// after it, so nothing one test registered, loaded or switched on is seen
// by the next (in any order, also shuffled and repeated).
//
// A layer's test program names its world once, in one source file, by its
// own layer's context (the file includes the headers of every context up to
// it):
//
//   TESTSUPPORT_WORLD_PER_TEST(CObjectsContext)  // platform, foundation, objects
//
// The contexts are made lowest layer first and dropped in reverse. Outside
// a test (static initialisation, suite set-ups, exit) no context exists, so
// code there that reaches a layer stops the program with the layer's name
// (platform/layer_context.h); what a test needs is made per test.
//
// A program whose fixtures count on what its start-up puts into the fresh
// contexts (classes, load routes, blit types) names a function that puts it
// there, run right after the contexts are made, before the test's fixture:
//
//   TESTSUPPORT_WORLD_PER_TEST_SET_UP(&SetUpWorld, CUiContext)
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "tests/support/context_chain.h"

namespace testsupport {

class WorldListener : public ::testing::EmptyTestEventListener {
 public:
  virtual void MakeWorld() = 0;
  virtual void DropWorld() = 0;

 protected:
  // A world still standing when the process ends during a test (a death
  // test's exit, a fatal report's): kept, as the game keeps its contexts
  // when it ends through ExitProcess, for what runs at exit.
  static inline const void* s_Standing = nullptr;
};

// The program's listener, once installed.
inline WorldListener*& InstalledWorld() {
  static WorldListener* s_Listener = nullptr;
  return s_Listener;
}

// Drops the current test's world at once: a death test's child does so to
// run code with no context made.
inline void DropWorld() {
  if (InstalledWorld()) InstalledWorld()->DropWorld();
}

template <class Top>
class WorldPerTest : public WorldListener {
 public:
  static_assert(!std::is_void_v<ContextsUpTo<Top>>, "a world is named by a layer's context");
  explicit WorldPerTest(void (*setUp)()) : setUp_(setUp) {}
  ~WorldPerTest() override {
    if (world_) s_Standing = world_.release();
  }
  void OnTestStart(const ::testing::TestInfo&) override { MakeWorld(); }
  void OnTestEnd(const ::testing::TestInfo&) override { DropWorld(); }
  void MakeWorld() override {
    world_ = std::make_unique<ContextsUpTo<Top>>();
    if (setUp_) setUp_();
  }
  void DropWorld() override { world_.reset(); }

 private:
  void (*setUp_)();
  std::unique_ptr<ContextsUpTo<Top>> world_;
};

// A death test of the "threadsafe" style runs its one test in a new process
// that forwards no events to the listeners: there the world is made once,
// before the test.
class DeathTestChildWorld : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) InstalledWorld()->MakeWorld();
  }
  void TearDown() override { InstalledWorld()->DropWorld(); }
};

template <class Top>
bool InstallWorldPerTest(void (*setUp)() = nullptr) {
  auto* listener = new WorldPerTest<Top>(setUp);
  InstalledWorld() = listener;
  ::testing::UnitTest::GetInstance()->listeners().Append(listener);
  ::testing::AddGlobalTestEnvironment(new DeathTestChildWorld);
  return true;
}

}  // namespace testsupport

#define TESTSUPPORT_WORLD_PER_TEST(top) \
  static const bool g_WorldPerTestInstalled = ::testsupport::InstallWorldPerTest<top>();
#define TESTSUPPORT_WORLD_PER_TEST_SET_UP(setUp, top) \
  static const bool g_WorldPerTestInstalled = ::testsupport::InstallWorldPerTest<top>(setUp);
