// The edit box: its size, typing through the filters and the validation,
// caret keys with and without Shift, the mouse, the clipboard through the
// null back-end's desktop clipboard, and the drawing of the text, the
// selection and the caret.
#include "ui/controls/text_controls/edit_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "platform/clock/time.h"
#include "platform/desktop/clipboard.h"
#include "platform/null/null_backend.h"
#include "tests/ui/controls/control_fixture.h"
#include "ui/root_window/screen_window.h"

namespace {

using controltest::kBevel;
using controltest::kGlyphWidth;
using controltest::Only;
using Strings = std::vector<std::string>;

constexpr int kLeftShift = 42;
constexpr int kLeftCtrl = 29;

// A sequence catalog whose items are empty sequences made on demand.
class CursorCatalog : public CSequenceCatalog {
 public:
  CObject* LoadItemFromFile(const char*, const char*, CObject** out) override {
    auto* sequence = new CSequence;
    *out = sequence;
    return sequence;
  }
  const CSequence* Item(const char* name) { return GetItem(VirtualArray_Find(name)); }
};

class EditBoxTest : public controltest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    GetKeyboard().Reset();
    CJEditBox::SetInsertMode(true);
    platform::SetNullDesktopClipboardText("");
  }
  void TearDown() override {
    GetKeyboard().Reset();
    CJEditBox::SetInsertMode(true);
    ControlTest::TearDown();
  }

  // A box at (10, 20) named by its events as "box" only while its text is
  // empty, so the events are read by count.
  CJEditBox* MakeBox(const char* sample) { return Add(new CJEditBox(root, sample), 10, 20); }

  // Types every character of the text, answering whether all were taken.
  static bool Type(CJEditBox* box, const std::string& text) {
    bool all = true;
    for (char c : text) all = box->OnKey(static_cast<unsigned char>(c)) && all;
    return all;
  }
  static std::string Text(CJEditBox* box) { return box->GetText(); }
  static std::string Selected(CJEditBox* box) {
    return Text(box).substr(box->GetSelectionStart(), box->GetSelectionEnd() - box->GetSelectionStart());
  }
  // A screen point over the gap after the n-th character of a box at x 10.
  static SPoint After(CJEditBox* box, int n) {
    return SPoint{box->GetAbsoluteRect().left + n * kGlyphWidth, box->GetAbsoluteRect().top + 5};
  }
  size_t Changes() const { return root->events.size(); }
};

TEST_F(EditBoxTest, SizeFollowsTheSampleAndTheFontAndTheWholeSampleStartsSelected) {
  // Line advance 10 + 2 x bevel 4 + 2.
  CJEditBox sized(root, "ab&c");
  EXPECT_EQ(sized.GetWidth(), 4 * kGlyphWidth + kBevel + 4 * kGlyphWidth + 1);
  EXPECT_EQ(sized.GetHeight(), 10 + 2 * kBevel + 2);
  // "&" stays an ordinary character.
  EXPECT_STREQ(sized.GetText(), "ab&c");
  EXPECT_EQ(sized.GetAcceleratorKey(), 0);
  EXPECT_EQ(sized.GetAnchor(), 0);
  EXPECT_EQ(sized.GetCaret(), 4);
  EXPECT_TRUE(sized.IsTabStop());

  CJEditBox empty(root);
  EXPECT_EQ(empty.GetWidth(), 12 * kGlyphWidth);
  EXPECT_EQ(empty.GetCaret(), 0);

  // SetText keeps the marks too and selects everything again.
  sized.SetSelection(1, 1);
  sized.SetText(CString("x&y"));
  EXPECT_STREQ(sized.GetText(), "x&y");
  EXPECT_EQ(sized.GetAnchor(), 0);
  EXPECT_EQ(sized.GetCaret(), 3);
}

