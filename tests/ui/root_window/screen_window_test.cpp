// The root window: input translation from the mouse and keyboard state
// (double clicks, presses of several buttons, held-button repeats on the
// fake clock, typed keys, accelerator letters and the clipboard keys), the
// input switch, tooltips and the drawing order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/modifier_keys.h"
#include "app/input/mouse.h"
#include "foundation/lists/virtual_array_observer.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/system/settings.h"
#include "graphics/proxies/proxy_frame.h"
#include "graphics/sequences/sequence.h"
#include "platform/clock/time.h"
#include "platform/desktop/window.h"
#include "platform/null/null_backend.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/support/screen_root_test.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/root_window/screen_window.h"
#include "ui/window/window.h"
#include "ui/window/window_globals.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kLeftShift = 42;
constexpr int kLeftCtrl = 29;
constexpr int kLeftAlt = 56;

// A window that writes the calls it receives into a shared log
// ("name:call") and answers as told.
class CProbe : public CJWindow {
 public:
  CProbe(std::vector<std::string>* log, const char* name) : CJWindow(nullptr, name), m_Log(log), m_Name(name) {}

  bool OnDoubleClick(int button, SPoint point, bool* alsoPress) override {
    Record("double " + std::to_string(button));
    if (takeDouble) *alsoPress = alsoPressToo;
    return takeDouble;
  }
  bool OnMouseDown(int button, SPoint point) override {
    std::string held;
    if (logModifiers) {
      if (modifierkeys::ShiftHeld()) held += " shift";
      if (modifierkeys::CtrlHeld()) held += " ctrl";
      if (modifierkeys::AltHeld()) held += " alt";
    }
    Record("down " + std::to_string(button) + held);
    if (cursorAfterPress != nullptr) cursor = cursorAfterPress;
    if (repeatDelay >= 0) RequestMouseRepeat(static_cast<uint32_t>(repeatDelay), repeatInterval);
    if (logRepeating) Record(IsMouseRepeating() ? "repeating" : "not repeating");
    return true;
  }
  bool OnMouseRepeat(int button, SPoint point) override {
    Record("repeat " + std::to_string(button));
    // Asking again while repeating must not restart the timing.
    RequestMouseRepeat(static_cast<uint32_t>(repeatDelay), repeatInterval);
    return true;
  }
  bool OnMouseUp(int button, SPoint point) override {
    Record("up " + std::to_string(button));
    if (logRepeating) Record(IsMouseRepeating() ? "repeating" : "not repeating");
    return true;
  }
  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override {
    if (!acceptDrag) return false;
    Record("drag " + std::to_string(point.x) + "," + std::to_string(point.y) + " d" + std::to_string(delta.x) + "," +
           std::to_string(delta.y));
    return true;
  }
  void OnCaptureCancelled(int buttonMask) override { Record("cancelled " + std::to_string(buttonMask)); }
  bool OnKey(int key) override {
    if (!takeKeys) return CJWindow::OnKey(key);
    Record("key " + std::to_string(key));
    return true;
  }
  bool OnAccelerator() override {
    Record("accelerator");
    return true;
  }
  const CSequence* GetCursor(SPoint point) override { return cursor != nullptr ? cursor : CJWindow::GetCursor(point); }
  bool Cut(bool doIt) override { return Clipboard("cut", doIt); }
  bool Copy(bool doIt) override { return Clipboard("copy", doIt); }
  bool Paste(bool doIt) override { return Clipboard("paste", doIt); }
  bool Delete(bool doIt) override { return Clipboard("delete", doIt); }
  void Update(float seconds) override {
    Record("update");
    CJWindow::Update(seconds);
  }
  void Draw(COffsetClippedProxyFrame* frame) override {
    Rect own{0, 0, GetWidth(), GetHeight()};
    const Color mark(1, 2, 3, 255);
    frame->FillRect(&own, &mark);
  }

  const CSequence* cursor = nullptr;
  // Set as the cursor by the next press.
  const CSequence* cursorAfterPress = nullptr;
  bool takeDouble = false;
  bool alsoPressToo = false;
  bool acceptDrag = false;
  bool takeKeys = false;
  bool logRepeating = false;
  // The modifiers held as the press is handled join its record.
  bool logModifiers = false;
  // -1: asks for no repeats.
  int repeatDelay = -1;
  uint32_t repeatInterval = 0;

 private:
  void Record(const std::string& call) { m_Log->push_back(m_Name + ":" + call); }
  bool Clipboard(const char* name, bool doIt) {
    Record(std::string(name) + (doIt ? "" : "?"));
    return true;
  }

