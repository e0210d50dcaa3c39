#include "game/player_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/entry.h"
#include "app/input/joystick.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "foundation/lists/virtual_array_observer.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/system/settings.h"
#include "platform/clock/time.h"
#include "platform/desktop/joystick.h"
#include "platform/desktop/window.h"
#include "platform/null/null_backend.h"
#include "tests/game/game_engine.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr int kSpace = 57, kCtrl = 29, kZ = 44, kF1 = 59, kPause = 69;
constexpr uint32_t kJoy1 = 1, kJoy2 = 2, kJoy3 = 4, kJoy9 = 256;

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

std::vector<int> g_changed;
void RecordChange(CPlayerController*, int button) { g_changed.push_back(button); }

// Input reaches the engine as scripted events through the message pump and
// as scripted joystick readings; the settings file lives in a temporary
// folder.
class PlayerController : public testing::Test {
 protected:
  testsupport::GameplayWorld m_World;  // made first, dropped last
  void SetUp() override {
    platform::ClearNullEvents();
    platform::ResetNullJoysticks();
    Pump({platform::ActivateEvent(true, false)});  // an inactive window's pump sleeps
    GetKeyboard().Reset();
    CMouse& mouse = GetMouse();
    mouse.ReleaseButtons(0x1F);
    mouse.AddWheel(-mouse.GetWheel());
    saved_ = GetSettingsFile();
    SetSettingsFile(CString(File().c_str()));
    g_changed.clear();
  }
  void TearDown() override {
    SetSettingsFile(saved_);
    platform::ClearNullEvents();
    platform::ResetNullJoysticks();
  }

  std::string File() const { return dir_ / "Game.CFG"; }

  static void Pump(const std::vector<platform::Event>& events) {
    platform::QueueNullEvents(events);
    ProcessSystemEvents();
  }
  static void KeyDown(int key) { Pump({platform::KeyDownEvent(key, 0)}); }
  static void KeyUp(int key) { Pump({platform::KeyUpEvent(key, 0)}); }
  static void Mouse(platform::MouseButton button, bool down) { Pump({platform::MouseButtonEvent(button, down)}); }

  static int PlugPad(const char* name) {
    platform::NullJoystick device;
    device.name = name;
    device.caps = {.x_min = 0, .x_max = 1000, .y_min = 0, .y_max = 1000, .buttons = 12};
    device.reading = {.x = 500, .y = 500};
    return platform::PlugNullJoystick(device);
  }
  static void SetPad(uint32_t buttons, int x = 500) {
    platform::JoystickReading r;
    r.x = x;
    r.y = 500;
    r.buttons = buttons;
    ASSERT_TRUE(platform::SetNullJoystickReading(0, r));
  }

  // One game update a frame after the last.
  static void Tick(CPlayerController& c, bool ignoreMouse = false) {
    platform::AdvanceFakeClock(kFrameMs);
    ProcessSystemEvents();
    c.Update(ignoreMouse);
  }
  // Which of the buttons are down, as "01" text.
  static std::string Down(const CPlayerController& c) {
    std::string s;
    for (unsigned i = 0; i < c.GetButtonCount(); ++i) s += c.IsButtonDown(static_cast<int>(i)) ? '1' : '0';
    return s;
  }
  static std::string Inputs(const CPlayerController& c, int button) {
    const ControlBinding* b = c.GetBinding(button);
    return std::to_string(b->key) + "," + std::to_string(b->modifier) + "," + std::to_string(b->joystickInputs) +
           "," + std::to_string(b->mouseInputs);
  }
  std::string Ini(const char* section, const char* key) const {
    char buffer[600] = {};
    ReadIniString(File().c_str(), section, key, buffer, sizeof buffer);
    return buffer;
  }

  // A player 1 controller with the game's buttons and defaults, as the game
  // builds it: defaults taken, then the stored bindings loaded.
  static void BuildGameController(CPlayerController& c) {
    SetUpGameButtons(c);
    c.SaveDefaults();
    c.LoadBindings(nullptr);
  }

  CAppContext app_;  // the entry, the keyboard and the mouse of this case
  testsupport::TempDir dir_;
  CString saved_;
};

