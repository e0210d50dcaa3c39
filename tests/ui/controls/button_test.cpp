// Buttons: clicks by mouse, key and accelerator with their callbacks,
// sounds and events; toggles, radio groups and check boxes; sizes.
#include "ui/controls/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/frame/frame.h"
#include "tests/ui/controls/control_fixture.h"

namespace {

using controltest::CountingCallback;
using controltest::kBevel;
using controltest::kFontHeight;
using controltest::kGlyphWidth;
using controltest::Only;

using Strings = std::vector<std::string>;

class ButtonTest : public controltest::ControlTest {
 protected:
  // A left press and release at the points, with a move to the release
  // point between them.
  void PressAndRelease(SPoint press, SPoint release) {
    // The events go to the root window, not to the button, so the root's own hit testing and mouse
    // capture decide who receives them.
    root->OnMouseDown(0, press);
    root->OnMouseMove(release, SPoint{release.x - press.x, release.y - press.y}, nullptr);
    root->OnMouseUp(0, release);
  }
  // True when the expected member is a tab stop and no other is. With a null expected member, it
  // demands that the group has no tab stop at all.
  static bool OnlyTabStop(const std::vector<CJButton*>& group, CJButton* expected) {
    for (CJButton* member : group)
      if (member->IsTabStop() != (member == expected)) return false;
    return true;
  }
};

TEST_F(ButtonTest, SizesFitTheTextOrXXXWhenEmpty) {
  struct Case {
    CJButton* button;
    int32_t width;
    int32_t height;
  };
  // A check box draws a square as high as its line of text, so this is both its height and the
  // room it takes left of the text.
  const int32_t box = kFontHeight + 2;
  // Three glyph widths stand for the "XXX" that sizes a control without text. A button adds the
  // bevel on both sides and 2 pixels; a check box adds its square and 1 pixel.
  const Case cases[] = {
      {new CJButton(root), 3 * kGlyphWidth + 2 * kBevel + 2, kFontHeight + 2 * kBevel + 2},
      {new CJButton(root, "Play", nullptr), 4 * kGlyphWidth + 2 * kBevel + 2, kFontHeight + 2 * kBevel + 2},
      // The accelerator mark takes no room.
      {new CJButton(root, "&Go", nullptr), 2 * kGlyphWidth + 2 * kBevel + 2, kFontHeight + 2 * kBevel + 2},
      {new CJCheckBox(root, "", nullptr), box + 3 * kGlyphWidth + 1, kFontHeight + 2},
      {new CJCheckBox(root, "Sound", nullptr), box + 5 * kGlyphWidth + 1, kFontHeight + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button->GetText());
    EXPECT_EQ(c.button->GetWidth(), c.width);
    EXPECT_EQ(c.button->GetHeight(), c.height);
    // These buttons were never handed to the fixture's Add, so the loop deletes each one itself.
    delete c.button;
  }
  // A check box's new text sizes it again.
  CJCheckBox check(root, "A", nullptr);
  check.SetText(CString("ABCD"));
  EXPECT_EQ(check.GetWidth(), box + 4 * kGlyphWidth + 1);
}

TEST_F(ButtonTest, ReleaseInsideClicksOnceRunningTheCallbackWithTheActionSound) {
  int runs = 0;
  auto* button = Add(new CJButton(root, "OK", nullptr), 10, 20);
  button->SetCallback(new CountingCallback(&runs));
  const SPoint inside = Centre(button);
  PressAndRelease(inside, inside);
  EXPECT_EQ(runs, 1);
  // Taking the click also clears it, which is why the second call answers false.
  EXPECT_TRUE(button->TakeClicked());
  EXPECT_FALSE(button->TakeClicked());
  EXPECT_EQ(sounds.sounds, Strings{"UI/Button Action.wav"});
  // The callback replaced the parent's event.
  EXPECT_TRUE(root->events.empty());
}

TEST_F(ButtonTest, ReleaseOutsideDoesNotClickButComingBackBeforeTheReleaseDoes) {
  int runs = 0;
  auto* button = Add(new CJButton(root, "OK", nullptr), 10, 20);
  button->SetCallback(new CountingCallback(&runs));
  const SPoint inside = Centre(button);
  const SPoint outside{200, 200};
  PressAndRelease(inside, outside);
  EXPECT_EQ(runs, 0);
  // Letting go outside still ends the press, although it neither runs the callback nor makes a
  // sound.
  EXPECT_FALSE(button->IsPressed());
  EXPECT_TRUE(sounds.sounds.empty());

  // While the button is held, leaving only changes how it is drawn: it looks released outside and
  // pressed again inside, and the release then counts as a click.
  root->OnMouseDown(0, inside);
  root->OnMouseMove(outside, SPoint{}, nullptr);
  EXPECT_FALSE(button->IsShownPressed());
  root->OnMouseMove(inside, SPoint{}, nullptr);
  EXPECT_TRUE(button->IsShownPressed());
  root->OnMouseUp(0, inside);
  EXPECT_EQ(runs, 1);
}

TEST_F(ButtonTest, WithoutACallbackTheParentGetsEventZero) {
  auto* button = Add(new CJButton(root, "Quit", nullptr), 0, 0);
  button->Click();
  // The event is logged as the button's text and the event number.
  EXPECT_EQ(root->events, Strings{"Quit:0"});
  EXPECT_TRUE(button->TakeClicked());
}

TEST_F(ButtonTest, OtherButtonsRightClickAndDoubleClickCallbacks) {
  int right = 0;
  int twice = 0;
  int clicks = 0;
  auto* button = Add(new CJButton(root, "OK", nullptr), 0, 0);
  button->SetCallback(new CountingCallback(&clicks));
  const SPoint inside = Centre(button);
  // No right-click callback: the press is not the button's.
  EXPECT_FALSE(button->OnMouseDown(1, inside));
  // The right button is accepted only once it has a callback of its own, and the middle button is
  // refused even then.
  button->SetRightClickCallback(new CountingCallback(&right));
  EXPECT_TRUE(button->OnMouseDown(1, inside));
  EXPECT_FALSE(button->OnMouseDown(2, inside));
  bool alsoPress = false;
  // Without a double-click callback, the button does not claim the double click.
  EXPECT_FALSE(button->OnDoubleClick(0, inside, &alsoPress));
  button->SetDoubleClickCallback(new CountingCallback(&twice));
  EXPECT_TRUE(button->OnDoubleClick(0, inside, &alsoPress));
  EXPECT_FALSE(button->OnDoubleClick(1, inside, &alsoPress));
  EXPECT_EQ(right, 1);
  EXPECT_EQ(twice, 1);
  // Neither the right click nor the double click runs the ordinary click callback.
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ASecondPressWhilePressedIsSwallowedAndRepeatsClickWithoutAClickAtRelease) {
  int runs = 0;
  auto* button = Add(new CJButton(root, "+", nullptr), 0, 0);
  button->SetCallback(new CountingCallback(&runs));
  const SPoint inside = Centre(button);
  EXPECT_TRUE(button->OnMouseDown(0, inside));
  // The second press is reported as handled but starts nothing new.
  EXPECT_TRUE(button->OnMouseDown(0, inside));
  EXPECT_TRUE(button->OnMouseRepeat(0, inside));
  EXPECT_TRUE(button->OnMouseRepeat(0, inside));
  // Both runs come from the two repeats; the presses add none.
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(button->IsPressed());
}

TEST_F(ButtonTest, ReplacingACallbackDeletesTheOldOneOnceAndTheButtonDeletesTheLast) {
  int runs = 0;
  int deletedFirst = 0;
  int deletedSecond = 0;
  auto* button = new CJButton(root, "OK", nullptr);
  // The second counter records the deletion of the callback, which lets the test follow who owns
  // it.
  button->SetCallback(new CountingCallback(&runs, &deletedFirst));
  button->SetCallback(new CountingCallback(&runs, &deletedSecond));
  EXPECT_EQ(deletedFirst, 1);
  EXPECT_EQ(deletedSecond, 0);
  delete button;
  // Still 1: the button has forgotten the callback it replaced and deletes only the one it holds.
  EXPECT_EQ(deletedFirst, 1);
  EXPECT_EQ(deletedSecond, 1);
}

// A global, because the function callback takes plain functions, which cannot carry the test's
// state.
bool g_Allowed = true;
bool Allowed() { return g_Allowed; }
void Nothing() {}

TEST_F(ButtonTest, UpdateStateFollowsTheCallbacksEnabledQueryOnly) {
  auto* asks = Add(new CJButton(root, "Asks", nullptr), 0, 0);
  auto* plain = Add(new CJButton(root, "Plain", nullptr), 0, 40);
  asks->SetCallback(new CFunctionCallback(&Nothing, &Allowed));
  plain->SetCallback(new CFunctionCallback(&Nothing));
  g_Allowed = false;
  // The state is pulled: the window tree asks each callback that has a query and enables or
  // disables its button to match. The plain button has no query, so it keeps its state.
  root->UpdateState();
  EXPECT_FALSE(asks->IsEnabled());
  EXPECT_TRUE(plain->IsEnabled());
  g_Allowed = true;
  root->UpdateState();
  EXPECT_TRUE(asks->IsEnabled());
}

TEST_F(ButtonTest, AcceleratorLetterClicksAnEnabledButtonOnly) {
  int runs = 0;
  auto* button = Add(new CJButton(root, "&Apply", nullptr), 0, 0);
  Add(new CJButton(root, "Cancel", nullptr), 0, 40);
  button->SetCallback(new CountingCallback(&runs));
  // The letter after the mark in "&Apply" is matched without regard to case: 'a' here and 'A'
  // below both find the button.
  EXPECT_TRUE(root->OnAltKey('a'));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(sounds.sounds, Strings{"UI/Button Action.wav"});

  button->SetEnabled(false);
  // The disabled button itself declines. The root still takes the key, so that the user hears why
  // nothing happened.
  EXPECT_FALSE(button->OnAccelerator());
  sounds.sounds.clear();
  EXPECT_TRUE(root->OnAltKey('A'));  // taken, with the error sound
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(sounds.sounds, Strings{"Player Error.wav"});
}

TEST_F(ButtonTest, SpaceAndArrowKeysActOnlyWhileTheLevelEditorExists) {
  int runs = 0;
  auto* first = Add(new CJRadioButton(root, "One", nullptr), 0, 0);
  auto* second = Add(new CJRadioButton(root, "Two", first), 0, 30);
  auto* third = Add(new CJRadioButton(root, "Three", first), 0, 60);
  first->SetCallback(new CountingCallback(&runs));
  // Checking by code does not run the callback, which the count at the end relies on.
  first->SetChecked(true);

  // Without the level editor the keys are not handled, so the caller may pass them on.
  EXPECT_FALSE(first->OnKey(' '));
  EXPECT_FALSE(first->OnKey(windowkeys::kRight));
  EXPECT_TRUE(sounds.sounds.empty());

  // Set on the window class and not on one window, so it applies to every button used below.
  CJWindow::SetLevelEditorOpen(true);
  // Each new member joins right after its partner, so the ring runs first,
  // third, second. Right clicks the next member, Left the previous one,
  // each brought to the front.
  EXPECT_TRUE(first->OnKey(windowkeys::kRight));
  EXPECT_TRUE(third->IsChecked());
  EXPECT_FALSE(first->IsChecked());
  EXPECT_EQ(root->GetFirstChild(), third);
  // Left from the third member goes back to the first, the only step that clicks the first and so
  // runs its callback.
  EXPECT_TRUE(third->OnKey(windowkeys::kLeft));
  EXPECT_TRUE(first->IsChecked());
  // Left from the first wraps round the ring to its last member, the second button.
  EXPECT_TRUE(first->OnKey(windowkeys::kLeft));
  EXPECT_TRUE(second->IsChecked());
  EXPECT_EQ(root->GetFirstChild(), second);
  EXPECT_EQ(runs, 1);

  auto* lone = Add(new CJButton(root, "Lone", nullptr), 100, 0);
  sounds.sounds.clear();
  EXPECT_TRUE(lone->OnKey(' '));
  EXPECT_TRUE(lone->TakeClicked());
  // A button outside any group has no neighbour to move to, so the arrow key is not taken.
  EXPECT_FALSE(lone->OnKey(windowkeys::kRight));
  EXPECT_EQ(sounds.sounds, Strings{"UI/Button Action.wav"});
}

TEST_F(ButtonTest, RadioGroupKeepsOneCheckedMemberAndOneTabStop) {
  int runs = 0;
  auto* a = Add(new CJRadioButton(root, "A", nullptr), 0, 0);
  // Passing a member as partner joins its ring, and any member would do. The group has no object
  // of its own.
  auto* b = Add(new CJRadioButton(root, "B", a), 0, 30);
  auto* c = Add(new CJRadioButton(root, "C", a), 0, 60);
  const std::vector<CJButton*> group{a, b, c};
  // Joining took the partner's tab stop: nothing is checked, so none.
  EXPECT_TRUE(OnlyTabStop(group, nullptr));

  // The tab stop follows the checked member, so that Tab enters the group at the current choice.
  b->SetChecked(true);
  EXPECT_TRUE(OnlyTabStop(group, b));
  c->SetChecked(true);
  // Checking one member unchecks the one that was checked before.
  EXPECT_FALSE(b->IsChecked());
  EXPECT_TRUE(OnlyTabStop(group, c));

  // Clicking the checked member does nothing at all.
  c->SetCallback(new CountingCallback(&runs));
  // A radio button cannot be unchecked by clicking it, so its callback, sound and clicked mark all
  // stay out.
  c->Click();
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(sounds.sounds.empty());
  EXPECT_FALSE(c->TakeClicked());
  EXPECT_TRUE(c->IsChecked());
  // An accelerator clicks only an unchecked one.
  EXPECT_FALSE(c->OnAccelerator());

  PressAndRelease(Centre(a), Centre(a));
  EXPECT_TRUE(a->IsChecked());
  EXPECT_FALSE(c->IsChecked());
  EXPECT_TRUE(OnlyTabStop(group, a));
  EXPECT_EQ(sounds.sounds, Strings{"UI/Button Switch.wav"});
  // A has no callback, so its click reaches the parent. The earlier SetChecked calls sent no
  // events.
  EXPECT_EQ(root->events, Strings{"A:0"});
}

TEST_F(ButtonTest, AMemberLeavingTheRingLeavesTheOthersLinked) {
  auto* a = Add(new CJRadioButton(root, "A", nullptr), 0, 0);
  auto* b = Add(new CJRadioButton(root, "B", a), 0, 30);
  auto* c = Add(new CJRadioButton(root, "C", a), 0, 60);
  // The ring runs a, c, b, so c sits between the other two, and its destructor has to join a to b
  // again.
  delete c;
  b->SetChecked(true);
  a->SetChecked(true);
  // Checking a reaches b only through the repaired ring.
  EXPECT_FALSE(b->IsChecked());
  EXPECT_EQ(a->GetGroupLink(), b);
  EXPECT_EQ(b->GetGroupLink(), a);
  delete b;
  // The last member left has a null link and not a link to itself.
  EXPECT_EQ(a->GetGroupLink(), nullptr);
}

TEST_F(ButtonTest, ToggleFlipsOnEveryClickAndRunsItsCallback) {
  int runs = 0;
  auto* toggle = Add(new CJToggleButton(root, "T", nullptr), 0, 0);
  toggle->SetCallback(new CountingCallback(&runs));
  toggle->Click();
  EXPECT_TRUE(toggle->IsChecked());
  // A checked toggle is drawn pressed even though no mouse button holds it down.
  EXPECT_TRUE(toggle->IsShownPressed());
  toggle->Click();
  EXPECT_FALSE(toggle->IsChecked());
  // Both directions run the callback, switching off as well as switching on.
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(sounds.sounds, (Strings{"UI/Button Switch.wav", "UI/Button Switch.wav"}));
}

TEST_F(ButtonTest, CheckBoxMirrorsItsStateIntoTheBoundBoolean) {
  bool sound = true;
  auto* check = Add(new CJCheckBox(root, "Sound", &sound, nullptr), 0, 0);
  // The box takes its first state from the variable, so no separate call is needed to set it.
  EXPECT_TRUE(check->IsChecked());
  // The click writes the new state back through the pointer. The variable must therefore outlive
  // the box.
  PressAndRelease(Centre(check), Centre(check));
  EXPECT_FALSE(sound);
  EXPECT_FALSE(check->IsChecked());
  check->Click();
  EXPECT_TRUE(sound);
  EXPECT_EQ(root->events, (Strings{"Sound:0", "Sound:0"}));
  EXPECT_EQ(sounds.sounds, (Strings{"UI/Button Switch.wav", "UI/Button Switch.wav"}));
}

TEST_F(ButtonTest, AnImageGivesTheButtonItsSizeAndItsTextBecomesTheTooltip) {
  CFrame image;
  image.Create(16, 12, 16);
  auto* button = Add(new CJButton(root, "&Zoom", nullptr), 0, 0);
  button->SetImage(&image, false, false);
  // The image alone sets the size, 16 by 12 plus the bevel on each side, without the 2 extra
  // pixels that a text button has.
  EXPECT_EQ(button->GetWidth(), 16 + 2 * kBevel);
  EXPECT_EQ(button->GetHeight(), 12 + 2 * kBevel);
  // The tooltip drops the accelerator mark.
  EXPECT_STREQ(button->GetToolTipText().GetText(), "Zoom");

  // A pressed image takes the bevel away.
  auto* shaped = Add(new CJButton(root, "", nullptr), 50, 0);
  // Given before the image, this tooltip must survive the image being set.
  shaped->SetToolTip("Own", 1);
  shaped->SetImage(&image, true, false);
  EXPECT_EQ(shaped->GetBevelSize(), 0);
  EXPECT_EQ(shaped->GetWidth(), 16);
  EXPECT_STREQ(shaped->GetToolTipText().GetText(), "Own");
}

TEST_F(ButtonTest, AShapedButtonIsHitOnlyOnTheSetPixelsOfItsPressedImage) {
  CFrame pressed;
  pressed.Create(8, 8, 16);
  // Clears all pixels first, because the hit test depends on which ones are set.
  pressed.FillBytes(0);
  auto* pixels = reinterpret_cast<uint16_t*>(pressed.GetPixels());
  pixels[0] = 0xFFFF;  // only (0, 0) is set
  CFrame outline;
  outline.Create(8, 8, 16);
  auto* button = Add(new CJButton(root, "", nullptr), 20, 30);
  button->SetImage(&pressed, true, false);
  button->SetFrameImage(&outline);
  // The button lies at (20, 30), so this point is pixel (5, 5) of the image, which is unset. The
  // next one is pixel (0, 0), the only one set.
  EXPECT_FALSE(button->OnMouseDown(0, SPoint{25, 35}));
  EXPECT_TRUE(button->OnMouseDown(0, SPoint{20, 30}));
  button->OnMouseUp(0, SPoint{20, 30});
  EXPECT_TRUE(button->TakeClicked());
  // Without the shaped test the whole rectangle counts.
  button->SetShapedHitTest(false);
  // The same point that missed before now hits.
  EXPECT_TRUE(button->OnMouseDown(0, SPoint{25, 35}));
}

// A button that accepts the drag it is offered and notes the offers.
class DragButton : public CJButton {
 public:
  DragButton(CJWindow* parent) : CJButton(parent, "Drag", nullptr) {}
  // Notes each offer as its position and button mask, for example "12,14 m1" for the left button,
  // and answers as the test has chosen.
  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override {
    offers.push_back(std::to_string(point.x) + "," + std::to_string(point.y) + " m" + std::to_string(buttonMask));
    return accept;
  }
  Strings offers;
  bool accept = true;
};

TEST_F(ButtonTest, ADragSourceOffersItsDragOncePastFourPixelsAndStopsBeingPressed) {
  auto* button = Add(new DragButton(root), 10, 10);
  const SPoint press = Centre(button);
  // Not a drag source: moving never offers a drag.
  button->OnMouseDown(0, press);
  // Eight pixels is well past the drag distance, so only the missing drag source setting holds the
  // offer back.
  button->OnMouseMove(SPoint{press.x + 8, press.y}, SPoint{}, nullptr);
  EXPECT_TRUE(button->offers.empty());
  button->OnMouseUp(0, press);
  EXPECT_TRUE(button->TakeClicked());

  button->SetDragSource(true);
  // Refuses the first offers, to show that a refused drag leaves an ordinary click possible.
  button->accept = false;
  button->OnMouseDown(0, press);
  // Exactly 4 pixels away (16 squared) is not yet a drag.
  button->OnMouseMove(SPoint{press.x + 4, press.y}, SPoint{}, nullptr);
  EXPECT_TRUE(button->offers.empty());
  // Three pixels each way gives 9 + 9 = 18, more than 16, so the drag is offered at the point the
  // mouse has reached.
  button->OnMouseMove(SPoint{press.x + 3, press.y + 3}, SPoint{}, nullptr);
  EXPECT_EQ(button->offers, Strings{std::to_string(press.x + 3) + "," + std::to_string(press.y + 3) + " m1"});
  // Refused: still pressed, and the release clicks.
  EXPECT_TRUE(button->IsPressed());
  button->OnMouseUp(0, press);
  EXPECT_TRUE(button->TakeClicked());

  button->accept = true;
  button->offers.clear();
  button->OnMouseDown(0, press);
  // Six pixels up gives 36, past the limit. The offer is accepted, which ends the press but keeps
  // the mouse captured for the drag.
  button->OnMouseMove(SPoint{press.x, press.y - 6}, SPoint{}, nullptr);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(button->GetCapturedButtons(), 1);
  // Already dragging: no second offer from the move itself.
  button->accept = false;
  button->OnMouseMove(SPoint{press.x, press.y - 9}, SPoint{}, nullptr);
  // Refusing now has no bearing on the press, which the accepted offer has already ended.
  EXPECT_EQ(button->offers.size(), 2u);  // the first, then the capture's own drag step
  button->OnMouseUp(0, press);
  // The release ends the drag and gives up the capture without counting as a click, even though it
  // happens over the button.
  EXPECT_FALSE(button->TakeClicked());
  EXPECT_EQ(button->GetCapturedButtons(), 0);
}

}  // namespace
