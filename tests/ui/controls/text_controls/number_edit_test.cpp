// The number edit: its parts and their layout, stepping by the arrows,
// keys, wheel and right-button drag within the range, the change callback
// and notifications, typed values and the tooltip.
#include "ui/controls/text_controls/number_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "platform/clock/time.h"
#include "platform/null/null_backend.h"
#include "tests/ui/controls/control_fixture.h"
#include "tests/ui/support/screen_root_test.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/root_window/screen_window.h"

namespace {

using controltest::kBevel;
using controltest::kGlyphWidth;
using Strings = std::vector<std::string>;

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;

class NumberEditTest : public controltest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    CJEditBox::SetInsertMode(true);
  }

  // A field at (10, 20) with a counting callback.
  CJNumberEdit* MakeField() {
    auto* field = Add(new CJNumberEdit(root, "field"), 10, 20);
    field->SetChangeCallback(new controltest::CountingCallback(&runs, &deleted));
    return field;
  }
  static std::string Shown(CJNumberEdit* field) { return field->GetText(); }

  int runs = 0;
  int deleted = 0;
};

TEST_F(NumberEditTest, PartsAreLaidOutAroundTheEditBoxWhichAlwaysHasTheFocus) {
  CJNumberEdit field(root, "own", "255");
  CJEditBox* box = field.GetEditBox();
  CJButton* up = field.GetUpButton();
  CJButton* down = field.GetDownButton();
  // Box: "255" + 4 wide, line advance + 2 x bevel + 2 high; arrows 3h/4
  // wide and (h + 2)/2 high, right of the box, one over the other.
  const int32_t h = 10 + 2 * kBevel + 2;
  EXPECT_EQ(box->GetRect(), (Rect{0, 0, 3 * kGlyphWidth + 4, h}));
  EXPECT_EQ(up->GetRect(), (Rect{3 * kGlyphWidth + 4, 0, 3 * kGlyphWidth + 4 + 3 * h / 4, (h + 2) / 2}));
  EXPECT_EQ(down->GetRect(), (Rect{3 * kGlyphWidth + 4, (h + 2) / 2, 3 * kGlyphWidth + 4 + 3 * h / 4, h + 2}));
  EXPECT_EQ(field.GetWidth(), up->GetRect().right);
  EXPECT_EQ(field.GetHeight(), down->GetRect().bottom);
  EXPECT_EQ(up->GetTextString().CharAt(0), 0x25B2);
  EXPECT_EQ(down->GetTextString().CharAt(0), 0x25BC);

  EXPECT_TRUE(field.IsTabStop());
  for (CJWindow* part : {static_cast<CJWindow*>(box), static_cast<CJWindow*>(up), static_cast<CJWindow*>(down)})
    EXPECT_FALSE(part->IsTabStop());
  EXPECT_EQ(field.GetFirstChild(), box);
  // The field's own text stays its own; the shown text starts empty.
  EXPECT_STREQ(field.CJWindow::GetText(), "own");
  EXPECT_STREQ(field.GetText(), "");
  EXPECT_STREQ(box->GetText(), "");

  // Whatever child is brought to the front, the box is.
  field.BringChildToFront(down);
  EXPECT_EQ(field.GetFirstChild(), box);
  field.SetFocus(true);
  EXPECT_TRUE(box->HasFocus());
  EXPECT_FALSE(down->HasFocus());

  // Typing takes digits only.
  sounds.sounds.clear();
  EXPECT_FALSE(box->OnKey('x'));
  EXPECT_EQ(sounds.sounds, Strings{"Player Error.wav"});
}

