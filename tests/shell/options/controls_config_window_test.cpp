// The controls window: its pages and device list, rebinding through the
// capture (with the root window's input held), unbinding, the defaults,
// saving, and cancelling with and without changes.
#include "shell/options/controls_config_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entry.h"
#include "foundation/system/settings.h"
#include "platform/clock/time.h"
#include "platform/desktop/joystick.h"
#include "platform/desktop/window.h"
#include "tests/shell/menu/menu_fixture.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"

namespace menutest {
namespace {

// These codes go into platform key events and are what a binding stores. They are not the numbers
// Type() takes: Escape is 1 here, while the tests type it as 27.
constexpr int kKeyA = 30;
constexpr int kKeyEscape = 1;
constexpr int kKeySpace = 57;

// Runs the menu fixture with a clean set of null joysticks and an active window, so that queued
// key events reach a waiting capture.
class ControlsWindow : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Plugged joysticks belong to the platform, not to the fixture. One left by an earlier test
    // would add a row to the device list.
    platform::ResetNullJoysticks();
    Pump({platform::ActivateEvent(true, false)});  // an inactive window's pump sleeps
  }
  void TearDown() override {
    // Events still queued would otherwise be handled by the first pump of the next test.
    platform::ClearNullEvents();
    platform::ResetNullJoysticks();
    MenuTest::TearDown();
  }
  // Queues the events and processes them before returning, so a caller sees their effect without
  // pumping again.
  static void Pump(const std::vector<platform::Event>& events) {
    platform::QueueNullEvents(events);
    ProcessSystemEvents();
  }
  // A key pressed and let go, a step each, as the player does while the
  // capture waits (its first step, which forgets earlier presses, has run).
  void PressKey(int key) {
    Step();
    Pump({platform::KeyDownEvent(key, 0)});
    Step();
    Pump({platform::KeyUpEvent(key, 0)});
    Step();
  }
  // The last argument allows editing. With false the binding buttons neither capture nor unbind,
  // as the last test shows.
  CControlsConfigWindow* OpenWindow() { return Open(new CControlsConfigWindow(Root(), m_Controller.get(), true)); }
  // Asks the controller for the text, so the tests compare a label with the live binding instead
  // of repeating key names.
  std::string BindingText(int button) const {
    CString text;
    m_Controller->GetBindingText(button, text);
    return text.GetText();
  }
  static std::string Shown(CControlBindingButton* button) { return button->GetBindingText()->GetText(); }
  // Needs a binding record for the button, since the pointer is not checked. An unbound button
  // still has its record, only without inputs.
  int BoundKey(int button) const { return m_Controller->GetBinding(button)->key; }
};