  std::vector<std::string>* m_Log;
  std::string m_Name;
};

using Log = std::vector<std::string>;

// A 640 x 480 root over a logging frame, drawing with a font of known
// measures (height 10, glyphs 6 wide); the mouse, keyboard and clock start
// from rest.
class ScreenWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    CJWindow::ResetGlobals();
    windowtest::ResetInputDevices();
    target_.bounds = Rect{0, 0, 640, 480};
    root_ = new CScreenWindow(&target_, font_.get());
  }
  void TearDown() override {
    delete root_;
    windowtest::ResetInputDevices();
    CJWindow::ResetGlobals();
  }

  CProbe* Child(const char* name, Rect rect) {
    auto* child = new CProbe(&log_, name);
    root_->AddChild(child, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
    child->SetRect(rect);
    return child;
  }

  void Step(uint32_t milliseconds = 0) {
    platform::AdvanceFakeClock(milliseconds);
    root_->Update(kStep);
  }

  // The log without the windows' update calls.
  Log TakeEvents() {
    Log events;
    for (std::string& line : log_)
      if (line.find(":update") == std::string::npos) events.push_back(std::move(line));
    log_.clear();
    return events;
  }

  windowtest::FontPtr font_ = windowtest::MakeFixedFont(10, 6);
  CCallLogFrame target_;
  CScreenWindow* root_ = nullptr;
  Log log_;
};

// ---- Construction ----

TEST_F(ScreenWindowTest, TheFirstRootBecomesCurrentAndCoversItsTarget) {
  EXPECT_EQ(CScreenWindow::GetInstance(), root_);
  EXPECT_EQ(root_->GetRect(), (Rect{0, 0, 640, 480}));
  EXPECT_STREQ(root_->GetText(), "~CScreenWindow");
  EXPECT_EQ(CJWindow::GetDefaultFont(), font_.get());
  // The root takes the font itself, so windows built on it inherit it.
  EXPECT_EQ(root_->GetFont(), font_.get());
  {
    CJWindow built(root_, "built");
    EXPECT_EQ(built.GetFont(), font_.get());
  }
  EXPECT_TRUE(root_->HasFocus());
  EXPECT_TRUE(root_->IsScreenWindow());

  // A second root leaves the first one current; deleting it changes
  // nothing, deleting the current one clears it.
  auto* second = new CScreenWindow(&target_, nullptr);
  EXPECT_EQ(CScreenWindow::GetInstance(), root_);
  delete second;
  EXPECT_EQ(CScreenWindow::GetInstance(), root_);

  // The root keeps its size whatever a child needs.
  CProbe* big = Child("big", Rect{0, 0, 100, 100});
  root_->GrowToFit(big, kPlaceDefault);
  big->SetRect(Rect{0, 0, 2000, 2000});
  root_->GrowToFit(big, kPlaceDefault);
  EXPECT_EQ(root_->GetRect(), (Rect{0, 0, 640, 480}));

  delete root_;
  root_ = nullptr;
  EXPECT_EQ(CScreenWindow::GetInstance(), nullptr);
  root_ = new CScreenWindow(&target_, nullptr);
}

TEST_F(ScreenWindowTest, TheRootSwitchesTheEngineCursorOnAndPutsTheModeBack) {
  delete root_;
  GetMouse().EnterSystemCursorMode();
  root_ = new CScreenWindow(&target_, nullptr);
  EXPECT_FALSE(GetMouse().IsInSystemCursorMode());
  root_->SetInputEnabled(false);
  EXPECT_TRUE(GetMouse().IsInSystemCursorMode());
  root_->SetInputEnabled(true);
  EXPECT_FALSE(GetMouse().IsInSystemCursorMode());
  delete root_;
  EXPECT_TRUE(GetMouse().IsInSystemCursorMode());
  root_ = new CScreenWindow(&target_, nullptr);
}

// ---- Mouse buttons ----

