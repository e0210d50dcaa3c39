/*
 * Checks how a key press becomes a slot, a virtual key and events, and how the null window backend
 * queues events and fakes failures. The slot follows the physical key alone, while the virtual key
 * also depends on Num Lock and the layout. A key-down yields its own event plus the characters
 * text input will not bring, and the dropping rule for text input is the other half of that split.
 * The null queue and failure switches outlive a test, so the window test clears the queue first
 * and switches the failures off last.
 */
#include "platform/desktop/window.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/null/null_backend.h"

namespace {

using platform::Event;
using platform::EventType;
namespace vk = platform::vk;

// USB HID usage ids (SDL's scancodes) of the keys below.
enum Usage {
  // Letters count up from 4 in alphabetical order, so the bare 20 in the AltGr row further down is
  // Q (4 + 16). Keypad digits run from 1 to 9, with 0 after 9. Each right-hand modifier is its
  // left-hand one plus 4.
  kA = 4, kC = 6, kF = 9, kDigit1 = 30, kEnter = 40, kEscape = 41, kBackspace = 42, kTab = 43, kSpace = 44,
  kF1 = 58, kF10 = 67, kF11 = 68, kF12 = 69, kPrintScreen = 70, kPause = 72, kInsert = 73, kHome = 74,
  kPageUp = 75, kDelete = 76, kEnd = 77, kPageDown = 78, kRight = 79, kLeft = 80, kDown = 81, kUp = 82,
  kNumLock = 83, kKeypadDivide = 84, kKeypadEnter = 88, kKeypad1 = 89, kKeypad5 = 93, kKeypad9 = 97,
  kKeypad0 = 98, kKeypadPoint = 99, kApplication = 101, kLeftCtrl = 224, kLeftShift = 225, kLeftAlt = 226,
  kLeftWin = 227, kRightCtrl = 228, kRightShift = 229, kRightAlt = 230, kRightWin = 231,
};

TEST(PlatformKeys, SlotsAreSetOneCodesPlusTwoHundredFiftySixForExtendedKeys) {
  struct Row {
    int usage, slot, virtualKey;
  };
  // Right Ctrl shows the sum: 29 + 256 = 285. Twins such as the two Enter keys share a virtual key
  // but not a slot (28 and 284). Pause and Num Lock are easy to swap: Pause has the plain 69 and
  // Num Lock 69 + 256 = 325.
  const Row rows[] = {
      {kEscape, 1, vk::Escape},        {kLeftCtrl, 29, vk::Control},    {kRightCtrl, 285, vk::Control},
      {kLeftShift, 42, vk::Shift},     {kRightShift, 54, vk::Shift},    {kF1, 59, vk::F1},
      {kF10, 68, vk::F1 + 9},          {kF11, 87, vk::F1 + 10},         {kF12, 88, vk::F1 + 11},
      {kLeftAlt, 56, vk::Menu},        {kRightAlt, 312, vk::Menu},      {kSpace, 57, vk::Space},
      {kPause, 69, vk::Pause},         {kKeypad5, 76, vk::Numpad0 + 5}, {kDelete, 339, vk::Delete},
      {kKeypadEnter, 284, vk::Return}, {kKeypadDivide, 309, vk::Divide}, {kPrintScreen, 311, vk::Snapshot},
      {kHome, 327, vk::Home},          {kUp, 328, vk::Up},              {kPageUp, 329, vk::Prior},
      {kLeft, 331, vk::Left},          {kRight, 333, vk::Right},        {kEnd, 335, vk::End},
      {kDown, 336, vk::Down},          {kPageDown, 337, vk::Next},      {kInsert, 338, vk::Insert},
      {kLeftWin, 347, vk::LWin},       {kRightWin, 348, vk::RWin},      {kApplication, 349, vk::Apps},
      {kNumLock, 325, vk::NumLock},    {kEnter, 28, vk::Return},        {kA, 30, 'A'},
      {kDigit1, 2, '1'},               {kTab, 15, vk::Tab},             {kBackspace, 14, vk::Back},
  };
  for (const Row& r : rows) {
    // A layout key of 0 gives no layout character, so the A position falls back to 'A'. Num Lock
    // is on, which is why keypad 5 is expected as a digit and not as Clear.
    platform::KeyIdentity id = platform::IdentifyKey(r.usage, 0, true);
    EXPECT_EQ(id.key, r.slot) << "usage " << r.usage;
    EXPECT_EQ(id.virtualKey, r.virtualKey) << "usage " << r.usage;
  }
  // Unknown usages and out-of-range values name no key.
  for (int usage : {0, 1, 102, 200, 255, 256, -1, 100000}) EXPECT_EQ(platform::IdentifyKey(usage, 0, true).key, 0);
}

TEST(PlatformKeys, KeypadFollowsNumLockAndLettersFollowTheLayout) {
  struct Row {
    int usage;
    bool numLock;
    int virtualKey;
  };
  const Row rows[] = {{kKeypad9, false, vk::Prior},  {kKeypad9, true, vk::Numpad0 + 9},
                      {kKeypad1, false, vk::End},    {kKeypad1, true, vk::Numpad0 + 1},
                      {kKeypad0, false, vk::Insert}, {kKeypadPoint, false, vk::Delete},
                      {kKeypadPoint, true, vk::Decimal}, {kKeypad5, false, vk::Clear}};
  for (const Row& r : rows) {
    platform::KeyIdentity id = platform::IdentifyKey(r.usage, 0, r.numLock);
    EXPECT_EQ(id.virtualKey, r.virtualKey) << "usage " << r.usage << " num lock " << r.numLock;
    // The slot must not move with Num Lock, or a key pressed before a toggle and released after it
    // would name two different slots.
    EXPECT_EQ(id.key, platform::IdentifyKey(r.usage, 0, !r.numLock).key) << "the slot ignores Num Lock";
  }
  // The key in the A position types "q" on an AZERTY layout: virtual key Q,
  // slot unchanged.
  platform::KeyIdentity azertyA = platform::IdentifyKey(kA, 'q', true);
  EXPECT_EQ(azertyA.key, 30);
  // The layout's lower-case 'q' comes out as the upper-case virtual key.
  EXPECT_EQ(azertyA.virtualKey, 'Q');
}

// Keeps the character events in their order and leaves out the rest, so a row with an empty list
// means a key-down that makes no character.
std::vector<int> CharactersOf(const std::vector<Event>& events) {
  std::vector<int> out;
  for (const Event& e : events)
    if (e.type == EventType::Character) out.push_back(e.character);
  return out;
}

TEST(PlatformKeys, KeyDownsMakeTheCharactersTextInputLacks) {
  struct Row {
    const char* name;
    platform::KeyPress press;
    std::vector<int> characters;
  };
  auto press = [](int usage, int layout) {
    platform::KeyPress p;
    p.usage = usage;
    p.layoutKey = layout;
    return p;
  };
  // Takes the press by value, so the modifiers go onto a copy. AltGr is written as Ctrl and right
  // Alt together.
  auto with = [](platform::KeyPress p, bool shift, bool ctrl, bool leftAlt, bool rightAlt) {
    p.shift = shift;
    p.ctrl = ctrl;
    p.leftAlt = leftAlt;
    p.rightAlt = rightAlt;
    return p;
  };
  // Ctrl with a letter gives the letter's place in the alphabet, so Ctrl+C is 3, while Ctrl+1 and
  // Ctrl+Tab give nothing. Left Alt keeps the character and Shift makes it upper case. The AltGr
  // row has Ctrl set too, yet must not produce a control character.
  const Row rows[] = {
      {"a alone (its text comes from text input)", press(kA, 'a'), {}},
      {"Backspace", press(kBackspace, 8), {8}},
      {"Tab", press(kTab, 9), {9}},
      {"Ctrl+Tab", with(press(kTab, 9), false, true, false, false), {}},
      {"Enter", press(kEnter, 13), {13}},
      {"keypad Enter", press(kKeypadEnter, 13), {13}},
      {"Escape", press(kEscape, 27), {27}},
      {"Ctrl+C", with(press(kC, 'c'), false, true, false, false), {3}},
      {"Ctrl+1", with(press(kDigit1, '1'), false, true, false, false), {}},
      {"Alt+f", with(press(kF, 'f'), false, false, true, false), {'f'}},
      {"Alt+Shift+f", with(press(kF, 'f'), true, false, true, false), {'F'}},
      {"Alt+1", with(press(kDigit1, '1'), false, false, true, false), {'1'}},
      {"Alt+Enter (its key-up switches the screen mode)", with(press(kEnter, 13), false, false, true, false), {}},
      {"AltGr+q (text input brings it)", with(press(20, 'q'), false, true, false, true), {}},
      {"Page Up (the engine's own rule)", press(kPageUp, 0), {}},
  };
  for (const Row& r : rows) {
    std::vector<Event> events = platform::EventsForKeyDown(r.press);
    // Stops the test here, since the next lines read the first event.
    ASSERT_FALSE(events.empty()) << r.name;
    EXPECT_EQ(events[0].type, EventType::KeyDown) << r.name;
    // Either Alt key marks the key-down as a system one, AltGr included; Ctrl by itself does not.
    EXPECT_EQ(events[0].system, r.press.leftAlt || r.press.rightAlt) << r.name;
    EXPECT_EQ(CharactersOf(events), r.characters) << r.name;
  }
  // Alt+f already got its 'f' from the key-down, so letting the text through as well would type it
  // twice. AltGr is the exception: its key-down makes no character, so its text has to pass.
  EXPECT_TRUE(platform::TextInputDropped(true, false, false));
  EXPECT_TRUE(platform::TextInputDropped(false, true, false));
  EXPECT_FALSE(platform::TextInputDropped(true, false, true));  // AltGr
  EXPECT_FALSE(platform::TextInputDropped(false, false, false));
}

TEST(PlatformWindow, NullQueueDeliversInOrderAndShowingActivatesOnce) {
  // Events left by an earlier test would make the first poll succeed.
  platform::ClearNullEvents();
  Event e;
  EXPECT_FALSE(platform::PollEvent(e));

  ASSERT_TRUE(platform::CreateGameWindow("Title"));
  EXPECT_FALSE(platform::IsGameWindowShown());
  platform::ShowGameWindow();
  platform::ShowGameWindow();
  platform::QueueNullEvent(platform::MouseMoveEvent(-3, 4));
  platform::PostCloseMessage();
  // The second show adds nothing: the three are one Activate, the mouse move and the Close.
  EXPECT_EQ(platform::NullEventsWaiting(), 3u);

  ASSERT_TRUE(platform::PollEvent(e));
  EXPECT_EQ(e.type, EventType::Activate);
  EXPECT_TRUE(e.active);
  EXPECT_FALSE(e.minimised);
  ASSERT_TRUE(platform::PollEvent(e));
  EXPECT_EQ(e.type, EventType::MouseMove);
  EXPECT_EQ(e.x, -3);
  ASSERT_TRUE(platform::PollEvent(e));
  EXPECT_EQ(e.type, EventType::Close);
  EXPECT_TRUE(platform::IsCloseRequested());
  EXPECT_FALSE(platform::PollEvent(e));
  // The window has to go before the failure cases, or the later check that no window exists would
  // find this one.
  platform::DestroyGameWindow();

  // Scripted failures of the window system and of the window.
  platform::SetNullWindowFailures(true, false);
  EXPECT_FALSE(platform::InitVideo());
  EXPECT_FALSE(platform::CreateGameWindow("Title"));
  // The first switch fails the window system and so the window with it; the second fails the
  // window alone, so video still starts.
  platform::SetNullWindowFailures(false, true);
  EXPECT_TRUE(platform::InitVideo());
  EXPECT_FALSE(platform::CreateGameWindow("Title"));
  EXPECT_FALSE(platform::HasGameWindow());
  // The switches stay as set, so leaving one on would make later window creation in this process
  // fail.
  platform::SetNullWindowFailures(false, false);
}

}  // namespace