TEST_F(ControlsWindow, APagePerCategoryWithTheBindingsAndTheDevices) {
  // Joystick ids follow the order of plugging: "Pad" gets 0 and the blank one gets 1.
  platform::NullJoystick pad;
  pad.name = "Pad";
  platform::PlugNullJoystick(pad);
  platform::NullJoystick blank;
  blank.name = "  ";
  platform::PlugNullJoystick(blank);

  CControlsConfigWindow* window = OpenWindow();
  EXPECT_STREQ(window->GetText(), "Controls Configuration");
  CJTabControl* tabs = window->GetTabs();
  // Stops the test on another count, because page 0 is read next.
  ASSERT_EQ(tabs->GetPageCount(), 1);
  EXPECT_STREQ(tabs->GetPage(0)->GetText(), "General");
  EXPECT_LE(tabs->GetHeight(), CControlsConfigWindow::kMaxTabsHeight);

  const std::vector<CControlBindingButton*>& buttons = window->GetBindingButtons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_STREQ(buttons[0]->GetText(), "Shoot");
  EXPECT_STREQ(buttons[1]->GetText(), "Timeout");
  EXPECT_EQ(buttons[0]->GetWidth(), buttons[1]->GetWidth());
  // The index serves twice: the position of the button in the window is also the number of its
  // binding in the controller.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Shown(buttons[i]), BindingText(i));
    const Rect& text = buttons[i]->GetBindingText()->GetRect();
    EXPECT_GT(text.left, buttons[i]->GetRect().right) << "right of it";
    EXPECT_EQ(text.top, buttons[i]->GetRect().top);
  }

  const CNameValueList& devices = window->GetDeviceList();
  // The mouse comes first with value -1, so a joystick's row is its id plus one. Labels count from
  // one: id 0 reads "1: Pad", and id 1, whose name is only spaces, falls back to "Joystick #2".
  ASSERT_EQ(devices.GetCount(), 3u);
  EXPECT_STREQ(devices.GetItemName(0), "Mouse");
  EXPECT_STREQ(devices.GetItemName(1), "1: Pad");
  EXPECT_STREQ(devices.GetItemName(2), "Joystick #2");
  EXPECT_EQ(devices.GetValue(0), -1);
  EXPECT_EQ(devices.GetValue(2), 1);
  CString selected;
  EXPECT_STREQ(window->GetDeviceBox()->GetSelectedText(selected).GetText(), "Mouse");
  EXPECT_EQ(window->GetDeviceBox()->GetRect().right, tabs->GetRect().right) << "as wide as the pages";

  for (const char* text : {" Joystick Setup and Calibration ", "Reset To Default Controls", "    OK    ", " CANCEL ",
                           "Controller:"})
    EXPECT_NE(window->FindChildByText(text), nullptr) << text;
  // Enter presses the default button and Escape the cancel button. Later tests close the window by
  // typing these keys.
  EXPECT_EQ(window->GetDefaultButton(), window->GetOkButton());
  EXPECT_EQ(window->GetCancelButton(), window->GetCancelButtonOfWindow());

  // A device chosen in the box is the controller's at once.
  window->GetDeviceBox()->SelectItem(1, false);
  // The controller receives the row's value, not its number: row 1 carries joystick id 0.
  EXPECT_EQ(m_Controller->GetJoystickId(), 0);
  window->GetDeviceBox()->SelectItem(0, false);
  EXPECT_EQ(m_Controller->GetJoystickId(), -1);
}

TEST_F(ControlsWindow, CancelWithoutChangesClosesWithoutAQuestion) {
  // Zero stands for a click on the button, and any other number is typed as a key.
  for (int how : {0, 27}) {
    SCOPED_TRACE(how ? "Escape" : "CANCEL");
    CControlsConfigWindow* window = OpenWindow();
    if (how == 0) {
      Click(window->GetCancelButtonOfWindow());
    } else {
      Type(how);
    }
    Step();
    EXPECT_EQ(OpenWindows(), 0);
  }
}

TEST_F(ControlsWindow, ACaptureRebindsWhileTheRootHoldsItsInput) {
  CControlsConfigWindow* window = OpenWindow();
  CControlBindingButton* shoot = window->GetBindingButtons()[0];
  // The capture below proves something only if the button starts on a key other than A.
  ASSERT_EQ(BoundKey(kShootButton), kKeySpace);

  Click(shoot);
  EXPECT_TRUE(shoot->IsCapturing());
  EXPECT_EQ(GetCapturingBindingButton(), shoot);
  EXPECT_FALSE(Root()->IsInputEnabled()) << "windows get nothing while the capture waits";

  // The pressed look blinks with bit 9 of the tick count.
  std::vector<bool> looks;
  // Adding 512 flips bit 9 whatever the clock shows, so the looks alternate, for example up, down,
  // up, down. Comparing them with each other keeps the test independent of the starting tick.
  for (int i = 0; i < 4; ++i) {
    Draw();
    looks.push_back(shoot->IsChecked());
    platform::AdvanceFakeClock(512);
  }
  EXPECT_NE(looks[0], looks[1]);
  EXPECT_EQ(looks[0], looks[2]);

  PressKey(kKeyA);
  EXPECT_FALSE(shoot->IsCapturing());
  EXPECT_EQ(GetCapturingBindingButton(), nullptr);
  EXPECT_TRUE(Root()->IsInputEnabled());
  // The capture may end in either phase of the blink, so the pressed look has to be cleared
  // explicitly.
  EXPECT_FALSE(shoot->IsChecked());
  EXPECT_EQ(BoundKey(kShootButton), kKeyA);
  EXPECT_EQ(Shown(shoot), BindingText(kShootButton));
  // The comparison above would also hold if both texts were wrong in the same way. Looking for the
  // letter ties the label to the key pressed.
  EXPECT_NE(Shown(shoot).find('A'), std::string::npos) << Shown(shoot);
}

