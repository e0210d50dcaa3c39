// What the tests under a real root window share: a 640 x 480 CScreenWindow
// over a call-log frame, drawing with a font of height 10 and glyphs 6 wide
// (also the default font), and the mouse and keyboard at rest before and
// after every test; and how failures print rectangles and points.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "graphics/frame/rect.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/root_window/screen_window.h"
#include "ui/window/window.h"

inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const SPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace windowtest {

// Releases the buttons, drops pending double clicks and wheel clicks, puts
// the pointer at (0, 0) with no cursor of its own, and clears the keyboard.
inline void ResetInputDevices() {
  CMouse& mouse = GetMouse();
  mouse.ReleaseButtons(0xFF);
  mouse.WasDoubleClicked(0xFF);
  mouse.TakeWheelClicks();
  mouse.UpdatePosition(0, 0);
  mouse.SetCursorSequence(nullptr, true, false);
  mouse.LeaveSystemCursorMode();
  GetKeyboard().Reset();
}

class ScreenRootTest : public testing::Test {
 protected:
  void SetUp() override {
    CJWindow::ResetGlobals();
    ResetInputDevices();
    target.bounds = Rect{0, 0, 640, 480};
    // Set first, so the root itself has the font its children copy.
    CJWindow::SetDefaultFont(font.get());
    root = new CScreenWindow(&target, font.get());
  }
  void TearDown() override {
    delete root;
    ResetInputDevices();
    CJWindow::ResetGlobals();
  }

  FontPtr font = MakeFixedFont(10, 6);
  CCallLogFrame target;
  CScreenWindow* root = nullptr;
};

}  // namespace windowtest
