#include "tests/shell/shell_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ShellWorldPerTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { m_Shell = std::make_unique<CShellContext>(); }
  void OnTestEnd(const testing::TestInfo&) override { m_Shell.reset(); }

 private:
  std::unique_ptr<CShellContext> m_Shell;
};

// Appended before the program's main runs the tests.
const bool g_Installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ShellWorldPerTest);
  return true;
}();

}  // namespace