// The first click of a double click is a press and a release; the second
// arrives as a double click, and as a press too unless a window took it
// without asking for one. A taken double click leaves the button up, so no
// release follows either.
TEST_F(ScreenWindowTest, DoubleClicksArriveAsPressesUnlessTakenWithoutAlsoPress) {
  struct Case {
    bool take;
    bool alsoPress;
    Log second;
    Log release;
  };
  const Case cases[] = {
      {false, false, {"button:double 0", "button:down 0"}, {"button:up 0"}},
      {true, false, {"button:double 0"}, {}},
      {true, true, {"button:double 0", "button:down 0"}, {"button:up 0"}},
  };
  CProbe* button = Child("button", Rect{10, 10, 110, 60});
  GetMouse().UpdatePosition(20, 20);
  Step();
  for (const Case& c : cases) {
    button->takeDouble = c.take;
    button->alsoPressToo = c.alsoPress;
    GetMouse().PressButtons(CMouse::kLeft);
    Step();
    GetMouse().ReleaseButtons(CMouse::kLeft);
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"button:down 0", "button:up 0"}));

    // The pump marks the double click and holds the button.
    GetMouse().AddDoubleClicks(CMouse::kLeft);
    GetMouse().PressButtons(CMouse::kLeft);
    Step();
    EXPECT_EQ(TakeEvents(), c.second) << c.take << c.alsoPress;
    EXPECT_EQ(GetMouse().GetDoubleClicks(), 0);
    EXPECT_EQ(GetMouse().GetButtons(), c.second.size() == 2 ? CMouse::kLeft : 0);
    GetMouse().ReleaseButtons(CMouse::kLeft);
    Step();
    EXPECT_EQ(TakeEvents(), c.release) << c.take << c.alsoPress;
  }
}

// A double click released within the same step is not left held down.
TEST_F(ScreenWindowTest, AnUntakenDoubleClickReleasedAlreadyLeavesTheButtonUp) {
  Child("button", Rect{10, 10, 110, 60});
  GetMouse().UpdatePosition(20, 20);
  GetMouse().AddDoubleClicks(CMouse::kLeft);
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"button:double 0"}));
  EXPECT_EQ(GetMouse().GetButtons(), 0);
}

// Presses and releases made between two steps arrive in the order they
// were made, however short: a tap is a click, a quick re-press is another.
TEST_F(ScreenWindowTest, PressesAndReleasesWithinOneStepArriveInOrder) {
  Child("area", Rect{0, 0, 640, 480});
  GetMouse().UpdatePosition(50, 50);
  Step();
  TakeEvents();
  GetMouse().PressButtons(CMouse::kLeft);
  GetMouse().ReleaseButtons(CMouse::kLeft);
  GetMouse().PressButtons(CMouse::kRight);
  GetMouse().ReleaseButtons(CMouse::kRight);
  GetMouse().PressButtons(CMouse::kLeft);
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"area:down 0", "area:up 0", "area:down 1", "area:up 1", "area:down 0"}));
  EXPECT_EQ(GetMouse().GetButtons(), CMouse::kLeft);
  // Held on: let go and pressed again within a step.
  GetMouse().ReleaseButtons(CMouse::kLeft);
  GetMouse().PressButtons(CMouse::kLeft);
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"area:up 0", "area:down 0"}));
  GetMouse().ReleaseButtons(CMouse::kLeft);
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"area:up 0"}));
}

TEST_F(ScreenWindowTest, ButtonsPressedInOneStepArriveInButtonOrder) {
  Child("area", Rect{0, 0, 640, 480});
  GetMouse().UpdatePosition(50, 50);
  Step();
  TakeEvents();
  CJWindow::SetKeyboardNavigation(true);
  GetMouse().PressButtons(CMouse::kExtra2 | CMouse::kRight | CMouse::kLeft);
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"area:down 0", "area:down 1", "area:down 4"}));
  EXPECT_FALSE(CJWindow::GetKeyboardNavigation());
  // Held buttons are not pressed again.
  Step(100);
  EXPECT_EQ(TakeEvents(), Log{});
  GetMouse().ReleaseButtons(CMouse::kLeft | CMouse::kExtra2);
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"area:up 0", "area:up 4"}));
  GetMouse().ReleaseButtons(CMouse::kRight);
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"area:up 1"}));
}

