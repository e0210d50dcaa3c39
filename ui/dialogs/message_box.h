// CJMessageBox: the modal frame window that shows a title, a text and a
// row of buttons.
//
// Model
// - The title is the window's text. The text is a label at the top left of
//   the client area, wrapped to 500 pixels when it is wider; the OK button
//   stands below it, centred. The box grows to fit both, so its size
//   follows from the text and the button. The text is shown as written:
//   "&" marks no accelerator in it.
// - The OK button has the text given ("OK" when none) and answers Enter as
//   its accelerator key. Without a callback it closes the box; with one, the
//   callback is all it does.
// - AddButton adds a button to the right of OK: every button from OK to the
//   new one gets the widest one's width, and they stand as one row centred
//   at the bottom margin (the box widens when the row needs it). The row
//   is the buttons in the order they were added, whatever the order of the
//   children has become through focus changes. An added button with a callback runs it and then
//   asks the box to close (at its next Update); without a callback it
//   closes the box at once.
// - Escape always closes the box without running the OK button's callback.
// - A message box is modal: nothing behind it gets events.
// - A box made once the program's end is under way (platform::EndUnderWay:
//   a window close or a signal) is never drawn: its title and text also
//   go to stderr as "title: text", so what the way out says is not lost.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/string.h"
#include "ui/frames/frame_window.h"

class CCallback;
class CJButton;
class CJStaticText;

// Texts wider than this many pixels are wrapped to it.
inline constexpr int32_t kMessageBoxWrapWidth = 500;

class CJMessageBox : public CJFrameWindow {
 public:
  // ---- Construction ----
  // The box titled `title` with the text and the OK button (text none =
  // "OK"; the callback, none or owned by the button). With `openOn` the
  // box is opened on it at once, centred and in front.
  CJMessageBox(CJWindow* parent, const CString& title, const CString& text, CJWindow* openOn = nullptr,
               const char* buttonText = nullptr, CCallback* callback = nullptr);
  // Opened on the parent at once; the parent also lends its theme.
  CJMessageBox(const char* title, const char* text, CJWindow* parent);

  // A modal box with `themeParent` as theme parent, centred on the
  // opener's parent, or on the opener when it has none; answers the box.
  static CJMessageBox* Show(CJWindow* opener, CJWindow* themeParent, const char* title, const char* text);

  // ---- Buttons ----
  // A button right of the others, laid out with them in the bottom row;
  // the callback (none, or owned by the button) runs before the box closes.
  CJButton* AddButton(const char* text, CCallback* callback);
  CJButton* GetOkButton() const { return m_OkButton; }
  CJStaticText* GetLabel() const { return m_Label; }

  // ---- Overrides ----
  // The children; the accelerators (Enter presses OK); then Enter or
  // Escape closes the box.
  bool OnKey(int key) override;
  // Code 0 (a button without a callback) closes the box.
  void OnEvent(CJWindow* source, int code) override;
  // Forgets the OK button or the label when it leaves the box.
  void RemoveChild(CJWindow* child) override;

 private:
  void SetUp(const CString& text, CJWindow* openOn, const char* buttonText, CCallback* callback);
  // Equal widths, one row centred at the bottom margin.
  void ArrangeButtons();

  CJButton* m_OkButton = nullptr;
  CJStaticText* m_Label = nullptr;
  // OK (while it is a child) and the added buttons, left to right.
  std::vector<CJButton*> m_RowButtons;
};