TEST_F(NumberEditTest, StepsStayWithinTheRangeWithTheErrorSoundAfterTheClick) {
  CJNumberEdit* field = MakeField();
  field->SetRange(0.0f, 10.0f);
  field->SetStep(3.0f);
  field->SetTextFloat(9.0f);
  EXPECT_EQ(Shown(field), "9");

  field->GetUpButton()->Click();
  EXPECT_EQ(Shown(field), "10");
  EXPECT_EQ(sounds.sounds, (Strings{"UI/Button Action.wav", "Player Error.wav"}));
  EXPECT_EQ(runs, 1);
  // Events name their source by its text, which for the field is the shown
  // value.
  EXPECT_EQ(root->events, Strings{"10:1"});

  struct Case {
    const char* name;
    int steps;  // positive: up arrow clicks, negative: down arrow clicks
    const char* shown;
    int errors;
  };
  const Case cases[] = {
      {"down once", -1, "7", 0},
      {"down to 1", -2, "1", 0},
      {"below the minimum", -1, "0", 1},
      {"stays at the minimum", -1, "0", 1},
      {"up", 2, "6", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sounds.sounds.clear();
    CJButton* arrow = c.steps > 0 ? field->GetUpButton() : field->GetDownButton();
    for (int i = 0; i < (c.steps > 0 ? c.steps : -c.steps); ++i) arrow->Click();
    EXPECT_EQ(Shown(field), c.shown);
    int errors = 0;
    for (const std::string& sound : sounds.sounds) errors += sound == "Player Error.wav";
    EXPECT_EQ(errors, c.errors);
  }
  EXPECT_EQ(runs, 8);
  EXPECT_EQ(root->events.size(), 8u);

  // Without a range any value goes, fractions shown as "%g"; an empty box
  // steps from 0.
  field->SetRange(0.0f, 0.0f);
  field->SetStep(0.25f);
  field->SetText(CString(""));
  field->GetDownButton()->Click();
  EXPECT_EQ(Shown(field), "-0.25");
  EXPECT_FLOAT_EQ(field->GetTextFloat(), -0.25f);
}

TEST_F(NumberEditTest, KeysWheelAndRightDragStep) {
  CJNumberEdit* field = MakeField();
  field->SetStep(2.0f);
  root->SetFocus(true);
  ASSERT_TRUE(field->GetEditBox()->HasFocus());

  // Up and Down from the focus chain click the arrows, with their sound.
  EXPECT_TRUE(root->OnKey(windowkeys::kUp));
  EXPECT_EQ(Shown(field), "2");
  EXPECT_EQ(sounds.sounds, Strings{"UI/Button Action.wav"});
  EXPECT_TRUE(root->OnKey(windowkeys::kDown));
  EXPECT_TRUE(root->OnKey(windowkeys::kDown));
  EXPECT_EQ(Shown(field), "-2");
  // Other keys reach the edit box.
  EXPECT_TRUE(root->OnKey(windowkeys::kHome));
  EXPECT_TRUE(root->OnKey('5'));
  EXPECT_EQ(Shown(field), "5-2");

  field->SetText(CString("0"));
  EXPECT_TRUE(field->OnMouseWheel(1, SPoint{}));
  EXPECT_EQ(Shown(field), "2");
  EXPECT_TRUE(field->OnMouseWheel(-3, SPoint{}));
  EXPECT_EQ(Shown(field), "0");

  // A right press over the field that no part takes starts a drag; moving
  // up by 5 adds 5 steps, down by 2 takes 2.
  const SPoint start{field->GetAbsoluteRect().left + 2, field->GetAbsoluteRect().top + 5};
  EXPECT_TRUE(root->OnMouseDown(kRightButton, start));
  EXPECT_EQ(field->GetCapturedButtons(), 2);
  EXPECT_EQ(Shown(field), "0");
  const CSequence* cursor = nullptr;
  root->OnMouseMove(SPoint{start.x, start.y - 5}, SPoint{0, -5}, &cursor);
  EXPECT_EQ(Shown(field), "10");
  root->OnMouseMove(SPoint{start.x + 3, start.y - 3}, SPoint{3, 2}, &cursor);
  EXPECT_EQ(Shown(field), "6");
  EXPECT_TRUE(root->OnMouseUp(kRightButton, start));
  EXPECT_EQ(field->GetCapturedButtons(), 0);

  // The left button does not drag the field.
  EXPECT_FALSE(field->OnDrag(start, SPoint{0, -5}, 1, &cursor));
  EXPECT_EQ(Shown(field), "6");
}

TEST_F(NumberEditTest, TypedChangesRunTheCallbackAndReachTheParentAsChanges) {
  CJNumberEdit* field = MakeField();
  CJEditBox* box = field->GetEditBox();
  box->SetRange(1.0f, 50.0f);
  EXPECT_TRUE(box->OnKey('4'));
  EXPECT_TRUE(box->OnKey('2'));
  EXPECT_EQ(Shown(field), "42");
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(root->events, (Strings{"4:1", "42:1"}));
  // Refused by the box's own range: no change reported.
  EXPECT_TRUE(box->OnKey('7'));
  EXPECT_EQ(Shown(field), "42");
  EXPECT_EQ(runs, 2);

  // Other events of the box pass on unchanged with the box as the source;
  // events of strangers are dropped.
  root->events.clear();
  field->OnEvent(box, 5);
  CJWindow stranger(root, "stranger");
  field->OnEvent(&stranger, 0);
  field->OnEvent(&stranger, 1);
  EXPECT_EQ(root->events, Strings{"42:5"});
  EXPECT_EQ(Shown(field), "42");
}

TEST_F(NumberEditTest, TheFieldOwnsItsCallbackAndShowsItsTooltipThroughTheRoot) {
  int firstDeleted = 0;
  int firstRuns = 0;
  {
    CJNumberEdit field(root);
    field.SetChangeCallback(new controltest::CountingCallback(&firstRuns, &firstDeleted));
    field.SetChangeCallback(new controltest::CountingCallback(&runs, &deleted));
    EXPECT_EQ(firstDeleted, 1);
    field.Step(1.0f);
    EXPECT_EQ(runs, 1);
  }
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(firstRuns, 0);

  // Without a screen window the tooltip has nowhere to go, but is still
  // the field's answer.
  CJNumberEdit* field = MakeField();
  EXPECT_FALSE(field->UpdateToolTip(Centre(field)));
  field->SetToolTip("Speed", 1);
  EXPECT_TRUE(field->UpdateToolTip(Centre(field)));
}

}  // namespace