// Shift, Ctrl or Alt pressed and let go around a click, all within one
// frame (one pass of the pump, then the step), still count for that click
// (Ctrl+click picks one more item); a click in a later step is a plain
// one. Right-hand keys alike; a modifier held across steps counts in each.
TEST_F(ScreenWindowTest, AModifierPressedAroundAClickWithinOneFrameCountsForIt) {
  CProbe* area = Child("area", Rect{0, 0, 640, 480});
  area->logModifiers = true;
  MainWindowProc(platform::ActivateEvent(true, false));
  platform::ClearNullEvents();
  const auto click = [] {
    return std::vector<platform::Event>{platform::MouseButtonEvent(platform::MouseButton::Left, true),
                                        platform::MouseButtonEvent(platform::MouseButton::Left, false)};
  };
  const auto frame = [&](std::vector<platform::Event> events) {
    platform::QueueNullEvents(events);
    ProcessSystemEvents();
    Step();
    return TakeEvents();
  };
  frame({platform::MouseMoveEvent(50, 50)});

  struct Case {
    int key;
    int virtualKey;
    const char* name;
  };
  const Case cases[] = {{kLeftCtrl, platform::vk::Control, " ctrl"},
                        {256 + kLeftCtrl, platform::vk::Control, " ctrl"},
                        {kLeftShift, platform::vk::Shift, " shift"},
                        {kLeftAlt, platform::vk::Menu, " alt"}};
  for (const Case& c : cases) {
    std::vector<platform::Event> events{platform::KeyDownEvent(c.key, c.virtualKey)};
    for (const platform::Event& e : click()) events.push_back(e);
    events.push_back(platform::KeyUpEvent(c.key, c.virtualKey));
    EXPECT_EQ(frame(events), (Log{std::string("area:down 0") + c.name, "area:up 0"})) << c.key;
    EXPECT_EQ(frame(click()), (Log{"area:down 0", "area:up 0"})) << c.key << ": the next frame's click";
  }

  // Held across frames: every click of them counts.
  frame({platform::KeyDownEvent(kLeftCtrl, platform::vk::Control)});
  EXPECT_EQ(frame(click()), (Log{"area:down 0 ctrl", "area:up 0"}));
  EXPECT_EQ(frame(click()), (Log{"area:down 0 ctrl", "area:up 0"}));
  frame({platform::KeyUpEvent(kLeftCtrl, platform::vk::Control)});
  EXPECT_EQ(frame(click()), (Log{"area:down 0", "area:up 0"}));
  MainWindowProc(platform::ActivateEvent(false, false));
}

// The pointer's cursor follows the window under it on every move, and
// after a press without a move; over the bare root it stays.
TEST_F(ScreenWindowTest, TheCursorFollowsTheWindowUnderThePointer) {
  CSequence arrow, hand, grab;
  CProbe* left = Child("left", Rect{0, 0, 100, 100});
  CProbe* right = Child("right", Rect{200, 0, 300, 100});
  left->cursor = &arrow;
  right->cursor = &hand;
  right->cursorAfterPress = &grab;

  GetMouse().UpdatePosition(50, 50);
  Step();
  EXPECT_EQ(GetMouse().GetCursorSequence(), &arrow);
  GetMouse().UpdatePosition(250, 50);
  Step();
  EXPECT_EQ(GetMouse().GetCursorSequence(), &hand);
  GetMouse().PressButtons(CMouse::kLeft);
  Step();
  EXPECT_EQ(GetMouse().GetCursorSequence(), &grab);
  GetMouse().ReleaseButtons(CMouse::kLeft);
  GetMouse().UpdatePosition(150, 300);
  Step();
  EXPECT_EQ(GetMouse().GetCursorSequence(), &grab);
  EXPECT_EQ(TakeEvents(), (Log{"right:down 0", "right:up 0"}));
}

// ---- Where a click lands ----

// A window that takes no press of its children's but captures the mouse
// itself, and logs where each drag step and the drag's end land.
class CDragProbe : public CJWindow {
 public:
  explicit CDragProbe(std::vector<std::string>* log) : CJWindow(nullptr, "pad"), m_Log(log) {}
  bool OnDrag(SPoint point, SPoint delta, int, const CSequence**) override {
    m_Log->push_back("drag " + Point(point) + " by " + Point(delta));
    return true;
  }
  void OnDragEnd(SPoint point, int) override { m_Log->push_back("end " + Point(point)); }