TEST_F(EditBoxTest, TypingInsertsAtTheCaretReplacesTheSelectionAndNotifiesEachChange) {
  CJEditBox* box = MakeBox("hello");
  // The whole sample is selected: the first character replaces it.
  EXPECT_TRUE(box->OnKey('w'));
  EXPECT_EQ(Text(box), "w");
  EXPECT_TRUE(Type(box, "rd"));
  EXPECT_EQ(Text(box), "wrd");
  box->OnKey(windowkeys::kLeft);
  box->OnKey(windowkeys::kLeft);
  EXPECT_TRUE(box->OnKey('o'));
  EXPECT_EQ(Text(box), "word");
  EXPECT_EQ(box->GetCaret(), 2);
  EXPECT_FALSE(box->HasSelection());
  EXPECT_EQ(Changes(), 4u);

  // A selection made with Shift is replaced; the maximum length does not
  // stop a replacement.
  box->SetMaximumLength(4);
  GetKeyboard().OnKeyDown(kLeftShift);
  box->OnKey(windowkeys::kRight);
  box->OnKey(windowkeys::kRight);
  GetKeyboard().OnKeyUp(kLeftShift);
  EXPECT_EQ(Selected(box), "rd");
  EXPECT_TRUE(box->OnKey('k'));
  EXPECT_EQ(Text(box), "wok");
  EXPECT_EQ(box->GetCaret(), 3);
  EXPECT_TRUE(sounds.sounds.empty());
}

TEST_F(EditBoxTest, RefusedInputPlaysTheErrorSoundAndLeavesTheTextAlone) {
  struct Case {
    const char* name;
    const char* start;
    const char* typed;
    const char* expected;
    int errors;
  };
  const Case cases[] = {
      {"refused characters", "", "a/b\\c", "abc", 2}, {"digits only", "", "-1.5e3x", "-1.53", 2},
      {"maximum length", "", "abcd", "abc", 1},       {"upper case then refused", "", "aQq", "A", 2},
      {"not editable", "keep", "xyz", "keep", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sounds.sounds.clear();
    CJEditBox box(root, c.start);
    const std::string name = c.name;
    if (name == "refused characters") box.SetRefusedCharacters("/\\");
    if (name == "digits only") box.SetDigitsOnly(true);
    if (name == "maximum length") box.SetMaximumLength(3);
    if (name == "upper case then refused") {
      box.SetUpperCase(true);
      box.SetRefusedCharacters("Q");
    }
    if (name == "not editable") {
      box.SetEditable(false);
      box.SetSelection(4, 4);
      // A read-only box swallows what is typed.
      EXPECT_TRUE(box.OnKey('x'));
    }
    Type(&box, c.typed);
    EXPECT_EQ(std::string(box.GetText()), c.expected);
    EXPECT_EQ(sounds.sounds, Strings(c.errors, "Player Error.wav"));
  }

  // A refused character is not taken, so the parent may act on it.
  CJEditBox* box = MakeBox("");
  box->SetDigitsOnly(true);
  EXPECT_FALSE(box->OnKey('a'));
  EXPECT_TRUE(box->OnKey('7'));
}

TEST_F(EditBoxTest, AValueOutsideTheRangeIsRefusedAndThePreviousTextComesBackSelected) {
  CJEditBox* box = MakeBox("3");
  box->SetRange(1.0f, 4.0f);
  box->SetSelection(1, 1);
  EXPECT_TRUE(box->OnKey('5'));
  EXPECT_EQ(Text(box), "3");
  EXPECT_EQ(box->GetAnchor(), 0);
  EXPECT_EQ(box->GetCaret(), 1);
  EXPECT_EQ(sounds.sounds, Strings{"Player Error.wav"});
  EXPECT_EQ(Changes(), 0u);

  // Emptying the box is always valid; from empty, "2" is in range.
  box->SetSelection(1, 1);
  EXPECT_TRUE(box->OnKey(windowkeys::kBackspace));
  EXPECT_EQ(Text(box), "");
  EXPECT_TRUE(box->OnKey('2'));
  EXPECT_EQ(Text(box), "2");
  EXPECT_EQ(sounds.sounds.size(), 1u);

  // Deleting can also leave an invalid value ("15" to "5" in 1 .. 20 is
  // fine, "10" to "0" is not).
  box->SetRange(1.0f, 20.0f);
  box->SetText(CString("10"));
  box->SetSelection(1, 1);
  EXPECT_TRUE(box->OnKey(windowkeys::kBackspace));
  EXPECT_EQ(Text(box), "10");
  EXPECT_EQ(sounds.sounds.size(), 2u);
}

TEST_F(EditBoxTest, CaretKeysMoveWithinTheTextAndShiftExtendsTheSelection) {
  CJEditBox* box = MakeBox("");
  box->SetText(CString(std::string(30, 'x').c_str()));
  struct Step {
    int key;
    bool shift;
    int caret;
    int anchor;
  };
  const Step steps[] = {
      {windowkeys::kHome, false, 0, 0},     {windowkeys::kLeft, false, 0, 0},
      {windowkeys::kRight, false, 1, 1},    {windowkeys::kPageDown, true, 21, 1},
      {windowkeys::kPageDown, true, 30, 1}, {windowkeys::kRight, false, 30, 30},
      {windowkeys::kPageUp, false, 10, 10}, {windowkeys::kPageUp, false, 0, 0},
      {windowkeys::kEnd, true, 30, 0},      {1, false, 30, 0},
      {windowkeys::kLeft, false, 29, 29},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.key) + (step.shift ? " shift" : ""));
    if (step.shift) GetKeyboard().OnKeyDown(kLeftShift);
    EXPECT_TRUE(box->OnKey(step.key));
    GetKeyboard().Reset();
    EXPECT_EQ(box->GetCaret(), step.caret);
    EXPECT_EQ(box->GetAnchor(), step.anchor);
  }
  // Keys of the parent and the root window are not taken.
  for (int key : {windowkeys::kTab, windowkeys::kEnter, windowkeys::kEscape, windowkeys::kUp, 3, 22, 24})
    EXPECT_FALSE(box->OnKey(key)) << key;
  EXPECT_EQ(Changes(), 0u);
}

