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
//
// A program whose fixtures count on what its start-up puts into the fresh
// contexts (load routes, blit types) names a function that puts it there,
// run right after the contexts are made, before the test's fixture:
//
//   TESTSUPPORT_WORLD_PER_TEST_SET_UP(&SetUpWorld, CGraphicsContext, CUiContext)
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
  explicit WorldPerTest(void (*setUp)()) : setUp_(setUp) {}
  void OnTestStart(const ::testing::TestInfo&) override {
    world_ = std::make_unique<World<Contexts...>>();
    if (setUp_) setUp_();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { world_.reset(); }

 private:
  void (*setUp_)();
  std::unique_ptr<World<Contexts...>> world_;
};

template <class... Contexts>
bool InstallWorldPerTest(void (*setUp)() = nullptr) {
  ::testing::UnitTest::GetInstance()->listeners().Append(new WorldPerTest<Contexts...>(setUp));
  return true;
}

}  // namespace testsupport

#define TESTSUPPORT_WORLD_PER_TEST(...) \
  static const bool g_WorldPerTestInstalled = ::testsupport::InstallWorldPerTest<__VA_ARGS__>();
#define TESTSUPPORT_WORLD_PER_TEST_SET_UP(setUp, ...) \
  static const bool g_WorldPerTestInstalled = ::testsupport::InstallWorldPerTest<__VA_ARGS__>(setUp);