 private:
  static std::string Point(SPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  std::vector<std::string>* m_Log;
};

namespace pointer {
platform::Event Move(int x, int y) { return platform::MouseMoveEvent(x, y); }
platform::Event Down(bool doubleClick = false) {
  return platform::MouseButtonEvent(platform::MouseButton::Left, true, doubleClick);
}
platform::Event Up() { return platform::MouseButtonEvent(platform::MouseButton::Left, false); }
}  // namespace pointer

// The game held up between two steps: whatever the pointer did meanwhile
// reaches the windows at the next step, each press, release and double
// click where it was made, however far the pointer went on before the step.
TEST_F(ScreenWindowTest, ClicksMadeBetweenTwoStepsLandWhereTheyWereMade) {
  using namespace pointer;
  CProbe* left = Child("left", Rect{0, 0, 100, 100});
  CProbe* right = Child("right", Rect{200, 0, 300, 100});
  left->takeDouble = true;
  right->takeDouble = true;
  MainWindowProc(platform::ActivateEvent(true, false));
  platform::ClearNullEvents();

  struct Case {
    const char* what;
    std::vector<platform::Event> events;
    Log windows;
  };
  const Case cases[] = {
      {"a click on the left, the pointer gone right",
       {Move(50, 50), Down(), Up(), Move(250, 50)},
       {"left:down 0", "left:up 0"}},
      {"a click on each, the pointer gone off both",
       {Move(50, 50), Down(), Up(), Move(250, 50), Down(), Up(), Move(150, 300)},
       {"left:down 0", "left:up 0", "right:down 0", "right:up 0"}},
      {"a double click on the right, the pointer gone left",
       {Move(250, 50), Down(), Up(), Down(true), Up(), Move(50, 50)},
       {"right:down 0", "right:up 0", "right:double 0"}},
  };
  for (const Case& c : cases) {
    platform::QueueNullEvents(c.events);
    ProcessSystemEvents();
    Step();
    EXPECT_EQ(TakeEvents(), c.windows) << c.what;
    // The next step, the pointer still: nothing more.
    Step();
    EXPECT_EQ(TakeEvents(), Log{}) << c.what;
  }
  MainWindowProc(platform::ActivateEvent(false, false));
}

// A drag made whole between two steps: the capture begins where the press
// was, follows the pointer to where the release was, and ends there; the
// pointer's later way is a plain move. Begun in one step and ended in the
// next, the release lands where it was made too.
TEST_F(ScreenWindowTest, ADragMadeBetweenTwoStepsRunsFromItsPressToItsRelease) {
  using namespace pointer;
  auto* pad = new CDragProbe(&log_);
  root_->AddChild(pad, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  pad->SetRect(Rect{0, 0, 400, 400});
  MainWindowProc(platform::ActivateEvent(true, false));
  platform::ClearNullEvents();
  const auto frame = [&](std::vector<platform::Event> events) {
    platform::QueueNullEvents(events);
    ProcessSystemEvents();
    Step();
    return TakeEvents();
  };

  // The press's second zero step is the cursor's refresh after it.
  EXPECT_EQ(frame({Move(20, 20), Down(), Move(40, 30), Move(60, 50), Up(), Move(90, 90)}),
            (Log{"drag 20,20 by 0,0", "drag 20,20 by 0,0", "drag 60,50 by 40,30", "end 60,50"}));

  EXPECT_EQ(frame({Move(100, 100), Down(), Move(110, 120)}),
            (Log{"drag 100,100 by 0,0", "drag 100,100 by 0,0", "drag 110,120 by 10,20"}));
  EXPECT_EQ(frame({Move(130, 130), Up(), Move(300, 300)}), (Log{"drag 130,130 by 20,10", "end 130,130"}));
  MainWindowProc(platform::ActivateEvent(false, false));
}

// ---- Held-button repeats ----

// Delay 0 takes the keyboard delay (setting 1: 500 ms); a repeat goes out
// on the first step strictly after its tick. Off the window nothing is
// delivered, but the ticks go on, so the first repeat back on the window
// keeps the old rhythm.
TEST_F(ScreenWindowTest, HeldButtonRepeatsFollowTheKeyboardDelayAndKeepTimingOffTheWindow) {
  testsupport::TempDir dir;
  const CString settings = GetSettingsFile();
  SetSettingsFile(CString((dir / "Game.CFG").c_str()));
  WriteIniInt(GetSettingsFile().GetText(), "Options", "Keyboard Delay", 1);

  CProbe* arrow = Child("arrow", Rect{100, 100, 120, 120});
  arrow->repeatDelay = 0;
  arrow->repeatInterval = 100;
  arrow->logRepeating = true;
  GetMouse().UpdatePosition(110, 110);
  Step();
  GetMouse().PressButtons(CMouse::kLeft);
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"arrow:down 0", "arrow:not repeating"}));

  struct Wait {
    uint32_t milliseconds;
    SPoint pointer;
    Log events;
  };
  const SPoint on{110, 110};
  const SPoint off{300, 300};
  const Wait waits[] = {
      {500, on, {}},                // t = 500: not yet
      {1, on, {"arrow:repeat 0"}},  // 501; next at 601
      {100, on, {}},                // 601
      {1, on, {"arrow:repeat 0"}},  // 602; next at 702
      {101, off, {}},               // 703 off the window; next at 803
      {99, on, {}},                 // 802 back on: the timing ran on
      {2, on, {"arrow:repeat 0"}},  // 804
  };
  int index = 0;
  for (const Wait& wait : waits) {
    GetMouse().UpdatePosition(wait.pointer.x, wait.pointer.y);
    Step(wait.milliseconds);
    EXPECT_EQ(TakeEvents(), wait.events) << "wait " << index;
    ++index;
  }
  GetMouse().ReleaseButtons(CMouse::kLeft);
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"arrow:up 0", "arrow:repeating"}));
  Step(1000);
  EXPECT_EQ(TakeEvents(), Log{});

  // The next press starts without repeats.
  GetMouse().PressButtons(CMouse::kLeft);
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"arrow:down 0", "arrow:not repeating"}));
  GetMouse().ReleaseButtons(CMouse::kLeft);
  Step();
  TakeEvents();
  SetSettingsFile(settings);
}