TEST_F(EditBoxTest, BackspaceAndDeleteRemoveOneCharacterOrTheSelection) {
  CJEditBox* box = MakeBox("abcdef");
  box->SetSelection(0, 0);
  // Nothing to the left: nothing happens, and the key is still taken.
  EXPECT_TRUE(box->OnKey(windowkeys::kBackspace));
  EXPECT_EQ(Text(box), "abcdef");
  EXPECT_TRUE(box->OnKey(windowkeys::kDelete));
  EXPECT_EQ(Text(box), "bcdef");
  box->SetSelection(3, 3);
  EXPECT_TRUE(box->OnKey(windowkeys::kBackspace));
  EXPECT_EQ(Text(box), "bcef");
  EXPECT_EQ(box->GetCaret(), 2);
  box->SetSelection(3, 1);
  EXPECT_TRUE(box->OnKey(windowkeys::kBackspace));
  EXPECT_EQ(Text(box), "bf");
  EXPECT_EQ(box->GetCaret(), 1);
  EXPECT_EQ(box->GetAnchor(), 1);
  // At the end Delete has nothing to remove.
  box->SetSelection(2, 2);
  EXPECT_TRUE(box->OnKey(windowkeys::kDelete));
  EXPECT_EQ(Text(box), "bf");

  // A read-only box keeps its text; deleting a selection only collapses it.
  box->SetEditable(false);
  box->SetSelection(0, 2);
  EXPECT_TRUE(box->OnKey(windowkeys::kDelete));
  EXPECT_EQ(Text(box), "bf");
  EXPECT_EQ(box->GetCaret(), 0);
  EXPECT_FALSE(box->HasSelection());
}