TEST_F(PlayerController, KeyWithModifierSilencesTheKeyAlone) {
  CPlayerController c(true, 0, -1, 2);
  c.SetButtonInfo(0, "General", "Plain", ButtonKind::kPress, 0, 0);
  c.SetButtonInfo(1, "General", "Chord", ButtonKind::kPress, 0, 0);
  c.Bind(0, kSpace, 0, 0, 0);
  c.Bind(1, kSpace, kCtrl, 0, 0);

  KeyDown(kCtrl);
  KeyDown(kSpace);
  Tick(c);
  EXPECT_EQ(Down(c), "01");
  KeyUp(kCtrl);  // Space alone, still held, is a new press of the plain binding
  Tick(c);
  EXPECT_EQ(Down(c), "10");
  KeyUp(kSpace);
  Tick(c);
  EXPECT_EQ(Down(c), "00");
  KeyDown(kSpace);
  Tick(c);
  EXPECT_EQ(Down(c), "10");
  KeyUp(kSpace);
  Tick(c);

  // A held-kind binding of the key alone is never silenced.
  c.SetButtonInfo(0, "General", "Plain", ButtonKind::kHeld, 0, 0);
  KeyDown(kCtrl);
  KeyDown(kSpace);
  Tick(c);
  EXPECT_EQ(Down(c), "11");
}

