// Every case of the graphics tests runs in a world of its own: a graphics
// context made before the fixture and dropped after it, so no
// registry entry, option, hook or cache of one case reaches the next.
#include <gtest/gtest.h>

#include <optional>

#include "graphics/graphics_context.h"

namespace {

class FreshContexts : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    m_Graphics.emplace();
  }
  void OnTestEnd(const testing::TestInfo&) override { m_Graphics.reset(); }

 private:
  std::optional<CGraphicsContext> m_Graphics;
};

const bool kInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshContexts);
  return true;
}();

}  // namespace