TEST_F(EditBoxTest, InsertTogglesOverwriteForEveryBoxAndShiftOrCtrlInsertAreLeftToTheRoot) {
  CJEditBox* box = MakeBox("abc");
  CJEditBox other(root, "");
  EXPECT_TRUE(box->OnKey(windowkeys::kInsert));
  EXPECT_FALSE(CJEditBox::IsInsertMode());

  // Inside the text characters are replaced; at the end they are added.
  box->SetSelection(1, 1);
  Type(box, "XYZ");
  EXPECT_EQ(Text(box), "aXYZ");
  EXPECT_EQ(box->GetCaret(), 4);
  Type(&other, "q");
  EXPECT_STREQ(other.GetText(), "q");
  // An overwritten character that makes the value invalid comes back.
  other.SetText(CString("12"));
  other.SetRange(1.0f, 50.0f);
  other.SetSelection(0, 0);
  EXPECT_TRUE(other.OnKey('9'));
  EXPECT_STREQ(other.GetText(), "12");
  EXPECT_EQ(sounds.sounds, Strings{"Player Error.wav"});

  GetKeyboard().OnKeyDown(kLeftShift);
  EXPECT_FALSE(box->OnKey(windowkeys::kInsert));
  box->SetEditable(false);
  // Read-only: Shift+Insert is swallowed so nothing else pastes.
  EXPECT_TRUE(box->OnKey(windowkeys::kInsert));
  GetKeyboard().Reset();
  GetKeyboard().OnKeyDown(kLeftCtrl);
  EXPECT_FALSE(box->OnKey(windowkeys::kInsert));
  GetKeyboard().Reset();
  EXPECT_FALSE(CJEditBox::IsInsertMode());
  EXPECT_TRUE(box->OnKey(windowkeys::kInsert));
  EXPECT_TRUE(CJEditBox::IsInsertMode());
}

TEST_F(EditBoxTest, ClickingPlacesTheCaretDraggingSelectsAndTabFocusSelectsAll) {
  root->SetFocus(true);
  CJEditBox* box = MakeBox("abcdef");
  auto* second = MakeBox("xyz");
  second->MoveTo(10, 60);
  // The character is reached two pixels before its right edge.
  struct Case {
    int32_t dx;
    int32_t position;
  };
  const Case cases[] = {{0, 0}, {4, 0}, {5, 1}, {10, 1}, {11, 2}, {35, 6}, {200, 0}, {-1, 0}};
  for (const Case& c : cases) {
    const SPoint point{box->GetAbsoluteRect().left + c.dx, box->GetAbsoluteRect().top + 5};
    EXPECT_EQ(box->TextPositionAt(point), c.position) << c.dx;
  }

  // Clicking into the box selects nothing; the press starts a drag that
  // selects up to the pointer.
  EXPECT_TRUE(root->OnMouseDown(0, After(box, 2)));
  EXPECT_TRUE(box->HasFocus());
  EXPECT_FALSE(box->HasSelection());
  EXPECT_EQ(box->GetCaret(), 2);
  root->OnMouseMove(After(box, 5), SPoint{18, 0}, nullptr);
  EXPECT_EQ(box->GetAnchor(), 2);
  EXPECT_EQ(box->GetCaret(), 5);
  EXPECT_TRUE(root->OnMouseUp(0, After(box, 5)));

  // Shift+click keeps the anchor.
  GetKeyboard().OnKeyDown(kLeftShift);
  root->OnMouseDown(0, After(box, 1));
  root->OnMouseUp(0, After(box, 1));
  GetKeyboard().Reset();
  EXPECT_EQ(Selected(box), "b");

  // Right presses are not the box's.
  EXPECT_FALSE(box->OnMouseDown(1, After(box, 3)));

  // Focus by Tab selects the whole text.
  CJWindow::SetLevelEditorOpen(true);
  EXPECT_TRUE(root->OnKey(windowkeys::kTab));
  EXPECT_TRUE(second->HasFocus());
  EXPECT_EQ(Selected(second), "xyz");
}