// A repeating window that closes while the button is still held gets no
// more repeats (and nothing reads the deleted window).
TEST_F(ScreenWindowTest, ARepeatingWindowThatClosesGetsNothingMore) {
  CProbe* arrow = Child("arrow", Rect{100, 100, 120, 120});
  arrow->repeatDelay = 50;
  arrow->repeatInterval = 50;
  GetMouse().UpdatePosition(110, 110);
  Step();
  GetMouse().PressButtons(CMouse::kLeft);
  Step();
  Step(51);
  EXPECT_EQ(TakeEvents(), (Log{"arrow:down 0", "arrow:repeat 0"}));
  arrow->Close();
  Step(51);
  Step(51);
  EXPECT_EQ(TakeEvents(), Log{});
  GetMouse().ReleaseButtons(CMouse::kLeft);
  Step();
}

TEST_F(ScreenWindowTest, WindowSideFormsDoNothingWithoutAScreenWindow) {
  CProbe loose(&log_, "loose");
  loose.ShowToolTip(1, "Tip", 10, 10);
  loose.ShowToolTipEx(1, 0, "Tip", 10, 10, 1);
  loose.RequestMouseRepeat(1, 1);
  EXPECT_FALSE(loose.IsMouseRepeating());
  EXPECT_TRUE(root_->GetToolTipText().IsEmpty());
}

// ---- Keys ----

// A typed key goes to the focused window, then to the accelerator letters,
// then to the application as a message, and only then to the clipboard
// keys, which depend on Shift and Ctrl.
class KeyListener : public CVirtualArrayObserver {
 public:
  bool ReceiveMessage(CMessage& message) override {
    if (message.m_Type != CCharacterTypedMessage::TypeId()) return false;
    const int key = static_cast<CCharacterTypedMessage&>(message).m_Character;
    heard.push_back(key);
    return key == take;
  }
  std::vector<int> heard;
  int take = -1;
};

TEST_F(ScreenWindowTest, ClipboardKeysMapByShiftAndCtrl) {
  Child("editor", Rect{0, 0, 100, 100});
  KeyListener application;
  struct Case {
    int key;
    bool shift;
    bool ctrl;
    const char* call;  // none: not taken
  };
  const Case cases[] = {
      {3, false, false, "copy"},    {4, false, false, "copy"},   {22, false, false, "paste"},
      {24, false, false, "cut"},    {16, true, false, "paste"},  {16, true, true, "paste"},
      {16, false, true, "copy"},    {16, false, false, nullptr}, {17, true, false, "cut"},
      {17, false, false, "delete"}, {17, false, true, "delete"}, {'z', false, false, nullptr},
  };
  for (const Case& c : cases) {
    GetKeyboard().Reset();
    if (c.shift) GetKeyboard().OnKeyDown(kLeftShift);
    if (c.ctrl) GetKeyboard().OnKeyDown(kLeftCtrl);
    application.heard.clear();
    EXPECT_EQ(root_->OnKey(c.key), c.call != nullptr) << c.key << c.shift << c.ctrl;
    EXPECT_EQ(TakeEvents(), c.call ? Log{std::string("editor:") + c.call} : Log{}) << c.key << c.shift << c.ctrl;
    EXPECT_EQ(application.heard, std::vector<int>{c.key});
  }
  GetKeyboard().Reset();

  // The application comes first: a key it takes is no clipboard key.
  application.take = 22;
  EXPECT_TRUE(root_->OnKey(22));
  EXPECT_EQ(TakeEvents(), Log{});
}