// ---- Under the root window ----

namespace {

class NumberEditScreenTest : public windowtest::ScreenRootTest {
 protected:
  void SetUp() override {
    ScreenRootTest::SetUp();
    field = new CJNumberEdit(root, "field");
    root->AddChild(field, 0, nullptr, 0, 0, kPlaceNoGrow);
    field->MoveTo(100, 100);
  }
  void Step(uint32_t milliseconds = 0) {
    platform::AdvanceFakeClock(milliseconds);
    root->Update(1.0f / 60.0f);
  }

  CJNumberEdit* field = nullptr;
};

TEST_F(NumberEditScreenTest, AHeldArrowRepeatsItsStepAndTheTooltipReachesTheRoot) {
  CMouse& mouse = GetMouse();
  const Rect& arrow = field->GetUpButton()->GetAbsoluteRect();
  const SPoint over{(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2};
  mouse.UpdatePosition(over.x, over.y);
  Step();
  mouse.PressButtons(CMouse::kLeft);
  Step();
  for (int step = 0; step < 5; ++step) Step(1000);
  const int repeated = static_cast<int>(field->GetTextFloat());
  EXPECT_GE(repeated, 3);
  mouse.ReleaseButtons(CMouse::kLeft);
  Step();
  // The release after repeats adds no step.
  EXPECT_EQ(static_cast<int>(field->GetTextFloat()), repeated);
  EXPECT_TRUE(field->GetEditBox()->HasFocus());

  field->SetToolTip("Count", 1);
  EXPECT_TRUE(field->UpdateToolTip(over));
  EXPECT_STREQ(root->GetToolTipText().GetText(), "Count");
}

}  // namespace
