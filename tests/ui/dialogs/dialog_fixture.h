// What the dialog and message-box tests share: a 640 x 480 root window
// over a call-log frame with a font of height 10 and glyphs 6 wide (margin
// and spacing 8, title area 20), the mouse and keyboard driven directly,
// and callbacks that log into a shared list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/mouse.h"
#include "foundation/messages/callback.h"
#include "platform/clock/time.h"
#include "platform/null/null_backend.h"
#include "tests/ui/support/screen_root_test.h"
#include "ui/window/window.h"

namespace dialogtest {

using Log = std::vector<std::string>;

// Appends its word to the log when run.
class LogCallback : public CCallback {
 public:
  LogCallback(Log* log, std::string word) : m_Log(log), m_Word(std::move(word)) {}
  void Invoke() override { m_Log->push_back(m_Word); }

 private:
  Log* m_Log;
  std::string m_Word;
};

class DialogTest : public windowtest::ScreenRootTest {
 protected:
  void Step() {
    platform::AdvanceFakeClock(16);
    root->Update(1.0f / 60.0f);
  }
  // A left click at the centre of the window, through the root.
  void Click(CJWindow* window) {
    const Rect& r = window->GetAbsoluteRect();
    GetMouse().UpdatePosition((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Step();
    GetMouse().PressButtons(CMouse::kLeft);
    Step();
    GetMouse().ReleaseButtons(CMouse::kLeft);
    Step();
  }
  // The root's children, front to back, by text.
  Log RootChildren() {
    Log texts;
    for (CJWindow* child = root->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
      texts.push_back(child->GetText());
    return texts;
  }

  Log log;
};

}  // namespace dialogtest
