/*
 * Checks how the keyboard turns key and character events into held keys, pressed bits, a per-step
 * latch and a short character queue. Some tests call the CKeyboard methods directly; others queue
 * events in the null backend and let the pump deliver them, which shows the order in which pumping
 * and clearing happen. Held and pressed are separate facts: a release ends the first, a read or a
 * clear ends the second. The last test covers the repeat timing, which is read from the settings
 * file.
 */
#include "app/input/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/entry.h"
#include "foundation/system/settings.h"
#include "platform/desktop/window.h"
#include "platform/null/null_backend.h"
#include "tests/support/temp_dir.h"

namespace {

// A fresh app context: a new keyboard, the window inactive, the pump idle.
class Keyboard : public testing::Test {
 protected:
  // The event queue belongs to the null backend, not to app_, so events left by one test would
  // otherwise reach the next.
  void SetUp() override { platform::ClearNullEvents(); }
  void TearDown() override { platform::ClearNullEvents(); }

  CAppContext app_;
};

TEST_F(Keyboard, KeyPressedAndReleasedWithinOnePumpIsSeenOnce) {
  // Both events wait before the single pump, so the key is already up when first asked about; only
  // the pressed bit still tells of it.
  platform::QueueNullEvents({platform::KeyDownEvent(57, platform::vk::Space), platform::KeyUpEvent(57, platform::vk::Space)});
  ProcessSystemEvents();
  CKeyboard& k = GetKeyboard();
  EXPECT_FALSE(k.IsKeyDown(57));
  EXPECT_TRUE(k.WasKeyPressed(57));
  EXPECT_FALSE(k.WasKeyPressed(57));

  // A held key reads as pressed on every read.
  k.OnKeyDown(30);
  EXPECT_TRUE(k.WasKeyPressed(30));
  EXPECT_TRUE(k.WasKeyPressed(30));
  EXPECT_EQ(k.GetPressedKey(), 0);  // the first read cleared its pressed bit
  EXPECT_EQ(k.GetActiveKey(), 30);  // still held
}

// A key that went down counts as down for the input step under way, held
// or not, until the step ends; it changes nothing the pressed bit answers.
TEST_F(Keyboard, AKeyThatWentDownCountsForTheStepUntilItEnds) {
  CKeyboard& k = GetKeyboard();
  k.OnKeyDown(29);
  k.OnKeyUp(29);
  EXPECT_FALSE(k.IsKeyDown(29));
  EXPECT_TRUE(k.IsKeyDownInStep(29));
  EXPECT_TRUE(k.WasKeyPressed(29));
  EXPECT_FALSE(k.WasKeyPressed(29)) << "the latch is no pressed bit";
  EXPECT_EQ(k.GetActiveKey(), 0);
  EXPECT_TRUE(k.IsKeyDownInStep(29)) << "reading the pressed bit leaves the step's latch";
  k.EndInputStep();
  EXPECT_FALSE(k.IsKeyDownInStep(29));

  // A key held on counts in every step; a clear of the held keys ends the
  // latch too (the window lost the focus).
  k.OnKeyDown(42);
  k.EndInputStep();
  EXPECT_TRUE(k.IsKeyDownInStep(42));
  // The key went down in an earlier step whose latch has ended, so the release takes effect at
  // once, unlike key 29 above.
  k.OnKeyUp(42);
  EXPECT_FALSE(k.IsKeyDownInStep(42));
  k.OnKeyDown(56);
  k.OnKeyUp(56);
  k.ClearHeld();
  EXPECT_FALSE(k.IsKeyDownInStep(56));
  EXPECT_TRUE(k.IsKeyDownInStep(0));
  EXPECT_FALSE(k.IsKeyDownInStep(512));
}

TEST_F(Keyboard, KeyZeroCountsAsHeldButIsNeverStored) {
  CKeyboard& k = GetKeyboard();
  EXPECT_TRUE(k.IsKeyDown(0));
  // None of these codes may be stored. GetActiveKey returns 0 for "no key", so 0 cannot also stand
  // for a held one.
  k.OnKeyDown(0);
  k.OnKeyDown(512);
  k.OnKeyDown(-1);
  EXPECT_EQ(k.GetActiveKey(), 0);
  EXPECT_FALSE(k.IsKeyDown(512));
  EXPECT_FALSE(k.IsKeyDown(-1));
}

TEST_F(Keyboard, PressedKeyQueriesScanUpwardAndClearWhatTheyRead) {
  CKeyboard& k = GetKeyboard();
  k.OnKeyDown(10);  // held and pressed
  k.OnKeyDown(20);
  k.OnKeyUp(20);    // pressed only
  k.OnKeyDown(300);
  EXPECT_EQ(k.GetPressedKeyExcept(10), 20);  // clears 10, 20 and 300 alike
  EXPECT_EQ(k.GetPressedKey(), 0);
  EXPECT_EQ(k.GetActiveKey(), 10);  // held keys stay active
  k.OnKeyUp(10);
  EXPECT_EQ(k.GetActiveKey(), 300);

  k.Reset();
  k.OnKeyDown(42);
  // The excepted key is not reported, yet its pressed bit is cleared too, so the next query finds
  // nothing.
  EXPECT_EQ(k.GetPressedKeyExcept(42), 0);
  EXPECT_EQ(k.GetPressedKey(), 0);
  k.OnKeyDown(42);
  k.OnKeyDown(54);
  // Unlike GetPressedKeyExcept, this clears only the key it returns, so 54 is still there for the
  // next call.
  EXPECT_EQ(k.GetPressedKey(), 42);
  EXPECT_EQ(k.GetPressedKey(), 54);
  EXPECT_EQ(k.GetPressedKey(), 0);
}

TEST_F(Keyboard, TenTypedCharactersKeepTheLastNine) {
  CKeyboard& k = GetKeyboard();
  // The queue holds nine, so the tenth character pushes out the oldest, '0'.
  for (char c = '0'; c <= '9'; ++c) k.PutCharacter(c);
  k.PutCharacter(0);  // never queued
  std::string read;
  while (int c = k.GetCharacter()) read += static_cast<char>(c);
  EXPECT_EQ(read, "123456789");

  // Around the ring again, reading as we go.
  read.clear();
  for (int round = 0; round < 25; ++round) {
    k.PutCharacter('a' + round % 26);
    // Rounds 0, 4, 8 and so on to 24 add without reading, so the backlog grows to seven at most.
    // That stays under nine and nothing is lost while 25 characters pass through.
    if (round % 4 != 0) read += static_cast<char>(k.GetCharacter());
  }
  while (int c = k.GetCharacter()) read += static_cast<char>(c);
  EXPECT_EQ(read, "abcdefghijklmnopqrstuvwxy");
}

std::vector<int> g_seenByFirst, g_seenBySecond;

// Returning true takes the character. The object pointer is the one given at registration and must
// point to an int.
bool TakesLetterA(void* object, int c) {
  g_seenByFirst.push_back(c);
  return c == *static_cast<int*>(object);
}

bool TakesNothing(void*, int c) {
  g_seenBySecond.push_back(c);
  return false;
}

TEST_F(Keyboard, FirstHandlerThatTakesACharacterKeepsItFromTheRest) {
  g_seenByFirst.clear();
  g_seenBySecond.clear();
  // Static, because the handler keeps this address and the fixture's app_ outlives the test body.
  static int letterA = 'a';
  GetKeyboard().AddCharacterHandler(&TakesLetterA, &letterA);
  GetKeyboard().AddCharacterHandler(&TakesNothing, nullptr);
  MainWindowProc(platform::ActivateEvent(true, false));
  platform::QueueNullEvents({platform::CharacterEvent('a'), platform::CharacterEvent('b'), platform::CharacterEvent('a')});
  ProcessSystemEvents();
  EXPECT_EQ(g_seenByFirst, (std::vector<int>{'a', 'b', 'a'}));
  // Both 'a's stop at the first handler. Only 'b', declined by both, reaches the second handler
  // and then the queue.
  EXPECT_EQ(g_seenBySecond, std::vector<int>{'b'});
  EXPECT_EQ(GetKeyboard().GetCharacter(), 'b');
  EXPECT_EQ(GetKeyboard().GetCharacter(), 0);
}

TEST_F(Keyboard, ClearsLeaveWaitingEventsAndTheClearsThroughThePumpTakeThemFirst) {
  CKeyboard& k = GetKeyboard();
  MainWindowProc(platform::ActivateEvent(true, false));
  platform::QueueNullEvents({platform::KeyDownEvent(5, '4'), platform::CharacterEvent('y')});
  k.Reset();
  EXPECT_EQ(platform::NullEventsWaiting(), 2u) << "the keyboard never pumps";

  ClearPressedKeysAfterPump();  // the key-down arrives, then pressed bits go
  EXPECT_EQ(platform::NullEventsWaiting(), 0u);
  // Pumping before clearing matters: a clear made first would let the waiting key-down set a new
  // pressed bit afterwards.
  EXPECT_TRUE(k.IsKeyDown(5));
  EXPECT_EQ(k.GetPressedKey(), 0);
  EXPECT_EQ(k.GetCharacter(), 'y') << "only the pressed bits were cleared";

  platform::QueueNullEvents({platform::KeyDownEvent(6, '5'), platform::CharacterEvent('z')});
  ResetKeyboardAfterPump();
  EXPECT_EQ(platform::NullEventsWaiting(), 0u);
  EXPECT_EQ(k.GetActiveKey(), 0);
  EXPECT_EQ(k.GetCharacter(), 0);
}

TEST_F(Keyboard, KeyNamesComeFromOurOwnTable) {
  struct Row {
    int code;
    const char* name;
  };
  // 285 is 29 + 256, and the two codes have names of their own. 0x55 and 511 are in range but
  // unnamed, and -4 is out of range; all give the same fallback text.
  for (const Row& r : {Row{1, "Esc"}, Row{57, "Space"}, Row{29, "Ctrl"}, Row{285, "Right Ctrl"}, Row{339, "Delete"},
                       Row{76, "Num 5"}, Row{284, "Num Enter"}, Row{0x2B, "\\"}, Row{0, "No Key Mapping"},
                       Row{0x55, "No Key Mapping"}, Row{511, "No Key Mapping"}, Row{-4, "No Key Mapping"}}) {
    EXPECT_STREQ(CKeyboard::GetKeyName(r.code).GetText(), r.name) << r.code;
  }
}

TEST_F(Keyboard, RepeatTimingUsesThePlatformDefaultsUnlessSettingsSayOtherwise) {
  testsupport::TempDir dir;
  // The settings path outlasts this test, so it is put back at the end. EXPECT checks do not
  // return on failure, so that line is still reached.
  CString before = GetSettingsFile();
  SetSettingsFile(CString((dir / "Game.CFG").c_str()));
  EXPECT_FLOAT_EQ(GetKeyboardRepeatDelay(), 0.5f);
  EXPECT_NEAR(GetKeyboardRepeatInterval(), 1.0f / 30, 1e-6);

  struct Row {
    int delay, speed;
    float wantDelay, wantInterval;
  };
  // Values outside the range act as the nearest limit: delay 9 gives 1.0 s like 3, and -1 gives
  // 0.25 s like 0; speed -5 gives 0.4 s like 0, and 99 gives 1/30 s like 31.
  for (const Row& r : {Row{0, 31, 0.25f, 0.033333335f}, Row{3, 0, 1.0f, 0.4f}, Row{9, -5, 1.0f, 0.4f},
                       Row{-1, 99, 0.25f, 0.033333335f}}) {
    WriteIniInt(GetSettingsFile().GetText(), "Options", "Keyboard Delay", r.delay);
    WriteIniInt(GetSettingsFile().GetText(), "Options", "Keyboard Speed", r.speed);
    EXPECT_FLOAT_EQ(GetKeyboardRepeatDelay(), r.wantDelay) << r.delay;
    EXPECT_NEAR(GetKeyboardRepeatInterval(), r.wantInterval, 1e-6) << r.speed;
  }
  SetSettingsFile(before);
}

}  // namespace