TEST_F(PlayerController, CombinationSilencesItsPart) {
  PlugPad("Pad");
  struct Case {
    const char* what;
    uint32_t joystick;
    platform::MouseButton mouse[2];
    int mouseCount;
    const char* expected;
  };
  // Button 0 is one input, button 1 that input with a second one.
  const Case cases[] = {
      {"joystick button 1", kJoy1, {}, 0, "10"},
      {"joystick buttons 1 and 2", kJoy1 | kJoy2, {}, 0, "01"},
      {"joystick button 2", kJoy2, {}, 0, "00"},
      {"left mouse", 0, {platform::MouseButton::Left}, 1, "10"},
      {"left and right mouse", 0, {platform::MouseButton::Left, platform::MouseButton::Right}, 2, "01"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CPlayerController c(true, 0, 0, 2);
    c.SetButtonInfo(0, "General", "Part", ButtonKind::kPress, 0, 0);
    c.SetButtonInfo(1, "General", "Whole", ButtonKind::kPress, 0, 0);
    c.Bind(0, 0, 0, kJoy1, CMouse::kLeft);
    c.Bind(1, 0, 0, kJoy1 | kJoy2, CMouse::kLeft | CMouse::kRight);
    SetPad(0);
    Tick(c);  // the joystick sees every input released first
    SetPad(k.joystick);
    for (int i = 0; i < k.mouseCount; ++i) Mouse(k.mouse[i], true);
    Tick(c);
    EXPECT_EQ(Down(c), k.expected);
    for (int i = 0; i < k.mouseCount; ++i) Mouse(k.mouse[i], false);
  }
}

TEST_F(PlayerController, TriggerKindsOverSuccessiveUpdates) {
  // One character per update 16 ms apart: 'X' key held, '_' up, 'T' pressed
  // and released between two updates. Expected: '1' down in that update.
  struct Case {
    ButtonKind kind;
    uint32_t repeat, spacing;
    const char* keys;
    const char* expected;
  };
  const Case cases[] = {
      {ButtonKind::kPress, 0, 0, "XXXX_XX", "1000010"},
      {ButtonKind::kPress, 0, 0, "T_T__", "10100"},
      // Repeats 50 ms apart while held: the first update past each repeat time.
      {ButtonKind::kRepeat, 50, 0, "XXXXXXXXX_X", "10001000101"},
      {ButtonKind::kHeld, 0, 0, "XXX_XT_", "1110110"},
      // A new press within the spacing is refused, also while it stays held.
      {ButtonKind::kPress, 0, 40, "X_XX_X", "100001"},
      {ButtonKind::kHeld, 0, 1000, "X_X", "101"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    CPlayerController c(false, 0, -1, 1);
    c.SetButtonInfo(0, "General", "Fire", k.kind, k.repeat, k.spacing);
    c.Bind(0, kSpace, 0, 0, 0);
    std::string down;
    bool held = false;
    for (const char* p = k.keys; *p; ++p) {
      if (*p == 'X' && !held) KeyDown(kSpace);
      if (*p != 'X' && held) KeyUp(kSpace);
      if (*p == 'T') Pump({platform::KeyDownEvent(kSpace, 0), platform::KeyUpEvent(kSpace, 0)});
      held = *p == 'X';
      Tick(c);
      down += c.IsButtonDown(0) ? '1' : '0';
    }
    if (held) KeyUp(kSpace);
    EXPECT_EQ(down, k.expected);
  }
}

TEST_F(PlayerController, MouseCountsForPlayerOneOutsideWindowsOnly) {
  CPlayerController one(true, 0, -1, 2), two(true, 1, -1, 2), unsaved(false, 0, -1, 2);
  for (CPlayerController* c : {&one, &two, &unsaved}) {
    c->SetButtonInfo(0, "General", "Left", ButtonKind::kHeld, 0, 0);
    c->SetButtonInfo(1, "General", "Wheel", ButtonKind::kPress, 0, 0);
    c->Bind(0, 0, 0, 0, CMouse::kLeft);
    c->Bind(1, 0, 0, 0, kMouseInputWheelUp);
  }
  EXPECT_TRUE(one.IsMouseEnabled());
  EXPECT_FALSE(two.IsMouseEnabled());
  EXPECT_FALSE(unsaved.IsMouseEnabled());

  Mouse(platform::MouseButton::Left, true);
  Pump({platform::MouseWheelEvent(1.5f)});
  Tick(one, true);  // a window is open: the mouse is left alone
  EXPECT_EQ(Down(one), "00");
  Tick(one);
  EXPECT_EQ(Down(one), "11");
  Tick(one);  // the whole notch was taken; half a notch stays
  EXPECT_EQ(Down(one), "10");
  Tick(two);
  Tick(unsaved);
  EXPECT_EQ(Down(two), "00");
  EXPECT_EQ(Down(unsaved), "00");
  EXPECT_FLOAT_EQ(GetMouse().GetWheel(), 0.5f);
}

TEST_F(PlayerController, BindTakesTheSameInputsFromOtherButtons) {
  CPlayerController c(true, 0, -1, kGameButtonCount);
  SetUpGameButtons(c);
  EXPECT_EQ(Inputs(c, kShootButton), "57,0,1,1");
  EXPECT_EQ(Inputs(c, kTimeoutButton), "69,0,256,2");
  c.SetChangedCallback(RecordChange);

  c.Bind(kTimeoutButton, kSpace, 0, kJoy9, 2);  // Space moves over; nothing else matches
  EXPECT_EQ(Inputs(c, kShootButton), "0,0,1,1");
  EXPECT_EQ(g_changed, std::vector<int>{kShootButton});

  g_changed.clear();
  c.Bind(kTimeoutButton, kSpace, kCtrl, kJoy1, 0);  // another chord; the joystick button moves
  EXPECT_EQ(Inputs(c, kShootButton), "0,0,0,1");
  EXPECT_EQ(g_changed, std::vector<int>{kShootButton});

  g_changed.clear();
  c.Bind(kTimeoutButton, 0, 0, 0, 0);  // cleared: told about itself only
  EXPECT_EQ(g_changed, std::vector<int>{kTimeoutButton});
  EXPECT_EQ(Inputs(c, kShootButton), "0,0,0,1");
  g_changed.clear();
  c.Bind(kTimeoutButton, 0, 0, 0, 0);  // nothing left to lose
  EXPECT_TRUE(g_changed.empty());
}

TEST_F(PlayerController, SettingsKeepTheStoredNamesAndForm) {
  {
    CPlayerController c(true, 0, -1, kGameButtonCount);
    BuildGameController(c);
    EXPECT_EQ(c.GetJoystickName().GetText(), std::string("NO JOYSTICK"));
    c.SaveBindings(nullptr);
  }
  const std::string text = dir_.ReadFile("Game.CFG");
  EXPECT_NE(text.find("[NO JOYSTICK Control Configuration]\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("General Shoot=57,0,1,1\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("General Timeout=69,0,256,2\r\n"), std::string::npos) << text;
  EXPECT_EQ(Ini("Options", "Controler ID Number"), "0");

  // Players 2 and 3 name their own sections and joystick keys.
  {
    CPlayerController c(true, 2, -1, kGameButtonCount);
    SetUpGameButtons(c);
    c.SaveBindings(nullptr);
  }
  EXPECT_EQ(Ini("Player 3 NO JOYSTICK Control Configuration", "General Shoot"), "29,0,1,0");
  EXPECT_EQ(Ini("Player 3 NO JOYSTICK Control Configuration", "General Timeout"), "0,0,0,0");
  EXPECT_EQ(Ini("Options", "Player 3 Controler ID Number"), "0");

  // The stored value binds an unbound Shoot to Space, joystick button 1 and
  // the left mouse button; a bit-31 joystick input survives the round trip.
  WriteIniString(File().c_str(), "NO JOYSTICK Control Configuration", "General Timeout", "0,0,-2147483648,0");
  CPlayerController c(true, 0, -1, kGameButtonCount);
  c.SetButtonInfo(kShootButton, "General", "Shoot", ButtonKind::kPress, 250, 0);
  c.SetButtonInfo(kTimeoutButton, "General", "Timeout", ButtonKind::kPress, 250, 0);
  c.LoadBindings(nullptr);
  EXPECT_EQ(Inputs(c, kShootButton), "57,0,1,1");
  EXPECT_EQ(Inputs(c, kTimeoutButton), "0,0,2147483648,0");
  EXPECT_FALSE(c.HasChangedSinceSnapshot());  // loading retakes the snapshot

  // A named section instead of the player's own; nothing at all while the
  // controller keeps away from the settings.
  c.SaveBindings("Custom");
  EXPECT_EQ(Ini("Custom", "General Shoot"), "57,0,1,1");
  CPlayerController quiet(false, 0, -1, kGameButtonCount);
  SetUpGameButtons(quiet);
  quiet.Bind(kShootButton, kZ, 0, 0, 0);
  quiet.SaveBindings("Quiet");
  EXPECT_EQ(Ini("Quiet", "General Shoot"), "");
  quiet.LoadBindings(nullptr);
  EXPECT_EQ(Inputs(quiet, kShootButton), "44,0,0,0");
}

TEST_F(PlayerController, MalformedOrOutOfRangeStoredBindingsKeepTheDefaults) {
  struct Case {
    const char* stored;
    const char* expected;
  };
  const Case cases[] = {
      {"44,29,4,2", "44,29,4,2"},
      {" 511 , 0 , 0 , 0 ", "511,0,0,0"},
      {"0,0,0,0", "0,0,0,0"},  // stored as unbound
      {"512,0,0,0", "57,0,1,1"},
      {"-1,0,0,0", "57,0,1,1"},
      {"57,512,0,0", "57,0,1,1"},
      {"57,-29,0,0", "57,0,1,1"},
      {"44,0,1", "57,0,1,1"},
      {"44,0,1,1,1", "57,0,1,1"},
      {"44,0,1,1x", "57,0,1,1"},
      {"44;0;1;1", "57,0,1,1"},
      {"44,,1,1", "57,0,1,1"},
      {"Space", "57,0,1,1"},
      {"44,0,99999999999,1", "57,0,1,1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stored);
    WriteIniString(File().c_str(), "NO JOYSTICK Control Configuration", "General Shoot", k.stored);
    CPlayerController c(true, 0, -1, kGameButtonCount);
    BuildGameController(c);
    EXPECT_EQ(Inputs(c, kShootButton), k.expected);
    EXPECT_EQ(Inputs(c, kTimeoutButton), "69,0,256,2");
  }
}

TEST_F(PlayerController, CaptureRecordsKeysChordsJoystickAndMouse) {
  PlugPad("Pad");
  CPlayerController c(true, 0, 0, kGameButtonCount);
  BuildGameController(c);
  SoundListener listener;
  bool cancelled = true;

  // A chord: the first key held becomes the modifier. Joystick and mouse stay.
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  EXPECT_TRUE(c.IsCapturing());
  KeyDown(kCtrl);
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  KeyDown(kZ);
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  KeyUp(kZ);
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));  // Ctrl still held
  KeyUp(kCtrl);
  EXPECT_TRUE(c.CaptureBinding(kShootButton, cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_FALSE(c.IsCapturing());
  EXPECT_EQ(Inputs(c, kShootButton), "44,29,1,1");

  // Joystick buttons pressed together, then let go; the stick is left out.
  // The Timeout button loses the same combination.
  c.Bind(kTimeoutButton, kPause, 0, kJoy1 | kJoy3, 2);
  SetPad(0);
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  SetPad(kJoy1, 0);
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  SetPad(kJoy1 | kJoy3, 0);
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  SetPad(kJoy3, 0);
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  SetPad(0);
  EXPECT_TRUE(c.CaptureBinding(kShootButton, cancelled));
  EXPECT_EQ(Inputs(c, kShootButton), "44,29,5,1");
  EXPECT_EQ(Inputs(c, kTimeoutButton), "69,0,0,2");

  // Mouse buttons the same way.
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  Mouse(platform::MouseButton::Right, true);
  Mouse(platform::MouseButton::Middle, true);
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  Mouse(platform::MouseButton::Right, false);
  Mouse(platform::MouseButton::Middle, false);
  EXPECT_TRUE(c.CaptureBinding(kShootButton, cancelled));
  EXPECT_EQ(Inputs(c, kShootButton), "44,29,5,6");
  EXPECT_TRUE(listener.sounds.empty());

  // Refused keys sound an error and are passed over.
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  KeyDown(kF1);
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  KeyUp(kF1);
  KeyDown(kSpace);
  KeyUp(kSpace);
  EXPECT_TRUE(c.CaptureBinding(kShootButton, cancelled));
  EXPECT_EQ(Inputs(c, kShootButton), "57,0,5,6");
  EXPECT_EQ(listener.sounds, std::vector<std::string>{"Player Error.wav"});

  // A wheel notch binds a press-kind button; any other kind refuses it.
  Pump({platform::MouseWheelEvent(-1.0f)});
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  EXPECT_TRUE(c.CaptureBinding(kShootButton, cancelled));
  EXPECT_EQ(Inputs(c, kShootButton), "57,0,5,32");

  c.SetButtonInfo(kTimeoutButton, "General", "Timeout", ButtonKind::kRepeat, 250, 0);
  EXPECT_FALSE(c.CaptureBinding(kTimeoutButton, cancelled));
  Pump({platform::MouseWheelEvent(1.0f)});
  EXPECT_FALSE(c.CaptureBinding(kTimeoutButton, cancelled));
  EXPECT_EQ(listener.sounds.size(), 2u);
  EXPECT_TRUE(c.IsCapturing());
}

TEST_F(PlayerController, CaptureEscapeRestoresAndDeleteClears) {
  CPlayerController c(true, 0, -1, kGameButtonCount);
  BuildGameController(c);
  c.SetChangedCallback(RecordChange);
  c.SetButtonDisplayName(kShootButton, CString("Fire!"));
  const ControlBinding before = *c.GetBinding(kShootButton);
  bool cancelled = false;

  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  KeyDown(kCtrl);
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  EXPECT_EQ(Inputs(c, kShootButton), "29,0,0,0");  // what is recorded so far
  KeyDown(CPlayerController::kKeyEscape);
  EXPECT_TRUE(c.CaptureBinding(kShootButton, cancelled));
  EXPECT_TRUE(cancelled);
  const ControlBinding& after = *c.GetBinding(kShootButton);
  EXPECT_TRUE(after.SameInputs(before));
  EXPECT_EQ(after.kind, before.kind);
  EXPECT_EQ(c.GetButtonDisplayName(kShootButton).GetText(), std::string("Fire!"));
  EXPECT_TRUE(g_changed.empty());
  KeyUp(kCtrl);
  KeyUp(CPlayerController::kKeyEscape);

  // Delete clears, also after a key was recorded, and is told once.
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  KeyDown(kZ);
  EXPECT_FALSE(c.CaptureBinding(kShootButton, cancelled));
  KeyDown(CPlayerController::kKeyDelete);
  EXPECT_TRUE(c.CaptureBinding(kShootButton, cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(Inputs(c, kShootButton), "0,0,0,0");
  EXPECT_EQ(g_changed, std::vector<int>{kShootButton});
  EXPECT_EQ(Inputs(c, kTimeoutButton), "69,0,256,2");
}

TEST_F(PlayerController, UpdateWaitsWhileCapturing) {
  CPlayerController c(true, 0, -1, kGameButtonCount);
  BuildGameController(c);
  bool cancelled = false;
  EXPECT_FALSE(c.CaptureBinding(kTimeoutButton, cancelled));
  KeyDown(kSpace);
  Tick(c);
  EXPECT_EQ(Down(c), "00");
  EXPECT_FALSE(c.CaptureBinding(kTimeoutButton, cancelled));  // the update left the key unread
  KeyUp(kSpace);
  EXPECT_TRUE(c.CaptureBinding(kTimeoutButton, cancelled));
  EXPECT_EQ(Inputs(c, kTimeoutButton), "57,0,256,2");
  EXPECT_EQ(Inputs(c, kShootButton), "0,0,1,1");
}

TEST_F(PlayerController, EachJoystickNameKeepsItsBindings) {
  // Bindings stored for play without the pad.
  WriteIniString(File().c_str(), "NO JOYSTICK Control Configuration", "General Shoot", "30,0,0,1");
  PlugPad("Pad A");
  CPlayerController c(true, 0, 0, kGameButtonCount);
  BuildGameController(c);
  EXPECT_EQ(c.GetJoystickId(), 0);
  EXPECT_EQ(c.GetJoystickName().GetText(), std::string("Pad A"));
  EXPECT_EQ(Ini("Options", "Controler ID Number"), "1");
  c.Bind(kShootButton, kSpace, 0, kJoy3, 1);
  SetPad(0);
  Tick(c);  // the first update refreshes the pad: still the same one
  EXPECT_EQ(Ini("Pad A Control Configuration", "General Shoot"), "");

  // Unplugged: within the check period nothing happens, then the bindings
  // move to the section of "NO JOYSTICK".
  ASSERT_TRUE(platform::UnplugNullJoystick(0));
  platform::AdvanceFakeClock(CPlayerController::kJoystickCheckPeriodMs);
  EXPECT_FALSE(c.CheckJoystick());
  platform::AdvanceFakeClock(1);
  EXPECT_TRUE(c.CheckJoystick());
  EXPECT_EQ(c.GetJoystickName().GetText(), std::string("NO JOYSTICK"));
  EXPECT_EQ(Ini("Pad A Control Configuration", "General Shoot"), "57,0,4,1");
  EXPECT_EQ(Inputs(c, kShootButton), "30,0,0,1");
  EXPECT_EQ(c.GetJoystickId(), 0);  // the number is kept for the pad's return

  // Back: its own bindings return and its buttons work.
  PlugPad("Pad A");
  platform::AdvanceFakeClock(CPlayerController::kJoystickCheckPeriodMs + 1);
  EXPECT_TRUE(c.CheckJoystick());
  EXPECT_EQ(Inputs(c, kShootButton), "57,0,4,1");
  EXPECT_EQ(Ini("NO JOYSTICK Control Configuration", "General Shoot"), "30,0,0,1");
  platform::AdvanceFakeClock(CPlayerController::kJoystickCheckPeriodMs + 1);
  EXPECT_FALSE(c.CheckJoystick());  // same pad
  SetPad(0);
  Tick(c);
  SetPad(kJoy3);
  Tick(c);
  EXPECT_EQ(Down(c), "10");

  // Choosing no joystick stores 0 and names the controller "NO JOYSTICK".
  c.SelectJoystick(-1);
  EXPECT_EQ(c.GetJoystickId(), -1);
  EXPECT_EQ(Ini("Options", "Controler ID Number"), "0");
  EXPECT_FALSE(c.RefreshJoystick());
}

TEST_F(PlayerController, StoredJoystickChoiceIsOpenedAtStart) {
  PlugPad("Pad A");
  PlugPad("Pad B");
  WriteIniInt(File().c_str(), "Options", "Player 2 Controler ID Number", 2);
  CPlayerController two(true, 1, 0, kGameButtonCount);
  EXPECT_EQ(two.GetJoystickId(), 1);
  EXPECT_EQ(two.GetJoystickName().GetText(), std::string("Pad B"));
  // Without a stored choice the default is used; without settings nothing is
  // read or written.
  CPlayerController three(true, 2, 0, kGameButtonCount);
  EXPECT_EQ(three.GetJoystickId(), 0);
  EXPECT_EQ(Ini("Options", "Player 3 Controler ID Number"), "1");
  CPlayerController quiet(false, 1, -1, kGameButtonCount);
  EXPECT_EQ(quiet.GetJoystickId(), -1);
  EXPECT_EQ(Ini("Options", "Player 2 Controler ID Number"), "2");
}

TEST_F(PlayerController, AStoredJoystickNumberBelowZeroMeansNoJoystick) {
  PlugPad("Pad A");
  for (const char* stored : {"-1", "-2147483648"}) {
    SCOPED_TRACE(stored);
    WriteIniString(File().c_str(), "Options", "Player 2 Controler ID Number", stored);
    CPlayerController two(true, 1, 0, kGameButtonCount);
    EXPECT_EQ(two.GetJoystickId(), -1);
    // Used as no joystick, kept as the player wrote it.
    EXPECT_EQ(Ini("Options", "Player 2 Controler ID Number"), stored);
  }
}

TEST_F(PlayerController, BindingTextNamesEveryInput) {
  PlugPad("Pad");
  CPlayerController one(true, 0, 0, 2);
  one.SetButtonInfo(0, "General", "A", ButtonKind::kPress, 0, 0);
  one.Bind(0, kSpace, kCtrl, kJoy1 | kJoy3, CMouse::kLeft | kMouseInputWheelUp);
  CString text;
  one.GetBindingText(0, text);
  std::string joy;
  {
    CString names;
    CJoystick::GetInputsName(kJoy1 | kJoy3, names);
    joy = names.GetText();
  }
  const std::string keys = std::string(CKeyboard::GetKeyName(kCtrl).GetText()) + "+" +
                           CKeyboard::GetKeyName(kSpace).GetText();
  EXPECT_EQ(std::string(text.GetText()), keys + ", " + joy + ", Mouse Button 1+Wheel Up");
  EXPECT_EQ(keys, "Ctrl+Space");
  one.GetBindingText(1, text);
  EXPECT_EQ(std::string(text.GetText()), "");
  one.Bind(1, 0, 0, 0, kMouseInputWheelDown | CMouse::kExtra2);
  one.GetBindingText(1, text);
  EXPECT_EQ(std::string(text.GetText()), "Mouse Button 5+Wheel Down");

  // Without a joystick its inputs are not named; without the mouse neither
  // are the mouse inputs.
  CPlayerController two(true, 1, -1, 1);
  two.Bind(0, kSpace, 0, kJoy1, CMouse::kLeft);
  two.GetBindingText(0, text);
  EXPECT_EQ(std::string(text.GetText()), "Space");
  two.SetButtonInfo(0, "Moves", "Left", ButtonKind::kHeld, 0, 0);
  EXPECT_EQ(two.GetButtonDisplayName(0).GetText(), std::string("Left"));
  two.SetButtonDisplayName(0, CString("Go Left"));
  EXPECT_EQ(two.GetButtonDisplayName(0).GetText(), std::string("Go Left"));
  EXPECT_EQ(two.GetButtonCategory(0).GetText(), std::string("Moves"));
}

TEST_F(PlayerController, DefaultsAndSnapshotCopies) {
  CPlayerController c(true, 0, -1, kGameButtonCount);
  BuildGameController(c);
  c.SaveSnapshot();
  EXPECT_FALSE(c.HasChangedSinceSnapshot());
  c.Bind(kShootButton, kZ, 0, 0, 0);
  EXPECT_TRUE(c.HasChangedSinceSnapshot());
  c.RestoreSnapshot();
  EXPECT_FALSE(c.HasChangedSinceSnapshot());
  EXPECT_EQ(Inputs(c, kShootButton), "57,0,1,1");

  c.Bind(kShootButton, kZ, 0, 0, 0);
  c.Bind(kTimeoutButton, kSpace, 0, 0, 0);
  c.SaveSnapshot();
  c.RestoreDefaults();
  EXPECT_EQ(Inputs(c, kShootButton), "57,0,1,1");
  EXPECT_EQ(Inputs(c, kTimeoutButton), "69,0,256,2");
  EXPECT_TRUE(c.HasChangedSinceSnapshot());
}

}  // namespace
