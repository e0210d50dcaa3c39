// A world per test: the contexts of the layers a test program covers, made
// before each test's fixture and dropped after it, so nothing one test
// registered, loaded or switched on is seen by the next (in any order, also
// shuffled and repeated).
//
// A layer's test program names its world once, in one source file:
//
//   TESTSUPPORT_WORLD_PER_TEST(CFoundationContext, CObjectsContext)
//
// The contexts are made in the order given (lowest layer first) and dropped
// in reverse. They stack over the program's default contexts, which stay
// untouched.
#pragma once

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// The contexts as members: built in the order given, destroyed in reverse.
template <class... Contexts>
struct World {};

template <class First, class... Rest>
struct World<First, Rest...> {
  First first;
  World<Rest...> rest;
};

template <class... Contexts>
class WorldPerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { world_ = std::make_unique<World<Contexts...>>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { world_.reset(); }

 private:
  std::unique_ptr<World<Contexts...>> world_;
};

template <class... Contexts>
bool InstallWorldPerTest() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new WorldPerTest<Contexts...>());
  return true;
}

}  // namespace testsupport

#define TESTSUPPORT_WORLD_PER_TEST(...) \
  static const bool g_WorldPerTestInstalled = ::testsupport::InstallWorldPerTest<__VA_ARGS__>();
