#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "foundation/lists/virtual_array_observer.h"
#include "foundation/messages/engine_messages.h"
#include "graphics/sequences/sequence.h"
#include "platform/desktop/window.h"
#include "platform/null/null_backend.h"
#include "ui/window/window.h"
#include "ui/window/window_globals.h"

namespace {

constexpr int kLeftShift = 42;
constexpr int kRightShift = 54;

// A window that writes every call it receives into a shared log ("name:call")
// and answers as told; what it does not take it hands to the base, so the
// events travel on to its own children.
class CProbe : public CJWindow {
 public:
  CProbe(std::vector<std::string>* log, const char* name) : CJWindow(nullptr, name), m_Log(log), m_Name(name) {}

  bool OnDoubleClick(int button, SPoint point, bool* alsoPress) override {
    RecordEvent("double");
    return takeDouble || CJWindow::OnDoubleClick(button, point, alsoPress);
  }
  bool OnMouseDown(int button, SPoint point) override {
    RecordEvent("down");
    return takePress || CJWindow::OnMouseDown(button, point);
  }
  bool OnMouseUp(int button, SPoint point) override {
    RecordEvent("up");
    return takeRelease || CJWindow::OnMouseUp(button, point);
  }
  bool OnMouseMove(SPoint point, SPoint delta, const CSequence** cursor) override {
    RecordEvent("move");
    return takeMove || CJWindow::OnMouseMove(point, delta, cursor);
  }
  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override {
    Record("drag " + std::to_string(point.x) + "," + std::to_string(point.y) + " d" + std::to_string(delta.x) + "," +
           std::to_string(delta.y) + " m" + std::to_string(buttonMask));
    if (acceptDrag && dragCursor != nullptr) *cursor = dragCursor;
    return acceptDrag;
  }
  void OnDragEnd(SPoint point, int buttonMask) override { Record("dragend m" + std::to_string(buttonMask)); }
  void OnCaptureCancelled(int buttonMask) override { Record("cancelled m" + std::to_string(buttonMask)); }
  bool OnMouseWheel(int notches, SPoint point) override {
    RecordEvent("wheel");
    return takeWheel || CJWindow::OnMouseWheel(notches, point);
  }
  bool OnKey(int key) override {
    RecordEvent("key");
    return takeKey || CJWindow::OnKey(key);
  }
  bool OnAccelerator() override {
    Record("accelerator");
    return true;
  }
  bool Copy(bool doIt) override {
    RecordEvent(doIt ? "copy" : "can copy");
    return takeClipboard || CJWindow::Copy(doIt);
  }
  const CSequence* GetCursor(SPoint point) override {
    Record("cursor " + std::to_string(point.x) + "," + std::to_string(point.y));
    return ownCursor;
  }
  bool UpdateToolTip(SPoint point) override {
    Record("tooltip");
    return true;
  }

  // Keeps the calls of the handlers themselves out of the log (the root:
  // every event starts there).
  bool quiet = false;
  bool takeDouble = false;
  bool takePress = false;
  bool takeRelease = false;
  bool takeMove = false;
  bool takeWheel = false;
  bool takeKey = false;
  bool takeClipboard = false;
  bool acceptDrag = false;
  const CSequence* dragCursor = nullptr;
  const CSequence* ownCursor = nullptr;

 private:
  void Record(const std::string& call) { m_Log->push_back(m_Name + ":" + call); }
  void RecordEvent(const std::string& call) {
    if (!quiet) Record(call);
  }

