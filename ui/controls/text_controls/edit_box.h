// CJEditBox: the one-line text entry of the toolkit.
//
// Model
// - The text is the window's text; "&" in it is an ordinary character. A
//   caret (0 .. text length) and an anchor mark the selection, the range
//   between them; the selection end always equals the caret. Moving the
//   caret moves the anchor along unless a Shift key is held.
// - One flag shared by every edit box selects insert mode (on at start) or
//   overwrite mode; Insert toggles it.
// - Typing goes through filters in order: a box that is not editable
//   swallows every character; upper-case conversion; the refused
//   characters; digits-only mode ("-", "." and "0" to "9"); the maximum
//   length (only when nothing is selected). A refused character plays
//   "Player Error.wav" and changes nothing.
// - Every change of the text by a key is followed by Validate: with a range
//   (minimum and maximum not both 0) a non-empty text must read as a number
//   inside it. A valid text notifies the parent with code 1; an invalid one
//   is replaced by the text from before the key, wholly selected.
// - Cut, copy and paste need the clipboard option and use the system
//   clipboard's text; a paste is typed character by character, so every
//   filter and the validation apply to it.
// - The text scrolls horizontally so the caret stays visible; the scroll is
//   corrected while the caret is drawn.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "ui/window/window.h"

class CJEditBox : public CJWindow {
 public:
  // ---- Construction ----
  // Empty text, 12 "X" wide.
  explicit CJEditBox(CJWindow* parent);
  // The sample becomes the text and sets the width: its width + the bevel +
  // the width of "XXXX" + 1. The whole text is selected.
  CJEditBox(CJWindow* parent, const char* sample);
  CJEditBox(CJWindow* parent, const CString& sample);

  // ---- Added operations ----
  // True without a range or for an empty text; otherwise whether the text
  // as a number lies inside the range. Outside plays "Player Error.wav".
  virtual bool Validate(const CString& text);

  // ---- Overrides of the window ----
  // The sunken bevel, the selection, the text and the blinking caret (only
  // while focused), faded when the box or its parent is disabled.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // Left button: the caret goes to the character under the point (Shift
  // keeps the anchor) and a drag begins.
  bool OnMouseDown(int button, SPoint point) override;
  // Left-button drags move the caret; the anchor stays.
  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override;
  // Caret keys, Backspace, Delete, Ctrl+A, Insert and typed characters.
  bool OnKey(int key) override;
  // Gaining the focus selects the whole text.
  void SetFocus(bool focused) override;
  // The selection to the clipboard, then Delete.
  bool Cut(bool doIt) override;
  // The selection to the clipboard; false without a selection.
  bool Copy(bool doIt) override;
  // Deletes the selection and types the clipboard's text; false when the
  // clipboard holds no text.
  bool Paste(bool doIt) override;
  // Always possible: removes the selection, or the character at the caret
  // when nothing is selected; notifies code 1.
  bool Delete(bool doIt) override;
  // Scroll back to 0, the text stored as it is and wholly selected.
  void SetText(const CString& text) override;
  // The text cursor while the box and its parent are enabled.
  const CSequence* GetCursor(SPoint point) override;

  // ---- Options ----
  void SetRefusedCharacters(const char* characters) { m_RefusedCharacters = CString(characters); }
  void SetEditable(bool editable) { m_Editable = editable ? 1 : 0; }
  bool IsEditable() const { return m_Editable != 0; }
  void SetDigitsOnly(bool on) { m_DigitsOnly = on ? 1 : 0; }
  // 0 = no limit; only typing is limited.
  void SetMaximumLength(int length) { m_MaximumLength = static_cast<uint8_t>(length); }
  // Both 0 = no range.
  void SetRange(float minimum, float maximum) {
    m_Minimum = minimum;
    m_Maximum = maximum;
  }
  void SetUpperCase(bool on) { m_UpperCase = on ? 1 : 0; }
  void SetClipboardAllowed(bool on) { m_Clipboard = on ? 1 : 0; }
  void SetShowCaret(bool on) { m_ShowCaret = on ? 1 : 0; }
  void SetBorder(bool on) { m_Border = on ? 1 : 0; }

  // ---- State ----
  int32_t GetCaret() const { return m_Caret; }
  int32_t GetAnchor() const { return m_Anchor; }
  int32_t GetSelectionStart() const { return m_Anchor < m_Caret ? m_Anchor : m_Caret; }
  int32_t GetSelectionEnd() const { return m_Anchor < m_Caret ? m_Caret : m_Anchor; }
  bool HasSelection() const { return m_Anchor != m_Caret; }
  // Horizontal scroll of the text in pixels.
  int32_t GetTextScroll() const { return m_TextScroll; }
  // Selects characters [anchor, caret) or the other way round, both kept
  // within the text.
  void SetSelection(int32_t anchor, int32_t caret);
  // The shared insert (true) or overwrite (false) mode.
  static void SetInsertMode(bool insert);
  static bool IsInsertMode();
  // The character index under a screen point: 0 left or right of the box.
  int32_t TextPositionAt(SPoint point);

 protected:
  // The caret and the selection end go to the position; so does the anchor
  // unless a Shift key is held.
  void MoveCaret(int32_t position);
  // A typed character of code 32 or above.
  bool TypeCharacter(int key);
  // Validate the new text: notify code 1, or put the previous text back.
  void Revalidate(const CString& previous);
  int32_t TextWidth(int32_t count);

  int32_t m_Caret = 0;
  int32_t m_Anchor = 0;
  int32_t m_SelectionEnd = 0;
  int32_t m_TextScroll = 0;
  uint8_t m_DigitsOnly = 0;
  CString m_RefusedCharacters;
  uint8_t m_MaximumLength = 0;
  float m_Minimum = 0.0f;
  float m_Maximum = 0.0f;
  uint8_t m_UpperCase = 0;
  uint8_t m_Clipboard = 1;
  uint8_t m_Editable = 1;
  uint8_t m_ShowCaret = 1;
  uint8_t m_Border = 1;

 private:
  void Initialise();
};