TEST_F(ScreenWindowTest, TypedLettersReachTheFocusedWindowFirstThenTheAccelerators) {
  CProbe* go = Child("&Go", Rect{0, 0, 50, 20});
  CProbe* field = Child("field", Rect{0, 30, 50, 50});
  go->SetTabStop(true);
  field->SetTabStop(true);
  KeyListener application;

  // No window takes keys: the letter, with or without Alt, is the
  // accelerator, and the application never hears of it.
  GetKeyboard().PutCharacter('g');
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"&Go:accelerator"}));
  GetKeyboard().OnKeyDown(kLeftAlt);
  GetKeyboard().PutCharacter('g');
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"&Go:accelerator"}));
  GetKeyboard().OnKeyUp(kLeftAlt);
  EXPECT_TRUE(application.heard.empty());

  // A letter that names nothing goes to the application.
  GetKeyboard().PutCharacter('q');
  Step();
  EXPECT_EQ(application.heard, std::vector<int>{'q'});

  // A focused window that takes keys gets the letter first; with Alt the
  // accelerator wins.
  root_->BringChildToFront(field);
  field->takeKeys = true;
  TakeEvents();
  GetKeyboard().PutCharacter('g');
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"field:key 103"}));
  GetKeyboard().OnKeyDown(kLeftAlt);
  GetKeyboard().PutCharacter('g');
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"&Go:accelerator"}));
  GetKeyboard().OnKeyUp(kLeftAlt);
}

// ---- The input switch ----

TEST_F(ScreenWindowTest, WithInputOffNothingUpdatesUntilItIsBackOn) {
  Child("anim", Rect{0, 0, 100, 100});
  GetMouse().UpdatePosition(10, 10);
  Step();
  log_.clear();

  root_->SetInputEnabled(false);
  EXPECT_FALSE(root_->IsInputEnabled());
  GetMouse().PressButtons(CMouse::kLeft);
  GetKeyboard().PutCharacter('x');
  Step(100);
  Step(100);
  EXPECT_EQ(log_, Log{});

  // Switching back on clears what was typed meanwhile; the held button is
  // then pressed on the next step.
  root_->SetInputEnabled(true);
  EXPECT_EQ(GetKeyboard().GetCharacter(), 0);
  Step();
  EXPECT_EQ(log_, (Log{"anim:down 0", "anim:update"}));
  GetMouse().ReleaseButtons(CMouse::kLeft);
}

// A cancelled drag puts the pointer back and the tree sees it there at
// once, while the capture still holds; the next step sees no move.
TEST_F(ScreenWindowTest, ACancelledCaptureRunsTheMoveStepAtTheCaptureStart) {
  CProbe* canvas = Child("canvas", Rect{100, 100, 300, 300});
  canvas->acceptDrag = true;
  // The press goes straight to the window base, which starts the drag.
  GetMouse().UpdatePosition(120, 130);
  Step();
  EXPECT_TRUE(canvas->CJWindow::OnMouseDown(0, SPoint{120, 130}));
  GetMouse().UpdatePosition(250, 260);
  Step();
  EXPECT_EQ(TakeEvents(), (Log{"canvas:drag 120,130 d0,0", "canvas:drag 250,260 d130,130"}));

  canvas->CancelCapture();
  EXPECT_EQ(TakeEvents(), (Log{"canvas:drag 120,130 d-130,-130", "canvas:cancelled 1"}));
  int x = 0, y = 0;
  EXPECT_TRUE(platform::TakeNullMouseWarp(x, y));
  EXPECT_EQ((SPoint{x, y}), (SPoint{120, 130}));
  Step();
  EXPECT_EQ(TakeEvents(), Log{});
}

// ---- Tooltips ----

// Font height 10, glyphs 6 wide: "Hello" is 30 wide and one line of 12
// (advance 10 + spacing 2). Under the pointer without a cursor image the
// box starts 20 pixels down.
TEST_F(ScreenWindowTest, TooltipBoxesStayOnScreen) {
  CProbe* tipper = Child("tipper", Rect{0, 0, 640, 480});
  struct Case {
    SPoint pointer;
    int32_t x;
    int32_t y;
    Rect box;
  };
  const Case cases[] = {
      {{100, 100}, -1, 0, {100, 120, 130, 132}},  // 20 under the pointer
      {{630, 100}, -1, 0, {607, 120, 637, 132}},  // right edge 3 inside
      {{0, 0}, 0, 50, {2, 50, 32, 62}},           // left edge 2 inside
      {{0, 470}, -1, 0, {2, 465, 32, 477}},       // bottom edge 3 inside
      {{0, 0}, 620, 475, {607, 465, 637, 477}},   // both at once
  };
  for (const Case& c : cases) {
    root_->ClearToolTip();
    GetMouse().UpdatePosition(c.pointer.x, c.pointer.y);
    tipper->ShowToolTip(1, "Hello", c.x, c.y);
    EXPECT_STREQ(root_->GetToolTipText().GetText(), "Hello");
    EXPECT_EQ(root_->GetToolTipBox(), c.box) << c.pointer.x << "," << c.pointer.y;
  }
}

