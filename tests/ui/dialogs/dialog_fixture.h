// What the dialog and message-box tests share: a 640 x 480 root window
// over a call-log frame with a font of height 10 and glyphs 6 wide (margin
// and spacing 8, title area 20), the mouse and keyboard driven directly,
// and callbacks that log into a shared list.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "foundation/messages/callback.h"
#include "graphics/frame/rect.h"
#include "platform/time.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/screen/screen_window.h"
#include "ui/window/window.h"

inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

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

class DialogTest : public testing::Test {
 protected:
  void SetUp() override {
    CJWindow::ResetGlobals();
    ResetDevices();
    target.bounds = Rect{0, 0, 640, 480};
    CJWindow::SetDefaultFont(font.get());
    root = new CScreenWindow(&target, font.get());
  }
  void TearDown() override {
    delete root;
    ResetDevices();
    CJWindow::ResetGlobals();
  }
  static void ResetDevices() {
    CMouse& mouse = GetMouse();
    mouse.ReleaseButtons(0xFF);
    mouse.WasDoubleClicked(0xFF);
    mouse.TakeWheelClicks();
    mouse.UpdatePosition(0, 0);
    GetKeyboard().Reset(true);
  }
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

  windowtest::FontPtr font = windowtest::MakeFixedFont(10, 6);
  CCallLogFrame target;
  CScreenWindow* root = nullptr;
  Log log;
};

}  // namespace dialogtest