  std::vector<std::string>* m_Log;
  std::string m_Name;
};

// Records the sounds broadcast while it lives.
class SoundListener : public CVirtualArrayObserver {
 public:
  bool ReceiveMessage(CMessage& message) override {
    if (message.m_Type == CPlaySoundMessage::TypeId())
      sounds.push_back(static_cast<CPlaySoundMessage&>(message).m_SoundName.GetText());
    return true;
  }
  std::vector<std::string> sounds;
};

// A 640 x 480 root window (itself a probe) and children added at the back in
// the order they are made, so the first made is the front child.
class WindowInput : public testing::Test {
 protected:
  void SetUp() override {
    windowglobals::ResetInput();
    GetKeyboard().Reset();
    root_ = new CProbe(&log_, "root");
    root_->quiet = true;
    root_->SetRect(Rect{0, 0, 640, 480});
  }
  void TearDown() override {
    delete root_;
    GetKeyboard().Reset();
    windowglobals::ResetInput();
  }

  CProbe* Child(const char* name, Rect rect, CJWindow* parent = nullptr) {
    if (parent == nullptr) parent = root_;
    auto* child = new CProbe(&log_, name);
    child->SetRect(rect);
    parent->AddChild(child, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
    child->SetRect(rect);  // its own rectangle, whatever the placement did
    return child;
  }

  // The root's children, front to back, by the names of their texts.
  std::string Order() const {
    std::string order;
    for (CJWindow* w = root_->GetFirstChild(); w != nullptr; w = w->GetNextSibling()) {
      if (!order.empty()) order += ' ';
      order += w->GetText();
    }
    return order;
  }

  std::vector<std::string> TakeLog() {
    std::vector<std::string> taken;
    taken.swap(log_);
    return taken;
  }

  std::vector<std::string> log_;
  CProbe* root_ = nullptr;
};

using Log = std::vector<std::string>;

// ---- Modal children ----

// Presses, double clicks, wheel notches and keys all stop at a modal child;
// a modal front child receives presses and double clicks away from it too.
TEST_F(WindowInput, ModalChildrenHoldBackEveryKindOfEvent) {
  CProbe* dialog = Child("dialog", Rect{300, 300, 400, 400});
  CProbe* behind = Child("behind", Rect{0, 0, 200, 200});
  dialog->SetModal(true);
  dialog->SetFocus(true);
  behind->SetFocus(true);
  const SPoint onBehind{50, 50};
  TakeLog();

  EXPECT_FALSE(root_->OnMouseDown(0, onBehind));
  bool alsoPress = false;
  EXPECT_FALSE(root_->OnDoubleClick(0, onBehind, &alsoPress));
  EXPECT_FALSE(root_->OnMouseWheel(1, onBehind));
  EXPECT_FALSE(root_->OnKey('x'));
  EXPECT_FALSE(root_->Copy(true));
  EXPECT_EQ(TakeLog(), (Log{"dialog:down", "dialog:drag 50,50 d0,0 m1", "root:drag 50,50 d0,0 m1", "dialog:double",
                            "dialog:wheel", "dialog:key", "dialog:copy"}));
  EXPECT_EQ(Order(), "dialog behind");  // the modal child keeps the front

  dialog->takePress = true;
  EXPECT_TRUE(root_->OnMouseDown(0, onBehind));
  EXPECT_EQ(TakeLog(), (Log{"dialog:down"}));
}

// A modal child that is not the front one gets nothing away from it, and
// still keeps everything behind it from the press.
TEST_F(WindowInput, PressBehindAModalSiblingReachesNothing) {
  Child("front", Rect{500, 0, 600, 100});
  Child("modal", Rect{300, 300, 400, 400})->SetModal(true);
  Child("behind", Rect{0, 0, 200, 200});
  TakeLog();

  EXPECT_FALSE(root_->OnMouseDown(0, SPoint{50, 50}));
  EXPECT_EQ(TakeLog(), (Log{"root:drag 50,50 d0,0 m1"}));
  EXPECT_EQ(Order(), "front modal behind");
}

// ---- Presses ----

// The front child is asked first; of the others only the first reached is
// brought to the front, once, even when it declines and a child behind it is
// under the point too; no child is asked twice although the list turned under
// the walk.
TEST_F(WindowInput, PressActivatesTheFirstChildReachedOnce) {
  Child("a", Rect{0, 0, 270, 100});
  Child("b", Rect{200, 0, 300, 100});
  Child("c", Rect{250, 0, 350, 100});
  Child("d", Rect{400, 0, 500, 100});
  TakeLog();

  EXPECT_FALSE(root_->OnMouseDown(0, SPoint{260, 50}));
  EXPECT_EQ(TakeLog(), (Log{"a:down", "a:drag 260,50 d0,0 m1", "b:down", "b:drag 260,50 d0,0 m1", "c:down",
                            "c:drag 260,50 d0,0 m1", "root:drag 260,50 d0,0 m1"}));
  EXPECT_EQ(Order(), "b c d a");

  // A double click activates nothing and captures nothing.
  bool alsoPress = false;
  EXPECT_FALSE(root_->OnDoubleClick(0, SPoint{450, 50}, &alsoPress));
  EXPECT_EQ(TakeLog(), (Log{"d:double"}));
  EXPECT_EQ(Order(), "b c d a");
}

TEST_F(WindowInput, DisabledAndHiddenChildrenGetNoPressButTheirRelease) {
  Child("disabled", Rect{0, 0, 100, 100})->SetEnabled(false);
  Child("hidden", Rect{0, 0, 100, 100})->SetVisible(false, false);
  Child("elsewhere", Rect{300, 300, 400, 400});
  TakeLog();

  EXPECT_FALSE(root_->OnMouseDown(0, SPoint{10, 10}));
  EXPECT_EQ(TakeLog(), (Log{"root:drag 10,10 d0,0 m1"}));
  EXPECT_EQ(Order(), "disabled hidden elsewhere");

  EXPECT_FALSE(root_->OnMouseUp(0, SPoint{10, 10}));
  EXPECT_EQ(TakeLog(), (Log{"disabled:up", "hidden:up", "elsewhere:up"}));
}

// A window outside its parent can be seen nowhere and gets no mouse events.
TEST_F(WindowInput, ChildOutsideItsParentIsNeverUnderThePointer) {
  CProbe* panel = Child("panel", Rect{0, 0, 100, 100});
  Child("outside", Rect{150, 0, 200, 50}, panel);
  TakeLog();

  EXPECT_FALSE(root_->OnMouseDown(0, SPoint{160, 10}));
  EXPECT_EQ(TakeLog(), (Log{"root:drag 160,10 d0,0 m1"}));
  // Moves reach it as they reach every child away from the pointer, but it
  // is never hovered.
  const CSequence* cursor = nullptr;
  EXPECT_FALSE(root_->OnMouseMove(SPoint{160, 10}, SPoint{1, 0}, &cursor));
  EXPECT_EQ(TakeLog(), (Log{"panel:move", "outside:move", "root:tooltip"}));
}

// ---- Capture and drag ----

TEST_F(WindowInput, AcceptedPressCapturesUntilThatButtonIsReleased) {
  CSequence hand;
  CProbe* canvas = Child("canvas", Rect{100, 100, 300, 300});
  Child("other", Rect{0, 0, 50, 50});
  canvas->acceptDrag = true;
  canvas->dragCursor = &hand;
  GetMouse().SetCursorSequence(nullptr, true, false);
  TakeLog();

  EXPECT_TRUE(root_->OnMouseDown(0, SPoint{150, 150}));
  EXPECT_TRUE(root_->OnMouseDown(1, SPoint{150, 150}));
  EXPECT_EQ(canvas->GetCapturedButtons(), 3);
  EXPECT_EQ(GetMouse().GetCursorSequence(), &hand);
  EXPECT_EQ(TakeLog(),
            (Log{"canvas:down", "canvas:drag 150,150 d0,0 m1", "canvas:down", "canvas:drag 150,150 d0,0 m2"}));

  // While captured every move goes to the drag first, wherever the pointer.
  const CSequence* cursor = nullptr;
  EXPECT_TRUE(canvas->OnMouseMove(SPoint{10, 10}, SPoint{-140, -140}, &cursor));
  EXPECT_EQ(TakeLog(), (Log{"canvas:move", "canvas:drag 10,10 d-140,-140 m3"}));

  // Each release ends its own button; the other stays captured.
  EXPECT_TRUE(root_->OnMouseUp(1, SPoint{10, 10}));
  EXPECT_EQ(canvas->GetCapturedButtons(), 1);
  EXPECT_TRUE(root_->OnMouseUp(0, SPoint{10, 10}));
  EXPECT_EQ(canvas->GetCapturedButtons(), 0);
  EXPECT_EQ(TakeLog(), (Log{"canvas:up", "canvas:dragend m2", "canvas:up", "canvas:dragend m1"}));
  GetMouse().SetCursorSequence(nullptr, true, false);
}

TEST_F(WindowInput, RefusedDragCapturesNothing) {
  CProbe* plain = Child("plain", Rect{0, 0, 100, 100});
  EXPECT_FALSE(root_->OnMouseDown(2, SPoint{5, 5}));
  EXPECT_EQ(plain->GetCapturedButtons(), 0);
  EXPECT_EQ(root_->GetCapturedButtons(), 0);
  TakeLog();
  EXPECT_FALSE(root_->OnMouseUp(2, SPoint{5, 5}));
  EXPECT_EQ(TakeLog(), (Log{"plain:up"}));  // no drag end
}

// Escape puts the pointer back where the drag began and cancels it: no drag
// end. Without a capture Escape is not taken and the pointer stays.
TEST_F(WindowInput, EscapeCancelsTheDragAndReturnsThePointer) {
  CProbe* canvas = Child("canvas", Rect{100, 100, 300, 300});
  canvas->acceptDrag = true;
  canvas->SetFocus(true);
  EXPECT_TRUE(root_->OnMouseDown(0, SPoint{120, 130}));
  GetMouse().UpdatePosition(250, 260);
  int x = 0, y = 0;
  platform::TakeNullMouseWarp(x, y);
  TakeLog();

  EXPECT_TRUE(root_->OnKey(windowkeys::kEscape));
  EXPECT_EQ(TakeLog(), (Log{"canvas:key", "canvas:cancelled m1"}));
  EXPECT_EQ(canvas->GetCapturedButtons(), 0);
  GetMouse().GetPositionXY(x, y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 130);
  ASSERT_TRUE(platform::TakeNullMouseWarp(x, y));
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 130);

