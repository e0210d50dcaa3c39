// Every test of the editor's program runs in a shell and an editor of its
// own (see tests/shell/shell_world.h): a listener makes a fresh shell
// context and a fresh editor context over it when a test starts, before its
// fixture is made, installs the editor's hooks in them as the program's
// start-up does, and drops them in reverse when the test has ended.
#include <gtest/gtest.h>

#include <memory>

#include "editor/editor_context.h"
#include "editor/editor_setup.h"
#include "shell/shell_context.h"

namespace {

class EditorWorldPerTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    m_Shell = std::make_unique<CShellContext>();
    m_Editor = std::make_unique<CEditorContext>();
    InstallEditorHooks();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    m_Editor.reset();
    m_Shell.reset();
  }

 private:
  std::unique_ptr<CShellContext> m_Shell;
  std::unique_ptr<CEditorContext> m_Editor;
};

// Appended before the program's main runs the tests.
const bool g_Installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new EditorWorldPerTest);
  return true;
}();

}  // namespace