TEST_F(ControlsWindow, EscapeCancelsACaptureAndKeepsTheBinding) {
  CControlsConfigWindow* window = OpenWindow();
  CControlBindingButton* shoot = window->GetBindingButtons()[0];
  Click(shoot);
  // Sent as a platform key event, the path the capture listens on, and not through Type().
  PressKey(kKeyEscape);
  EXPECT_FALSE(shoot->IsCapturing());
  EXPECT_TRUE(Root()->IsInputEnabled());
  EXPECT_EQ(BoundKey(kShootButton), kKeySpace);
  EXPECT_EQ(Shown(shoot), BindingText(kShootButton));
  EXPECT_EQ(Front<CControlsConfigWindow>(), window) << "the Escape was the capture's, not the dialog's";
}

TEST_F(ControlsWindow, CancelAfterARebindAsksAndYesPutsTheOldBindingsBack) {
  CControlsConfigWindow* window = OpenWindow();
  CControlBindingButton* shoot = window->GetBindingButtons()[0];
  // Taken before the capture, because BindingText() reads the live controller and would give the
  // new text afterwards.
  const std::string before = BindingText(kShootButton);
  Click(shoot);
  PressKey(kKeyA);

  Click(window->GetCancelButtonOfWindow());
  auto* question = Front<CConfirmLoseChangesWindow>();
  ASSERT_NE(question, nullptr);
  EXPECT_NE(question->FindChildByText("Do you really want to lose your changes?"), nullptr);
  EXPECT_STREQ(question->GetYesButton()->GetText(), " Yes ");
  EXPECT_STREQ(question->GetNoButton()->GetText(), " No ");
  // With " No " as both default and cancel button, neither Enter nor Escape can throw the changes
  // away by accident.
  EXPECT_EQ(question->GetDefaultButton(), question->GetNoButton());
  EXPECT_EQ(question->GetCancelButton(), question->GetNoButton());
  EXPECT_TRUE(question->GetNoButton()->HasFocus());
  EXPECT_TRUE(question->IsModal());

  // " No " (Escape presses it) keeps the dialog and the new binding.
  Type(27);
  Step();
  EXPECT_EQ(Front<CControlsConfigWindow>(), window);
  EXPECT_EQ(BoundKey(kShootButton), kKeyA);

  // Answering " No " left the changes pending, so cancelling asks again. The first question has
  // closed, which is why the new one is fetched with Front() and the old pointer is not used.
  Click(window->GetCancelButtonOfWindow());
  Click(Front<CConfirmLoseChangesWindow>()->GetYesButton());
  Step();
  EXPECT_EQ(OpenWindows(), 0);
  // The capture had already put the new key into the controller, so " Yes " has to write the old
  // binding back, not merely close the window.
  EXPECT_EQ(BoundKey(kShootButton), kKeySpace);
  EXPECT_EQ(BindingText(kShootButton), before);
}