TEST_F(ScreenWindowTest, TheSameTooltipTextKeepsItsBoxWhileTheEmptyTextHidesIt) {
  CProbe* tipper = Child("tipper", Rect{0, 0, 300, 300});
  GetMouse().UpdatePosition(100, 100);
  tipper->ShowToolTip(1, "Hello", -1, 0);
  const Rect first = root_->GetToolTipBox();
  GetMouse().UpdatePosition(200, 150);
  tipper->ShowToolTip(1, "Hello", -1, 0);
  EXPECT_EQ(root_->GetToolTipBox(), first);

  tipper->ShowToolTip(1, "Hello there", -1, 0);
  EXPECT_EQ(root_->GetToolTipBox(), (Rect{200, 170, 266, 182}));
  tipper->ShowToolTip(1, "", -1, 0);
  EXPECT_TRUE(root_->GetToolTipText().IsEmpty());
  // Shown again after hiding, it follows the pointer.
  GetMouse().UpdatePosition(10, 10);
  tipper->ShowToolTip(1, "Hello there", -1, 0);
  EXPECT_EQ(root_->GetToolTipBox(), (Rect{10, 30, 76, 42}));

  // Moving over the bare root clears it.
  GetMouse().UpdatePosition(400, 400);
  Step();
  EXPECT_TRUE(root_->GetToolTipText().IsEmpty());
}

TEST_F(ScreenWindowTest, ATooltipTargetTakesTheTextInsteadOfABox) {
  CProbe* status = Child("status", Rect{0, 460, 640, 480});
  CProbe* tipper = Child("tipper", Rect{0, 0, 100, 100});
  root_->SetToolTipTarget(status, false);
  tipper->ShowToolTip(0, "Always", 10, 10);
  EXPECT_STREQ(status->GetText(), "Always");
  EXPECT_TRUE(root_->GetToolTipText().IsEmpty());
  // Mode 1 goes to the target only when it takes all.
  tipper->ShowToolTip(1, "Boxed", 10, 10);
  EXPECT_STREQ(root_->GetToolTipText().GetText(), "Boxed");
  root_->SetToolTipTarget(status, true);
  tipper->ShowToolTip(1, "Taken", 10, 10);
  EXPECT_STREQ(status->GetText(), "Taken");
  // While the level editor is open a hidden target leaves it to the box.
  CJWindow::SetLevelEditorOpen(true);
  status->SetVisible(false, false);
  tipper->ShowToolTip(1, "Hidden", 10, 10);
  EXPECT_STREQ(status->GetText(), "Taken");
  EXPECT_STREQ(root_->GetToolTipText().GetText(), "Hidden");
  root_->SetToolTipTarget(nullptr, false);
}

// ---- Drawing ----

// The tree first, then the tooltip over it: its fill grown by 1 in the
// window's background colour made opaque, its outline grown by 2 in the
// highlight colour, the text at the box corner, the underline last.
TEST_F(ScreenWindowTest, DrawsTheTreeThenTheTooltipAndFollowsTheTargetsWidth) {
  CProbe* tipper = Child("tipper", Rect{10, 10, 60, 40});
  tipper->SetBackgroundColor(Color(20, 30, 40, 0));
  tipper->SetHighlightColor(Color(200, 100, 50, 255));
  tipper->ShowToolTipEx(1, 1, "Hey", 100, 200, 2);
  EXPECT_EQ(root_->GetToolTipBox(), (Rect{100, 200, 118, 213}));  // 12 high grown to row 11 + 2
  target_.calls.clear();
  root_->DrawAll();

  const std::vector<std::string>& calls = target_.calls;
  ASSERT_GE(calls.size(), 8u);
  EXPECT_EQ(calls[0], "FillRect (10,10,60,40) rgba(1,2,3,255)");
  EXPECT_EQ(calls[1], "FillRect (99,199,119,214) rgba(20,30,40,255)");
  EXPECT_EQ(calls[2], "DrawLine 98,198-119,198 rgba(200,100,50,255)");
  size_t underline = calls.size() - 1;
  const Color rootHighlight = root_->GetHighlightColor();
  const std::string highlight = CCallLogFrame::Text(&rootHighlight);
  EXPECT_EQ(calls[underline], "DrawLine 106,211-118,211 " + highlight);
  for (size_t i = 6; i < underline; ++i) EXPECT_EQ(calls[i].rfind("Blit ", 0), 0u) << calls[i];

  target_.bounds = Rect{0, 0, 800, 600};
  root_->DrawAll();
  EXPECT_EQ(root_->GetRect(), (Rect{0, 0, 800, 600}));
  root_->SetVisible(false, false);
  target_.calls.clear();
  root_->DrawAll();
  EXPECT_TRUE(target_.calls.empty());
}

}  // namespace