TEST_F(EditBoxTest, CutCopyAndPasteGoThroughTheSystemClipboard) {
  CJEditBox* box = MakeBox("hello world");
  box->SetSelection(0, 5);
  EXPECT_TRUE(box->Copy(false));
  EXPECT_TRUE(box->Copy(true));
  EXPECT_EQ(platform::NullDesktopClipboardText(), "hello");
  EXPECT_EQ(Text(box), "hello world");

  box->SetSelection(5, 11);
  EXPECT_TRUE(box->Cut(true));
  EXPECT_EQ(platform::NullDesktopClipboardText(), " world");
  EXPECT_EQ(Text(box), "hello");
  EXPECT_EQ(box->GetCaret(), 5);

  // Another program's text pastes over the selection.
  platform::SetNullDesktopClipboardText("p & q");
  box->SetSelection(0, 1);
  EXPECT_TRUE(box->Paste(false));
  EXPECT_TRUE(box->Paste(true));
  EXPECT_EQ(Text(box), "p & qello");
  EXPECT_EQ(box->GetCaret(), 5);

  // Without a selection nothing is copied or cut; without the option no
  // clipboard command acts, though Delete still does.
  box->SetSelection(2, 2);
  EXPECT_FALSE(box->Copy(false));
  EXPECT_FALSE(box->Cut(true));
  box->SetClipboardAllowed(false);
  box->SetSelection(0, 2);
  EXPECT_FALSE(box->Copy(true));
  EXPECT_FALSE(box->Cut(true));
  EXPECT_FALSE(box->Paste(true));
  EXPECT_EQ(platform::NullDesktopClipboardText(), "p & q");
  EXPECT_TRUE(box->Delete(false));
  EXPECT_TRUE(box->Delete(true));
  EXPECT_EQ(Text(box), "& qello");
}

TEST_F(EditBoxTest, PastedTextMeetsEveryFilterOneCharacterAtATime) {
  CJEditBox* box = MakeBox("");
  box->SetDigitsOnly(true);
  platform::SetNullDesktopClipboardText("1a23");
  EXPECT_TRUE(box->Paste(true));
  EXPECT_EQ(Text(box), "123");
  EXPECT_EQ(sounds.sounds, Strings{"Player Error.wav"});

  // The maximum length stops the paste part way.
  sounds.sounds.clear();
  box->SetMaximumLength(5);
  platform::SetNullDesktopClipboardText("4567");
  box->Paste(true);
  EXPECT_EQ(Text(box), "12345");
  EXPECT_EQ(sounds.sounds, Strings(2, "Player Error.wav"));
}

TEST_F(EditBoxTest, TheRootWindowsClipboardKeysReachTheBox) {
  CJEditBox* box = MakeBox("copy me");
  box->SetSelection(0, 4);
  // The box does not take the clipboard keys itself; the parent's commands
  // find it (here called as the root window would).
  EXPECT_FALSE(box->OnKey(3));
  EXPECT_TRUE(root->Copy(true));
  EXPECT_EQ(platform::NullDesktopClipboardText(), "copy");
  box->SetSelection(7, 7);
  EXPECT_TRUE(root->Paste(true));
  EXPECT_EQ(Text(box), "copy mecopy");
}

TEST_F(EditBoxTest, CursorIsTheTextCursorOnlyWhileTheBoxAndItsParentAreEnabled) {
  CursorCatalog catalog;
  for (const char* name : {"MouseCursor", "Text Cursor"}) catalog.AddEntry(name);
  CJWindow::RegisterCursor(0, "MouseCursor", &catalog);
  CJWindow::RegisterCursor(1, "Text Cursor", &catalog);
  const CSequence* text = catalog.Item("Text Cursor");
  const CSequence* standard = catalog.Item("MouseCursor");
  ASSERT_NE(text, standard);
  CJEditBox* box = MakeBox("x");
  EXPECT_EQ(box->GetCursor(SPoint{1, 1}), text);
  root->SetEnabled(false);
  EXPECT_EQ(box->GetCursor(SPoint{1, 1}), standard);
  root->SetEnabled(true);
  box->SetEnabled(false);
  EXPECT_EQ(box->GetCursor(SPoint{1, 1}), standard);
  CJWindow::ResetGlobals();
}

