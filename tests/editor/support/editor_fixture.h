// What the property-window tests share: the classes registered and the
// editor set up once; a 640 x 480 root window over a 16-bit frame, drawn
// with a pattern font (height 10, glyphs 6 wide, every character a pattern
// of its own, so drawn texts show in pictures); the mouse, keyboard and
// clipboard at rest around every test; the item list reset; and helpers to
// open a window, find rows by their label and drive controls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/property_window/property_editor.h"
#include "editor/property_window/property_window.h"
#include "foundation/lists/virtual_array_observer.h"
#include "foundation/messages/engine_messages.h"
#include "graphics/frame/frame.h"
#include "tests/editor/support/fixture_thing.h"
#include "tests/editor/support/pattern_font.h"
#include "ui/root_window/screen_window.h"

class CJEditBox;
class CJNumberEdit;

namespace editortest {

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

class EditorTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new object of the class at its defaults, kept until the windows are
  // gone (a window must not outlive what it shows).
  template <class T>
  T& Make() {
    auto* object = new T;
    object->ResetToDefaults();
    kept.emplace_back(object);
    return *object;
  }
  // A window for the object (its own owner) on the root.
  CPropertyWindow* Open(CObject* object);
  // The current property window.
  static CPropertyWindow* Current() { return CPropertyWindow::GetCurrent(); }
  // One update of the whole tree (1/60 s).
  void Step();

  // The row whose label reads the text (with its ":"), in the current
  // window; fails the test when there is none.
  CPropertyEditor* Row(const std::string& label);
  template <class Editor>
  Editor* RowAs(const std::string& label) {
    auto* editor = dynamic_cast<Editor*>(Row(label));
    EXPECT_NE(editor, nullptr) << label;
    return editor;
  }
  // The labels of a page, top to bottom.
  std::vector<std::string> Labels(int page);

  // Replaces the edit box's text by typing: the whole text selected, then
  // each character typed (so every filter and the range apply).
  static void Type(CJEditBox* box, const std::string& text);
  static void Type(CJNumberEdit* field, const std::string& text);

  // Empties the system clipboard.
  static void ClearClipboard();
  // Holds or releases the left Shift key.
  static void HoldShift(bool held);

  PatternFontPtr font = MakePatternFont();
  CFrame frame;
  CScreenWindow* root = nullptr;
  SoundListener sounds;
  std::vector<std::unique_ptr<CObject>> kept;
};

}  // namespace editortest
