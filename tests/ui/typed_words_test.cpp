// The typed-word list: words matched across keystrokes whatever the letter
// case, a wrong letter starting the word over, shared prefixes, the
// switch, and characters still reaching the windows.
#include "ui/typed_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/keyboard.h"

namespace {

std::vector<std::string> g_Fired;

void FireCheat() { g_Fired.push_back("cheat"); }
void FireCheater() { g_Fired.push_back("cheater"); }
void FireAbab() { g_Fired.push_back("abab"); }
void FireLevel() { g_Fired.push_back("level"); }

class TypedWords : public testing::Test {
 protected:
  void SetUp() override {
    GetKeyboard().Reset();
    GetTypedWordList().Clear();
    GetTypedWordList().Enable();
    g_Fired.clear();
  }
  void TearDown() override {
    GetTypedWordList().Clear();
    GetTypedWordList().Disable();
    GetKeyboard().Reset();
  }

  // Types through the keyboard, as the message pump does.
  static void Type(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) GetKeyboard().PutCharacter(static_cast<unsigned char>(*c));
  }
  static std::string TakeQueued() {
    std::string queued;
    while (int c = GetKeyboard().GetCharacter()) queued += static_cast<char>(c);
    return queued;
  }
};

using Fired = std::vector<std::string>;

TEST_F(TypedWords, AWordTypedInAnyLetterCaseRunsItsFunctionAndTheCharactersStillReachTheWindows) {
  RegisterTypedWord(GetTypedWordList(), "ChEaT", &FireCheat);
  Type("xCHEAT");
  EXPECT_EQ(g_Fired, Fired{"cheat"});
  EXPECT_EQ(TakeQueued(), "xCHEAT");

  // The cursor went back to the start: the word works again, in any case.
  Type("cheat");
  EXPECT_EQ(g_Fired, (Fired{"cheat", "cheat"}));
  TakeQueued();
}

// A table of typings of "cheat" and how often it fires: a wrong letter
// anywhere sends the word back to its start, and a wrong letter that is the
// word's first letter does not begin a new attempt.
TEST_F(TypedWords, AWrongLetterSendsTheWordBackToItsStart) {
  struct Case {
    const char* typed;
    size_t fires;
  };
  const Case cases[] = {
      {"chXeat", 0},       // wrong letter in the middle
      {"chXcheat", 1},     // typed again from its start
      {"chcheat", 0},      // the second 'c' breaks the first attempt and starts nothing
      {"chccheat", 1},     // the next 'c' starts afresh
      {"cheacheat", 0},    // likewise just before the end
      {"cheat!cheat", 2},  // anything between whole words is harmless
  };
  RegisterTypedWord(GetTypedWordList(), "cheat", &FireCheat);
  for (const Case& c : cases) {
    g_Fired.clear();
    Type(c.typed);
    Type("#");  // leaves the cursor at the start for the next case
    EXPECT_EQ(g_Fired.size(), c.fires) << c.typed;
  }
  TakeQueued();
}

TEST_F(TypedWords, WordsSharingAPrefixAdvanceTogetherAndEachFiresOnItsOwnLastLetter) {
  RegisterTypedWord(GetTypedWordList(), "cheat", &FireCheat);
  RegisterTypedWord(GetTypedWordList(), "cheater", &FireCheater);
  Type("cheat");
  EXPECT_EQ(g_Fired, Fired{"cheat"});
  Type("er");
  EXPECT_EQ(g_Fired, (Fired{"cheat", "cheater"}));
  TakeQueued();
}

// The newest word is tested first; a word whose own prefix repeats
// ("abab") is only matched from a fresh start, never by overlap.
TEST_F(TypedWords, NewerWordsAreTestedFirstAndMatchesNeverOverlap) {
  RegisterTypedWord(GetTypedWordList(), "level", &FireLevel);
  RegisterTypedWord(GetTypedWordList(), "l", &FireCheat);
  Type("level");
  EXPECT_EQ(g_Fired, (Fired{"cheat", "cheat", "level"}));

  g_Fired.clear();
  RegisterTypedWord(GetTypedWordList(), "abab", &FireAbab);
  Type("ababab");
  EXPECT_EQ(g_Fired, Fired{"abab"});
  TakeQueued();
}

TEST_F(TypedWords, WhileDisabledCharactersLeaveEveryCursorWhereItWas) {
  RegisterTypedWord(GetTypedWordList(), "cheat", &FireCheat);
  Type("che");
  GetTypedWordList().Disable();
  Type("xyzat");
  EXPECT_TRUE(g_Fired.empty());
  EXPECT_EQ(TakeQueued(), "chexyzat");

  GetTypedWordList().Enable();
  Type("at");
  EXPECT_EQ(g_Fired, Fired{"cheat"});
  TakeQueued();
}

}  // namespace