// ---- Drawing ----

class EditBoxDrawTest : public EditBoxTest {
 protected:
  // Blink phases of the fake clock: bit 8 of the tick count.
  static void BlinkOn() {
    while ((platform::GetTickCount() & 0x100) == 0) platform::AdvanceFakeClock(64);
  }
  static void BlinkOff() {
    while ((platform::GetTickCount() & 0x100) != 0) platform::AdvanceFakeClock(64);
  }
  // The fills of the box at (10, 20): border rings are 1 pixel thick, so
  // selection and caret fills are the ones taller than 1 and wider than 0
  // that start inside the client area.
  std::vector<std::string> Fills() { return Only(DrawCalls(), "FillRect"); }
  // The left edge of the first glyph drawn.
  int32_t FirstGlyphLeft() {
    for (const std::string& call : DrawCalls())
      if (call.rfind("Blit", 0) == 0) {
        const size_t open = call.find('(', call.find(')') + 1);
        return std::stoi(call.substr(open + 1));
      }
    return -1000;
  }
};

TEST_F(EditBoxDrawTest, SelectionAndCaretShowOnlyWhileFocusedAndTheCaretBlinks) {
  CJEditBox* box = MakeBox("abcdef");
  box->SetSelectRGB(1, 2, 3);
  box->SetHighlightColor(Color(4, 5, 6, 255));
  const std::string select = "rgba(1,2,3,255)";
  const std::string caret = "rgba(4,5,6,255)";
  auto count = [&](const std::string& colour) {
    size_t n = 0;
    for (const std::string& call : Fills())
      if (call.find(colour) != std::string::npos) ++n;
    return n;
  };
  BlinkOn();
  EXPECT_EQ(count(select), 0u);
  EXPECT_EQ(count(caret), 0u);

  box->SetFocus(true);
  box->SetSelection(1, 3);
  // Client area: the box inset by 1; the selection runs from x 6 to 18 of
  // the text, the caret stands after "abc" at 18, one pixel wide, over the
  // client height.
  const Strings fills = Fills();
  EXPECT_NE(std::find(fills.begin(), fills.end(), "FillRect (17,21,29,39) " + select), fills.end());
  EXPECT_NE(std::find(fills.begin(), fills.end(), "FillRect (29,21,30,39) " + caret), fills.end());
  BlinkOff();
  EXPECT_EQ(count(select), 1u);
  EXPECT_EQ(count(caret), 0u);

  // Overwrite mode inside the text: a block as wide as the character.
  BlinkOn();
  CJEditBox::SetInsertMode(false);
  box->SetSelection(2, 2);
  const Strings block = Fills();
  EXPECT_NE(std::find(block.begin(), block.end(), "FillRect (23,21,29,39) " + caret), block.end());
  box->SetShowCaret(false);
  EXPECT_EQ(count(caret), 0u);
  box->SetShowCaret(true);
  box->SetEnabled(false);
  EXPECT_EQ(count(caret), 0u);
}