  EXPECT_FALSE(root_->OnKey(windowkeys::kEscape));
  canvas->CancelCapture();
  EXPECT_FALSE(platform::TakeNullMouseWarp(x, y));
  EXPECT_EQ(TakeLog(), (Log{"canvas:key"}));
  EXPECT_FALSE(root_->OnMouseUp(0, SPoint{120, 130}));
  EXPECT_EQ(TakeLog(), (Log{"canvas:up"}));  // the cancelled drag has no end
}

// Threshold 25: (3, 3) from the press is 18, nothing; (4, 3) is 25, the
// whole offset once; then every move reports its own step, and a standstill
// reports nothing.
TEST_F(WindowInput, DragThresholdReportsTheWholeWayOnceThenSteps) {
  CProbe* canvas = Child("canvas", Rect{0, 0, 200, 200});
  canvas->acceptDrag = true;
  ASSERT_TRUE(root_->OnMouseDown(0, SPoint{10, 10}));

  struct Step {
    SPoint point;
    SPoint delta;
    bool passed;
    SPoint reported;
  };
  const Step steps[] = {
      {{13, 13}, {3, 3}, false, {0, 0}}, {{14, 13}, {1, 0}, true, {4, 3}},     {{15, 15}, {1, 2}, true, {1, 2}},
      {{15, 15}, {0, 0}, false, {0, 0}}, {{10, 10}, {-5, -5}, true, {-5, -5}},
  };
  for (const Step& step : steps) {
    SPoint reported{99, 99};
    EXPECT_EQ(canvas->PassedDragThreshold(step.point, step.delta, &reported, 25), step.passed)
        << step.point.x << "," << step.point.y;
    EXPECT_EQ(reported, step.reported) << step.point.x << "," << step.point.y;
  }
}

// Every capture measures from its own press.
TEST_F(WindowInput, DragThresholdStartsAfreshWithEveryPress) {
  CProbe* canvas = Child("canvas", Rect{0, 0, 200, 200});
  canvas->acceptDrag = true;
  ASSERT_TRUE(root_->OnMouseDown(0, SPoint{50, 50}));
  SPoint reported;
  EXPECT_TRUE(canvas->PassedDragThreshold(SPoint{55, 50}, SPoint{5, 0}, &reported, 25));
  ASSERT_TRUE(root_->OnMouseUp(0, SPoint{55, 50}));
  ASSERT_TRUE(root_->OnMouseDown(0, SPoint{100, 100}));
  EXPECT_FALSE(canvas->PassedDragThreshold(SPoint{101, 100}, SPoint{1, 0}, &reported, 25));
  EXPECT_EQ(reported, (SPoint{0, 0}));
  EXPECT_TRUE(canvas->PassedDragThreshold(SPoint{100, 95}, SPoint{-1, -5}, &reported, 25));
  EXPECT_EQ(reported, (SPoint{0, -5}));
}

// ---- Moves, hover and tooltips ----

// Of two overlapping children under the pointer only the front one gets the
// tooltip, the cursor (asked in its own coordinates) and the move; a child
// away from the pointer still gets the move.
TEST_F(WindowInput, OnlyTheFrontOfOverlappingChildrenIsHovered) {
  CSequence frontCursor, backCursor;
  CProbe* front = Child("front", Rect{100, 100, 200, 200});
  CProbe* back = Child("back", Rect{150, 150, 250, 250});
  Child("away", Rect{400, 400, 450, 450});
  front->ownCursor = &frontCursor;
  back->ownCursor = &backCursor;
  TakeLog();

  const CSequence* cursor = nullptr;
  EXPECT_FALSE(root_->OnMouseMove(SPoint{160, 170}, SPoint{2, 1}, &cursor));
  EXPECT_EQ(cursor, &frontCursor);
  EXPECT_EQ(TakeLog(), (Log{"front:tooltip", "front:cursor 60,70", "front:move", "away:move"}));

  // Over the back one alone it is hovered.
  EXPECT_FALSE(root_->OnMouseMove(SPoint{240, 240}, SPoint{80, 70}, &cursor));
  EXPECT_EQ(cursor, &backCursor);
  EXPECT_EQ(TakeLog(), (Log{"front:move", "back:tooltip", "back:cursor 90,90", "back:move", "away:move"}));
}

// A child with children is asked for its tooltip only when it owns them;
// a window whose children are all away from the pointer shows its own.
TEST_F(WindowInput, TooltipsOfParentsAndOwners) {
  CProbe* panel = Child("panel", Rect{0, 0, 300, 300});
  Child("button", Rect{10, 10, 50, 50}, panel);
  TakeLog();
  const CSequence* cursor = nullptr;

  EXPECT_FALSE(root_->OnMouseMove(SPoint{200, 200}, SPoint{1, 1}, &cursor));
  EXPECT_EQ(TakeLog(), (Log{"panel:cursor 200,200", "panel:move", "button:move", "panel:tooltip"}));

  panel->SetTooltipOwner(true);
  EXPECT_FALSE(root_->OnMouseMove(SPoint{20, 20}, SPoint{1, 1}, &cursor));
  EXPECT_EQ(TakeLog(), (Log{"panel:tooltip", "panel:cursor 20,20", "panel:move", "button:tooltip",
                            "button:cursor 10,10", "button:move"}));

  // Away from every child of the root, the root's own tooltip.
  EXPECT_FALSE(root_->OnMouseMove(SPoint{500, 400}, SPoint{1, 1}, &cursor));
  EXPECT_EQ(TakeLog(), (Log{"panel:move", "button:move", "root:tooltip"}));
}

TEST_F(WindowInput, DisabledChildrenSeeTheMouseOnlyWhenTheyHoverWhenDisabled) {
  Child("grey", Rect{0, 0, 100, 100})->SetEnabled(false);
  CProbe* hint = Child("hint", Rect{200, 0, 300, 100});
  hint->SetEnabled(false);
  hint->SetHoverWhenDisabled(true);
  TakeLog();
  const CSequence* cursor = nullptr;

  EXPECT_FALSE(root_->OnMouseMove(SPoint{210, 10}, SPoint{1, 1}, &cursor));
  EXPECT_EQ(TakeLog(), (Log{"hint:tooltip", "hint:cursor 10,10", "hint:move"}));
  EXPECT_FALSE(root_->OnMouseMove(SPoint{10, 10}, SPoint{1, 1}, &cursor));
  EXPECT_EQ(TakeLog(), (Log{"hint:move", "root:tooltip"}));
}

TEST_F(WindowInput, TakenMoveEndsTheWalk) {
  Child("first", Rect{0, 0, 10, 10})->takeMove = true;
  Child("second", Rect{20, 0, 30, 10});
  TakeLog();
  const CSequence* cursor = nullptr;
  EXPECT_TRUE(root_->OnMouseMove(SPoint{100, 100}, SPoint{1, 1}, &cursor));
  EXPECT_EQ(TakeLog(), (Log{"first:move"}));
}

// ---- Wheel ----

TEST_F(WindowInput, WheelGoesToTheChildUnderThePointerOrTheFocusedOne) {
  CProbe* list = Child("list", Rect{0, 0, 100, 100});
  CProbe* focused = Child("focused", Rect{200, 0, 300, 100});
  Child("idle", Rect{400, 0, 500, 100});
  focused->SetFocus(true);
  focused->takeWheel = true;
  TakeLog();

  EXPECT_TRUE(root_->OnMouseWheel(-1, SPoint{600, 400}));
  EXPECT_EQ(TakeLog(), (Log{"focused:wheel"}));
  list->takeWheel = true;
  EXPECT_TRUE(root_->OnMouseWheel(-1, SPoint{50, 50}));
  EXPECT_EQ(TakeLog(), (Log{"list:wheel"}));
}

// ---- Keys and Tab ----

TEST_F(WindowInput, KeysGoOnlyToFocusedEnabledChildren) {
  CProbe* edit = Child("edit", Rect{0, 0, 100, 20});
  CProbe* off = Child("off", Rect{0, 30, 100, 50});
  edit->SetFocus(true);
  off->SetFocus(true);
  off->SetEnabled(false);
  edit->takeKey = true;
  TakeLog();

  EXPECT_TRUE(root_->OnKey('a'));
  EXPECT_EQ(TakeLog(), (Log{"edit:key"}));
  edit->SetFocus(false);
  EXPECT_FALSE(root_->OnKey('a'));
  EXPECT_EQ(TakeLog(), (Log{}));
}

// Tab moves between tab stops (Shift backward, wrapping) only while the level
// editor exists, and only among at least two children; it turns keyboard
// navigation on.
TEST_F(WindowInput, TabMovesTheFocusOnlyInTheLevelEditor) {
  for (const char* name : {"one", "label", "two", "three"}) Child(name, Rect{0, 0, 10, 10})->SetTabStop(true);
  root_->FindChildByText("label")->SetTabStop(false);

  EXPECT_FALSE(root_->OnKey(windowkeys::kTab));
  EXPECT_EQ(Order(), "one label two three");
  EXPECT_FALSE(CJWindow::GetKeyboardNavigation());

  CJWindow::SetLevelEditorOpen(true);
  struct Press {
    int shiftKey;  // 0 = no Shift
    const char* order;
  };
  const Press presses[] = {{0, "two three one label"},           {0, "three one label two"},
                           {0, "one label two three"},           {kLeftShift, "three one label two"},
                           {kRightShift, "two three one label"}, {kLeftShift, "one label two three"}};
  for (const Press& press : presses) {
    GetKeyboard().Reset();
    if (press.shiftKey != 0) GetKeyboard().OnKeyDown(press.shiftKey);
    EXPECT_TRUE(root_->OnKey(windowkeys::kTab));
    EXPECT_EQ(Order(), press.order);
  }
  EXPECT_TRUE(CJWindow::GetKeyboardNavigation());
}

TEST_F(WindowInput, TabWithOneChildOrNoOtherTabStopIsNotTaken) {
  CJWindow::SetLevelEditorOpen(true);
  Child("only", Rect{0, 0, 10, 10})->SetTabStop(true);
  EXPECT_FALSE(root_->OnKey(windowkeys::kTab));
  Child("plain", Rect{0, 0, 10, 10});
  EXPECT_FALSE(root_->OnKey(windowkeys::kTab));
  EXPECT_EQ(Order(), "only plain");
}

// ---- Tab stops and focus moves ----

TEST_F(WindowInput, TabStopsSkipHiddenAndPlainWindowsAndWrap) {
  CProbe* a = Child("a", Rect{});
  CProbe* b = Child("b", Rect{});
  CProbe* c = Child("c", Rect{});
  CProbe* d = Child("d", Rect{});
  a->SetTabStop(true);
  c->SetTabStop(true);
  c->SetVisible(false, false);
  d->SetTabStop(true);

  EXPECT_EQ(a->NextTabStop(), d);
  EXPECT_EQ(d->NextTabStop(), a);  // wraps to the front
  EXPECT_EQ(b->NextTabStop(), d);
  EXPECT_EQ(a->PreviousTabStop(), d);  // wraps from the back
  EXPECT_EQ(d->PreviousTabStop(), a);
  EXPECT_EQ(c->PreviousTabStop(), a);

  d->SetTabStop(false);
  EXPECT_EQ(a->NextTabStop(), nullptr);  // itself does not count
  EXPECT_EQ(a->PreviousTabStop(), nullptr);
  EXPECT_EQ(b->NextTabStop(), a);
  EXPECT_EQ(root_->NextTabStop(), nullptr);
}

TEST_F(WindowInput, FocusNextAndPreviousChild) {
  EXPECT_FALSE(root_->FocusNextChild());
  EXPECT_FALSE(CJWindow::GetKeyboardNavigation());

  Child("a", Rect{})->SetTabStop(true);
  Child("b", Rect{});
  Child("c", Rect{})->SetTabStop(true);
  EXPECT_TRUE(root_->FocusNextChild());
  EXPECT_TRUE(CJWindow::GetKeyboardNavigation());
  EXPECT_EQ(Order(), "c a b");
  EXPECT_TRUE(root_->FocusNextChild());
  EXPECT_EQ(Order(), "a b c");
  EXPECT_TRUE(root_->FocusPreviousChild());
  EXPECT_EQ(Order(), "c a b");

  root_->FindChildByText("a")->SetTabStop(false);
  CJWindow::SetKeyboardNavigation(false);
  EXPECT_FALSE(root_->FocusPreviousChild());
  EXPECT_TRUE(CJWindow::GetKeyboardNavigation());  // set even when nothing moves
  EXPECT_EQ(Order(), "c a b");
}

// ---- Accelerator letters ----

// A label's letter goes to the field after it; a window that keeps its
// accelerator, or is a tab stop, takes it itself.
TEST_F(WindowInput, AcceleratorOfALabelReachesTheFieldAfterIt) {
  Child("ok", Rect{});
  CProbe* label = Child("label", Rect{});
  Child("edit", Rect{})->SetTabStop(true);
  label->SetAcceleratorKey('N');
  TakeLog();

  EXPECT_TRUE(root_->OnAltKey('n'));
  EXPECT_EQ(TakeLog(), (Log{"edit:accelerator"}));
  EXPECT_EQ(Order(), "edit ok label");

  label->SetKeepsAccelerator(true);
  EXPECT_TRUE(root_->OnAltKey('N'));
  EXPECT_EQ(TakeLog(), (Log{"label:accelerator"}));
  EXPECT_EQ(Order(), "label edit ok");
}

// The deepest window with the letter wins over its ancestors; a window that
// is not shown activates its child without bringing it forward.
TEST_F(WindowInput, DeepestAcceleratorWinsAndHiddenParentsKeepTheirOrder) {
  CProbe* group = Child("group", Rect{});
  CProbe* first = Child("first", Rect{}, group);
  CProbe* inner = Child("inner", Rect{}, group);
  group->SetAcceleratorKey('G');
  group->SetKeepsAccelerator(true);
  inner->SetAcceleratorKey('G');
  inner->SetTabStop(true);
  group->SetVisible(false, false);
  TakeLog();

  EXPECT_TRUE(root_->OnAltKey('g'));
  EXPECT_EQ(TakeLog(), (Log{"inner:accelerator"}));
  EXPECT_EQ(group->GetFirstChild(), first);
}

// A letter that names only a disabled window sounds the error and is taken;
// an enabled window behind the disabled one with the same letter wins.
TEST_F(WindowInput, DisabledAcceleratorSoundsTheError) {
  SoundListener listener;
  CProbe* off = Child("off", Rect{});
  off->SetAcceleratorKey('S');
  off->SetTabStop(true);
  off->SetEnabled(false);
  Child("plain", Rect{});
  TakeLog();

  EXPECT_TRUE(root_->OnAltKey('s'));
  EXPECT_EQ(listener.sounds, (std::vector<std::string>{"Player Error.wav"}));
  EXPECT_EQ(TakeLog(), (Log{}));

  CProbe* on = Child("on", Rect{});
  on->SetAcceleratorKey('S');
  on->SetKeepsAccelerator(true);
  listener.sounds.clear();
  EXPECT_TRUE(root_->OnAltKey('s'));
  EXPECT_TRUE(listener.sounds.empty());
  EXPECT_EQ(TakeLog(), (Log{"on:accelerator"}));

  EXPECT_FALSE(root_->OnAltKey('q'));
  EXPECT_TRUE(listener.sounds.empty());
}

TEST_F(WindowInput, AcceleratorsBehindAModalChildAreOutOfReach) {
  Child("dialog", Rect{})->SetModal(true);
  CProbe* behind = Child("behind", Rect{});
  behind->SetAcceleratorKey('B');
  behind->SetKeepsAccelerator(true);
  TakeLog();
  EXPECT_FALSE(root_->OnAltKey('b'));
  EXPECT_EQ(TakeLog(), (Log{}));
}

// ---- Clipboard commands ----

TEST_F(WindowInput, ClipboardCommandsReachVisibleChildrenEvenDisabledOnes) {
  Child("hidden", Rect{})->SetVisible(false, false);
  CProbe* disabled = Child("disabled", Rect{});
  disabled->SetEnabled(false);
  Child("last", Rect{});
  TakeLog();

  EXPECT_FALSE(root_->Copy(false));
  EXPECT_EQ(TakeLog(), (Log{"disabled:can copy", "last:can copy"}));
  disabled->takeClipboard = true;
  EXPECT_TRUE(root_->Copy(true));
  EXPECT_EQ(TakeLog(), (Log{"disabled:copy"}));
  EXPECT_FALSE(root_->Cut(true));
  EXPECT_FALSE(root_->Paste(true));
  EXPECT_FALSE(root_->Delete(true));
}

// ---- Globals ----

TEST_F(WindowInput, ResettingTheInputGlobalsTurnsBothFlagsOff) {
  CJWindow::SetKeyboardNavigation(true);
  CJWindow::SetLevelEditorOpen(true);
  windowglobals::ResetInput();
  EXPECT_FALSE(CJWindow::GetKeyboardNavigation());
  EXPECT_FALSE(CJWindow::IsLevelEditorOpen());
}

}  // namespace