TEST_F(ControlsWindow, OkSavesOnlyChangedBindings) {
  // Section and key names come from the controller, so the test looks exactly where the bindings
  // are stored.
  const std::string section = m_Controller->GetBindingsSection().GetText();
  const std::string key = m_Controller->GetBindingKey(kShootButton).GetText();
  // Reads the settings file anew at each call and gives an empty string while the binding has no
  // entry.
  auto stored = [&] {
    char buffer[64] = "";
    ReadIniString(GetSettingsFile().GetText(), section.c_str(), key.c_str(), buffer, sizeof(buffer));
    return std::string(buffer);
  };

  CControlsConfigWindow* window = OpenWindow();
  Click(window->GetOkButton());
  Step();
  EXPECT_EQ(OpenWindows(), 0);
  EXPECT_EQ(stored(), "") << "nothing changed, nothing written";

  window = OpenWindow();
  Click(window->GetBindingButtons()[0]);
  PressKey(kKeyA);
  Type(13);  // Enter presses OK
  Step();
  EXPECT_EQ(OpenWindows(), 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // "30," passes at 0, while "130," is not found. The 30 is kKeyA, and the rest of the entry is
  // left open.
  EXPECT_EQ(stored().rfind("30,", 0), 0u) << stored();
}

TEST_F(ControlsWindow, DeleteUnbindsAndResetPutsTheDefaultsBack) {
  CControlsConfigWindow* window = OpenWindow();
  CControlBindingButton* shoot = window->GetBindingButtons()[0];
  ASSERT_TRUE(shoot->HasFocus()) << "the first binding button has the focus";
  for (int key : {17, 8}) {
    SCOPED_TRACE(key == 17 ? "Delete" : "Backspace");
    // Each round must start with a bound button. Without this the second key would find it already
    // unbound and the check would prove nothing.
    m_Controller->RestoreDefaults();
    Type(key);
    EXPECT_FALSE(m_Controller->GetBinding(kShootButton)->HasInputs());
    EXPECT_EQ(Shown(shoot), BindingText(kShootButton));
  }

  // Starts from the unbound state the last round left behind.
  Click(window->GetResetButton());
  EXPECT_EQ(BoundKey(kShootButton), kKeySpace);
  EXPECT_EQ(Shown(shoot), BindingText(kShootButton));
  // Two empty texts would also be equal, so the label is checked for content as well.
  EXPECT_FALSE(Shown(shoot).empty());
}

TEST_F(ControlsWindow, JoystickSetupExplainsWhereJoysticksAreSetUp) {
  CControlsConfigWindow* window = OpenWindow();
  // Drops requests made so far, so that the check below sees only those of the click.
  platform::TakeSpawnRequests();
  Click(window->GetJoystickSetupButton());
  EXPECT_TRUE(platform::TakeSpawnRequests().empty()) << "no program is started";
  EXPECT_EQ(FrontMessageTitle(), "Controls Configuration");
  EXPECT_NE(FrontMessageText().find("desktop"), std::string::npos) << FrontMessageText();
  Type(13);
  Step();
  EXPECT_EQ(Front<CControlsConfigWindow>(), window);
}

TEST_F(ControlsWindow, AWindowClosedDuringACaptureGivesTheInputBack) {
  // The form the game's key opens: no parent, on the root.
  auto* window = new CControlsConfigWindow(nullptr, m_Controller.get(), true);
  m_App->OpenWindow(window, true);
  Click(window->GetBindingButtons()[1]);
  // If the input were not held here, the checks after Close() would pass without testing anything.
  ASSERT_FALSE(Root()->IsInputEnabled());
  // From here on the test asks only the root and the global capture pointer, not the closed window
  // or its buttons.
  window->Close();
  EXPECT_TRUE(Root()->IsInputEnabled());
  EXPECT_EQ(GetCapturingBindingButton(), nullptr);
  Step(3);  // nothing is left to step
}

TEST_F(ControlsWindow, AWindowThatMayNotEditNeverCaptures) {
  auto* window = Open(new CControlsConfigWindow(Root(), m_Controller.get(), false));
  CControlBindingButton* shoot = window->GetBindingButtons()[0];
  Click(shoot);
  EXPECT_FALSE(shoot->IsCapturing());
  EXPECT_TRUE(Root()->IsInputEnabled());
  Type(17);
  // Neither the click nor the Delete key has touched the default binding.
  EXPECT_EQ(BoundKey(kShootButton), kKeySpace);
}

}  // namespace
}  // namespace menutest