TEST_F(EditBoxDrawTest, TheTextScrollsToKeepTheCaretInsideAndBackWhenItFits) {
  // Client width: 12 x 6 - 2 = 70 pixels; 20 characters are 120 wide.
  CJEditBox* box = MakeBox("");
  box->SetFocus(true);
  Type(box, std::string(20, 'm'));
  BlinkOn();
  struct Step {
    int key;
    int times;
    int32_t scroll;
  };
  const Step steps[] = {
      {0, 0, 52},                      // caret at 120: scrolled by 120 + 2 - 70
      {windowkeys::kHome, 1, 0},       // caret left of the scroll: back to it
      {windowkeys::kPageDown, 1, 52},  // twenty to the right: the end
      {windowkeys::kPageUp, 1, 0},     //
      {windowkeys::kRight, 15, 22},    // caret at 90: just enough to show it
      {windowkeys::kLeft, 5, 22},      // still inside: unchanged
      {windowkeys::kEnd, 1, 52},       //
      {windowkeys::kLeft, 10, 50},     // the text's end stays at the right edge
  };
  for (const Step& step : steps) {
    for (int i = 0; i < step.times; ++i) box->OnKey(step.key);
    DrawCalls();
    EXPECT_EQ(box->GetTextScroll(), step.scroll) << step.key << " x" << step.times;
  }
  // The caret stays inside the client area: after "m" x 10 at 60 - 50.
  const Strings fills = Fills();
  EXPECT_NE(std::find(fills.begin(), fills.end(), "FillRect (21,21,22,39) rgba(63,154,255,255)"), fills.end());

  // Deleting text until it fits scrolls it home.
  box->SetSelection(2, 20);
  box->OnKey(windowkeys::kDelete);
  DrawCalls();
  EXPECT_EQ(box->GetTextScroll(), 0);
  // SetText scrolls home at once.
  box->OnKey(windowkeys::kEnd);
  Type(box, std::string(20, 'n'));
  DrawCalls();
  EXPECT_GT(box->GetTextScroll(), 0);
  box->SetText(CString("n"));
  EXPECT_EQ(box->GetTextScroll(), 0);
}

TEST_F(EditBoxDrawTest, ADisabledBoxDrawsFadedAndPutsTheOpacitiesBack) {
  CJEditBox* box = MakeBox("abc");
  root->SetEnabled(false);
  DrawCalls();
  ASSERT_FALSE(target.blitOpacities.empty());
  for (float opacity : target.blitOpacities) EXPECT_FLOAT_EQ(opacity, 0.4f);
  EXPECT_FLOAT_EQ(Mask()->GetOpacity(), 1.0f);
  EXPECT_FLOAT_EQ(BlackBias()->GetOpacity(), 1.0f);
  root->SetEnabled(true);
  DrawCalls();
  for (float opacity : target.blitOpacities) EXPECT_FLOAT_EQ(opacity, 1.0f);

  // Text at the client's left and the bevel below its top; without a
  // border no bevel is drawn.
  EXPECT_EQ(FirstGlyphLeft(), 10 + 1);
  const size_t withBorder = DrawCalls().size();
  box->SetBorder(false);
  EXPECT_LT(DrawCalls().size(), withBorder);
}

}  // namespace

// ---- Under the root window ----

namespace {

// Hears the typed keys no window took.
class TypedKeyListener : public CVirtualArrayObserver {
 public:
  bool ReceiveMessage(CMessage& message) override {
    if (message.m_Type != CCharacterTypedMessage::TypeId()) return false;
    heard.push_back(static_cast<CCharacterTypedMessage&>(message).m_Character);
    return false;
  }
  std::vector<int> heard;
};

class EditBoxScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CJWindow::ResetGlobals();
    GetKeyboard().Reset();
    CJEditBox::SetInsertMode(true);
    platform::SetNullDesktopClipboardText("");
    CJWindow::SetDefaultFont(font.get());
    target.bounds = Rect{0, 0, 640, 480};
    root = new CScreenWindow(&target, font.get());
    first = AddBox("one", 20);
    second = AddBox("two", 60);
  }
  void TearDown() override {
    delete root;
    GetKeyboard().Reset();
    CJWindow::SetLevelEditorOpen(false);
    CJWindow::ResetGlobals();
  }
  CJEditBox* AddBox(const char* text, int32_t y) {
    auto* box = new CJEditBox(root, text);
    root->AddChild(box, 0, nullptr, 0, 0, kPlaceNoGrow);
    box->MoveTo(10, y);
    return box;
  }
  void Press(int key, int modifier = 0) {
    GetKeyboard().Reset();
    if (modifier != 0) GetKeyboard().OnKeyDown(modifier);
    root->OnKey(key);
    GetKeyboard().Reset();
  }

  windowtest::FontPtr font = windowtest::MakeFixedFont(10, 6);
  CCallLogFrame target;
  CScreenWindow* root = nullptr;
  CJEditBox* first = nullptr;
  CJEditBox* second = nullptr;
};

TEST_F(EditBoxScreenTest, KeysReachTheFocusedBoxAndTheRootMapsTheClipboardKeys) {
  ASSERT_TRUE(first->HasFocus());
  TypedKeyListener application;
  Press(windowkeys::kEnd);
  Press('s');
  EXPECT_STREQ(first->GetText(), "ones");
  EXPECT_STREQ(second->GetText(), "two");

  // Ctrl+A selects, Ctrl+C copies, Shift+Insert pastes at the end.
  Press(1);
  Press(3);
  EXPECT_EQ(platform::NullDesktopClipboardText(), "ones");
  Press(windowkeys::kEnd);
  Press(windowkeys::kInsert, kLeftShift);
  EXPECT_STREQ(first->GetText(), "onesones");
  // Ctrl+X cuts the selection made with Shift and Home.
  Press(windowkeys::kHome, kLeftShift);
  Press(24);
  EXPECT_STREQ(first->GetText(), "");
  EXPECT_EQ(platform::NullDesktopClipboardText(), "onesones");
  // Ctrl+V pastes.
  Press(22);
  EXPECT_STREQ(first->GetText(), "onesones");
  EXPECT_TRUE(CJEditBox::IsInsertMode());

  // Enter and Escape are not the box's either: with the clipboard keys
  // they went on to the application; Ctrl+A stayed with the box.
  Press(windowkeys::kEnter);
  Press(windowkeys::kEscape);
  EXPECT_EQ(application.heard,
            (std::vector<int>{3, windowkeys::kInsert, 24, 22, windowkeys::kEnter, windowkeys::kEscape}));
}

TEST_F(EditBoxScreenTest, TabMovesTheFocusSelectingTheNewBoxAndTheOldOneStopsDrawingItsCaret) {
  CJWindow::SetLevelEditorOpen(true);
  first->SetHighlightColor(Color(4, 5, 6, 255));
  second->SetHighlightColor(Color(4, 5, 6, 255));
  while ((platform::GetTickCount() & 0x100) == 0) platform::AdvanceFakeClock(64);
  auto caretFills = [&] {
    target.calls.clear();
    root->DrawAll();
    std::vector<std::string> fills;
    for (const std::string& call : target.calls)
      if (call.rfind("FillRect", 0) == 0 && call.find("rgba(4,5,6,255)") != std::string::npos) fills.push_back(call);
    return fills;
  };
  Press(windowkeys::kEnd);
  // The caret after "one" in the box at (10, 20): x 10 + 1 + 18.
  EXPECT_EQ(caretFills(), (std::vector<std::string>{"FillRect (29,21,30,39) rgba(4,5,6,255)"}));

  Press(windowkeys::kTab);
  EXPECT_FALSE(first->HasFocus());
  EXPECT_TRUE(second->HasFocus());
  EXPECT_EQ(second->GetAnchor(), 0);
  EXPECT_EQ(second->GetCaret(), 3);
  // Only the focused box draws its caret: after "two" at (10, 60).
  EXPECT_EQ(caretFills(), (std::vector<std::string>{"FillRect (29,61,30,79) rgba(4,5,6,255)"}));
  Press('x');
  EXPECT_STREQ(second->GetText(), "x");
  EXPECT_STREQ(first->GetText(), "one");
}

}  // namespace
